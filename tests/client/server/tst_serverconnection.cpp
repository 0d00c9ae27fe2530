/*
 * Tests ServerConnection on its own against a FakeServer on loopback: its default settings and
 * port parsing, cloning, open/call/close cycles, failures when nobody listens or the address is
 * unusable, recovery after the server goes away, a clone used on another thread, the credentials
 * each opening carries, and refusal of a server that fails the TLS check. Each test builds its own
 * server and connections. The one piece of state that outlives a test function is the
 * VARKO_SUNUCU_SERTIFIKASI environment variable; the last test sets it and then puts it back to
 * the fake's certificate.
 */
#include "fakeserver.h"

#include "serverconnection.h"

#include "wire/wireerror.h"

#include "distributor/certificate.h"

#include <QElapsedTimer>
#include <QFile>
#include <QTcpServer>
#include <QTemporaryDir>
#include <QTest>
#include <QThread>

using namespace Qt::StringLiterals;

namespace {

// A method with no parameters whose canned answer is text, used here as the simplest full round
// trip.
wire::Request kayanYazi()
{
    return {u"TServerMethods1.KayanYaziGetir"_s, {}};
}

// a loopback port that nobody listens on
quint16 closedPort()
{
    // Listening on port 0 lets the OS pick a free loopback port, and closing the probe leaves that
    // port with no listener. The function returns 0 when the probe cannot listen, and the caller
    // checks for that.
    QTcpServer probe;
    if (!probe.listen(QHostAddress::LocalHost, 0))
        return 0;
    const quint16 port = probe.serverPort();
    probe.close();
    return port;
}

} // namespace

class TestServerConnection : public QObject
{
    Q_OBJECT

private slots:
    void settingsAreTheDriversOwn_data();
    void settingsAreTheDriversOwn();
    void portHelpersReadAndWriteTheSetting_data();
    void portHelpersReadAndWriteTheSetting();
    void cloneIsClosedWithTheSameSettings();
    void cloneOpensItsOwnChannel();
    void openCallClose();
    void openAgainstClosedPortFailsWithinTimeout();
    void openWithoutUsableAddressIsRefused_data();
    void openWithoutUsableAddressIsRefused();
    void callOnClosedConnectionRaises();
    void largeAnswerArrivesWholeAndTheChannelGoesOn();
    void serverGoneClosesConnectionAndReopenWorks();
    void cloneServesABodyOnAnotherThread();
    void openingProvesTheCredentialsOfEveryClone();
    void serverThatCannotProveItselfIsRefused_data();
    void serverThatCannotProveItselfIsRefused();
};

void TestServerConnection::settingsAreTheDriversOwn_data()
{
    QTest::addColumn<QString>("key");
    QTest::addColumn<QString>("value");
    QTest::newRow("plain TCP") << u"CommunicationProtocol"_s << u"tcp/ip"_s;
    QTest::newRow("port 9090") << u"Port"_s << u"9090"_s;
    QTest::newRow("host set at sign-in") << u"HostName"_s << QString();
    QTest::newRow("context") << u"DatasnapContext"_s << u"datasnap/"_s;
    QTest::newRow("no filters of the driver") << u"Filters"_s << u"{}"_s;
    QTest::newRow("proxy port carried") << u"DSProxyPort"_s << u"8090"_s;
}

void TestServerConnection::settingsAreTheDriversOwn()
{
    QFETCH(QString, key);
    QFETCH(QString, value);
    const ServerConnection c;
    QVERIFY(c.params().contains(key));
    QCOMPARE(c.param(key), value);
    // The six rows cover the whole default set, so an added or dropped key fails every row, not
    // just one.
    QCOMPARE(c.params().size(), 6);
    QCOMPARE(c.driverName(), u"DataSnap"_s);
    QCOMPARE(c.connectionName(), u"DataSnapCONNECTION"_s);
    QCOMPARE(c.loginPrompt(), false);
    QCOMPARE(c.isOpen(), false);
    QVERIFY(c.connectTimeout() > 0);
    QVERIFY(c.callTimeout() > 0);
}

void TestServerConnection::portHelpersReadAndWriteTheSetting_data()
{
    QTest::addColumn<QString>("text");
    QTest::addColumn<int>("port");
    QTest::newRow("default") << u"9090"_s << 9090;
    QTest::newRow("highest port") << u"65535"_s << 65535;
    QTest::newRow("too large") << u"70000"_s << 0;
    QTest::newRow("not a number") << u"port"_s << 0;
    QTest::newRow("empty") << QString() << 0;
}

