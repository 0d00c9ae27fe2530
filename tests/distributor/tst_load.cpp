// The application server under hostile load, over real sockets: idle and
// slow connections by the thousand must not keep a dealer out, oversized
// requests are refused from their header without being buffered, the caps
// on connections and sign-ins refuse with their error answer, and a
// handshake that never ends is closed.

#include "fixture.h"

#include <wire/frame.h>
#include <wire/message.h>

#include <QFile>
#include <QSslSocket>
#include <QtEndian>

#include <arpa/inet.h>
#include <netinet/in.h>
#include <sys/socket.h>
#include <unistd.h>

#include <atomic>
#include <thread>
#include <vector>

using namespace Qt::StringLiterals;
using wire::Value;

#if defined(__SANITIZE_ADDRESS__)
constexpr bool kAddressSanitizer = true;
#else
constexpr bool kAddressSanitizer = false;
#endif

namespace {

constexpr int kCallMs = 5000;

qint64 residentBytes()
{
    QFile status(QStringLiteral("/proc/self/status"));
    if (!status.open(QIODevice::ReadOnly))
        return -1;
    for (const QByteArray &line : status.readAll().split('\n')) {
        if (line.startsWith("VmRSS:"))
            return line.mid(6).trimmed().split(' ').value(0).toLongLong() * 1024;
    }
    return -1;
}

// Plain descriptors: a thousand of them cost the test process nothing but
// the descriptors, so the server's side is what is measured and loaded.
class Sockets
{
public:
    ~Sockets()
    {
        for (int fd : m_fds)
            ::close(fd);
    }
    // a connection from `from` (any address of 127.0.0.0/8), or -1
    int open(const QString &from, quint16 port)
    {
        const int fd = ::socket(AF_INET, SOCK_STREAM, 0);
        if (fd < 0)
            return -1;
        sockaddr_in local{};
        local.sin_family = AF_INET;
        inet_pton(AF_INET, from.toLatin1().constData(), &local.sin_addr);
        sockaddr_in server{};
        server.sin_family = AF_INET;
        server.sin_port = htons(port);
        server.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
        if (::bind(fd, reinterpret_cast<sockaddr *>(&local), sizeof local) != 0
            || ::connect(fd, reinterpret_cast<sockaddr *>(&server), sizeof server) != 0) {
            ::close(fd);
            return -1;
        }
        m_fds.push_back(fd);
        return fd;
    }
    static bool send(int fd, const QByteArray &bytes)
    {
        return ::send(fd, bytes.constData(), size_t(bytes.size()), MSG_NOSIGNAL | MSG_DONTWAIT) == bytes.size();
    }

private:
    std::vector<int> m_fds;
};

wire::Request request(const QString &method, const QList<Value> &inputs)
{
    return DistributorFixture::request(method, inputs);
}

// the first frame the server sends on this connection, read with a deadline
std::optional<wire::Frame> firstFrame(QAbstractSocket &socket)
{
    wire::FrameReader reader;
    QDeadlineTimer deadline(kCallMs);
    while (!deadline.hasExpired()) {
        if (std::optional<wire::Frame> f = reader.next())
            return f;
        if (!socket.waitForReadyRead(100) && socket.state() != QAbstractSocket::ConnectedState
            && socket.bytesAvailable() == 0)
            return std::nullopt;
        reader.append(socket.readAll());
    }
    return std::nullopt;
}

} // namespace

class TestLoad : public QObject
{
    Q_OBJECT

private slots:
    void initTestCase()
    {
        // 1 100 connections have both their ends in this process
        if (distributor::raiseOpenFileLimit(4096) < 3000)
            QSKIP("the open-file limit does not allow 1 100 connections in one process");
    }

