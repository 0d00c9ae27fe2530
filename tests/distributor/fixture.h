#pragma once

// A distributor of its own for each test: a temporary store, both servers
// on ports the system chooses, and clients that call methods by name with
// the parameters in catalogue order, over TLS, each signed in as a demo
// user the way the program signs in.
//
// The store is SQLite unless VARKO_TEST_ENGINE=postgresql: then each test
// store is a fresh database on the server VARKO_TEST_POSTGRESQL names
// (postgresql://user@host:port/maintenance-db), dropped at the end.

#include <distributor/demodata.h>
#include <distributor/distributor.h>
#include <distributor/service.h>
#include <distributor/store.h>

#include <wire/datapacket.h>
#include <wire/envelope.h>
#include <wire/methodcatalogue.h>
#include <wire/rpcclient.h>
#include <wire/tls.h>
#include <wire/wireerror.h>

#include <QAtomicInt>
#include <QCoreApplication>
#include <QDir>
#include <QHash>
#include <QSqlDatabase>
#include <QSqlError>
#include <QSqlQuery>
#include <QSslSocket>
#include <QTemporaryDir>
#include <QTest>
#include <QUrl>

#include <functional>
#include <map>
#include <memory>

using distributor::Query;

inline const QString kDealer = QStringLiteral("VARKO-DEMO-BAYI");
inline const QString kRep = QStringLiteral("VARKO-DEMO-TEMSILCI");
inline const QString kRep2 = QStringLiteral("VARKO-DEMO-YONETICI");
inline const QString kDealer3 = QStringLiteral("VARKO-DEMO-BAYI3");
inline const QString kDealer4 = QStringLiteral("VARKO-DEMO-BAYI4");
inline const QString kInactive = QStringLiteral("VARKO-DEMO-PASIF");
inline const QString kOutdated = QStringLiteral("VARKO-DEMO-GUNCELLE");

// One store for one or more distributors of a test: a temporary folder
// (the SQLite file, pictures) and, on PostgreSQL, a database of its own.
class TestStore
{
public:
    TestStore()
    {
        if (!m_dir.isValid())
            qFatal("no temporary folder");
        if (!onPostgresql())
            return;
        static QAtomicInt serial;
        const QUrl server(serverAddress());
        m_database = QStringLiteral("varko_t%1_%2").arg(QCoreApplication::applicationPid()).arg(serial.fetchAndAddRelaxed(1));
        runOnServer(QStringLiteral("CREATE DATABASE %1").arg(m_database));
        QUrl own = server;
        own.setPath(u'/' + m_database);
        m_address = own.toString();
    }
    ~TestStore()
    {
        // FORCE ends the connections the test's own thread still holds
        if (!m_database.isEmpty())
            runOnServer(QStringLiteral("DROP DATABASE IF EXISTS %1 WITH (FORCE)").arg(m_database));
    }
    TestStore(const TestStore &) = delete;
    TestStore &operator=(const TestStore &) = delete;

    static bool onPostgresql() { return qEnvironmentVariable("VARKO_TEST_ENGINE") == QStringLiteral("postgresql"); }
    static QString serverAddress()
    {
        const QString address = qEnvironmentVariable("VARKO_TEST_POSTGRESQL");
        if (address.isEmpty())
            qFatal("VARKO_TEST_ENGINE=postgresql needs VARKO_TEST_POSTGRESQL=postgresql://user@host:port/db");
        return address;
    }

