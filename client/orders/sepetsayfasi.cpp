/*
 * Runs the basket tab: the customer's basket lines in a grid, a selection bar with the account
 * warning, totals over the ticked lines, and the send flow through the order confirmation. The
 * page loads in the background when shown and with blocking calls after each change, and afterLoad
 * updates the tab caption and the totals after either. A tick is posted to the data set first and
 * then written to the server, and is undone, or the basket reloaded, when the server refuses it.
 * SepetToplamHesapla is a free function, used by writeTotals, that sums only the ticked lines.
 */
#include "sepetsayfasi.h"

#include "tonaysip.h"

#include "client/app/busyindicator.h"
#include "client/app/errorreport.h"
#include "client/app/helpers.h"
#include "client/app/messages.h"
#include "client/app/pictures.h"
#include "client/app/session.h"
#include "client/app/tabbadge.h"
#include "client/catalogue/basketcalls.h"
#include "client/catalogue/stokayarinti.h"
#include "client/widgets/datagrid.h"
#include "client/widgets/excelexport.h"
#include "client/widgets/style.h"
#include "client/widgets/totalspanel.h"
#include "wire/decimal.h"

#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QMenu>
#include <QPushButton>
#include <QScreen>
#include <QVBoxLayout>

using namespace Qt::StringLiterals;

namespace {

const QString kSec = u"Seç"_s;

// Three groups: shown columns with width weights, columns hidden but offered to the user, and
// hidden fixed columns; applyUserType later changes the visibility of KALAN and DURUM.
QList<widgets::GridColumn> sepetKolonlari()
{
    using widgets::GridColumn;
    // The pictures DURUM shows in place of its value.
    const QHash<int, QPixmap> durum = pictures::statusPictures();
    auto shown = [](const QString &field, const QString &caption, int weight) {
        GridColumn c(field);
        if (!caption.isEmpty())
            c.caption(caption);
        return c.weight(weight);
    };
    auto offered = [](const QString &field, const QString &caption) {
        GridColumn c(field);
        if (!caption.isEmpty())
            c.caption(caption);
        return c.hidden();
    };
    auto fixedHidden = [](const QString &field, const QString &caption) {
        GridColumn c(field);
        if (!caption.isEmpty())
            c.caption(caption);
        return c.hidden().fixed();
    };
    QList<GridColumn> c;
    // The tick column stores 1 or 0, the values toggleSelection, selectAll and SepetToplamHesapla
    // work with.
    c << GridColumn(u"SEC"_s).caption(kSec).weight(1).checkBox(1, 0).fixed().noSearch()
      << shown(u"VERILISTARIHI"_s, u"Sipariş Tarihi"_s, 1) << shown(u"BARKOD"_s, u"Barkod"_s, 2)
      << shown(u"FINISHKOD"_s, u"FinishKod"_s, 2) << shown(u"OEMNO"_s, u"OEMNo"_s, 2)
      << shown(u"STOKADI"_s, u"Stok Açıklama"_s, 3).wrapped() << shown(u"MIKTAR"_s, u"Miktar"_s, 1).number()
      << shown(u"BIRIMFIYAT"_s, u"Birim Fiyat"_s, 1).number() << shown(u"TUTAR"_s, u"Tutar"_s, 1).number()
      << shown(u"INDIRIMYAZI"_s, u"İndirim Oran"_s, 2).align(Qt::AlignCenter)
      << shown(u"NETBIRIMFIYAT"_s, u"Net Fiyat"_s, 1).number() << shown(u"KDV"_s, {}, 1).number()
      << shown(u"VERGITUTARI"_s, u"Vergi Tutarı"_s, 1).number() << shown(u"NETTUTAR"_s, u"Net Tutar"_s, 1).number()
      << shown(u"VEREN"_s, u"Veren"_s, 1)
      << GridColumn(u"DURUM"_s).caption(u"Durum"_s).weight(1).statusImages(durum).align(Qt::AlignCenter);
    c << offered(u"SIPARISNO"_s, u"Sipariş No"_s) << offered(u"TARIH"_s, u"Tarih"_s) << offered(u"KUR"_s, u"Kur"_s)
      << offered(u"SAAT"_s, u"Saat"_s) << offered(u"ACIKLAMA"_s, u"Açıklama"_s) << offered(u"MARKA"_s, u"Marka"_s)
      << offered(u"MODEL"_s, u"Model"_s) << offered(u"ANAGRUP"_s, u"Ana Grup"_s)
      << offered(u"OZELKOD"_s, u"Özel Kod"_s);
    // Offered with no caption of their own.
    for (const QString &f : {u"OEM1"_s, u"OEM2"_s, u"OEM3"_s, u"OEM4"_s, u"DIGERADI"_s, u"DPKOD"_s, u"PKOD"_s,
                             u"INDIRIMORANI4"_s})
        c << offered(f, {});
    c << fixedHidden(u"SIRANO"_s, {}) << fixedHidden(u"CARINO"_s, {}) << fixedHidden(u"AKTAR"_s, {})
      << fixedHidden(u"STOKNO"_s, {}) << fixedHidden(u"INDIRIMORANI1"_s, u"İndirim Oranı %"_s)
      << fixedHidden(u"INDIRIMORANI2"_s, {}) << fixedHidden(u"INDIRIMORANI3"_s, {})
      << fixedHidden(u"INDIRIMTUTAR"_s, u"İndirim Tutar"_s) << fixedHidden(u"KURTL"_s, {})
      << fixedHidden(u"VERENIDNO"_s, {}) << fixedHidden(u"TESLIMID"_s, {}) << fixedHidden(u"KARGOID"_s, {})
      << fixedHidden(u"IDNO"_s, {}) << fixedHidden(u"VERENSIRANO"_s, {})
      << fixedHidden(u"CARIKOD"_s, u"Cari Kod"_s) << fixedHidden(u"CARIADI"_s, u"Cari Adı"_s)
      << fixedHidden(u"STOK_STOKNO"_s, {}) << fixedHidden(u"URETICIKODU"_s, {})
      << fixedHidden(u"KALAN"_s, u"Kalan"_s);
    return c;
}

// Text for the totals panel, in kParaBicimi and the current locale.
QString para(double v)
{
    return wire::formatFloat(v, kParaBicimi, QLocale());
}

// a server's "not done" answer to an add or a change, which would
// otherwise leave the user believing the line is in the basket
const QString kSatirAlinmadi = u"Sunucu sepet satırını kabul etmedi; sepet değişmedi."_s;

} // namespace

