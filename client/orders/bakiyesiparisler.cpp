/*
 * Shows one customer's open order balances in a read-only grid with a status legend, totals and
 * the focused line's order footer. BakiyeAlalim loads the lines with a blocking server call,
 * focuses the first line and recomputes the totals. Each change of focus fetches that order's
 * footer in the background, one request at a time. The context menu's delete, quantity and price
 * actions each ask first, make a blocking call carrying bilgi(), and on success reload through
 * BakiyeAlalim. setUpColumns decides which hidden columns and whether the price action are opened
 * up.
 */
#include "bakiyesiparisler.h"

#include "bakiyedegistir.h"
#include "fiyatdegistir.h"

#include "client/app/helpers.h"
#include "client/app/messages.h"
#include "client/app/pictures.h"
#include "client/app/session.h"
#include "client/app/statuslegend.h"
#include "client/widgets/datagrid.h"
#include "client/widgets/excelexport.h"
#include "client/widgets/totalspanel.h"

#include "wire/decimal.h"

#include <QAction>
#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QMenu>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QScreen>
#include <QTreeView>
#include <QVBoxLayout>

using namespace Qt::StringLiterals;

namespace {

const QString kGenelToplamBicimi = u"#,###,##00.00"_s;

// Columns marked hidden().fixed() start out of view and unoffered. ILKFIYAT, ELDEKI, ALINANSIPARIS
// and VERILENSIPARIS stay that way only until setUpColumns offers them. The tail block stays
// hidden for the actions to read.
QList<widgets::GridColumn> balanceColumns()
{
    using widgets::GridColumn;
    return {
        GridColumn(u"VERILISTARIHI"_s).caption(u"Sipariş Tarihi"_s).weight(1),
        GridColumn(u"BARKOD"_s).caption(u"Barkod"_s).weight(2),
        GridColumn(u"FINISHKOD"_s).caption(u"FinishKod"_s).weight(2),
        GridColumn(u"OEMNO"_s).caption(u"OEMNo"_s).weight(2),
        GridColumn(u"STOKADI"_s).caption(u"Stok Açıklama"_s).weight(3),
        GridColumn(u"MIKTAR"_s).caption(u"Miktar"_s).weight(1).number(),
        GridColumn(u"ILKFIYAT"_s).caption(u"İlk Fiyat"_s).weight(1).number().hidden().fixed(),
        GridColumn(u"BIRIMFIYAT"_s).caption(u"Birim Fiyat"_s).weight(1).number(),
        GridColumn(u"TUTAR"_s).caption(u"Tutar"_s).weight(1).number(),
        GridColumn(u"INDIRIMYAZI"_s).caption(u"İn.Oranı%"_s).weight(2),
        GridColumn(u"NETBIRIMFIYAT"_s).caption(u"Net Fiyat"_s).weight(1).number(),
        GridColumn(u"KDV"_s).weight(1).number(),
        GridColumn(u"VERGITUTARI"_s).caption(u"Vergi Tutarı"_s).weight(1).number(),
        GridColumn(u"NETTUTAR"_s).caption(u"Net Tutar"_s).weight(1).number(),
        GridColumn(u"VEREN"_s).caption(u"Veren"_s).weight(1),
        GridColumn(u"TESLIMEDILEN"_s).caption(u"Teslim Edilen"_s).weight(1).number(),
        GridColumn(u"KALAN"_s).caption(u"Kalan Bakiye"_s).weight(1).number(),
        GridColumn(u"ELDEKI"_s).caption(u"Eldeki"_s).weight(1).number().hidden().fixed(),
        GridColumn(u"ALINANSIPARIS"_s).weight(1).number().hidden().fixed(),
        GridColumn(u"VERILENSIPARIS"_s).weight(1).number().hidden().fixed(),
        GridColumn(u"DURUM"_s).caption(u"Durum"_s).weight(1).statusImages(pictures::statusPictures()),
        // read by the actions, never shown
        GridColumn(u"SIRANO"_s).hidden().fixed(),
        GridColumn(u"STOKHAR_NO"_s).hidden().fixed(),
        GridColumn(u"STOK_STOKNO"_s).hidden().fixed(),
        GridColumn(u"IDNO"_s).hidden().fixed(),
        GridColumn(u"ACIKLAMA"_s).hidden().fixed(),
        GridColumn(u"MARKA"_s).hidden().fixed(),
        GridColumn(u"MODEL"_s).hidden().fixed(),
        GridColumn(u"INDIRIMORANI1"_s).hidden().fixed(),
        GridColumn(u"INDIRIMTUTAR"_s).hidden().fixed(),
    };
}

// Text for the quantity dialog, with up to 15 significant digits in the default locale. For
// example, 2.5 becomes "2,5" where the decimal mark is a comma, and an invalid variant gives "0".
QString floatText(const QVariant &v)
{
    return QLocale().toString(v.toDouble(), 'g', 15);
}

} // namespace

