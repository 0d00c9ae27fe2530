#pragma once

#include <QByteArray>
#include <QHostAddress>
#include <QList>
#include <QSslCertificate>
#include <QSslKey>
#include <QString>
#include <QStringList>

namespace distributor {

// A certificate and its private key, both in PEM.
struct PemPair
{
    QByteArray certificate;
    QByteArray key;
};

// A new P-256 key and a self-signed certificate for these host names and
// addresses, valid from an hour ago for `days`. It serves as its own
// authority, so a client may pin it as the one certificate it trusts.
PemPair makeSelfSignedCertificate(const QString &commonName, const QStringList &hostNames,
                                  const QList<QHostAddress> &addresses, int days = 3650);

// What both servers present in TLS.
struct TlsIdentity
{
    QList<QSslCertificate> chain; // the server's certificate first
    QSslKey key;
    QString certificateFile; // what a development client pins
};

// The certificate and key of the distributor: the given files, or, when
// none are given, "server.crt" and "server.key" in the data folder, made
// at the first start for this machine's names and `listen`. The key file
// is readable by its owner only. Raises a Refusal saying what is wrong.
TlsIdentity loadTlsIdentity(const QString &dataFolder, const QString &certificateFile, const QString &keyFile,
                            const QHostAddress &listen);

// the names of the certificate made in the data folder
inline constexpr const char16_t *kCertificateFileName = u"server.crt";
inline constexpr const char16_t *kKeyFileName = u"server.key";

} // namespace distributor
