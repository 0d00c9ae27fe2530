// The web server over HTTP on loopback: pictures with their content type,
// the pages with their charset, the caller's address, the installer; and
// its limits: heads and bodies too large, requests too slow, too many
// connections or posted forms from one address.

#include "fixture.h"

#include <distributor/webserver.h>

#include <QFile>
#include <QTcpSocket>

#include <QImage>
#include <QNetworkAccessManager>
#include <QNetworkReply>
#include <QSignalSpy>
#include <QUrlQuery>

using namespace Qt::StringLiterals;
using wire::Value;

namespace {

// the process's resident memory in bytes
qint64 residentBytes()
{
    // Returns -1 when /proc/self/status can't be opened or has no VmRSS line; memoryStaysBounded
    // treats that as a failure.
    QFile status(QStringLiteral("/proc/self/status"));
    if (!status.open(QIODevice::ReadOnly))
        return -1;
    // The line reads like "VmRSS:   51200 kB", so the first word after the label is a count of
    // KiB: 51200 × 1024 = 52428800 bytes.
    for (const QByteArray &line : status.readAll().split('\n')) {
        if (line.startsWith("VmRSS:"))
            return line.mid(6).trimmed().split(' ').value(0).toLongLong() * 1024;
    }
    return -1;
}

// An HTTP connection that sends whatever a test gives it.
class RawHttp
{
public:
    // Gives the connection up to 5 s; a failed connect is not reported here but through
    // connected().
    explicit RawHttp(quint16 port)
    {
        m_socket.connectToHost(QHostAddress::LocalHost, port);
        m_socket.waitForConnected(5000);
    }
    bool connected() const { return m_socket.state() == QAbstractSocket::ConnectedState; }
    // sends in pieces of at most 1 MiB, each out before the next, until the
    // server stops taking them; true when all of it went out
    bool send(const QByteArray &bytes)
    {
        // Writes in steps of 1 MiB: a 2.5 MiB request goes out as writes of 1, 1 and 0.5 MiB.
        for (qsizetype at = 0; at < bytes.size(); at += 1 << 20) {
            // A server that closes part way through ends the send with false; the refusal tests
            // ignore that result and read the server's answer instead.
            if (!connected())
                return false;
            m_socket.write(bytes.mid(at, 1 << 20));
            // Drains the socket buffer before the next piece, so a server that stops reading makes
            // waitForBytesWritten time out after 5 s instead of the client buffering everything.
            while (m_socket.bytesToWrite() > 0) {
                if (!m_socket.waitForBytesWritten(5000))
                    return false;
            }
        }
        return true;
    }
    // sends `count` bytes of `fill` in 1 MiB pieces without holding them all
    void stream(char fill, qint64 count)
    {
        // One piece is reused for every write, so 100 << 20 bytes costs 1 MiB of client memory,
        // sent as exactly 100 pieces.
        const QByteArray piece(1 << 20, fill);
        // Stops early once the server closes, so a refused stream doesn't keep writing into a dead
        // socket.
        for (qint64 sent = 0; sent < count && connected(); sent += piece.size()) {
            m_socket.write(piece);
            while (m_socket.bytesToWrite() > 0 && connected()) {
                if (!m_socket.waitForBytesWritten(5000))
                    return;
            }
        }
    }
    // the next answer's status and body; status 0 when none comes. The
    // answer to a HEAD request announces a length but has no body.
    std::pair<int, QByteArray> answer(bool toHead = false)
    {
        // The 10 s deadline covers the whole answer, including any skipped 100 answers.
        QDeadlineTimer deadline(10000);
        for (;;) {
            // Parses only once a whole head, up to the first blank line, is buffered; the bytes
            // after it are body or later answers.
            const qsizetype end = m_received.indexOf("\r\n\r\n");
            if (end >= 0) {
                const QByteArray head = m_received.left(end);
                qint64 length = 0;
                for (const QByteArray &line : head.split('\n')) {
                    // Header names are compared in lower case; with toHead the length stays 0, so
                    // a HEAD answer is complete as soon as its head arrives.
                    if (line.toLower().startsWith("content-length:") && !toHead)
                        length = line.mid(15).trimmed().toLongLong();
                }
                // The status is the second space-separated word of the status line: "HTTP/1.1 413
                // Payload Too Large" gives 413, and a head that doesn't parse gives 0.
                const int status = head.split(' ').value(1).toInt();
                // an interim answer is skipped
                if (status == 100) {
                    // The 4 extra bytes are the CRLFCRLF that ends the interim head.
                    m_received.remove(0, end + 4);
                    continue;
                }
                // Waits for the whole body: with the head ending at offset 40 and a length of 9,
                // it needs 40 + 4 + 9 = 53 buffered bytes.
                if (m_received.size() >= end + 4 + length) {
                    const QByteArray body = m_received.mid(end + 4, length);
                    // Only this answer is removed; pipelined answers behind it stay in m_received
                    // for the next call, which keepAliveServesRequestsInOrder relies on.
                    m_received.remove(0, end + 4 + length);
                    return {status, body};
                }
            }
            if (deadline.hasExpired())
                return {0, QByteArray()};
            // Gives up only when nothing came within 100 ms, the socket is no longer connected and
            // nothing is left unread, so an answer sent just before a close is still read.
            if (!m_socket.waitForReadyRead(100) && !connected() && m_socket.bytesAvailable() == 0)
                return {0, QByteArray()};
            m_received += m_socket.readAll();
        }
    }
    bool closedByServer()
    {
        QDeadlineTimer deadline(10000);
        // Keeps reading while waiting, so data the server sends before closing is kept and doesn't
        // hold up the close.
        while (!deadline.hasExpired() && connected()) {
            m_socket.waitForReadyRead(100);
            m_received += m_socket.readAll();
        }
        // True only if the socket left the connected state within 10 s.
        return !connected();
    }

private:
    QTcpSocket m_socket;
    // Bytes read but not yet consumed by answer(); it can hold the start of the next answer.
    QByteArray m_received;
};

} // namespace

