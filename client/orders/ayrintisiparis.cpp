/*
 * Shows one order's lines in a read-only grid with a totals panel and a footer of labels and
 * read-only memos. The constructor builds the layout and binds the grid to the dialog's own data
 * set with a fixed column list. The opener then fills that data set and the footer record and
 * calls SepetHesapla. SepetHesapla sums the lines through SiparisToplamHesapla, writes the five
 * totals and hands over to DipYaz. DipYaz fills the footer, then sizes and places the window on
 * the screen.
 */
#include "ayrintisiparis.h"

#include "client/app/errorreport.h"
#include "client/app/helpers.h"
#include "client/widgets/datagrid.h"
#include "client/widgets/excelexport.h"
#include "client/widgets/totalspanel.h"
#include "wire/decimal.h"

#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QScreen>
#include <QVBoxLayout>

using namespace Qt::StringLiterals;

namespace {

// at least two integer digits: a total below 10 shows a leading zero
const QString kGenelToplamBicimi = u"#,###,##00.00"_s;

// Builds the grid's columns in display order: visible weighted columns first, then hidden ones the
// user may show, then hidden fixed ones bound to the data but never offered.
QList<widgets::GridColumn> ayrintiKolonlari()
{
    using widgets::GridColumn;
    // An empty caption leaves the GridColumn's caption as constructed. Weights are relative:
    // STOKADI has 3 where most columns have 1.
    auto shown = [](const QString &field, const QString &caption, int weight) {
        GridColumn c(field);
        if (!caption.isEmpty())
            c.caption(caption);
        return c.weight(weight);
    };
    auto hidden = [](const QString &field, const QString &caption) {
        GridColumn c(field);
        if (!caption.isEmpty())
            c.caption(caption);
        return c.hidden();
    };
    QList<GridColumn> c;
    // KDV is the only visible column given no caption call.
    c << shown(u"VERILISTARIHI"_s, u"Sipariş Tarihi"_s, 1) << shown(u"BARKOD"_s, u"Barkod"_s, 2)
      << shown(u"FINISHKOD"_s, u"FinishKod"_s, 2) << shown(u"OEMNO"_s, u"OEMNo"_s, 2)
      << shown(u"STOKADI"_s, u"Stok Açıklama"_s, 3).wrapped() << shown(u"MIKTAR"_s, u"Miktar"_s, 1).number()
      << shown(u"BIRIMFIYAT"_s, u"Birim Fiyat"_s, 1).number() << shown(u"TUTAR"_s, u"Tutar"_s, 1).number()
      << shown(u"INDIRIMYAZI"_s, u"İn.Oranı%"_s, 2).align(Qt::AlignCenter)
      << shown(u"NETBIRIMFIYAT"_s, u"Net Fiyat"_s, 1).number() << shown(u"KDV"_s, {}, 1).number()
      << shown(u"VERGITUTARI"_s, u"Vergi Tutarı"_s, 1).number() << shown(u"NETTUTAR"_s, u"Net Tutar"_s, 1).number()
      << shown(u"VEREN"_s, u"Veren"_s, 1) << shown(u"TESLIMEDILEN"_s, u"Teslim Edilen"_s, 1).number()
      << shown(u"KALAN"_s, u"Kalan Bakiye"_s, 1).number();
    // the user may show these from the header
    c << hidden(u"SIPARISNO"_s, u"Sipariş No"_s) << hidden(u"TARIH"_s, u"Tarih"_s) << hidden(u"KUR"_s, u"Kur"_s)
      << hidden(u"SAAT"_s, u"Saat"_s) << hidden(u"ACIKLAMA"_s, u"Açıklama"_s) << hidden(u"MARKA"_s, u"Marka"_s)
      << hidden(u"MODEL"_s, u"Model"_s) << hidden(u"ANAGRUP"_s, u"Ana Grup"_s)
      << hidden(u"OZELKOD"_s, u"Özel Kod"_s);
    // These eight are hidden and offerable like the block above, but get no caption of their own.
    for (const QString &f : {u"OEM1"_s, u"OEM2"_s, u"OEM3"_s, u"OEM4"_s, u"DIGERADI"_s, u"DPKOD"_s, u"PKOD"_s,
                             u"INDIRIMORANI4"_s})
        c << hidden(f, {});
    // bound, never offered
    c << hidden(u"SIRANO"_s, {}).fixed() << hidden(u"CARINO"_s, {}).fixed() << hidden(u"AKTAR"_s, {}).fixed()
      << hidden(u"STOKNO"_s, {}).fixed() << hidden(u"INDIRIMORANI1"_s, u"İn.Oranı%"_s).fixed()
      << hidden(u"INDIRIMORANI2"_s, {}).fixed() << hidden(u"INDIRIMORANI3"_s, {}).fixed()
      << hidden(u"INDIRIMTUTAR"_s, u"İndirim Tutar"_s).fixed() << hidden(u"KURTL"_s, {}).fixed()
      << hidden(u"VERENIDNO"_s, {}).fixed() << hidden(u"TESLIMID"_s, {}).fixed()
      << hidden(u"KARGOID"_s, {}).fixed() << hidden(u"IDNO"_s, {}).fixed() << hidden(u"VERENSIRANO"_s, {}).fixed()
      << hidden(u"CARIKOD"_s, u"Cari Kod"_s).fixed() << hidden(u"CARIADI"_s, u"Cari Adı"_s).fixed()
      << hidden(u"STOK_STOKNO"_s, {}).fixed() << hidden(u"URETICIKODU"_s, {}).fixed()
      << hidden(u"TESLIM"_s, {}).fixed() << hidden(u"KARGO"_s, {}).fixed();
    return c;
}

QString para(double v, const QString &pattern = kParaBicimi)
{
    return wire::formatFloat(v, pattern, QLocale());
}

} // namespace

