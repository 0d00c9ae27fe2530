/*
 * Builds the main window, owns the session for the whole run, signs the user in and runs a chain
 * of start-up server loads. The constructor lays out the banner, the search bar, one tab per
 * kPages entry and the bottom strips. GirisYap then applies the user type, and
 * BaslangicYuklemeleriniBaslat starts the chain, where each call's continuation starts the next
 * step. Pages never touch the window directly: the nested Host forwards their requests to its
 * widgets, and the window emits Host's signals (tab changes, searches, menu choices, customer
 * changes) for them to follow. The expected order is constructor, GirisYap, then
 * BaslangicYuklemeleriniBaslat, since the labels and loads read the session record the sign-in
 * fills.
 */
#include "mainwindow.h"

#include "bannerstrips.h"
#include "busyindicator.h"
#include "errorreport.h"
#include "girisform.h"
#include "messages.h"
#include "pictures.h"
#include "statuslegend.h"
#include "process.h"
#include "tabbadge.h"
#include "texts.h"
#include "uppercaselineedit.h"
#include "workstation.h"

#include "client/server/webaddresses.h"
#include "client/widgets/gifresim.h"
#include "client/widgets/gridlayoutstore.h"
#include "client/widgets/style.h"

#include <QApplication>
#include <QCloseEvent>
#include <QDesktopServices>
#include <QDir>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QMenu>
#include <QPushButton>
#include <QToolButton>
#include <QUrl>
#include <QVBoxLayout>
#include <QWindow>

#include <memory>

using namespace Qt::StringLiterals;

namespace {

// One tab's fixed data: the page widget's object name, its caption and its icon. The strings are
// UTF-16 literals that addPages turns into QStrings with fromUtf16.
struct PageSpec
{
    const char16_t *objectName;
    const char16_t *caption;
    pictures::TabIcon icon;
};

// the tab set, in its fixed order
const PageSpec kPages[PageHost::PageCount] = {
    {u"sstoklistesi", u"Stok Listesi", pictures::TabIcon::Stock},
    {u"ssepet", u"Sepet", pictures::TabIcon::Basket},
    {u"sonceki", u"Önceki Siparişler", pictures::TabIcon::PreviousOrders},
    {u"sccariekstre", u"Cari Ekstre", pictures::TabIcon::Statement},
    {u"syeniler", u"Yeni Stoklar", pictures::TabIcon::New},
    {u"skampanyali", u"Kampanyalı Stoklar", pictures::TabIcon::Campaign},
    {u"sTabSheetduyuru", u"Duyurular", pictures::TabIcon::Announcements},
    {u"sTabbakiyeler", u"Bakiyeler", pictures::TabIcon::Balances},
    {u"ss", u"Sanal Pos", pictures::TabIcon::Payment},
};

} // namespace

// The main window as its pages see it.
class TForm1::Host final : public PageHost
{
public:
    // Parented to the window, so it is deleted along with it. Every override reads the window's
    // private members through the friend declaration.
    explicit Host(TForm1 &window) : PageHost(&window), m_window(window) {}

    Session &session() override { return m_window.m_session; }
    QWidget *pageWidget(Page page) override { return m_window.m_pages[page]; }
    QWidget *dialogOwner() override { return &m_window; }
    BusyIndicator *busyIndicator(Job job) override { return m_window.m_busy[job]; }
    // The tab index is looked up from the page widget on each call rather than stored. indexOf
    // gives -1 for a widget not in the tab set, and tabText(-1) is then empty.
    QString caption(Page page) const override
    {
        return m_window.m_tabs->tabText(m_window.m_tabs->indexOf(m_window.m_pages[page]));
    }
    void setCaption(Page page, const QString &caption) override
    {
        m_window.m_tabs->setTabText(m_window.m_tabs->indexOf(m_window.m_pages[page]), caption);
    }
    QLineEdit *searchBox() override { return m_window.m_araedit; }
    void showPage(Page page) override { m_window.m_tabs->setCurrentWidget(m_window.m_pages[page]); }
    void applyCustomerChange() override { m_window.CariDegistiUygula(); }

private:
    TForm1 &m_window;
};

