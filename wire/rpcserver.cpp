#include "rpcserver.h"

#include "handover.h"
#include "tls.h"
#include "wireerror.h"

#include <QDeadlineTimer>
#include <QEventLoop>
#include <QMutexLocker>
#include <QSslSocket>
#include <QTcpSocket>
#include <QtEndian>

#include <algorithm>
#include <cmath>
#include <vector>

#ifdef Q_OS_UNIX
#include <sys/socket.h>
#include <unistd.h>
#endif

using namespace Qt::StringLiterals;

namespace wire {

namespace {

// what one read takes from a socket, and what Qt may hold for it unread
constexpr qint64 kReadChunk = 64 * 1024;
// An answer goes to the socket a slice at a time, while less than the
// window waits to leave: the client decrypts the first slices while the
// next are encrypted, and no copy of a large answer waits in OpenSSL.
constexpr qsizetype kSendSlice = 64 * 1024;
constexpr qint64 kSendWindow = 256 * 1024;
// a refused connection is kept this long so that its peer reads the reason
// (over TLS, after a handshake)
constexpr int kRefusalLingerMs = 2000;
// at most this many refused connections are kept at once; under a flood
// of connections the rest are closed without a word
constexpr int kMaxRefusing = 256;
// a connection being closed whose peer does not take the last bytes
constexpr int kClosingMs = 2000;

QByteArray errorFrame(const QString &text)
{
    return encodeResponseFrame(Response::failure(text));
}

QByteArray answerFrame(const Response &response)
{
    try {
        return encodeResponseFrame(response);
    } catch (const WireError &e) {
        // an answer that cannot be encoded becomes an error answer, never a
        // crash of the server
        return errorFrame(e.message());
    }
}

// the command text at the start of a request payload, undecoded; empty
// when the payload is too short to hold it (decoding reports that)
QByteArrayView commandOf(const QByteArray &payload)
{
    if (payload.size() < 4)
        return {};
    const quint32 n = qFromLittleEndian<quint32>(payload.constData());
    if (n > quint64(payload.size() - 4))
        return {};
    return QByteArrayView(payload.constData() + 4, qsizetype(n));
}

QHostAddress plainAddress(const QHostAddress &address)
{
    bool isV4 = false;
    const quint32 v4 = address.toIPv4Address(&isV4);
    return isV4 ? QHostAddress(v4) : address;
}

QString seconds(int ms)
{
    return QString::number(ms / 1000.0);
}

} // namespace

QString addressKey(const QHostAddress &address)
{
    bool isV4 = false;
    const quint32 v4 = address.toIPv4Address(&isV4);
    if (isV4)
        return QHostAddress(v4).toString();
    Q_IPV6ADDR v6 = address.toIPv6Address();
    for (int i = 8; i < 16; ++i)
        v6[i] = 0;
    return QHostAddress(v6).toString() + u"/64"_s;
}

void shutdownWrite(QTcpSocket *socket)
{
#ifdef Q_OS_UNIX
    // TLS: the encrypted bytes are still in Qt's hands; the end of the
    // sending side waits for them, or the peer would miss the last answer
    if (auto *ssl = qobject_cast<QSslSocket *>(socket); ssl && tls::unsentBytes(*ssl) > 0) {
        auto waiting = std::make_shared<QMetaObject::Connection>();
        *waiting = QObject::connect(ssl, &QSslSocket::encryptedBytesWritten, ssl, [ssl, waiting] {
            if (tls::unsentBytes(*ssl) > 0)
                return;
            QObject::disconnect(*waiting);
            shutdownWrite(ssl);
        });
        ssl->flush();
        return;
    }
    if (socket->state() == QAbstractSocket::ConnectedState && socket->socketDescriptor() >= 0) {
        ::shutdown(int(socket->socketDescriptor()), SHUT_WR);
        return;
    }
#endif
    socket->disconnectFromHost();
}

// ---------------------------------------------------------- RateLimiter

RateLimiter::RateLimiter(int perMinute)
    : RateLimiter(perMinute, perMinute > 0 ? 60000 / perMinute : 0)
{}

RateLimiter::RateLimiter(int burst, qint64 refillMs)
    : m_burst(burst)
    , m_refillMs(std::max<qint64>(1, refillMs))
{
    m_clock.start();
}

RateLimiter::Bucket &RateLimiter::bucket(const QString &key, qint64 nowMs)
{
    auto it = m_buckets.find(key);
    if (it == m_buckets.end()) {
        // keys that have been quiet long enough need no bucket
        if (++m_sinceCleanup >= 1024) {
            forgetFullBuckets(nowMs);
            m_sinceCleanup = 0;
        }
        it = m_buckets.insert(key, Bucket{double(m_burst), nowMs});
    }
    Bucket &b = *it;
    b.tokens = std::min(double(m_burst), b.tokens + double(nowMs - b.updatedMs) / double(m_refillMs));
    b.updatedMs = nowMs;
    return b;
}

bool RateLimiter::allow(const QString &key)
{
    if (m_burst <= 0)
        return true;
    QMutexLocker lock(&m_mutex);
    Bucket &b = bucket(key, m_clock.elapsed());
    if (b.tokens < 1.0)
        return false;
    b.tokens -= 1.0;
    return true;
}

bool RateLimiter::wouldAllow(const QString &key)
{
    return waitMs(key) == 0;
}

qint64 RateLimiter::waitMs(const QString &key)
{
    if (m_burst <= 0)
        return 0;
    QMutexLocker lock(&m_mutex);
    const Bucket &b = bucket(key, m_clock.elapsed());
    if (b.tokens >= 1.0)
        return 0;
    return qint64(std::ceil((1.0 - b.tokens) * double(m_refillMs)));
}

void RateLimiter::giveBack(const QString &key)
{
    if (m_burst <= 0)
        return;
    QMutexLocker lock(&m_mutex);
    Bucket &b = bucket(key, m_clock.elapsed());
    b.tokens = std::min(double(m_burst), b.tokens + 1.0);
}

void RateLimiter::forget(const QString &key)
{
    QMutexLocker lock(&m_mutex);
    m_buckets.remove(key);
}

void RateLimiter::forgetFullBuckets(qint64 nowMs)
{
    for (auto it = m_buckets.begin(); it != m_buckets.end();) {
        if (it->tokens + double(nowMs - it->updatedMs) / double(m_refillMs) >= m_burst)
            it = m_buckets.erase(it);
        else
            ++it;
    }
}

// ------------------------------------------------------------ RpcServer

// Everything the server keeps for one connection, on the thread it lives on.
struct RpcServer::Connection
{
    enum class State {
        Handshaking, // TLS: the handshake is not done yet
        Reading, // waiting for a request, or receiving one
        Busy,    // a worker has the request
        Sending, // the answer is being written
        Closing, // closed by the server, last bytes going out
    };

