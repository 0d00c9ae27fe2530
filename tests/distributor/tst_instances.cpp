// Two distributor processes' worth of servers on one PostgreSQL store, as
// behind a load balancer: what one writes the other reads at once, an
// order is taken once however many instances are asked, and instances
// started together seed an empty store once.

#include "fixture.h"

#include <QElapsedTimer>
#include <QThread>

#include <atomic>
#include <optional>

using namespace Qt::StringLiterals;
using wire::Value;

class TestInstances : public QObject
{
    Q_OBJECT

    std::unique_ptr<TestStore> shared;
    std::unique_ptr<DistributorFixture> one;
    std::unique_ptr<DistributorFixture> two;
    wire::TSonucBilgisi dealer;
    // the dealer's representative puts the lines in: a dealer's own lines
    // must carry the store's price, which is beside the point here
    wire::TSonucBilgisi rep;

    QList<Value> addArgs(int stockIndex)
    {
        Query q(one->server().store().database(), u"SELECT STOKNO, BARKOD FROM STOK ORDER BY STOKNO LIMIT 1 OFFSET ?"_s);
        q.bind(stockIndex).exec();
        q.next();
        return {DistributorFixture::object(rep), Value::integer(1001), Value::integer(q.intValue(0)),
                Value::string(q.text(1)), Value::string(u"ad"_s), Value::real(2), Value::real(20), Value::real(10),
                Value::real(0), Value::integer(rep.Sirano()), Value::integer(0), Value::real(0), Value::real(0),
                Value::real(0)};
    }

    static QList<int> lineNumbers(const wire::Table &basket)
    {
        QList<int> lines;
        for (int r = 0; r < basket.rowCount(); ++r)
            lines << basket.intValue(r, basket.indexOf(u"SIRANO"));
        return lines;
    }

    QList<int> basketThrough(DistributorFixture &instance)
    {
        return lineNumbers(instance.table(u"SepetVer2"_s, {Value::integer(1001)}));
    }

    int orderCount()
    {
        Query q(one->server().store().database(), u"SELECT COUNT(*) FROM SIPARIS WHERE CARINO = 1001"_s);
        q.exec();
        q.next();
        return q.intValue(0);
    }

    QList<Value> orderArgs() const
    {
        return {DistributorFixture::object(dealer), Value::integer(1001), Value::integer(2), Value::integer(1),
                Value::string(u"iki sunucu"_s), Value::integer(dealer.Sirano()), Value::integer(1)};
    }

private slots:
    void storeAddresses_data()
    {
        QTest::addColumn<QString>("address");
        QTest::addColumn<QString>("shown"); // empty: refused
        QTest::addColumn<QString>("options");
        QTest::newRow("user, host, port, database")
            << u"postgresql://varko@db.example:6432/varko"_s << u"postgresql://varko@db.example:6432/varko"_s << QString();
        QTest::newRow("default port, short scheme")
            << u"postgres://varko@db.example/varko"_s << u"postgresql://varko@db.example:5432/varko"_s << QString();
        QTest::newRow("password never shown")
            << u"postgresql://varko:s3cret@db.example/varko"_s << u"postgresql://varko@db.example:5432/varko"_s
            << QString();
        QTest::newRow("connection options")
            << u"postgresql://varko@db.example/varko?sslmode=verify-full&connect_timeout=5"_s
            << u"postgresql://varko@db.example:5432/varko"_s << u"sslmode=verify-full;connect_timeout=5"_s;
        QTest::newRow("no database, the password not repeated")
            << u"postgresql://varko:s3cret@db.example/"_s << QString() << QString();
        QTest::newRow("an option that would end the list")
            << u"postgresql://varko@db.example/varko?sslmode=require%3Bhost%3Devil"_s << QString() << QString();
    }

    // what the operator writes in --store, read and shown without secrets
    void storeAddresses()
    {
        QFETCH(QString, address);
        QFETCH(QString, shown);
        QFETCH(QString, options);
        QVERIFY(distributor::ServerAddress::isServerAddress(address));
        try {
            const distributor::ServerAddress a = distributor::ServerAddress::parse(address);
            QVERIFY2(!shown.isEmpty(), "an address that must be refused was taken");
            QCOMPARE(a.shown(), shown);
            QCOMPARE(a.options, options);
        } catch (const distributor::Refusal &e) {
            QVERIFY2(shown.isEmpty(), qPrintable(e.message()));
            QVERIFY(!e.message().contains(u"s3cret"_s));
        }
    }

    void initTestCase()
    {
        if (!TestStore::onPostgresql())
            return;
        shared = std::make_unique<TestStore>();
        one = std::make_unique<DistributorFixture>(*shared);
        two = std::make_unique<DistributorFixture>(*shared);
        rep = one->repSession(kRep, 1001);
        dealer = one->session(kDealer);
    }

    void cleanupTestCase()
    {
        two.reset();
        one.reset();
        shared.reset();
    }

