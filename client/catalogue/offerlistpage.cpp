/*
 * Drives one tab page of stock offers, either the new-stocks list or the campaign list, as chosen
 * by Kind. The constructor puts a read-only grid bound to m_list on the host's page, with the
 * column set, fonts and row colours of that kind. Each showing of the page makes load start an
 * asynchronous server call with the grid disabled. showAnswer loads the answer, applies the money
 * format, sets the tab caption and runs one queued reload if the page was shown meanwhile.
 * applyUserType hides columns by customer type, and a double-click sends the focused stock to the
 * basket's change or add dialog.
 */
#include "offerlistpage.h"

#include "basketactions.h"
#include "stokayarinti.h"

#include "client/app/busyindicator.h"
#include "client/app/helpers.h"
#include "client/app/messages.h"
#include "client/app/pictures.h"
#include "client/app/tabbadge.h"
#include "client/app/texts.h"
#include "client/widgets/datagrid.h"
#include "client/widgets/style.h"

#include <QLayout>
#include <QScreen>
#include <QTreeView>

using namespace Qt::StringLiterals;

namespace {

constexpr int kRowHeight = 40;

using widgets::GridColumn;

// the columns both lists share, in their order, up to the prices; the
// campaign list has a picture column after STOK_STOKNO
QList<GridColumn> sharedColumns(bool wrapped, bool pictureColumn)
{
    // An empty caption leaves the column's caption unset; wrapped columns are also left aligned
    // and vertically centred.
    auto text = [wrapped](const QString &field, const QString &caption, int weight, bool shown) {
        GridColumn c(field);
        if (!caption.isEmpty())
            c.caption(caption);
        c.weight(weight).shown(shown);
        if (wrapped)
            c.wrapped().align(Qt::AlignLeft | Qt::AlignVCenter);
        return c;
    };
    QList<GridColumn> c;
    c << text(u"OEM1"_s, u"Oem1"_s, 2, false) << text(u"OEM2"_s, u"Oem2"_s, 2, false)
      << text(u"OEM3"_s, u"Oem3"_s, 2, false) << text(u"BARKOD"_s, u"Barkod"_s, 2, true)
      << text(u"ADI"_s, u"Açıklama"_s, 3, true) << text(u"OEM4"_s, u"Oem4"_s, 2, false)
      << text(u"STOK_STOKNO"_s, {}, 1, false).fixed();
    if (pictureColumn)
        c << GridColumn(u"RESIM"_s).caption(u"Resim"_s).weight(1).image({{1, pictures::camera()}})
                 .align(Qt::AlignCenter);
    c << text(u"FINISHKOD"_s, u"Finish Kod"_s, 2, true) << text(u"URETICIKODU"_s, u"Üretici Kod"_s, 2, false)
      << text(u"BARKOD_BARKODNO"_s, {}, 1, false).fixed() << text(u"DIGERADI"_s, u"Diğer Adı"_s, 3, false)
      << text(u"DPKOD"_s, {}, 2, false).fixed() << text(u"OEMNO"_s, u"Oem No"_s, 2, false)
      << text(u"BIRIM"_s, u"Birim"_s, 1, true) << text(u"MARKA"_s, u"Marka"_s, 2, true)
      << text(u"MODEL"_s, u"Model"_s, 2, true) << text(u"ANAGRUP"_s, u"Ana Grup"_s, 2, false)
      << text(u"OZELKOD"_s, u"Özel Kod"_s, 2, false) << text(u"KALAN"_s, {}, 1, false).fixed()
      << text(u"PKOD"_s, {}, 1, false).fixed() << text(u"KDV"_s, {}, 1, false)
      << text(u"ALINANSIPARIS"_s, {}, 1, false).fixed() << text(u"VERILENSIPARIS"_s, {}, 1, false).fixed();
    return c;
}

GridColumn money(const QString &field, const QString &caption, int weight, bool shown)
{
    return GridColumn(field).caption(caption).weight(weight).shown(shown).number();
}

// A tick column: the value 1 shows mark(1), centred.
GridColumn tick(const QString &field, const QString &caption)
{
    return GridColumn(field).caption(caption).weight(1).image({{1, pictures::mark(1)}}).align(Qt::AlignCenter);
}

// 31 columns; plain single-line text
QList<GridColumn> yeniKolonlari()
{
    QList<GridColumn> c = sharedColumns(false, false);
    // FIYAT is the hidden "Liste Fiyatı2" here, while the campaign list shows it as "Kampanyalı
    // Fiyatı" next to ESKIFIYAT as its list price.
    c << money(u"FIYAT"_s, u"Liste Fiyatı2"_s, 2, false) << tick(u"K"_s, u"Kampanyalı"_s)
      << money(u"LISTEFIYAT1"_s, u"Liste Fiyatı"_s, 2, true)
      << money(u"KAMPFIYAT"_s, u"Kampanyalı Fiyatı"_s, 2, true)
      << GridColumn(u"INDIRIMYAZI"_s).caption(u"Indirim Oran"_s).weight(2).align(Qt::AlignCenter)
      << GridColumn(u"INDIRIM"_s).caption(u"İndirim Oran"_s).weight(1).shown(false).fixed()
      << money(u"NETFIYAT"_s, u"Net Fiyatı"_s, 2, true) << money(u"KDVDAHIL"_s, u"KDV Dahil Fiyat"_s, 2, true);
    return c;
}

// 33 columns; text wraps, vertically centred
QList<GridColumn> kampanyaKolonlari()
{
    QList<GridColumn> c = sharedColumns(true, true);
    c << money(u"ESKIFIYAT"_s, u"Liste Fiyatı"_s, 2, true) << money(u"FIYAT"_s, u"Kampanyalı Fiyatı"_s, 2, true)
      << tick(u"Y"_s, u"Yeni"_s) << tick(u"K"_s, u"Kampanyalı"_s)
      << GridColumn(u"INDIRIM"_s).caption(u"İndirim Oran"_s).weight(1).shown(false).fixed()
      << GridColumn(u"INDIRIMYAZI"_s).caption(u"İndirim Oran"_s).weight(2).align(Qt::AlignCenter)
      << money(u"NETFIYAT"_s, u"Net Fiyatı"_s, 2, true) << money(u"KDVDAHIL"_s, u"KDV Dahil Fiyat"_s, 2, true)
      << GridColumn(u"DURUM"_s).caption(u"Durum"_s).weight(1).statusImages(pictures::statusPictures())
             .align(Qt::AlignCenter);
    return c;
}

} // namespace