// Sums TUTAR, INDIRIMTUTAR and VERGITUTARI over rows whose SEC is 1, rounding after every
// addition. Example: two ticked rows with TUTAR 100 and 50, INDIRIMTUTAR 10 and 0, VERGITUTARI 18
// and 9 give toplam 150, indirim 10, vergi 27, araToplam 140 and genel 167.
SepetToplamlari SepetToplamHesapla(const widgets::DataSet &sepet)
{
    SepetToplamlari t;
    const int sec = sepet.fieldIndex(u"SEC");
    const int tutar = sepet.fieldIndex(u"TUTAR");
    const int indirim = sepet.fieldIndex(u"INDIRIMTUTAR");
    const int vergi = sepet.fieldIndex(u"VERGITUTARI");
    // An inactive data set gives all zeros.
    for (int row = 0; sepet.isActive() && row < sepet.recordCount(); ++row) {
        if (sepet.value(row, sec).toInt() != 1)
            continue;
        t.toplam = wire::round2(t.toplam + sepet.value(row, tutar).toDouble());
        t.indirim = wire::round2(t.indirim + sepet.value(row, indirim).toDouble());
        t.vergi = wire::round2(t.vergi + sepet.value(row, vergi).toDouble());
    }
    t.araToplam = wire::round2(t.toplam - t.indirim);
    t.genel = wire::round2(t.vergi + t.araToplam);
    return t;
}

