/*
 * Builds a group box with a caption and a right-aligned value label for each of the five figures.
 * The value labels are kept in m_values in the order of the Figure enum. setValue, value and
 * setValues all go through that array, and setValues fills it in enum order.
 */
#include "totalspanel.h"

#include <QGridLayout>
#include <QLabel>

using namespace Qt::StringLiterals;

namespace widgets {

namespace {

struct FigureSpec
{
    const char16_t *caption;
    const char16_t *objectName; // the names the windows' tests look up
};

// Rows are read by Figure index, so this table must stay in the same order as the enum.
const FigureSpec kFigures[TotalsPanel::FigureCount] = {
    {u"Toplam:", u"aratoplaml"},   {u"İndirim Toplam:", u"indiriml"}, {u"Ara Toplam:", u"nettutarl"},
    {u"Vergi:", u"vergil"},        {u"Genel Toplam:", u"geneltoplaml"},
};

} // namespace

TotalsPanel::TotalsPanel(const QString &title, int valueWidth, QWidget *parent)
    : QGroupBox(title, parent)
{
    // Without a title the box is drawn flat, with no frame caption.
    setFlat(title.isEmpty());
    auto *grid = new QGridLayout(this);
    for (int i = 0; i < FigureCount; ++i) {
        auto *caption = new QLabel(QString::fromUtf16(kFigures[i].caption), this);
        auto *value = new QLabel(this);
        value->setObjectName(QString::fromUtf16(kFigures[i].objectName));
        value->setAlignment(Qt::AlignRight | Qt::AlignVCenter);
        value->setMinimumWidth(valueWidth);
        // Only the grand total row is bold, both its caption and its value.
        if (i == GenelToplam) {
            QFont bold = caption->font();
            bold.setBold(true);
            caption->setFont(bold);
            value->setFont(bold);
        }
        grid->addWidget(caption, i, 0, Qt::AlignRight);
        grid->addWidget(value, i, 1);
        m_values[i] = value;
    }
}

void TotalsPanel::setValue(Figure figure, const QString &text)
{
    // The figure must be one of the five; FigureCount is not a row.
    m_values[figure]->setText(text);
}

QString TotalsPanel::value(Figure figure) const
{
    return m_values[figure]->text();
}

void TotalsPanel::setValues(const QString &toplam, const QString &indirim, const QString &araToplam,
                            const QString &vergi, const QString &genelToplam)
{
    setValue(Toplam, toplam);
    setValue(IndirimToplam, indirim);
    setValue(AraToplam, araToplam);
    setValue(Vergi, vergi);
    setValue(GenelToplam, genelToplam);
}

} // namespace widgets
