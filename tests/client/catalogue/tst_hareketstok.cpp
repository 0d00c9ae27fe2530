/*
 * Tests the stock movements window, Thareket_stok. Footer tests build small tables in place and
 * check MIKTAR's count and the averages under four other columns. Tests against HistoryFixture's
 * server open the window from the stock list and check its rows, columns, widths and size. Other
 * tests make failing calls that open no window, and check that the window fits a 1366 × 768
 * screen. openFromStockList searches the stock's barcode, focuses its row and triggers the
 * StokHareketleri1 menu item, while whenModal inspects the window and rejects it.
 */
#include "tests/client/orders/historyfixture.h"

#include "client/app/texts.h"

#include <QDir>
#include <QPushButton>
#include <QScopeGuard>
#include <QScreen>
#include <QTest>

using namespace Qt::StringLiterals;

namespace {

// MIKTAR, NETBIRIMFIYAT, NETTLTUTAR, KDVDAHILBIRIMFIYAT, KDVDAHILTUTAR of each movement
using Movement = QList<double>;
using Movements = QList<Movement>;

// These four columns get averages in the footer; MIKTAR gets a count instead.
const QStringList kAveraged = {u"NETBIRIMFIYAT"_s, u"NETTLTUTAR"_s, u"KDVDAHILBIRIMFIYAT"_s, u"KDVDAHILTUTAR"_s};

// Builds a table of MIKTAR followed by the kAveraged columns, all floats, writing each movement's
// values in that order, so a Movement needs five values in that order.
wire::Table movements(const Movements &rows)
{
    QList<wire::FieldDef> fields = {{u"MIKTAR"_s, wire::FieldType::Float, 0}};
    for (const QString &f : kAveraged)
        fields.append({f, wire::FieldType::Float, 0});
    wire::PacketWriter w(fields);
    for (const Movement &m : rows) {
        for (double v : m)
            w.real(v);
    }
    return wire::Table::fromPacket(w.finish());
}

// the footer: the count under MIKTAR, then the four averages
QStringList footer(const Thareket_stok &w)
{
    QStringList out = {w.grid()->footerText(u"MIKTAR")};
    for (const QString &f : kAveraged)
        out << w.grid()->footerText(f);
    return out;
}

} // namespace

class TestHareketStok : public QObject
{
    Q_OBJECT

private:
    // the window the stock list's item opens for the stock; false when none opened
    bool openFromStockList(HistoryFixture &f, int stokno, const std::function<void(Thareket_stok *)> &look)
    {
        // The barcode is fetched by SQL so the search lists exactly this stock.
        const QString barkod = f.sql(u"SELECT BARKOD FROM STOK WHERE STOKNO = %1"_s.arg(stokno)).toString();
        if (!f.search(barkod))
            return false;
        // locate gives a negative row when the search did not list the stock.
        const int row = f.stok->stok().locate(u"STOK_STOKNO", stokno);
        if (row < 0)
            return false;
        f.stok->grid()->setFocusedRecord(row);
        bool shown = false;
        // The window is modal, so it is looked at from the poll, which rejects it so the menu
        // action returns.
        QTimer *poll = whenModal<Thareket_stok>([&](Thareket_stok *h) {
            shown = true;
            look(h);
            h->reject();
        });
        HistoryFixture::item(f.stok->menu(), u"StokHareketleri1"_s)->trigger();
        // When no window opened, the poll is deleted so it cannot catch a window in a later test.
        if (!shown)
            delete poll;
        return shown;
    }

private slots:
    void initTestCase()
    {
        // The C locale makes "." the decimal separator that the expected footer strings use.
        QLocale::setDefault(QLocale::c());
        QDir().mkpath(QStringLiteral(VARKO_SCREENSHOTS));
    }

