#include "deskfixture.h"

#include "tests/client/app/fakehost.h"
#include "tests/client/app/screensize.h"

#include "client/app/baglantiac.h"
#include "client/rep/raporform.h"
#include "client/widgets/groupingmodel.h"

#include "wire/decimal.h"
#include "wire/wireerror.h"

#include <QDateEdit>
#include <QDir>
#include <QTabWidget>
#include <QTcpServer>

namespace {

// the reports' range: the demo orders fall on the days from two days ago
// back, a few days apart, so these days hold some of every customer's
const QDate kFrom = QDate::currentDate().addDays(-20);
const QDate kTo = QDate::currentDate().addDays(-5);

const QList<int> kAhmetsCustomers = {1001, 1004, 1007, 1010};
const QList<int> kAllCustomers = {1001, 1002, 1003, 1004, 1005, 1006, 1007, 1008, 1009, 1010, 1011, 1012};

double oleDay(const QDate &d)
{
    return wire::toOleDate(d.startOfDay());
}

// What the reports must show, worked out from the store itself (no one
// user may read every customer's orders): the customers' orders of the
// range and their lines.
struct Expected
{
    int orders = 0;
    double amount = 0; // TUTAR of the orders
    double quantity = 0; // MIKTAR of their lines
    QSet<int> stocks;
};

Expected expectedFor(DeskFixture &f, const QList<int> &customers)
{
    Expected e;
    const QSqlDatabase db = f.server().store().database();
    for (int carino : customers) {
        distributor::Query orders(db, u"SELECT IDNO, TARIH FROM SIPARIS WHERE CARINO = ?"_s);
        orders.bind(carino).exec();
        while (orders.next()) {
            const QDate day = wire::fromOleDate(orders.realValue(u"TARIH")).date();
            if (day < kFrom || day > kTo)
                continue;
            ++e.orders;
            distributor::Query lines(db, u"SELECT TUTAR, MIKTAR, STOKNO FROM SIPARISSATIR WHERE IDNO = ?"_s);
            lines.bind(orders.intValue(u"IDNO")).exec();
            double amount = 0;
            while (lines.next()) {
                amount += lines.realValue(u"TUTAR");
                e.quantity += lines.realValue(u"MIKTAR");
                e.stocks.insert(lines.intValue(u"STOKNO"));
            }
            // each order's amount as its list shows it, rounded
            e.amount = wire::round2(e.amount + wire::round2(amount));
        }
    }
    return e;
}

void show(Traporform &w, const QString &tab)
{
    auto *pages = w.sayfalar();
    for (int i = 0; i < pages->count(); ++i) {
        if (pages->tabText(i) == tab)
            pages->setCurrentIndex(i);
    }
    w.findChild<QPushButton *>(u"Button1"_s)->click();
}

wire::Table tableOf(const QList<wire::FieldDef> &fields, const std::function<void(wire::PacketWriter &)> &rows)
{
    wire::PacketWriter w(fields);
    rows(w);
    return wire::Table::fromPacket(w.finish());
}

} // namespace

class TestRaporform : public QObject
{
    Q_OBJECT

private slots:
    void initTestCase()
    {
        // amounts in the program's Turkish format, as the screenshots show them
        QLocale::setDefault(QLocale(QLocale::Turkish, QLocale::Turkey));
    }
    void init()
    {
        m_fixture = std::make_unique<DeskFixture>();
        QVERIFY2(m_fixture->started(), qPrintable(m_fixture->error()));
    }
    void cleanup()
    {
        connectionretry::setPauseMs(kBaglantiDenemeAraligiMs);
        m_fixture.reset();
    }

    void opensOnTodayWithTheOrdersTab()
    {
        auto session = m_fixture->session(m_fixture->sessionOf(u"VARKO-DEMO-TEMSILCI"_s));
        Traporform w(*session);
        QCOMPARE(w.windowTitle(), u"Raporlar"_s);
        QCOMPARE(w.tarih1()->date(), QDate::currentDate());
        QCOMPARE(w.tarih2()->date(), QDate::currentDate());
        QCOMPARE(w.sayfalar()->tabText(w.sayfalar()->currentIndex()), u"Alınan Siparişler"_s);
        // nothing is asked before "Göster"
        QVERIFY(m_fixture->requests(u"RaporAlinanSiparisler"_s).isEmpty());
    }