// carino selects the lines BakiyelerVer2 loads and is written into every bilgi().
Tbakiyesiparisler::Tbakiyesiparisler(Session &session, int carino, QWidget *parent)
    : QDialog(parent)
    , m_session(session)
    , m_carino(carino)
{
    setObjectName(u"bakiyesiparisler"_s);
    setWindowTitle(u"Bakiye Siparişler"_s);
    setWindowFlag(Qt::WindowMaximizeButtonHint);

    auto *column = new QVBoxLayout(this);
    column->setContentsMargins(0, 0, 0, 0);
    column->setSpacing(0);

    m_grid = new widgets::DataGrid(this);
    m_grid->setObjectName(u"bakiyegrid"_s);
    m_grid->setDataSet(&m_bakiyesepet, balanceColumns());
    m_grid->setReadOnly(true);
    m_grid->setIncrementalSearch(true);
    m_grid->setFooterVisible(true);
    m_grid->setGroupByBoxVisible(false);
    m_grid->setColumnCustomisation(true);
    m_grid->setSummaries({widgets::GridSummary::count(u"VERILISTARIHI"_s), widgets::GridSummary::sum(u"MIKTAR"_s),
                          widgets::GridSummary::sum(u"KALAN"_s)});
    column->addWidget(m_grid, 1);
    // Every focus change goes to onFocusedRecord, which starts the footer fetch and also sets
    // m_focusReported for BakiyeAlalim.
    connect(m_grid, &widgets::DataGrid::focusedRecordChanged, this, &Tbakiyesiparisler::onFocusedRecord);
    // Column widths follow the screen's width rather than the dialog's, falling back to the
    // dialog's width when it has no screen.
    connect(m_grid, &widgets::DataGrid::resized, this, [this] {
        const QScreen *s = screen();
        m_grid->KolonYerlesimi(s ? s->geometry().width() : width());
    });

    m_menu = new QMenu(this);
    m_menu->setObjectName(u"bakiyemenu"_s);
    QAction *sil = m_menu->addAction(u"Bakiyeyi Sil"_s);
    sil->setObjectName(u"bakiyeyiSil"_s);
    m_menu->addSeparator();
    QAction *degistir = m_menu->addAction(u"Bakiye Değiştir"_s);
    degistir->setObjectName(u"bakiyeDegistir"_s);
    m_menu->addSeparator();
    m_fiyatDegistir = m_menu->addAction(u"Fiyat Değiştir"_s);
    m_fiyatDegistir->setObjectName(u"fiyatDegistir"_s);
    // Stays hidden until setUpColumns sees customer type 2. changeFocusedPrice checks visibility
    // again, so triggering it while hidden does nothing.
    m_fiyatDegistir->setVisible(false);
    connect(sil, &QAction::triggered, this, &Tbakiyesiparisler::deleteFocusedBalance);
    connect(degistir, &QAction::triggered, this, &Tbakiyesiparisler::changeFocusedQuantity);
    connect(m_fiyatDegistir, &QAction::triggered, this, &Tbakiyesiparisler::changeFocusedPrice);
    m_grid->setContextMenu(m_menu);

    // the statuses an open balance can have: no "Kritik Seviye" here
    column->addWidget(new StatusLegend({{0, u" Stok mevcut  "_s}, {8, u" Telefon Açınız  "_s}, {2, u" Yolda  "_s},
                                        {5, u" Tedarik Sürecinde "_s}, {1, u" Özel Sipariş  "_s}, {4, u" Yok  "_s}},
                                       this));
    column->addWidget(buildBottom());
}

