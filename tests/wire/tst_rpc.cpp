/*
 * Runs an RpcServer on its own thread with a small test handler and drives it two ways. RpcClient
 * makes ordinary calls, and RawClient, a bare socket with a FrameReader, sends bytes a
 * well-behaved client never would. TestServer moves the server to a thread with the server event
 * dispatcher, listens on an ephemeral localhost port, and on destruction shuts down, stops the
 * thread and deletes the server. handle() picks its behaviour from the method name and can echo,
 * sleep, throw, refuse, or answer too much or too large. The tests check answers and error frames,
 * timeouts, connection and memory caps, rate limits and shutdown while requests are in flight.
 */
#include <wire/eventdispatcher.h>
#include <wire/frame.h>
#include <wire/handover.h>
#include <wire/message.h>
#include <wire/rpcclient.h>
#include <wire/rpcserver.h>
#include <wire/wireerror.h>

#include <QTcpSocket>
#include <QTest>
#include <QThread>

#include <atomic>
#include <functional>
#include <memory>
#include <thread>
#include <vector>

using namespace Qt::StringLiterals;
using namespace wire;

namespace {

constexpr int kTimeoutMs = 10000;

// The server lives on a thread of its own: the clients of the tests block
// the test thread, so it cannot also run the server's accept loop.
class TestServer
{
public:
    // The server is created on the heap so that it can be moved to m_thread. prepare runs before
    // the move, so setup such as addRateLimit still happens on the test thread.
    explicit TestServer(RpcServer::CallerHandler handler, const ServerLimits &limits = ServerLimits(),
                        std::function<void(RpcServer &)> prepare = {})
        : m_server(new RpcServer(std::move(handler)))
    {
        m_server->setLimits(limits);
        if (prepare)
            prepare(*m_server);
        // the dispatcher the distributor runs its servers on
        if (QAbstractEventDispatcher *dispatcher = createServerEventDispatcher())
            m_thread.setEventDispatcher(dispatcher);
        m_server->moveToThread(&m_thread);
        m_thread.start();
        // listen has to run on the server's thread. If it fails, m_port stays 0, which
        // callsAndAnswers checks through port().
        wire::runOnThreadAndWait(
            m_server,
            [this] {
                if (m_server->listen(QHostAddress::LocalHost, 0))
                    m_port = m_server->serverPort();
            });
    }
    ~TestServer()
    {
        // The order matters. Shutdown runs on the server thread while that thread still processes
        // events. The thread is then stopped and waited for, and only after that is the server
        // deleted from this thread.
        shutdown();
        m_thread.quit();
        m_thread.wait();
        delete m_server;
    }

