/*
 * Makes or loads the certificate and private key the distributor presents in TLS. loadTlsIdentity
 * resolves the two paths. When neither file was given and the data folder lacks either file, it
 * gathers this machine's names with localNames, makes a fresh pair with makeSelfSignedCertificate
 * and writes both files with writePrivately, then reads them back like any given files. OpenSSL
 * objects sit in unique_ptrs built on Deleter, so every early throw frees them. Every failure
 * becomes a Refusal through certificateError. The loaded key is tried as EC, then as RSA, and is
 * finally matched against the first certificate, so a mismatch is reported at start.
 */
#include "certificate.h"

#include "store.h"

#include <QDir>
#include <QFile>
#include <QNetworkInterface>
#include <QSaveFile>
#include <QSysInfo>

#include <openssl/bio.h>
#include <openssl/bn.h>
#include <openssl/evp.h>
#include <openssl/pem.h>
#include <openssl/rand.h>
#include <openssl/x509.h>
#include <openssl/x509v3.h>

#include <functional>
#include <memory>

using namespace Qt::StringLiterals;

namespace distributor {

namespace {

// Adapts an OpenSSL free function to std::unique_ptr, so KeyPtr, CertPtr and BioPtr release their
// object on every path, the throws included.
template<class T, void (*Free)(T *)>
struct Deleter
{
    void operator()(T *p) const { Free(p); }
};
using KeyPtr = std::unique_ptr<EVP_PKEY, Deleter<EVP_PKEY, EVP_PKEY_free>>;
using CertPtr = std::unique_ptr<X509, Deleter<X509, X509_free>>;
using BioPtr = std::unique_ptr<BIO, Deleter<BIO, BIO_free_all>>;

// Every failure in this file carries the same prefix, followed by what went wrong.
Refusal certificateError(const QString &what)
{
    return Refusal(u"Sunucu sertifikası hazırlanamadı: %1"_s.arg(what));
}

void addExtension(X509 *cert, int nid, const QByteArray &value)
{
    // The certificate serves as both issuer and subject of the context, as a self-signed
    // certificate needs for extensions such as the subject key identifier. X509_add_ext keeps its
    // own copy, so the local extension is freed once it has been added.
    X509V3_CTX ctx;
    X509V3_set_ctx_nodb(&ctx);
    X509V3_set_ctx(&ctx, cert, cert, nullptr, nullptr, 0);
    X509_EXTENSION *ext = X509V3_EXT_conf_nid(nullptr, &ctx, nid, value.constData());
    if (!ext)
        throw certificateError(u"uzantı %1 yazılamadı"_s.arg(QString::fromLatin1(value)));
    X509_add_ext(cert, ext, -1);
    X509_EXTENSION_free(ext);
}

// Runs one PEM writer into a memory BIO and copies out what it wrote. A writer result other than 1
// counts as a failure. The QByteArray copies the BIO's buffer before BioPtr frees it on return.
QByteArray pemOf(const std::function<int(BIO *)> &write)
{
    BioPtr bio(BIO_new(BIO_s_mem()));
    if (!bio || write(bio.get()) != 1)
        throw certificateError(u"PEM yazılamadı"_s);
    char *data = nullptr;
    const long size = BIO_get_mem_data(bio.get(), &data);
    return QByteArray(data, qsizetype(size));
}

void writePrivately(const QString &path, const QByteArray &bytes, QFileDevice::Permissions permissions)
{
    // QSaveFile writes to a temporary file and replaces `path` only on commit(), so a failed write
    // leaves any earlier file as it was.
    QSaveFile f(path);
    if (!f.open(QIODevice::WriteOnly))
        throw certificateError(u"%1 yazılamadı: %2"_s.arg(path, f.errorString()));
    // before a byte is in it: the key is never readable by others
    f.setPermissions(permissions);
    f.write(bytes);
    if (!f.commit())
        throw certificateError(u"%1 yazılamadı: %2"_s.arg(path, f.errorString()));
}

QByteArray readFile(const QString &path)
{
    QFile f(path);
    if (!f.open(QIODevice::ReadOnly))
        throw certificateError(u"%1 okunamadı: %2"_s.arg(path, f.errorString()));
    return f.readAll();
}

// the names a development client may reach this machine by
void localNames(const QHostAddress &listen, QStringList *names, QList<QHostAddress> *addresses)
{
    *names = {u"localhost"_s};
    // The host name is added unless it is empty or already "localhost", so the list holds no
    // duplicate.
    const QString host = QSysInfo::machineHostName();
    if (!host.isEmpty() && host != u"localhost"_s)
        *names << host;
    *addresses = {QHostAddress(QHostAddress::LocalHost), QHostAddress(QHostAddress::LocalHostIPv6)};
    // On a wildcard listen address, every interface address that is neither loopback nor
    // link-local may be reached, so all of them are named. Otherwise only the one listen address
    // is added beside the two loopbacks.
    if (listen == QHostAddress(QHostAddress::Any) || listen == QHostAddress(QHostAddress::AnyIPv4)
        || listen == QHostAddress(QHostAddress::AnyIPv6)) {
        for (const QHostAddress &a : QNetworkInterface::allAddresses()) {
            if (!a.isLoopback() && !a.isLinkLocal() && !addresses->contains(a))
                addresses->append(a);
        }
    } else if (!addresses->contains(listen)) {
        addresses->append(listen);
    }
}

} // namespace

PemPair makeSelfSignedCertificate(const QString &commonName, const QStringList &hostNames,
                                  const QList<QHostAddress> &addresses, int days)
{
    KeyPtr key(EVP_EC_gen("P-256"));
    if (!key)
        throw certificateError(u"anahtar üretilemedi"_s);
    CertPtr cert(X509_new());
    if (!cert)
        throw certificateError(u"sertifika oluşturulamadı"_s);
    // The value 2 means X.509 version 3, which the extensions added below need.
    X509_set_version(cert.get(), 2);
    unsigned char serial[16];
    // Sixteen random bytes make the serial. An ASN.1 integer is signed, hence the cleared top bit
    // below.
    if (RAND_bytes(serial, sizeof serial) != 1)
        throw certificateError(u"rastgele sayı üretilemedi"_s);
    serial[0] &= 0x7f; // a positive serial number
    BIGNUM *bn = BN_bin2bn(serial, sizeof serial, nullptr);
    BN_to_ASN1_INTEGER(bn, X509_get_serialNumber(cert.get()));
    BN_free(bn);
    X509_gmtime_adj(X509_getm_notBefore(cert.get()), -3600);
    // long(days) keeps the product in a long; the default 3650 days gives 315,360,000 seconds.
    X509_gmtime_adj(X509_getm_notAfter(cert.get()), long(days) * 86400);
    X509_set_pubkey(cert.get(), key.get());

    X509_NAME *name = X509_get_subject_name(cert.get());
    X509_NAME_add_entry_by_txt(name, "O", MBSTRING_UTF8, reinterpret_cast<const unsigned char *>("Varko"), -1, -1, 0);
    const QByteArray cn = commonName.toUtf8();
    X509_NAME_add_entry_by_txt(name, "CN", MBSTRING_UTF8, reinterpret_cast<const unsigned char *>(cn.constData()), -1,
                               -1, 0);
    // Issuer and subject are the same name: the certificate signs itself.
    X509_set_issuer_name(cert.get(), name);

    QStringList alternatives;
    for (const QString &host : hostNames)
        alternatives << u"DNS:"_s + host;
    for (const QHostAddress &a : addresses)
        alternatives << u"IP:"_s + a.toString();
    addExtension(cert.get(), NID_basic_constraints, "critical,CA:TRUE");
    addExtension(cert.get(), NID_key_usage, "critical,digitalSignature,keyCertSign");
    addExtension(cert.get(), NID_ext_key_usage, "serverAuth");
    addExtension(cert.get(), NID_subject_key_identifier, "hash");
    if (!alternatives.isEmpty())
        addExtension(cert.get(), NID_subject_alt_name, alternatives.join(u',').toUtf8());
    if (X509_sign(cert.get(), key.get(), EVP_sha256()) <= 0)
        throw certificateError(u"sertifika imzalanamadı"_s);

    PemPair pair;
    pair.certificate = pemOf([&](BIO *b) { return PEM_write_bio_X509(b, cert.get()); });
    pair.key = pemOf([&](BIO *b) {
        return PEM_write_bio_PrivateKey(b, key.get(), nullptr, nullptr, 0, nullptr, nullptr);
    });
    return pair;
}

TlsIdentity loadTlsIdentity(const QString &dataFolder, const QString &certificateFile, const QString &keyFile,
                            const QHostAddress &listen)
{
    // Both paths are given, or neither; one alone is refused.
    if (certificateFile.isEmpty() != keyFile.isEmpty())
        throw certificateError(u"sertifika ve anahtar dosyası birlikte verilmeli"_s);
    QString certPath = certificateFile;
    QString keyPath = keyFile;
    if (certPath.isEmpty()) {
        certPath = QDir(dataFolder).filePath(QString::fromUtf16(kCertificateFileName));
        keyPath = QDir(dataFolder).filePath(QString::fromUtf16(kKeyFileName));
        // A new pair is made when either file is missing, so a lone leftover file is overwritten
        // together with its new partner.
        if (!QFile::exists(certPath) || !QFile::exists(keyPath)) {
            QStringList names;
            QList<QHostAddress> addresses;
            localNames(listen, &names, &addresses);
            const PemPair made = makeSelfSignedCertificate(u"Varko dağıtıcı sunucusu"_s, names, addresses);
            // The key is written owner-only. The certificate may also be read by group and others.
            writePrivately(keyPath, made.key, QFileDevice::ReadOwner | QFileDevice::WriteOwner);
            writePrivately(certPath, made.certificate,
                           QFileDevice::ReadOwner | QFileDevice::WriteOwner | QFileDevice::ReadGroup
                               | QFileDevice::ReadOther);
        }
    }

    TlsIdentity identity;
    identity.certificateFile = certPath;
    // Every certificate in the file goes into the chain. Only the first is checked and matched
    // against the key.
    identity.chain = QSslCertificate::fromData(readFile(certPath), QSsl::Pem);
    if (identity.chain.isEmpty() || identity.chain.first().isNull())
        throw certificateError(u"%1 bir PEM sertifikası değil"_s.arg(certPath));
    const QByteArray keyPem = readFile(keyPath);
    // The first algorithm under which the PEM parses wins. The loop leaves the key null when
    // neither fits.
    for (QSsl::KeyAlgorithm algorithm : {QSsl::Ec, QSsl::Rsa}) {
        identity.key = QSslKey(keyPem, algorithm, QSsl::Pem, QSsl::PrivateKey);
        if (!identity.key.isNull())
            break;
    }
    if (identity.key.isNull())
        throw certificateError(u"%1 okunabilen bir özel anahtar değil (PEM, EC ya da RSA, şifresiz)"_s.arg(keyPath));

    // a key of another certificate would fail every handshake: said at start
    BioPtr bio(BIO_new_mem_buf(keyPem.constData(), int(keyPem.size())));
    // The PEM is parsed again with OpenSSL, and the first certificate goes through DER, so that
    // X509_check_private_key can compare the two.
    KeyPtr key(PEM_read_bio_PrivateKey(bio.get(), nullptr, nullptr, nullptr));
    const QByteArray certDer = identity.chain.first().toDer();
    const unsigned char *p = reinterpret_cast<const unsigned char *>(certDer.constData());
    CertPtr cert(d2i_X509(nullptr, &p, long(certDer.size())));
    if (!key || !cert || X509_check_private_key(cert.get(), key.get()) != 1)
        throw certificateError(u"%1 anahtarı %2 sertifikasına ait değil"_s.arg(keyPath, certPath));
    return identity;
}

} // namespace distributor