    QTcpSocket *socket = nullptr; // child of the server
    Caller caller;
    QString key; // addressKey() of the peer
    FrameReader reader;
    State state = State::Reading;
    qint64 sinceMs = 0;         // when the current state (Reading: the idle time) began
    qint64 frameStartedMs = -1; // first byte of a frame that is not yet whole
    qint64 accounted = 0;       // bytes of the reader counted in m_bufferedBytes
    bool gone = false;          // the socket is closed; kept while a worker has its request
    QByteArray answer;          // Sending: the answer frame, handed to the socket in slices
    qsizetype answerOffset = 0; // how much of it the socket has been given
};

RpcServer::RpcServer(Handler handler, QObject *parent)
    : QTcpServer(parent)
{
    start([handler = std::move(handler)](const Request &r, Caller &) { return handler(r); });
}

RpcServer::RpcServer(CallerHandler handler, QObject *parent)
    : QTcpServer(parent)
{
    start(std::move(handler));
}

void RpcServer::start(CallerHandler handler)
{
    m_handler = std::move(handler);
    m_clock.start();
    // many clients connect at once after a restart: a short backlog would
    // make them wait for SYN retries
    setListenBacklogSize(1024);
    // the workers keep their store connections: no thread ever expires
    m_pool.setExpiryTimeout(-1);
    m_sweep.setParent(this);
    connect(&m_sweep, &QTimer::timeout, this, &RpcServer::sweep);
    // out of file descriptors, Qt stops accepting for good: try again soon
    connect(this, &QTcpServer::acceptError, this, [this] {
        QTimer::singleShot(100, this, [this] {
            if (!m_stopping)
                resumeAccepting();
        });
    });
    setLimits(m_limits);
}

RpcServer::~RpcServer()
{
    shutdown();
}

void RpcServer::setLimits(const ServerLimits &limits)
{
    m_limits = limits;
    m_limits.workers = std::max(1, m_limits.workers);
    m_pool.setMaxThreadCount(m_limits.workers);
    // deadlines are checked by one sweep over all connections, often enough
    // to keep each within a quarter of the shortest of them
    const int shortest = std::min({m_limits.frameTimeoutMs, m_limits.idleTimeoutMs, m_limits.sendTimeoutMs,
                                   m_limits.sessionIdleTimeoutMs, m_limits.handshakeTimeoutMs});
    m_sweepMs = std::clamp(shortest / 4, 20, 1000);
    if (m_sweep.isActive())
        m_sweep.start(m_sweepMs);
}

void RpcServer::setTls(const QSslConfiguration &configuration)
{
    m_tls = configuration;
    m_useTls = true;
}

void RpcServer::setOpeningHandler(OpeningHandler handler)
{
    m_openingHandler = std::move(handler);
}

void RpcServer::addRateLimit(const QStringList &commands, std::shared_ptr<RateLimiter> limiter)
{
    RateRule rule;
    for (const QString &c : commands)
        rule.commands.append(c.toUtf8());
    rule.limiter = std::move(limiter);
    m_rates.append(std::move(rule));
}

RpcServer::Connection *RpcServer::find(quint64 id) const
{
    const auto it = m_connections.find(id);
    return it == m_connections.end() ? nullptr : it->second.get();
}

QTcpSocket *RpcServer::createSocket(qintptr socketDescriptor)
{
    QTcpSocket *socket = nullptr;
    if (m_useTls) {
        auto *ssl = new QSslSocket(this);
        ssl->setSslConfiguration(m_tls);
        socket = ssl;
    } else {
        socket = new QTcpSocket(this);
    }
    if (!socket->setSocketDescriptor(socketDescriptor)) {
        delete socket;
#ifdef Q_OS_UNIX
        ::close(int(socketDescriptor));
#endif
        return nullptr;
    }
    return socket;
}

void RpcServer::incomingConnection(qintptr socketDescriptor)
{
    QTcpSocket *socket = createSocket(socketDescriptor);
    if (!socket)
        return;
    // a refused connection is told why after the handshake too: what is
    // written now waits for it
    auto *ssl = qobject_cast<QSslSocket *>(socket);
    if (ssl && !m_stopping)
        ssl->startServerEncryption();
    // started here, on the server's own thread
    if (!m_sweep.isActive())
        m_sweep.start(m_sweepMs);
    if (m_stopping) {
        socket->abort();
        delete socket;
        return;
    }
    Caller caller;
    caller.address = plainAddress(socket->peerAddress());
    const QString key = addressKey(caller.address);
    if (int(m_connections.size()) >= m_limits.maxConnections) {
        refuse(socket, u"Sunucu şu anda çok yoğun (en fazla %1 bağlantı); lütfen biraz sonra tekrar deneyin."_s
                           .arg(m_limits.maxConnections));
        return;
    }
    if (m_perAddress.value(key) >= m_limits.maxConnectionsPerAddress) {
        refuse(socket, u"Bu adresten çok fazla bağlantı var (en fazla %1); lütfen biraz sonra tekrar deneyin."_s
                           .arg(m_limits.maxConnectionsPerAddress));
        return;
    }

    const quint64 id = m_nextId++;
    caller.connection = id;
    auto c = std::make_unique<Connection>();
    c->socket = socket;
    c->caller = caller;
    c->key = key;
    c->reader = FrameReader(m_limits.maxRequestBytes);
    c->sinceMs = m_clock.elapsed();
    if (ssl && !ssl->isEncrypted())
        c->state = Connection::State::Handshaking;
    ++m_perAddress[key];
    ++m_openCount;

    socket->setSocketOption(QAbstractSocket::LowDelayOption, 1);
    // Qt holds at most this much unread: a client that sends while its
    // request is being worked on is held back by TCP, not by our memory
    socket->setReadBufferSize(kReadChunk);
    connect(socket, &QTcpSocket::readyRead, this, [this, id] {
        Connection *c = find(id);
        if (!c || c->gone)
            return;
        if (c->state == Connection::State::Handshaking) {
            if (const auto *ssl = qobject_cast<QSslSocket *>(c->socket); ssl && ssl->isEncrypted())
                encrypted(id);
            return;
        }
        if (c->state == Connection::State::Reading)
            pump(*c);
        else if (c->state == Connection::State::Closing)
            c->socket->readAll(); // what comes after the last answer is dropped
    });
    auto written = [this, id] {
        Connection *c = find(id);
        if (m_flushing || !c || c->gone)
            return;
        if (c->state == Connection::State::Sending) {
            feed(*c);
            if (answerOut(*c))
                sent(*c);
        } else if (c->state == Connection::State::Closing && tls::unsentBytes(*c->socket) == 0) {
            shutdownWrite(c->socket);
        }
    };
    // over TLS an answer is out once its encrypted bytes are: Qt says
    // bytesWritten before they have even left OpenSSL
    if (ssl) {
        connect(ssl, &QSslSocket::encryptedBytesWritten, this, written);
        connect(ssl, &QSslSocket::encrypted, this, [this, id] { encrypted(id); });
    } else {
        connect(socket, &QTcpSocket::bytesWritten, this, written);
    }
    connect(socket, &QTcpSocket::disconnected, this, [this, id] { disconnected(id); });
    connect(socket, &QTcpSocket::errorOccurred, this, [this, id] {
        Connection *c = find(id);
        if (c && c->socket->state() == QAbstractSocket::UnconnectedState)
            disconnected(id);
    });
    Connection &added = *c;
    m_connections.emplace(id, std::move(c));
    // bytes may have come with the connection
    if (socket->bytesAvailable() > 0)
        pump(added);
}

void RpcServer::refuse(QTcpSocket *socket, const QString &text)
{
    if (m_refusing >= kMaxRefusing) {
        socket->abort();
        delete socket;
        return;
    }
    ++m_refusing;
    // the peer's request is read and dropped: a socket closed with unread
    // bytes would reset the connection, and the reason might be lost
    connect(socket, &QTcpSocket::readyRead, socket, [socket] { socket->readAll(); });
    auto written = [socket] {
        if (tls::unsentBytes(*socket) == 0)
            shutdownWrite(socket);
    };
    if (auto *ssl = qobject_cast<QSslSocket *>(socket))
        connect(ssl, &QSslSocket::encryptedBytesWritten, socket, written);
    else
        connect(socket, &QTcpSocket::bytesWritten, socket, written);
    auto done = std::make_shared<bool>(false);
    auto finish = [this, socket, done] {
        if (*done)
            return;
        *done = true;
        --m_refusing;
        socket->deleteLater();
    };
    connect(socket, &QTcpSocket::disconnected, this, finish);
    QTimer::singleShot(kRefusalLingerMs, socket, [socket, finish] {
        socket->abort();
        finish();
    });
    socket->write(errorFrame(text));
    if (tls::unsentBytes(*socket) == 0)
        shutdownWrite(socket);
}

void RpcServer::encrypted(quint64 id)
{
    Connection *c = find(id);
    if (!c || c->gone || c->state != Connection::State::Handshaking)
        return;
    c->state = Connection::State::Reading;
    c->sinceMs = m_clock.elapsed();
    pump(*c);
}

// Reads what the socket holds and cuts frames, until a request goes to a
// worker or the socket is empty.
void RpcServer::pump(Connection &c)
{
    while (!c.gone && c.state == Connection::State::Reading) {
        std::optional<Frame> f;
        try {
            f = c.reader.next();
        } catch (const WireError &e) {
            // a broken header leaves the stream out of step: answer, then close
            fail(c, e.message());
            return;
        }
        if (f) {
            c.frameStartedMs = c.reader.pending() > 0 ? m_clock.elapsed() : -1;
            account(c);
            if (f->type == frame::kOpening) {
                if (c.caller.opened) {
                    fail(c, u"Bağlantı zaten açıldı; açılış bir kez gönderilir."_s);
                    return;
                }
            } else if (f->type == frame::kRequest) {
                if (m_openingHandler && !c.caller.opened) {
                    fail(c, u"Bağlantı açılmadan istek gönderildi; önce açılış gönderilmeli."_s);
                    return;
                }
            } else {
                fail(c, u"İstek çerçevesi bekleniyordu."_s);
                return;
            }
            dispatch(c, f->type, std::move(f->payload));
            continue;
        }
        if (c.socket->bytesAvailable() <= 0)
            return;
        const QByteArray chunk = c.socket->read(kReadChunk);
        if (chunk.isEmpty())
            return;
        if (m_bufferedBytes + chunk.size() > m_limits.requestMemory) {
            fail(c, u"Sunucu şu anda çok yoğun (istekler için ayrılan bellek dolu); lütfen biraz sonra tekrar "
                    "deneyin."_s);
            return;
        }
        if (c.reader.pending() == 0)
            c.frameStartedMs = m_clock.elapsed();
        c.reader.append(chunk);
        account(c);
    }
}

void RpcServer::dispatch(Connection &c, quint8 type, QByteArray payload)
{
    // a refused request costs no worker
    if (type == frame::kRequest && !m_rates.isEmpty()) {
        const QByteArrayView command = commandOf(payload);
        for (const RateRule &rule : std::as_const(m_rates)) {
            if (rule.commands.contains(command) && !rule.limiter->allow(c.key)) {
                send(c,
                     errorFrame(u"Bu adresten çok sık istek geldi (dakikada en fazla %1); lütfen biraz sonra "
                                "tekrar deneyin."_s.arg(rule.limiter->perMinute())),
                     false);
                return;
            }
        }
    }
    const qint64 bytes = payload.size();
    m_bufferedBytes += bytes;
    c.state = Connection::State::Busy;
    const quint64 id = c.caller.connection;
    startOn(m_pool, [this, id, type, bytes, payload = std::move(payload), caller = c.caller]() mutable {
        bool refused = false;
        const QByteArray answer =
            type == frame::kOpening ? openingAnswerOf(payload, caller, &refused) : answerOf(payload, caller);
        payload = QByteArray();
        postTo(this, [this, id, answer, caller, bytes, refused] { finished(id, answer, caller, bytes, refused); });
    });
}

QByteArray RpcServer::openingAnswerOf(const QByteArray &payload, Caller &caller, bool *refused) const
{
    OpeningAnswer answer;
    try {
        const Opening opening = decodeOpening(payload);
        caller.device = opening.device;
        if (m_openingHandler)
            answer = m_openingHandler(opening, caller);
    } catch (const WireError &e) {
        answer.refusal = e.message();
    } catch (const std::exception &e) {
        answer.refusal = QString::fromUtf8(e.what());
    } catch (...) {
        answer.refusal = u"Sunucuda bilinmeyen hata."_s;
    }
    if (!answer.refusal.isEmpty()) {
        *refused = true;
        caller.user = 0;
        caller.password.clear();
        return errorFrame(answer.refusal);
    }
    caller.opened = true;
    caller.signedIn = caller.signedIn || answer.signedIn;
    return encodeFrame(frame::kOpened, encodeOpened(answer.signedIn));
}

QByteArray RpcServer::answerOf(const QByteArray &payload, Caller &caller) const
{
    Response response;
    try {
        response = m_handler(decodeRequest(payload), caller);
    } catch (const WireError &e) {
        response = Response::failure(e.message());
    } catch (const std::exception &e) {
        response = Response::failure(QString::fromUtf8(e.what()));
    } catch (...) {
        response = Response::failure(u"Sunucuda bilinmeyen hata."_s);
    }
    return answerFrame(response);
}

void RpcServer::finished(quint64 id, QByteArray answer, const Caller &caller, qint64 requestBytes, bool closeAfter)
{
    m_bufferedBytes -= requestBytes;
    Connection *c = find(id);
    if (!c)
        return;
    if (c->gone) {
        release(id);
        return;
    }
    c->caller = caller;
    if (closeAfter) {
        closeWith(*c, answer);
        return;
    }
    send(*c, answer, true);
}

void RpcServer::send(Connection &c, const QByteArray &frame, bool goOn)
{
    c.state = Connection::State::Sending;
    c.sinceMs = m_clock.elapsed();
    c.answer = frame;
    c.answerOffset = 0;
    feed(c);
    if (c.gone || c.state != Connection::State::Sending || !answerOut(c))
        return;
    if (goOn) {
        sent(c);
        return;
    }
    // an answer given while cutting frames goes on from the event loop, so
    // that a run of pipelined requests cannot nest calls
    const quint64 id = c.caller.connection;
    QMetaObject::invokeMethod(
        this,
        [this, id] {
            Connection *c = find(id);
            if (c && !c->gone && c->state == Connection::State::Sending)
                sent(*c);
        },
        Qt::QueuedConnection);
}

// Hands the socket the answer's next slices until the window is full.
// Each slice is flushed now, not a turn of the event loop later (each turn
// polls every connection): most answers are out before this returns. The
// handler of bytesWritten stays out of it meanwhile.
void RpcServer::feed(Connection &c)
{
    m_flushing = true;
    while (!c.gone && c.state == Connection::State::Sending && c.answerOffset < c.answer.size()
           && tls::unsentBytes(*c.socket) < kSendWindow) {
        const qsizetype n = qMin(kSendSlice, c.answer.size() - c.answerOffset);
        c.socket->write(c.answer.constData() + c.answerOffset, n);
        c.answerOffset += n;
        c.socket->flush();
    }
    m_flushing = false;
}

// the whole answer has been handed to the socket and has left it
bool RpcServer::answerOut(const Connection &c)
{
    return c.answerOffset == c.answer.size() && tls::unsentBytes(*c.socket) == 0;
}

void RpcServer::sent(Connection &c)
{
    c.answer = QByteArray();
    c.answerOffset = 0;
    c.state = Connection::State::Reading;
    c.sinceMs = m_clock.elapsed();
    if (m_stopping) {
        drop(c);
        checkDrained();
        return;
    }
    if (c.reader.pending() > 0)
        c.frameStartedMs = m_clock.elapsed();
    pump(c);
}

void RpcServer::fail(Connection &c, const QString &text)
{
    closeWith(c, errorFrame(text));
}

void RpcServer::closeWith(Connection &c, const QByteArray &lastFrame)
{
    c.state = Connection::State::Closing;
    c.sinceMs = m_clock.elapsed();
    c.socket->write(lastFrame);
    // the peer may still be sending the rest of a refused frame: the
    // answer goes out before the connection ends (closed at kClosingMs)
    if (tls::unsentBytes(*c.socket) == 0)
        shutdownWrite(c.socket);
    // Qt reads on only once its buffer has room
    c.socket->readAll();
}

void RpcServer::drop(Connection &c)
{
    c.state = Connection::State::Closing;
    c.sinceMs = m_clock.elapsed();
    c.socket->disconnectFromHost();
}

void RpcServer::disconnected(quint64 id)
{
    Connection *c = find(id);
    if (!c || c->gone)
        return;
    c->gone = true;
    // a worker still has its request: the connection keeps its place in
    // the caps until the answer comes back
    if (c->state == Connection::State::Busy)
        return;
    // freed from the event loop: the socket may be in the middle of a call
    QMetaObject::invokeMethod(this, [this, id] { release(id); }, Qt::QueuedConnection);
}

void RpcServer::release(quint64 id)
{
    const auto it = m_connections.find(id);
    if (it == m_connections.end())
        return;
    Connection &c = *it->second;
    m_bufferedBytes -= c.accounted;
    auto count = m_perAddress.find(c.key);
    if (count != m_perAddress.end() && --*count <= 0)
        m_perAddress.erase(count);
    --m_openCount;
    c.socket->disconnect(this);
    if (m_stopped)
        delete c.socket;
    else
        c.socket->deleteLater();
    m_connections.erase(it);
    checkDrained();
}

void RpcServer::account(Connection &c)
{
    const qint64 pending = c.reader.pending();
    m_bufferedBytes += pending - c.accounted;
    c.accounted = pending;
}

void RpcServer::sweep()
{
    const qint64 now = m_clock.elapsed();
    std::vector<quint64> timedOut, idle, stuck;
    for (const auto &[id, c] : m_connections) {
        if (c->gone)
            continue;
        if (c->socket->state() == QAbstractSocket::UnconnectedState) {
            stuck.push_back(id);
            continue;
        }
        switch (c->state) {
        case Connection::State::Handshaking:
            // nothing can be said before the handshake: closed without a word
            if (now - c->sinceMs >= m_limits.handshakeTimeoutMs)
                stuck.push_back(id);
            break;
        case Connection::State::Reading:
            if (c->frameStartedMs >= 0) {
                if (now - c->frameStartedMs >= m_limits.frameTimeoutMs)
                    timedOut.push_back(id);
            } else if (now - c->sinceMs
                       >= (c->caller.signedIn ? m_limits.sessionIdleTimeoutMs : m_limits.idleTimeoutMs)) {
                idle.push_back(id);
            }
            break;
        case Connection::State::Busy: break;
        case Connection::State::Sending:
            if (now - c->sinceMs >= m_limits.sendTimeoutMs)
                stuck.push_back(id);
            break;
        case Connection::State::Closing:
            if (now - c->sinceMs >= kClosingMs)
                stuck.push_back(id);
            break;
        }
    }
    // acted on after the walk: closing a socket may call back at once
    for (quint64 id : timedOut) {
        if (Connection *c = find(id); c && !c->gone)
            fail(*c, u"İstek %1 saniye içinde tamamlanmadı."_s.arg(seconds(m_limits.frameTimeoutMs)));
    }
    for (quint64 id : idle) {
        if (Connection *c = find(id); c && !c->gone)
            drop(*c);
    }
    for (quint64 id : stuck) {
        if (Connection *c = find(id); c && !c->gone) {
            c->socket->abort();
            disconnected(id);
        }
    }
}

void RpcServer::checkDrained()
{
    if (!m_drain)
        return;
    for (const auto &[id, c] : m_connections) {
        if (c->state == Connection::State::Busy || (!c->gone && c->state == Connection::State::Sending))
            return;
    }
    m_drain->quit();
}

void RpcServer::shutdown()
{
    if (m_stopped)
        return;
    m_stopping = true;
    close();

    // connections without a request in hand are closed now; the others
    // get their answers first
    std::vector<quint64> waiting;
    for (const auto &[id, c] : m_connections) {
        if (!c->gone && (c->state == Connection::State::Reading || c->state == Connection::State::Handshaking))
            waiting.push_back(id);
    }
    for (quint64 id : waiting) {
        if (Connection *c = find(id); c && !c->gone)
            drop(*c);
    }
    const QDeadlineTimer grace(m_limits.stopTimeoutMs);
    for (;;) {
        const bool working = std::any_of(m_connections.begin(), m_connections.end(), [](const auto &entry) {
            const Connection &c = *entry.second;
            return c.state == Connection::State::Busy || (!c.gone && c.state == Connection::State::Sending);
        });
        if (!working || grace.hasExpired())
            break;
        QEventLoop loop;
        m_drain = &loop;
        QTimer::singleShot(int(std::max<qint64>(1, grace.remainingTime())), &loop, &QEventLoop::quit);
        loop.exec();
        m_drain = nullptr;
    }

    // requests not yet begun are not answered any more; those running
    // cannot be cut short, and the handler must not outlive this call
    m_pool.clear();
    m_pool.waitForDone();
    m_sweep.stop();
    m_stopped = true;
    std::vector<quint64> all;
    for (const auto &[id, c] : m_connections)
        all.push_back(id);
    for (quint64 id : all) {
        if (Connection *c = find(id))
            c->socket->abort();
        release(id);
    }
}

} // namespace wire
