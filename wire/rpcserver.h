#pragma once

#include "frame.h"
#include "message.h"
#include "opening.h"

#include <QElapsedTimer>
#include <QHash>
#include <QHostAddress>
#include <QMutex>
#include <QSslConfiguration>
#include <QTcpServer>
#include <QThreadPool>
#include <QTimer>

#include <atomic>
#include <functional>
#include <memory>
#include <unordered_map>

class QEventLoop;
class QTcpSocket;

namespace wire {

// The limits of one application server. The defaults suit a distributor
// with about 2,000 dealers; the distributor offers each as an option.
struct ServerLimits
{
    // requests handled at the same time; further complete requests wait
    int workers = 16;
    // payload of one request frame; answers may be larger
    quint32 maxRequestBytes = frame::kDefaultMaxRequestPayload;
    // bytes of all requests being received or waiting for a worker, together
    qint64 requestMemory = 256ll * 1024 * 1024;
    // a request frame, once its first byte has come, must be whole within this
    int frameTimeoutMs = 30'000;
    // the TLS handshake of a new connection must be done within this
    int handshakeTimeoutMs = 10'000;
    // a connection without a request in progress is closed after this...
    int idleTimeoutMs = 30'000;
    // ...or after this once it has signed in
    int sessionIdleTimeoutMs = 10 * 60'000;
    // an answer the client does not take within this closes the connection
    int sendTimeoutMs = 60'000;
    int maxConnections = 4000;
    int maxConnectionsPerAddress = 64;
    // on shutdown, how long requests already received may take to be answered
    int stopTimeoutMs = 5000;
};

// What the server knows about the caller of one connection. The handler
// gets it with every request and may change it: a connection has one call
// at a time, so the handler's copy is the only one while the call runs,
// and what it leaves is kept for the connection's next call.
struct Caller
{
    quint64 connection = 0; // serial number of the connection in this server
    QHostAddress address;   // the peer's address (IPv4-mapped addresses as IPv4)
    // proved who it is: the longer idle time applies
    bool signedIn = false;

    // What the opening exchange left: the device identifier the client
    // opened with, and the user it proved (0: none). The password it
    // proved stays in memory for the connection's life only, so that the
    // session record can carry it back as the user typed it.
    bool opened = false;
    QString device;
    int user = 0;
    QString password;
};

// The server's word on an opening: whether the connection is signed in,
// or a refusal (too many sign-ins, for example), after which the
// connection is closed.
struct OpeningAnswer
{
    bool signedIn = false;
    QString refusal;
};

// The key under which an address is counted: an IPv4 address itself, an
// IPv6 address by its /64 prefix (one site's addresses).
QString addressKey(const QHostAddress &address);

// Ends the sending side of a connection (FIN) and keeps the receiving
// side open, so that a peer still sending reads the last answer instead
// of a reset; the caller drops what still arrives and closes later. On a
// TLS connection it waits until the encrypted bytes have left.
void shutdownWrite(QTcpSocket *socket);

// A token bucket per key (an address, a device): at most `burst` events at
// once, one more given back every `refillMs`. Thread-safe; a burst of 0
// allows everything.
class RateLimiter
{
public:
    // `perMinute` at once, given back evenly over a minute
    explicit RateLimiter(int perMinute);
    RateLimiter(int burst, qint64 refillMs);
    int perMinute() const { return m_burst; }
    int burst() const { return m_burst; }
    qint64 refillMs() const { return m_refillMs; }
    // takes one event for the key; false when its bucket is empty
    bool allow(const QString &key);
    // whether an event would be allowed, without taking it
    bool wouldAllow(const QString &key);
    // milliseconds until the key's next event is allowed; 0 when it is now
    qint64 waitMs(const QString &key);
    // returns one event taken before (an attempt that turned out well)
    void giveBack(const QString &key);
    // the key's bucket is full again
    void forget(const QString &key);

private:
    struct Bucket
    {
        double tokens = 0;
        qint64 updatedMs = 0;
    };
    // the key's bucket brought up to now; the mutex must be held
    Bucket &bucket(const QString &key, qint64 nowMs);
    void forgetFullBuckets(qint64 nowMs);