Tbakiyesiparisler::~Tbakiyesiparisler() = default;

// The bottom panel runs left to right: order information (stretch 2), the two memos (2 each), the
// totals panel (1), and the buttons with no stretch.
QWidget *Tbakiyesiparisler::buildBottom()
{
    auto *bottom = new QWidget(this);
    bottom->setObjectName(u"altPanel"_s);
    auto *row = new QHBoxLayout(bottom);
    row->setContentsMargins(6, 4, 6, 4);

    auto value = [bottom](const QString &name) {
        auto *l = new QLabel(bottom);
        l->setObjectName(name);
        return l;
    };

    auto *siparis = new QGroupBox(u"Sipariş Bilgileri"_s, bottom);
    auto *sg = new QGridLayout(siparis);
    // Each caption is paired with the member pointer it fills. names is indexed by the same i, so
    // both must keep the same order and count.
    const QList<QPair<QString, QLabel **>> pairs = {{u"Sipariş Durumu:"_s, &m_sipdurun},
                                                   {u"Teslim Cinsi:"_s, &m_teslimcinsi},
                                                   {u"Kargo Cinsi:"_s, &m_kargocinsi},
                                                   {u"Kargo:"_s, &m_kargo},
                                                   {u"Veren:"_s, &m_veren}};
    const QStringList names = {u"_sipdurun"_s, u"_teslimcinsi"_s, u"_kargocinsi"_s, u"_kargo"_s, u"_veren"_s};
    for (int i = 0; i < pairs.size(); ++i) {
        sg->addWidget(new QLabel(pairs[i].first, siparis), i, 0, Qt::AlignRight);
        *pairs[i].second = value(names[i]);
        sg->addWidget(*pairs[i].second, i, 1);
    }
    row->addWidget(siparis, 2);

    // The member pointer is taken by reference, so building the box also assigns m_sizin or
    // m_bizim.
    auto memo = [bottom](const QString &caption, const QString &name, QPlainTextEdit *&edit) {
        auto *box = new QWidget(bottom);
        auto *l = new QVBoxLayout(box);
        l->setContentsMargins(0, 0, 0, 0);
        l->addWidget(new QLabel(caption, box));
        edit = new QPlainTextEdit(box);
        edit->setObjectName(name);
        edit->setReadOnly(true);
        l->addWidget(edit, 1);
        return box;
    };
    row->addWidget(memo(u"Mesajınız:"_s, u"_sizin"_s, m_sizin), 2);
    row->addWidget(memo(u"Siparişi Alanın Notu:"_s, u"_bizim"_s, m_bizim), 2);

    m_totals = new widgets::TotalsPanel(u"Tutar"_s, 110, bottom);
    row->addWidget(m_totals, 1);

    auto *buttons = new QVBoxLayout;
    // Kept as a member so that embedInPage can hide it.
    m_kapat = new QPushButton(u"Kapat"_s, bottom);
    m_kapat->setObjectName(u"kapat"_s);
    auto *excel = new QPushButton(u"Excel Kaydet"_s, bottom);
    excel->setObjectName(u"excelKaydet"_s);
    m_kapat->setFixedWidth(100);
    excel->setFixedWidth(100);
    connect(m_kapat, &QPushButton::clicked, this, &QDialog::reject);
    connect(excel, &QPushButton::clicked, this, &Tbakiyesiparisler::exportToExcel);
    buttons->addWidget(m_kapat);
    buttons->addWidget(excel);
    buttons->addStretch();
    row->addLayout(buttons);
    return bottom;
}

