#pragma once

#include "wire/message.h"

#include <QMap>
#include <QString>

#include <memory>

namespace wire {
class RpcClient;
}

// The connection component of the client (the main window's `bagc` and
// its clones): the driver settings as a parameter map, and one TLS channel
// to the application server while it is open. The server must prove itself
// with a certificate the program trusts (servertrust.h); a server without
// TLS is never talked to.
//
// Opening a connection also proves who is working: the device identifier,
// user name and password set by the sign-in travel in the opening exchange,
// and a clone carries the same, so the background work of a signed-in user
// is signed in too.
//
// A connection is used by one thread at a time. Its socket is made on the
// thread that calls open(), and only that thread may call it, call() or
// close() until the connection is closed again or handed over
// (releaseThread() there, adoptThread() on the next thread); a body on a
// pool thread therefore works on a connection of its own, never on `bagc`.
class ServerConnection
{
public:
    // keys of the parameter map
    static const QString kCommunicationProtocol;
    static const QString kPort;
    static const QString kHostName;
    static const QString kDatasnapContext;
    static const QString kFilters;
    static const QString kDSProxyPort;

    static constexpr int kDefaultConnectTimeoutMs = 5000;
    static constexpr int kDefaultCallTimeoutMs = 60000;

    ServerConnection();
    ~ServerConnection();
    ServerConnection(const ServerConnection &) = delete;
    ServerConnection &operator=(const ServerConnection &) = delete;

    QString driverName() const { return m_settings.driverName; }
    QString connectionName() const { return m_settings.connectionName; }
    bool loginPrompt() const { return m_settings.loginPrompt; }

    const QMap<QString, QString> &params() const { return m_settings.params; }
    QString param(const QString &key) const { return m_settings.params.value(key); }
    void setParam(const QString &key, const QString &value) { m_settings.params.insert(key, value); }

    // Empty until sign-in sets it: a call never goes to a host nobody chose.
    QString hostName() const { return param(kHostName); }
    void setHostName(const QString &host) { setParam(kHostName, host); }
    // 0 when the "Port" setting is not a valid port number
    quint16 port() const;
    void setPort(quint16 port) { setParam(kPort, QString::number(port)); }

    // What the next open() proves to the server. Before the sign-in sets
    // them a connection proves nothing and may only ask for the session
    // record.
    void setCredentials(const QString &device, const QString &user, const QString &password);
    QString credentialDevice() const { return m_settings.device; }
    QString credentialUser() const { return m_settings.user; }
    // the server's word at the last open(): the credentials held
    bool signedIn() const { return m_signedIn; }

    int connectTimeout() const { return m_settings.connectTimeoutMs; }
    void setConnectTimeout(int ms) { m_settings.connectTimeoutMs = ms; }
    int callTimeout() const { return m_settings.callTimeoutMs; }
    void setCallTimeout(int ms) { m_settings.callTimeoutMs = ms; }

    // Connects to "HostName":"Port" in TLS and makes the opening exchange;
    // raises a wire::WireError with the failure's text (a lasting one for a
    // refusal of the server, such as too many failed sign-ins, or a server
    // that cannot prove itself).
    // Opening an open connection keeps it as it is.
    void open();
    void close();
    bool isOpen() const;

    // a new, closed connection with the same driver, settings, time-outs
    // and credentials
    std::unique_ptr<ServerConnection> clone() const;

    // Same driver, settings, time-outs and credentials: a connection opened
    // from `other` would reach the same server as the same user.
    bool opensLike(const ServerConnection &other) const;

    // Hands an open connection to another thread (see above).
    void releaseThread();
    void adoptThread();
    // Open with nothing unread, and the server has not closed it meanwhile:
    // it can carry the next call without opening again.
    bool isIdleAndAlive();

    // Sends one request and waits for its answer. A transport failure
    // raises a wire::WireError and leaves the connection closed; a server's
    // error answer comes back as a Response with ok == false.
    wire::Response call(const wire::Request &request);

private:
    // what a clone copies, and what two connections opened alike share
    struct Settings
    {
        QString driverName;
        QString connectionName;
        bool loginPrompt = false;
        QMap<QString, QString> params;
        int connectTimeoutMs = kDefaultConnectTimeoutMs;
        int callTimeoutMs = kDefaultCallTimeoutMs;
        QString device;
        QString user;
        QString password;
        bool operator==(const Settings &) const = default;
    };
    Settings m_settings;
    bool m_signedIn = false;
    std::unique_ptr<wire::RpcClient> m_client;
};
