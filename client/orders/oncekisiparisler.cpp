/*
 * Runs the "Önceki Siparişler" tab: a read-only grid over the customer's orders, loaded in the
 * background each time the tab is shown, and a context menu leading to an order's detail, the
 * balances and all order lines. m_loading, m_reloadWanted and m_shown together allow one load at a
 * time, discard an answer that arrives after a customer change and ask again, and skip loading
 * while the tab is hidden. The detail opens modally after its lines and footer are fetched with
 * blocking calls.
 */
#include "oncekisiparisler.h"

#include "ayrintisiparis.h"
#include "balancespage.h"
#include "tumsiparisler.h"

#include "client/app/busyindicator.h"
#include "client/app/helpers.h"
#include "client/app/messages.h"
#include "client/app/texts.h"
#include "client/widgets/datagrid.h"

#include <QLayout>
#include <QMenu>

using namespace Qt::StringLiterals;

namespace {

const QString kVereninNotu = u"VERENINNOTU"_s;
const QString kAlanNotu = u"ALANNOTU"_s;

// The two note columns wrap their text; showAnswer gives both a width of 200 after each load.
QList<widgets::GridColumn> oncekiKolonlari()
{
    using widgets::GridColumn;
    auto shown = [](const QString &field, const QString &caption) { return GridColumn(field).caption(caption); };
    QList<GridColumn> c;
    c << GridColumn(u"CARINO"_s).hidden().fixed() << shown(u"IDNO"_s, u"Sipariş No"_s)
      << shown(u"TARIH"_s, u"Tarih"_s) << shown(u"KUR"_s, u"Kur"_s).hidden().fixed()
      << shown(u"KURTL"_s, u"Kur TL"_s).number().hidden().fixed() << GridColumn(u"VERENIDNO"_s).hidden().fixed()
      << shown(u"KARGO"_s, u"Kargo Türü"_s) << shown(u"TESLIM"_s, u"Teslim"_s) << shown(u"VEREN"_s, u"Veren"_s)
      << shown(u"CARIKOD"_s, u"Cari Kod"_s).hidden() << shown(u"CARIADI"_s, u"Cari Adı"_s).hidden()
      << shown(u"VERGI"_s, u"Vergi Tutarı"_s).number() << shown(u"NETTUTAR"_s, u"Net Tutar"_s).number()
      << shown(u"TUTAR"_s, u"Tutar"_s).number() << shown(u"DURUM"_s, u"Durum"_s)
      << shown(u"KARGOADI"_s, u"Kargo Adı"_s) << shown(kVereninNotu, u"Verenin Notu"_s).wrapped()
      << shown(kAlanNotu, u"Alanın Notu"_s).wrapped();
    return c;
}

} // namespace

PreviousOrdersPage::PreviousOrdersPage(PageHost &host)
    : QObject(&host)
    , m_host(host)
{
    QWidget *page = host.pageWidget(PageHost::PreviousOrders);
    m_grid = new widgets::DataGrid(page);
    m_grid->setObjectName(u"oncekiGrid"_s);
    m_grid->setReadOnly(true);
    m_grid->setIncrementalSearch(true);
    m_grid->setRowHeight(40);
    m_grid->setHeaderHeight(40);
    m_grid->setGroupByBoxVisible(false);
    m_grid->setColumnCustomisation(true);
    m_grid->setDataSet(&m_onceki, oncekiKolonlari());
    m_grid->setFooterVisible(true);
    page->layout()->addWidget(m_grid);

    m_menu = new QMenu(m_grid);
    m_menu->setObjectName(u"oncekiMenu"_s);
    QAction *incele = m_menu->addAction(u"Siparişi İncele"_s);
    incele->setObjectName(u"siparisiIncele"_s);
    m_menu->addSeparator();
    QAction *bakiyeler = m_menu->addAction(u"Sipariş Bakiyeleriniz"_s);
    bakiyeler->setObjectName(u"siparisBakiyeleriniz"_s);
    m_menu->addSeparator();
    QAction *tumu = m_menu->addAction(u"Tüm Siparişler"_s);
    tumu->setObjectName(u"tumSiparisler"_s);
    connect(incele, &QAction::triggered, this, &PreviousOrdersPage::SiparisiIncele);
    // Both open modal windows over the host's dialog owner; neither depends on the focused row.
    connect(bakiyeler, &QAction::triggered, this, [this] { BakiyeleriGoster(m_host); });
    connect(tumu, &QAction::triggered, this, [this] { TumSiparisleriGoster(m_host, 0); });
    m_grid->setContextMenu(m_menu);
    connect(m_grid, &widgets::DataGrid::recordDoubleClicked, this, &PreviousOrdersPage::SiparisiIncele);

    // the top bar's picture for this tab
    host.busyIndicator(PageHost::PreviousOrdersLoad)->setObjectName(u"gifoncekiler"_s);

    connect(&host, &PageHost::pageShown, this, [this](PageHost::Page shown) {
        if (shown != PageHost::PreviousOrders)
            return;
        // Set before the load so that onCustomerChanged knows the tab is visible and reloads it.
        m_shown = true;
        loadInBackground();
    });
    connect(&host, &PageHost::pageHidden, this, [this](PageHost::Page hidden) {
        if (hidden == PageHost::PreviousOrders)
            m_shown = false;
    });
    connect(&host, &PageHost::customerChanged, this, &PreviousOrdersPage::onCustomerChanged);
}

