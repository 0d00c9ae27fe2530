/*
 * Builds the TLS settings for both sides, decides which handshake errors a client may pass over,
 * words a failed handshake for the user in Turkish, counts bytes still leaving a socket, and reads
 * certificates from PEM or DER data. Both configurations start from Qt's defaults with TLS 1.2 or
 * later and differ in peer checking: the server asks nothing of clients, while the client verifies
 * against its given anchors only.
 */
#include "tls.h"

#include <QSslSocket>

using namespace Qt::StringLiterals;

namespace wire::tls {

QSslConfiguration serverConfiguration(const QList<QSslCertificate> &chain, const QSslKey &key)
{
    QSslConfiguration c = QSslConfiguration::defaultConfiguration();
    c.setProtocol(QSsl::TlsV1_2OrLater);
    c.setLocalCertificateChain(chain);
    c.setPrivateKey(key);
    // Clients present no certificate, so the server neither asks for one nor checks it.
    c.setPeerVerifyMode(QSslSocket::VerifyNone);
    return c;
}

QSslConfiguration clientConfiguration(const QList<QSslCertificate> &anchors)
{
    QSslConfiguration c = QSslConfiguration::defaultConfiguration();
    c.setProtocol(QSsl::TlsV1_2OrLater);
    // replaces the system's authorities, and stops Qt from loading them later
    c.setCaCertificates(anchors);
    c.setPeerVerifyMode(QSslSocket::VerifyPeer);
    return c;
}

bool mayIgnore(const QList<QSslError> &errors, const QSslCertificate &peer, const QList<QSslCertificate> &anchors)
{
    // An empty error list gives false, and a peer outside the anchors never passes, even when its
    // only error is the host name.
    if (errors.isEmpty() || peer.isNull() || !anchors.contains(peer))
        return false;
    for (const QSslError &e : errors) {
        if (e.error() != QSslError::HostNameMismatch)
            return false;
    }
    return true;
}

namespace {

QString certificateProblem(const QList<QSslError> &errors)
{
    // The first error of one of these four kinds picks the text; any other kinds fall through to
    // the general text below.
    for (const QSslError &e : errors) {
        switch (e.error()) {
        case QSslError::CertificateExpired: return u"sertifikanın süresi dolmuş"_s;
        case QSslError::CertificateNotYetValid: return u"sertifika henüz geçerli değil"_s;
        case QSslError::HostNameMismatch: return u"sertifika bu sunucu adına verilmemiş"_s;
        case QSslError::CertificateRevoked: return u"sertifika iptal edilmiş"_s;
        default: break;
        }
    }
    return u"sertifika bu programın tanıdığı sertifika değil"_s;
}

} // namespace

QString handshakeFailure(const QString &host, quint16 port, const QSslSocket &socket, const QList<QSslError> &errors)
{
    const QString server = u"%1:%2"_s.arg(host).arg(port);
    // Certificate errors take precedence over the socket's state, so a time-out is reported only
    // when there were none.
    if (!errors.isEmpty())
        return u"%1 sunucusunun kimliği doğrulanamadı (%2); güvenli olmayan bağlantı kurulmadı."_s.arg(
            server, certificateProblem(errors));
    if (socket.error() == QAbstractSocket::SocketTimeoutError)
        return u"%1 sunucusuyla güvenli bağlantı zamanında kurulamadı."_s.arg(server);
    return u"%1 sunucusu güvenli bağlantı (TLS) kurmadı; şifresiz bağlantı kullanılmaz."_s.arg(server);
}

qint64 unsentBytes(const QTcpSocket &socket)
{
    qint64 n = socket.bytesToWrite();
    // A plain TCP socket has no encrypted buffer, so only the first count applies to it.
    if (const auto *ssl = qobject_cast<const QSslSocket *>(&socket))
        n += ssl->encryptedBytesToWrite();
    return n;
}

QList<QSslCertificate> certificatesFrom(const QByteArray &data)
{
    QList<QSslCertificate> found = QSslCertificate::fromData(data, QSsl::Pem);
    // DER is tried only when the data yields no PEM certificate at all.
    if (found.isEmpty())
        found = QSslCertificate::fromData(data, QSsl::Der);
    // Null entries are dropped, so data that yields nothing usable gives an empty list.
    found.removeIf([](const QSslCertificate &c) { return c.isNull(); });
    return found;
}

} // namespace wire::tls