// Walks every record, adding TUTAR and INDIRIMTUTAR into running sums that pass through
// SayiyaCevir after each addition. Example: lines with TUTAR 60 and 40 and no discount give T =
// 100, I = 0 and A = 100. If SayiyaCevir returns 120 for 120, then V = 20 and G = 120.
SiparisToplamlari SiparisToplamHesapla(const widgets::DataSet &lines)
{
    SiparisToplamlari t;
    const int tutar = lines.fieldIndex(u"TUTAR");
    const int indirim = lines.fieldIndex(u"INDIRIMTUTAR");
    for (int row = 0; lines.isActive() && row < lines.recordCount(); ++row) {
        t.toplam = SayiyaCevir(t.toplam + lines.value(row, tutar).toDouble());
        t.indirim = SayiyaCevir(t.indirim + lines.value(row, indirim).toDouble());
    }
    t.araToplam = SayiyaCevir(t.toplam - t.indirim);
    // the difference is not rounded again
    t.vergi = SayiyaCevir(t.araToplam * 1.2) - t.araToplam;
    t.genel = SayiyaCevir(t.araToplam + t.vergi);
    return t;
}

// Builds the window top to bottom. A band holds the totals panel, the Kapat and Excel Kaydet
// buttons, the order labels and two memos. Beneath it the grid takes all remaining height.
Tayrinti_siparis::Tayrinti_siparis(QWidget *parent)
    : QDialog(parent)
{
    setObjectName(u"ayrinti_siparis"_s);
    setWindowTitle(u"Sipariş Ayrıntısı"_s);
    setWindowFlag(Qt::WindowMaximizeButtonHint);
    resize(1284, 602);

    auto *column = new QVBoxLayout(this);
    column->setContentsMargins(4, 4, 4, 4);

    auto *band = new QWidget(this);
    band->setObjectName(u"ustBant"_s);
    auto *row = new QHBoxLayout(band);
    row->setContentsMargins(0, 0, 0, 0);

    m_totals = new widgets::TotalsPanel(u"Tutar"_s, 110, band);
    row->addWidget(m_totals);

    auto *buttons = new QVBoxLayout;
    auto *kapat = new QPushButton(u"Kapat"_s, band);
    kapat->setObjectName(u"kapat"_s);
    auto *excel = new QPushButton(u"Excel Kaydet"_s, band);
    excel->setObjectName(u"excelKaydet"_s);
    for (QPushButton *b : {kapat, excel}) {
        b->setFixedWidth(100);
        b->setMinimumHeight(40);
        buttons->addWidget(b);
    }
    buttons->addStretch();
    row->addLayout(buttons);
    connect(kapat, &QPushButton::clicked, this, &QDialog::reject);
    connect(excel, &QPushButton::clicked, this, &Tayrinti_siparis::exportToExcel);

    auto *bilgiler = new QGroupBox(u"Sipariş Bilgileri"_s, band);
    auto *grid = new QGridLayout(bilgiler);
    // Each caption is paired with the address of the member pointer it fills, so the loop both
    // lays out the row and sets m_sipdurun and the others. names is indexed by the same i, so it
    // must keep the order and length of pairs.
    const QList<QPair<QString, QLabel **>> pairs = {{u"Sipariş Durumu:"_s, &m_sipdurun},
                                                   {u"Teslim Cinsi:"_s, &m_teslimcinsi},
                                                   {u"Kargo Cinsi:"_s, &m_kargocinsi},
                                                   {u"Kargo:"_s, &m_kargo},
                                                   {u"Veren:"_s, &m_veren}};
    const QStringList names = {u"_sipdurun"_s, u"_teslimcinsi"_s, u"_kargocinsi"_s, u"_kargo"_s, u"_veren"_s};
    for (int i = 0; i < pairs.size(); ++i) {
        grid->addWidget(new QLabel(pairs[i].first, bilgiler), i, 0, Qt::AlignRight);
        auto *value = new QLabel(bilgiler);
        value->setObjectName(names[i]);
        value->setMinimumWidth(160);
        grid->addWidget(value, i, 1);
        *pairs[i].second = value;
    }
    row->addWidget(bilgiler, 2);

    // The member pointer is taken by reference, so building the box also assigns m_sizin or
    // m_bizim.
    auto memo = [band](const QString &caption, const QString &name, QPlainTextEdit *&edit) {
        auto *box = new QGroupBox(caption, band);
        auto *l = new QVBoxLayout(box);
        edit = new QPlainTextEdit(box);
        edit->setObjectName(name);
        edit->setReadOnly(true);
        l->addWidget(edit);
        return box;
    };
    // The memos get stretch 3 each against 2 for the information box, so the spare width goes
    // 2:3:3. The totals panel and buttons get none.
    row->addWidget(memo(u"Mesajınız:"_s, u"_sizin"_s, m_sizin), 3);
    row->addWidget(memo(u"Siparişi Alanın Notu:"_s, u"_bizim"_s, m_bizim), 3);
    column->addWidget(band);

    m_grid = new widgets::DataGrid(this);
    m_grid->setObjectName(u"ayrintiGrid"_s);
    m_grid->setReadOnly(true);
    m_grid->setIncrementalSearch(true);
    m_grid->setRowHeight(40);
    m_grid->setHeaderHeight(40);
    m_grid->setGroupByBoxVisible(false);
    m_grid->setColumnCustomisation(true);
    m_grid->setDataSet(&m_sepet, ayrintiKolonlari());
    m_grid->setSummaries({widgets::GridSummary::count(u"VERILISTARIHI"_s), widgets::GridSummary::sum(u"MIKTAR"_s),
                          widgets::GridSummary::sum(u"KALAN"_s)});
    m_grid->setFooterVisible(true);
    column->addWidget(m_grid, 1);
    // always by weight here, whatever the screen's width
    connect(m_grid, &widgets::DataGrid::resized, this, [this] { m_grid->applyWeightedLayout(); });
}