BasketPage::BasketPage(PageHost &host)
    : QObject(&host)
    , m_host(host)
{
    QWidget *page = host.pageWidget(PageHost::Basket);
    m_grid = new widgets::DataGrid(page);
    m_grid->setObjectName(u"sepetGrid"_s);
    m_grid->setReadOnly(true);
    m_grid->setIncrementalSearch(true);
    m_grid->setRowHeight(60);
    m_grid->setHeaderHeight(40);
    m_grid->setGroupByBoxVisible(false);
    m_grid->setColumnCustomisation(true);
    m_grid->setDataSet(&m_sepet, sepetKolonlari());
    // The footer counts the SEC and VERILISTARIHI cells and sums the quantities.
    m_grid->setSummaries({widgets::GridSummary::count(u"SEC"_s), widgets::GridSummary::count(u"VERILISTARIHI"_s),
                          widgets::GridSummary::sum(u"MIKTAR"_s)});
    m_grid->setFooterVisible(true);
    page->layout()->addWidget(m_grid);

    m_menu = new QMenu(m_grid);
    m_menu->setObjectName(u"sepetMenu"_s);
    QAction *degistir = m_menu->addAction(u"Satır Değiştir"_s);
    m_menu->addSeparator();
    QAction *sil = m_menu->addAction(u"Satır Sil"_s);
    m_menu->addSeparator();
    QAction *hepsiniSil = m_menu->addAction(u"Hepsini Sil"_s);
    connect(degistir, &QAction::triggered, this, &BasketPage::changeFocusedLine);
    connect(sil, &QAction::triggered, this, &BasketPage::deleteFocusedLine);
    connect(hepsiniSil, &QAction::triggered, this, &BasketPage::deleteAll);
    m_grid->setContextMenu(m_menu);
    connect(m_grid, &widgets::DataGrid::recordDoubleClicked, this, &BasketPage::changeFocusedLine);
    // No layout while a background load keeps the grid disabled; the load's end lays the columns
    // out itself.
    connect(m_grid, &widgets::DataGrid::resized, this, [this] {
        if (m_grid->isEnabled())
            layOutColumns();
    });

    // selection bar
    auto *bar = new QWidget(page);
    auto *barRow = new QHBoxLayout(bar);
    barRow->setContentsMargins(4, 2, 4, 2);
    auto *hepsiniSec = new QPushButton(pictures::mark(1), u"Hepsini Seç"_s, bar);
    hepsiniSec->setObjectName(u"hepsiniSec"_s);
    auto *kaldir = new QPushButton(pictures::mark(0), u"Seçimleri Kaldır"_s, bar);
    kaldir->setObjectName(u"secimleriKaldir"_s);
    for (QPushButton *b : {hepsiniSec, kaldir}) {
        b->setFixedWidth(150);
        barRow->addWidget(b);
    }
    m_lbluyarbakiye = new QLabel(bar);
    m_lbluyarbakiye->setObjectName(u"lbluyarbakiye"_s);
    m_lbluyarbakiye->setFont(style::tahoma(16, true));
    m_lbluyarbakiye->setStyleSheet(style::textColour(style::kWarningText));
    barRow->addWidget(m_lbluyarbakiye, 1);
    page->layout()->addWidget(bar);
    connect(hepsiniSec, &QPushButton::clicked, this, [this] { selectAll(true); });
    connect(kaldir, &QPushButton::clicked, this, [this] { selectAll(false); });

    // totals panel
    auto *panel = new QWidget(page);
    auto *panelRow = new QHBoxLayout(panel);
    panelRow->addStretch(1);
    // The five labels match the order writeTotals passes its values in: total, discount, subtotal,
    // tax, grand total.
    m_totals = new widgets::TotalsPanel(QString(), 140, panel);
    m_totals->setValues(u"Aratoplam:"_s, u"İndirim Toplam:"_s, u"Aratoplam:"_s, u"Vergi:"_s, u"Genel Toplam:"_s);
    panelRow->addWidget(m_totals);
    auto *buttons = new QVBoxLayout;
    auto *gonder = new QPushButton(u"Gönder"_s, panel);
    gonder->setObjectName(u"gonder"_s);
    auto *excel = new QPushButton(u"Excel Kaydet"_s, panel);
    excel->setObjectName(u"excelKaydet"_s);
    for (QPushButton *b : {gonder, excel}) {
        b->setFixedWidth(100);
        b->setMinimumHeight(40);
        buttons->addWidget(b);
    }
    panelRow->addLayout(buttons);
    page->layout()->addWidget(panel);
    connect(gonder, &QPushButton::clicked, this, &BasketPage::send);
    connect(excel, &QPushButton::clicked, this, &BasketPage::exportToExcel);

    connect(&host, &PageHost::pageShown, this, [this](PageHost::Page shown) {
        if (shown == PageHost::Basket)
            loadInBackground();
    });
    // Reloads with blocking calls at once, whether or not the tab is shown.
    connect(&host, &PageHost::customerChanged, this, [this] {
        // the previous customer's warning must not stay, nor reach the
        // order confirmation
        m_lbluyarbakiye->clear();
        CariBakiyeUyariBak();
        SepetGetir();
    });
    connect(&host, &PageHost::userTypeKnown, this, &BasketPage::applyUserType);
    // Applied once for the type known now, and again each time userTypeKnown fires.
    applyUserType(host.session().sbilgi().MusteriTipi());
}

