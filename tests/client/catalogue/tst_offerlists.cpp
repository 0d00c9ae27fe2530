/*
 * Widget tests for the two offer list pages, new stocks and campaign stocks, run against a
 * ShopFixture that starts a server and records every request it receives. `init` builds a fresh
 * fixture for each test and `cleanup` drops it, so no state carries over between tests. The tests
 * drive the pages through the host: they show pages, click rows and emit the user type, then check
 * the grid's columns, busy state, tab captions, the fixture's recorded requests and the messages
 * shown. Dialogs opened by a double-click are answered through `whenModal`, and its handler must
 * be registered before the click that opens them.
 */
#include "shopfixture.h"
#include "../app/screensize.h"

#include "client/app/busyindicator.h"
#include "client/app/tabbadge.h"
#include "client/app/texts.h"
#include "client/catalogue/stokayarinti.h"
#include "client/widgets/datagrid.h"
#include "client/widgets/datasetmodel.h"

#include <QAbstractItemModelTester>
#include <QDir>
#include <QHeaderView>
#include <QLabel>
#include <QSpinBox>
#include <QTreeView>

using namespace Qt::StringLiterals;

namespace {

// One expected grid column: the data set field behind it, the header caption, and whether it is
// visible before the user changes anything.
struct Column
{
    QString field;
    QString header;
    bool shown;
};
using Columns = QList<Column>;

// the two lists' columns in display order, as a dealer sees them at start
Columns newListColumns()
{
    return {{u"OEM1"_s, u"Oem1"_s, false}, {u"OEM2"_s, u"Oem2"_s, false}, {u"OEM3"_s, u"Oem3"_s, false},
            {u"BARKOD"_s, u"Barkod"_s, true}, {u"ADI"_s, u"Açıklama"_s, true}, {u"OEM4"_s, u"Oem4"_s, false},
            {u"STOK_STOKNO"_s, u"STOK_STOKNO"_s, false}, {u"FINISHKOD"_s, u"Finish Kod"_s, true},
            {u"URETICIKODU"_s, u"Üretici Kod"_s, false}, {u"BARKOD_BARKODNO"_s, u"BARKOD_BARKODNO"_s, false},
            {u"DIGERADI"_s, u"Diğer Adı"_s, false}, {u"DPKOD"_s, u"DPKOD"_s, false},
            {u"OEMNO"_s, u"Oem No"_s, false}, {u"BIRIM"_s, u"Birim"_s, true}, {u"MARKA"_s, u"Marka"_s, true},
            {u"MODEL"_s, u"Model"_s, true}, {u"ANAGRUP"_s, u"Ana Grup"_s, false},
            {u"OZELKOD"_s, u"Özel Kod"_s, false}, {u"KALAN"_s, u"KALAN"_s, false}, {u"PKOD"_s, u"PKOD"_s, false},
            {u"KDV"_s, u"KDV"_s, false}, {u"ALINANSIPARIS"_s, u"ALINANSIPARIS"_s, false},
            {u"VERILENSIPARIS"_s, u"VERILENSIPARIS"_s, false}, {u"FIYAT"_s, u"Liste Fiyatı2"_s, false},
            {u"K"_s, u"Kampanyalı"_s, true}, {u"LISTEFIYAT1"_s, u"Liste Fiyatı"_s, true},
            {u"KAMPFIYAT"_s, u"Kampanyalı Fiyatı"_s, true}, {u"INDIRIMYAZI"_s, u"Indirim Oran"_s, true},
            {u"INDIRIM"_s, u"İndirim Oran"_s, false}, {u"NETFIYAT"_s, u"Net Fiyatı"_s, true},
            {u"KDVDAHIL"_s, u"KDV Dahil Fiyat"_s, true}};
}

// Unlike the new-stock list, this one has RESIM, ESKIFIYAT, Y and DURUM, and no LISTEFIYAT1 or
// KAMPFIYAT; here FIYAT is shown and captioned as the campaign price.
Columns campaignListColumns()
{
    return {{u"OEM1"_s, u"Oem1"_s, false}, {u"OEM2"_s, u"Oem2"_s, false}, {u"OEM3"_s, u"Oem3"_s, false},
            {u"BARKOD"_s, u"Barkod"_s, true}, {u"ADI"_s, u"Açıklama"_s, true}, {u"OEM4"_s, u"Oem4"_s, false},
            {u"STOK_STOKNO"_s, u"STOK_STOKNO"_s, false}, {u"RESIM"_s, u"Resim"_s, true},
            {u"FINISHKOD"_s, u"Finish Kod"_s, true}, {u"URETICIKODU"_s, u"Üretici Kod"_s, false},
            {u"BARKOD_BARKODNO"_s, u"BARKOD_BARKODNO"_s, false}, {u"DIGERADI"_s, u"Diğer Adı"_s, false},
            {u"DPKOD"_s, u"DPKOD"_s, false}, {u"OEMNO"_s, u"Oem No"_s, false}, {u"BIRIM"_s, u"Birim"_s, true},
            {u"MARKA"_s, u"Marka"_s, true}, {u"MODEL"_s, u"Model"_s, true}, {u"ANAGRUP"_s, u"Ana Grup"_s, false},
            {u"OZELKOD"_s, u"Özel Kod"_s, false}, {u"KALAN"_s, u"KALAN"_s, false}, {u"PKOD"_s, u"PKOD"_s, false},
            {u"KDV"_s, u"KDV"_s, false}, {u"ALINANSIPARIS"_s, u"ALINANSIPARIS"_s, false},
            {u"VERILENSIPARIS"_s, u"VERILENSIPARIS"_s, false}, {u"ESKIFIYAT"_s, u"Liste Fiyatı"_s, true},
            {u"FIYAT"_s, u"Kampanyalı Fiyatı"_s, true}, {u"Y"_s, u"Yeni"_s, true}, {u"K"_s, u"Kampanyalı"_s, true},
            {u"INDIRIM"_s, u"İndirim Oran"_s, false}, {u"INDIRIMYAZI"_s, u"İndirim Oran"_s, true},
            {u"NETFIYAT"_s, u"Net Fiyatı"_s, true}, {u"KDVDAHIL"_s, u"KDV Dahil Fiyat"_s, true},
            {u"DURUM"_s, u"Durum"_s, true}};
}

// The server method each page loads with, as counted in the fixture's request log; every page
// other than NewStocks maps to the campaign method.
QString methodOf(PageHost::Page page)
{
    return page == PageHost::NewStocks ? u"YenilerVer2"_s : u"KampanyaliVer2"_s;
}

} // namespace