    QString folder() const { return m_dir.path(); }
    // DistributorOptions::store: empty for SQLite
    QString address() const { return m_address; }
    // what a Store is opened on
    QString location() const
    {
        return m_address.isEmpty()
                   ? QDir(folder()).filePath(distributor::Distributor::storeFileName(distributor::DataSize::Small))
                   : m_address;
    }
    void applyTo(distributor::DistributorOptions &o) const
    {
        o.dataFolder = folder();
        o.store = m_address;
    }

private:
    static void runOnServer(const QString &statement)
    {
        const QString name = QStringLiteral("varko-test-server");
        {
            const distributor::ServerAddress a = distributor::ServerAddress::parse(serverAddress());
            QSqlDatabase db = QSqlDatabase::addDatabase(QStringLiteral("QPSQL"), name);
            db.setHostName(a.host);
            db.setPort(a.port);
            db.setUserName(a.user);
            db.setPassword(a.password);
            db.setDatabaseName(a.database);
            if (!db.open())
                qFatal("PostgreSQL at %s: %s", qPrintable(a.shown()), qPrintable(db.lastError().text()));
            QSqlQuery q(db);
            if (!q.exec(statement))
                qFatal("%s: %s", qPrintable(statement), qPrintable(q.lastError().text()));
            db.close();
        }
        QSqlDatabase::removeDatabase(name);
    }

    QTemporaryDir m_dir;
    QString m_database;
    QString m_address;
};

class DistributorFixture
{
public:
    // adjust: changes to the options (limits, for example) before the start
    explicit DistributorFixture(const std::function<void(distributor::DistributorOptions &)> &adjust = {})
        : m_ownStore(std::make_unique<TestStore>())
    {
        start(*m_ownStore, adjust);
    }
    // a distributor on a store that outlives it or that others share
    explicit DistributorFixture(const TestStore &store,
                                const std::function<void(distributor::DistributorOptions &)> &adjust = {})
    {
        start(store, adjust);
    }
    ~DistributorFixture()
    {
        m_clients.clear();
        m_distributor.reset(); // before its store goes
    }

    distributor::Distributor &server() { return *m_distributor; }
    QString dataFolder() const { return m_dataFolder; }

    // the demo user registered for a device
    static distributor::DemoUser demoUser(const QString &device)
    {
        for (const distributor::DemoUser &u : distributor::demoUsers()) {
            if (u.device == device)
                return u;
        }
        return {device, QString(), QString(), 0, QString()};
    }

    // A new connection in TLS that trusts this distributor's certificate
    // and opens with these credentials; *signedIn says whether they held.
    std::unique_ptr<wire::RpcClient> connect(const wire::Opening &opening, bool *signedIn = nullptr)
    {
        auto c = std::make_unique<wire::RpcClient>();
        c->setTrustedCertificates(m_distributor->certificateChain());
        c->connectTo(QStringLiteral("127.0.0.1"), m_distributor->port(), 5000);
        const bool held = c->open(opening, 30000);
        if (signedIn)
            *signedIn = held;
        return c;
    }
    // a connection signed in as the user of the device: the demo user, or
    // the one as() was told of
    std::unique_ptr<wire::RpcClient> signIn(const QString &device)
    {
        const auto known = m_users.find(device);
        const distributor::DemoUser u = known != m_users.end() ? known->second : demoUser(device);
        bool held = false;
        auto c = connect({device, u.name, u.password}, &held);
        if (!held)
            qWarning("%s did not sign in", qPrintable(device));
        return c;
    }

    // From now on calls without a session record go as the user of this
    // device (a demo device, or one given with its user's credentials).
    void as(const QString &device)
    {
        clientOf(device);
        m_current = device;
    }
    void as(const QString &device, const QString &user, const QString &password)
    {
        m_users[device] = {device, user, password, 0, QString()};
        m_clients.erase(device);
        as(device);
    }
    wire::RpcClient &client() { return clientOf(m_current); }

    // builds the request of `method` from its input values in declared order
    static wire::Request request(const QString &method, const QList<wire::Value> &inputs)
    {
        const wire::MethodSpec *spec = wire::findMethod(wire::kCommandPrefix + method);
        if (!spec)
            qFatal("no such method %s", qPrintable(method));
        return spec->request(inputs);
    }

    // A request that carries a session record goes over the connection of
    // the record's device, as each user of the program calls over his own;
    // any other over the current user's.
    wire::Response call(const QString &method, const QList<wire::Value> &inputs) { return call(request(method, inputs)); }
    wire::Response call(const wire::Request &r) { return clientFor(r).call(r, 30000); }

    // over the connection of this device's user, whatever the request carries
    wire::Response callAs(const QString &device, const QString &method, const QList<wire::Value> &inputs)
    {
        return clientOf(device).call(request(method, inputs), 30000);
    }