class TestWebServer : public QObject
{
    Q_OBJECT

private:
    // The fixture with default options; every get() goes to this one.
    std::unique_ptr<DistributorFixture> f;
    // the same with short deadlines and small caps
    std::unique_ptr<DistributorFixture> limited;
    // Shared by every get(); replies are released with deleteLater.
    QNetworkAccessManager nam;

    // Counts the rows in the limited fixture's GIDENMAIL table; the refusal tests compare it
    // before and after to show that nothing was stored.
    int webMails()
    {
        Query q(limited->server().store().database(), u"SELECT COUNT(*) FROM GIDENMAIL"_s);
        q.exec();
        q.next();
        return q.intValue(0);
    }

    struct Reply
    {
        // Stays 0 when no HTTP status came, for example when the 10 s wait runs out.
        int status = 0;
        QByteArray contentType;
        QByteArray body;
    };

    // Overwritten by every get(); empty when the answer had no Location header.
    QByteArray location; // of the last answer

    // over HTTPS when `secure`, trusting the distributor's certificate;
    // redirects are not followed
    Reply get(const QString &pathAndQuery, const QByteArray &postBody = {}, bool secure = false)
    {
        // Builds the URL against f's plain or TLS web port; the limited fixture is reached only
        // through RawHttp.
        QNetworkRequest request(QUrl(u"%1://127.0.0.1:%2%3"_s.arg(secure ? u"https"_s : u"http"_s)
                                         .arg(secure ? f->server().webTlsPort() : f->server().webPort())
                                         .arg(pathAndQuery)));
        // Redirects are handled by hand, so a 301 and its Location header reach the test instead
        // of being followed.
        request.setAttribute(QNetworkRequest::RedirectPolicyAttribute, QNetworkRequest::ManualRedirectPolicy);
        if (secure)
            request.setSslConfiguration(wire::tls::clientConfiguration(f->server().certificateChain()));
        QNetworkReply *reply = nullptr;
        // The default argument is a null QByteArray and means GET; an empty but non-null body
        // would still be POSTed.
        if (postBody.isNull()) {
            reply = nam.get(request);
        } else {
            request.setHeader(QNetworkRequest::ContentTypeHeader, "application/x-www-form-urlencoded");
            reply = nam.post(request, postBody);
        }
        // The spy is made before the isFinished check, so a reply that finishes in between is
        // still caught, and one that is already finished needs no wait.
        QSignalSpy done(reply, &QNetworkReply::finished);
        if (!reply->isFinished())
            done.wait(10000);
        Reply r;
        r.status = reply->attribute(QNetworkRequest::HttpStatusCodeAttribute).toInt();
        r.contentType = reply->header(QNetworkRequest::ContentTypeHeader).toByteArray();
        r.body = reply->readAll();
        location = reply->rawHeader("Location");
        // Freed when the event loop next runs, for example during a later wait.
        reply->deleteLater();
        return r;
    }