void TestServerConnection::portHelpersReadAndWriteTheSetting()
{
    QFETCH(QString, text);
    QFETCH(int, port);
    ServerConnection c;
    c.setParam(u"Port"_s, text);
    QCOMPARE(int(c.port()), port);
    // setPort writes the setting's text, so param("Port") and port() always agree after it: 8123
    // becomes "8123".
    c.setPort(8123);
    QCOMPARE(c.param(u"Port"_s), u"8123"_s);
    QCOMPARE(c.port(), quint16(8123));
}

void TestServerConnection::cloneIsClosedWithTheSameSettings()
{
    FakeServer server;
    ServerConnection original;
    original.setHostName(u"127.0.0.1"_s);
    original.setPort(server.port());
    original.setParam(u"Filters"_s, u"{}"_s);
    // The timeouts are set to values unlike the defaults, so a clone that took defaults instead of
    // copies would fail the comparisons below.
    original.setConnectTimeout(1234);
    original.setCallTimeout(4321);
    // The original is opened first, to show that a clone of an open connection still starts
    // closed.
    original.open();
    QVERIFY(original.isOpen());

    const std::unique_ptr<ServerConnection> copy = original.clone();
    QVERIFY(copy);
    QCOMPARE(copy->isOpen(), false);
    QCOMPARE(copy->params(), original.params());
    QCOMPARE(copy->driverName(), original.driverName());
    QCOMPARE(copy->connectionName(), original.connectionName());
    QCOMPARE(copy->loginPrompt(), original.loginPrompt());
    QCOMPARE(copy->connectTimeout(), 1234);
    QCOMPARE(copy->callTimeout(), 4321);
    QVERIFY(original.isOpen());

    // a later change of the original leaves the clone alone
    original.setHostName(u"elsewhere.invalid"_s);
    QCOMPARE(copy->hostName(), u"127.0.0.1"_s);
}

void TestServerConnection::cloneOpensItsOwnChannel()
{
    FakeServer server;
    ServerConnection original;
    original.setHostName(u"127.0.0.1"_s);
    original.setPort(server.port());
    original.open();
    const std::unique_ptr<ServerConnection> copy = original.clone();
    // The clone opens a second channel of its own rather than sharing the original's.
    copy->open();
    QVERIFY(copy->isOpen());
    QVERIFY(copy->call(kayanYazi()).ok);
    copy->close();
    QVERIFY(!copy->isOpen());
    // closing the clone does not touch the original
    QVERIFY(original.isOpen());
    QVERIFY(original.call(kayanYazi()).ok);
    // Two requests, one from each connection's call; openings are recorded apart from requests.
    QCOMPARE(server.requests().size(), 2);
}

void TestServerConnection::openCallClose()
{
    FakeServer server;
    ServerConnection c;
    c.setHostName(u"127.0.0.1"_s);
    c.setPort(server.port());
    c.open();
    QVERIFY(c.isOpen());
    c.open(); // already open: kept as it is
    QVERIFY(c.isOpen());
    const wire::Response r = c.call(kayanYazi());
    QVERIFY(r.ok);
    // The text result of a method with no parameters sits at ordinal 0; it is checked for presence
    // before it is read.
    QVERIFY(r.at(0));
    QCOMPARE(r.at(0)->toString(), u"yanıt ğüşİ"_s);
    c.close();
    QVERIFY(!c.isOpen());
    c.close(); // closing twice is harmless
    // A closed connection reopens with the same settings.
    c.open();
    QVERIFY(c.call(kayanYazi()).ok);
}

void TestServerConnection::largeAnswerArrivesWholeAndTheChannelGoesOn()
{
    // far more than the sockets hold: the server encrypts and hands it
    // out in slices as the client takes them
    FakeServer server;
    // The size is 12 * 1024 * 1024 + 7 = 12,582,919 bytes; the extra 7 keeps the length off a
    // round boundary.
    QByteArray large(12 * 1024 * 1024 + 7, Qt::Uninitialized);
    for (qsizetype i = 0; i < large.size(); ++i)
        large[i] = char((i * 7919) >> 5);
    wire::Response answer;
    // The stream goes at ordinal 0, where the first answer value of a method with no parameters
    // sits.
    answer.values = {{0, wire::Value::stream(large)}};
    server.setAnswer(u"TServerMethods1.KayanYaziGetir"_s, answer);

    ServerConnection c;
    c.setHostName(u"127.0.0.1"_s);
    c.setPort(server.port());
    c.open();
    // A second round shows the channel is left in a usable state after the large answer.
    for (int round = 0; round < 2; ++round) {
        const wire::Response r = c.call(kayanYazi());
        QVERIFY(r.ok);
        QVERIFY(r.at(0));
        QVERIFY(r.at(0)->bytes() == large);
    }
    QVERIFY(c.isOpen());
    // Only one opening was recorded, so both rounds ran over the first channel without
    // reconnecting.
    QCOMPARE(server.openings().size(), 1);
}