// Opens columns according to where the window was opened from and the customer type. Nothing is
// closed except DURUM. Type 2 opens ILKFIYAT and the price action. CustomerSelection, type 1 or
// type 2 open ELDEKI, plus ALINANSIPARIS and VERILENSIPARIS unless opened from PreviousOrders.
// Example: PreviousOrders with type 1 shows ELDEKI only, while CustomerSelection with type 3 shows
// all three and keeps DURUM.
void Tbakiyesiparisler::setUpColumns(OpenedFrom acilis, int musteriTipi)
{
    // Shows the column and makes it customisable, so the user can hide it again from the header.
    auto offer = [this](const QString &key) {
        m_grid->setColumnVisible(key, true);
        m_grid->setColumnCustomisable(key, true);
    };
    if (musteriTipi == 2) {
        offer(u"ILKFIYAT"_s);
        m_fiyatDegistir->setVisible(true);
    }
    if (acilis == OpenedFrom::CustomerSelection || musteriTipi == 1 || musteriTipi == 2) {
        offer(u"ELDEKI"_s);
        // the previous orders' menu shows the quantity on hand only
        if (acilis != OpenedFrom::PreviousOrders) {
            offer(u"ALINANSIPARIS"_s);
            offer(u"VERILENSIPARIS"_s);
        }
    }
    // Type 3 from anywhere but CustomerSelection loses DURUM, and the user cannot bring it back.
    if (acilis != OpenedFrom::CustomerSelection && musteriTipi == 3) {
        m_grid->setColumnVisible(u"DURUM", false);
        m_grid->setColumnCustomisable(u"DURUM", false);
    }
}

// Turns the dialog into a plain child widget for placing inside a page, and hides Kapat, leaving
// Excel Kaydet.
void Tbakiyesiparisler::embedInPage()
{
    setWindowFlags(Qt::Widget);
    m_kapat->hide();
}

// Keeps the current y and spans the screen less 50 pixels on each side and 150 in height. With no
// screen, the 1280 × 800 fallback gives 1180 × 650.
void Tbakiyesiparisler::Goster()
{
    const QScreen *s = screen();
    const QRect area = s ? s->geometry() : QRect(0, 0, 1280, 800);
    setGeometry(area.left() + 50, y(), area.width() - 100, area.height() - 150);
}

// The session's result info, with CARINO set on the local value to the customer shown here, so
// every change call names this customer.
wire::TSonucBilgisi Tbakiyesiparisler::bilgi() const
{
    wire::TSonucBilgisi b = m_session.sbilgi();
    b.setCARINO(m_carino);
    return b;
}

// Blocks on BakiyelerVer2. On failure it returns false and leaves the grid, totals and footer as
// they were. On success it replaces the table, applies the money formats, focuses the first line
// and recomputes the totals.
bool Tbakiyesiparisler::BakiyeAlalim()
{
    Reply<wire::Table> lines = m_session.callAndWait(
        [carino = m_carino](TServerMethods1Client &proxy) { return proxy.BakiyelerVer2(carino); }, CallOptions::once());
    if (!lines.ok())
        return false;
    m_bakiyesepet.disableControls();
    m_bakiyesepet.setTable(lines.takeValue());
    ParaBicimiVer(m_bakiyesepet);
    m_bakiyesepet.enableControls();
    // the first line takes the focus as after any load; its order's footer follows
    if (!m_bakiyesepet.isEmpty()) {
        // setFocusedRecord(0) need not signal focusedRecordChanged, for example when record 0 was
        // already focused before the reload. The flag, set only by onFocusedRecord, shows whether
        // a fetch started; if not, one is started directly so the footer matches the new first
        // line.
        m_focusReported = false;
        m_grid->setFocusedRecord(0);
        if (!m_focusReported)
            onFocusedRecord(m_grid->focusedRecord());
    }
    // Also runs for an empty result, which zeroes the totals but leaves the last focused order's
    // footer on screen.
    BakiyeToplamHesapla();
    return true;
}

