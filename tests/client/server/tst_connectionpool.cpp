#include "fakeserver.h"

#include "connectionpool.h"

#include <QTest>
#include <QThread>

#include <memory>

using namespace Qt::StringLiterals;

namespace {

wire::Request kayanYazi()
{
    return {u"TServerMethods1.KayanYaziGetir"_s, {}};
}

std::unique_ptr<ServerConnection> settingsFor(quint16 port)
{
    auto c = std::make_unique<ServerConnection>();
    c->setHostName(u"127.0.0.1"_s);
    c->setPort(port);
    c->setCredentials(u"CIHAZ-1"_s, u"BAYI"_s, u"1234"_s);
    return c;
}

// takes a connection from the pool on a thread of its own, calls once
// over it and gives it back there, as a pool thread's call does; tells
// whether it came open from the pool
bool callOnAnotherThread(ConnectionPool &pool, const ServerConnection &like, bool *ok)
{
    bool cameOpen = false;
    *ok = false;
    std::unique_ptr<QThread> body(QThread::create([&] {
        std::unique_ptr<ServerConnection> c = pool.take(like);
        cameOpen = c->isOpen();
        try {
            c->open();
            *ok = c->call(kayanYazi()).ok;
        } catch (...) {
            c->close();
        }
        pool.giveBack(std::move(c));
    }));
    body->start();
    body->wait();
    return cameOpen;
}

} // namespace

class TestConnectionPool : public QObject
{
    Q_OBJECT

private slots:
    void keptConnectionCarriesTheCallsOfOtherThreads()
    {
        FakeServer server;
        ConnectionPool pool;
        const auto like = settingsFor(server.port());
        bool ok = false;
        QVERIFY(!callOnAnotherThread(pool, *like, &ok));
        QVERIFY(ok);
        for (int round = 0; round < 3; ++round) {
            QVERIFY(callOnAnotherThread(pool, *like, &ok));
            QVERIFY(ok);
        }
        // and on this thread too
        std::unique_ptr<ServerConnection> here = pool.take(*like);
        QVERIFY(here->isOpen());
        QVERIFY(here->call(kayanYazi()).ok);
        QCOMPARE(server.openings().size(), 1);
        QCOMPARE(server.openings().first().user, u"BAYI"_s);
    }

    // what a kept connection must not carry: another user's call, another
    // server's, one the server may have closed as idle, one it did close
    void unfitConnectionIsClosedNotGivenOut_data()
    {
        QTest::addColumn<QString>("change");
        QTest::newRow("another user signed in") << u"user"_s;
        QTest::newRow("another password") << u"password"_s;
        QTest::newRow("another port") << u"port"_s;
        QTest::newRow("kept too long") << u"age"_s;
        QTest::newRow("closed by the server") << u"server closed"_s;
    }
    void unfitConnectionIsClosedNotGivenOut()
    {
        QFETCH(QString, change);
        auto server = std::make_unique<FakeServer>();
        ConnectionPool pool(ConnectionPool::kDefaultMaxIdle, 200);
        const auto like = settingsFor(server->port());
        bool ok = false;
        callOnAnotherThread(pool, *like, &ok);
        QVERIFY(ok);
        QCOMPARE(pool.idleCount(), 1);

        auto next = like->clone();
        if (change == u"user"_s)
            next->setCredentials(u"CIHAZ-1"_s, u"PLASIYER"_s, u"1234"_s);
        else if (change == u"password"_s)
            next->setCredentials(u"CIHAZ-1"_s, u"BAYI"_s, u"4321"_s);
        else if (change == u"port"_s)
            next->setPort(quint16(server->port() + 1));
        else if (change == u"age"_s)
            QThread::msleep(300);
        else if (change == u"server closed"_s) {
            server->shutdown(); // ends every connection
            QThread::msleep(50); // its end crosses the loopback
        }
        std::unique_ptr<ServerConnection> taken = pool.take(*next);
        QVERIFY(!taken->isOpen());
        QVERIFY(taken->opensLike(*next));
        QCOMPARE(pool.idleCount(), 0);
    }

    void keepsNoMoreThanItsLimit()
    {
        FakeServer server;
        ConnectionPool pool(2);
        const auto like = settingsFor(server.port());
        std::vector<std::unique_ptr<ServerConnection>> open;
        for (int i = 0; i < 3; ++i) {
            open.push_back(pool.take(*like));
            open.back()->open();
        }
        for (auto &c : open)
            pool.giveBack(std::move(c));
        QCOMPARE(pool.idleCount(), 2);
        // a closed one is not kept at all
        pool.giveBack(like->clone());
        QCOMPARE(pool.idleCount(), 2);
    }
};

QTEST_GUILESS_MAIN(TestConnectionPool)
#include "tst_connectionpool.moc"
