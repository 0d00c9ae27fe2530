/*
 * Builds and runs the distributor. start() first locks down the data folder, loads the TLS
 * identity, opens the store (seeding it if it has no schema, then upgrading it) and creates the
 * service over it. It then registers the configured devices, fits the connection cap to the
 * open-file limit, and brings up the application server and the web server, each on a thread of
 * its own. Both servers share one Service, one TLS configuration and one mail rate limiter. stop()
 * takes things down in order of dependence: the application server, then the web server, then the
 * service, and last the store.
 */
#include "distributor.h"

#include "service.h"
#include "store.h"
#include "webserver.h"

#include <wire/rpcserver.h>

#include <wire/eventdispatcher.h>
#include <wire/handover.h>
#include <wire/methodcatalogue.h>
#include <wire/tls.h>

#include <QDir>
#include <QFile>

#include <algorithm>
#include <limits>

#ifdef Q_OS_UNIX
#include <sys/resource.h>
#endif

using namespace Qt::StringLiterals;

namespace distributor {

Distributor::Distributor(const DistributorOptions &options, QObject *parent)
    : QObject(parent)
    , m_options(options)
{}

Distributor::~Distributor()
{
    stop();
}

QString Distributor::storeFileName(DataSize size)
{
    return u"varko-%1.db"_s.arg(dataSizeName(size));
}

QString Distributor::storeFile() const
{
    // For a server address the shown form is used, which the header describes as the address
    // without its password; an SQLite store is the size's file inside the data folder.
    if (!m_options.store.isEmpty())
        return ServerAddress::parse(m_options.store).shown();
    return QDir(m_options.dataFolder).filePath(storeFileName(m_options.size));
}

bool Distributor::start(QString *error)
{
    // Every failure path returns through this. It fills *error only when the caller passed a
    // pointer, and it yields false so that it can be returned directly.
    auto fail = [error](const QString &text) {
        if (error)
            *error = text;
        return false;
    };
    if (m_options.dataFolder.isEmpty() || !QDir().mkpath(m_options.dataFolder))
        return fail(u"Veri klasörü oluşturulamadı: %1"_s.arg(m_options.dataFolder));
    // Any step up to device registration may throw Refusal, which becomes the returned error; no
    // thread has started yet, so nothing needs stopping on this path.
    try {
        // Runs before the store is opened, so that an SQLite file is already there with owner-only
        // mode when SQLite opens it.
        keepPrivate();
        m_tls = loadTlsIdentity(m_options.dataFolder, m_options.certificateFile, m_options.keyFile,
                                m_options.listen);
        m_store = std::make_unique<Store>(m_options.store.isEmpty() ? storeFile() : m_options.store);
        // Only a store without a schema is seeded; an existing one keeps its data and is only
        // upgraded. A version that still differs after the upgrade refuses the start, with a hint
        // that differs for a file and a database server.
        if (!m_store->hasSchema())
            seedStore(*m_store, m_options.size);
        m_store->upgrade();
        const int version = m_store->schemaVersion();
        if (version != Store::kSchemaVersion)
            return fail(u"%1 sürüm %2 veritabanı; bu program sürüm %3 bekliyor. %4"_s.arg(storeFile())
                            .arg(version)
                            .arg(Store::kSchemaVersion)
                            .arg(m_options.store.isEmpty() ? u"Dosyayı silerseniz yeniden oluşturulur."_s
                                                           : u"Boş bir veritabanında yeniden oluşturulur."_s));
        m_service = std::make_unique<Service>(*m_store, m_options.signInLimits);
        m_service->setMailRatePerDevice(m_options.deviceMailRate);
        registerDevices();
    } catch (const Refusal &e) {
        return fail(e.message());
    }

    // every connection needs a descriptor; the store, the pipes of the
    // event loops and the refusals in progress need some more
    constexpr int kSpareFiles = 512;
    // Summed in qint64 so the two caps and the spare cannot overflow int. Example: 10 000 + 1 000
    // + 512 asks for 11 512 descriptors.
    const qint64 wanted = qint64(m_options.limits.maxConnections) + m_options.webLimits.maxConnections + kSpareFiles;
    const qint64 files = raiseOpenFileLimit(wanted);
    // A negative result means the limit is unknown, and the caps stay as they are. Otherwise only
    // the application server's cap is cut, to what is left after the spare and the web cap, and
    // never below 16. With a limit of 4 096, a web cap of 1 000 and the 512 spare, the cap becomes
    // 2 584.
    if (files >= 0 && files < wanted) {
        const int fit = int(std::max<qint64>(16, files - kSpareFiles - m_options.webLimits.maxConnections));
        m_warnings << u"Açık dosya sınırı %1: uygulama sunucusunun bağlantı sınırı %2 yerine %3."_s.arg(files)
                          .arg(m_options.limits.maxConnections)
                          .arg(fit);
        m_options.limits.maxConnections = fit;
    }

    // Both request lambdas capture this raw pointer; it stays valid because stop() deletes both
    // servers before it resets m_service.
    Service *service = m_service.get();
    m_network.setObjectName(u"varko-network"_s);
    m_webThread.setObjectName(u"varko-web"_s);
    // idle connections must not slow down every turn of the network loops
    for (QThread *thread : {&m_network, &m_webThread}) {
        // When no server dispatcher is returned, the thread keeps Qt's default one.
        if (QAbstractEventDispatcher *dispatcher = wire::createServerEventDispatcher())
            thread->setEventDispatcher(dispatcher);
    }
    m_network.start();
    m_webThread.start();
    m_rpc = new wire::RpcServer(
        [service](const wire::Request &r, wire::Caller &caller) { return service->handle(r, &caller); });
    m_rpc->setLimits(m_options.limits);
    const QSslConfiguration tls = wire::tls::serverConfiguration(m_tls.chain, m_tls.key);
    m_rpc->setTls(tls);
    m_rpc->setOpeningHandler(
        [service](const wire::Opening &o, wire::Caller &caller) { return service->opening(o, caller); });
    // The same mail limiter is given to both mail commands and to the web server, so the mails and
    // the web request forms from one address draw on one budget.
    const auto signIns = std::make_shared<wire::RateLimiter>(m_options.signInRate);
    const auto mails = std::make_shared<wire::RateLimiter>(m_options.mailRate);
    m_rpc->addRateLimit({wire::kCommandPrefix + u"BuyukGetir"_s}, signIns);
    m_rpc->addRateLimit({wire::kCommandPrefix + u"MailGonserCari"_s, wire::kCommandPrefix + u"MailGonserCariNormal"_s},
                        mails);
    m_web = new WebServer(*m_service, m_options.webLimits, mails);
    // The servers are created on this thread and moved before any socket exists; from here on they
    // are reached only through runOnThreadAndWait.
    m_rpc->moveToThread(&m_network);
    m_web->moveToThread(&m_webThread);
    // sockets are made by the thread they belong to
    QString failure;
    // Blocks until the lambda has run on the network thread, so failure and m_port are set when
    // this returns. With port 0, the port the system chose is read back from serverPort().
    wire::runOnThreadAndWait(
        m_rpc,
        [this, &failure] {
            if (!m_rpc->listen(m_options.listen, m_options.port)) {
                failure = u"Uygulama sunucusu %1:%2 dinleyemiyor: %3"_s.arg(m_options.listen.toString())
                              .arg(m_options.port)
                              .arg(m_rpc->errorString());
                return;
            }
            m_port = m_rpc->serverPort();
        });
    // The web server is tried only once the application server listens. Each of its listen calls
    // returns the bound port, with 0 for failure.
    if (failure.isEmpty()) {
        wire::runOnThreadAndWait(
            m_web,
            [this, &failure, &tls] {
                m_webPort = m_web->listen(m_options.listen, m_options.webPort);
                if (m_webPort == 0) {
                    failure = u"Web sunucusu %1:%2 dinleyemiyor."_s.arg(m_options.listen.toString())
                                  .arg(m_options.webPort);
                    return;
                }
                m_webTlsPort = m_web->listenTls(m_options.listen, m_options.webTlsPort, tls);
                if (m_webTlsPort == 0)
                    failure = u"Web sunucusu %1:%2 (HTTPS) dinleyemiyor."_s.arg(m_options.listen.toString())
                                  .arg(m_options.webTlsPort);
            });
    }
    // stop() shuts down the threads that already run, then closes the service and the store,
    // before the error is returned.
    if (!failure.isEmpty()) {
        stop();
        return fail(failure);
    }
    return true;
}

void Distributor::stop()
{
    // Each server is shut down and deleted on its own thread, where its sockets live. The thread
    // check lets a second call, such as the destructor's after an explicit stop(), skip parts
    // already done.
    if (m_network.isRunning()) {
        // the application server first: its requests may still write the store
        wire::runOnThreadAndWait(
            m_rpc,
            [this] {
                m_rpc->shutdown();
                delete m_rpc;
            });
        // Cleared only after deletion, so connectionCount() returns 0 from here on.
        m_rpc = nullptr;
        m_network.quit();
        m_network.wait();
    }
    if (m_webThread.isRunning()) {
        wire::runOnThreadAndWait(
            m_web,
            [this] {
                m_web->shutdown(1000);
                delete m_web;
            });
        m_web = nullptr;
        m_webThread.quit();
        m_webThread.wait();
    }
    // The service goes before the store it was built on.
    m_service.reset();
    m_store.reset();
}

QSslConfiguration Distributor::tlsConfiguration() const
{
    // Built again from the same chain and key on each call, so it matches what both servers were
    // given.
    return wire::tls::serverConfiguration(m_tls.chain, m_tls.key);
}

int Distributor::connectionCount() const
{
    return m_rpc ? m_rpc->connectionCount() : 0;
}

int Distributor::webConnectionCount() const
{
    return m_web ? m_web->connectionCount() : 0;
}

qint64 raiseOpenFileLimit(qint64 wanted)
{
#ifdef Q_OS_UNIX
    rlimit limit{};
    if (getrlimit(RLIMIT_NOFILE, &limit) != 0)
        return -1;
    // Only the soft limit is raised, and only when it is finite and below wanted; a finite hard
    // limit caps it. Example: soft 1 024, hard 4 096, wanted 11 512 gives 4 096.
    if (limit.rlim_cur != RLIM_INFINITY && rlim_t(wanted) > limit.rlim_cur) {
        rlimit raised = limit;
        raised.rlim_cur = limit.rlim_max == RLIM_INFINITY ? rlim_t(wanted) : std::min(rlim_t(wanted), limit.rlim_max);
        // If setrlimit fails, the old soft limit is reported, so the caller fits its caps to the
        // limit actually in effect.
        if (setrlimit(RLIMIT_NOFILE, &raised) == 0)
            limit = raised;
    }
    // An unlimited soft limit reports the largest qint64, which is never below wanted.
    return limit.rlim_cur == RLIM_INFINITY ? std::numeric_limits<qint64>::max() : qint64(limit.rlim_cur);
#else
    Q_UNUSED(wanted);
    // -1 tells the caller that the limit is unknown, so it keeps its caps.
    return -1;
#endif
}

// The data folder holds the store, with every customer's accounts, and the
// server's private key: its owner alone may enter it, and the store file
// (with the journal files SQLite gives the same mode) is his alone too.
void Distributor::keepPrivate()
{
    // Runs on every start, so a folder made earlier with wider rights is narrowed again.
    QFile::setPermissions(m_options.dataFolder,
                          QFileDevice::ReadOwner | QFileDevice::WriteOwner | QFileDevice::ExeOwner);
    // a database server keeps its own files
    if (!m_options.store.isEmpty())
        return;
    const QFileDevice::Permissions ownerOnly = QFileDevice::ReadOwner | QFileDevice::WriteOwner;
    const QString store = storeFile();
    if (!QFile::exists(store)) {
        // SQLite takes an empty file for a new database, and keeps its mode
        QFile created(store);
        if (!created.open(QIODevice::WriteOnly))
            throw Refusal(u"Veritabanı dosyası oluşturulamadı: %1"_s.arg(store));
        created.setPermissions(ownerOnly);
    }
    // The journal files exist only once SQLite has used them, so each is narrowed only if it is
    // present.
    for (const QString &file : {store, store + u"-wal"_s, store + u"-shm"_s}) {
        if (QFile::exists(file))
            QFile::setPermissions(file, ownerOnly);
    }
}

void Distributor::registerDevices()
{
    // A user name missing from KULLANICI throws Refusal, which start() returns as its error.
    // Deleting before inserting makes a registration replace any earlier user of the same device
    // identifier instead of adding a second row.
    for (const auto &[device, userName] : std::as_const(m_options.registrations)) {
        m_store->write([&](QSqlDatabase &db) {
            Query user(db, u"SELECT SIRANO FROM KULLANICI WHERE ADI = ?"_s);
            user.bind(userName).exec();
            if (!user.next())
                throw Refusal(u"Böyle bir demo kullanıcı yok: %1"_s.arg(userName));
            const int sirano = user.intValue(0);
            Query(db, u"DELETE FROM CIHAZ WHERE BILGISAYARID = ?"_s).bind(device).exec();
            Query(db, u"INSERT INTO CIHAZ (BILGISAYARID, KULLANICI) VALUES (?, ?)"_s).bind(device).bind(sirano).exec();
        });
    }
}

} // namespace distributor
