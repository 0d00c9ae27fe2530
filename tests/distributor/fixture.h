#pragma once

// A distributor of its own for each test: a temporary store, both servers
// on ports the system chooses, and a client that calls methods by name
// with the parameters in catalogue order.
//
// The store is SQLite unless VARKO_TEST_ENGINE=postgresql: then each test
// store is a fresh database on the server VARKO_TEST_POSTGRESQL names
// (postgresql://user@host:port/maintenance-db), dropped at the end.

#include <distributor/distributor.h>
#include <distributor/service.h>
#include <distributor/store.h>

#include <wire/datapacket.h>
#include <wire/envelope.h>
#include <wire/methodcatalogue.h>
#include <wire/rpcclient.h>
#include <wire/wireerror.h>

#include <QAtomicInt>
#include <QCoreApplication>
#include <QDir>
#include <QSqlDatabase>
#include <QSqlError>
#include <QSqlQuery>
#include <QTemporaryDir>
#include <QTest>
#include <QUrl>

#include <functional>
#include <memory>

using distributor::Query;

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
        m_client.disconnect();
        m_distributor.reset(); // before its store goes
    }

    distributor::Distributor &server() { return *m_distributor; }
    wire::RpcClient &client() { return m_client; }

    // builds the request of `method` from its input values in declared order
    static wire::Request request(const QString &method, const QList<wire::Value> &inputs)
    {
        const wire::MethodSpec *spec = wire::findMethod(wire::kCommandPrefix + method);
        if (!spec)
            qFatal("no such method %s", qPrintable(method));
        wire::Request r;
        r.command = spec->commandText();
        int next = 0;
        for (int i = 0; i < spec->params.size(); ++i) {
            if (spec->params[i].out)
                continue;
            if (next < inputs.size())
                r.params.append({quint16(i), inputs[next++]});
        }
        return r;
    }

    wire::Response call(const QString &method, const QList<wire::Value> &inputs)
    {
        return m_client.call(request(method, inputs), 30000);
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

    wire::TSonucBilgisi session(const QString &device)
    {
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

private:
    void start(const TestStore &store, const std::function<void(distributor::DistributorOptions &)> &adjust)
    {
        distributor::DistributorOptions o;
        o.port = 0;
        o.webPort = 0;
        store.applyTo(o);
        if (adjust)
            adjust(o);
        m_distributor = std::make_unique<distributor::Distributor>(o);
        QString error;
        if (!m_distributor->start(&error))
            qFatal("distributor did not start: %s", qPrintable(error));
        m_client.connectTo(QStringLiteral("127.0.0.1"), m_distributor->port(), 5000);
    }

    std::unique_ptr<TestStore> m_ownStore; // declared first: it goes last
    std::unique_ptr<distributor::Distributor> m_distributor;
    wire::RpcClient m_client;
};

inline const QString kDealer = QStringLiteral("VARKO-DEMO-BAYI");
inline const QString kRep = QStringLiteral("VARKO-DEMO-TEMSILCI");
inline const QString kRep2 = QStringLiteral("VARKO-DEMO-YONETICI");
inline const QString kDealer3 = QStringLiteral("VARKO-DEMO-BAYI3");
inline const QString kDealer4 = QStringLiteral("VARKO-DEMO-BAYI4");
inline const QString kInactive = QStringLiteral("VARKO-DEMO-PASIF");
inline const QString kOutdated = QStringLiteral("VARKO-DEMO-GUNCELLE");