    // one collapsed row per representative, with the amount and the count
    // of its orders in its footer and over all of them in the grid's
    void receivedOrdersByRepresentative_data()
    {
        QTest::addColumn<QString>("device");
        QTest::addColumn<QList<int>>("customers");
        QTest::addColumn<QStringList>("representatives");
        QTest::newRow("representative: his own customers")
            << u"VARKO-DEMO-TEMSILCI"_s << kAhmetsCustomers << QStringList{u"Ahmet Yılmaz"_s};
        QTest::newRow("representative of type 2: everyone's")
            << u"VARKO-DEMO-YONETICI"_s << kAllCustomers
            << QStringList{u"Ahmet Yılmaz"_s, u"Elif Kaya"_s, u"Murat Demir"_s};
    }
    void receivedOrdersByRepresentative()
    {
        QFETCH(QString, device);
        QFETCH(QList<int>, customers);
        QFETCH(QStringList, representatives);
        const Expected expected = expectedFor(*m_fixture, customers);
        QVERIFY(expected.orders > 0);

        auto session = m_fixture->session(m_fixture->sessionOf(device));
        Traporform w(*session);
        w.resize(1100, 650);
        w.show();
        w.tarih1()->setDate(kFrom);
        w.tarih2()->setDate(kTo);
        show(w, u"Alınan Siparişler"_s);

        const QList<wire::Request> sent = m_fixture->requests(u"RaporAlinanSiparisler"_s);
        QCOMPARE(sent.size(), 1);
        QCOMPARE(sent[0].params.at(1).value.toDouble(), oleDay(kFrom));
        QCOMPARE(sent[0].params.at(2).value.toDouble(), oleDay(kTo));

        QCOMPARE(w.siparis().recordCount(), expected.orders);
        widgets::DataGrid *grid = w.siparisGrid();
        QCOMPARE(grid->groupedBy(), u"SATICIADI"_s);
        QVERIFY(!grid->isColumnVisible(u"SATICIADI"));
        widgets::GroupingModel *groups = grid->groupingModel();
        QStringList names;
        int counted = 0;
        double summed = 0;
        for (int g = 0; g < groups->groupCount(); ++g) {
            names << groups->groupKey(g).toString();
            QVERIFY2(!grid->view()->isExpanded(groups->groupIndex(g)), "groups start collapsed");
            // sum of TUTAR, then the count, in every group footer
            summed = wire::round2(summed + groups->groupSummary(g, 0).toDouble());
            QCOMPARE(groups->groupSummary(g, 1).toInt(), groups->groupRecords(g).size());
            counted += groups->groupSummary(g, 1).toInt();
        }
        QCOMPARE(names, representatives);
        QCOMPARE(counted, expected.orders);
        QCOMPARE(summed, expected.amount);
        QCOMPARE(wire::round2(grid->summaryValue(0).toDouble()), expected.amount);
        QCOMPARE(grid->summaryValue(1).toInt(), expected.orders);

        // the order date is a day, shown without a time
        const QString day = w.siparis().displayText(0, u"TARIH");
        QVERIFY2(QDate::fromString(day, u"dd.MM.yyyy"_s).isValid(), qPrintable(day));
        // amounts in the money format
        QCOMPARE(w.siparis().displayFormat(w.siparis().fieldIndex(u"TUTAR")), u"#,###,##0.00"_s);
    }

    void soldStocksLeaveTheOrdersAsTheyWere()
    {
        const Expected expected = expectedFor(*m_fixture, kAhmetsCustomers);
        auto session = m_fixture->session(m_fixture->sessionOf(u"VARKO-DEMO-TEMSILCI"_s));
        Traporform w(*session);
        w.show();
        w.tarih1()->setDate(kFrom);
        w.tarih2()->setDate(kTo);
        show(w, u"Alınan Siparişler"_s);
        const int orders = w.siparis().recordCount();

        // another range for the stocks: the orders keep the first one's
        w.tarih1()->setDate(kFrom.addDays(-100));
        show(w, u"Satılan Stoklar"_s);
        QCOMPARE(m_fixture->requests(u"RaporAlinanSiparisler"_s).size(), 1);
        QCOMPARE(w.siparis().recordCount(), orders);

        w.tarih1()->setDate(kFrom);
        show(w, u"Satılan Stoklar"_s);
        QCOMPARE(m_fixture->requests(u"RaporEnCokSatilanStoklar"_s).size(), 2);
        widgets::DataSet &stok = w.stok();
        QCOMPARE(stok.recordCount(), expected.stocks.size());
        double quantity = 0;
        for (int r = 0; r < stok.recordCount(); ++r)
            quantity += stok.value(r, u"MIKTAR").toDouble();
        QCOMPARE(quantity, expected.quantity);
        QCOMPARE(w.stokGrid()->summaryValue(0).toDouble(), expected.quantity);
        // the best seller first, and focused
        QVERIFY(stok.value(0, u"MIKTAR").toDouble() >= stok.value(stok.recordCount() - 1, u"MIKTAR").toDouble());
        QCOMPARE(w.stokGrid()->focusedRecord(), 0);
        QCOMPARE(w.siparis().recordCount(), orders);
    }

