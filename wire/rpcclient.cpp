/*
 * Keeps one blocking connection to the server and carries framed requests and answers over it.
 * connectTo opens plain TCP, or TLS with a certificate check when anchors are set. open then sends
 * the opening frame once, and call sends each request. Both use send and receive under a single
 * deadline, and when those fail, the socket is dropped and the frame reader cleared, so a stream
 * out of step is never reused. The socket moves between threads only by releaseThread followed by
 * adoptThread.
 */
#include "rpcclient.h"

#include "tls.h"
#include "wireerror.h"

#include <QDeadlineTimer>
#include <QSslSocket>
#include <QTcpSocket>
#include <QThread>

using namespace Qt::StringLiterals;

namespace wire {

RpcClient::RpcClient() = default;

RpcClient::~RpcClient()
{
    disconnect();
}

namespace {

// the user reads these in the connection retry box: Turkish, not the
// system's English
QString socketFailure(const QAbstractSocket &socket)
{
    switch (socket.error()) {
    case QAbstractSocket::ConnectionRefusedError: return u"sunucu bağlantıyı reddetti"_s;
    case QAbstractSocket::RemoteHostClosedError: return u"sunucu bağlantıyı kapattı"_s;
    case QAbstractSocket::HostNotFoundError: return u"sunucu adı bulunamadı"_s;
    case QAbstractSocket::SocketAccessError: return u"bağlantıya izin verilmedi"_s;
    case QAbstractSocket::SocketResourceError: return u"bilgisayarın bağlantı kaynakları tükendi"_s;
    case QAbstractSocket::SocketTimeoutError: return u"sunucu zamanında yanıt vermedi"_s;
    case QAbstractSocket::NetworkError: return u"ağ hatası"_s;
    case QAbstractSocket::ProxyConnectionRefusedError:
    case QAbstractSocket::ProxyConnectionClosedError:
    case QAbstractSocket::ProxyConnectionTimeoutError:
    case QAbstractSocket::ProxyNotFoundError:
    case QAbstractSocket::ProxyProtocolError:
    case QAbstractSocket::ProxyAuthenticationRequiredError: return u"vekil sunucu hatası"_s;
    // Any other error keeps its enum number, so the message still tells errors apart.
    default: return u"bağlantı hatası (%1)"_s.arg(int(socket.error()));
    }
}

// At least 1 ms: an expired deadline reports 0 remaining, and each wait still gets a nonzero
// timeout while callers check expiry themselves.
int remainingMs(const QDeadlineTimer &deadline)
{
    return int(qMax<qint64>(1, deadline.remainingTime()));
}

} // namespace

void RpcClient::connectTo(const QString &host, quint16 port, int timeoutMs)
{
    disconnect();
    // One deadline spans the TCP connect and the TLS handshake, so the handshake only gets what
    // the connect left of timeoutMs.
    const QDeadlineTimer deadline(timeoutMs);
    // Resets the half-made socket before building the error, so a failed connectTo leaves
    // isConnected false.
    auto failed = [&](const QString &reason) {
        m_socket.reset();
        return WireError(u"%1:%2 sunucusuna bağlanılamadı: %3"_s.arg(host).arg(port).arg(reason));
    };
    if (m_anchors.isEmpty()) {
        m_socket = std::make_unique<QTcpSocket>();
        m_socket->connectToHost(host, port);
        if (!m_socket->waitForConnected(timeoutMs))
            throw failed(socketFailure(*m_socket));
    } else {
        auto ssl = std::make_unique<QSslSocket>();
        ssl->setSslConfiguration(tls::clientConfiguration(m_anchors));
        QList<QSslError> refused;
        QSslSocket *raw = ssl.get();
        // called inside the wait below, on this thread
        QObject::connect(raw, &QSslSocket::sslErrors, raw, [raw, &refused, anchors = m_anchors](const QList<QSslError> &errors) {
            // Errors the anchors account for are ignored so the handshake goes on; any others are
            // kept in refused for the failure message below.
            if (tls::mayIgnore(errors, raw->peerCertificate(), anchors))
                raw->ignoreSslErrors(errors);
            else
                refused = errors;
        });
        m_socket = std::move(ssl);
        raw->connectToHostEncrypted(host, port);
        if (!raw->waitForConnected(timeoutMs))
            throw failed(socketFailure(*raw));
        if (!raw->waitForEncrypted(remainingMs(deadline))) {
            const QString reason = tls::handshakeFailure(host, port, *raw, refused);
            // Read before the socket is reset, which would lose its error.
            const bool timedOut = raw->error() == QAbstractSocket::SocketTimeoutError;
            // Cuts every signal connection first, so the sslErrors handler, which refers to the
            // local refused, cannot run while the socket is torn down.
            raw->disconnect();
            m_socket.reset();
            // a server that cannot prove itself will not on the next try
            throw WireError(reason, timedOut ? WireError::Kind::Transient : WireError::Kind::Lasting);
        }
        // the lambda's reference to `refused` ends here
        raw->disconnect(raw, &QSslSocket::sslErrors, nullptr, nullptr);
    }
    // Nagle off: each small frame leaves at once instead of waiting to be merged.
    m_socket->setSocketOption(QAbstractSocket::LowDelayOption, 1);
    m_reader.clear();
}

void RpcClient::disconnect()
{
    if (!m_socket)
        return;
    m_socket->abort();
    m_socket.reset();
    m_reader.clear();
}

bool RpcClient::isConnected() const
{
    return m_socket && m_socket->state() == QAbstractSocket::ConnectedState;
}

void RpcClient::releaseThread()
{
    // an object without a thread may be taken by whichever thread comes next
    if (m_socket)
        m_socket->moveToThread(nullptr);
}

void RpcClient::adoptThread()
{
    if (m_socket)
        m_socket->moveToThread(QThread::currentThread());
}

bool RpcClient::isIdleAndAlive()
{
    if (!isConnected() || m_reader.pending() > 0 || m_socket->bytesAvailable() > 0)
        return false;
    // reads what has come meanwhile: the server's end of the stream (it
    // closed an idle connection, or stopped) leaves the socket unconnected;
    // anything else unasked for leaves the stream out of step
    if (m_socket->waitForReadyRead(0) || m_socket->bytesAvailable() > 0)
        return false;
    // Checked again because the zero wait may have seen the peer's close and changed the socket's
    // state.
    return isConnected();
}

void RpcClient::send(quint8 type, const QByteArray &payload, const QDeadlineTimer &deadline)
{
    m_socket->write(encodeFrame(type, payload));
    // Waits until nothing is left unsent, so the request is fully out before the answer is
    // awaited; a failed wait drops the connection.
    while (tls::unsentBytes(*m_socket) > 0) {
        if (!m_socket->waitForBytesWritten(remainingMs(deadline))) {
            const QString reason = socketFailure(*m_socket);
            disconnect();
            throw WireError(u"İstek gönderilemedi: %1"_s.arg(reason));
        }
    }
}

Frame RpcClient::receive(const QDeadlineTimer &deadline)
{
    try {
        for (;;) {
            // A frame already whole in the reader is returned before any wait.
            if (std::optional<Frame> f = m_reader.next())
                return std::move(*f);
            if (deadline.hasExpired())
                throw WireError(u"Sunucu zamanında yanıt vermedi."_s);
            if (!m_socket->waitForReadyRead(remainingMs(deadline))) {
                // A failed wait means the connection is closed only when the socket is unconnected
                // and nothing is left unread; otherwise the leftover bytes are read below.
                if (m_socket->state() != QAbstractSocket::ConnectedState && m_socket->bytesAvailable() == 0)
                    throw WireError(u"Sunucu bağlantıyı kapattı."_s);
                if (deadline.hasExpired())
                    throw WireError(u"Sunucu zamanında yanıt vermedi."_s);
            }
            m_reader.append(m_socket->readAll());
        }
    } catch (const WireError &) {
        // the stream may now be out of step: never reuse it
        disconnect();
        throw;
    }
}

bool RpcClient::open(const Opening &opening, int timeoutMs)
{
    if (!isConnected())
        throw WireError(u"Sunucu bağlantısı açık değil."_s);
    // One deadline bounds both sending the opening and waiting for its answer.
    const QDeadlineTimer deadline(timeoutMs);
    send(frame::kOpening, encodeOpening(opening), deadline);
    const Frame f = receive(deadline);
    try {
        if (f.type == frame::kOpened)
            return decodeOpened(f.payload);
        if (f.type == frame::kError) {
            // decodeResponse serves here only to take the refusal text out of the error frame.
            const QString reason = decodeResponse(f.type, f.payload).error;
            disconnect();
            throw WireError(reason, WireError::Kind::Lasting);
        }
        throw WireError(u"Sunucu açılışa yanıt vermedi."_s);
    } catch (const WireError &) {
        // Also drops the connection when decodeOpened rejects the payload.
        disconnect();
        throw;
    }
}

Response RpcClient::call(const Request &request, int timeoutMs)
{
    if (!isConnected())
        throw WireError(u"Sunucu bağlantısı açık değil."_s);
    const QByteArray payload = encodeRequest(request);
    const QDeadlineTimer deadline(timeoutMs);
    send(frame::kRequest, payload, deadline);
    const Frame f = receive(deadline);
    try {
        // Frames only a client sends, or an opening answer, cannot answer a request; everything
        // else is left to decodeResponse to judge.
        if (f.type == frame::kRequest || f.type == frame::kOpening)
            throw WireError(u"Sunucu yanıt yerine istek gönderdi."_s);
        if (f.type == frame::kOpened)
            throw WireError(u"Sunucu istenmemiş bir açılış yanıtı gönderdi."_s);
        return decodeResponse(f.type, f.payload);
    } catch (const WireError &) {
        disconnect();
        throw;
    }
}

} // namespace wire
