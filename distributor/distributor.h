#pragma once

#include "certificate.h"
#include "demodata.h"
#include "signin.h"
#include "webserver.h"

#include <wire/rpcserver.h>

#include <QHostAddress>
#include <QList>
#include <QObject>
#include <QPair>
#include <QStringList>
#include <QString>
#include <QThread>

#include <memory>

namespace distributor {

// freed memory the distributor's process keeps for the next answers (see
// wire::keepFreedMemoryForAnswers)
constexpr qint64 kKeptAnswerMemory = 64 * 1024 * 1024;

class Service;
class Store;

struct DistributorOptions
{
    quint16 port = 9090;       // application server; 0: chosen by the system
    quint16 webPort = 8080;    // web server; 0: chosen by the system
    quint16 webTlsPort = 8443; // the web server over HTTPS; 0: chosen by the system
    QString dataFolder;        // holds the store file; created when missing
    // empty: an SQLite file in dataFolder; or a postgresql:// address of
    // a database that other instances may share (see Store)
    QString store;
    // TLS certificate and key (PEM) of both servers; when empty, the pair in
    // the data folder, made at the first start
    QString certificateFile;
    QString keyFile;
    DataSize size = DataSize::Small;
    QHostAddress listen = QHostAddress(QHostAddress::LocalHost);
    // device identifier → demo user name (FADI), registered at start
    QList<QPair<QString, QString>> registrations;
    wire::ServerLimits limits; // application server
    WebLimits webLimits;
    // requests per address and minute: sign-ins (BuyukGetir), and mails
    // (MailGonserCari, MailGonserCariNormal and the web request form)
    int signInRate = 30;
    int mailRate = 10;
    // failed password proofs per device and per address
    SignInLimits signInLimits;
    // mails and web request forms per workstation (device identifier) and minute
    int deviceMailRate = 5;
};

// Raises the soft limit of open files towards `wanted` as far as the hard
// limit allows; returns the limit now in effect (-1 where there is none).
qint64 raiseOpenFileLimit(qint64 wanted);

// The whole reference distributor in one object: the store (seeded on the
// first start), the application server and the web server.
//
// In-process use, as the tests do it:
//
//     QTemporaryDir dir;
//     distributor::DistributorOptions o;
//     o.port = 0;
//     o.webPort = 0;
//     o.dataFolder = dir.path();
//     distributor::Distributor d(o);
//     QString error;
//     QVERIFY2(d.start(&error), qPrintable(error));
//     // application server on 127.0.0.1:d.port(), web on d.webPort()
//
// Each server reads its connections on a network thread of its own, and
// the application server runs requests on its pool of workers, so the
// owner may call it with blocking clients from its own thread. Destroying
// the Distributor stops both.
class Distributor : public QObject
{
    Q_OBJECT

public:
    explicit Distributor(const DistributorOptions &options, QObject *parent = nullptr);
    ~Distributor() override;

    // seeds the store if it is new, registers devices, starts listening;
    // false with the reason in *error when something fails
    bool start(QString *error = nullptr);
    // Stops accepting, answers the requests already received (for up to
    // the stop time-out), closes every connection and the store.
    void stop();
    // what start() had to change, e.g. a connection cap lowered to the
    // open-file limit; for the operator
    const QStringList &warnings() const { return m_warnings; }

    quint16 port() const { return m_port; }
    // connections open now on each server; any thread
    int connectionCount() const;
    int webConnectionCount() const;
    quint16 webPort() const { return m_webPort; }
    quint16 webTlsPort() const { return m_webTlsPort; }
    // the SQLite file, or the server address without its password
    QString storeFile() const;
    // the certificate both servers present, and its file (what a
    // development client pins)
    const QList<QSslCertificate> &certificateChain() const { return m_tls.chain; }
    QString certificateFile() const { return m_tls.certificateFile; }
    // the TLS settings both servers use, for a server put in front of this one
    QSslConfiguration tlsConfiguration() const;
    Service &service() { return *m_service; }
    Store &store() { return *m_store; }

    // the store file name for a size, inside the data folder
    static QString storeFileName(DataSize size);

private:
    void registerDevices();
    void keepPrivate();

    DistributorOptions m_options;
    std::unique_ptr<Store> m_store;
    std::unique_ptr<Service> m_service;
    QThread m_network;                // the application server's sockets
    QThread m_webThread;              // the web server's sockets
    wire::RpcServer *m_rpc = nullptr; // lives on m_network
    WebServer *m_web = nullptr;       // lives on m_webThread
    QStringList m_warnings;
    TlsIdentity m_tls;
    quint16 m_port = 0;
    quint16 m_webPort = 0;
    quint16 m_webTlsPort = 0;
};

} // namespace distributor
