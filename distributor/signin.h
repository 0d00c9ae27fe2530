#pragma once

#include <wire/opening.h>
#include <wire/rpcserver.h>

#include <QByteArray>
#include <QElapsedTimer>
#include <QHash>
#include <QString>

#include <memory>
#include <mutex>
#include <optional>

namespace distributor {

class Store;

// How many failed password proofs a device and an address may make: a
// burst, then one more every so many minutes.
struct SignInLimits
{
    int deviceFailures = 5;
    int deviceRefillMinutes = 5;
    int addressFailures = 20;
    int addressRefillMinutes = 1;
};

// Proves the opening of a connection: the device must be registered for
// the user named, and the password must give the user's stored hash. What
// it proved is bound to the connection (its caller); the calls that follow
// are checked against that, never against a password again.
//
// Failed proofs are throttled per device and per address; a throttled
// attempt is refused before its password is looked at. The proofs of one
// device run one at a time, so that attempts side by side cannot go past
// its limit. A proof that held is remembered for a while under a keyed
// digest of device, user and password, so that the further connections a
// client opens for its background work do not pay for the slow hash again
// (nor wait for each other). Thread-safe.
class SignInGate
{
public:
    SignInGate(Store &store, const SignInLimits &limits);

    wire::OpeningAnswer open(const wire::Opening &opening, wire::Caller &caller);

private:
    struct Account
    {
        int user = 0;
        QString name;
        QString passwordHash;
        bool active = false;
    };
    struct Proven
    {
        int user = 0;
        QString passwordHash; // as stored when proved: a changed password ends it
        qint64 provedMs = 0;
    };

    std::optional<Account> accountOf(const QString &device);
    // the lock that keeps one device's proofs in line; dropped when unused
    std::shared_ptr<std::mutex> deviceLock(const QString &device);
    void dropDeviceLock(const QString &device);
    // proves the password, the device's lock held
    wire::OpeningAnswer prove(const wire::Opening &opening, const QByteArray &digest, wire::Caller &caller);
    static wire::OpeningAnswer bind(const Account &account, const wire::Opening &opening, wire::Caller &caller);
    QByteArray digestOf(const wire::Opening &opening) const;
    bool provenBefore(const QByteArray &digest, const Account &account);
    void remember(const QByteArray &digest, const Account &account);
    QString throttled(qint64 waitMs, bool device) const;

    Store &m_store;
    wire::RateLimiter m_devices;
    wire::RateLimiter m_addresses;
    QByteArray m_secret; // per process: the digests mean nothing elsewhere
    std::mutex m_mutex; // for the two tables below
    QElapsedTimer m_clock;
    QHash<QByteArray, Proven> m_proven;
    QHash<QString, std::shared_ptr<std::mutex>> m_deviceLocks;
};

} // namespace distributor
