/*
 * Hashes passwords with PBKDF2-HMAC-SHA256 through OpenSSL and checks them against stored strings
 * of the form scheme$iterations$salt$hash. hash draws a fresh random salt on every call, so one
 * password gives a different string each time. verify parses the stored fields, returns false on
 * any malformed or out-of-range part, derives the hash again with the stored salt and count, and
 * compares in constant time. A failing OpenSSL call throws std::runtime_error instead of returning
 * a value.
 */
#include "passwords.h"

#include <QByteArray>
#include <QStringList>

#include <openssl/crypto.h>
#include <openssl/evp.h>
#include <openssl/rand.h>

#include <stdexcept>

using namespace Qt::StringLiterals;

namespace distributor::passwords {

namespace {

constexpr int kSaltBytes = 16;
constexpr int kHashBytes = 32;
// a stored count above this is not ours: refused rather than spent on
constexpr int kMaxIterations = 10'000'000;
const QString kScheme = u"pbkdf2-sha256"_s;

QByteArray derive(const QString &password, const QByteArray &salt, int iterations)
{
    // The password is hashed as its UTF-8 bytes, so the same text always gives the same input.
    const QByteArray secret = password.toUtf8();
    QByteArray out(kHashBytes, Qt::Uninitialized);
    if (PKCS5_PBKDF2_HMAC(secret.constData(), int(secret.size()), reinterpret_cast<const unsigned char *>(salt.constData()),
                          int(salt.size()), iterations, EVP_sha256(), kHashBytes,
                          reinterpret_cast<unsigned char *>(out.data()))
        != 1)
        throw std::runtime_error("PBKDF2 failed");
    return out;
}

} // namespace

QString hash(const QString &password, int iterations)
{
    QByteArray salt(kSaltBytes, Qt::Uninitialized);
    if (RAND_bytes(reinterpret_cast<unsigned char *>(salt.data()), kSaltBytes) != 1)
        throw std::runtime_error("no random bytes for a salt");
    return u"%1$%2$%3$%4"_s.arg(kScheme)
        .arg(iterations)
        .arg(QString::fromLatin1(salt.toBase64()), QString::fromLatin1(derive(password, salt, iterations).toBase64()));
}

bool verify(const QString &password, const QString &stored)
{
    // Base64 never contains '$', so a string made by hash splits into exactly four parts.
    const QStringList parts = stored.split(u'$');
    if (parts.size() != 4 || parts[0] != kScheme)
        return false;
    bool ok = false;
    const int iterations = parts[1].toInt(&ok);
    // The count is bounded before any derivation, so a stored value cannot request unbounded work.
    if (!ok || iterations < 1 || iterations > kMaxIterations)
        return false;
    const QByteArray salt = QByteArray::fromBase64(parts[2].toLatin1());
    const QByteArray expected = QByteArray::fromBase64(parts[3].toLatin1());
    // An empty salt or a hash of any length other than 32 bytes cannot come from hash, so it fails
    // without deriving.
    if (salt.isEmpty() || expected.size() != kHashBytes)
        return false;
    const QByteArray got = derive(password, salt, iterations);
    // CRYPTO_memcmp takes the same time wherever the bytes differ.
    return CRYPTO_memcmp(got.constData(), expected.constData(), kHashBytes) == 0;
}

} // namespace distributor::passwords