    quint16 port() const { return m_port; }
    int connectionCount() const { return m_server->connectionCount(); }
    void shutdown()
    {
        wire::runOnThreadAndWait(m_server, [this] { m_server->shutdown(); });
    }

private:
    QThread m_thread;
    RpcServer *m_server;
    quint16 m_port = 0;
};

// Shared by every SlowEcho call across all connections. g_running counts the calls inside SlowEcho
// at this moment, and g_peak the most seen at once. concurrentClients resets both before it
// starts.
std::atomic<int> g_running{0};
std::atomic<int> g_peak{0};

Response handle(const Request &request, Caller &caller)
{
    // "TServerMethods1." is 16 characters, the prefix request() adds, so mid(16) leaves the bare
    // method name.
    const QString method = request.command.mid(16);
    if (method == u"SignIn") {
        // The flag is set on the Caller, so later calls on the same connection see it, as WhoAmI
        // reports in idleTimeOutLongerAfterSignIn.
        caller.signedIn = true;
        return Response();
    }
    if (method == u"WhoAmI") {
        Response r;
        r.values = {{0, Value::string(caller.address.toString())}, {1, Value::boolean(caller.signedIn)}};
        return r;
    }
    if (method == u"Echo") {
        Response r;
        r.values = request.params;
        return r;
    }
    if (method == u"Throw")
        throw std::runtime_error("işleyici patladı");
    if (method == u"Refuse")
        return Response::failure(u"Geçersiz cari: ığüşöç"_s);
    if (method == u"Sleep") {
        QThread::msleep(ulong(request.params.at(0).value.toInteger()));
        return Response();
    }
    if (method == u"Large") {
        // Each byte is (i * 7919) >> 5 truncated to a char, a pattern that depends on the index.
        // The receiver can check any position without a copy of the data.
        QByteArray bytes(request.params.at(0).value.toInteger(), Qt::Uninitialized);
        for (qsizetype i = 0; i < bytes.size(); ++i)
            bytes[i] = char((i * 7919) >> 5);
        Response r;
        r.values = {{0, Value::stream(bytes)}};
        return r;
    }
    if (method == u"TooManyValues") {
        Response r;
        // Builds an answer the server cannot encode; errorAnswers expects an error answer to
        // arrive in its place.
        for (int i = 0; i < 2000; ++i)
            r.values.append({quint16(i), Value::integer(i)});
        return r;
    }
    if (method == u"SlowEcho") {
        const int now = ++g_running;
        int peak = g_peak.load();
        // Raises g_peak to now only while now is larger. compare_exchange_weak reloads peak when
        // it fails, so the loop ends once the peak is at least now, even if other threads raise it
        // meanwhile.
        while (now > peak && !g_peak.compare_exchange_weak(peak, now)) {}
        // The sleep keeps each call in the handler long enough for calls from other clients to
        // overlap it.
        QThread::msleep(300);
        --g_running;
        Response r;
        r.values = request.params;
        return r;
    }
    // Every unknown method ends here. errorAnswers expects the exception text to come back as the
    // answer's error.
    throw WireError(u"Bilinmeyen yöntem %1"_s.arg(method));
}

Request request(const QString &method, const QList<Param> &params = {})
{
    return {u"TServerMethods1."_s + method, params};
}

// a raw connection for sending what a well-behaved client never sends
class RawClient
{
public:
    // from: the local address to connect from; all of 127.0.0.0/8 is this machine
    explicit RawClient(quint16 port, const QHostAddress &from = QHostAddress())
    {
        // Binding first sets the source address, so per-address caps and rate limits can be tested
        // from a single machine.
        if (!from.isNull())
            m_socket.bind(from);
        m_socket.connectToHost(QHostAddress::LocalHost, port);
        m_connected = m_socket.waitForConnected(kTimeoutMs);
    }
    bool connected() const { return m_connected; }
    void send(const QByteArray &bytes)
    {
        m_socket.write(bytes);
        m_socket.waitForBytesWritten(kTimeoutMs);
    }
    std::optional<Frame> receive()
    {
        // A frame already buffered is returned before any waiting. Otherwise the loop waits in 100
        // ms steps. It gives up once the socket is closed with nothing left to read, or when the
        // deadline passes.
        QDeadlineTimer deadline(kTimeoutMs);
        while (!deadline.hasExpired()) {
            if (std::optional<Frame> f = m_reader.next())
                return f;
            if (!m_socket.waitForReadyRead(100) && m_socket.state() != QAbstractSocket::ConnectedState
                && m_socket.bytesAvailable() == 0)
                return std::nullopt;
            m_reader.append(m_socket.readAll());
        }
        return std::nullopt;
    }
    // the server has sent something or closed
    bool answered() const
    {
        // Lets a sender stop as soon as the server has reacted, either by sending or by closing.
        return m_socket.bytesAvailable() > 0 || m_socket.state() != QAbstractSocket::ConnectedState;
    }
    // the text of the error frame that comes next, empty when none comes
    QString refusal()
    {
        const std::optional<Frame> f = receive();
        if (!f || f->type != frame::kError)
            return QString();
        return decodeResponse(f->type, f->payload).error;
    }
    // true once the server has closed its end
    bool closedByServer(int timeoutMs = kTimeoutMs)
    {
        QDeadlineTimer deadline(timeoutMs);
        while (!deadline.hasExpired() && m_socket.state() == QAbstractSocket::ConnectedState) {
            // Waiting gives the socket a chance to notice the close; anything that arrives
            // meanwhile is thrown away.
            m_socket.waitForReadyRead(100);
            m_socket.readAll();
        }
        return m_socket.state() != QAbstractSocket::ConnectedState;
    }

private:
    QTcpSocket m_socket;
    FrameReader m_reader;
    bool m_connected = false;
};

} // namespace