// Needed so `QTest::addColumn<Columns>` and QFETCH can carry the column lists through QVariant.
Q_DECLARE_METATYPE(Columns)

class TestOfferLists : public QObject
{
    Q_OBJECT

private:
    // The busy-indicator job that runs while the page loads.
    PageHost::Job jobOf(PageHost::Page page)
    {
        return page == PageHost::NewStocks ? PageHost::NewStocksLoad : PageHost::CampaignLoad;
    }
    // a row whose stock the basket does not hold yet
    int rowNotInBasket(const widgets::DataSet &list)
    {
        // `locate` returns a negative index when no basket line has that STOKNO.
        const widgets::DataSet &sepet = m_f->sepet->sepetVerisi();
        for (int r = 0; r < list.recordCount(); ++r) {
            if (sepet.locate(u"STOKNO", list.value(r, u"STOK_STOKNO")) < 0)
                return r;
        }
        // Returns -1 when every listed stock is already in the basket; callers assert on this.
        return -1;
    }
    // a double-click on the row, where the user would make it
    void doubleClickRow(widgets::DataGrid *grid, int record)
    {
        // Focusing the record makes it the view's current index, which the next line turns into
        // the ADI cell of that row.
        grid->setFocusedRecord(record);
        QTreeView *view = grid->view();
        const QModelIndex index = view->currentIndex().siblingAtColumn(grid->model()->modelColumn(u"ADI"));
        // Scrolling first keeps the visual rect inside the viewport, so the click lands on the
        // row.
        view->scrollTo(index);
        const QPoint at = view->visualRect(index).center();
        // a double click arrives after the press of its first click
        QTest::mousePress(view->viewport(), Qt::LeftButton, {}, at);
        QTest::mouseDClick(view->viewport(), Qt::LeftButton, {}, at);
    }

private slots:
    void init()
    {
        // A new fixture per test gives each test its own server request log, basket and pages.
        m_f = std::make_unique<ShopFixture>();
        QVERIFY2(m_f->fixture.started(), qPrintable(m_f->fixture.error()));
    }
    void cleanup() { m_f.reset(); }