TForm1::TForm1(QWidget *parent)
    : QMainWindow(parent)
{
    // Created before the bars and the menu, because buildSearchBar and buildGeneralMenu connect
    // buttons and actions straight to its signals.
    m_host = new Host(*this);
    m_acilisadet = 0;
    m_acilisgoruldu = false;
    // the application's title is what the plain boxes carry; not the
    // display name, which Qt would append to every window's caption
    texts::setApplicationTitle(u"Varko B2B"_s);
    setWindowTitle(texts::kProgramAdi);
    setFont(style::tahoma(13, true));

    // The values of BilgisayarAdiAl, KullaniciAdiAl, IcIpAl and CihazKimligiAl go into the session
    // record before GirisYap hands that same session to the sign-in dialog.
    wire::TSonucBilgisi &sbilgi = m_session.sbilgi();
    sbilgi.setBilgiSayarAdi(BilgisayarAdiAl());
    sbilgi.setBilgisayarKullanici(KullaniciAdiAl());
    sbilgi.setIcip(IcIpAl());
    sbilgi.setBILGISAYARID(CihazKimligiAl());
    m_session.bagc().setPort(9090);

    auto *central = new QWidget(this);
    // Made before the layout, because the banner row takes its header picture and the column below
    // takes its upper banner and bottom panel.
    m_strips = new BannerStrips(central);
    auto *column = new QVBoxLayout(central);
    column->setContentsMargins(0, 0, 0, 0);
    column->setSpacing(0);
    column->addWidget(buildBanner());
    column->addWidget(buildSearchBar());
    column->addWidget(m_strips->upperBanner());
    m_tabs = new BadgeTabWidget(central);
    m_tabs->setObjectName(u"sPageControl1"_s);
    addPages();
    // Connected only after addPages, so the tab inserts do not reach onCurrentTabChanged.
    // m_shownPage is then set by hand to the stock list, which is current as the first tab added.
    connect(m_tabs, &QTabWidget::currentChanged, this, &TForm1::onCurrentTabChanged);
    m_shownPage = PageHost::StockList;
    // Stretch 1 gives the tabs all the height the fixed-height bars leave.
    column->addWidget(m_tabs, 1);
    column->addWidget(new StatusLegend(StatusLegend::allEntries(), central));
    column->addWidget(m_strips->bottomPanel());
    setCentralWidget(central);
}

TForm1::~TForm1()
{
    // the grids read the datasets of their pages, which are children of
    // the host: the widgets go first
    delete takeCentralWidget();
}

PageHost &TForm1::host()
{
    return *m_host;
}

void TForm1::onCurrentTabChanged(int index)
{
    // Finds the page by comparing widgets rather than trusting the index, then tells the pages
    // hidden-then-shown. Example: going from Basket to Statement emits pageHidden(Basket), then
    // pageShown(Statement). An index of -1 matches no page, so only pageHidden goes out and
    // m_shownPage stays -1.
    const int previous = m_shownPage;
    m_shownPage = -1;
    for (int i = 0; i < PageHost::PageCount; ++i) {
        if (m_tabs->widget(index) == m_pages[i])
            m_shownPage = i;
    }
    if (previous >= 0)
        emit m_host->pageHidden(PageHost::Page(previous));
    if (m_shownPage >= 0)
        emit m_host->pageShown(PageHost::Page(m_shownPage));
}

QWidget *TForm1::buildBanner()
{
    // Fixed at 100 px high. From left to right: the 200×84 logo, three caption/value rows in a
    // grid that takes the spare width (stretch 1), the header picture, and the menu button.
    auto *panel = new QWidget(this);
    panel->setObjectName(u"bannerPanel"_s);
    panel->setFixedHeight(100);
    auto *row = new QHBoxLayout(panel);
    auto *logo = new QLabel(panel);
    logo->setPixmap(pictures::logo(QSize(200, 84)));
    row->addWidget(logo);

    auto *labels = new QGridLayout;
    // Makes a right-aligned caption and its value label in row r. The value label is stored into
    // the member passed by reference, which AnaBilgiAl fills later.
    auto addPair = [&](int r, const QString &caption, QLabel *&value, const QString &name) {
        auto *c = new QLabel(caption, panel);
        c->setAlignment(Qt::AlignRight | Qt::AlignVCenter);
        value = new QLabel(panel);
        value->setObjectName(name);
        // the server's names and addresses, never markup
        value->setTextFormat(Qt::PlainText);
        labels->addWidget(c, r, 0);
        labels->addWidget(value, r, 1);
    };
    addPair(0, u"Kullanıcı: "_s, m_kullanicilbl, u"kullanicilbl"_s);
    addPair(1, u"Firma: "_s, m_cariadilbl, u"cariadilbl"_s);
    addPair(2, u"Temsilci: "_s, m_saticilbl, u"saticilbl"_s);
    row->addLayout(labels, 1);

    row->addWidget(m_strips->headerPicture());

    m_menuButton = new QToolButton(panel);
    m_menuButton->setObjectName(u"menuButton"_s);
    m_menuButton->setText(u"Menü"_s);
    m_menuButton->setPopupMode(QToolButton::MenuButtonPopup);
    m_menuButton->setMenu(buildGeneralMenu());
    // In MenuButtonPopup mode only the arrow opens the menu; this makes a click on the main part
    // open it too.
    connect(m_menuButton, &QToolButton::clicked, m_menuButton, &QToolButton::showMenu);
    row->addWidget(m_menuButton);
    return panel;
}

