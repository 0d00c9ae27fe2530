/*
 * Runs the order confirmation dialog: it shows who is ordering, for which customer and for how
 * much, plus the account warning, and collects a delivery type, a cargo type, a cargo firm and a
 * note. The delivery and cargo types come from one server call at construction. Picking a cargo
 * type fetches that type's firms into the combo, and picking a firm shows its warning. Only
 * confirm() writes td, kt and KN and accepts the dialog; nothing is sent from here.
 */
#include "tonaysip.h"

#include "client/app/messages.h"
#include "client/app/session.h"
#include "client/widgets/style.h"

#include <QButtonGroup>
#include <QComboBox>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QVBoxLayout>

using namespace Qt::StringLiterals;

namespace {

// A delivery or cargo name the user cannot read whole is a choice made
// blind: the group keeps its drawn width unless a name needs more, and the
// note beside it gives up the room.
void atLeastAsWideAsItsChoices(QGroupBox *group, int width)
{
    // The minimum width is the group's drawn width, and the Fixed horizontal policy stops the
    // group from stretching, so any extra width in the row goes to the note column.
    group->setMinimumWidth(width);
    group->setSizePolicy(QSizePolicy::Fixed, QSizePolicy::Preferred);
}

} // namespace

// The Qt::Tool flag opens the dialog as a tool window over its owner. The choices are loaded last,
// after every control and connection exists.
TONAYSIP::TONAYSIP(QWidget *owner, Session &session, const QString &mesaj, const QString &_toplam)
    : QDialog(owner, Qt::Tool)
    , m_session(session)
    , toplam(_toplam)
{
    const wire::TSonucBilgisi &sbilgi = session.sbilgi();
    setObjectName(u"ONAYSIP"_s);
    setWindowTitle(u"Sipariş Onay"_s);
    resize(894, 526);
    auto *column = new QVBoxLayout(this);

    auto *band = new QWidget(this);
    // The fixed band height keeps the summary, the warning and the question below it in place,
    // however many radio buttons the groups get.
    band->setFixedHeight(171);
    auto *row = new QHBoxLayout(band);
    row->setContentsMargins(0, 0, 0, 0);
    teslimbox = new QGroupBox(u"Teslim Durumu"_s, band);
    teslimbox->setObjectName(u"teslimbox"_s);
    atLeastAsWideAsItsChoices(teslimbox, 135);
    new QVBoxLayout(teslimbox);
    m_teslim = new QButtonGroup(this);
    boxkargo = new QGroupBox(u"Kargo Türleri"_s, band);
    boxkargo->setObjectName(u"boxkargo"_s);
    atLeastAsWideAsItsChoices(boxkargo, 208);
    new QVBoxLayout(boxkargo);
    m_kargoTur = new QButtonGroup(this);
    auto *kargoBox = new QGroupBox(u"Kargo"_s, band);
    kargoBox->setFixedWidth(224);
    auto *kargoColumn = new QVBoxLayout(kargoBox);
    kargocombo = new QComboBox(kargoBox);
    kargocombo->setObjectName(u"kargocombo"_s);
    kargocombo->setEditable(false);
    uyarikargo = new QLabel(kargoBox);
    uyarikargo->setObjectName(u"uyarikargo"_s);
    uyarikargo->setWordWrap(true);
    kargoColumn->addWidget(kargocombo);
    kargoColumn->addWidget(uyarikargo, 1);
    auto *mesajBox = new QGroupBox(u"Mesaj"_s, band);
    auto *mesajColumn = new QVBoxLayout(mesajBox);
    aciklamagir = new QPlainTextEdit(mesajBox);
    aciklamagir->setObjectName(u"aciklamagir"_s);
    aciklamagir->setFont(style::tahoma(13, true));
    aciklamagir->setStyleSheet(u"background-color: %1;"_s.arg(style::kNoteBackground.name()));
    mesajColumn->addWidget(aciklamagir);
    row->addWidget(teslimbox);
    row->addWidget(boxkargo);
    row->addWidget(kargoBox);
    row->addWidget(mesajBox, 1);
    column->addWidget(band);

    Label2 = new QLabel(this);
    Label2->setObjectName(u"Label2"_s);
    Label2->setFont(style::courier(16, true));
    // A monospaced font keeps the padded captions ("Cari     :") lined up under one another.
    Label2->setText(u"Kullanıcı: "_s + sbilgi.ADI() + u"\r\n"_s + u"Cari     : "_s + sbilgi.CariAdi() + u"\r\n"_s
                    + u"Tutar    : "_s + toplam);
    column->addWidget(Label2);
    // mesaj is shown as given, word-wrapped and in the warning colour.
    Label3 = new QLabel(mesaj, this);
    Label3->setObjectName(u"Label3"_s);
    Label3->setFont(style::courier(16, true));
    Label3->setStyleSheet(style::textColour(style::kWarningText));
    Label3->setWordWrap(true);
    column->addWidget(Label3);
    auto *question = new QLabel(u"Yukarıda bilgileri verilen siparişi onaylıyor musunuz ?"_s, this);
    question->setFont(style::tahoma(20, true));
    question->setAlignment(Qt::AlignCenter);
    column->addWidget(question, 1);

    auto *buttons = new QHBoxLayout;
    evet = new QPushButton(u"Evet"_s, this);
    evet->setObjectName(u"Evet"_s);
    hayir = new QPushButton(u"Hayır"_s, this);
    hayir->setObjectName(u"Hayir"_s);
    // With autoDefault off, neither button becomes the dialog's default when it gets focus.
    for (QPushButton *b : {evet, hayir}) {
        b->setFixedSize(128, 75);
        b->setFont(style::tahoma(16, true));
        b->setAutoDefault(false);
    }
    buttons->addWidget(evet);
    buttons->addStretch();
    buttons->addWidget(hayir);
    column->addLayout(buttons);

    connect(evet, &QPushButton::clicked, this, &TONAYSIP::confirm);
    connect(hayir, &QPushButton::clicked, this, &QDialog::reject);
    // buttonClicked fires only on the user's own click, not on setChecked from code.
    connect(m_kargoTur, &QButtonGroup::buttonClicked, this, [this] { onCargoTypeChosen(); });
    connect(kargocombo, &QComboBox::currentIndexChanged, this, [this] { onFirmChanged(); });

    SecenekleriDoldur();
}