// Uses the same arithmetic as SiparisToplamHesapla, but on m_bakiyesepet. A missing TUTAR or
// INDIRIMTUTAR column (fieldIndex below zero) counts as zero. Example: with T = 100 and I = 20, A
// = 80, and if SayiyaCevir returns 96 for 80 × 1.2, then V = 16 and G = 96.
void Tbakiyesiparisler::BakiyeToplamHesapla()
{
    double t = 0;
    double i = 0;
    m_bakiyesepet.disableControls();
    const int tutar = m_bakiyesepet.fieldIndex(u"TUTAR");
    const int indirim = m_bakiyesepet.fieldIndex(u"INDIRIMTUTAR");
    for (int row = 0; row < m_bakiyesepet.recordCount(); ++row) {
        if (tutar >= 0)
            t = SayiyaCevir(t + m_bakiyesepet.value(row, tutar).toDouble());
        if (indirim >= 0)
            i = SayiyaCevir(i + m_bakiyesepet.value(row, indirim).toDouble());
    }
    const double a = SayiyaCevir(t - i);
    // a flat 20 % on the net, not the lines' own tax rates
    const double v = SayiyaCevir(a * 1.2) - a;
    const double g = SayiyaCevir(a + v);
    const QLocale loc;
    m_totals->setValues(wire::formatFloat(t, kParaBicimi, loc), wire::formatFloat(i, kParaBicimi, loc),
                        wire::formatFloat(a, kParaBicimi, loc), wire::formatFloat(v, kParaBicimi, loc),
                        wire::formatFloat(g, kGenelToplamBicimi, loc));
    m_bakiyesepet.enableControls();
    // Rewrites the footer from m_asagi as it stands, which is the previous footer for as long as
    // the fetch started in BakiyeAlalim has not answered.
    BakiyeDipYaz();
}

// Marks that a focus change arrived, even for record −1. It then fetches the footer of the order
// in the line's IDNO; a line without a valid IDNO leaves the footer as it is.
void Tbakiyesiparisler::onFocusedRecord(int record)
{
    m_focusReported = true;
    if (record < 0)
        return;
    const QVariant idno = alan(record, u"IDNO");
    if (idno.isValid())
        BakiyeDipGetir(idno.toInt());
}

// While a fetch runs, the newest IDNO overwrites m_dipWanted. Moving over orders 5, 6 and 7 while
// 4 is being fetched leaves only 7 queued.
void Tbakiyesiparisler::BakiyeDipGetir(int idno)
{
    // holding an arrow key moves the focus faster than the server answers:
    // one fetch at a time, and of the orders passed meanwhile only the last
    if (m_dipFetching) {
        m_dipWanted = idno;
        return;
    }
    startFooterFetch(idno);
}

void Tbakiyesiparisler::startFooterFetch(int idno)
{
    // Stays true for the whole call; the answer handler clears it before anything else, so the
    // refetch below can set it again.
    m_dipFetching = true;
    m_session.call(
        this, [idno](TServerMethods1Client &proxy) { return proxy.SiparisAytintisiDip(0, idno); },
        [this](Reply<std::optional<wire::TSiparisDipAyrinti>> dip) {
            m_dipFetching = false;
            // A queued request makes this answer stale, so it is dropped unshown and the queued
            // IDNO is fetched instead. In the example above, 4's footer never appears and 7's
            // does.
            if (m_dipWanted) {
                const int next = *m_dipWanted;
                m_dipWanted.reset();
                startFooterFetch(next);
                return;
            }
            // A failed fetch leaves the previous footer in place and emits nothing.
            if (!dip.ok())
                return;
            // no footer for the order: the fields show empty rather than another order's
            m_asagi.Kopyala(dip.value().value_or(wire::TSiparisDipAyrinti()));
            BakiyeDipYaz();
            // Emitted only after a footer was actually written: never on failure, and never for a
            // superseded answer.
            emit footerShown();
        },
        CallOptions::once());
}