    int stockWithPicture(int kind)
    {
        // Takes the lowest STOKNO whose RESIM equals kind; returns 0 when there is none, which
        // pictures() rejects.
        Query q(f->server().store().database(), u"SELECT STOKNO FROM STOK WHERE RESIM = ? ORDER BY STOKNO LIMIT 1"_s);
        q.bind(kind).exec();
        return q.next() ? q.intValue(0) : 0;
    }

private slots:
    void initTestCase()
    {
        f = std::make_unique<DistributorFixture>();
        // Short limits so the tests finish quickly: requests must be complete within 500 ms, at
        // most 8 connections per address, and a mail rate of 2.
        limited = std::make_unique<DistributorFixture>([](distributor::DistributorOptions &o) {
            o.webLimits.readTimeoutMs = 500;
            o.webLimits.maxConnectionsPerAddress = 8;
            o.mailRate = 2;
        });
    }
    void cleanupTestCase()
    {
        f.reset();
        limited.reset();
    }
    // connections of the test before may still be closing on the server
    void init() { QTRY_COMPARE(limited->server().webConnectionCount(), 0); }

    void pictures_data()
    {
        QTest::addColumn<int>("kind");
        QTest::addColumn<int>("status");
        QTest::addColumn<QByteArray>("contentType");
        QTest::addColumn<QByteArray>("format");
        // kind is the RESIM value that stockWithPicture looks for; the row with 0 expects 404 and
        // nothing further.
        QTest::newRow("PNG picture") << 1 << 200 << QByteArray("image/png") << QByteArray("PNG");
        QTest::newRow("JPEG picture") << 2 << 200 << QByteArray("image/jpeg") << QByteArray("JPEG");
        QTest::newRow("stock without a picture") << 0 << 404 << QByteArray() << QByteArray();
    }

    void pictures()
    {
        QFETCH(int, kind);
        QFETCH(int, status);
        QFETCH(QByteArray, contentType);
        QFETCH(QByteArray, format);
        const int stokno = stockWithPicture(kind);
        QVERIFY(stokno > 0);
        const Reply r = get(u"/resimgoster.ashx?id=%1"_s.arg(stokno));
        QCOMPARE(r.status, status);
        if (status != 200)
            return;
        QCOMPARE(r.contentType, contentType);
        // Decodes with the named format only, so a body in the wrong format yields a null image
        // and fails the size check.
        const QImage image = QImage::fromData(r.body, format.constData());
        QCOMPARE(image.size(), QSize(320, 240));
        // the same stock always gets the same picture
        QCOMPARE(get(u"/resimgoster.ashx?id=%1"_s.arg(stokno)).body, r.body);
    }

    void unknownPicturesAreNotFound_data()
    {
        QTest::addColumn<QString>("query");
        QTest::newRow("unknown stock") << u"?id=99999999"_s;
        QTest::newRow("not a number") << u"?id=abc"_s;
        QTest::newRow("no id") << QString();
    }

    void unknownPicturesAreNotFound()
    {
        QFETCH(QString, query);
        // All three queries must give 404 rather than a server error or an empty picture.
        QCOMPARE(get(u"/resimgoster.ashx"_s + query).status, 404);
    }

    void callersAddress()
    {
        const Reply r = get(u"/ip"_s);
        QCOMPARE(r.status, 200);
        QVERIFY(r.contentType.startsWith("text/plain"));
        // trimmed() lets the body end with a newline.
        QCOMPARE(r.body.trimmed(), QByteArray("127.0.0.1"));
    }