    // the server refuses reports to dealers; the refusal reaches the user
    // through the program's error report and nothing is loaded
    void refusedReportIsReported()
    {
        auto session = m_fixture->session(m_fixture->sessionOf(u"VARKO-DEMO-BAYI"_s));
        Traporform w(*session);
        w.show();
        show(w, u"Alınan Siparişler"_s);
        QCOMPARE(m_fixture->texts(), QStringList{u"Raporlar yalnız satış temsilcilerine açıktır."_s});
        QCOMPARE(m_fixture->shown.first().caption, u"Hata"_s);
        QCOMPARE(w.siparis().recordCount(), 0);
    }

    // a server out of reach: the retries' own boxes, no message of the
    // window, and the grid keeps what it showed
    void unreachableServerKeepsTheGrid()
    {
        connectionretry::setPauseMs(5);
        auto session = m_fixture->session(m_fixture->sessionOf(u"VARKO-DEMO-TEMSILCI"_s));
        Traporform w(*session);
        w.show();
        w.tarih1()->setDate(kFrom);
        w.tarih2()->setDate(kTo);
        show(w, u"Alınan Siparişler"_s);
        const int orders = w.siparis().recordCount();
        QVERIFY(orders > 0);

        QTcpServer probe;
        probe.listen(QHostAddress::LocalHost, 0);
        const quint16 deadPort = probe.serverPort();
        probe.close();
        session->bagc().setPort(deadPort);
        show(w, u"Alınan Siparişler"_s);
        QCOMPARE(m_fixture->shown.size(), kBaglantiDenemeSayisi);
        for (const messages::Shown &s : std::as_const(m_fixture->shown))
            QVERIFY(s.plain);
        QCOMPARE(w.siparis().recordCount(), orders);
    }

    // the window's own fields: a date keeps its day, a text its size, and
    // a field the answer lacks is an error rather than an empty column
    void answerTakenIntoTheWindowsFields()
    {
        const QList<wire::FieldDef> mine = {{u"TARIH"_s, wire::FieldType::DateTime, 0},
                                            {u"KUR"_s, wire::FieldType::String, 5},
                                            {u"IDNO"_s, wire::FieldType::Float, 0}};
        const wire::Table answer = tableOf({{u"IDNO"_s, wire::FieldType::Integer, 0},
                                            {u"EXTRA"_s, wire::FieldType::String, 10},
                                            {u"kur"_s, wire::FieldType::String, 20},
                                            {u"TARIH"_s, wire::FieldType::DateTime, 0}},
                                           [](wire::PacketWriter &w) {
                                               w.integer(7).text(u"x"_s).text(u"TL-USD-EUR"_s).dateTime(45000.75);
                                               w.integer(8).null().null().null();
                                           });
        const wire::Table own = copyIntoFields(answer, mine);
        QCOMPARE(own.fields(), mine);
        QCOMPARE(own.rowCount(), 2);
        QCOMPARE(own.floatValue(0, 0), 45000.0);
        QCOMPARE(own.stringValue(0, 1), u"TL-US"_s);
        QCOMPARE(own.floatValue(0, 2), 7.0);
        QVERIFY(own.isNull(1, 0));
        QVERIFY(own.isNull(1, 1));

        const wire::Table without = tableOf({{u"TARIH"_s, wire::FieldType::DateTime, 0}},
                                            [](wire::PacketWriter &w) { w.dateTime(45000); });
        try {
            copyIntoFields(without, mine);
            QFAIL("a missing field was taken");
        } catch (const wire::WireError &e) {
            QCOMPARE(e.message(), u"Sunucunun yanıtında KUR alanı yok."_s);
        }
    }

    // "Raporlar" of the general menu opens the window over the host
    void menuOpensTheWindow()
    {
        FakePageHost host;
        // the manager sees every representative's orders
        host.useServer(m_fixture->port(), m_fixture->sessionOf(u"VARKO-DEMO-YONETICI"_s));
        installReports(host);
        bool opened = false;
        bool maximized = false;
        whenModal<Traporform>([&](Traporform *w) {
            opened = true;
            maximized = w->windowState().testFlag(Qt::WindowMaximized);
            w->tarih1()->setDate(kFrom);
            w->tarih2()->setDate(kTo);
            show(*w, u"Alınan Siparişler"_s);
            QDir().mkpath(QStringLiteral(VARKO_SCREENSHOTS));
            w->grab().save(QStringLiteral(VARKO_SCREENSHOTS "/reports.png"));
            w->siparisGrid()->expandAll();
            w->grab().save(QStringLiteral(VARKO_SCREENSHOTS "/reports-expanded.png"));
            show(*w, u"Satılan Stoklar"_s);
            w->grab().save(QStringLiteral(VARKO_SCREENSHOTS "/reports-stocks.png"));
            w->reject();
        });
        emit host.reportsRequested();
        QVERIFY(opened);
        QVERIFY(maximized);
    }

private:
    std::unique_ptr<DeskFixture> m_fixture;
};

// the size of a dealer's laptop: the window is maximized on it
VARKO_TEST_MAIN_ON_SCREEN(TestRaporform, 1366, 768)
#include "tst_raporform.moc"