    // the answer at the result ordinal; fails the test on an error answer
    wire::Value result(const QString &method, const QList<wire::Value> &inputs)
    {
        const wire::Response r = call(method, inputs);
        if (!r.ok)
            qWarning("%s refused: %s", qPrintable(method), qPrintable(r.error));
        const wire::MethodSpec *spec = wire::findMethod(wire::kCommandPrefix + method);
        const wire::Value *v = r.at(spec->resultOrdinal());
        return v ? *v : wire::Value();
    }

    wire::Table table(const QString &method, const QList<wire::Value> &inputs)
    {
        const wire::Value v = result(method, inputs);
        if (v.kind() != wire::ValueKind::DataPacket && v.kind() != wire::ValueKind::Reader)
            return wire::Table();
        return wire::Table::fromPacket(v.bytes());
    }

    // the session record of the demo device, fetched over its own signed-in
    // connection as the sign-in does; that user becomes the current one
    wire::TSonucBilgisi session(const QString &device)
    {
        as(device);
        const wire::Value v = result(QStringLiteral("BuyukGetir"), {wire::Value::string(device)});
        return wire::unmarshal<wire::TSonucBilgisi>(v.bytes()).value_or(wire::TSonucBilgisi());
    }

    static wire::Value object(const wire::TSonucBilgisi &s) { return wire::Value::object(wire::marshal(s)); }

    // a representative's session acting for one of his customers
    wire::TSonucBilgisi repSession(const QString &device, int carino)
    {
        wire::TSonucBilgisi s = session(device);
        s.setCARINO(carino);
        return s;
    }

    // A socket of its own, in TLS with the distributor, for tests that
    // write frames byte by byte; not connected when the handshake failed.
    std::unique_ptr<QSslSocket> tlsSocket(const QHostAddress &from = QHostAddress())
    {
        auto s = std::make_unique<QSslSocket>();
        s->setSslConfiguration(wire::tls::clientConfiguration(m_distributor->certificateChain()));
        if (!from.isNull())
            s->bind(from);
        s->connectToHostEncrypted(QStringLiteral("127.0.0.1"), m_distributor->port());
        s->waitForEncrypted(5000);
        return s;
    }

private:
    void start(const TestStore &store, const std::function<void(distributor::DistributorOptions &)> &adjust)
    {
        distributor::DistributorOptions o;
        o.port = 0;
        o.webPort = 0;
        o.webTlsPort = 0;
        store.applyTo(o);
        if (adjust)
            adjust(o);
        m_dataFolder = o.dataFolder;
        m_distributor = std::make_unique<distributor::Distributor>(o);
        QString error;
        if (!m_distributor->start(&error))
            qFatal("distributor did not start: %s", qPrintable(error));
        as(kDealer);
    }

    wire::RpcClient &clientOf(const QString &device)
    {
        std::unique_ptr<wire::RpcClient> &c = m_clients[device];
        if (!c || !c->isConnected())
            c = signIn(device);
        return *c;
    }

    wire::RpcClient &clientFor(const wire::Request &r)
    {
        for (const wire::Param &p : r.params) {
            if (p.value.kind() != wire::ValueKind::Object)
                continue;
            std::optional<wire::TSonucBilgisi> s;
            try {
                s = wire::unmarshal<wire::TSonucBilgisi>(p.value.bytes());
            } catch (const wire::WireError &) {
                continue; // a broken record, sent to be refused
            }
            if (s && (!demoUser(s->BILGISAYARID()).name.isEmpty() || m_users.count(s->BILGISAYARID())))
                return clientOf(s->BILGISAYARID());
        }
        return client();
    }

    std::unique_ptr<TestStore> m_ownStore; // declared first: it goes last
    QString m_dataFolder;
    std::unique_ptr<distributor::Distributor> m_distributor;
    std::map<QString, std::unique_ptr<wire::RpcClient>> m_clients;
    std::map<QString, distributor::DemoUser> m_users; // users of devices that are not demo ones
    QString m_current;
};
