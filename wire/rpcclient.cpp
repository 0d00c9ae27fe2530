#include "rpcclient.h"

#include "wireerror.h"

#include <QDeadlineTimer>
#include <QTcpSocket>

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
    default: return u"bağlantı hatası (%1)"_s.arg(int(socket.error()));
    }
}

} // namespace

void RpcClient::connectTo(const QString &host, quint16 port, int timeoutMs)
{
    disconnect();
    m_socket = std::make_unique<QTcpSocket>();
    m_socket->connectToHost(host, port);
    if (!m_socket->waitForConnected(timeoutMs)) {
        const QString reason = socketFailure(*m_socket);
        m_socket.reset();
        throw WireError(u"%1:%2 sunucusuna bağlanılamadı: %3"_s.arg(host).arg(port).arg(reason));
    }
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

Response RpcClient::call(const Request &request, int timeoutMs)
{
    if (!isConnected())
        throw WireError(u"Sunucu bağlantısı açık değil."_s);

    const QByteArray out = encodeFrame(frame::kRequest, encodeRequest(request));
    QDeadlineTimer deadline(timeoutMs);
    m_socket->write(out);
    while (m_socket->bytesToWrite() > 0) {
        if (!m_socket->waitForBytesWritten(int(qMax<qint64>(1, deadline.remainingTime())))) {
            const QString reason = socketFailure(*m_socket);
            disconnect();
            throw WireError(u"İstek gönderilemedi: %1"_s.arg(reason));
        }
    }

    try {
        for (;;) {
            if (std::optional<Frame> f = m_reader.next()) {
                if (f->type == frame::kRequest)
                    throw WireError(u"Sunucu yanıt yerine istek gönderdi."_s);
                return decodeResponse(f->type, f->payload);
            }
            if (deadline.hasExpired())
                throw WireError(u"Sunucu zamanında yanıt vermedi."_s);
            if (!m_socket->waitForReadyRead(int(qMax<qint64>(1, deadline.remainingTime())))) {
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

} // namespace wire
