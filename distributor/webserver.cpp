#include "webserver.h"

#include "service.h"

#include <wire/rpcserver.h>
#include <wire/tls.h>

#include <QDeadlineTimer>
#include <QEventLoop>
#include <QSslSocket>
#include <QTcpServer>
#include <QTcpSocket>
#include <QUrl>
#include <QUrlQuery>

#include <algorithm>
#include <vector>

#ifdef Q_OS_UNIX
#include <unistd.h>
#endif

using namespace Qt::StringLiterals;

namespace distributor {

namespace {

constexpr qint64 kReadChunk = 16 * 1024;
// a connection closed by the server, waiting for its peer to take the last answer
constexpr int kClosingMs = 2000;
// connections over the caps that are still told so with a 503
constexpr int kMaxRefusing = 256;

QByteArray reasonOf(int status)
{
    switch (status) {
    case 100: return "Continue";
    case 200: return "OK";
    case 301: return "Moved Permanently";
    case 400: return "Bad Request";
    case 404: return "Not Found";
    case 405: return "Method Not Allowed";
    case 408: return "Request Timeout";
    case 413: return "Content Too Large";
    case 414: return "URI Too Long";
    case 417: return "Expectation Failed";
    case 429: return "Too Many Requests";
    case 431: return "Request Header Fields Too Large";
    case 501: return "Not Implemented";
    case 503: return "Service Unavailable";
    case 505: return "HTTP Version Not Supported";
    }
    return "Error";
}

WebServer::Reply textReply(int status, const QString &text)
{
    WebServer::Reply r;
    r.status = status;
    r.contentType = "text/plain; charset=utf-8";
    r.body = text.toUtf8() + '\n';
    return r;
}

WebServer::Reply statusReply(int status)
{
    return textReply(status, QString::number(status) + u' ' + QString::fromLatin1(reasonOf(status)));
}

// pages are sent with their charset: without it Turkish letters are misread
WebServer::Reply page(const QString &title, const QString &body, int status = 200)
{
    const QString html = u"<!DOCTYPE html>\n<html lang=\"tr\"><head><meta charset=\"utf-8\"><title>%1</title>"
                         "<style>body{font-family:Tahoma,Arial,sans-serif;margin:2em;color:#2b4c58}"
                         "h1{color:#c8102e}table{border-collapse:collapse}td{padding:4px 10px;"
                         "border-bottom:1px solid #ddd}label{display:inline-block;width:12em}</style></head>"
                         "<body><h1>%1</h1>%2</body></html>\n"_s.arg(title.toHtmlEscaped(), body);
    WebServer::Reply r;
    r.status = status;
    r.contentType = "text/html; charset=utf-8";
    r.body = html.toUtf8();
    return r;
}

// A listening socket whose connections speak TLS. Each is handed on with
// its handshake still running, so that it counts against the caps from its
// first moment; its first bytes come once the handshake is done, and the
// idle time-out closes one whose handshake never is.
class TlsListener : public QTcpServer
{
public:
    TlsListener(const QSslConfiguration &tls, QObject *parent)
        : QTcpServer(parent)
        , m_tls(tls)
    {}

protected:
    void incomingConnection(qintptr descriptor) override
    {
        auto *socket = new QSslSocket(this);
        if (!socket->setSocketDescriptor(descriptor)) {
            delete socket;
#ifdef Q_OS_UNIX
            ::close(int(descriptor));
#endif
            return;
        }
        socket->setSslConfiguration(m_tls);
        socket->startServerEncryption();
        addPendingConnection(socket);
    }

private:
    QSslConfiguration m_tls;
};

} // namespace

struct WebServer::Connection
{
    enum class State {
        Head,    // waiting for a request, or reading its head
        Body,    // reading its body
        Sending, // the answer is being written
        Closing, // closed by the server, last bytes going out
    };