    const int m_burst;
    const qint64 m_refillMs;
    QMutex m_mutex;
    QElapsedTimer m_clock;
    QHash<QString, Bucket> m_buckets;
    int m_sinceCleanup = 0;
};

// Accepts connections and reads their frames on the thread it lives on,
// driven by that thread's event loop: an idle connection costs a socket
// and a few hundred bytes, no thread. A complete request runs on a bounded
// pool of workers; the handler is called there, concurrently, and must be
// thread-safe. An exception escaping it becomes an error answer.
class RpcServer : public QTcpServer
{
    Q_OBJECT

public:
    using Handler = std::function<Response(const Request &)>;
    using CallerHandler = std::function<Response(const Request &, Caller &)>;
    // proves an opening on a worker; may fill the caller's identity
    using OpeningHandler = std::function<OpeningAnswer(const Opening &, Caller &)>;

    explicit RpcServer(Handler handler, QObject *parent = nullptr);
    explicit RpcServer(CallerHandler handler, QObject *parent = nullptr);
    ~RpcServer() override;

    // before listen()
    void setLimits(const ServerLimits &limits);
    // Every connection speaks TLS with this configuration (certificate and
    // key); without it the server speaks plain TCP.
    void setTls(const QSslConfiguration &configuration);
    // Every connection must begin with the opening exchange, which the
    // handler proves; a request before it is refused and the connection
    // closed. Without a handler an opening is answered "not signed in" and
    // may be left out.
    void setOpeningHandler(OpeningHandler handler);
    const ServerLimits &limits() const { return m_limits; }
    // requests of these commands ("TServerMethods1.BuyukGetir") draw on the
    // limiter per address; one over its rate is refused with an error answer
    void addRateLimit(const QStringList &commands, std::shared_ptr<RateLimiter> limiter);

    // connections open now; any thread
    int connectionCount() const { return m_openCount.load(); }

    // Stops accepting and closes every connection; requests already
    // received are answered first, for up to the stop time-out. Waits for
    // the workers, so the handler is not called after it returns.
    void shutdown();

protected:
    void incomingConnection(qintptr socketDescriptor) override;
    // The one place that makes the socket of an accepted connection,
    // parented to this server; nullptr when it cannot.
    virtual QTcpSocket *createSocket(qintptr socketDescriptor);

private:
    struct Connection;
    struct RateRule
    {
        QList<QByteArray> commands; // UTF-8, as they travel
        std::shared_ptr<RateLimiter> limiter;
    };

    void start(CallerHandler handler);
    Connection *find(quint64 id) const;
    void refuse(QTcpSocket *socket, const QString &text);
    void encrypted(quint64 id);
    void pump(Connection &c);
    // a request or an opening to a worker
    void dispatch(Connection &c, quint8 type, QByteArray payload);
    void finished(quint64 id, QByteArray answer, const Caller &caller, qint64 requestBytes, bool closeAfter);
    // goOn: read the next request at once when the answer is out
    void send(Connection &c, const QByteArray &frame, bool goOn);
    void feed(Connection &c);
    static bool answerOut(const Connection &c);
    void sent(Connection &c);
    void fail(Connection &c, const QString &text);
    void closeWith(Connection &c, const QByteArray &lastFrame);
    void drop(Connection &c);
    void disconnected(quint64 id);
    void release(quint64 id);
    void account(Connection &c);
    void sweep();
    void checkDrained();
    QByteArray answerOf(const QByteArray &payload, Caller &caller) const;
    // the answer frame; refused: the connection closes after it
    QByteArray openingAnswerOf(const QByteArray &payload, Caller &caller, bool *refused) const;

    CallerHandler m_handler;
    OpeningHandler m_openingHandler;
    QSslConfiguration m_tls;
    bool m_useTls = false;
    ServerLimits m_limits;
    QList<RateRule> m_rates;
    QThreadPool m_pool;
    QTimer m_sweep; // child: moves with the server to its thread
    int m_sweepMs = 1000;
    QElapsedTimer m_clock;
    std::unordered_map<quint64, std::unique_ptr<Connection>> m_connections;
    QHash<QString, int> m_perAddress;
    quint64 m_nextId = 1;
    int m_refusing = 0;        // refused sockets still saying why
    qint64 m_bufferedBytes = 0; // counted against requestMemory
    std::atomic<int> m_openCount{0};
    bool m_stopping = false;
    bool m_stopped = false;
    bool m_flushing = false;
    QEventLoop *m_drain = nullptr; // while shutdown() waits for answers
};

} // namespace wire
