/*
 * Works out which certificates count as proof of the application server. By default it is the PEM
 * authority compiled in below; when the certificate environment variable holds a path, the
 * certificates of that file replace it. trustedCertificates is the entry point, and
 * distributorAuthority only parses the embedded text.
 */
#include "servertrust.h"

#include "wire/tls.h"
#include "wire/wireerror.h"

#include <QDir>
#include <QFile>

using namespace Qt::StringLiterals;

namespace servertrust {

namespace {

// The authority that signs the public server's certificate; its key is
// kept by the distributor, offline.
constexpr char kDistributorAuthority[] = R"(-----BEGIN CERTIFICATE-----
MIIBzzCCAXWgAwIBAgIULxuItAP9qQMufm0jtmaQPgrXsjMwCgYIKoZIzj0EAwIw
NTEXMBUGA1UECgwOVmFya28gT3RvbW90aXYxGjAYBgNVBAMMEVZhcmtvIEIyQiBS
b290IENBMB4XDTI2MTIxMzA1MjgzMloXDTQ2MTIwODA1MjgzMlowNTEXMBUGA1UE
CgwOVmFya28gT3RvbW90aXYxGjAYBgNVBAMMEVZhcmtvIEIyQiBSb290IENBMFkw
EwYHKoZIzj0CAQYIKoZIzj0DAQcDQgAEWM0TU2PAFRhUs6Ml6AziG73zZNPRaIRh
prs1v4OzZRZm2LhdaF3Qq3YB8zVSbkHQ99U+TK843YkGipoWDEsMTaNjMGEwHQYD
VR0OBBYEFNXCaaJDBhpGzc/tjIsHdwAA2ZMjMB8GA1UdIwQYMBaAFNXCaaJDBhpG
zc/tjIsHdwAA2ZMjMA8GA1UdEwEB/wQFMAMBAf8wDgYDVR0PAQH/BAQDAgEGMAoG
CCqGSM49BAMCA0gAMEUCIHk1GiSKtFhUGI3YR1Iky3VfWTSdS8+sPtwzT9pUh9kP
AiEA82+8qCpY2uouj1RSnS1SNkGgCBrGET3vPKMFKcp20So=
-----END CERTIFICATE-----
)";

} // namespace

QList<QSslCertificate> distributorAuthority()
{
    // Parses the embedded PEM text on each call; nothing is cached between calls.
    return QSslCertificate::fromData(QByteArray(kDistributorAuthority), QSsl::Pem);
}

QList<QSslCertificate> trustedCertificates()
{
    // Trimmed, so a value of only whitespace counts as unset and falls back to the compiled-in
    // authority.
    const QString path = qEnvironmentVariable("VARKO_SUNUCU_SERTIFIKASI").trimmed();
    if (path.isEmpty())
        return distributorAuthority();
    QFile f(path);
    // A named file that cannot be opened raises rather than falling back, so a mistyped path never
    // silently restores the compiled-in authority.
    if (!f.open(QIODevice::ReadOnly))
        throw wire::WireError(u"Sunucu sertifikası okunamadı: %1 (%2)"_s.arg(QDir::toNativeSeparators(path),
                                                                          f.errorString()));
    const QList<QSslCertificate> found = wire::tls::certificatesFrom(f.readAll());
    // A readable file with no certificate in it also raises, so callers never receive an empty
    // trust list from a configured path.
    if (found.isEmpty())
        throw wire::WireError(u"Sunucu sertifikası dosyasında sertifika yok: %1"_s.arg(QDir::toNativeSeparators(path)));
    return found;
}

} // namespace servertrust
