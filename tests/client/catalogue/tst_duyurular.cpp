/*
 * Tests the announcements page and where an announcement leads. The first test checks the grid
 * filled from the server's list, its layout, the busy state while loading and a reload on every
 * showing. Double-clicking a row is checked for the page it shows and the calls it makes. theRule
 * calls followAnnouncement directly with a search text, a customer type and a search box either
 * free or busy, then checks the page shown and any searchRequested signal. Each test gets a fresh
 * ShopFixture.
 */
#include "shopfixture.h"
#include "../app/screensize.h"

#include "client/app/busyindicator.h"
#include "client/app/texts.h"
#include "client/catalogue/shopwindow.h"

#include <QDir>
#include <QHeaderView>
#include <QTableWidget>

using namespace Qt::StringLiterals;

// The announcements page and where an announcement leads.
class TestDuyurular : public QObject
{
    Q_OBJECT

private:
    void doubleClickRow(int row)
    {
        QTableWidget *grid = m_f->duyurular->grid();
        QTableWidgetItem *item = grid->item(row, 0);
        // The row is scrolled into view first, so its visual rect lies inside the viewport where
        // the clicks land.
        grid->scrollToItem(item);
        const QPoint at = grid->visualItemRect(item).center();
        QTest::mousePress(grid->viewport(), Qt::LeftButton, {}, at);
        QTest::mouseDClick(grid->viewport(), Qt::LeftButton, {}, at);
    }
    // calls made at once come in any order
    static QStringList sorted(QStringList methods)
    {
        // Sorting makes the comparison independent of the order in which the calls were made.
        methods.sort();
        return methods;
    }

private slots:
    void init()
    {
        m_f = std::make_unique<ShopFixture>();
        QVERIFY2(m_f->fixture.started(), qPrintable(m_f->fixture.error()));
    }
    void cleanup() { m_f.reset(); }

    // in the server's order: the picture, and the search text or tag
    // kept with the row but not shown; a row without a picture too
    void listedWithTheirPictures()
    {
        QTableWidget *grid = m_f->duyurular->grid();
        QSignalSpy loaded(m_f->duyurular, &AnnouncementsPage::loaded);
        m_f->host->showPage(PageHost::Announcements);
        // While the list loads, the grid is disabled and the page's busy indicator runs; both are
        // reversed once loaded arrives.
        QVERIFY(!grid->isEnabled());
        QVERIFY(m_f->host->busyIndicator(PageHost::AnnouncementsLoad)->isRunning());
        QVERIFY(loaded.wait(15000));
        QVERIFY(grid->isEnabled());
        QVERIFY(!m_f->host->busyIndicator(PageHost::AnnouncementsLoad)->isRunning());

        const QList<DuyuruSatiri> &rows = m_f->duyurular->rows();
        QStringList arama;
        for (const DuyuruSatiri &r : rows)
            arama << r.arama;
        // The fourth row has only a blank as its text and no picture; it is still listed.
        QCOMPARE(arama, (QStringList{u"#KAMPANYA#"_s, u"#YENİ#"_s, u"TRIGER"_s, u" "_s}));
        QCOMPARE(grid->rowCount(), 4);
        for (int r = 0; r < 3; ++r)
            QCOMPARE(rows[r].duyuru.size(), QSize(600, 400));
        QVERIFY(rows[3].duyuru.isNull());
        QCOMPARE(rows[3].baslik, u"Bayram Tatili Duyurusu"_s);
        // The row height and column width are the 600 × 400 picture plus 5.
        QCOMPARE(grid->rowHeight(0), 405);
        QCOMPARE(grid->columnWidth(0), 605);
        QVERIFY(!grid->horizontalHeader()->isVisible());
        QVERIFY(!grid->verticalHeader()->isVisible());
        QVERIFY(grid->isColumnHidden(1) && grid->isColumnHidden(2));
        // the page's badge is the opening advertisements' count, not this list's
        QCOMPARE(m_f->caption(PageHost::Announcements), QString());

        QDir().mkpath(QStringLiteral(VARKO_SCREENSHOTS));
        m_f->host->window()->grab().save(QStringLiteral(VARKO_SCREENSHOTS "/announcements.png"));
        grid->scrollToBottom();
        QCoreApplication::processEvents();
        m_f->host->window()->grab().save(QStringLiteral(VARKO_SCREENSHOTS "/announcements-end.png"));

        // every showing loads again; without a connection the rows stay
        ServerConnection &bagc = m_f->host->session().bagc();
        const quint16 port = bagc.port();
        // Port 1 makes the connection fail; showing the page again still finishes, keeps the four
        // rows and shows kBaglantiKurulamiyor once.
        bagc.setPort(1);
        QVERIFY(m_f->showAndWait(m_f->duyurular, PageHost::Announcements));
        bagc.setPort(port);
        QCOMPARE(grid->rowCount(), 4);
        QCOMPARE(m_f->texts().count(texts::kBaglantiKurulamiyor), 1);
    }

