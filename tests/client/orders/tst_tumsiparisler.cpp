/*
 * Tests the all-orders window, opened either from the stock list's "S3" menu item or directly
 * through TumSiparisleriGoster, against a HistoryFixture with its own server. Each test inspects
 * the window inside a whenModal callback while it is modal, then closes it so the opening call
 * returns. Afterwards it checks the requests the fixture's server recorded and the messages it
 * showed. The tests cover one stock's lines and footer totals, the columns each user type sees,
 * and that an empty stock list or a failed load opens no window.
 */
#include "historyfixture.h"

#include "client/app/helpers.h"
#include "client/app/texts.h"
#include "wire/decimal.h"

#include <QDir>
#include <QPushButton>
#include <QScreen>
#include <QScopeGuard>
#include <QTest>

using namespace Qt::StringLiterals;

class TestTumSiparisler : public QObject
{
    Q_OBJECT

private:
    // opens the window through TumSiparisleriGoster; false when it did not show
    bool open(HistoryFixture &f, int stokno, const std::function<void(Ttumsiparisler *)> &look)
    {
        // The callback sets shown, so after TumSiparisleriGoster returns it tells whether the
        // window appeared at all.
        bool shown = false;
        QTimer *poll = whenModal<Ttumsiparisler>([&](Ttumsiparisler *t) {
            shown = true;
            look(t);
            // Rejecting ends the modal loop; without it TumSiparisleriGoster would not return.
            t->reject();
        });
        TumSiparisleriGoster(*f.host, stokno);
        // When nothing showed, the pending poll is deleted here so it does not outlive this call.
        if (!shown)
            delete poll;
        return shown;
    }

private slots:
    void initTestCase()
    {
        // The footers are compared with formatFloat under the default locale, so fixing that
        // locale to C keeps both sides of each comparison in one format.
        QLocale::setDefault(QLocale::c());
        QDir().mkpath(QStringLiteral(VARKO_SCREENSHOTS));
    }

    // "Siparişleri Göster" on a stock the dealer has ordered: its lines and
    // no other stock's, with their totals in the footer
    void ordersOfOneStockFromTheStockList()
    {
        HistoryFixture f;
        QVERIFY2(f.started(), qPrintable(f.server.error()));
        // Takes customer 1001's stock with the most order lines, breaking ties by the lowest
        // STOKNO, so the same stock is chosen on every run.
        const int stokno = f.sql(u"SELECT L.STOKNO FROM SIPARISSATIR L JOIN SIPARIS O ON O.IDNO = L.IDNO"
                                 " WHERE O.CARINO = 1001 GROUP BY L.STOKNO ORDER BY COUNT(*) DESC, L.STOKNO"
                                 " LIMIT 1"_s)
                               .toInt();
        const QString barkod = f.sql(u"SELECT BARKOD FROM STOK WHERE STOKNO = %1"_s.arg(stokno)).toString();
        const int expected = f.sql(u"SELECT COUNT(*) FROM SIPARISSATIR L JOIN SIPARIS O ON O.IDNO = L.IDNO"
                                   " WHERE O.CARINO = 1001 AND L.STOKNO = %1"_s.arg(stokno))
                                 .toInt();
        QVERIFY(expected > 0);
        const int allLines = f.sql(u"SELECT COUNT(*) FROM SIPARISSATIR L JOIN SIPARIS O ON O.IDNO = L.IDNO"
                                   " WHERE O.CARINO = 1001"_s)
                                 .toInt();
        // Other stocks must have lines too, or the check that only this stock's lines appear would
        // prove nothing.
        QVERIFY(allLines > expected);
        QVERIFY(f.search(barkod));
        const int row = f.stok->stok().locate(u"STOK_STOKNO", stokno);
        QVERIFY(row >= 0);
        // The menu item acts on the focused record, so the stock's row is located by STOKNO and
        // focused first.
        f.stok->grid()->setFocusedRecord(row);
        // Earlier requests from the search are dropped, so only the menu's TumSiparislerVer call
        // is counted below.
        f.server.clearRequests();

        bool shown = false;
        whenModal<Ttumsiparisler>([&](Ttumsiparisler *t) {
            // The guard rejects even when a failing QCOMPARE returns early from the lambda, so the
            // modal loop still ends.
            const auto closing = qScopeGuard([t] { t->reject(); });
            shown = true;
            QCOMPARE(t->windowTitle(), u"Sipariş Hareketleri"_s);
            const widgets::DataSet &lines = t->bakiyesepet();
            QCOMPARE(lines.recordCount(), expected);
            double miktar = 0;
            double kalan = 0;
            for (int r = 0; r < lines.recordCount(); ++r) {
                QCOMPARE(lines.value(r, u"STOK_STOKNO").toInt(), stokno);
                miktar += lines.value(r, u"MIKTAR").toDouble();
                kalan += lines.value(r, u"KALAN").toDouble();
            }
            // The VERILISTARIHI footer holds the line count, not a sum.
            QCOMPARE(t->grid()->footerText(u"VERILISTARIHI"), QString::number(expected));
            QCOMPARE(t->grid()->footerText(u"MIKTAR"), wire::formatFloat(miktar, kParaBicimi, QLocale()));
            QCOMPARE(t->grid()->footerText(u"KALAN"), wire::formatFloat(kalan, kParaBicimi, QLocale()));
            QCOMPARE(lines.displayFormat(lines.fieldIndex(u"BIRIMFIYAT")), kParaBicimi);
            QCOMPARE(missingFields(t->grid(), lines), QStringList());
            // the first rate itself under "İn.Oranı%"
            QCOMPARE(t->grid()->isColumnVisible(u"INDIRIMORANI1"), true);
            QCOMPARE(t->grid()->isColumnVisible(u"INDIRIMYAZI"), false);
            const QRect screen = t->screen()->geometry();
            // The window sits 50 px in from the screen's left and top edges and is 100 px narrower
            // and 150 px shorter; on a 1366x768 screen that is (50, 50, 1266x618).
            QCOMPARE(t->geometry(), QRect(screen.left() + 50, screen.top() + 50, screen.width() - 100,
                                          screen.height() - 150));
            // Gives the screenshot the size the window takes on a 1366x768 screen, whatever the
            // test screen is.
            t->resize(1366 - 100, 768 - 150);
            QTest::qWait(50);
            t->grab().save(QStringLiteral(VARKO_SCREENSHOTS "/allorders.png"));
            t->findChild<QPushButton *>(u"kapat"_s)->click();
        });
        HistoryFixture::item(f.stok->menu(), u"S3"_s)->trigger();
        QVERIFY(shown);
        const QList<wire::Request> asked = f.server.requests(u"TumSiparislerVer"_s);
        QCOMPARE(asked.size(), 1);
        // The first parameter is the dealer's customer number and the second is the stock.
        QCOMPARE(asked[0].params.at(0).value.toInteger(), 1001);
        QCOMPARE(asked[0].params.at(1).value.toInteger(), stokno);
        QVERIFY(f.server.shown.isEmpty());
    }

