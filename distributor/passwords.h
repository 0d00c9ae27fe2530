#pragma once

#include <QString>

// Passwords at rest: a salted, slow hash, never the password itself.
//
// The form is "pbkdf2-sha256$<iterations>$<salt>$<hash>" with the salt (16
// random bytes) and the 32-byte PBKDF2-HMAC-SHA256 result in Base64. The
// iteration count travels with each hash, so it can be raised later and
// the hashes already stored keep working.
namespace distributor::passwords {

constexpr int kIterations = 100'000;

QString hash(const QString &password, int iterations = kIterations);

// True when the password gives the stored hash; compared in constant time.
// A stored text of another form never matches.
bool verify(const QString &password, const QString &stored);

} // namespace distributor::passwords