void BasketPage::applyUserType(int musteriTipi)
{
    // representatives see what is left of a stock; type 3 sees no status
    const bool temsilci = musteriTipi == 1 || musteriTipi == 2;
    m_grid->setColumnVisible(u"KALAN", temsilci);
    m_grid->setColumnCustomisable(u"KALAN", temsilci);
    m_grid->setColumnVisible(u"DURUM", musteriTipi != 3);
    m_grid->setColumnCustomisable(u"DURUM", musteriTipi != 3);
}

void BasketPage::afterLoad()
{
    // The caption carries the line count.
    m_host.setCaption(PageHost::Basket, SekmeBasligi(m_sepet.recordCount(), u"Sepet"_s));
    writeTotals();
    emit loaded();
}

// Blocks until the answer; a failure leaves the lines, caption and totals as they were.
void BasketPage::SepetGetir()
{
    const int carino = m_host.session().sbilgi().CARINO();
    Reply<wire::Table> lines = m_host.session().callAndWait(
        [carino](TServerMethods1Client &proxy) { return proxy.SepetVer2(carino); });
    if (!lines.ok())
        return;
    m_sepet.setTable(lines.takeValue());
    ParaBicimiVer(m_sepet);
    afterLoad();
}

void BasketPage::CariBakiyeUyariBak()
{
    const int carino = m_host.session().sbilgi().CARINO();
    // A failed check leaves the label empty and says nothing: one silent
    // attempt, since the basket load beside it reports an unreachable
    // server already. Bound to the page, so an answer for a page that is
    // gone is dropped.
    m_host.session().call(
        this, [carino](TServerMethods1Client &proxy) { return proxy.CariVadeGunGecmismiBul(carino); },
        [this, carino](Reply<QString> warning) {
            // the last check to finish writes the label, unless it was for
            // a customer the session no longer acts for
            if (carino == m_host.session().sbilgi().CARINO())
                m_lbluyarbakiye->setText(warning.valueOr(QString()));
            // Emitted even when the answer was dropped for another customer.
            emit warningChecked();
        },
        CallOptions::once().quiet());
}

void BasketPage::loadInBackground()
{
    // the account warning arrives with its own check, on every showing;
    // until then it is empty
    m_lbluyarbakiye->clear();
    // The check runs on every showing, even while a load already runs, since it sits before the
    // m_loading guard.
    CariBakiyeUyariBak();
    // One background load at a time; a showing during a load adds none.
    if (m_loading)
        return;
    m_loading = true;
    m_host.busyIndicator(PageHost::BasketLoad)->start();
    m_grid->setEnabled(false);
    m_grid->beginUpdate();

    const int carino = m_host.session().sbilgi().CARINO();
    m_host.session().call(
        this, [carino](TServerMethods1Client &proxy) { return proxy.SepetVer2(carino); },
        [this](Reply<wire::Table> lines) {
            if (lines.ok()) {
                m_sepet.disableControls();
                m_sepet.setTable(lines.takeValue());
                ParaBicimiVer(m_sepet);
                m_sepet.enableControls();
            }
            m_grid->setEnabled(true);
            m_grid->endUpdate();
            // the first showing sizes the grid while it loads: lay it out
            // for the size it has now, as a resize would
            layOutColumns();
            m_host.busyIndicator(PageHost::BasketLoad)->stop();
            // Cleared before afterLoad, so a handler of loaded can start a new load.
            m_loading = false;
            afterLoad();
        });
}

void BasketPage::layOutColumns()
{
    // The screen's width, or the window's own width when it has no screen, decides the layout.
    QWidget *window = m_host.dialogOwner();
    const QScreen *screen = window->screen();
    m_grid->KolonYerlesimi(screen ? screen->geometry().width() : window->width());
}

void BasketPage::writeTotals()
{
    const SepetToplamlari t = SepetToplamHesapla(m_sepet);
    m_totals->setValues(para(t.toplam), para(t.indirim), para(t.araToplam), para(t.vergi), para(t.genel));
}