QString TONAYSIP::aciklama() const
{
    return aciklamagir->toPlainText();
}

// Rebuilds one radio group from a server table. Column 0 of each row is the id and column 1 the
// caption. Each button's id in the group is its row index, so ids[checkedId()] gives the server id
// of the chosen item. Old buttons are removed and deleted first, so calling this again leaves no
// stale choices.
void TONAYSIP::fillGroup(QGroupBox *box, QButtonGroup *group, QList<int> &ids, const wire::Table &rows)
{
    for (QAbstractButton *b : group->buttons()) {
        group->removeButton(b);
        delete b;
    }
    ids.clear();
    for (int r = 0; r < rows.rowCount(); ++r) {
        auto *item = new QRadioButton(rows.stringValue(r, 1), box);
        group->addButton(item, r);
        box->layout()->addWidget(item);
        ids << rows.intValue(r, 0);
    }
}

void TONAYSIP::SecenekleriDoldur()
{
    struct Choices
    {
        wire::Table teslim;
        wire::Table kargoTurleri;
    };
    // Both lists come back in a single waited call. When it fails, both groups stay empty and
    // confirm() then stops at the delivery check.
    Reply<Choices> choices = m_session.callAndWait([](TServerMethods1Client &proxy) {
        return Choices{proxy.TeslimVer(), proxy.KargoVer()};
    });
    if (!choices.ok())
        return;
    fillGroup(teslimbox, m_teslim, m_deliveryTypeIds, choices.value().teslim);
    // the second delivery type is the usual one; a single one is taken
    const int preset = m_deliveryTypeIds.size() >= 2 ? 1 : (m_deliveryTypeIds.size() == 1 ? 0 : -1);
    if (preset >= 0)
        m_teslim->button(preset)->setChecked(true);
    fillGroup(boxkargo, m_kargoTur, m_cargoTypeIds, choices.value().kargoTurleri);
}

void TONAYSIP::onCargoTypeChosen()
{
    uyarikargo->clear();
    // checkedId is the row index set by fillGroup. QList::value returns 0 for an index out of
    // range.
    const int index = m_kargoTur->checkedId();
    if (index >= 0)
        KargolariDoldur(m_cargoTypeIds.value(index));
}

// Replaces the firm list with the firms of one cargo type. The combo always begins with a blank
// item, so index 0 means no firm chosen.
void TONAYSIP::KargolariDoldur(int turId)
{
    Reply<wire::Table> firms =
        m_session.callAndWait([turId](TServerMethods1Client &proxy) { return proxy.KargolarVer(turId); });
    if (!firms.ok())
        return;
    kargo.setTable(firms.takeValue());
    kargocombo->clear();
    kargocombo->addItem(u" "_s);
    const int adi = kargo.fieldIndex(u"ADI");
    // When the server table has no ADI field, only the blank item is added.
    for (int r = 0; adi >= 0 && r < kargo.recordCount(); ++r)
        kargocombo->addItem(kargo.value(r, adi).toString());
    // A count of two means exactly one firm, which is then chosen for the user and has its warning
    // shown.
    if (kargocombo->count() == 2) {
        kargocombo->setCurrentIndex(1);
        onFirmChanged();
    }
}

// Shows the warning (UYARI) of the firm whose ADI matches the combo's text. When no firm has the
// shown name, the warning is cleared.
void TONAYSIP::onFirmChanged()
{
    // of two firms with the same name the first in the server's order
    const int firm = kargo.locate(u"ADI", kargocombo->currentText());
    if (firm >= 0)
        uyarikargo->setText(kargo.value(firm, u"UYARI").toString());
    else
        uyarikargo->clear();
}

// The checks run in order (delivery type, cargo type, firm) and each one stops at the first
// missing choice. td, kt and KN are written only on the path that accepts the dialog.
void TONAYSIP::confirm()
{
    if (m_teslim->checkedId() < 0) {
        MesajGoster(u"Lütfen Teslim Durumu Seçiniz !"_s, MesajTipi::Uyari, kTamam, Dugme::OK, this);
        return;
    }
    if (m_kargoTur->checkedId() < 0) {
        MesajGoster(u"Lütfen Kargo Türünü Seçiniz !"_s, MesajTipi::Uyari, kTamam, Dugme::OK, this);
        return;
    }
    if (kargocombo->currentIndex() > 0) {
        const int firm = kargo.locate(u"ADI", kargocombo->currentText());
        if (firm >= 0)
            KN = kargo.value(firm, u"SIRANO").toInt();
        td = m_deliveryTypeIds.value(m_teslim->checkedId());
        kt = m_cargoTypeIds.value(m_kargoTur->checkedId());
        accept();
        return;
    }
    MesajGoster(u"Lütfen Kargo  Seçiniz !"_s, MesajTipi::Uyari, kTamam, Dugme::OK, this);
    kargocombo->setFocus();
}