class TestRpc : public QObject
{
    Q_OBJECT

private slots:
    void callsAndAnswers();
    void errorAnswers();
    void largeAnswerWaitsForASlowReader();
    void handlerExceptionKeepsConnection();
    void malformedPayloadKeepsConnection();
    void badHeaderClosesConnection_data();
    void badHeaderClosesConnection();
    void frameOverCapRefused();
    void clientTimeout();
    void connectFailures();
    void concurrentClients();
    void pipelinedRequestsAnsweredInOrder();
    void unfinishedFrameDroppedAtDeadline_data();
    void unfinishedFrameDroppedAtDeadline();
    void idleTimeOutLongerAfterSignIn();
    void connectionCapsRefuseWithError();
    void rateLimitPerAddress();
    void requestMemoryIsBounded();
    void peerGoneWhileWorking();
    void shutdownAnswersRequestsInFlight();
};

void TestRpc::callsAndAnswers()
{
    TestServer server(handle);
    QVERIFY(server.port());
    RpcClient client;
    client.connectTo(u"127.0.0.1"_s, server.port(), kTimeoutMs);
    QVERIFY(client.isConnected());

    const QList<Param> params = {{0, Value::string(u"ığüşöçİĞÜŞÖÇ \U0001F697"_s)},
                                 {1, Value::integer(-7)},
                                 {2, Value::real(-0.0)},
                                 {3, Value::boolean(true)},
                                 {4, Value::nullObject()},
                                 {5, Value::stream(QByteArray(70000, 'z'))}};
    // Three rounds on one connection show that it stays usable after each large echo.
    for (int round = 0; round < 3; ++round) {
        const Response r = client.call(request(u"Echo"_s, params), kTimeoutMs);
        QVERIFY(r.ok);
        QCOMPARE(r.values.size(), params.size());
        for (int i = 0; i < params.size(); ++i)
            QVERIFY(r.values[i].value == params[i].value);
    }
    QVERIFY(client.isConnected());
}

void TestRpc::largeAnswerWaitsForASlowReader()
{
    // far more than the sockets hold, and nobody reading at first: the
    // server must go on handing out the answer as the client takes it,
    // then take the connection's next request
    TestServer server(handle);
    RawClient client(server.port());
    QVERIFY(client.connected());
    constexpr qint64 kSize = 12 * 1024 * 1024 + 7;
    client.send(encodeFrame(frame::kRequest, encodeRequest(request(u"Large"_s, {{0, Value::integer(kSize)}}))));
    // The pause lets the answer fill the socket buffers before the client starts reading.
    QThread::msleep(300);
    const std::optional<Frame> f = client.receive();
    QVERIFY(f);
    const Response r = decodeResponse(f->type, f->payload);
    QVERIFY(r.ok);
    const QByteArray bytes = r.values.at(0).value.bytes();
    QCOMPARE(bytes.size(), kSize);
    // The last and middle bytes are checked against the same formula the handler used.
    QCOMPARE(bytes.at(kSize - 1), char(((kSize - 1) * 7919) >> 5));
    QCOMPARE(bytes.at(kSize / 2), char(((kSize / 2) * 7919) >> 5));

    // A second request on the same connection shows the server went back to reading once the large
    // answer was fully written.
    client.send(encodeFrame(frame::kRequest, encodeRequest(request(u"Echo"_s, {{0, Value::integer(5)}}))));
    const std::optional<Frame> next = client.receive();
    QVERIFY(next);
    QCOMPARE(decodeResponse(next->type, next->payload).values.at(0).value.toInteger(), 5);
}