void BasketPage::SepeteEkle(const widgets::DataSet &kaynak, int record, double miktar, double fiyat, double ind1,
                            double ind2, double ind3, double ind4)
{
    const BasketLine line = lineToAdd(kaynak, record, miktar, fiyat, {ind1, ind2, ind3, ind4});
    const Reply<int> added = m_host.session().callAndWait(
        [line](TServerMethods1Client &proxy, const wire::TSonucBilgisi &bilgi) { return sendAdd(proxy, bilgi, line); });
    // A Call failure is a refusal the server answered, so the basket is reloaded; any other
    // failure leaves it unreloaded.
    if (!added.ok()) {
        // refused by the server (a price it does not list, say), whose
        // reason the user has just read: the basket shows what it holds
        if (added.failure().kind == CallFailure::Kind::Call)
            SepetGetir();
        return;
    }
    // Only 1 counts as accepted; any other value shows kSatirAlinmadi and reloads nothing.
    if (added.value() != 1) {
        errorreport::show(kSatirAlinmadi);
        return;
    }
    SepetGetir();
}

void BasketPage::SepetSatirGuncelle(int sirano, double miktar, double fiyat)
{
    // A line no longer in the basket sends nothing.
    const int row = m_sepet.locate(u"SIRANO", sirano);
    if (row < 0)
        return;
    // the line keeps its stored rates; only quantity and price change
    const BasketLine line = lineToChange(m_sepet, row, miktar, fiyat);
    const Reply<int> changed = m_host.session().callAndWait(
        [line, sirano](TServerMethods1Client &proxy, const wire::TSonucBilgisi &bilgi) {
            return sendChange(proxy, bilgi, sirano, line);
        });
    if (!changed.ok()) {
        // as with an added line: the server's reason was shown, the basket
        // shows the line as the server keeps it
        if (changed.failure().kind == CallFailure::Kind::Call)
            SepetGetir();
        return;
    }
    if (changed.value() != 1) {
        errorreport::show(kSatirAlinmadi);
        return;
    }
    SepetGetir();
}

bool BasketPage::SepetSecimYaz(int sirano, int secim)
{
    // True when the call completed; it returns no value to check.
    return m_host.session()
        .callAndWait([sirano, secim](TServerMethods1Client &proxy) { proxy.SepetSecimGuncelle(sirano, secim); })
        .ok();
}

void BasketPage::toggleSelection(int record)
{
    const int sec = m_sepet.fieldIndex(u"SEC");
    const int sirano = m_sepet.value(record, u"SIRANO").toInt();
    const QVariant before = m_sepet.value(record, sec);
    // 0 becomes 1 and any other value becomes 0: a row holding 1 is cleared.
    const int yeni = before.toInt() == 0 ? 1 : 0;
    // Posted before the blocking write; the revert checks that the row still holds the same
    // SIRANO, since other answers can change the data set during the wait.
    m_sepet.post(record, sec, yeni);
    // a refused tick must not look stored: the order would differ from
    // what the screen shows
    if (!SepetSecimYaz(sirano, yeni) && m_sepet.locate(u"SIRANO", sirano) == record)
        m_sepet.post(record, sec, before);
    // Recomputed either way, so the totals match the ticks shown.
    writeTotals();
}

void BasketPage::changeFocusedLine()
{
    const int record = m_grid->focusedRecord();
    // An empty basket or a focus outside the rows does nothing.
    if (record < 0 || !DoluMu(m_sepet) || record >= m_sepet.recordCount())
        return;
    // On the Seç column a double click or "Satır Değiştir" toggles the tick instead of opening the
    // change dialog.
    if (m_grid->focusedCaption() == kSec) {
        toggleSelection(record);
        return;
    }
    openBasketLineChange(m_host.dialogOwner(), m_host.session(), *this, m_sepet.value(record, u"SIRANO").toInt());
}

void BasketPage::selectAll(bool selected)
{
    const int secim = selected ? 1 : 0;
    if (DoluMu(m_sepet)) {
        const int sec = m_sepet.fieldIndex(u"SEC");
        QList<int> lines;
        // SIRANOs are collected first, since rows can move while each write waits.
        for (int r = 0; r < m_sepet.recordCount(); ++r)
            lines << m_sepet.value(r, u"SIRANO").toInt();
        for (int sirano : lines) {
            // each wait lets other answers in: the line is found again
            const int row = m_sepet.locate(u"SIRANO", sirano);
            if (row >= 0)
                m_sepet.post(row, sec, secim);
            // The first refused write stops the loop; the remaining lines are not sent and the
            // reload shows the server's flags.
            if (!SepetSecimYaz(sirano, secim)) {
                // the server's own flags, rather than a screen that lies
                SepetGetir();
                break;
            }
        }
    }
    writeTotals();
    // Focus returns to the search box with its text selected, only while it is enabled.
    QLineEdit *araedit = m_host.searchBox();
    if (araedit->isEnabled()) {
        araedit->selectAll();
        araedit->setFocus();
    }
}