// Fills the bottom panel's labels and memos from m_asagi. Unlike DipYaz of the detail window, it
// adds no seller's note and does not move the window.
void Tbakiyesiparisler::BakiyeDipYaz()
{
    m_sipdurun->setText(m_asagi.Durumu());
    m_teslimcinsi->setText(m_asagi.TeslimCinsi());
    m_kargocinsi->setText(m_asagi.KargoCinsi());
    m_kargo->setText(m_asagi.Kargo());
    m_veren->setText(m_asagi.Veren());
    m_sizin->setPlainText(m_asagi.SizinMesaj());
    m_bizim->setPlainText(m_asagi.BizimMesaj());
}

// Makes a blocking BakiyeDuzenle call with the line's keys, quantity and remaining balance. On
// success it reloads the whole list and returns true, whatever the reload's own result.
bool Tbakiyesiparisler::BakiyeSil(int stokno, int sirano, int stokharNo, const QString &barkod, double miktar,
                                  double kalan)
{
    if (!m_session
             .callAndWait(
                 [b = bilgi(), stokno, sirano, stokharNo, miktar, kalan, barkod](TServerMethods1Client &proxy) {
                     return proxy.BakiyeDuzenle(b, stokno, sirano, stokharNo, miktar, kalan, barkod);
                 },
                 CallOptions::once())
             .ok())
        return false;
    BakiyeAlalim();
    return true;
}

// Makes a blocking BakiyeDegistir call with the new balance. On success it reloads the list, as
// BakiyeSil does.
bool Tbakiyesiparisler::BakiyeMiktarDegistir(int stokno, int sirano, int stokharNo, const QString &barkod,
                                             double yeniMiktar)
{
    if (!m_session
             .callAndWait(
                 [b = bilgi(), stokno, sirano, stokharNo, yeniMiktar, barkod](TServerMethods1Client &proxy) {
                     return proxy.BakiyeDegistir(b, stokno, sirano, stokharNo, yeniMiktar, yeniMiktar, barkod);
                 },
                 CallOptions::once())
             .ok())
        return false;
    BakiyeAlalim();
    return true;
}

// Makes a blocking BakiyeFiyatDegistir call carrying the line's quantity, the new price and the
// discount. On success it reloads the list.
bool Tbakiyesiparisler::BakiyeFiyatGuncelle(int sirano, int stokharNo, const QString &barkod, double miktar,
                                            double fiyat, double indirim)
{
    if (!m_session
             .callAndWait(
                 [b = bilgi(), sirano, stokharNo, miktar, barkod, fiyat, indirim](TServerMethods1Client &proxy) {
                     return proxy.BakiyeFiyatDegistir(b, 0, sirano, stokharNo, miktar, miktar, barkod, fiyat,
                                                      indirim);
                 },
                 CallOptions::once())
             .ok())
        return false;
    BakiyeAlalim();
    return true;
}