void TestRpc::errorAnswers()
{
    TestServer server(handle);
    RpcClient client;
    client.connectTo(u"127.0.0.1"_s, server.port(), kTimeoutMs);

    Response r = client.call(request(u"Refuse"_s), kTimeoutMs);
    QVERIFY(!r.ok);
    QCOMPARE(r.error, u"Geçersiz cari: ığüşöç"_s);

    r = client.call(request(u"Yok"_s), kTimeoutMs);
    QVERIFY(!r.ok);
    QCOMPARE(r.error, u"Bilinmeyen yöntem Yok"_s);

    // an answer that cannot be encoded still gets an answer
    r = client.call(request(u"TooManyValues"_s), kTimeoutMs);
    QVERIFY(!r.ok);
    QVERIFY(!r.error.isEmpty());

    QVERIFY(client.call(request(u"Echo"_s), kTimeoutMs).ok);
}

void TestRpc::handlerExceptionKeepsConnection()
{
    TestServer server(handle);
    RpcClient client;
    client.connectTo(u"127.0.0.1"_s, server.port(), kTimeoutMs);

    const Response r = client.call(request(u"Throw"_s), kTimeoutMs);
    QVERIFY(!r.ok);
    QCOMPARE(r.error, u"işleyici patladı"_s);
    QVERIFY(client.isConnected());
    const Response again = client.call(request(u"Echo"_s, {{0, Value::integer(5)}}), kTimeoutMs);
    QVERIFY(again.ok);
    QCOMPARE(again.at(0)->toInteger(), 5);
}

void TestRpc::malformedPayloadKeepsConnection()
{
    TestServer server(handle);
    RawClient raw(server.port());
    QVERIFY(raw.connected());

    // A valid frame around a request payload whose four-byte command length exceeds the two bytes
    // that follow.
    raw.send(encodeFrame(frame::kRequest, QByteArray("\x03\0\0\0ab")));
    std::optional<Frame> f = raw.receive();
    QVERIFY(f);
    QCOMPARE(f->type, frame::kError);
    QVERIFY(!decodeResponse(f->type, f->payload).error.isEmpty());

    // the frame boundaries were intact, so the next request is served
    raw.send(encodeFrame(frame::kRequest, encodeRequest(request(u"Echo"_s, {{0, Value::integer(9)}}))));
    f = raw.receive();
    QVERIFY(f);
    QCOMPARE(f->type, frame::kResult);
    QCOMPARE(decodeResponse(f->type, f->payload).at(0)->toInteger(), 9);
}

void TestRpc::badHeaderClosesConnection_data()
{
    QTest::addColumn<QByteArray>("bytes");
    QTest::newRow("bad magic") << QByteArray("XB\x01\x01\0\0\0\0", 8);
    QTest::newRow("bad version") << QByteArray("VB\x07\x01\0\0\0\0", 8);
    QTest::newRow("unknown type") << QByteArray("VB\x01\x09\0\0\0\0", 8);
    // A well-formed result frame is refused as well, because a client may only send requests.
    QTest::newRow("answer instead of request") << encodeFrame(frame::kResult, encodeResponse(Response()));
}

void TestRpc::badHeaderClosesConnection()
{
    QFETCH(QByteArray, bytes);
    TestServer server(handle);
    RawClient raw(server.port());
    QVERIFY(raw.connected());
    raw.send(bytes);
    const std::optional<Frame> f = raw.receive();
    QVERIFY(f);
    QCOMPARE(f->type, frame::kError);
    QVERIFY(!decodeResponse(f->type, f->payload).error.isEmpty());
    // An error frame comes first and then the connection is closed, since after a bad header the
    // frame boundaries that follow cannot be trusted.
    QVERIFY(raw.closedByServer());
}