Tayrinti_siparis::~Tayrinti_siparis() = default;

// Order matters: totals are computed and shown, controls are enabled again, and only then does
// DipYaz fill the footer and move the window.
void Tayrinti_siparis::SepetHesapla()
{
    m_sepet.disableControls();
    const SiparisToplamlari t = SiparisToplamHesapla(m_sepet);
    m_totals->setValues(para(t.toplam), para(t.indirim), para(t.araToplam), para(t.vergi),
                        para(t.genel, kGenelToplamBicimi));
    m_sepet.enableControls();
    DipYaz();
}

void Tayrinti_siparis::DipYaz()
{
    m_sipdurun->setText(m_asagi.Durumu());
    m_teslimcinsi->setText(m_asagi.TeslimCinsi());
    m_kargocinsi->setText(m_asagi.KargoCinsi());
    m_kargo->setText(m_asagi.Kargo());
    m_veren->setText(m_asagi.Veren());
    m_sizin->setPlainText(m_asagi.SizinMesaj());
    m_bizim->setPlainText(m_asagi.BizimMesaj());
    // The seller's note is added below a separator only when it holds more than blanks. The note
    // itself is appended untrimmed.
    if (!m_asagi.SaticiNotu().trimmed().isEmpty()) {
        m_bizim->appendPlainText(u"----------------------"_s);
        m_bizim->appendPlainText(u"Satıcı Notu:"_s);
        m_bizim->appendPlainText(m_asagi.SaticiNotu());
    }

    const QScreen *s = parentWidget() ? parentWidget()->screen() : screen();
    // The fallback is sized so the result equals the starting size: a 1384 × 752 area gives width
    // 1284 and height 602. Without an owner the top is then (752 − 602) / 2 = 75.
    const QRect area = s ? s->geometry() : QRect(0, 0, 1284 + 100, 602 + 150);
    const int height = area.height() - 150;
    // centred on the owner as far as the screen allows
    int top = area.top() + (area.height() - height) / 2;
    if (QWidget *owner = parentWidget() ? parentWidget()->window() : nullptr)
        top = qBound(area.top(), owner->frameGeometry().center().y() - height / 2, area.top() + 150);
    setGeometry(area.left() + 50, top, area.width() - 100, height);
}

void Tayrinti_siparis::exportToExcel()
{
    // a file that could not be written must not pass for saved
    QString error;
    // Only a non-empty error text is shown; a failure that leaves error empty passes silently
    // here.
    if (!widgets::saveGridAsExcel(*m_grid, this, &error) && !error.isEmpty())
        errorreport::show(error);
}