    void dealerServedAmongIdleAndSlowConnections()
    {
        // the handshake deadline has its own test: here they are only held
        DistributorFixture f([](distributor::DistributorOptions &o) { o.limits.handshakeTimeoutMs = 600'000; });
        const quint16 port = f.server().port();
        Sockets sockets;
        // 1 000 silent connections from 20 addresses, within the per-address cap
        for (int i = 0; i < 1000; ++i)
            QVERIFY(sockets.open(u"127.0.1.%1"_s.arg(1 + i / 50), port) >= 0);
        // 100 senders that have begun a handshake and go on a byte at a time:
        // a TLS record header announcing 1 000 bytes, then the bytes
        std::vector<int> slow;
        for (int i = 0; i < 100; ++i) {
            const int fd = sockets.open(u"127.0.2.%1"_s.arg(1 + i / 25), port);
            QVERIFY(fd >= 0);
            slow.push_back(fd);
        }
        const QByteArray trickle = QByteArray("\x16\x03\x01\x03\xe8", 5) + QByteArray(1000, 'x');
        std::atomic<bool> stop{false};
        std::thread sender([&] {
            for (int at = 0; !stop && at < trickle.size(); ++at) {
                for (int fd : slow)
                    Sockets::send(fd, trickle.mid(at, 1));
                for (int ms = 0; ms < 250 && !stop; ms += 10)
                    std::this_thread::sleep_for(std::chrono::milliseconds(10));
            }
        });
        // all of them are in: the server holds them while it serves the dealer
        // (each begins a TLS handshake, slow under the sanitizers)
        QTRY_COMPARE_WITH_TIMEOUT(f.server().connectionCount(), 1101, 60000);

        const std::unique_ptr<wire::RpcClient> dealer = f.signIn(kDealer);
        const wire::Response signIn = dealer->call(request(u"BuyukGetir"_s, {Value::string(kDealer)}), kCallMs);
        QVERIFY2(signIn.ok, qPrintable(signIn.error));
        const wire::TSonucBilgisi session = *wire::unmarshal<wire::TSonucBilgisi>(signIn.at(1)->bytes());
        const wire::Response search = dealer->call(
            request(u"StokAraGetirBelvo"_s, {Value::string(u"FREN"_s), DistributorFixture::object(session)}), kCallMs);
        QVERIFY2(search.ok, qPrintable(search.error));
        QVERIFY(wire::Table::fromPacket(search.at(2)->bytes()).rowCount() > 0);
        for (int i = 0; i < 20; ++i)
            QVERIFY(dealer->call(request(u"EnVer"_s, {Value::integer(i + 1)}), kCallMs).ok);
        QCOMPARE(f.server().connectionCount(), 1102);

        // an address at its cap is refused with the error answer after the
        // handshake, not left hanging
        for (int i = 0; i < 14; ++i)
            QVERIFY(sockets.open(u"127.0.1.1"_s, port) >= 0);
        QTRY_COMPARE(f.server().connectionCount(), 1116);
        const std::unique_ptr<QSslSocket> crowded = f.tlsSocket(QHostAddress(u"127.0.1.1"_s));
        QVERIFY(crowded->isEncrypted());
        const std::optional<wire::Frame> refusal = firstFrame(*crowded);
        QVERIFY(refusal);
        QCOMPARE(refusal->type, wire::frame::kError);
        QCOMPARE(wire::decodeResponse(refusal->type, refusal->payload).error,
                 u"Bu adresten çok fazla bağlantı var (en fazla 64); lütfen biraz sonra tekrar deneyin."_s);

        stop = true;
        sender.join();
    }

    void totalCapRefusesWithError()
    {
        DistributorFixture f([](distributor::DistributorOptions &o) { o.limits.maxConnections = 50; });
        Sockets sockets;
        for (int i = 0; i < 49; ++i)
            QVERIFY(sockets.open(u"127.0.3.%1"_s.arg(1 + i / 10), f.server().port()) >= 0);
        QTRY_COMPARE(f.server().connectionCount(), 50);
        // the refusal is the answer to the opening, and says not to retry at once
        try {
            f.connect({kDealer, u"BAYI"_s, u"1234"_s});
            QFAIL("a connection over the cap must be refused");
        } catch (const wire::WireError &e) {
            QVERIFY(e.isLasting());
            QCOMPARE(e.message(),
                     u"Sunucu şu anda çok yoğun (en fazla 50 bağlantı); lütfen biraz sonra tekrar deneyin."_s);
        }
        // the connections already in are served as before
        QVERIFY(f.call(u"EnVer"_s, {Value::integer(1)}).ok);
    }

    // 4 connections announcing 256 MiB once took the server from 72 to 975 MB
    void oversizedRequestRefusedBeforeBuffering()
    {
        DistributorFixture f;
        const qint64 before = residentBytes();
        QVERIFY(before > 0);
        QByteArray header = wire::encodeFrame(wire::frame::kRequest, QByteArray()).left(wire::frame::kHeaderSize);
        const quint32 announced = 256u << 20;
        qToLittleEndian(announced, header.data() + 4);
        for (int i = 0; i < 4; ++i) {
            const std::unique_ptr<QSslSocket> socket = f.tlsSocket();
            QVERIFY(socket->isEncrypted());
            socket->write(header);
            // the payload keeps coming while the refusal is on its way
            const QByteArray piece(1 << 20, 'p');
            for (int mb = 0; mb < 8 && socket->state() == QAbstractSocket::ConnectedState; ++mb) {
                socket->write(piece);
                while (wire::tls::unsentBytes(*socket) > 0 && socket->waitForBytesWritten(1000)) {}
            }
            const std::optional<wire::Frame> f = firstFrame(*socket);
            QVERIFY(f);
            QCOMPARE(wire::decodeResponse(f->type, f->payload).error,
                     u"İleti çok büyük: 268435456 bayt (sınır 1048576)."_s);
        }
        const qint64 grown = residentBytes() - before;
        // AddressSanitizer keeps freed blocks aside (its quarantine), and
        // this process's own TLS sends churn tens of MB, so the size says
        // nothing about the server there
        if (!kAddressSanitizer)
            QVERIFY2(grown < 48ll << 20, qPrintable(u"grew by %1 MB"_s.arg(grown >> 20)));
        QVERIFY(f.call(u"EnVer"_s, {Value::integer(1)}).ok);
    }

    void signInsRateLimitedPerAddress()
    {
        DistributorFixture f;
        for (int i = 0; i < 30; ++i)
            QVERIFY(f.call(u"BuyukGetir"_s, {Value::string(kDealer)}).ok);
        const wire::Response refused = f.call(u"BuyukGetir"_s, {Value::string(kDealer)});
        QVERIFY(!refused.ok);
        QCOMPARE(refused.error,
                 u"Bu adresten çok sık istek geldi (dakikada en fazla 30); lütfen biraz sonra tekrar deneyin."_s);
        // other calls of the same address, and sign-ins of other addresses, go on
        QVERIFY(f.call(u"EnVer"_s, {Value::integer(1)}).ok);
        const std::unique_ptr<QSslSocket> other = f.tlsSocket(QHostAddress(u"127.0.4.1"_s));
        QVERIFY(other->isEncrypted());
        other->write(wire::encodeFrame(wire::frame::kOpening, wire::encodeOpening({kDealer, {}, {}})));
        const std::optional<wire::Frame> opened = firstFrame(*other);
        QVERIFY(opened);
        QCOMPARE(opened->type, wire::frame::kOpened);
        other->write(wire::encodeFrame(wire::frame::kRequest,
                                       wire::encodeRequest(request(u"BuyukGetir"_s, {Value::string(kDealer)}))));
        const std::optional<wire::Frame> answer = firstFrame(*other);
        QVERIFY(answer);
        QCOMPARE(answer->type, wire::frame::kResult);
    }

    // A connection that never finishes its handshake holds no place for
    // long: it is closed at the handshake deadline, without a word.
    void handshakeNotDoneInTimeIsClosed()
    {
        DistributorFixture f([](distributor::DistributorOptions &o) { o.limits.handshakeTimeoutMs = 1000; });
        QCOMPARE(f.server().connectionCount(), 1);
        Sockets sockets;
        const int silent = sockets.open(u"127.0.5.1"_s, f.server().port());
        const int slow = sockets.open(u"127.0.5.2"_s, f.server().port());
        QVERIFY(silent >= 0 && slow >= 0);
        QVERIFY(Sockets::send(slow, QByteArray("\x16\x03\x01\x03\xe8", 5)));
        QTRY_COMPARE_WITH_TIMEOUT(f.server().connectionCount(), 3, 5000);
        QTRY_COMPARE_WITH_TIMEOUT(f.server().connectionCount(), 1, 5000);
        // the signed-in dealer is served as before
        QVERIFY(f.call(u"EnVer"_s, {Value::integer(1)}).ok);
    }
};

QTEST_MAIN(TestLoad)
#include "tst_load.moc"