void TestRpc::frameOverCapRefused()
{
    ServerLimits limits;
    limits.maxRequestBytes = 1024;
    TestServer server(handle, limits);

    // only the header is sent: the refusal does not wait for the payload
    RawClient raw(server.port());
    QVERIFY(raw.connected());
    // Only the header is sent, and it announces a 1025-byte payload, one over the 1024 cap.
    QByteArray header = encodeFrame(frame::kRequest, QByteArray(1025, 'a')).left(frame::kHeaderSize);
    raw.send(header);
    const std::optional<Frame> f = raw.receive();
    QVERIFY(f);
    QCOMPARE(f->type, frame::kError);
    QVERIFY(raw.closedByServer());

    // A fresh client is still served, so the refusal closed only that one connection. 100 copies
    // of ş are 200 UTF-8 bytes, well under the cap.
    RpcClient client;
    client.connectTo(u"127.0.0.1"_s, server.port(), kTimeoutMs);
    QVERIFY(client.call(request(u"Echo"_s, {{0, Value::string(QString(100, u'ş'))}}), kTimeoutMs).ok);
}

void TestRpc::clientTimeout()
{
    TestServer server(handle);
    RpcClient client;
    client.connectTo(u"127.0.0.1"_s, server.port(), kTimeoutMs);
    QElapsedTimer timer;
    timer.start();
    // The handler sleeps 1500 ms against a 200 ms call timeout. An elapsed time under 1400 ms
    // shows the call gave up well before the answer came.
    QVERIFY_THROWS_EXCEPTION(WireError, client.call(request(u"Sleep"_s, {{0, Value::integer(1500)}}), 200));
    QVERIFY(timer.elapsed() < 1400);
    // the late answer must never be taken for the next call's: the client drops the connection
    QVERIFY(!client.isConnected());
    QVERIFY_THROWS_EXCEPTION(WireError, client.call(request(u"Echo"_s), kTimeoutMs));

    // Connecting again makes the same client usable.
    client.connectTo(u"127.0.0.1"_s, server.port(), kTimeoutMs);
    const Response r = client.call(request(u"Echo"_s, {{0, Value::integer(3)}}), kTimeoutMs);
    QVERIFY(r.ok);
    QCOMPARE(r.at(0)->toInteger(), 3);
}

void TestRpc::connectFailures()
{
    quint16 closedPort = 0;
    {
        // Opens a listener and closes it again to find a local port that nothing should be
        // listening on.
        QTcpServer probe;
        QVERIFY(probe.listen(QHostAddress::LocalHost, 0));
        closedPort = probe.serverPort();
    }
    RpcClient client;
    QVERIFY_THROWS_EXCEPTION(WireError, client.connectTo(u"127.0.0.1"_s, closedPort, 2000));
    QVERIFY(!client.isConnected());
    QVERIFY_THROWS_EXCEPTION(WireError, client.call(request(u"Echo"_s), 1000));
}

void TestRpc::concurrentClients()
{
    TestServer server(handle);
    const quint16 port = server.port();
    constexpr int kClients = 4;
    constexpr int kCalls = 25;
    std::atomic<int> failures{0};
    // Both are globals, so they are reset so that only this test's calls count.
    g_running = 0;
    g_peak = 0;

    std::vector<std::thread> threads;
    for (int c = 0; c < kClients; ++c) {
        threads.emplace_back([c, port, &failures] {
            try {
                RpcClient client;
                client.connectTo(u"127.0.0.1"_s, port, kTimeoutMs);
                // one slow call each, all at once: they must overlap
                if (!client.call(request(u"SlowEcho"_s), kTimeoutMs).ok)
                    ++failures;
                for (int i = 0; i < kCalls; ++i) {
                    const QString text = u"istemci %1 çağrı %2"_s.arg(c).arg(i);
                    const Response r = client.call(
                        request(u"Echo"_s, {{0, Value::integer(c * 1000 + i)}, {1, Value::string(text)}}), kTimeoutMs);
                    if (!r.ok || r.at(0)->toInteger() != c * 1000 + i || r.at(1)->toString() != text)
                        ++failures;
                }
            } catch (const WireError &) {
                ++failures;
            }
        });
    }
    for (std::thread &t : threads)
        t.join();
    QCOMPARE(failures.load(), 0);
    // A peak of 2 or more shows that handler calls for different connections ran at the same time.
    QVERIFY2(g_peak.load() >= 2, "the handler ran for one client at a time");
}

