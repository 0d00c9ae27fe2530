#pragma once

#include "frame.h"
#include "message.h"
#include "opening.h"

#include <QDeadlineTimer>
#include <QList>
#include <QSslCertificate>
#include <QString>

#include <memory>

class QTcpSocket;

namespace wire {

// A blocking request/response channel over one TCP connection, in TLS when
// it is given certificates to trust. It is used by one thread at a time:
// the socket is made on the thread that connects, and goes to another
// thread only through releaseThread() and adoptThread().
class RpcClient
{
public:
    RpcClient();
    ~RpcClient();
    RpcClient(const RpcClient &) = delete;
    RpcClient &operator=(const RpcClient &) = delete;

    // The server must prove itself with one of these certificates (its own,
    // or the authority that signed it) in a TLS handshake; an empty list
    // speaks plain TCP. Takes effect at the next connectTo().
    void setTrustedCertificates(const QList<QSslCertificate> &anchors) { m_anchors = anchors; }

    // Raises a WireError with the reason when no connection is made in
    // time, a lasting one when the server's certificate is not trusted or it
    // does not speak TLS although certificates were given.
    void connectTo(const QString &host, quint16 port, int timeoutMs);
    void disconnect();
    bool isConnected() const;

    // The opening exchange, once, right after connecting: true when the
    // server signed the connection in. A refusal (too many sign-ins, the
    // server busy) raises a lasting WireError and closes.
    bool open(const Opening &opening, int timeoutMs);

    // Sends one request and waits for its answer. Transport failures raise
    // a WireError and drop the connection; a server's error answer comes
    // back as a Response with ok == false.
    Response call(const Request &request, int timeoutMs);

    // Hands the open channel to another thread: the thread that used it
    // releases it, the one that uses it next adopts it.
    void releaseThread();
    void adoptThread();

    // Connected with nothing unread, and the server has not closed its end
    // meanwhile (looked at without waiting): fit to carry the next call.
    bool isIdleAndAlive();

private:
    void send(quint8 type, const QByteArray &payload, const QDeadlineTimer &deadline);
    // the next frame from the server; raises (and drops the connection)
    // when none comes whole before the deadline
    Frame receive(const QDeadlineTimer &deadline);

    QList<QSslCertificate> m_anchors;
    std::unique_ptr<QTcpSocket> m_socket;
    FrameReader m_reader;
};

} // namespace wire