QMenu *TForm1::buildGeneralMenu()
{
    // The actions only forward to the host's signals or to window slots; the pages listening to
    // the host do the work.
    auto *menu = new QMenu(this);
    menu->setObjectName(u"genelMenu"_s);
    QAction *mail = menu->addAction(u"Mail Gönder"_s);
    mail->setObjectName(u"M1"_s);
    connect(mail, &QAction::triggered, m_host, &PageHost::mailRequested);
    menu->addSeparator();
    QAction *password = menu->addAction(u"Şifre Değiştirme İsteği"_s);
    password->setObjectName(u"N4"_s);
    connect(password, &QAction::triggered, m_host, &PageHost::passwordChangeRequested);
    menu->addSeparator();
    QAction *site = menu->addAction(adresler::genelWebSunucuAdi());
    site->setObjectName(u"webSitesi"_s);
    connect(site, &QAction::triggered, this, &TForm1::openWebSite);
    menu->addSeparator();
    QAction *exit = menu->addAction(u"Çıkış"_s);
    exit->setObjectName(u"cikis"_s);
    connect(exit, &QAction::triggered, this, &QWidget::close);
    // shown to representatives only, once the user type is known
    m_raporlar = menu->addAction(u"Raporlar"_s);
    // Kept as a member so that KullaniciTipiUygula can show it for user types 1 and 2.
    m_raporlar->setObjectName(u"R1"_s);
    m_raporlar->setVisible(false);
    connect(m_raporlar, &QAction::triggered, m_host, &PageHost::reportsRequested);
    // an entry of our own, after the fixed ones
    menu->addSeparator();
    QAction *quickOrder = menu->addAction(u"Hızlı Sipariş"_s);
    quickOrder->setObjectName(u"hizliSiparis"_s);
    // Emitted with an empty string, since the menu has no list to pass, unlike the stock list's
    // paste route.
    connect(quickOrder, &QAction::triggered, m_host, [this] { emit m_host->quickOrderRequested(QString()); });
    return menu;
}

QWidget *TForm1::buildSearchBar()
{
    auto *bar = new QWidget(this);
    bar->setFixedHeight(35);
    auto *row = new QHBoxLayout(bar);
    row->setContentsMargins(6, 2, 6, 2);
    auto *icon = new QLabel(bar);
    icon->setPixmap(pictures::magnifier());
    row->addWidget(icon);
    m_araedit = new UpperCaseLineEdit(bar);
    m_araedit->setObjectName(u"araedit"_s);
    m_araedit->setMinimumWidth(320);
    // Enter needs no enabled check: a disabled line edit gets no key presses, so returnPressed
    // cannot fire while a search runs.
    connect(m_araedit, &QLineEdit::returnPressed, this, &TForm1::search);
    row->addWidget(m_araedit);

    auto *ara = new QPushButton(u"Ara"_s, bar);
    ara->setObjectName(u"araButon"_s);
    ara->setToolTip(u"Ara"_s);
    connect(ara, &QPushButton::clicked, this, [this] {
        // The box is disabled while a search runs, so the button does nothing then, the same rule
        // PageHost::searchFor keeps.
        if (m_araedit->isEnabled())
            search();
    });
    row->addWidget(ara);
    auto *temizle = new QPushButton(u"Temizle"_s, bar);
    temizle->setObjectName(u"temizleButon"_s);
    temizle->setToolTip(u"Temizle"_s);
    connect(temizle, &QPushButton::clicked, this, &TForm1::clearStockList);
    row->addWidget(temizle);

    m_musteritus = new QPushButton(u"Başka Cari Seç"_s, bar);
    m_musteritus->setObjectName(u"musteritus"_s);
    // Hidden until KullaniciTipiUygula finds a user type of 1 or 2.
    m_musteritus->setVisible(false);
    connect(m_musteritus, &QPushButton::clicked, m_host, &PageHost::otherCustomerRequested);
    row->addWidget(m_musteritus);
    // One indicator per Job, stored at the Job's index so that Host::busyIndicator can return
    // m_busy[job]. They sit side by side after the buttons.
    for (int i = 0; i < PageHost::JobCount; ++i) {
        m_busy[i] = new BusyIndicator(bar, 20);
        row->addWidget(m_busy[i]);
    }
    row->addStretch();
    return bar;
}