    void loadsWithItsColumnsOnEveryShowing_data()
    {
        QTest::addColumn<PageHost::Page>("page");
        QTest::addColumn<Columns>("columns");
        QTest::addColumn<QString>("title");
        QTest::newRow("new stocks") << PageHost::NewStocks << newListColumns() << u"Yeni Stoklar"_s;
        QTest::newRow("campaign stocks") << PageHost::CampaignStocks << campaignListColumns() << u"Kampanyalı"_s;
    }
    void loadsWithItsColumnsOnEveryShowing()
    {
        QFETCH(PageHost::Page, page);
        QFETCH(Columns, columns);
        QFETCH(QString, title);
        OfferListPage *list = m_f->list(page);
        widgets::DataGrid *grid = list->grid();
        // The tester checks the model's signals and structure throughout the load and the reload,
        // and reports through QtTest.
        QAbstractItemModelTester tester(grid->model(), QAbstractItemModelTester::FailureReportingMode::QtTest);
        QSignalSpy loaded(list, &OfferListPage::loaded);
        m_f->host->showPage(page);
        // while it loads the user cannot act on the list
        QVERIFY(!grid->isEnabled());
        QVERIFY(m_f->host->busyIndicator(jobOf(page))->isRunning());
        QVERIFY(loaded.wait(15000));
        QVERIFY(grid->isEnabled());
        QVERIFY(!m_f->host->busyIndicator(jobOf(page))->isRunning());

        const widgets::DataSet &data = list->list();
        QVERIFY(data.recordCount() > 0);
        // The tab caption combines the row count with the page title, as in "0=Kampanyalı".
        QCOMPARE(m_f->caption(page), SekmeBasligi(data.recordCount(), title));
        // every column is in the server's answer, in this order, with this caption
        const widgets::DataSetModel *model = grid->model();
        // The count must match exactly, so any extra column the server sends fails the test.
        QCOMPARE(model->columnCount(), columns.size());
        for (int c = 0; c < columns.size(); ++c) {
            QCOMPARE(model->column(c).field, columns[c].field);
            QCOMPARE(model->headerData(c, Qt::Horizontal).toString(), columns[c].header);
            // On failure, the message names the field whose visibility is wrong.
            QVERIFY2(grid->isColumnVisible(columns[c].field) == columns[c].shown, qPrintable(columns[c].field));
        }
        // what the quantity dialog reads, and the money format
        for (const QString &field : {u"IND1"_s, u"IND2"_s, u"IND3"_s, u"IND4"_s, u"KDV"_s, u"FIYAT"_s, u"K"_s})
            QVERIFY2(data.fieldIndex(field) >= 0, qPrintable(field));
        // Money columns take their display format from the data set; NETFIYAT is the one checked.
        QCOMPARE(data.displayFormat(data.fieldIndex(u"NETFIYAT")), u"#,###,##0.00"_s);
        // Exactly one request is expected for the first showing; the second showing must add
        // another.
        QCOMPARE(m_f->fixture.requests(methodOf(page)).size(), 1);

        // each showing loads again
        QVERIFY(m_f->showAndWait(list, page));
        QCOMPARE(m_f->fixture.requests(methodOf(page)).size(), 2);
        // Neither load may show any message to the user.
        QVERIFY(m_f->texts().isEmpty());

        QDir().mkpath(QStringLiteral(VARKO_SCREENSHOTS));
        // Each page's screenshot is named after the page, in the screenshot directory created just
        // above.
        m_f->host->window()->grab().save(QStringLiteral(VARKO_SCREENSHOTS "/%1.png")
                                             .arg(page == PageHost::NewStocks ? u"newstocks"_s : u"campaignstocks"_s));
    }

