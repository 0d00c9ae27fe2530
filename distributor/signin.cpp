/*
 * Proves a connection's opening by looking up the account registered for the device and accepting
 * it at once if a recent proof is remembered under a keyed digest of device, user and password.
 * Otherwise it holds that device's own mutex and checks the device and address throttles, then the
 * slow password hash. A proof that holds clears the device's failures, returns the address's
 * charge, is remembered, and binds the user and password to the caller. m_mutex guards both the
 * proof table and the table of per-device mutexes, which are dropped once no opening holds them.
 */
#include "signin.h"

#include "passwords.h"
#include "store.h"

#include <QMessageAuthenticationCode>

#include <openssl/rand.h>

#include <cmath>

using namespace Qt::StringLiterals;

namespace distributor {

namespace {

// a proof is taken again after this, however often the client connects
constexpr qint64 kProvenForMs = 12ll * 60 * 60 * 1000;
// at this many remembered proofs, those past half their time are let go
// (all of them, if that is not enough)
constexpr int kMaxProven = 20'000;

} // namespace

SignInGate::SignInGate(Store &store, const SignInLimits &limits)
    : m_store(store)
    , m_devices(limits.deviceFailures, qint64(limits.deviceRefillMinutes) * 60'000)
    , m_addresses(limits.addressFailures, qint64(limits.addressRefillMinutes) * 60'000)
    , m_secret(32, Qt::Uninitialized)
{
    // Construction is refused unless the whole 32-byte digest key comes from the random source.
    if (RAND_bytes(reinterpret_cast<unsigned char *>(m_secret.data()), int(m_secret.size())) != 1)
        throw Refusal(u"Rastgele sayı üretilemedi."_s);
    m_clock.start();
}

std::optional<SignInGate::Account> SignInGate::accountOf(const QString &device)
{
    Query q(m_store.database(), u"SELECT K.SIRANO, K.ADI, K.SIFREOZETI, K.AKTIF FROM CIHAZ C"
                                " JOIN KULLANICI K ON K.SIRANO = C.KULLANICI WHERE C.BILGISAYARID = ?"_s);
    q.bind(device).exec();
    // An empty device counts as unregistered, whatever the query found.
    if (device.isEmpty() || !q.next())
        return std::nullopt;
    return Account{q.intValue(u"SIRANO"), q.text(u"ADI"), q.text(u"SIFREOZETI"), q.intValue(u"AKTIF") == 1};
}

QByteArray SignInGate::digestOf(const wire::Opening &o) const
{
    QMessageAuthenticationCode mac(QCryptographicHash::Sha256, m_secret);
    // Each part is written as its byte length, a colon, then its bytes, so ("ab","c") hashes as
    // "2:ab1:c" and ("a","bc") as "1:a2:bc".
    for (const QString &part : {o.device, o.user, o.password}) {
        const QByteArray bytes = part.toUtf8();
        // lengths first, so that no two triples give the same input
        mac.addData(QByteArray::number(bytes.size()) + ':');
        mac.addData(bytes);
    }
    return mac.result();
}

bool SignInGate::provenBefore(const QByteArray &digest, const Account &account)
{
    const std::lock_guard lock(m_mutex);
    const auto it = m_proven.constFind(digest);
    // A proof counts only while the device's account still has the same user and stored hash and
    // less than 12 hours have passed.
    return it != m_proven.cend() && it->user == account.user && it->passwordHash == account.passwordHash
           && m_clock.elapsed() - it->provedMs < kProvenForMs;
}

void SignInGate::remember(const QByteArray &digest, const Account &account)
{
    const std::lock_guard lock(m_mutex);
    // At 20000 entries, those older than 6 hours go; if that frees nothing, the whole table is
    // emptied before the insert.
    if (m_proven.size() >= kMaxProven) {
        const qint64 now = m_clock.elapsed();
        m_proven.removeIf([now](const auto &entry) { return now - entry.value().provedMs >= kProvenForMs / 2; });
        if (m_proven.size() >= kMaxProven)
            m_proven.clear();
    }
    m_proven.insert(digest, Proven{account.user, account.passwordHash, m_clock.elapsed()});
}

QString SignInGate::throttled(qint64 waitMs, bool device) const
{
    // The wait is rounded up to whole minutes, at least one: 61000 ms gives 2 and 0 ms gives 1.
    const qint64 minutes = std::max<qint64>(1, qint64(std::ceil(double(waitMs) / 60'000.0)));
    return (device ? u"Bu bilgisayardan çok fazla hatalı giriş denemesi yapıldı; lütfen %1 dakika sonra tekrar "
                     "deneyin."_s
                   : u"Bu adresten çok fazla hatalı giriş denemesi yapıldı; lütfen %1 dakika sonra tekrar "
                     "deneyin."_s)
        .arg(minutes);
}

std::shared_ptr<std::mutex> SignInGate::deviceLock(const QString &device)
{
    const std::lock_guard lock(m_mutex);
    // operator[] adds an empty pointer for a device not yet seen, which is filled just below.
    std::shared_ptr<std::mutex> &entry = m_deviceLocks[device];
    if (!entry)
        entry = std::make_shared<std::mutex>();
    return entry;
}

void SignInGate::dropDeviceLock(const QString &device)
{
    const std::lock_guard lock(m_mutex);
    const auto it = m_deviceLocks.find(device);
    // A use count of 1 means only the table holds the mutex; an opening still holding or waiting
    // on it keeps it in the table.
    if (it != m_deviceLocks.end() && it->use_count() == 1)
        m_deviceLocks.erase(it);
}

wire::OpeningAnswer SignInGate::bind(const Account &account, const wire::Opening &opening, wire::Caller &caller)
{
    caller.user = account.user;
    caller.password = opening.password;
    return {account.active, QString()};
}

wire::OpeningAnswer SignInGate::open(const wire::Opening &opening, wire::Caller &caller)
{
    // The caller's binding is cleared first, so a refused opening leaves no user of an earlier
    // one.
    caller.user = 0;
    caller.password.clear();
    // a connection that asks only what any workstation may know (its
    // version, whether it is registered) proves nothing
    if (opening.user.isEmpty() && opening.password.isEmpty())
        return {};
    const QByteArray digest = digestOf(opening);
    // A remembered proof skips the device lock, the throttles and the hash entirely.
    if (const std::optional<Account> account = accountOf(opening.device); account && provenBefore(digest, *account))
        return bind(*account, opening, caller);
    wire::OpeningAnswer answer;
    {
        const std::shared_ptr<std::mutex> lock = deviceLock(opening.device);
        const std::lock_guard inLine(*lock);
        answer = prove(opening, digest, caller);
    }
    // Called after the scope ends, so this opening's own shared pointer no longer counts toward
    // the use count.
    dropDeviceLock(opening.device);
    return answer;
}

wire::OpeningAnswer SignInGate::prove(const wire::Opening &opening, const QByteArray &digest, wire::Caller &caller)
{
    // the proof before this one in line may have been the same
    const std::optional<Account> account = accountOf(opening.device);
    if (account && provenBefore(digest, *account))
        return bind(*account, opening, caller);
    // The device is checked before the address is charged, so a throttled device spends none of
    // its address's allowance.
    if (const qint64 wait = m_devices.waitMs(opening.device); wait > 0)
        return {false, throttled(wait, true)};
    // an address pays before its proof, given back when it holds: proofs of
    // many devices run side by side
    const QString address = wire::addressKey(caller.address);
    if (!m_addresses.allow(address))
        return {false, throttled(m_addresses.waitMs(address), false)};
    const bool holds =
        account && account->name == opening.user && passwords::verify(opening.password, account->passwordHash);
    if (!holds) {
        // A failed proof costs the device one allowance, and the address keeps the charge it paid
        // above.
        m_devices.allow(opening.device);
        return {};
    }
    m_devices.forget(opening.device);
    m_addresses.giveBack(address);
    remember(digest, *account);
    return bind(*account, opening, caller);
}

} // namespace distributor
