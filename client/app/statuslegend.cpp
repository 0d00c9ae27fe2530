/*
 * Builds the one-line status legend under a stock grid: a bold title, then a status picture and
 * its caption for each entry, packed at the left.
 */
#include "statuslegend.h"

#include "pictures.h"

#include "client/widgets/style.h"

#include <QHBoxLayout>
#include <QLabel>

using namespace Qt::StringLiterals;

QList<StatusLegend::Entry> StatusLegend::allEntries()
{
    // Each pair is a pictures::statusPicture index and its caption; the blanks inside the captions
    // stay in the labels and make the gaps between entries.
    return {{0, u" Stok mevcut  "_s}, {10, u" Kritik Seviye "_s},    {8, u" Telefon Açınız  "_s},
            {2, u" Yolda  "_s},       {5, u" Tedarik Sürecinde "_s}, {1, u" Özel Sipariş  "_s},
            {4, u" Yok  "_s}};
}

StatusLegend::StatusLegend(const QList<Entry> &entries, QWidget *parent)
    : QWidget(parent)
{
    setObjectName(u"durumAciklamasi"_s);
    // The row keeps no top or bottom margin, so 27 pixels holds the 24 x 24 pictures.
    setFixedHeight(27);
    auto *row = new QHBoxLayout(this);
    row->setContentsMargins(6, 0, 6, 0);
    row->setSpacing(2);
    // One style sheet, shared by the title and every caption, so they all match.
    const QString style = style::textColour(style::kLegendText) + u" font-weight: bold; font-size: 11px;"_s;
    auto *title = new QLabel(u"Durum Açıklaması:    "_s, this);
    title->setStyleSheet(style);
    row->addWidget(title);
    for (const auto &[picture, caption] : entries) {
        auto *image = new QLabel(this);
        image->setPixmap(pictures::statusPicture(picture));
        row->addWidget(image);
        auto *text = new QLabel(caption, this);
        text->setStyleSheet(style);
        row->addWidget(text);
    }
    // The stretch takes the spare width, so a short list stays at the left.
    row->addStretch();
}
