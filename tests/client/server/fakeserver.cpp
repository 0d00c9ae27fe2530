/*
 * Runs an in-process RPC server on its own thread, listening on a loopback port that the system
 * picks. Clients are pointed at a self-signed certificate through an environment variable. Every
 * incoming opening and request is recorded under one mutex, and tests read or clear these records
 * from their own thread. A command answer set with setAnswer wins. Otherwise a default answer is
 * built from the method catalogue's result kind for that command. An optional delay holds each
 * answer back.
 */
#include "fakeserver.h"

#include "wire/datapacket.h"
#include "wire/envelope.h"
#include "wire/handover.h"
#include "wire/methodcatalogue.h"
#include "wire/records.h"
#include "wire/rpcserver.h"
#include "wire/tls.h"

#include "distributor/certificate.h"

#include <QFile>
#include <QMutexLocker>
#include <QSslKey>
#include <QTemporaryDir>

using namespace Qt::StringLiterals;

namespace {

// Function-local static, so the key pair and certificate are made once per process and shared by
// every FakeServer. The certificate covers localhost and the loopback address.
const distributor::PemPair &fakeIdentity()
{
    static const distributor::PemPair pair =
        distributor::makeSelfSignedCertificate(u"Varko deneme sunucusu"_s, {u"localhost"_s},
                                               {QHostAddress(QHostAddress::LocalHost)});
    return pair;
}

} // namespace

// Writes the certificate once into a temporary directory that lives until the process ends. Later
// calls return the same path. If the file cannot be opened, the path is still returned, pointing
// at a missing file.
QString FakeServer::certificateFile()
{
    // removed when the process ends
    static QTemporaryDir dir;
    static const QString path = [] {
        const QString file = dir.filePath(u"fakeserver.crt"_s);
        QFile f(file);
        if (f.open(QIODevice::WriteOnly))
            f.write(fakeIdentity().certificate);
        return file;
    }();
    return path;
}

FakeServer::FakeServer(Transport transport)
{
    // Set before anything listens, so clients created after construction pick up this certificate.
    qputenv("VARKO_SUNUCU_SERTIFIKASI", QFile::encodeName(certificateFile()));
    // m_context lives on the worker thread, so the server object is created, used and deleted on
    // that thread.
    m_context.moveToThread(&m_thread);
    m_thread.start();
    // Blocks until the server listens, so m_port is valid once the constructor returns.
    wire::runOnThreadAndWait(
        &m_context,
        [this, transport] {
            m_server = new wire::RpcServer([this](const wire::Request &r) { return handle(r); });
            if (transport == Transport::Tls) {
                const distributor::PemPair &pair = fakeIdentity();
                m_server->setTls(wire::tls::serverConfiguration(QSslCertificate::fromData(pair.certificate),
                                                                QSslKey(pair.key, QSsl::Ec)));
            }
            // Records every opening and accepts it only when the user is non-empty.
            m_server->setOpeningHandler([this](const wire::Opening &o, wire::Caller &) {
                QMutexLocker lock(&m_mutex);
                m_openings.append(o);
                return wire::OpeningAnswer{!o.user.isEmpty(), QString()};
            });
            // Port 0 lets the system choose a free port, read back on the next line.
            m_server->listen(QHostAddress::LocalHost, 0);
            m_port = m_server->serverPort();
        });
}

FakeServer::~FakeServer()
{
    // The server is deleted on its own thread while that thread still runs, and only then is the
    // thread stopped.
    shutdown();
    m_thread.quit();
    m_thread.wait();
}

void FakeServer::shutdown()
{
    // Does nothing once the thread has stopped, so a call from the destructor after an explicit
    // shutdown is harmless.
    if (!m_thread.isRunning())
        return;
    wire::runOnThreadAndWait(
        &m_context,
        [this] {
            delete m_server;
            m_server = nullptr;
        });
}

QList<wire::Opening> FakeServer::openings() const
{
    QMutexLocker lock(&m_mutex);
    return m_openings;
}

QList<wire::Request> FakeServer::requests() const
{
    QMutexLocker lock(&m_mutex);
    return m_requests;
}

// Clears openings as well as requests.
void FakeServer::clearRequests()
{
    QMutexLocker lock(&m_mutex);
    m_requests.clear();
    m_openings.clear();
}

void FakeServer::setAnswer(const QString &command, const wire::Response &response)
{
    QMutexLocker lock(&m_mutex);
    // Replaces any earlier answer for the same command.
    m_answers.insert(command, response);
}

void FakeServer::setDelay(int ms)
{
    QMutexLocker lock(&m_mutex);
    m_delayMs = ms;
}