    void emptyStockListOpensNothing()
    {
        HistoryFixture f;
        QVERIFY2(f.started(), qPrintable(f.server.error()));
        // No search has been run, so the stock list is empty and neither menu item may send a
        // request or open a modal.
        for (const QString &name : {u"S3"_s, u"StokHareketleri1"_s})
            HistoryFixture::item(f.stok->menu(), name)->trigger();
        QVERIFY(f.server.requests(u"TumSiparislerVer"_s).isEmpty());
        QVERIFY(f.server.requests(u"StokHareketVer"_s).isEmpty());
        QVERIFY(!QApplication::activeModalWidget());
    }

    void columnsByUserType_data()
    {
        QTest::addColumn<QString>("device");
        QTest::addColumn<int>("carino");
        QTest::addColumn<bool>("eldeki");
        QTest::addColumn<bool>("durum");
        // Each row gives the device, the customer number for the fixture, and whether ELDEKI and
        // DURUM are visible and customisable.
        QTest::newRow("type 0, dealer") << u"VARKO-DEMO-BAYI"_s << 0 << false << true;
        QTest::newRow("type 1, representative") << u"VARKO-DEMO-TEMSILCI"_s << 1001 << true << true;
        QTest::newRow("type 3, dealer without the status") << u"VARKO-DEMO-BAYI3"_s << 0 << false << false;
    }
    void columnsByUserType()
    {
        QFETCH(QString, device);
        QFETCH(int, carino);
        QFETCH(bool, eldeki);
        QFETCH(bool, durum);
        HistoryFixture f(device, carino);
        QVERIFY2(f.started(), qPrintable(f.server.error()));
        // Stock 0 is passed, yet lines are still expected below.
        const bool shown = open(f, 0, [&](Ttumsiparisler *t) {
            QVERIFY(t->bakiyesepet().recordCount() > 0);
            widgets::DataGrid *g = t->grid();
            QCOMPARE(shownOnScreen(g, u"ELDEKI"_s), eldeki);
            QCOMPARE(g->customisableColumns().contains(u"ELDEKI"_s), eldeki);
            QCOMPARE(shownOnScreen(g, u"DURUM"_s), durum);
            QCOMPARE(g->customisableColumns().contains(u"DURUM"_s), durum);
            // never for anybody here
            for (const QString &key : {u"ILKFIYAT"_s, u"ALINANSIPARIS"_s, u"VERILENSIPARIS"_s}) {
                QVERIFY2(!shownOnScreen(g, key), qPrintable(key));
                QVERIFY2(!g->customisableColumns().contains(key), qPrintable(key));
            }
            // some hidden ones the user may show
            for (const QString &key : {u"TARIH"_s, u"MARKA"_s, u"OEM1"_s, u"PKOD"_s})
                QVERIFY2(g->customisableColumns().contains(key), qPrintable(key));
        });
        QVERIFY(shown);
        // The request carries the signed-in session's CARINO as its first parameter.
        QCOMPARE(f.server.requests(u"TumSiparislerVer"_s).last().params.at(0).value.toInteger(),
                 f.bilgi.CARINO());
    }

    // a failed load is shown by the error report once and opens no window
    void failedLoadOpensNothing_data()
    {
        QTest::addColumn<bool>("noConnection");
        QTest::newRow("no connection") << true;
        QTest::newRow("server refuses") << false;
    }
    void failedLoadOpensNothing()
    {
        QFETCH(bool, noConnection);
        HistoryFixture f;
        QVERIFY2(f.started(), qPrintable(f.server.error()));
        // Port 1 makes the connection fail; an unknown CARINO makes the server refuse instead.
        if (noConnection)
            f.host->session().bagc().setPort(1);
        else
            f.host->session().sbilgi().setCARINO(999999); // no such customer
        // Either way the load fails, so open reports that the window never appeared.
        QVERIFY(!open(f, 0, [](Ttumsiparisler *) {}));
        QCOMPARE(f.server.shown.size(), 1);
        QCOMPARE(f.server.shown[0].type, MesajTipi::Hata);
        QVERIFY(!f.server.shown[0].text.isEmpty());
        // one plain attempt, not the retries
        QVERIFY(!f.server.shown[0].plain);
    }
};

QTEST_MAIN(TestTumSiparisler)
#include "tst_tumsiparisler.moc"