void TForm1::addPages()
{
    // The loop index is the PageHost::Page value, so m_pages[page] and kPages[page] describe the
    // same tab; kPages therefore has to follow the Page enum's order. Each page gets an empty,
    // margin-free vertical layout for its page object to fill.
    for (int i = 0; i < PageHost::PageCount; ++i) {
        auto *page = new QWidget(m_tabs);
        page->setObjectName(QString::fromUtf16(kPages[i].objectName));
        auto *layout = new QVBoxLayout(page);
        layout->setContentsMargins(0, 0, 0, 0);
        m_pages[i] = page;
        m_tabs->addTab(page, pictures::tabIcon(kPages[i].icon), QString::fromUtf16(kPages[i].caption));
    }
}

bool TForm1::GirisYap()
{
    {
        // The dialog lives in its own block so that it is destroyed before the window goes on.
        Tgirisform giris(m_session);
        if (giris.exec() != QDialog::Accepted) {
            process::end(0);
            return false;
        }
    }
    // An accepted dialog alone is not enough: a blank Disip in the session record also ends the
    // process.
    if (m_session.sbilgi().Disip().trimmed().isEmpty()) {
        process::end(0);
        return false;
    }
    // The store is made only now, because it is keyed on the signed-in user's ADI.
    followGridLayouts();
    KullaniciTipiUygula(m_session.sbilgi().MusteriTipi());
    // what the user types first is a search
    m_araedit->setFocus();
    return true;
}

void TForm1::followGridLayouts()
{
    // the user's own column layouts, beside "ayar.ini" but never in it
    delete m_gridLayouts;
    // Any earlier store was deleted just above, so repeated calls leave one store following the
    // grids. The new one writes kolonduzeni.json in VeriKlasoruAl's folder and is a child of the
    // window.
    m_gridLayouts = new widgets::GridLayoutStore(QDir(VeriKlasoruAl()).filePath(u"kolonduzeni.json"_s),
                                                 m_session.sbilgi().ADI(), this);
    // told once: the layouts are a comfort, the work goes on without them
    connect(m_gridLayouts, &widgets::GridLayoutStore::saveFailed, this, [told = false](const QString &error) mutable {
        // std::exchange returns the old flag and sets it, so the first failure shows a report and
        // every later one on this connection is dropped. Each new store gets its own lambda and
        // therefore a fresh flag.
        if (!std::exchange(told, true))
            errorreport::show(u"Sütun düzeni kaydedilemedi: "_s + error);
    });
    m_gridLayouts->followGrids();
}

void TForm1::KullaniciTipiUygula(int musteriTipi)
{
    // Types 1 and 2 get the other-customer button and the Raporlar entry; for every other type
    // both are hidden.
    const bool temsilci = musteriTipi == 1 || musteriTipi == 2;
    m_musteritus->setVisible(temsilci);
    m_raporlar->setVisible(temsilci);
    // Type 4 loses the campaign tab. The tab is only ever hidden here, so a later call with
    // another type does not bring it back.
    if (musteriTipi == 4)
        m_tabs->setTabVisible(m_tabs->indexOf(m_pages[PageHost::CampaignStocks]), false);
    // Emitted last, after the window's own widgets have been adjusted.
    emit m_host->userTypeKnown(musteriTipi);
}