    void paymentPageShowsWhatItReceived()
    {
        QUrlQuery q;
        q.addQueryItem(u"carino"_s, u"1001"_s);
        q.addQueryItem(u"sube"_s, u"MERKEZ"_s);
        // The angle brackets and the Turkish letters test both HTML escaping and UTF-8 output.
        q.addQueryItem(u"firmasi"_s, u"Özgür Oto <Şti.>"_s);
        q.addQueryItem(u"bakiye"_s, u"12.345,67"_s);
        // The same encoded path and query appear in the expected Location, so the redirect must
        // keep them unchanged.
        const QString page = u"/velkart.html?"_s + q.toString(QUrl::FullyEncoded);
        // card numbers are typed there: over plain HTTP it sends the browser to HTTPS
        QCOMPARE(get(page).status, 301);
        QCOMPARE(QString::fromUtf8(location), u"https://127.0.0.1:%1"_s.arg(f->server().webTlsPort()) + page);
        const Reply r = get(page, {}, true);
        QCOMPARE(r.status, 200);
        QCOMPARE(r.contentType, QByteArray("text/html; charset=utf-8"));
        const QString html = QString::fromUtf8(r.body);
        QVERIFY(html.contains(u"<td id=\"carino\">1001</td>"_s));
        QVERIFY(html.contains(u"<td id=\"sube\">MERKEZ</td>"_s));
        // The < and > of the posted name must come back as entities.
        QVERIFY(html.contains(u"<td id=\"firmasi\">Özgür Oto &lt;Şti.&gt;</td>"_s));
        QVERIFY(html.contains(u"<td id=\"bakiye\">12.345,67</td>"_s));
    }

    void requestFormIsShownAndKept()
    {
        // The GET shows the form with the id filled into a value attribute.
        const Reply form = get(u"/formmailgonder.aspx?carino=0&kullanici=%20&id=WD-XYZ123"_s);
        QCOMPARE(form.status, 200);
        QCOMPARE(form.contentType, QByteArray("text/html; charset=utf-8"));
        QVERIFY(QString::fromUtf8(form.body).contains(u"value=\"WD-XYZ123\""_s));
        // %C3%87 is "Ç" in percent-encoded UTF-8 and + is a space, so the stored body must contain
        // "Çelik Oto".
        const Reply sent = get(u"/formmailgonder.aspx"_s, "id=WD-XYZ123&firma=%C3%87elik+Oto&telefon=0212");
        QCOMPARE(sent.status, 200);
        Query q(f->server().store().database(), u"SELECT BILGISAYARID, GOVDE FROM GIDENMAIL WHERE YONTEM = ?"_s);
        q.bind(u"formmailgonder.aspx"_s).exec();
        QVERIFY(q.next());
        QCOMPARE(q.text(0), u"WD-XYZ123"_s);
        QVERIFY(q.text(1).contains(u"Çelik Oto"_s));
    }

    void installerAndHomePage()
    {
        const Reply exe = get(u"/exe/VARKOSetup.exe"_s);
        QCOMPARE(exe.status, 200);
        // The download must match installer() byte for byte.
        QCOMPARE(exe.body, distributor::WebServer::installer());
        const Reply home = get(u"/"_s);
        QCOMPARE(home.status, 200);
        QCOMPARE(home.contentType, QByteArray("text/html; charset=utf-8"));
        QVERIFY(QString::fromUtf8(home.body).contains(u"Varko"_s));
        QCOMPARE(get(u"/yok.html"_s).status, 404);
    }