void TestRpc::pipelinedRequestsAnsweredInOrder()
{
    TestServer server(handle);
    RawClient raw(server.port());
    QByteArray two;
    for (int i : {1, 2})
        two += encodeFrame(frame::kRequest, encodeRequest(request(u"Echo"_s, {{0, Value::integer(i)}})));
    raw.send(two);
    for (int i : {1, 2}) {
        const std::optional<Frame> f = raw.receive();
        QVERIFY(f);
        QCOMPARE(decodeResponse(f->type, f->payload).at(0)->toInteger(), i);
    }
}

void TestRpc::unfinishedFrameDroppedAtDeadline_data()
{
    const QByteArray whole = encodeFrame(frame::kRequest, encodeRequest(request(u"Echo"_s, {{0, Value::integer(1)}})));
    QTest::addColumn<QByteArray>("bytes");
    QTest::addColumn<int>("trickleMs"); // the rest one byte at a time, this far apart; 0: never
    QTest::newRow("part of the header") << whole.left(5) << 0;
    QTest::newRow("header and part of the payload") << whole.left(whole.size() - 3) << 0;
    // bytes that keep coming must not push the deadline back
    QTest::newRow("one byte at a time") << whole.left(1) << 60;
}

void TestRpc::unfinishedFrameDroppedAtDeadline()
{
    QFETCH(QByteArray, bytes);
    QFETCH(int, trickleMs);
    ServerLimits limits;
    // The whole frame must arrive within 500 ms of its first byte. The elapsed check of at least
    // 450 ms leaves room for timer slack.
    limits.frameTimeoutMs = 500;
    TestServer server(handle, limits);
    RawClient raw(server.port());
    QVERIFY(raw.connected());
    QElapsedTimer sinceFirstByte;
    sinceFirstByte.start();
    raw.send(bytes);
    if (trickleMs > 0) {
        // the rest of a frame with a 40-byte payload would take 2.8 s
        const QByteArray rest = encodeFrame(frame::kRequest, QByteArray(40, 'x')).mid(1);
        for (char byte : rest) {
            QTest::qWait(trickleMs);
            // Stops trickling as soon as the server has answered or closed.
            if (raw.answered())
                break;
            raw.send(QByteArray(1, byte));
        }
    }
    const QString text = raw.refusal();
    // Only a word of the refusal text is matched, not the full message.
    QVERIFY2(text.contains(u"tamamlanmadı"_s), qPrintable(text));
    QVERIFY(sinceFirstByte.elapsed() >= 450);
    QVERIFY(raw.closedByServer());
}

void TestRpc::idleTimeOutLongerAfterSignIn()
{
    ServerLimits limits;
    // Connections that have not signed in are dropped after 300 ms of silence; a signed-in
    // connection gets 60 s.
    limits.idleTimeoutMs = 300;
    limits.sessionIdleTimeoutMs = 60000;
    TestServer server(handle, limits);

    RawClient silent(server.port());
    RpcClient anonymous;
    anonymous.connectTo(u"127.0.0.1"_s, server.port(), kTimeoutMs);
    QVERIFY(anonymous.call(request(u"Echo"_s), kTimeoutMs).ok);
    RpcClient signedIn;
    signedIn.connectTo(u"127.0.0.1"_s, server.port(), kTimeoutMs);
    QVERIFY(signedIn.call(request(u"SignIn"_s), kTimeoutMs).ok);

    // closed without a frame: an idle client is not sent an answer it did not ask for
    QVERIFY(silent.closedByServer());
    QVERIFY(!silent.receive());
    QTest::qWait(400);
    // After 400 ms of silence the anonymous connection is gone, so its call throws. The signed-in
    // one still answers and still reports that it is signed in.
    QVERIFY_THROWS_EXCEPTION(WireError, anonymous.call(request(u"Echo"_s), kTimeoutMs));
    const Response r = signedIn.call(request(u"WhoAmI"_s), kTimeoutMs);
    QVERIFY(r.ok);
    QCOMPARE(r.at(0)->toString(), u"127.0.0.1"_s);
    QVERIFY(r.at(1)->toBoolean());
}

