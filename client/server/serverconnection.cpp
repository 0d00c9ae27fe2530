/*
 * Holds a connection's settings and credentials, and makes open() build one TLS wire::RpcClient
 * that trusts only the certificates from servertrust. open() checks the host and the port before
 * any socket exists, and keeps the client only after both the connect and the opening exchange
 * succeed. call() uses the configured call time-out and drops a channel that a failure has
 * disconnected. clone() and opensLike() look at the settings alone.
 */
#include "serverconnection.h"

#include "servertrust.h"

#include "wire/rpcclient.h"
#include "wire/wireerror.h"

using namespace Qt::StringLiterals;

const QString ServerConnection::kCommunicationProtocol = u"CommunicationProtocol"_s;
const QString ServerConnection::kPort = u"Port"_s;
const QString ServerConnection::kHostName = u"HostName"_s;
const QString ServerConnection::kDatasnapContext = u"DatasnapContext"_s;
const QString ServerConnection::kFilters = u"Filters"_s;
const QString ServerConnection::kDSProxyPort = u"DSProxyPort"_s;

// The host starts empty, so open() throws until one is set. The port starts as the text 9090,
// which port() parses again on each open().
ServerConnection::ServerConnection()
{
    m_settings.driverName = u"DataSnap"_s;
    m_settings.connectionName = u"DataSnapCONNECTION"_s;
    m_settings.params.insert(kCommunicationProtocol, u"tcp/ip"_s);
    m_settings.params.insert(kPort, u"9090"_s);
    m_settings.params.insert(kHostName, QString());
    m_settings.params.insert(kDatasnapContext, u"datasnap/"_s);
    // no filters of the driver: the channel itself is encrypted (TLS)
    m_settings.params.insert(kFilters, u"{}"_s);
    // carried for completeness; plain tcp/ip never goes through a proxy
    m_settings.params.insert(kDSProxyPort, u"8090"_s);
}

ServerConnection::~ServerConnection() = default;

quint16 ServerConnection::port() const
{
    bool ok = false;
    const uint value = param(kPort).trimmed().toUInt(&ok);
    // Example: " 9090 " trims to 9090. "70000" parses but exceeds 65535 and gives 0, and so does
    // "abc". open() rejects 0.
    return ok && value <= 65535 ? quint16(value) : quint16(0);
}

void ServerConnection::open()
{
    if (isOpen())
        return;
    const QString host = hostName().trimmed();
    if (host.isEmpty())
        throw wire::WireError(u"Sunucu adresi belirtilmedi."_s);
    const quint16 p = port();
    if (p == 0)
        throw wire::WireError(u"Geçersiz sunucu portu: \"%1\"."_s.arg(param(kPort)));
    // The client is held in a local first. If connectTo or open throws, the half-made channel is
    // destroyed, and m_client and m_signedIn keep what they held before.
    auto client = std::make_unique<wire::RpcClient>();
    client->setTrustedCertificates(servertrust::trustedCertificates());
    client->connectTo(host, p, m_settings.connectTimeoutMs);
    m_signedIn = client->open({m_settings.device, m_settings.user, m_settings.password}, m_settings.callTimeoutMs);
    m_client = std::move(client);
}

void ServerConnection::setCredentials(const QString &device, const QString &user, const QString &password)
{
    m_settings.device = device;
    m_settings.user = user;
    m_settings.password = password;
}

void ServerConnection::close()
{
    m_client.reset();
    m_signedIn = false;
}

bool ServerConnection::isOpen() const
{
    return m_client && m_client->isConnected();
}

std::unique_ptr<ServerConnection> ServerConnection::clone() const
{
    // Only the settings are copied, so the copy has no channel and signedIn() stays false until
    // its own open().
    auto copy = std::make_unique<ServerConnection>();
    copy->m_settings = m_settings;
    return copy;
}

bool ServerConnection::opensLike(const ServerConnection &other) const
{
    return m_settings == other.m_settings;
}

void ServerConnection::releaseThread()
{
    if (m_client)
        m_client->releaseThread();
}

void ServerConnection::adoptThread()
{
    if (m_client)
        m_client->adoptThread();
}

bool ServerConnection::isIdleAndAlive()
{
    return m_client && m_client->isIdleAndAlive();
}

wire::Response ServerConnection::call(const wire::Request &request)
{
    if (!m_client)
        throw wire::WireError(u"Sunucu bağlantısı açık değil."_s);
    try {
        return m_client->call(request, m_settings.callTimeoutMs);
    } catch (const wire::WireError &) {
        // the channel dropped itself; a later open() makes a fresh one
        if (!m_client->isConnected())
            m_client.reset();
        throw;
    }
}
