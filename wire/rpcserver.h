#pragma once

#include "frame.h"
#include "message.h"

#include <QElapsedTimer>
#include <QHash>
#include <QHostAddress>
#include <QMutex>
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
    // made a session call: the longer idle time applies
    bool signedIn = false;
};

// The key under which an address is counted: an IPv4 address itself, an
// IPv6 address by its /64 prefix (one site's addresses).
QString addressKey(const QHostAddress &address);

// Ends the sending side of a connection (FIN) and keeps the receiving
// side open, so that a peer still sending reads the last answer instead
// of a reset; the caller drops what still arrives and closes later.
void shutdownWrite(QTcpSocket *socket);

// A token bucket per address: at most `perMinute` events in a burst, given
// back evenly over a minute. Thread-safe; 0 allows everything.
class RateLimiter
{
public:
    explicit RateLimiter(int perMinute);
    int perMinute() const { return m_perMinute; }
    // takes one event for the address; false when its bucket is empty
    bool allow(const QString &key);

private:
    struct Bucket
    {
        double tokens = 0;
        qint64 updatedMs = 0;
    };
    void forgetFullBuckets(qint64 nowMs);

    const int m_perMinute;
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

    explicit RpcServer(Handler handler, QObject *parent = nullptr);
    explicit RpcServer(CallerHandler handler, QObject *parent = nullptr);
    ~RpcServer() override;

    // before listen()
    void setLimits(const ServerLimits &limits);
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
    void pump(Connection &c);
    void dispatch(Connection &c, QByteArray payload);
    void finished(quint64 id, QByteArray answer, const Caller &caller, qint64 requestBytes);
    // goOn: read the next request at once when the answer is out
    void send(Connection &c, const QByteArray &frame, bool goOn);
    void sent(Connection &c);
    void fail(Connection &c, const QString &text);
    void drop(Connection &c);
    void disconnected(quint64 id);
    void release(quint64 id);
    void account(Connection &c);
    void sweep();
    void checkDrained();
    QByteArray answerOf(const QByteArray &payload, Caller &caller) const;

    CallerHandler m_handler;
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