void TestRpc::connectionCapsRefuseWithError()
{
    ServerLimits limits;
    limits.maxConnections = 3;
    limits.maxConnectionsPerAddress = 2;
    TestServer server(handle, limits);
    const QHostAddress a(u"127.0.0.1"_s), b(u"127.0.0.2"_s), c(u"127.0.0.3"_s);

    auto first = std::make_unique<RawClient>(server.port(), a);
    RawClient second(server.port(), a);
    // Waits until the server has counted both connections, so the third one is judged against a
    // count of two.
    QTRY_COMPARE(server.connectionCount(), 2);
    RawClient thirdFromA(server.port(), a);
    // The per-address cap of 2 answers the third connection from a with an error frame, then
    // closes it.
    QVERIFY(thirdFromA.refusal().startsWith(u"Bu adresten çok fazla bağlantı var (en fazla 2)"_s));
    QVERIFY(thirdFromA.closedByServer());

    RawClient fromB(server.port(), b);
    QTRY_COMPARE(server.connectionCount(), 3);
    RawClient fromC(server.port(), c);
    // Two connections from a and one from b reach the total cap of 3, so c is refused by the total
    // cap, although its own address has none.
    QVERIFY(fromC.refusal().startsWith(u"Sunucu şu anda çok yoğun (en fazla 3 bağlantı)"_s));

    // a client sees the refusal as the error of its call
    RpcClient client;
    client.connectTo(u"127.0.0.1"_s, server.port(), kTimeoutMs);
    // RpcClient reports the refusal as the failed answer of its first call.
    const Response refused = client.call(request(u"Echo"_s), kTimeoutMs);
    QVERIFY(!refused.ok);
    QVERIFY(refused.error.startsWith(u"Sunucu şu anda çok yoğun"_s));

    // a connection that ends gives its place back
    first.reset();
    QTRY_COMPARE(server.connectionCount(), 2);
    RpcClient again;
    again.connectTo(u"127.0.0.1"_s, server.port(), kTimeoutMs);
    QVERIFY(again.call(request(u"Echo"_s), kTimeoutMs).ok);
}

void TestRpc::rateLimitPerAddress()
{
    // The limiter is built with 3 and attached only to the SignIn command. It is shared, so every
    // connection from one address draws on the same allowance.
    auto limiter = std::make_shared<RateLimiter>(3);
    TestServer server(handle, ServerLimits(),
                      [limiter](RpcServer &s) { s.addRateLimit({u"TServerMethods1.SignIn"_s}, limiter); });
    RpcClient client;
    client.connectTo(u"127.0.0.1"_s, server.port(), kTimeoutMs);
    for (int i = 0; i < 3; ++i)
        QVERIFY(client.call(request(u"SignIn"_s), kTimeoutMs).ok);
    // The fourth SignIn from this address is refused with the limiter's message.
    const Response refused = client.call(request(u"SignIn"_s), kTimeoutMs);
    QVERIFY(!refused.ok);
    QCOMPARE(refused.error,
             u"Bu adresten çok sık istek geldi (dakikada en fazla 3); lütfen biraz sonra tekrar deneyin."_s);
    // other methods and the same connection go on
    QVERIFY(client.call(request(u"Echo"_s), kTimeoutMs).ok);
    // a new connection from the same address draws on the same bucket
    RpcClient second;
    second.connectTo(u"127.0.0.1"_s, server.port(), kTimeoutMs);
    // The new connection from the same address finds the allowance already used up.
    QVERIFY(!second.call(request(u"SignIn"_s), kTimeoutMs).ok);
    // another address has its own
    RawClient other(server.port(), QHostAddress(u"127.0.0.9"_s));
    other.send(encodeFrame(frame::kRequest, encodeRequest(request(u"SignIn"_s))));
    const std::optional<Frame> f = other.receive();
    QVERIFY(f);
    QCOMPARE(f->type, frame::kResult);
}