void TForm1::CariDegistiUygula()
{
    // The labels come first, then customerChanged, so pages reacting to the signal find the banner
    // already updated. Selecting the search text lets the next typing replace it.
    AnaBilgiAl();
    emit m_host->customerChanged();
    m_araedit->selectAll();
    m_araedit->setFocus();
}

void TForm1::AnaBilgiAl()
{
    const wire::TSonucBilgisi &sbilgi = m_session.sbilgi();
    m_kullanicilbl->setText(sbilgi.ADI());
    m_cariadilbl->setText(sbilgi.CariAdi());
    // Built as "name Telefonu: phone email: mail". Empty fields leave their captions in place.
    m_saticilbl->setText(sbilgi.SaticiAdi() + u" Telefonu: "_s + sbilgi.SaticiTelefon() + u" email: "_s
                         + sbilgi.SaticiMail());
}

namespace {

// a banner as the server sent it
struct BannerBytes
{
    // size is handed to the proxy call by reference next to the returned bytes, and both go to
    // BannerStrips unchanged.
    QByteArray bytes;
    qint64 size = 0;
};

// The loads after the sign-in, in this order.
enum StartUpStep { MarqueeText, HeaderBanner, UpperBanner, LowerBanner, AdvertisementCount, TabCounters };

// a load whose call errors nobody is told about (the connection messages
// still are)
CallOptions unreported()
{
    // Retries stay on; only the failure report is turned off.
    CallOptions options = CallOptions::withRetries();
    options.reportFailure = false;
    return options;
}

} // namespace

void TForm1::BaslangicYuklemeleriniBaslat()
{
    // The banner labels are filled before any call goes out, then the chain starts at its first
    // step.
    AnaBilgiAl();
    startUpStep(MarqueeText);
}

void TForm1::loadBanner(int step)
{
    // One routine serves the three banners. The step picks the proxy method and the BannerStrips
    // slot, and step + 1 walks HeaderBanner → UpperBanner → LowerBanner → AdvertisementCount.
    m_session.call(
        this,
        [step](TServerMethods1Client &proxy) {
            BannerBytes banner;
            if (step == HeaderBanner)
                banner.bytes = proxy.BannerResimVer(banner.size);
            else if (step == UpperBanner)
                banner.bytes = proxy.BannerResimVer2(banner.size);
            else
                banner.bytes = proxy.BannerResimVer3(banner.size);
            return banner;
        },
        [this, step](Reply<BannerBytes> banner) {
            if (banner.ok()) {
                const BannerBytes &b = banner.value();
                if (step == HeaderBanner)
                    m_strips->showHeaderBanner(b.bytes, b.size);
                else if (step == UpperBanner)
                    m_strips->showUpperBanner(b.bytes, b.size);
                else
                    m_strips->showLowerBanner(b.bytes, b.size);
            }
            // The chain goes on whether or not the call succeeded, so one missing banner does not
            // stop the loads after it.
            startUpStep(step + 1);
        },
        unreported());
}

void TForm1::startUpStep(int step)
{
    // Each case starts one call and returns; its continuation calls startUpStep with the next
    // step. A value outside the enum matches no case and ends the chain.
    switch (step) {
    case MarqueeText:
        // The marquee call keeps the default options, so its failures are reported, unlike those
        // of the banners and the advertisement count.
        m_session.call(
            this, [](TServerMethods1Client &proxy) { return proxy.KayanYaziGetir(); },
            [this](Reply<QString> text) {
                if (text.ok())
                    m_strips->KayanYaziGoster(text.value());
                startUpStep(HeaderBanner);
            });
        return;
    case HeaderBanner:
    case UpperBanner:
    case LowerBanner:
        loadBanner(step);
        return;
    case AdvertisementCount:
        // Reset first, so that a failed call leaves 0 and no opening advertisements are shown.
        m_acilisadet = 0;
        m_session.call(
            this, [](TServerMethods1Client &proxy) { return proxy.AcilisReklamAdet(); },
            [this](Reply<int> count) {
                if (count.ok()) {
                    // qMax clamps a negative count to 0: 3 stays 3, -2 becomes 0. The result also
                    // feeds the Announcements caption through SekmeBasligi.
                    m_acilisadet = qMax(0, count.value());
                    m_host->setCaption(PageHost::Announcements, SekmeBasligi(m_acilisadet, u"Duyurular"_s));
                }
                startUpStep(TabCounters);
            },
            unreported());
        return;
    case TabCounters:
        // a failed counter call is reported after the continuation
        m_session.call(
            this,
            [](TServerMethods1Client &proxy, const wire::TSonucBilgisi &bilgi) { return proxy.BalonGetir(bilgi); },
            [this](Reply<wire::Table> counters) {
                if (counters.ok())
                    BalonYaz(counters.value());
                // Called whether or not the counters came; this is the end of the chain.
                AcilisReklamlariniGoster();
            });
        return;
    }
}