    void whatOneWritesTheOtherReads()
    {
        if (!shared)
            QSKIP("several instances share a PostgreSQL store only (VARKO_TEST_ENGINE=postgresql)");
        QVERIFY(one->call(u"SepetHepsiniSil"_s, {DistributorFixture::object(dealer)}).ok);
        QVERIFY(two->call(u"SepetEkle2"_s, addArgs(1)).ok);
        const QList<int> throughTwo = basketThrough(*two);
        QCOMPARE(throughTwo.size(), 1);
        QCOMPARE(basketThrough(*one), throughTwo);
        // a change made on the first is seen by the second at once: no
        // instance answers from a copy of its own
        QVERIFY(one->call(u"SepetSecimGuncelle"_s, {Value::integer(throughTwo[0]), Value::integer(1)}).ok);
        const wire::Table seen = two->table(u"SepetVer2"_s, {Value::integer(1001)});
        QCOMPARE(seen.intValue(0, seen.indexOf(u"SEC")), 1);
        QVERIFY(one->call(u"SepetHepsiniSil"_s, {DistributorFixture::object(dealer)}).ok);
        QVERIFY(basketThrough(*two).isEmpty());
    }

    void oneBasketOrderedThroughBothGivesOneOrder_data()
    {
        QTest::addColumn<bool>("firstHolds"); // which instance is held inside its order
        QTest::newRow("first instance slow") << true;
        QTest::newRow("second instance slow") << false;
    }

    // Both instances take the order at the same time; the one that comes
    // second must find the basket already ordered, not order it again.
    void oneBasketOrderedThroughBothGivesOneOrder()
    {
        if (!shared)
            QSKIP("several instances share a PostgreSQL store only (VARKO_TEST_ENGINE=postgresql)");
        QFETCH(bool, firstHolds);
        QVERIFY(one->call(u"SepetHepsiniSil"_s, {DistributorFixture::object(dealer)}).ok);
        for (int i = 0; i < 3; ++i)
            QVERIFY(one->call(u"SepetEkle2"_s, addArgs(i)).ok);
        for (int line : basketThrough(*one))
            QVERIFY(one->call(u"SepetSecimGuncelle"_s, {Value::integer(line), Value::integer(1)}).ok);
        const int before = orderCount();

        // the slow one pauses inside its transaction, after the order
        // header: the other must wait for it, then see an empty basket
        std::atomic<bool> inside{false};
        DistributorFixture &slow = firstHolds ? *one : *two;
        DistributorFixture &fast = firstHolds ? *two : *one;
        slow.server().service().setOrderStepHook([&inside](const QString &step) {
            if (step == u"siparis"_s) {
                inside = true;
                QThread::msleep(700);
            }
        });
        std::optional<wire::Response> slowAnswer;
        const quint16 slowPort = slow.server().port();
        const QList<QSslCertificate> trusted = slow.server().certificateChain();
        const QList<Value> args = orderArgs();
        QThread *caller = QThread::create([&slowAnswer, slowPort, trusted, args] {
            wire::RpcClient c;
            c.setTrustedCertificates(trusted);
            c.connectTo(u"127.0.0.1"_s, slowPort, 5000);
            c.open({kDealer, u"BAYI"_s, u"1234"_s}, 30000);
            slowAnswer = c.call(DistributorFixture::request(u"SiparisKaydet"_s, args), 30000);
        });
        caller->start();
        QElapsedTimer waited;
        waited.start();
        while (!inside && waited.elapsed() < 10000)
            QThread::msleep(5);
        QVERIFY(inside);
        const wire::Response fastAnswer = fast.call(u"SiparisKaydet"_s, args);
        caller->wait();
        delete caller;
        slow.server().service().setOrderStepHook({});

        QVERIFY(slowAnswer.has_value());
        QVERIFY2(slowAnswer->ok, qPrintable(slowAnswer->error));
        QVERIFY(!fastAnswer.ok);
        QVERIFY2(fastAnswer.error.contains(u"seçili satır yok"_s), qPrintable(fastAnswer.error));
        QCOMPARE(orderCount(), before + 1);
        QVERIFY(basketThrough(*two).isEmpty());
    }

    // two instances started at once on an empty database: one seeds it,
    // the other waits for it and finds it seeded (no second copy, no error)
    void instancesStartedTogetherSeedOnce()
    {
        if (!shared)
            QSKIP("several instances share a PostgreSQL store only (VARKO_TEST_ENGINE=postgresql)");
        const TestStore empty;
        distributor::Store first(empty.address());
        distributor::Store second(empty.address());
        QString failure;
        QThread *other = QThread::create([&second, &failure] {
            try {
                distributor::seedStore(second, distributor::DataSize::Small);
            } catch (const distributor::Refusal &e) {
                failure = e.message();
            }
        });
        other->start();
        distributor::seedStore(first, distributor::DataSize::Small);
        other->wait();
        delete other;
        QVERIFY2(failure.isEmpty(), qPrintable(failure));
        Query q(first.database(), u"SELECT (SELECT COUNT(*) FROM KULLANICI), (SELECT COUNT(*) FROM STOK)"_s);
        q.exec();
        q.next();
        QCOMPARE(q.intValue(0), int(distributor::demoUsers().size()));
        QCOMPARE(q.intValue(1), distributor::stockCountFor(distributor::DataSize::Small));
        QCOMPARE(first.schemaVersion(), distributor::Store::kSchemaVersion);
    }
};

QTEST_MAIN(TestInstances)
#include "tst_instances.moc"