    quint64 id = 0;
    QTcpSocket *socket = nullptr; // child of the listening socket
    QHostAddress peer;
    QString key;
    bool tls = false;
    QByteArray buffer; // bytes of the request being read (and any that follow it)
    State state = State::Head;
    qint64 sinceMs = 0;           // Head without a byte: idle since; Sending, Closing: since
    qint64 requestStartedMs = -1; // first byte of the request being read
    // the request in hand
    QByteArray method;
    QByteArray target;
    qsizetype headLength = 0;
    qint64 bodyLength = 0;
    bool keepAlive = false;
    bool gone = false;
};

WebServer::WebServer(Service &service, const WebLimits &limits, std::shared_ptr<wire::RateLimiter> mailLimiter,
                     QObject *parent)
    : QObject(parent)
    , m_service(service)
    , m_limits(limits)
    , m_mailLimiter(std::move(mailLimiter))
    , m_server(new QTcpServer(this))
{
    m_clock.start();
    m_sweep.setParent(this);
    m_server->setListenBacklogSize(1024);
    m_server->setMaxPendingConnections(1024);
    connect(m_server, &QTcpServer::newConnection, this, [this] { accept(m_server); });
    // out of file descriptors, Qt stops accepting for good: try again soon
    connect(m_server, &QTcpServer::acceptError, this, [this] {
        QTimer::singleShot(100, this, [this] {
            if (!m_stopping)
                m_server->resumeAccepting();
        });
    });
    connect(&m_sweep, &QTimer::timeout, this, &WebServer::sweep);
}

WebServer::~WebServer()
{
    shutdown(0);
}

quint16 WebServer::listenTls(const QHostAddress &address, quint16 port, const QSslConfiguration &tls)
{
    auto *server = new TlsListener(tls, this);
    server->setListenBacklogSize(1024);
    server->setMaxPendingConnections(1024);
    connect(server, &QTcpServer::newConnection, this, [this, server] { accept(server); });
    connect(server, &QTcpServer::acceptError, this, [this, server] {
        QTimer::singleShot(100, this, [this, server] {
            if (!m_stopping)
                server->resumeAccepting();
        });
    });
    if (!server->listen(address, port)) {
        delete server;
        return 0;
    }
    m_tlsServer = server;
    m_tlsPort = server->serverPort();
    return m_tlsPort;
}

quint16 WebServer::listen(const QHostAddress &address, quint16 port)
{
    if (!m_server->listen(address, port))
        return 0;
    const int shortest = std::min({m_limits.readTimeoutMs, m_limits.idleTimeoutMs, m_limits.sendTimeoutMs});
    m_sweep.start(std::clamp(shortest / 4, 20, 1000));
    return m_server->serverPort();
}

WebServer::Connection *WebServer::find(quint64 id) const
{
    const auto it = m_connections.find(id);
    return it == m_connections.end() ? nullptr : it->second.get();
}

void WebServer::accept(QTcpServer *server)
{
    while (QTcpSocket *socket = server->nextPendingConnection()) {
        if (m_stopping) {
            socket->abort();
            delete socket;
            continue;
        }
        // far over the cap (a flood of connections) there is no answer at all
        if (int(m_connections.size()) >= m_limits.maxConnections + kMaxRefusing) {
            socket->abort();
            delete socket;
            continue;
        }
        const quint64 id = m_nextId++;
        auto c = std::make_unique<Connection>();
        c->id = id;
        c->socket = socket;
        bool isV4 = false;
        const quint32 v4 = socket->peerAddress().toIPv4Address(&isV4);
        c->peer = isV4 ? QHostAddress(v4) : socket->peerAddress();
        c->key = wire::addressKey(c->peer);
        c->tls = server == m_tlsServer;
        c->sinceMs = m_clock.elapsed();
        ++m_perAddress[c->key];
        ++m_openCount;
        socket->setReadBufferSize(kReadChunk);
        connect(socket, &QTcpSocket::readyRead, this, [this, id] {
            Connection *c = find(id);
            if (!c || c->gone)
                return;
            if (c->state == Connection::State::Head || c->state == Connection::State::Body)
                pump(*c);
            else if (c->state == Connection::State::Closing)
                c->socket->readAll(); // what comes after the last answer is dropped
        });
        auto written = [this, id] {
            Connection *c = find(id);
            if (!c || c->gone || wire::tls::unsentBytes(*c->socket) > 0)
                return;
            if (c->state == Connection::State::Sending)
                sent(*c);
        };
        // over TLS an answer is out once its encrypted bytes are: Qt says
        // bytesWritten before they have even left OpenSSL
        if (auto *ssl = qobject_cast<QSslSocket *>(socket))
            connect(ssl, &QSslSocket::encryptedBytesWritten, this, written);
        else
            connect(socket, &QTcpSocket::bytesWritten, this, written);
        auto gone = [this, id] {
            Connection *c = find(id);
            if (!c || c->gone || c->socket->state() != QAbstractSocket::UnconnectedState)
                return;
            c->gone = true;
            QMetaObject::invokeMethod(this, [this, id] { release(id); }, Qt::QueuedConnection);
        };
        connect(socket, &QTcpSocket::disconnected, this, gone);
        connect(socket, &QTcpSocket::errorOccurred, this, gone);
        Connection &added = *c;
        m_connections.emplace(id, std::move(c));

        if (int(m_connections.size()) > m_limits.maxConnections
            || m_perAddress.value(added.key) > m_limits.maxConnectionsPerAddress) {
            refuse(added, 503);
            continue;
        }
        if (socket->bytesAvailable() > 0)
            pump(added);
    }
}

void WebServer::pump(Connection &c)
{
    while (!c.gone && (c.state == Connection::State::Head || c.state == Connection::State::Body)) {
        if (c.state == Connection::State::Head) {
            // empty lines before a request are allowed and ignored
            while (c.buffer.startsWith("\r\n"))
                c.buffer.remove(0, 2);
            const qsizetype end = c.buffer.indexOf("\r\n\r\n");
            if (end >= 0 && end + 4 <= m_limits.maxHeaderBytes) {
                if (!takeHead(c, end + 4))
                    return;
                continue;
            }
            if (end >= 0 || c.buffer.size() > m_limits.maxHeaderBytes) {
                // a request line alone over the cap is a target too long
                const qsizetype lineEnd = c.buffer.indexOf("\r\n");
                refuse(c, lineEnd < 0 || lineEnd > m_limits.maxHeaderBytes ? 414 : 431);
                return;
            }
        } else if (c.buffer.size() >= c.headLength + c.bodyLength) {
            answer(c);
            continue;
        }
        // never more than the request may still need: the head's cap plus
        // one byte to see it is over, or the rest of the announced body
        const qint64 want = c.state == Connection::State::Head
                                ? qint64(m_limits.maxHeaderBytes) + 1 - c.buffer.size()
                                : c.headLength + c.bodyLength - c.buffer.size();
        if (c.socket->bytesAvailable() <= 0 || want <= 0)
            return;
        const QByteArray chunk = c.socket->read(std::min(want, kReadChunk));
        if (chunk.isEmpty())
            return;
        if (c.requestStartedMs < 0)
            c.requestStartedMs = m_clock.elapsed();
        c.buffer += chunk;
    }
}

bool WebServer::takeHead(Connection &c, qsizetype headEnd)
{
    const QList<QByteArray> lines = c.buffer.left(headEnd - 4).split('\n');
    auto line = [&](qsizetype i) {
        QByteArray l = lines[i];
        if (l.endsWith('\r'))
            l.chop(1);
        return l;
    };
    // method SP target SP version; a blank inside the target is tolerated
    const QByteArray requestLine = line(0);
    const qsizetype first = requestLine.indexOf(' ');
    const qsizetype last = requestLine.lastIndexOf(' ');
    if (first <= 0 || last <= first) {
        refuse(c, 400);
        return false;
    }
    c.method = requestLine.left(first);
    c.target = requestLine.mid(first + 1, last - first - 1).trimmed();
    const QByteArray version = requestLine.mid(last + 1);
    if (!version.startsWith("HTTP/") || c.target.isEmpty()) {
        refuse(c, 400);
        return false;
    }
    if (version != "HTTP/1.1" && version != "HTTP/1.0") {
        refuse(c, 505);
        return false;
    }
    const bool http11 = version == "HTTP/1.1";

    qint64 length = -1;
    bool close = false;
    bool keepAlive = false;
    bool expectContinue = false;
    for (qsizetype i = 1; i < lines.size(); ++i) {
        const QByteArray l = line(i);
        const qsizetype colon = l.indexOf(':');
        // folded lines and blanks before the colon are refused, as HTTP/1.1 asks
        if (l.startsWith(' ') || l.startsWith('\t') || colon <= 0 || l.left(colon).contains(' ')
            || l.left(colon).contains('\t')) {
            refuse(c, 400);
            return false;
        }
        const QByteArray name = l.left(colon).toLower();
        const QByteArray value = l.mid(colon + 1).trimmed();
        if (name == "content-length") {
            bool ok = value.size() <= 18 && !value.isEmpty()
                      && std::all_of(value.begin(), value.end(), [](char ch) { return ch >= '0' && ch <= '9'; });
            const qint64 n = ok ? value.toLongLong(&ok) : -1;
            if (!ok || (length >= 0 && n != length)) {
                refuse(c, 400);
                return false;
            }
            length = n;
        } else if (name == "transfer-encoding") {
            // no route takes a chunked body: a length must be announced
            refuse(c, 501);
            return false;
        } else if (name == "connection") {
            for (const QByteArray &token : value.toLower().split(',')) {
                close = close || token.trimmed() == "close";
                keepAlive = keepAlive || token.trimmed() == "keep-alive";
            }
        } else if (name == "expect") {
            if (value.toLower() != "100-continue") {
                refuse(c, 417);
                return false;
            }
            expectContinue = true;
        }
    }
    c.bodyLength = std::max<qint64>(0, length);
    // refused from what it announces, before a byte of it is read
    if (c.bodyLength > m_limits.maxBodyBytes) {
        refuse(c, 413);
        return false;
    }
    c.keepAlive = http11 ? !close : keepAlive;
    c.headLength = headEnd;
    c.state = Connection::State::Body;
    if (expectContinue && c.bodyLength > 0 && http11)
        c.socket->write("HTTP/1.1 100 Continue\r\n\r\n");
    return true;
}

void WebServer::answer(Connection &c)
{
    const Reply reply = route(c);
    c.buffer.remove(0, c.headLength + c.bodyLength);
    send(c, reply, c.keepAlive && !m_stopping);
}

WebServer::Reply WebServer::route(const Connection &c)
{
    if (c.method != "GET" && c.method != "HEAD" && c.method != "POST") {
        Reply r = statusReply(405);
        r.headers.append(qMakePair(QByteArray("Allow"), QByteArray("GET, HEAD, POST")));
        return r;
    }
    const QUrl url = QUrl::fromEncoded(c.target, QUrl::TolerantMode);
    const QUrlQuery query(url);
    auto queryValue = [&query](const QString &key) { return query.queryItemValue(key, QUrl::FullyDecoded); };
    const QString path = url.path();

    if (path == u"/"_s) {
        return page(u"Varko Otomotiv Yedek Parça"_s,
                    u"<p>Fren, filtre, debriyaj, süspansiyon ve motor parçalarında Türkiye'nin bayi ağı.</p>"
                    "<ul><li><a href=\"/exe/VARKOSetup.exe\">Varko B2B Programını indir</a></li>"
                    "<li><a href=\"/formmailgonder.aspx?carino=0&amp;kullanici=%20&amp;id=\">Bayi olmak "
                    "istiyorum</a></li></ul><p>İletişim: 0212 671 00 00 · bilgi@varko.com.tr</p>"_s);
    }

    if (path == u"/resimgoster.ashx"_s) {
        bool ok = false;
        const int stokno = queryValue(u"id"_s).toInt(&ok);
        std::optional<Service::Picture> picture;
        if (ok) {
            try {
                picture = m_service.stockPicture(stokno);
            } catch (const Refusal &) {
                picture.reset();
            }
        }
        if (!picture)
            return statusReply(404);
        Reply r;
        r.contentType = picture->contentType;
        r.body = picture->bytes;
        return r;
    }

    if (path == u"/formmailgonder.aspx"_s) {
        if (c.method == "POST") {
            if (m_mailLimiter && !m_mailLimiter->allow(c.key))
                return page(u"İstek Formu"_s,
                            u"<p>İsteğiniz kaydedilemedi: bu adresten çok sık istek geldi (dakikada en fazla %1). "
                            "Lütfen biraz sonra tekrar deneyin.</p>"_s.arg(m_mailLimiter->perMinute()),
                            429);
            // form encoding writes blanks as '+'; a real '+' arrives as %2B
            const QUrlQuery form(
                QString::fromUtf8(c.buffer.mid(c.headLength, c.bodyLength).replace('+', ' ')));
            QString body;
            for (const auto &item : form.queryItems(QUrl::FullyDecoded))
                body += item.first + u": "_s + item.second + u'\n';
            const QString device = form.queryItemValue(u"id"_s, QUrl::FullyDecoded);
            try {
                m_service.storeWebRequest(device, body);
            } catch (const Refusal &e) {
                return page(u"İstek Formu"_s, u"<p>İsteğiniz kaydedilemedi: %1</p>"_s.arg(e.message().toHtmlEscaped()));
            }
            return page(u"İstek Formu"_s, u"<p>İsteğiniz alındı. Temsilcimiz sizinle iletişime geçecektir.</p>"_s);
        }
        const QString device = queryValue(u"id"_s);
        QString fields;
        for (const auto &f : {std::pair{u"firma"_s, u"Firma Adı"_s}, std::pair{u"adres"_s, u"Adres"_s},
                              std::pair{u"sehir"_s, u"Şehir"_s}, std::pair{u"telefon"_s, u"Telefon"_s},
                              std::pair{u"yetkili"_s, u"Yetkili"_s}, std::pair{u"mail"_s, u"Mail"_s}})
            fields += u"<p><label>%1:</label> <input name=\"%2\"></p>"_s.arg(f.second, f.first);
        return page(u"Varko B2B İstek Formu"_s,
                    u"<p>Bu bilgisayar henüz kayıtlı değil. Bilgilerinizi bırakın, hesabınızı açalım.</p>"
                    "<form method=\"post\" action=\"/formmailgonder.aspx\">"
                    "<input type=\"hidden\" name=\"carino\" value=\"%1\">"
                    "<input type=\"hidden\" name=\"kullanici\" value=\"%2\">"
                    "<p><label>Bilgisayar ID:</label> <input name=\"id\" value=\"%3\" readonly></p>%4"
                    "<p><button type=\"submit\">Gönder</button></p></form>"_s
                        .arg(queryValue(u"carino"_s).toHtmlEscaped(), queryValue(u"kullanici"_s).toHtmlEscaped(),
                             device.toHtmlEscaped(), fields));
    }

    if (path == u"/velkart.html"_s) {
        // card numbers are typed here: over plain HTTP the browser is sent
        // to the same page on HTTPS
        if (!c.tls && m_tlsPort != 0) {
            const QHostAddress local = c.socket->localAddress();
            const QString host = local.protocol() == QAbstractSocket::IPv6Protocol ? u"[%1]"_s.arg(local.toString())
                                                                                    : local.toString();
            Reply r = statusReply(301);
            r.headers.append(qMakePair(QByteArray("Location"),
                                       u"https://%1:%2"_s.arg(host).arg(m_tlsPort).toUtf8() + c.target));
            return r;
        }
        QString rows;
        for (const QString &key : {u"carino"_s, u"sube"_s, u"firmasi"_s, u"bakiye"_s})
            rows += u"<tr><td>%1</td><td id=\"%1\">%2</td></tr>"_s.arg(key, queryValue(key).toHtmlEscaped());
        return page(u"Sanal Pos Ödeme"_s,
                    u"<table>%1</table><p><label>Kart No:</label> <input name=\"kart\" "
                    "placeholder=\"____ ____ ____ ____\"></p><p><label>Tutar:</label> <input name=\"tutar\"></p>"
                    "<p><button>Ödeme Yap</button></p>"_s.arg(rows));
    }

    if (path == u"/ip"_s) {
        Reply r;
        r.contentType = "text/plain; charset=utf-8";
        r.body = c.peer.toString().toUtf8();
        return r;
    }

    if (path == u"/exe/VARKOSetup.exe"_s) {
        Reply r;
        r.contentType = "application/octet-stream";
        r.body = installer();
        return r;
    }
    return statusReply(404);
}

void WebServer::send(Connection &c, const Reply &reply, bool keepAlive)
{
    QByteArray out = "HTTP/1.1 " + QByteArray::number(reply.status) + ' ' + reasonOf(reply.status) + "\r\n";
    if (!reply.contentType.isEmpty())
        out += "Content-Type: " + reply.contentType + "\r\n";
    out += "Content-Length: " + QByteArray::number(reply.body.size()) + "\r\n";
    for (const auto &[name, value] : reply.headers)
        out += name + ": " + value + "\r\n";
    out += keepAlive ? "Connection: keep-alive\r\n\r\n" : "Connection: close\r\n\r\n";
    if (c.method != "HEAD")
        out += reply.body;
    c.keepAlive = keepAlive;
    c.state = Connection::State::Sending;
    c.sinceMs = m_clock.elapsed();
    c.requestStartedMs = -1;
    c.socket->write(out);
    if (wire::tls::unsentBytes(*c.socket) == 0) {
        const quint64 id = c.id;
        QMetaObject::invokeMethod(
            this,
            [this, id] {
                Connection *c = find(id);
                if (c && !c->gone && c->state == Connection::State::Sending)
                    sent(*c);
            },
            Qt::QueuedConnection);
    }
}

void WebServer::refuse(Connection &c, int status)
{
    c.method.clear();
    send(c, statusReply(status), false);
}

void WebServer::sent(Connection &c)
{
    if (!c.keepAlive || m_stopping) {
        c.state = Connection::State::Closing;
        c.sinceMs = m_clock.elapsed();
        // a peer still sending a refused body reads the answer, not a reset;
        // what it sends meanwhile is dropped (Qt reads on only once its
        // buffer has room)
        wire::shutdownWrite(c.socket);
        c.socket->readAll();
        return;
    }
    c.state = Connection::State::Head;
    c.sinceMs = m_clock.elapsed();
    c.method.clear();
    c.target.clear();
    c.headLength = 0;
    c.bodyLength = 0;
    if (!c.buffer.isEmpty())
        c.requestStartedMs = m_clock.elapsed();
    pump(c);
}

void WebServer::release(quint64 id)
{
    const auto it = m_connections.find(id);
    if (it == m_connections.end())
        return;
    Connection &c = *it->second;
    auto count = m_perAddress.find(c.key);
    if (count != m_perAddress.end() && --*count <= 0)
        m_perAddress.erase(count);
    --m_openCount;
    c.socket->disconnect(this);
    c.socket->deleteLater();
    m_connections.erase(it);
}

void WebServer::sweep()
{
    const qint64 now = m_clock.elapsed();
    std::vector<quint64> late, idle, stuck;
    for (const auto &[id, c] : m_connections) {
        if (c->gone)
            continue;
        switch (c->state) {
        case Connection::State::Head:
        case Connection::State::Body:
            if (c->requestStartedMs >= 0) {
                if (now - c->requestStartedMs >= m_limits.readTimeoutMs)
                    late.push_back(id);
            } else if (now - c->sinceMs >= m_limits.idleTimeoutMs) {
                idle.push_back(id);
            }
            break;
        case Connection::State::Sending:
            if (now - c->sinceMs >= m_limits.sendTimeoutMs)
                stuck.push_back(id);
            break;
        case Connection::State::Closing:
            if (now - c->sinceMs >= kClosingMs)
                stuck.push_back(id);
            break;
        }
    }
    // acted on after the walk: closing a socket may call back at once
    for (quint64 id : late) {
        if (Connection *c = find(id); c && !c->gone)
            refuse(*c, 408);
    }
    for (quint64 id : idle) {
        if (Connection *c = find(id); c && !c->gone)
            c->socket->disconnectFromHost();
    }
    for (quint64 id : stuck) {
        if (Connection *c = find(id); c && !c->gone)
            c->socket->abort();
    }
}

void WebServer::shutdown(int graceMs)
{
    if (m_stopping && m_connections.empty())
        return;
    m_stopping = true;
    m_server->close();
    if (m_tlsServer)
        m_tlsServer->close();
    m_sweep.stop();
    // requests are answered as they arrive, on this thread: only answers
    // being written can be in flight
    const QDeadlineTimer grace(graceMs);
    for (;;) {
        const bool sending = std::any_of(m_connections.begin(), m_connections.end(), [](const auto &e) {
            return !e.second->gone && e.second->state == Connection::State::Sending;
        });
        if (!sending || grace.hasExpired())
            break;
        QEventLoop loop;
        QTimer::singleShot(20, &loop, &QEventLoop::quit);
        loop.exec();
    }
    std::vector<quint64> all;
    for (const auto &[id, c] : m_connections)
        all.push_back(id);
    for (quint64 id : all) {
        if (Connection *c = find(id)) {
            c->socket->disconnect(this);
            c->socket->abort();
        }
        release(id);
    }
}

QByteArray WebServer::installer()
{
    // A stand-in for this platform: it installs nothing, and writes how it
    // was started to VARKOSetup.log beside itself, so that the update's
    // silent start can be seen.
    return QByteArrayLiteral("#!/bin/sh\n"
                             "# Varko B2B kurulumu (deneme): kurulum yapmaz, nasıl başlatıldığını yazar.\n"
                             "log=\"$(dirname \"$0\")/VARKOSetup.log\"\n"
                             "printf '%s VARKOSetup.exe %s\\n' \"$(date '+%d.%m.%Y %H:%M:%S')\" \"$*\" >> \"$log\"\n"
                             "printf 'Varko B2B kurulumu (deneme): yeni sürüm kuruldu. %s\\n' \"$*\"\n"
                             "exit 0\n");
}

} // namespace distributor