    // A second showing while the first load runs starts no second load
    // beside it: one more load follows once the first has ended.
    void showingDuringALoadReloadsAfterIt()
    {
        // A 400 ms server delay keeps the first load running while the page is shown again twice.
        m_f->fixture.setDelay(u"YenilerVer2"_s, 400);
        // Records how many requests had been made each time a load finishes.
        QList<int> requestsWhenLoaded;
        connect(m_f->yeniler, &OfferListPage::loaded, this,
                [&] { requestsWhenLoaded << int(m_f->fixture.requests(u"YenilerVer2"_s).size()); });
        m_f->host->showPage(PageHost::NewStocks);
        m_f->host->showPage(PageHost::StockList);
        m_f->host->showPage(PageHost::NewStocks);
        m_f->host->showPage(PageHost::StockList);
        m_f->host->showPage(PageHost::NewStocks);
        // Waits for two finished loads, then waits 600 ms more, longer than the delay, so that a
        // third load would have had time to send its request.
        QTRY_COMPARE_WITH_TIMEOUT(requestsWhenLoaded.size(), 2, 15000);
        QTest::qWait(600);
        // {1, 2}: the first load finished after one request, and the two showings made during it
        // produced only one further load.
        QCOMPARE(requestsWhenLoaded, (QList<int>{1, 2}));
        QCOMPARE(m_f->fixture.requests(u"YenilerVer2"_s).size(), 2);
        QVERIFY(!m_f->yeniler->isLoading());
    }

    void failuresKeepTheRows_data()
    {
        QTest::addColumn<PageHost::Page>("page");
        QTest::addColumn<bool>("connection");
        QTest::newRow("new stocks, no connection") << PageHost::NewStocks << true;
        QTest::newRow("campaign stocks, no connection") << PageHost::CampaignStocks << true;
        QTest::newRow("new stocks, server error") << PageHost::NewStocks << false;
        QTest::newRow("campaign stocks, server error") << PageHost::CampaignStocks << false;
    }
    // no connection: the page's own message, once; a server error: the
    // error report with the server's text, and not the connection message
    void failuresKeepTheRows()
    {
        QFETCH(PageHost::Page, page);
        QFETCH(bool, connection);
        OfferListPage *list = m_f->list(page);
        QVERIFY(m_f->showAndWait(list, page));
        const int rows = list->list().recordCount();
        const QString caption = m_f->caption(page);
        ServerConnection &bagc = m_f->host->session().bagc();
        // The real port is kept so it can be restored right after the failed load.
        const quint16 port = bagc.port();
        if (connection)
            bagc.setPort(1); // nothing listens there
        else
            m_f->fixture.failWith(methodOf(page), u"Liste şu an verilemiyor."_s);
        // `showAndWait` has to return true even though this load fails.
        QVERIFY(m_f->showAndWait(list, page));
        bagc.setPort(port);
        // A short wait before the row counts and messages are read.
        QTest::qWait(50);
        // The failed load must leave the data set, the model and the caption exactly as they were
        // after the good load.
        QCOMPARE(list->list().recordCount(), rows);
        QCOMPARE(list->grid()->model()->rowCount(), rows);
        QCOMPARE(m_f->caption(page), caption);
        QVERIFY(list->grid()->isEnabled());
        QVERIFY(!m_f->host->busyIndicator(jobOf(page))->isRunning());
        const QStringList texts = m_f->texts();
        // The connection message appears once only when the port was wrong, and the server's own
        // text appears once only when the server refused.
        QCOMPARE(texts.count(texts::kBaglantiKurulamiyor), connection ? 1 : 0);
        QCOMPARE(texts.count(u"Liste şu an verilemiyor."_s), connection ? 0 : 1);
    }