    void oversizedRequestsRefused_data()
    {
        QTest::addColumn<QByteArray>("request");
        QTest::addColumn<int>("status");
        const QByteArray post = "POST /formmailgonder.aspx HTTP/1.1\r\nHost: varko\r\n";
        // A header line of 1 MiB that never ends must be refused with 431 before its end arrives.
        QTest::newRow("header over the cap") << "GET / HTTP/1.1\r\nX-Uzun: " + QByteArray(1 << 20, 'a') << 431;
        QTest::newRow("request line over the cap") << "GET /" + QByteArray(1 << 20, 'a') << 414;
        // 104857600 bytes is 100 MiB; only the head is sent, so the refusal has to come from the
        // announced length alone.
        QTest::newRow("body over the cap, refused from its length")
            << post + "Content-Length: 104857600\r\n\r\n" << 413;
        // With Expect: 100-continue the server must refuse at once with 413; a 100 answer would be
        // skipped by answer(), and the test would then wait for a body that never comes.
        QTest::newRow("body over the cap, the client waiting to be told")
            << post + "Content-Length: 104857600\r\nExpect: 100-continue\r\n\r\n" << 413;
        QTest::newRow("chunked body") << post + "Transfer-Encoding: chunked\r\n\r\n5\r\nid=AB\r\n0\r\n\r\n" << 501;
        QTest::newRow("two different lengths") << post + "Content-Length: 5\r\nContent-Length: 6\r\n\r\nid=AB" << 400;
        QTest::newRow("folded header line") << QByteArray("GET / HTTP/1.1\r\nHost: a\r\n b\r\n\r\n") << 400;
        QTest::newRow("unknown HTTP version") << QByteArray("GET / HTTP/2.0\r\n\r\n") << 505;
    }

    void oversizedRequestsRefused()
    {
        QFETCH(QByteArray, request);
        QFETCH(int, status);
        const int mails = webMails();
        RawHttp http(limited->server().webPort());
        QVERIFY(http.connected());
        // The result is ignored, because the server may close the connection before the whole
        // request is sent.
        http.send(request);
        QCOMPARE(http.answer().first, status);
        QVERIFY(http.closedByServer());
        // No refused request may leave a mail behind.
        QCOMPARE(webMails(), mails);
    }

    // 4 × 100 MiB of head and of body once took the server to 1 GB
    void memoryStaysBounded()
    {
        const quint16 port = limited->server().webPort();
        // Reads /proc/self/status, so a platform without it fails here.
        const qint64 before = residentBytes();
        QVERIFY(before > 0);
        for (int i = 0; i < 4; ++i) {
            RawHttp head(port);
            head.send("GET / HTTP/1.1\r\nX-Uzun: ");
            // Each round streams 100 MiB into a header that never ends and 100 MiB into an
            // oversized body; stream stops early once the server closes the connection.
            head.stream('a', 100 << 20);
            // answer() still reads a 431 that arrived before the close, because it reads what is
            // left after a disconnect.
            QCOMPARE(head.answer().first, 431);
            RawHttp body(port);
            body.send("POST /formmailgonder.aspx HTTP/1.1\r\nContent-Length: 104857600\r\n\r\n");
            body.stream('b', 100 << 20);
            QCOMPARE(body.answer().first, 413);
        }
        const qint64 grown = residentBytes() - before;
        // 48ll << 20 is 48 MiB, against 800 MiB sent in total; grown >> 20 prints the growth in
        // whole MiB.
        QVERIFY2(grown < 48ll << 20, qPrintable(u"grew by %1 MB"_s.arg(grown >> 20)));
    }

    void slowRequestTimesOut_data()
    {
        QTest::addColumn<QByteArray>("start");
        QTest::addColumn<QByteArray>("trickle"); // sent a byte every 100 ms afterwards
        QTest::newRow("head never ends") << QByteArray("GET / HTTP/1.1\r\nHost: varko\r\n") << QByteArray();
        // The trickle is 38 bytes, so at one byte per 100 ms it would take about 3.8 s: the 500 ms
        // limit must cover the whole head, not just the gaps between bytes.
        QTest::newRow("head trickles in") << QByteArray("G") << QByteArray("ET / HTTP/1.1\r\nX: aaaaaaaaaaaaaaaaaaaa");
        QTest::newRow("body never ends")
            << QByteArray("POST /formmailgonder.aspx HTTP/1.1\r\nContent-Length: 100\r\n\r\nid=") << QByteArray();
    }