// Runs on the server thread. The request is recorded before the delay, so a test can see it while
// the answer is still pending.
wire::Response FakeServer::handle(const wire::Request &request)
{
    QMutexLocker lock(&m_mutex);
    m_requests.append(request);
    if (m_delayMs > 0) {
        const int delay = m_delayMs;
        // The lock is released while sleeping, so readers and setters on the test thread do not
        // wait for the delay. An answer set during the sleep still applies, because the lookup
        // happens after relocking.
        lock.unlock();
        QThread::msleep(ulong(delay));
        lock.relock();
    }
    const auto it = m_answers.constFind(request.command);
    if (it != m_answers.constEnd())
        return *it;
    // cannedAnswer touches no shared state, so it runs unlocked.
    lock.unlock();
    return cannedAnswer(request.command);
}

QByteArray FakeServer::cannedPacket()
{
    // Two rows, so a client sees more than one record.
    wire::PacketWriter w({{u"STOKNO"_s, wire::FieldType::Integer, 0}, {u"STOKADI"_s, wire::FieldType::String, 40}});
    w.integer(1).text(u"Ayna"_s);
    w.integer(2).text(u"Far"_s);
    return w.finish();
}

QByteArray FakeServer::cannedStream()
{
    // The length is passed explicitly because the literal holds a zero byte, where a plain C
    // string would end.
    return QByteArray("\x89PNG\0\x01\xff", 7);
}

// Unknown commands get a failure response. Otherwise a single fixed value of the method's result
// kind is placed at its result ordinal. For example, an Integer result answers 77.
wire::Response FakeServer::cannedAnswer(const QString &command)
{
    const wire::MethodSpec *spec = wire::findMethod(command);
    if (!spec)
        return wire::Response::failure(u"Bilinmeyen komut: %1"_s.arg(command));
    wire::Response r;
    const quint16 at = quint16(spec->resultOrdinal());
    using K = wire::ValueKind;
    switch (spec->result) {
    case K::Null: break;
    case K::Integer: r.values.append({at, wire::Value::integer(77)}); break;
    case K::String: r.values.append({at, wire::Value::string(u"yanıt ğüşİ"_s)}); break;
    case K::Boolean: r.values.append({at, wire::Value::boolean(true)}); break;
    case K::DataPacket: r.values.append({at, wire::Value::dataPacket(cannedPacket())}); break;
    case K::Reader: r.values.append({at, wire::Value::reader(cannedPacket())}); break;
    case K::Stream:
        // Every out parameter gets the stream's length of 7 at its own index, ahead of the stream
        // itself.
        for (int i = 0; i < spec->params.size(); ++i) {
            if (spec->params[i].out)
                r.values.append({quint16(i), wire::Value::int64(cannedStream().size())});
        }
        r.values.append({at, wire::Value::stream(cannedStream())});
        break;
    case K::Object: {
        QByteArray json;
        // Each known record type is answered with one field set. An unknown type gets a failure
        // response instead of an empty object.
        if (spec->resultType == wire::TSonucBilgisi::typeName()) {
            wire::TSonucBilgisi b;
            b.setADI(u"Ali Çelik"_s);
            json = wire::marshal(b);
        } else if (spec->resultType == wire::TSiparisDipAyrinti::typeName()) {
            wire::TSiparisDipAyrinti d;
            d.setDurumu(u"Onaylandı"_s);
            json = wire::marshal(d);
        } else if (spec->resultType == wire::TTusSonuclari::typeName()) {
            wire::TTusSonuclari t;
            t.setAlindi(7);
            json = wire::marshal(t);
        } else if (spec->resultType == wire::TMobilCariBilgisi::typeName()) {
            wire::TMobilCariBilgisi m;
            m.setCARIADI(u"Varko Oto"_s);
            json = wire::marshal(m);
        } else if (spec->resultType == wire::TAcilisEkran::typeName()) {
            wire::TAcilisEkran e;
            e.setBaslik(u"Kampanya"_s);
            json = wire::marshal(e);
        } else if (spec->resultType == wire::TAcilisEkranlariki::typeName()) {
            wire::TAcilisEkran a;
            a.setBaslik(u"Birinci"_s);
            wire::TAcilisEkran b;
            b.setBaslik(u"İkinci"_s);
            wire::TAcilisEkranlariki all;
            all.setEkranlar({a, b});
            json = wire::marshal(all);
        } else {
            return wire::Response::failure(u"Kayıt türü yok: %1"_s.arg(spec->resultType));
        }
        r.values.append({at, wire::Value::object(json)});
        break;
    }
    default: return wire::Response::failure(u"Yanıt türü yok."_s);
    }
    return r;
}
