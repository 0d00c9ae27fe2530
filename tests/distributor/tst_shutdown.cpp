// Stopping the distributor while an order is being saved: SIGTERM lets
// the order finish and answers it before the process ends; SIGKILL leaves
// no part of it. Either way the store holds the whole order or none, and
// the distributor starts again on it.
//
// The distributor runs in a child process: this test program started
// again with "--serve <folder>", which slows the order down between its
// steps and says when it is in the middle of one.

#include "fixture.h"

#include <distributor/stopsignals.h>

#include <QDir>
#include <QFile>
#include <QGuiApplication>
#include <QProcess>
#include <QThread>

#include <csignal>
#include <cstdio>
#include <cstring>
#include <thread>

using namespace Qt::StringLiterals;
using wire::Value;

namespace {

constexpr char kInOrder[] = "IN-ORDER";

// the child: a distributor whose order submission pauses after the lines
int serve(int argc, char **argv)
{
    QGuiApplication app(argc, argv);
    distributor::DistributorOptions o;
    o.port = 0;
    o.webPort = 0;
    o.webTlsPort = 0;
    o.dataFolder = QString::fromLocal8Bit(argv[2]);
    if (argc >= 4)
        o.store = QString::fromLocal8Bit(argv[3]);
    distributor::Distributor d(o);
    QString error;
    if (!d.start(&error)) {
        std::fprintf(stderr, "%s\n", qPrintable(error));
        return 1;
    }
    d.service().setOrderStepHook([](const QString &step) {
        if (step == u"satirlar"_s) {
            std::printf("%s\n", kInOrder);
            std::fflush(stdout);
            QThread::msleep(1500);
        }
    });
    distributor::quitOnStopSignals(app);
    std::printf("PORT %u\n", d.port());
    std::fflush(stdout);
    const int code = app.exec();
    d.stop();
    std::printf("STOPPED\n");
    std::fflush(stdout);
    return code;
}

struct Counts
{
    int orders = 0;
    int orderLines = 0;
    int selected = 0; // selected basket lines of customer 1001
};

Counts countsIn(distributor::Store &store)
{
    Query q(store.database(), u"SELECT (SELECT COUNT(*) FROM SIPARIS), (SELECT COUNT(*) FROM SIPARISSATIR),"
                              " (SELECT COUNT(*) FROM SEPET WHERE CARINO = 1001 AND SEC = 1)"_s);
    q.exec();
    q.next();
    return {q.intValue(0), q.intValue(1), q.intValue(2)};
}

// waits for a line that starts with `prefix` on the child's output
QByteArray lineFrom(QProcess &child, const QByteArray &prefix, QByteArray &seen, int timeoutMs = 30000)
{
    QDeadlineTimer deadline(timeoutMs);
    for (;;) {
        for (const QByteArray &line : seen.split('\n')) {
            if (line.startsWith(prefix))
                return line;
        }
        if (deadline.hasExpired() || child.state() == QProcess::NotRunning)
            return QByteArray();
        child.waitForReadyRead(100);
        seen += child.readAllStandardOutput();
    }
}

} // namespace

class TestShutdown : public QObject
{
    Q_OBJECT

private slots:
    void signalDuringOrder_data()
    {
        QTest::addColumn<int>("signal");
        QTest::newRow("SIGTERM finishes the order") << int(SIGTERM);
        QTest::newRow("SIGKILL leaves none of it") << int(SIGKILL);
    }