    void slowRequestTimesOut()
    {
        QFETCH(QByteArray, start);
        QFETCH(QByteArray, trickle);
        RawHttp http(limited->server().webPort());
        QElapsedTimer timer;
        timer.start();
        http.send(start);
        for (char byte : trickle) {
            QTest::qWait(100);
            // Stops trickling once the server has closed the connection (send returns false) or
            // after 3 s.
            if (!http.send(QByteArray(1, byte)) || timer.elapsed() > 3000)
                break;
        }
        QCOMPARE(http.answer().first, 408);
        // At least 450 ms: the server must wait close to its 500 ms limit rather than refuse at
        // once, with 50 ms of slack for timer resolution.
        QVERIFY(timer.elapsed() >= 450);
        QVERIFY(http.closedByServer());
    }

    void keepAliveServesRequestsInOrder()
    {
        RawHttp http(f->server().webPort());
        // Four pipelined requests in one write; only the first has a Host header, and the last
        // asks the server to close.
        http.send("GET /ip HTTP/1.1\r\nHost: varko\r\n\r\nHEAD /exe/VARKOSetup.exe HTTP/1.1\r\n\r\n"
                  "GET /yok.html HTTP/1.1\r\n\r\nGET /ip HTTP/1.1\r\nConnection: close\r\n\r\n");
        auto [status, body] = http.answer();
        QCOMPARE(status, 200);
        QCOMPARE(body, QByteArray("127.0.0.1"));
        // HEAD: the length of the body it would have, and no body
        QCOMPARE(http.answer(true).first, 200);
        QCOMPARE(http.answer().first, 404);
        QCOMPARE(http.answer().first, 200);
        QVERIFY(http.closedByServer());
    }

    void connectionsPerAddressCapped()
    {
        const quint16 port = limited->server().webPort();
        std::vector<std::unique_ptr<RawHttp>> open;
        // Opens exactly 8 connections, the limited fixture's maxConnectionsPerAddress.
        for (int i = 0; i < 8; ++i)
            open.push_back(std::make_unique<RawHttp>(port));
        // A connect finishes before the server has counted the connection, so the test polls until
        // all 8 are counted.
        QTRY_COMPARE(limited->server().webConnectionCount(), 8);
        RawHttp extra(port);
        // The ninth connection gets 503 without sending anything.
        QCOMPARE(extra.answer().first, 503);
        open.clear();
        QTRY_COMPARE(limited->server().webConnectionCount(), 0);
        // Closing the eight frees the address again, so a new connection is served normally.
        RawHttp again(port);
        again.send("GET /ip HTTP/1.1\r\n\r\n");
        QCOMPARE(again.answer().first, 200);
    }

    // the request form and the application server's mails draw on one bucket per address
    void postedFormsRateLimited()
    {
        const int mails = webMails();
        // Posts one form over a new connection; the body is 25 bytes, and Content-Length is taken
        // from it.
        auto post = [this] {
            RawHttp http(limited->server().webPort());
            const QByteArray body = "id=WD-ORAN&firma=Oran+Oto";
            http.send("POST /formmailgonder.aspx HTTP/1.1\r\nContent-Type: application/x-www-form-urlencoded\r\n"
                      "Content-Length: " + QByteArray::number(body.size()) + "\r\n\r\n" + body);
            return http.answer().first;
        };
        QCOMPARE(post(), 200);
        // sent from the signed-in dealer's own workstation
        QList<Value> mail{Value::string(kDealer), Value::string(u"Konu"_s)};
        for (int i = 0; i < 14; ++i)
            mail << Value::string(QString());
        QVERIFY(limited->call(u"MailGonserCari"_s, mail).ok);
        // Both the form and the call stored a mail, using up the rate of 2.
        QCOMPARE(webMails(), mails + 2);
        // A third attempt within the same minute is refused with 429.
        QCOMPARE(post(), 429);
        const wire::Response refused = limited->call(u"MailGonserCari"_s, mail);
        QVERIFY(!refused.ok);
        QVERIFY(refused.error.startsWith(u"Bu adresten çok sık istek geldi (dakikada en fazla 2)"_s));
        // Neither refusal stored a mail.
        QCOMPARE(webMails(), mails + 2);
    }
};

QTEST_MAIN(TestWebServer)
#include "tst_webserver.moc"
