/*
 * Keeps one process-wide address set behind a mutex and lets callers switch it between the public
 * and in-house sets. The set is built lazily from the public defaults plus environment overrides
 * on the first read. Each accessor takes the lock for one field only, so two reads in a row may
 * come from different sets if a switch happens between them. The address-lookup and
 * update-download helpers read the environment directly and ignore the set in use.
 */
#include "webaddresses.h"

#include <QMutex>
#include <QUrl>

using namespace Qt::StringLiterals;

namespace adresler {

namespace {

constexpr quint16 kPort = 9090;

QMutex &lock()
{
    // Function-local statics are built once, on first call, even under concurrent first use, so
    // the lock exists before any accessor needs it.
    static QMutex m;
    return m;
}

AdresSeti &current()
{
    // The environment is read when this first runs; later changes to it count only through
    // GenelAdresleriKullan, which rebuilds the public set.
    static AdresSeti set = genelSet();
    return set;
}

QString withTrailingSlash(QString url)
{
    if (!url.endsWith(u'/'))
        url += u'/';
    return url;
}

} // namespace

AdresSeti genelSet()
{
    AdresSeti set{u"b2b.varko.com.tr"_s, kPort, u"http://b2b.varko.com.tr/"_s, u"https://b2b.varko.com.tr/"_s};
    const QString server = qEnvironmentVariable("VARKO_SUNUCU").trimmed();
    if (!server.isEmpty()) {
        // The last colon splits off a port: "host:8443" gives host "host" and port 8443. A colon
        // at index 0, text after it that is not a number, or a value of 0 or above 65535 keeps the
        // whole text as the host with the default port. For example, "host:" gives host "host:".
        const qsizetype colon = server.lastIndexOf(u':');
        bool ok = false;
        const uint port = colon > 0 ? server.mid(colon + 1).toUInt(&ok) : 0;
        if (ok && port > 0 && port <= 65535) {
            set.sunucu = server.left(colon);
            set.port = quint16(port);
        } else {
            set.sunucu = server;
        }
    }
    const QString web = qEnvironmentVariable("VARKO_WEB").trimmed();
    if (!web.isEmpty()) {
        set.web = withTrailingSlash(web);
        // VARKO_WEB also moves the payment base, so the VARKO_ODEME check must come after it to be
        // able to override it.
        set.odeme = set.web;
    }
    const QString payment = qEnvironmentVariable("VARKO_ODEME").trimmed();
    if (!payment.isEmpty())
        set.odeme = withTrailingSlash(payment);
    return set;
}

AdresSeti icSet()
{
    return {u"sunucu.varko.local"_s, kPort, u"http://sunucu.varko.local/"_s, u"http://sunucu.varko.local/"_s};
}

QString icDisAdres()
{
    return u"85.105.10.20varko"_s;
}

QString ipServisiAdresi()
{
    const QString configured = qEnvironmentVariable("VARKO_IP_SERVISI").trimmed();
    return configured.isEmpty() ? u"http://ip.varko.com.tr/ip"_s : configured;
}

QString guncellemeAdresi()
{
    const QString configured = qEnvironmentVariable("VARKO_GUNCELLEME").trimmed();
    const QString base = configured.isEmpty() ? u"http://guncelleme.varko.com.tr/"_s : withTrailingSlash(configured);
    return base + u"exe/VARKOSetup.exe"_s;
}

QString genelWebSunucuAdi()
{
    // Builds a fresh public set, so the host reflects the environment now, even while the in-house
    // set is in use.
    return QUrl(genelSet().web).host();
}

void GenelAdresleriKullan()
{
    QMutexLocker locker(&lock());
    current() = genelSet();
}

void IcAdresleriKullan()
{
    QMutexLocker locker(&lock());
    current() = icSet();
}

QString sunucuadresi()
{
    QMutexLocker locker(&lock());
    return current().sunucu;
}

quint16 sunucuportu()
{
    QMutexLocker locker(&lock());
    return current().port;
}

QString webadresi()
{
    QMutexLocker locker(&lock());
    return current().web;
}

QString odemeadresi()
{
    QMutexLocker locker(&lock());
    return current().odeme;
}

QString resimadresi()
{
    // webadresi takes and releases the lock itself; the suffix is appended afterwards, outside it.
    return webadresi() + u"resimgoster.ashx?id="_s;
}

} // namespace adresler