    void signalDuringOrder()
    {
        QFETCH(int, signal);
        const bool graceful = signal == SIGTERM;
        const TestStore shared;
        wire::TSonucBilgisi dealer;
        Counts before;
        QList<Value> order;
        {
            // a store with two more selected lines in the dealer's basket
            DistributorFixture prepare(shared);
            // lines at a price of the test's choosing: the representative's
            const wire::TSonucBilgisi rep = prepare.repSession(kRep, 1001);
            dealer = prepare.session(kDealer);
            Query q(prepare.server().store().database(), u"SELECT STOKNO, BARKOD FROM STOK ORDER BY STOKNO LIMIT 2"_s);
            q.exec();
            while (q.next()) {
                const QList<Value> add{DistributorFixture::object(rep), Value::integer(1001), Value::integer(q.intValue(0)),
                                       Value::string(q.text(1)), Value::string(u"ad"_s), Value::real(2), Value::real(20),
                                       Value::real(10), Value::real(0), Value::integer(rep.Sirano()), Value::integer(0),
                                       Value::real(0), Value::real(0), Value::real(0)};
                QVERIFY(prepare.call(u"SepetEkle2"_s, add).ok);
            }
            const wire::Table basket = prepare.table(u"SepetVer2"_s, {Value::integer(1001)});
            for (int r = 0; r < basket.rowCount(); ++r)
                QVERIFY(prepare.call(u"SepetSecimGuncelle"_s,
                                     {Value::integer(basket.intValue(r, basket.indexOf(u"SIRANO"))), Value::integer(1)})
                            .ok);
            before = countsIn(prepare.server().store());
            QVERIFY(before.selected >= 2);
            order = {DistributorFixture::object(dealer), Value::integer(1001), Value::integer(2), Value::integer(1),
                     Value::string(u"acil"_s), Value::integer(dealer.Sirano()), Value::integer(1)};
        }

        QProcess child;
        child.setProcessChannelMode(QProcess::SeparateChannels);
        child.start(QCoreApplication::applicationFilePath(), {u"--serve"_s, shared.folder(), shared.address()});
        QVERIFY(child.waitForStarted());
        QByteArray out;
        const QByteArray portLine = lineFrom(child, "PORT ", out);
        QVERIFY2(!portLine.isEmpty(), child.readAllStandardError().constData());
        const quint16 port = quint16(portLine.mid(5).trimmed().toUInt());

        std::optional<wire::Response> answer;
        QString failure;
        // the child serves with the certificate of the data folder
        QFile certificate(QDir(shared.folder()).filePath(QString::fromUtf16(distributor::kCertificateFileName)));
        QVERIFY(certificate.open(QIODevice::ReadOnly));
        const QList<QSslCertificate> trusted = QSslCertificate::fromData(certificate.readAll());
        std::thread caller([&] {
            try {
                wire::RpcClient client;
                client.setTrustedCertificates(trusted);
                client.connectTo(u"127.0.0.1"_s, port, 5000);
                client.open({kDealer, u"BAYI"_s, u"1234"_s}, 20000);
                answer = client.call(DistributorFixture::request(u"SiparisKaydet"_s, order), 20000);
            } catch (const wire::WireError &e) {
                failure = e.message();
            }
        });
        const bool inOrder = !lineFrom(child, kInOrder, out).isEmpty();
        if (inOrder)
            ::kill(pid_t(child.processId()), signal);
        caller.join();
        QVERIFY(inOrder);
        QVERIFY(child.waitForFinished(15000));
        out += child.readAllStandardOutput();

        distributor::Store store(shared.location());
        const Counts after = countsIn(store);
        if (graceful) {
            // the order in flight was finished and answered before the end
            QCOMPARE(child.exitStatus(), QProcess::NormalExit);
            QCOMPARE(child.exitCode(), 0);
            QVERIFY(out.contains("STOPPED"));
            QVERIFY2(answer && answer->ok, qPrintable(answer ? answer->error : failure));
            QVERIFY(answer->at(7)->toBoolean());
            QCOMPARE(after.orders, before.orders + 1);
            QCOMPARE(after.orderLines, before.orderLines + before.selected);
            QCOMPARE(after.selected, 0);
        } else {
            QCOMPARE(child.exitStatus(), QProcess::CrashExit);
            QVERIFY(!answer);
            QCOMPARE(failure, u"Sunucu bağlantıyı kapattı."_s);
            QCOMPARE(after.orders, before.orders);
            QCOMPARE(after.orderLines, before.orderLines);
            QCOMPARE(after.selected, before.selected);
        }

        // the distributor starts again on the store it left
        DistributorFixture again(shared);
        QCOMPARE(again.call(u"SiparisKaydet"_s, order).ok, !graceful);
        const Counts last = countsIn(again.server().store());
        QCOMPARE(last.orders, before.orders + 1);
        QCOMPARE(last.selected, 0);
    }
};

int main(int argc, char **argv)
{
    if (argc >= 3 && std::strcmp(argv[1], "--serve") == 0)
        return serve(argc, argv);
    QGuiApplication app(argc, argv);
    TestShutdown test;
    return QTest::qExec(&test, argc, argv);
}

#include "tst_shutdown.moc"