    void rowGoesIntoTheBasket_data()
    {
        QTest::addColumn<PageHost::Page>("page");
        QTest::newRow("new stocks") << PageHost::NewStocks;
        QTest::newRow("campaign stocks") << PageHost::CampaignStocks;
    }
    // a double-click adds the stock in the list's own form of the dialog;
    // the next one changes the basket line instead
    void rowGoesIntoTheBasket()
    {
        QFETCH(PageHost::Page, page);
        OfferListPage *list = m_f->list(page);
        QVERIFY(m_f->showAndWait(list, page));
        const widgets::DataSet &data = list->list();
        const widgets::DataSet &sepet = m_f->sepet->sepetVerisi();
        // The basket is reloaded first so that `rowNotInBasket` sees its current lines.
        m_f->sepet->SepetGetir();
        const int record = rowNotInBasket(data);
        QVERIFY(record >= 0);
        const int stokno = data.value(record, u"STOK_STOKNO").toInt();
        // The dialog shows campaign wording on the campaign page, and on the new-stock page for
        // rows whose K is above zero.
        const bool kampanya = page == PageHost::CampaignStocks || data.value(record, u"K").toInt() > 0;
        const QString yazi = data.displayText(record, u"INDIRIMYAZI");
        const int lines = sepet.recordCount();

        bool opened = false;
        int koli = 0;
        // Registered before the double-click; it runs when the quantity dialog opens modally and
        // answers it from inside.
        whenModal<Tstokayarinti>([&](Tstokayarinti *d) {
            opened = true;
            koli = d->koliadet();
            QCOMPARE(d->stokno(), stokno);
            QCOMPARE(d->Label2->text(), kampanya ? u"Kampanyalı Fiyat:"_s : u"Fiyat:"_s);
            QCOMPARE(d->indirimoran->text(), kampanya ? u"Kampanyalı "_s + yazi : u"İndirim:  % "_s + yazi);
            QCOMPARE(d->unitPrice(), data.value(record, u"FIYAT").toDouble());
            // Two packages, e.g. 12 for a package of 6, which the SepetEkle2 request must carry as
            // its quantity.
            d->adet->setValue(d->koliadet() * 2);
            d->ParcaliTus1->click();
        });
        doubleClickRow(list->grid(), record);
        QVERIFY(opened);
        QCOMPARE(sepet.recordCount(), lines + 1);
        const int line = sepet.locate(u"STOKNO", stokno);
        QVERIFY(line >= 0);
        // the campaign flag and the quantity as the dialog gave them
        const wire::Request sent = m_f->fixture.requests(u"SepetEkle2"_s).last();
        // In the SepetEkle2 request, parameter 2 carries the stock number, 5 the quantity and 10
        // the campaign flag taken from the row's K.
        QCOMPARE(sent.params.at(2).value.toInteger(), stokno);
        QCOMPARE(sent.params.at(5).value.toDouble(), 2.0 * koli);
        QCOMPARE(sent.params.at(10).value.toInteger(), data.value(record, u"K").toInt());
        // The basket tab caption counts the new line.
        QCOMPARE(m_f->caption(PageHost::Basket), SekmeBasligi(lines + 1, u"Sepet"_s));

        opened = false;
        // Now that the stock is in the basket, the dialog shows plain price and discount labels
        // without the rate text.
        whenModal<Tstokayarinti>([&](Tstokayarinti *d) {
            opened = true;
            QCOMPARE(d->Label2->text(), u"Fiyat:"_s);
            QCOMPARE(d->indirimoran->text(), u"İndirim:"_s);
            // This button ends the second dialog, and the basket line count stays the same.
            d->ParcaliTus2->click();
        });
        // The row is found again by stock number rather than by reusing the earlier record index.
        doubleClickRow(list->grid(), list->list().locate(u"STOK_STOKNO", stokno));
        QVERIFY(opened);
        QCOMPARE(sepet.recordCount(), lines + 1);
        QVERIFY(m_f->texts().isEmpty());
    }