void Tbakiyesiparisler::deleteFocusedBalance()
{
    // With no focused line nothing happens. Otherwise it reads the line's keys and amounts and
    // calls BakiyeSil only on mrYes; any other answer leaves the balance untouched.
    const int r = m_grid->focusedRecord();
    if (r < 0)
        return;
    const int stokno = alan(r, u"STOK_STOKNO").toInt();
    const int sirano = alan(r, u"SIRANO").toInt();
    const int stokharNo = alan(r, u"STOKHAR_NO").toInt();
    const double miktar = alan(r, u"MIKTAR").toDouble();
    const double kalan = alan(r, u"KALAN").toDouble();
    const QString barkod = alan(r, u"BARKOD").toString();
    if (MesajGoster(u"Sipariş Bakiyesini Silmek İstiyor musunuz ?"_s, MesajTipi::Soru, kEvetHayir, Dugme::No, this)
        != mrYes)
        return;
    BakiyeSil(stokno, sirano, stokharNo, barkod, miktar, kalan);
}

void Tbakiyesiparisler::changeFocusedQuantity()
{
    const int r = m_grid->focusedRecord();
    if (r < 0)
        return;
    const int stokno = alan(r, u"STOK_STOKNO").toInt();
    const int sirano = alan(r, u"SIRANO").toInt();
    const int stokharNo = alan(r, u"STOKHAR_NO").toInt();
    const QString barkod = alan(r, u"BARKOD").toString();
    // Fills the dialog's line summary. The quantities go through floatText, while ELDEKI is shown
    // as its plain string.
    Tbakiyedegistir::Satir satir;
    satir.barkod = barkod;
    satir.adi = alan(r, u"ACIKLAMA").toString();
    satir.finishkod = alan(r, u"FINISHKOD").toString();
    satir.marka = alan(r, u"MARKA").toString();
    satir.model = alan(r, u"MODEL").toString();
    satir.alinansiparis = floatText(alan(r, u"MIKTAR"));
    satir.teslimedilen = floatText(alan(r, u"TESLIMEDILEN"));
    satir.eskibakiye = floatText(alan(r, u"KALAN"));
    satir.elimizde = alan(r, u"ELDEKI").toString();
    if (MesajGoster(u"Sipariş Bakiyesini Değiştirmek İstiyor musunuz ?"_s, MesajTipi::Soru, kEvetHayir, Dugme::Yes,
                    this)
        != mrYes)
        return;
    Tbakiyedegistir dialog(this);
    dialog.setSatir(satir);
    // The on-hand field is hidden in the dialog when the session's customer type is 0.
    dialog.setElimizdeGizli(m_session.sbilgi().MusteriTipi() == 0);
    if (dialog.exec() != QDialog::Accepted)
        return;
    // The success message appears only when the server call succeeded, by which time the list has
    // already been reloaded.
    if (BakiyeMiktarDegistir(stokno, sirano, stokharNo, barkod, dialog.yeniBakiye()))
        MesajGoster(u"Bakiye Değiştirildi !"_s, MesajTipi::Bilgi, kTamam, Dugme::OK, this);
}

void Tbakiyesiparisler::changeFocusedPrice()
{
    const int r = m_grid->focusedRecord();
    // Does nothing unless setUpColumns has made the action visible.
    if (r < 0 || !m_fiyatDegistir->isVisible())
        return;
    const double miktar = alan(r, u"MIKTAR").toDouble();
    const int sirano = alan(r, u"SIRANO").toInt();
    const int stokharNo = alan(r, u"STOKHAR_NO").toInt();
    const QString barkod = alan(r, u"BARKOD").toString();
    Tfiyatdegistir dialog(this);
    // Prefills the dialog with the line's current unit price and its first discount rate.
    dialog.setDegerler(alan(r, u"BIRIMFIYAT").toDouble(), alan(r, u"INDIRIMORANI1").toDouble());
    if (dialog.exec() != QDialog::Accepted)
        return;
    if (BakiyeFiyatGuncelle(sirano, stokharNo, barkod, miktar, dialog.fiyat(), dialog.iskonto()))
        MesajGoster(u"Fiyat Değiştirildi !"_s, MesajTipi::Bilgi, kTamam, Dugme::OK, this);
}

void Tbakiyesiparisler::exportToExcel()
{
    widgets::saveGridAsExcel(*m_grid, this);
}