    void doubleClickFollowsTheRow_data()
    {
        QTest::addColumn<int>("row");
        QTest::addColumn<PageHost::Page>("page");
        QTest::addColumn<QString>("method");
        QTest::newRow("#KAMPANYA#") << 0 << PageHost::CampaignStocks << u"KampanyaliVer2"_s;
        QTest::newRow("#YENİ#") << 1 << PageHost::NewStocks << u"YenilerVer2"_s;
        // the whole answer and its first page
        QTest::newRow("search text") << 2 << PageHost::StockList << u"StokAraGetirBelvo StokAraIlkSayfa"_s;
        QTest::newRow("blank text: nothing") << 3 << PageHost::Announcements << QString();
    }
    void doubleClickFollowsTheRow()
    {
        QFETCH(int, row);
        QFETCH(PageHost::Page, page);
        QFETCH(QString, method);
        QVERIFY(m_f->showAndWait(m_f->duyurular, PageHost::Announcements));
        m_f->fixture.clearRequests();
        doubleClickRow(row);
        QCOMPARE(m_f->host->shownPage(), page);
        // The wait gives calls that should not happen time to show up before the empty check.
        QTest::qWait(200);
        const QStringList methods = m_f->fixture.methods();
        if (method.isEmpty())
            QVERIFY2(methods.isEmpty(), qPrintable(methods.join(u' ')));
        else
            QTRY_COMPARE(sorted(m_f->fixture.methods()), method.split(u' '));
        if (page == PageHost::StockList) {
            QTRY_VERIFY(m_f->host->searchBox()->isEnabled());
            // The search is made with the row's own text, "TRIGER".
            QCOMPARE(m_f->fixture.requests(u"StokAraGetirBelvo"_s).at(0).params.at(0).value.toString(), u"TRIGER"_s);
            QVERIFY(m_f->stok->stok().recordCount() > 0);
        }
    }

    void theRule_data()
    {
        QTest::addColumn<QString>("arama");
        QTest::addColumn<int>("type");
        QTest::addColumn<bool>("searchRunning");
        QTest::addColumn<PageHost::Page>("page");
        QTest::addColumn<QString>("searched"); // null: no search
        // Only an exact tag is a tag: other case or added blanks make the text a search, sent
        // unchanged. Empty or blank text does nothing. #KAMPANYA# stays put for type 4 but opens
        // CampaignStocks without a search for type 1. Nothing happens while a search runs.
        QTest::newRow("search text as it is") << u" fren Balata "_s << 0 << false << PageHost::StockList
                                               << u" fren Balata "_s;
        QTest::newRow("a tag in other letters is a search") << u"#kampanya#"_s << 0 << false << PageHost::StockList
                                                            << u"#kampanya#"_s;
        QTest::newRow("a tag with blanks is a search") << u" #YENİ#"_s << 0 << false << PageHost::StockList
                                                       << u" #YENİ#"_s;
        QTest::newRow("empty") << QString() << 0 << false << PageHost::Announcements << QString();
        QTest::newRow("blanks") << u"   "_s << 0 << false << PageHost::Announcements << QString();
        QTest::newRow("campaigns for a dealer without them")
            << u"#KAMPANYA#"_s << 4 << false << PageHost::Announcements << QString();
        QTest::newRow("campaigns for a representative")
            << u"#KAMPANYA#"_s << 1 << false << PageHost::CampaignStocks << QString();
        QTest::newRow("while a search runs") << u"FREN"_s << 0 << true << PageHost::Announcements << QString();
    }
    void theRule()
    {
        QFETCH(QString, arama);
        QFETCH(int, type);
        QFETCH(bool, searchRunning);
        QFETCH(PageHost::Page, page);
        QFETCH(QString, searched);
        m_f->host->session().sbilgi().setMusteriTipi(type);
        m_f->host->showPage(PageHost::Announcements);
        QLineEdit *box = m_f->host->searchBox();
        // The box is filled beforehand so a test can tell whether followAnnouncement replaced its
        // text.
        box->setText(u"ÖNCEKİ"_s);
        // A disabled search box stands for a search already running.
        box->setEnabled(!searchRunning);
        QSignalSpy searches(m_f->host.get(), &PageHost::searchRequested);
        followAnnouncement(*m_f->host, arama);
        QCOMPARE(m_f->host->shownPage(), page);
        if (searched.isNull()) {
            QCOMPARE(searches.size(), 0);
            QCOMPARE(box->text(), u"ÖNCEKİ"_s);
        } else {
            QCOMPARE(searches.size(), 1);
            // The searchRequested signal carries the text exactly, leading and trailing blanks
            // included.
            QCOMPARE(searches.at(0).at(0).toString(), searched);
            QCOMPARE(box->text(), searched);
            QTRY_VERIFY_WITH_TIMEOUT(box->isEnabled(), 15000);
        }
        box->setEnabled(true);
    }

private:
    std::unique_ptr<ShopFixture> m_f;
};

VARKO_TEST_MAIN_ON_SCREEN(TestDuyurular, 1366, 768)
#include "tst_duyurular.moc"