    void userTypeDecidesTheColumns_data()
    {
        QTest::addColumn<int>("type");
        QTest::addColumn<bool>("stockColumns");
        QTest::addColumn<bool>("campaignColumns");
        // Types 0 and 4 hide the stock columns; only type 4 also hides the campaign columns.
        QTest::newRow("dealer") << 0 << false << true;
        QTest::newRow("representative") << 1 << true << true;
        QTest::newRow("representative with prices") << 2 << true << true;
        QTest::newRow("dealer without campaigns") << 4 << false << false;
    }
    void userTypeDecidesTheColumns()
    {
        QFETCH(int, type);
        QFETCH(bool, stockColumns);
        QFETCH(bool, campaignColumns);
        QVERIFY(m_f->showAndWait(m_f->yeniler, PageHost::NewStocks));
        QVERIFY(m_f->showAndWait(m_f->kampanyalar, PageHost::CampaignStocks));
        // The host's signal reaches both pages at once, after both lists have already loaded.
        emit m_f->host->userTypeKnown(type);
        for (OfferListPage *list : {m_f->yeniler, m_f->kampanyalar}) {
            widgets::DataGrid *grid = list->grid();
            // Stock columns must be both visible and offered for customisation in both lists, or
            // absent from both.
            for (const QString &key : {u"KALAN"_s, u"ALINANSIPARIS"_s, u"VERILENSIPARIS"_s}) {
                QCOMPARE(grid->isColumnVisible(key), stockColumns);
                QCOMPARE(grid->customisableColumns().contains(key), stockColumns);
            }
        }
        widgets::DataGrid *grid = m_f->yeniler->grid();
        // Only the new-stock list is checked for the campaign columns.
        for (const QString &key : {u"K"_s, u"KAMPFIYAT"_s}) {
            QCOMPARE(grid->isColumnVisible(key), campaignColumns);
            QCOMPARE(grid->customisableColumns().contains(key), campaignColumns);
        }
    }

    // the campaign list asks with the user type: a dealer without
    // campaigns gets none
    void campaignListSendsTheUserType()
    {
        m_f.reset(); // its ending clears what the next one sets up
        // The fixture is created for an account whose customer type is 4, which the next line
        // confirms.
        m_f = std::make_unique<ShopFixture>(u"VARKO-DEMO-BAYI4"_s);
        QCOMPARE(m_f->host->session().sbilgi().MusteriTipi(), 4);
        QVERIFY(m_f->showAndWait(m_f->kampanyalar, PageHost::CampaignStocks));
        const QList<wire::Request> sent = m_f->fixture.requests(u"KampanyaliVer2"_s);
        QCOMPARE(sent.size(), 1);
        // The campaign request sends the customer number first and the user type second.
        QCOMPARE(sent[0].params.at(0).value.toInteger(), m_f->host->session().sbilgi().CARINO());
        QCOMPARE(sent[0].params.at(1).value.toInteger(), 4);
        // A type-4 dealer gets an empty campaign list, so the caption count is 0 and the grid has
        // no rows.
        QCOMPARE(m_f->caption(PageHost::CampaignStocks), u"0=Kampanyalı"_s);
        QCOMPARE(m_f->kampanyalar->grid()->model()->rowCount(), 0);
    }

private:
    // Created fresh in `init` and in the last test, and released in `cleanup`.
    std::unique_ptr<ShopFixture> m_f;
};

VARKO_TEST_MAIN_ON_SCREEN(TestOfferLists, 1366, 768)
#include "tst_offerlists.moc"