void TForm1::AcilisReklamlariniGoster()
{
    // Fires at most once per window. A zero count returns before the flag is set, so the flag
    // marks only an emitted signal.
    if (m_acilisgoruldu || m_acilisadet == 0)
        return;
    m_acilisgoruldu = true;
    emit m_host->openingAdvertisementsDue();
}

void TForm1::BalonYaz(const wire::Table &counters)
{
    // Columns 0, 1 and 2 are the basket, new and campaign counts, and column 4 is the balance;
    // column 3 is not read. Every row rewrites the same four captions, so with several rows the
    // last row's values stand, and an empty table changes nothing.
    for (int row = 0; row < counters.rowCount(); ++row) {
        const int sepet = counters.intValue(row, 0);
        const int yeni = counters.intValue(row, 1);
        const int kampanya = counters.intValue(row, 2);
        // Without a fifth column the balance shows as 0.
        const double bakiye = counters.fieldCount() > 4 ? counters.floatValue(row, 4) : 0.0;
        m_host->setCaption(PageHost::Basket, SekmeBasligi(sepet, u"Sepet"_s));
        m_host->setCaption(PageHost::NewStocks, SekmeBasligi(yeni, u"Yeni Stoklar"_s));
        m_host->setCaption(PageHost::CampaignStocks, SekmeBasligi(kampanya, u"Kampanyalı"_s));
        // Formatted with up to 15 significant digits in the "count=title" form PageHost::caption
        // describes. For example, 1250.5 gives "1250.5=Bakiyeler".
        m_host->setCaption(PageHost::Balances, QString::number(bakiye, 'g', 15) + u"=Bakiyeler"_s);
    }
}

void TForm1::search()
{
    // The text goes out exactly as it stands in the box; the listening page does the search.
    emit m_host->searchRequested(m_araedit->text());
}

void TForm1::clearStockList()
{
    // Does nothing while a search runs, because the box is disabled then.
    if (!m_araedit->isEnabled())
        return;
    // The stock list is made current first, so any pageHidden/pageShown pair goes out before
    // stockListCleared.
    m_tabs->setCurrentWidget(m_pages[PageHost::StockList]);
    emit m_host->stockListCleared();
    m_araedit->clear();
    m_araedit->selectAll();
    m_araedit->setFocus();
}

void TForm1::openWebSite()
{
    // The menu entry shows genelWebSunucuAdi, but the address opened is genelSet().web. Afterwards
    // the focus returns to the search box with its text selected.
    QDesktopServices::openUrl(QUrl(adresler::genelSet().web));
    m_araedit->selectAll();
    m_araedit->setFocus();
}
void TForm1::showAtStart()
{
    showMaximized();
    // some window managers map a window before they read the state it asks
    // for and show it at its normal size: ask once more when it is mapped so
    QWindow *handle = windowHandle();
    if (!handle)
        return;
    // The connection is held in a shared_ptr that the lambda copies, so the lambda can disconnect
    // itself.
    auto once = std::make_shared<QMetaObject::Connection>();
    *once = connect(handle, &QWindow::visibilityChanged, this, [this, once](QWindow::Visibility shown) {
        // Hidden states are skipped. The first other state ends the watch, and only a plain
        // windowed state asks for the maximised size again.
        if (shown == QWindow::Hidden)
            return;
        disconnect(*once);
        if (shown == QWindow::Windowed)
            showMaximized();
    });
}

void TForm1::closeEvent(QCloseEvent *event)
{
    // The event is always ignored, so the window never closes by itself. Answering Yes ends the
    // whole process through process::end, and any other answer leaves everything open.
    event->ignore();
    if (MesajGoster(u"Programdan Çıkmak İstiyor musunuz ?"_s, MesajTipi::Soru, kEvetHayir, Dugme::Yes, this) == mrYes)
        process::end(0);
}