// Parented to the host, so this object lives as long as the host; the grid is parented to the
// host's page widget.
OfferListPage::OfferListPage(PageHost &host, BasketActions &basket, Kind kind)
    : QObject(&host)
    , m_host(host)
    , m_basket(basket)
    , m_kind(kind)
{
    const bool yeni = kind == NewStocks;
    QWidget *page = host.pageWidget(yeni ? PageHost::NewStocks : PageHost::CampaignStocks);
    m_grid = new widgets::DataGrid(page);
    m_grid->setObjectName(yeni ? u"cxGrid6"_s : u"cxkampanyali"_s);
    m_grid->setReadOnly(true);
    m_grid->setIncrementalSearch(true);
    m_grid->setFilterButtons(true);
    m_grid->setGroupByBoxVisible(false);
    m_grid->setRowIndicator(0);
    m_grid->setHeaderHeight(kRowHeight);
    m_grid->setColumnCustomisation(true);
    const QFont font = yeni ? style::tahoma(13) : style::arial(11);
    QFont header = font;
    header.setBold(true);
    m_grid->setGridFont(font);
    // The two lists start their alternating row colours on opposite colours.
    if (yeni)
        m_grid->setRowColours(Qt::white, style::kGridEvenRow);
    else
        m_grid->setRowColours(style::kGridEvenRow, Qt::white);
    m_grid->setHeaderStyle(style::kGridHeaderNavy, Qt::white, header);
    m_grid->setSelectionColours(style::kGridSelection, Qt::black);
    m_grid->setDataSet(&m_list, yeni ? yeniKolonlari() : kampanyaKolonlari());
    m_grid->setSummaries({widgets::GridSummary::count(u"OEM1"_s)});
    m_grid->setFooterVisible(true);
    m_grid->setRowHeight(kRowHeight);
    page->layout()->addWidget(m_grid);

    connect(m_grid, &widgets::DataGrid::recordDoubleClicked, this, [this] { SepeteEkle(); });
    // The grid is disabled exactly from load until showAnswer, so a resize of the campaign list
    // during a load is not laid out; showAnswer lays the columns out again at its end.
    connect(m_grid, &widgets::DataGrid::resized, this, [this] {
        // the campaign list keeps its widths while it loads
        if (m_kind == NewStocks || m_grid->isEnabled())
            KolonYerlesimi();
    });
    const PageHost::Page own = yeni ? PageHost::NewStocks : PageHost::CampaignStocks;
    // Every showing of this page reloads it; showings of other pages are ignored.
    connect(&host, &PageHost::pageShown, this, [this, own](PageHost::Page shown) {
        if (shown == own)
            load();
    });
    connect(&host, &PageHost::userTypeKnown, this, &OfferListPage::applyUserType);
    // The customer type already known is applied at once, and again whenever the host reports it.
    applyUserType(host.session().sbilgi().MusteriTipi());
}

void OfferListPage::applyUserType(int tip)
{
    // Only customer types 1 and 2 see KALAN and the two order columns, and only they can show them
    // through column customisation.
    const bool temsilci = tip == 1 || tip == 2;
    for (const QString &key : {u"KALAN"_s, u"ALINANSIPARIS"_s, u"VERILENSIPARIS"_s}) {
        m_grid->setColumnVisible(key, temsilci);
        m_grid->setColumnCustomisable(key, temsilci);
    }
    if (m_kind == NewStocks) {
        // a dealer without campaigns sees no campaign columns
        const bool kampanyasiz = tip == 4;
        for (const QString &key : {u"K"_s, u"KAMPFIYAT"_s}) {
            m_grid->setColumnVisible(key, !kampanyasiz);
            m_grid->setColumnCustomisable(key, !kampanyasiz);
        }
    }
    KolonYerlesimi();
}

