#pragma once

#include <QByteArray>
#include <QElapsedTimer>
#include <QHash>
#include <QHostAddress>
#include <QObject>
#include <QSslConfiguration>
#include <QTimer>

#include <atomic>
#include <memory>
#include <unordered_map>

class QTcpServer;
class QTcpSocket;

namespace wire {
class RateLimiter;
}

namespace distributor {

class Service;

// The limits of the web server; each is an option of the distributor.
struct WebLimits
{
    // request line and header fields together
    int maxHeaderBytes = 16 * 1024;
    qint64 maxBodyBytes = 64 * 1024;
    // a request, once its first byte has come, must be whole within this
    int readTimeoutMs = 10'000;
    // a kept-alive connection without a request is closed after this
    int idleTimeoutMs = 15'000;
    // an answer the client does not take within this closes the connection
    int sendTimeoutMs = 60'000;
    int maxConnections = 512;
    int maxConnectionsPerAddress = 32;
};

// The distributor's web site: stock pictures, the web request form, the
// card payment page, the caller's address, the update installer and a
// home page. Served on the thread that owns it.
//
// HTTP/1.1 is spoken here rather than through Qt's HTTP server: Qt 6.4's
// server keeps a request's head and body in memory however large they
// are, so no limit could be put before its buffering. This server reads a
// request head of at most maxHeaderBytes, refuses a body over
// maxBodyBytes from its Content-Length before reading it, and gives every
// request a read deadline.
class WebServer : public QObject
{
    Q_OBJECT

public:
    // mailLimiter (may be null) counts the request forms posted per address
    WebServer(Service &service, const WebLimits &limits, std::shared_ptr<wire::RateLimiter> mailLimiter,
              QObject *parent = nullptr);
    ~WebServer() override;

    // the port listened on, 0 on failure; port 0 lets the system choose
    quint16 listen(const QHostAddress &address, quint16 port);
    // The same site over HTTPS, on a port of its own; the card payment
    // page is served only here (over plain HTTP it redirects here).
    quint16 listenTls(const QHostAddress &address, quint16 port, const QSslConfiguration &tls);
    // stops accepting and closes every connection; an answer being
    // written is finished first, for at most `graceMs`
    void shutdown(int graceMs);

    // connections open now; any thread
    int connectionCount() const { return m_openCount.load(); }

    // the stand-in installer served as "/exe/VARKOSetup.exe"
    static QByteArray installer();

    struct Reply
    {
        int status = 200;
        QByteArray contentType;
        QByteArray body;
        QList<QPair<QByteArray, QByteArray>> headers; // further header fields
    };

private:
    struct Connection;

    void accept(QTcpServer *server);
    Connection *find(quint64 id) const;
    void pump(Connection &c);
    // the head is whole in c.buffer up to headEnd: checks it, decides how
    // much body follows; false when the request was refused
    bool takeHead(Connection &c, qsizetype headEnd);
    void answer(Connection &c);
    Reply route(const Connection &c);
    void send(Connection &c, const Reply &reply, bool keepAlive);
    void refuse(Connection &c, int status);
    void sent(Connection &c);
    void release(quint64 id);
    void sweep();

    Service &m_service;
    WebLimits m_limits;
    std::shared_ptr<wire::RateLimiter> m_mailLimiter;
    QTcpServer *m_server; // child
    QTcpServer *m_tlsServer = nullptr; // child, once listenTls() is called
    quint16 m_tlsPort = 0;
    QTimer m_sweep;       // child
    QElapsedTimer m_clock;
    std::unordered_map<quint64, std::unique_ptr<Connection>> m_connections;
    QHash<QString, int> m_perAddress;
    quint64 m_nextId = 1;
    std::atomic<int> m_openCount{0};
    bool m_stopping = false;
};

} // namespace distributor