void TestRpc::requestMemoryIsBounded()
{
    ServerLimits limits;
    // A single request may be up to 200 KiB, and all requests being read may hold 300 KiB between
    // them. Two 180 KiB requests would need 360 KiB, so the second does not fit.
    limits.maxRequestBytes = 200 * 1024;
    limits.requestMemory = 300 * 1024;
    TestServer server(handle, limits);
    const QByteArray big =
        encodeFrame(frame::kRequest, encodeRequest(request(u"Echo"_s, {{0, Value::stream(QByteArray(180 * 1024, 'b'))}})));

    RawClient a(server.port());
    // All but the last ten bytes are sent, so the request stays unfinished and its memory stays
    // held.
    a.send(big.left(big.size() - 10));
    // The wait lets the server take in a's bytes before b connects, so a holds its share first.
    QTest::qWait(100);
    // a second request of the same size does not fit beside the first
    RawClient b(server.port());
    b.send(big.left(big.size() - 10));
    QVERIFY(b.refusal().contains(u"bellek dolu"_s));
    QVERIFY(b.closedByServer());
    // the first one is served when it is whole, and its bytes are free again
    a.send(big.right(10));
    std::optional<Frame> f = a.receive();
    QVERIFY(f);
    QCOMPARE(f->type, frame::kResult);
    // A third whole request fits again, which shows that a's memory was given back once a was
    // served.
    RawClient c(server.port());
    c.send(big);
    f = c.receive();
    QVERIFY(f);
    QCOMPARE(f->type, frame::kResult);
}

void TestRpc::peerGoneWhileWorking()
{
    TestServer server(handle);
    {
        RawClient raw(server.port());
        raw.send(encodeFrame(frame::kRequest, encodeRequest(request(u"Sleep"_s, {{0, Value::integer(300)}}))));
        // Waits until the server counts the connection, so the handler is running when the socket
        // closes at the end of the block.
        QTRY_COMPARE(server.connectionCount(), 1);
    }
    // the place is held while the worker runs, then given back; the answer goes nowhere
    QTest::qWait(50);
    // Fifty milliseconds after the close, the 300 ms handler is still running, so the connection
    // still counts; the count then has to fall to 0.
    QCOMPARE(server.connectionCount(), 1);
    QTRY_COMPARE(server.connectionCount(), 0);
    RpcClient client;
    client.connectTo(u"127.0.0.1"_s, server.port(), kTimeoutMs);
    QVERIFY(client.call(request(u"Echo"_s), kTimeoutMs).ok);
}

void TestRpc::shutdownAnswersRequestsInFlight()
{
    TestServer server(handle);
    RawClient idle(server.port());
    RawClient working(server.port());
    working.send(encodeFrame(frame::kRequest, encodeRequest(request(u"Sleep"_s, {{0, Value::integer(400)}}))));
    QTRY_COMPARE(server.connectionCount(), 2);
    // The pause lets the Sleep request reach the handler before shutdown begins.
    QTest::qWait(100);

    // shutdown blocks until it finishes, so it runs on another thread while this thread reads the
    // working client's answer.
    std::thread stop([&server] { server.shutdown(); });
    const std::optional<Frame> f = working.receive();
    stop.join();
    QVERIFY(f);
    QCOMPARE(f->type, frame::kResult);
    QVERIFY(working.closedByServer());
    // Both connections are closed, and the idle one gets no frame.
    QVERIFY(idle.closedByServer());
    QVERIFY(!idle.receive());
    RpcClient late;
    // After shutdown the server no longer listens, so a new connection fails.
    QVERIFY_THROWS_EXCEPTION(WireError, late.connectTo(u"127.0.0.1"_s, server.port(), 2000));
}

QTEST_GUILESS_MAIN(TestRpc)
#include "tst_rpc.moc"