void OfferListPage::KolonYerlesimi()
{
    // the screen's width decides here, not the window's
    const QScreen *screen = m_grid->screen();
    // Example: a grid on a 1920 pixel wide screen is laid out for 1920 even in a smaller window;
    // without a screen the top-level window's width is used.
    m_grid->KolonYerlesimi(screen ? screen->geometry().width() : m_grid->window()->width());
}

void OfferListPage::load()
{
    // Only one call runs at a time; any number of showings during it collapse into one flag.
    if (m_loading) {
        m_showAgain = true;
        return;
    }
    m_loading = true;
    m_host.busyIndicator(m_kind == NewStocks ? PageHost::NewStocksLoad : PageHost::CampaignLoad)->start();
    // Disabling and beginUpdate are undone in showAnswer, which runs for failed answers too, so a
    // failed reply also unfreezes the grid.
    m_grid->setEnabled(false);
    m_grid->beginUpdate();
    // the connection's failure is this page's message; a failed call goes
    // to the error report
    CallOptions options = CallOptions::withRetries();
    // showAnswer shows kBaglantiKurulamiyor itself, so the session's own connection message is
    // turned off.
    options.connectionMessage = false;
    if (m_kind == NewStocks) {
        m_host.session().call(
            this,
            [](TServerMethods1Client &proxy, const wire::TSonucBilgisi &bilgi) {
                return proxy.YenilerVer2(bilgi.CARINO());
            },
            [this](Reply<wire::Table> answer) { showAnswer(std::move(answer)); }, options);
    } else {
        m_host.session().call(
            this,
            [](TServerMethods1Client &proxy, const wire::TSonucBilgisi &bilgi) {
                // The campaign call also passes the customer type; the new-stocks call passes only
                // the customer number.
                return proxy.KampanyaliVer2(bilgi.CARINO(), bilgi.MusteriTipi());
            },
            [this](Reply<wire::Table> answer) { showAnswer(std::move(answer)); }, options);
    }
}

void OfferListPage::showAnswer(Reply<wire::Table> answer)
{
    const bool yeni = m_kind == NewStocks;
    if (answer.ok()) {
        // The table is set and the money format applied while controls are disabled, so the grid
        // is reset once, with the formatted values.
        m_list.disableControls();
        m_list.setTable(answer.takeValue());
        ParaBicimiVer(m_list);
        m_list.enableControls();
        // The caption carries the record count; after a failed answer the old rows and caption
        // stay.
        m_host.setCaption(yeni ? PageHost::NewStocks : PageHost::CampaignStocks,
                          SekmeBasligi(m_list.recordCount(), yeni ? u"Yeni Stoklar"_s : u"Kampanyalı"_s));
    }
    m_grid->endUpdate();
    m_grid->setEnabled(true);
    KolonYerlesimi();
    m_host.busyIndicator(yeni ? PageHost::NewStocksLoad : PageHost::CampaignLoad)->stop();
    m_loading = false;
    // The queued reload runs only after a successful answer; a failed one drops it, so a showing
    // during a failing load does not retry.
    const bool again = m_showAgain && answer.ok();
    m_showAgain = false;
    if (!answer.ok() && answer.failure().kind == CallFailure::Kind::Connection)
        MesajGoster(texts::kBaglantiKurulamiyor, MesajTipi::Hata, kTamam, Dugme::OK, m_host.dialogOwner());
    // loaded is emitted before a queued reload starts, so each finished load is reported.
    emit loaded();
    if (again)
        load();
}

void OfferListPage::SepeteEkle()
{
    const QVariant focused = m_list.value(m_grid->focusedRecord(), u"STOK_STOKNO");
    if (!focused.isValid())
        return;
    const int stokno = focused.toInt();
    const widgets::DataSet &sepet = m_basket.sepetVerisi();
    // The basket is fetched only when not yet active; if it is still inactive afterwards, the
    // stock counts as not in the basket.
    if (!sepet.isActive())
        m_basket.SepetGetir();
    const int line = sepet.isActive() ? sepet.locate(u"STOKNO", stokno) : -1;
    QWidget *owner = m_host.dialogOwner();
    // A stock already in the basket opens the change dialog for its basket line (SIRANO) instead
    // of adding a second line.
    if (line >= 0) {
        openBasketLineChange(owner, m_host.session(), m_basket, sepet.value(line, u"SIRANO").toInt());
        return;
    }
    // the basket's load waited: this list may have been loaded again
    const int record = m_list.locate(u"STOK_STOKNO", stokno);
    // A stock no longer in the reloaded list opens nothing.
    if (record >= 0)
        openAddToBasket(owner, m_host.session(), m_basket, m_list, record,
                        m_kind == NewStocks ? Tstokayarinti::FromNewList : Tstokayarinti::FromCampaignList);
}
