#pragma once

#include <QList>
#include <QSslCertificate>
#include <QSslConfiguration>
#include <QSslError>
#include <QSslKey>
#include <QString>

class QSslSocket;
class QTcpSocket;

// TLS as both sides use it: Qt's QSslSocket over the system's OpenSSL, TLS
// 1.2 or later, nothing of our own making.
namespace wire::tls {

// What a server presents: its certificate (with any intermediate ones
// after it) and its private key. Clients are not asked for a certificate.
QSslConfiguration serverConfiguration(const QList<QSslCertificate> &chain, const QSslKey &key);

// What a client trusts: exactly these certificates (the server's own,
// pinned, or the authority that signed it), never the system's store.
QSslConfiguration clientConfiguration(const QList<QSslCertificate> &anchors);

// Whether a handshake's errors may be let pass: only a host name that
// differs from the certificate, and only when the certificate the server
// showed is itself one of the anchors. Pinning the very certificate says
// more than any name in it, and a development server is reached by many
// names (127.0.0.1, its host name, a LAN address).
bool mayIgnore(const QList<QSslError> &errors, const QSslCertificate &peer,
               const QList<QSslCertificate> &anchors);

// Why a client's handshake with host:port failed, in Turkish: a
// certificate that is not trusted, or a server that does not speak TLS.
QString handshakeFailure(const QString &host, quint16 port, const QSslSocket &socket,
                         const QList<QSslError> &errors);

// Bytes of the socket still on their way out: those not yet encrypted and,
// for TLS, those encrypted but not yet taken by the system.
qint64 unsentBytes(const QTcpSocket &socket);

// Reads certificates from PEM or DER text; an empty list when none reads.
QList<QSslCertificate> certificatesFrom(const QByteArray &data);

} // namespace wire::tls