void TestServerConnection::openAgainstClosedPortFailsWithinTimeout()
{
    // The port had no listener when the probe closed it.
    const quint16 port = closedPort();
    QVERIFY(port != 0);
    ServerConnection c;
    c.setHostName(u"127.0.0.1"_s);
    c.setPort(port);
    // 3000 ms is the bound the elapsed-time check below measures against.
    c.setConnectTimeout(3000);
    QElapsedTimer clock;
    clock.start();
    try {
        c.open();
        QFAIL("open() must fail when nobody listens");
    } catch (const wire::WireError &e) {
        // The message names the host and port the connection tried.
        QVERIFY2(e.message().contains(u"127.0.0.1:%1"_s.arg(port)), qPrintable(e.message()));
        // the reason in Turkish, as the retry box shows it
        QCOMPARE(e.message(), u"127.0.0.1:%1 sunucusuna bağlanılamadı: sunucu bağlantıyı reddetti"_s.arg(port));
    }
    // refused at once on loopback; the time-out is the upper bound
    QVERIFY2(clock.elapsed() < c.connectTimeout() + 2000, qPrintable(QString::number(clock.elapsed())));
    // A failed open leaves the connection closed.
    QVERIFY(!c.isOpen());
}

void TestServerConnection::openWithoutUsableAddressIsRefused_data()
{
    QTest::addColumn<QString>("host");
    QTest::addColumn<QString>("port");
    QTest::addColumn<QString>("message");
    // A host made of spaces only counts as not set. A port that is not a number, or is 0, is
    // refused with its text quoted.
    QTest::newRow("host never set") << QString() << u"9090"_s << u"Sunucu adresi belirtilmedi."_s;
    QTest::newRow("blank host") << u"  "_s << u"9090"_s << u"Sunucu adresi belirtilmedi."_s;
    QTest::newRow("port not a number") << u"127.0.0.1"_s << u"x"_s << u"Geçersiz sunucu portu: \"x\"."_s;
    QTest::newRow("port 0") << u"127.0.0.1"_s << u"0"_s << u"Geçersiz sunucu portu: \"0\"."_s;
}

void TestServerConnection::openWithoutUsableAddressIsRefused()
{
    QFETCH(QString, host);
    QFETCH(QString, port);
    QFETCH(QString, message);
    ServerConnection c;
    c.setHostName(host);
    c.setParam(u"Port"_s, port);
    try {
        c.open();
        QFAIL("open() must refuse");
    } catch (const wire::WireError &e) {
        // The message is compared whole, so its exact wording is part of what is tested.
        QCOMPARE(e.message(), message);
    }
    QVERIFY(!c.isOpen());
}

void TestServerConnection::callOnClosedConnectionRaises()
{
    ServerConnection c;
    // A connection that was never opened throws WireError on call rather than returning a failed
    // Response.
    QVERIFY_THROWS_EXCEPTION(wire::WireError, c.call(kayanYazi()));
}

void TestServerConnection::serverGoneClosesConnectionAndReopenWorks()
{
    auto server = std::make_unique<FakeServer>();
    ServerConnection c;
    c.setHostName(u"127.0.0.1"_s);
    c.setPort(server->port());
    c.setCallTimeout(3000);
    c.open();
    QVERIFY(c.call(kayanYazi()).ok);
    // Shutting down ends this channel. The next call throws within the 3000 ms call timeout and
    // leaves the connection closed. Opening again then fails, because nothing listens on the old
    // port.
    server->shutdown();
    QVERIFY_THROWS_EXCEPTION(wire::WireError, c.call(kayanYazi()));
    QVERIFY(!c.isOpen());
    QVERIFY_THROWS_EXCEPTION(wire::WireError, c.open());

    // a server back on a port: the same connection opens a fresh channel
    server = std::make_unique<FakeServer>();
    // The new server has a new port, so the setting must change before open can succeed.
    c.setPort(server->port());
    c.open();
    QVERIFY(c.call(kayanYazi()).ok);
}

void TestServerConnection::cloneServesABodyOnAnotherThread()
{
    // a background body opens, uses and closes its own clone on its thread
    // while the original keeps serving this thread
    FakeServer server;
    ServerConnection bagc;
    bagc.setHostName(u"127.0.0.1"_s);
    bagc.setPort(server.port());
    bagc.open();

    QString answer;
    QString failure;
    // The clone is made on this thread before the body starts; only the body thread touches it
    // after that.
    std::unique_ptr<ServerConnection> clone = bagc.clone();
    // The lambda captures by reference. answer and failure are written on the body thread and are
    // read here only after wait returns.
    std::unique_ptr<QThread> body(QThread::create([&] {
        try {
            clone->open();
            answer = clone->call(kayanYazi()).at(0)->toString();
            clone->close();
        } catch (const wire::WireError &e) {
            failure = e.message();
        }
    }));
    body->start();
    // This call runs while the body may be in the middle of its own call, so two channels are in
    // use at once.
    QVERIFY(bagc.call(kayanYazi()).ok);
    // The wait is bounded at 10 s, so a hang fails the test instead of blocking it.
    QVERIFY(body->wait(10000));
    QCOMPARE(failure, QString());
    QCOMPARE(answer, u"yanıt ğüşİ"_s);
    QVERIFY(bagc.isOpen());
    // One request came from each connection.
    QCOMPARE(server.requests().size(), 2);
}