    // averages, not sums, in the dataset's own number format
    void footerAverages_data()
    {
        QTest::addColumn<Movements>("rows");
        QTest::addColumn<QStringList>("expected");
        // Counts and averages: MIKTAR is 2 rows, not 1 + 3; NETBIRIMFIYAT is (5 + 10) / 2 = 7.5,
        // NETTLTUTAR (10 + 30) / 2 = 20, KDVDAHILBIRIMFIYAT (6 + 12) / 2 = 9, and KDVDAHILTUTAR
        // (12 + 36) / 2 = 24.
        QTest::newRow("10 and 30 give 20")
            << Movements{{1, 5, 10, 6, 12}, {3, 10, 30, 12, 36}}
            << QStringList{u"2"_s, u"7.5"_s, u"20"_s, u"9"_s, u"24"_s};
        // (1 + 2 + 2) / 3 = 1.666…, shown with fifteen significant digits.
        QTest::newRow("thirds keep fifteen digits")
            << Movements{{1, 1, 1, 1, 1}, {1, 2, 2, 2, 2}, {1, 2, 2, 2, 2}}
            << QStringList{u"3"_s, u"1.66666666666667"_s, u"1.66666666666667"_s, u"1.66666666666667"_s,
                           u"1.66666666666667"_s};
        QTest::newRow("no thousands grouping")
            << Movements{{2, 1234.5, 2469, 1481.4, 2962.8}}
            << QStringList{u"1"_s, u"1234.5"_s, u"2469"_s, u"1481.4"_s, u"2962.8"_s};
        // A negative row still counts: (40 − 10) / 2 = 15 and (48 − 12) / 2 = 18, with a count of
        // 2.
        QTest::newRow("negative amounts count too")
            << Movements{{4, 10, 40, 12, 48}, {-1, 10, -10, 12, -12}}
            << QStringList{u"2"_s, u"10"_s, u"15"_s, u"12"_s, u"18"_s};
        // With no rows, the count is 0 and the four averages are empty.
        QTest::newRow("no movements") << Movements{}
                                      << QStringList{u"0"_s, QString(), QString(), QString(), QString()};
    }
    void footerAverages()
    {
        QFETCH(Movements, rows);
        QFETCH(QStringList, expected);
        Thareket_stok w(nullptr, movements(rows));
        w.show();
        QCOMPARE(footer(w), expected);
        // the cells too: not the money format
        if (!rows.isEmpty())
            QCOMPARE(w.har().displayText(0, u"NETBIRIMFIYAT"), QLocale().toString(rows[0][1], 'g', 15));
    }

    // a stock the dealer bought and returned: every document of it, in the
    // columns and widths the window starts with
    void movementsOfTheFocusedStock()
    {
        HistoryFixture f;
        QVERIFY2(f.started(), qPrintable(f.server.error()));
        // Picks the lowest STOKNO for which customer 1001 has documents of both HAREKET.TUR 4 and
        // TUR 1.
        const QString both = u"SELECT F.STOKNO FROM FATURASATIR F JOIN HAREKET H ON H.IDNO = F.IDNO"
                             " WHERE H.CARINO = 1001 GROUP BY F.STOKNO"
                             " HAVING SUM(H.TUR = 4) > 0 AND SUM(H.TUR = 1) > 0 ORDER BY F.STOKNO LIMIT 1"_s;
        const int stokno = f.sql(both).toInt();
        // the demo data gives every account one return of something it bought
        QVERIFY(stokno > 0);
        // The expected count is every invoice row of that stock for customer 1001.
        const int expected = f.sql(u"SELECT COUNT(*) FROM FATURASATIR F JOIN HAREKET H ON H.IDNO = F.IDNO"
                                   " WHERE H.CARINO = 1001 AND F.STOKNO = %1"_s.arg(stokno))
                                 .toInt();
        // Requests are cleared so exactly one StokHareketVer call can be checked afterwards.
        f.server.clearRequests();
        const bool shown = openFromStockList(f, stokno, [&](Thareket_stok *h) {
            QCOMPARE(h->windowTitle(), u"Stok Hareketleri"_s);
            QCOMPARE(h->har().recordCount(), expected);
            QCOMPARE(h->grid()->footerText(u"MIKTAR"), QString::number(expected));
            QStringList kinds;
            for (int r = 0; r < h->har().recordCount(); ++r)
                kinds << h->har().value(r, u"TURU").toString();
            QVERIFY(kinds.contains(u"Satış Faturası"_s));
            QVERIFY(kinds.contains(u"Satış İade Faturası"_s));
            QCOMPARE(missingFields(h->grid(), h->har()), QStringList());
            // every header is its field's name
            QCOMPARE(shownHeaders(h->grid()),
                     (QStringList{u"TARIH"_s, u"TURU"_s, u"EVRAKSERI"_s, u"EVRAKSIRA"_s, u"MIKTAR"_s,
                                  u"TLBIRIMFIYAT"_s, u"TLVERGI"_s, u"TLTUTAR"_s, u"TOPLAMINDIRIM"_s,
                                  u"NETBIRIMFIYAT"_s, u"NETTLTUTAR"_s, u"KDVDAHILBIRIMFIYAT"_s,
                                  u"KDVDAHILTUTAR"_s}));
            QCOMPARE(h->grid()->columnWidth(u"TURU"), 171);
            QCOMPARE(h->grid()->columnWidth(u"NETBIRIMFIYAT"), 169);
            // the hidden ones may all be shown
            for (const QString &key : {u"BARKOD"_s, u"INDIRIM1"_s, u"INDIRIM8"_s, u"MASRAF1"_s, u"VADE"_s,
                                       u"STOKCARIKOD"_s, u"SATICI"_s})
                QVERIFY2(h->grid()->customisableColumns().contains(key), qPrintable(key));
            QCOMPARE(h->har().displayFormat(h->har().fieldIndex(u"TLTUTAR")), QString());
            // the window fits the screen it opens on
            const QRect area = h->screen()->availableGeometry();
            QVERIFY(area.contains(h->frameGeometry()));
            // The frame's width is the design's 1857 pixels plus the frame, capped at the screen's
            // available width.
            QCOMPARE(h->frameGeometry().width(), qMin(1857 + h->frameGeometry().width() - h->width(), area.width()));
            QCOMPARE(h->height(), 619);
            // The window is resized to 1366 only for the screenshot.
            h->resize(1366, 619);
            QTest::qWait(50);
            h->grab().save(QStringLiteral(VARKO_SCREENSHOTS "/stockmovements.png"));
        });
        QVERIFY(shown);
        const QList<wire::Request> asked = f.server.requests(u"StokHareketVer"_s);
        QCOMPARE(asked.size(), 1);
        // The call's parameters are the customer number, 1001, then the stock number.
        QCOMPARE(asked[0].params.at(0).value.toInteger(), 1001);
        QCOMPARE(asked[0].params.at(1).value.toInteger(), stokno);
        // No message was shown while opening.
        QVERIFY(f.server.shown.isEmpty());
    }