void BasketPage::deleteFocusedLine()
{
    const int record = m_grid->focusedRecord();
    if (record < 0 || !DoluMu(m_sepet) || record >= m_sepet.recordCount())
        return;
    const int sirano = m_sepet.value(record, u"SIRANO").toInt();
    const QString aciklama = m_sepet.displayText(record, u"BARKOD") + u"-"_s + m_sepet.displayText(record, u"STOKADI");
    QWidget *owner = m_host.dialogOwner();
    // "No" is the default button, so Enter keeps the line.
    if (MesajGoster(u"Satırı silmek istiyor musunuz "_s, MesajTipi::Soru, kEvetHayir, Dugme::No, owner) != mrYes)
        return;
    const Reply<int> deleted = m_host.session().callAndWait(
        [sirano, aciklama](TServerMethods1Client &proxy, const wire::TSonucBilgisi &bilgi) {
            return proxy.SepetSatirSil(bilgi, sirano, aciklama);
        });
    // Reloaded whether or not the delete succeeded; the message appears only on success.
    SepetGetir();
    if (deleted.ok())
        MesajGoster(u"Satır silindi !"_s, MesajTipi::Bilgi, kTamam, Dugme::OK, owner);
}

void BasketPage::deleteAll()
{
    // An empty basket asks nothing.
    if (!DoluMu(m_sepet))
        return;
    QWidget *owner = m_host.dialogOwner();
    if (MesajGoster(u"Tüm Sepeti Silmek İstiyor musunuz "_s, MesajTipi::Soru, kEvetHayir, Dugme::No, owner) != mrYes)
        return;
    const Reply<int> deleted = m_host.session().callAndWait(
        [](TServerMethods1Client &proxy, const wire::TSonucBilgisi &bilgi) { return proxy.SepetHepsiniSil(bilgi); });
    if (deleted.ok())
        MesajGoster(u"Sepet Silindi !"_s, MesajTipi::Bilgi, kTamam, Dugme::OK, owner);
    SepetGetir();
}

void BasketPage::exportToExcel()
{
    widgets::saveGridAsExcel(*m_grid, m_host.dialogOwner());
}

void BasketPage::send()
{
    QWidget *owner = m_host.dialogOwner();
    if (!SeciliVarMi(m_sepet)) {
        MesajGoster(u"Gönderilecek Parça Yok "_s, MesajTipi::Uyari, kTamam, Dugme::OK, owner);
        return;
    }
    // The confirmation gets the warning text and the grand total as the panel shows it, not
    // recomputed.
    TONAYSIP onay(owner, m_host.session(), m_lbluyarbakiye->text(), m_totals->value(widgets::TotalsPanel::GenelToplam));
    onay.Label3->setText(m_lbluyarbakiye->text());
    if (onay.exec() != QDialog::Accepted)
        return;
    // The delivery, cargo, note and new cargo values are those chosen in the confirmation.
    if (SiparisGonder(onay.td, onay.kt, onay.aciklama(), onay.KN)) {
        MesajGoster(u"Siparişiniz Gönderildi !"_s, MesajTipi::Bilgi, kTamam, Dugme::OK, owner);
        // The basket is reloaded only after a successful send; a failed one leaves it as it was.
        SepetGetir();
    } else {
        MesajGoster(u"Sipariş Göndermede Hata"_s, MesajTipi::Hata, kTamam, Dugme::OK, owner);
    }
}

bool BasketPage::SiparisGonder(int teslim, int kargo, const QString &aciklama, int kargoyeni)
{
    // a refusal is a failed send, which the caller reports
    const Reply<bool> sent = m_host.session().callAndWait(
        [=](TServerMethods1Client &proxy, const wire::TSonucBilgisi &bilgi) {
            // Customer number and Sirano come from the session's record passed to the call.
            return proxy.SiparisKaydet(bilgi, bilgi.CARINO(), teslim, kargo, aciklama, bilgi.Sirano(), kargoyeni);
        },
        CallOptions::withRetries().quiet());
    // True only when the call completed and the server answered true.
    return sent.ok() && sent.value();
}