void TestServerConnection::openingProvesTheCredentialsOfEveryClone()
{
    FakeServer server;
    ServerConnection bagc;
    bagc.setHostName(u"127.0.0.1"_s);
    bagc.setPort(server.port());
    // The arguments are device, user and password, in the order the opening checks below read them
    // back.
    bagc.setCredentials(u"WD-123"_s, u"BAYI"_s, u"1234"_s);
    bagc.open();
    QVERIFY(bagc.signedIn());
    const std::unique_ptr<ServerConnection> copy = bagc.clone();
    copy->open();
    QVERIFY(copy->signedIn());
    QVERIFY(copy->call(kayanYazi()).ok);

    const QList<wire::Opening> openings = server.openings();
    // Two openings: the clone sends the same credentials again when it opens. The fake signs in
    // any opening that names a user, so both connections report signedIn.
    QCOMPARE(openings.size(), 2);
    for (const wire::Opening &o : openings) {
        QCOMPARE(o.device, u"WD-123"_s);
        QCOMPARE(o.user, u"BAYI"_s);
        QCOMPARE(o.password, u"1234"_s);
    }
    // before a sign-in a connection proves nobody, and says so
    ServerConnection fresh;
    fresh.setHostName(u"127.0.0.1"_s);
    fresh.setPort(server.port());
    fresh.open();
    QVERIFY(!fresh.signedIn());
    // An opening with no user is still recorded, with an empty user.
    QCOMPARE(server.openings().last().user, QString());
}

// The password is never sent to a server that does not prove, in TLS, to
// be the one the program trusts.
void TestServerConnection::serverThatCannotProveItselfIsRefused_data()
{
    QTest::addColumn<bool>("tls");
    QTest::addColumn<QString>("trusted"); // "other": another server's certificate; "missing": no file
    QTest::addColumn<QString>("message");
    // The message column holds a part of the expected text, matched with contains.
    QTest::newRow("server with another certificate") << true << u"other"_s
                                                     << u"sunucusunun kimliği doğrulanamadı"_s;
    QTest::newRow("server without TLS") << false << QString() << u"güvenli bağlantı (TLS) kurmadı"_s;
    QTest::newRow("trusted certificate file missing") << true << u"missing"_s << u"Sunucu sertifikası okunamadı"_s;
}

void TestServerConnection::serverThatCannotProveItselfIsRefused()
{
    QFETCH(bool, tls);
    QFETCH(QString, trusted);
    QFETCH(QString, message);
    FakeServer server(tls ? FakeServer::Transport::Tls : FakeServer::Transport::PlainTcp);
    // The temporary directory is removed at the end of scope. In the "missing" row no file is
    // written, so the variable points at a path that does not exist.
    QTemporaryDir dir;
    const QString file = dir.filePath(u"trusted.crt"_s);
    if (trusted == u"other"_s) {
        QFile f(file);
        QVERIFY(f.open(QIODevice::WriteOnly));
        f.write(distributor::makeSelfSignedCertificate(u"Başka sunucu"_s, {u"localhost"_s},
                                                       {QHostAddress(QHostAddress::LocalHost)})
                    .certificate);
    }
    // The plain-TCP row has no trusted value, so it leaves the variable as it was.
    if (!trusted.isEmpty())
        qputenv("VARKO_SUNUCU_SERTIFIKASI", QFile::encodeName(file));

    ServerConnection c;
    c.setHostName(u"127.0.0.1"_s);
    c.setPort(server.port());
    c.setConnectTimeout(3000);
    c.setCredentials(u"WD-123"_s, u"BAYI"_s, u"1234"_s);
    try {
        c.open();
        QFAIL("open() must refuse the server");
    } catch (const wire::WireError &e) {
        QVERIFY2(e.message().contains(message), qPrintable(e.message()));
    }
    QVERIFY(!c.isOpen());
    // The server recorded no opening, so open stopped before any opening was sent.
    QVERIFY(server.openings().isEmpty());
    // Puts the variable back to the fake's own certificate, so later tests in the same process
    // trust the fake again.
    qputenv("VARKO_SUNUCU_SERTIFIKASI", QFile::encodeName(FakeServer::certificateFile()));
}

QTEST_MAIN(TestServerConnection)
#include "tst_serverconnection.moc"