void PreviousOrdersPage::loadInBackground()
{
    // showing the tab again while it loads: the running load answers for
    // the same customer
    if (m_loading)
        return;
    // The grid stays disabled and inside beginUpdate until showAnswer ends both, whether the load
    // succeeded or failed.
    m_host.busyIndicator(PageHost::PreviousOrdersLoad)->start();
    m_grid->setEnabled(false);
    m_grid->beginUpdate();
    startLoad();
}

void PreviousOrdersPage::startLoad()
{
    m_loading = true;
    // The customer number is read when the call starts, so the answer belongs to that customer
    // even if the session changes before it arrives.
    const int carino = m_host.session().sbilgi().CARINO();
    // Quiet: the failure is reported once by showAnswer rather than by the call.
    m_host.session().call(
        this, [carino](TServerMethods1Client &proxy) { return proxy.OncekiSiparisler(carino); },
        [this](Reply<wire::Table> answer) { showAnswer(std::move(answer)); }, CallOptions::withRetries().quiet());
}

void PreviousOrdersPage::showAnswer(Reply<wire::Table> answer)
{
    m_loading = false;
    // startLoad, not loadInBackground: the grid is still disabled and inside its update, and the
    // busy indicator still runs, so none of that is started a second time.
    if (m_reloadWanted) {
        // the answer is the previous customer's: ask again, still detached
        m_reloadWanted = false;
        startLoad();
        return;
    }
    // On a failure the grid keeps what it held, or stays empty if onCustomerChanged closed it.
    if (answer.ok()) {
        m_onceki.disableControls();
        m_onceki.setTable(answer.takeValue());
        ParaBicimiVer(m_onceki);
        m_onceki.enableControls();
    }
    // endUpdate comes before bestFit so the fit measures the new rows; the note widths follow
    // bestFit so they are not replaced by it.
    m_grid->endUpdate();
    m_grid->setEnabled(true);
    m_grid->bestFit();
    m_grid->setColumnWidth(kVereninNotu, 200);
    m_grid->setColumnWidth(kAlanNotu, 200);
    m_host.busyIndicator(PageHost::PreviousOrdersLoad)->stop();
    if (!answer.ok())
        MesajGoster(texts::kBaglantiKurulamiyor, MesajTipi::Hata, kTamam, Dugme::OK, m_host.dialogOwner());
    // Emitted after a failure too, once the message has been shown.
    emit loaded();
}

void PreviousOrdersPage::onCustomerChanged()
{
    // The running load cannot be stopped; showAnswer sees the flag and starts a new one for the
    // current customer.
    if (m_loading) {
        m_reloadWanted = true;
        return;
    }
    // never the previous customer's orders, not even after a failed load
    if (m_onceki.isActive())
        m_onceki.close();
    // A hidden tab is not loaded now; its next pageShown loads it.
    if (m_shown)
        loadInBackground();
}

void PreviousOrdersPage::SiparisiIncele()
{
    // Returns without a window when no row is focused or the row has no valid IDNO.
    const int record = m_grid->focusedRecord();
    const QVariant idno = m_onceki.value(record, u"IDNO");
    if (record < 0 || !idno.isValid())
        return;
    Tayrinti_siparis detail(m_host.dialogOwner());
    // Lines and footer are filled before SepetHesapla so it totals what was fetched; a failed
    // fetch leaves that part empty.
    SiparisSatirlariGetir(detail.sepet(), idno.toInt());
    SiparisDipGetir(detail.asagi(), idno.toInt());
    detail.SepetHesapla();
    detail.exec();
}

void PreviousOrdersPage::SiparisSatirlariGetir(widgets::DataSet &sepet, int idno)
{
    // Blocks until the answer; the call receives the session's record, and the customer number is
    // taken from it.
    Reply<wire::Table> lines = m_host.session().callAndWait(
        [idno](TServerMethods1Client &proxy, const wire::TSonucBilgisi &bilgi) {
            return proxy.SiparisAyrintisi2(bilgi.CARINO(), idno);
        });
    // Failure: the target data set is left as it was.
    if (!lines.ok())
        return;
    sepet.disableControls();
    sepet.setTable(lines.takeValue());
    ParaBicimiVer(sepet);
    sepet.enableControls();
}

void PreviousOrdersPage::SiparisDipGetir(wire::TSiparisDipAyrinti &asagi, int idno)
{
    // customer number 0: the footer is looked up by the order alone
    Reply<std::optional<wire::TSiparisDipAyrinti>> dip = m_host.session().callAndWait(
        [idno](TServerMethods1Client &proxy) { return proxy.SiparisAytintisiDip(0, idno); });
    // A failed call leaves asagi unchanged.
    if (!dip.ok())
        return;
    // an order without a footer shows an empty one
    asagi.Kopyala(dip.value().value_or(wire::TSiparisDipAyrinti()));
}