    void stockWithoutMovementsShowsAnEmptyList()
    {
        HistoryFixture f;
        QVERIFY2(f.started(), qPrintable(f.server.error()));
        // The lowest STOKNO with no invoice rows at all for customer 1001.
        const int stokno = f.sql(u"SELECT STOKNO FROM STOK WHERE STOKNO NOT IN (SELECT F.STOKNO FROM FATURASATIR F"
                                 " JOIN HAREKET H ON H.IDNO = F.IDNO WHERE H.CARINO = 1001) ORDER BY STOKNO LIMIT 1"_s)
                               .toInt();
        QVERIFY(stokno > 0);
        const bool shown = openFromStockList(f, stokno, [&](Thareket_stok *h) {
            QCOMPARE(h->har().recordCount(), 0);
            QCOMPARE(h->grid()->footerText(u"MIKTAR"), u"0"_s);
        });
        QVERIFY(shown);
    }

    // nothing opens: no connection shows the retries' boxes only, a refused
    // call the error report
    void failureOpensNothing_data()
    {
        QTest::addColumn<bool>("noConnection");
        QTest::newRow("no connection") << true;
        QTest::newRow("server refuses") << false;
    }
    void failureOpensNothing()
    {
        QFETCH(bool, noConnection);
        HistoryFixture f;
        QVERIFY2(f.started(), qPrintable(f.server.error()));
        if (noConnection)
            f.host->session().bagc().setPort(1);
        else
            f.host->session().sbilgi().setCARINO(999999); // no such customer
        bool shown = false;
        QTimer *poll = whenModal<Thareket_stok>([&](Thareket_stok *h) {
            shown = true;
            h->reject();
        });
        StokHareketleriGoster(f.host->session(), f.host->dialogOwner(), 1);
        // Nothing should open, so the poll is removed here rather than left to fire later.
        delete poll;
        QVERIFY(!shown);
        QVERIFY(!f.server.shown.isEmpty());
        if (noConnection) {
            // Without a connection, eleven plain boxes are shown, and kBaglantiKurulamiyor is not
            // among them.
            QCOMPARE(f.server.shown.size(), 11);
            for (const messages::Shown &s : f.server.shown)
                QVERIFY(s.plain);
            QCOMPARE(f.said(texts::kBaglantiKurulamiyor), 0);
        } else {
            QCOMPARE(f.server.shown.size(), 1);
            QCOMPARE(f.server.shown[0].type, MesajTipi::Hata);
        }
    }

    // at 1366 x 768 the 1857 pixels of the design would put "Kapat" off
    // the screen
    void windowFitsTheScreen()
    {
        QWidget owner;
        // The window opens over a 1000 × 700 owner: its width is clipped to the screen and its
        // centre stays within a pixel of the owner's, vertically.
        owner.resize(1000, 700);
        owner.show();
        Thareket_stok w(&owner, movements({}));
        w.show();
        const QRect area = owner.screen()->availableGeometry();
        QVERIFY(area.contains(w.frameGeometry()));
        QCOMPARE(w.frameGeometry().width(), area.width());
        QVERIFY(qAbs(w.frameGeometry().center().y() - owner.frameGeometry().center().y()) <= 1);
        auto *kapat = w.findChild<QPushButton *>(u"Button1"_s);
        QCOMPARE(kapat->text(), u"Kapat"_s);
        // The whole Kapat button lies inside the window, so it can be reached and clicked.
        QVERIFY(w.rect().contains(QRect(kapat->mapTo(&w, QPoint()), kapat->size())));
        kapat->click();
        QVERIFY(!w.isVisible());
    }
};

QTEST_MAIN(TestHareketStok)
#include "tst_hareketstok.moc"
