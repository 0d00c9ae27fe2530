/*
 * Runs the update download window Tdosyaindir against local HTTP servers and checks what it shows,
 * what it starts and what it leaves on disk. init() installs hooks that send message boxes,
 * program exit and the installer start into the lists m_shown, m_exits and m_started, so each test
 * checks those lists and no real dialog, exit or process start happens; cleanup() removes the
 * hooks and the VARKO_GUNCELLEME variable again. Each download test points VARKO_GUNCELLEME at an
 * UpdateServer holding a hand-made answer. The two sign-in tests run through RecordingFixture
 * instead. initTestCase must run before any path is read, because it moves HOME into a temporary
 * folder.
 */
#include "tests/client/app/recordingfixture.h"

#include "client/app/appearance.h"
#include "client/app/girisform.h"
#include "client/app/messages.h"
#include "client/app/process.h"
#include "client/app/workstation.h"
#include "client/messaging/dosyaindir.h"
#include "client/messaging/messaging.h"
#include "distributor/webserver.h"
#include "wire/envelope.h"

#include <QDir>
#include <QFile>
#include <QLabel>
#include <QLineEdit>
#include <QProgressBar>
#include <QPushButton>
#include <QTcpServer>
#include <QTcpSocket>
#include <QTemporaryDir>

using namespace Qt::StringLiterals;

namespace {

// 1,048,576 bytes. The progress rows and the download body are sized in it, so for example 1 MiB
// received of 4 MiB gives 25%.
constexpr qint64 kMiB = 1024 * 1024;

// An update server of its own for the answers the distributor never gives:
// each connection gets `head` and the first `firstPart` bytes of `body`;
// the rest follows on release() (or never, with `closeEarly`).
class UpdateServer : public QTcpServer
{
public:
    // Written byte for byte before the body, so it must hold its own status line, header fields
    // and the closing blank line.
    QByteArray head;
    QByteArray body;
    qsizetype firstPart = -1; // all of it
    // When set, the connection is closed right after the first part even if the body has more.
    bool closeEarly = false;
    // One entry per complete request head, in arrival order; downloadRunsOnceAndStartsTheInstaller
    // checks that exactly one arrives.
    QList<QByteArray> requests;

    UpdateServer()
    {
        // Port 0 lets the system pick a free port; base() reads it back through serverPort().
        listen(QHostAddress::LocalHost, 0);
        connect(this, &QTcpServer::newConnection, this, [this] {
            // The loop takes every queued connection in one signal, because several may be waiting
            // when the slot runs.
            while (QTcpSocket *s = nextPendingConnection()) {
                connect(s, &QTcpSocket::readyRead, s, [this, s] {
                    // A request head can arrive in pieces, so bytes collect in one buffer shared
                    // by all connections until the blank line that ends the head appears.
                    m_pending += s->readAll();
                    if (!m_pending.contains("\r\n\r\n"))
                        return;
                    requests << m_pending;
                    m_pending.clear();
                    // Only the most recently answered connection is kept, and release() writes to
                    // it.
                    m_socket = s;
                    // With firstPart -1 and a 1000-byte body, all 1000 bytes go out and the socket
                    // closes. With firstPart 524,288 of a 1 MiB body, only half goes out and the
                    // socket stays open.
                    const qsizetype first = firstPart < 0 ? body.size() : firstPart;
                    s->write(head + body.left(first));
                    // disconnectFromHost waits until the queued bytes are written, so the client
                    // still receives everything that was sent.
                    if (first == body.size() || closeEarly)
                        s->disconnectFromHost();
                });
            }
        });
    }
    QString base() const { return u"http://127.0.0.1:%1/"_s.arg(serverPort()); }
    // This needs an already answered request, so that m_socket is set, and a firstPart that is not
    // negative. body.mid(firstPart) then sends exactly the bytes that were held back.
    void release()
    {
        m_socket->write(body.mid(firstPart));
        m_socket->disconnectFromHost();
    }

private:
    QByteArray m_pending;
    QTcpSocket *m_socket = nullptr;
};

// Builds a 200 head that announces `length` bytes and closes the connection afterwards.
// okHead(1000) sent with only 400 body bytes makes the "cut short" case.
QByteArray okHead(qint64 length)
{
    return "HTTP/1.1 200 OK\r\nContent-Type: application/octet-stream\r\nContent-Length: " + QByteArray::number(length)
           + "\r\nConnection: close\r\n\r\n";
}

// Returns an empty string when the file cannot be opened yet, so a polling check keeps failing
// until the file appears instead of aborting.
QString readAll(const QString &path)
{
    QFile f(path);
    return f.open(QIODevice::ReadOnly) ? QString::fromUtf8(f.readAll()) : QString();
}

} // namespace

class TestDosyaIndir : public QObject
{
    Q_OBJECT

private slots:
    // HOME is set before test mode is turned on, so the data paths resolve under the temporary
    // folder. The QVERIFY proves kurulumDosyasi() lies inside it.
    void initTestCase()
    {
        // the local application-data folder of this run
        qputenv("HOME", QFile::encodeName(m_home.path()));
        QStandardPaths::setTestModeEnabled(true);
        QVERIFY(Tdosyaindir::kurulumDosyasi().startsWith(m_home.path()));
        // the program's faces, and its Turkish number format
        appearance::loadFonts();
        // Sets the default locale that the window's progress line uses, which gives comma decimals
        // such as "%50,00".
        QLocale::setDefault(QLocale(QLocale::Turkish, QLocale::Turkey));
    }

    // Deleting the data folder means no installer, partial download or log is left over from an
    // earlier test.
    void init()
    {
        QDir(YerelVeriKlasoruAl()).removeRecursively();
        m_shown.clear();
        m_exits.clear();
        m_started.clear();
        // The runner answers every message box with mrOk at once and keeps its text and type for
        // the checks.
        messages::setRunner([this](QMessageBox &, const messages::Shown &s) {
            m_shown << s;
            return int(mrOk);
        });
        // Records the exit code instead of ending the test process.
        process::setEnder([this](int code) { m_exits << code; });
        // Records "file parameter" and reports success. Single tests replace it with a launcher
        // that fails, or with nullptr for a real start.
        Tdosyaindir::setLauncher([this](const QString &file, const QString &parameter) {
            m_started << file + u' ' + parameter;
            return true;
        });
    }
    void cleanup()
    {
        // Resetting to nullptr keeps later tests from writing into this object's lists; a test
        // that replaced the launcher gets the recording one back in the next init().
        Tdosyaindir::setLauncher(nullptr);
        messages::setRunner(nullptr);
        process::setEnder(nullptr);
        qunsetenv("VARKO_GUNCELLEME");
    }

    void progressLine_data()
    {
        QTest::addColumn<qint64>("received");
        QTest::addColumn<qint64>("total");
        QTest::addColumn<QLocale>("locale");
        QTest::addColumn<QString>("line");
        const QLocale tr(QLocale::Turkish, QLocale::Turkey);
        // 1 MiB of 4 MiB is 25.00%, and the amounts are shown in MiB with two decimals and a
        // comma.
        QTest::newRow("1 MiB of 4 MiB") << kMiB << 4 * kMiB << tr << u"Bilgi: %25,00  İndirilen: 1,00/4,00 Mb"_s;
        // 3 GiB of 4 GiB is 3072 of 4096 MiB, which is printed as 3072,00 with no group separator.
        QTest::newRow("no grouping of thousands")
            << 3 * 1024 * kMiB << 4 * 1024 * kMiB << tr << u"Bilgi: %75,00  İndirilen: 3072,00/4096,00 Mb"_s;
        // Half a MiB of 3 MiB is 16.666…%, rounded to 16.67, and the C locale uses a point.
        QTest::newRow("the locale's separator") << kMiB / 2 << 3 * kMiB << QLocale::c()
                                                << u"Bilgi: %16.67  İndirilen: 0.50/3.00 Mb"_s;
    }
    void progressLine()
    {
        QFETCH(qint64, received);
        QFETCH(qint64, total);
        QFETCH(QLocale, locale);
        QFETCH(QString, line);
        // The locale is passed in explicitly, so these rows do not depend on the Turkish default
        // set in initTestCase.
        QCOMPARE(Tdosyaindir::IlerlemeMetni(received, total, locale), line);
    }

    void windowNamesBothVersions()
    {
        // The version passed to the constructor appears in mesaj() as "2-1". basladi() stays false
        // because the window has not been shown, so construction alone starts nothing.
        Tdosyaindir w(2);
        QCOMPARE(w.windowTitle(), u"Dosya İndir"_s);
        QCOMPARE(w.mesaj(), u"Varko B2B Programının\r\nYeni versiyonu indirilecektir\r\nLütfen Bekleyiniz...!\r\n"
                            "Version: 2-1"_s);
        QCOMPARE(w.size(), QSize(543, 309));
        QVERIFY(!w.basladi());
    }

    // The sign-in hands over to the update for any announced version but
    // the program's own, before it looks at the device or the password.
    void signInUpdatesForAnotherVersion_data()
    {
        QTest::addColumn<int>("announced");
        QTest::addColumn<bool>("updates");
        QTest::newRow("1: the program's own") << 1 << false;
        QTest::newRow("2") << 2 << true;
        // Zero also counts as another version; only 1 matches the program's own.
        QTest::newRow("0") << 0 << true;
    }
    void signInUpdatesForAnotherVersion()
    {
        QFETCH(int, announced);
        QFETCH(bool, updates);
        RecordingFixture f;
        QVERIFY2(f.started(), qPrintable(f.error()));
        SignInFixture::useDevice("VARKO-DEMO-BAYI");
        // Every parameter of the BuyukGetir answer that unmarshals as TSonucBilgisi gets the
        // announced version; parameters that do not unmarshal pass through unchanged.
        f.setRewrite(u"BuyukGetir"_s, [announced](const wire::Request &, wire::Response r) {
            for (wire::Param &p : r.values) {
                if (std::optional<wire::TSonucBilgisi> s = wire::unmarshal<wire::TSonucBilgisi>(p.value.bytes())) {
                    s->setVersion(announced);
                    p.value = wire::Value::object(wire::marshal(*s));
                }
            }
            return r;
        });
        QList<int> asked;
        Tgirisform::Steps steps;
        // This step replaces the real update hand-over. It records the version and checks that the
        // sign-in form is the owner.
        steps.guncellemeYap = [&](QWidget *owner, int version) {
            QVERIFY(qobject_cast<Tgirisform *>(owner));
            asked << version;
        };
        Tgirisform::setSteps(steps);

        Session session;
        session.bagc().setPort(9090);
        Tgirisform form(session);
        form.show();
        form.findChild<QLineEdit *>(u"adi"_s)->setText(u"BAYI"_s);
        form.findChild<QLineEdit *>(u"sifre"_s)->setText(u"1234"_s);
        form.findChild<QPushButton *>(u"Button1"_s)->click();
        // Waits up to 20 s for either outcome: the form is accepted, or the fixture records an
        // exit.
        QTRY_VERIFY_WITH_TIMEOUT(form.result() == QDialog::Accepted || !f.exitCodes.isEmpty(), 20000);
        if (updates) {
            QCOMPARE(asked, QList<int>{announced});
            // After handing over to the update, the program ends with code 0.
            QCOMPARE(f.exitCodes, QList<int>{0});
        } else {
            QVERIFY(asked.isEmpty());
            QCOMPARE(form.result(), int(QDialog::Accepted));
        }
    }

    // The installer is started only from a 200 answer whose length is the
    // announced one; anything else is reported, starts nothing, leaves no
    // file under the installer's name and ends the program. The old
    // installer is gone either way.
    void failedDownloadStartsNothing_data()
    {
        QTest::addColumn<QByteArray>("head");
        QTest::addColumn<QByteArray>("body");
        QTest::addColumn<bool>("closeEarly");
        QTest::addColumn<QString>("reason");
        QTest::newRow("404 page") << QByteArray("HTTP/1.1 404 Not Found\r\nContent-Type: text/html\r\n"
                                                "Content-Length: 22\r\nConnection: close\r\n\r\n")
                                  << QByteArray("<h1>Bulunamadı</h1>\r\n") << false
                                  << u"Sunucu kurulum dosyasını vermedi (HTTP 404 Not Found)."_s;
        // 400 of the announced 1000 bytes arrive and then the server closes; the reason reports
        // both counts.
        QTest::newRow("cut short") << okHead(1000) << QByteArray(400, 'x') << true
                                   << u"Kurulum dosyası eksik indirildi (400 / 1000 bayt)."_s;
        QTest::newRow("packed")
            << QByteArray("HTTP/1.1 200 OK\r\nContent-Type: application/octet-stream\r\nContent-Encoding: gzip\r\n"
                          "Content-Length: 400\r\nConnection: close\r\n\r\n")
            << QByteArray(400, 'x') << false << u"Sunucu kurulum dosyasını sıkıştırılmış (gzip) gönderdi."_s;
        QTest::newRow("no length announced")
            << QByteArray("HTTP/1.1 200 OK\r\nContent-Type: application/octet-stream\r\nConnection: close\r\n\r\n")
            << QByteArray(400, 'x') << false << u"Sunucu kurulum dosyasının uzunluğunu bildirmedi."_s;
    }
    void failedDownloadStartsNothing()
    {
        QFETCH(QByteArray, head);
        QFETCH(QByteArray, body);
        QFETCH(bool, closeEarly);
        QFETCH(QString, reason);
        UpdateServer server;
        server.head = head;
        server.body = body;
        server.closeEarly = closeEarly;
        // For the closeEarly row the whole 400-byte body goes out at once; the disconnect then
        // comes both from closeEarly and from first equalling the body size.
        if (closeEarly)
            server.firstPart = body.size();
        qputenv("VARKO_GUNCELLEME", server.base().toUtf8());
        // A file is put at the installer path first, so the test can show it is removed even when
        // the download fails.
        const QString installer = Tdosyaindir::kurulumDosyasi();
        QFile old(installer);
        QVERIFY(old.open(QIODevice::WriteOnly));
        old.write("an earlier update");
        old.close();

        Tdosyaindir w(2);
        w.show();
        // Polls until exactly one exit with code 0 has been recorded.
        QTRY_COMPARE_WITH_TIMEOUT(m_exits, QList<int>{0}, 20000);
        QCOMPARE(m_shown.size(), 1);
        QCOMPARE(m_shown[0].text, u"Hata Oluştu !\r\nHata: "_s + reason);
        QCOMPARE(m_shown[0].type, MesajTipi::Hata);
        QVERIFY(m_started.isEmpty());
        QVERIFY(!QFile::exists(installer));
        // nothing half-written is left beside it either
        QCOMPARE(QDir(YerelVeriKlasoruAl()).entryList(QDir::Files), QStringList());
        QVERIFY(!w.isVisible());
        // an answer without a length never moved the progress line
        if (!head.contains("Content-Length"))
            QVERIFY(w.bilgi().isEmpty());
    }

    void unreachableServerIsReported()
    {
        // Listening and then closing leaves a port with nothing behind it, so the connection is
        // refused.
        QTcpServer probe;
        probe.listen(QHostAddress::LocalHost, 0);
        qputenv("VARKO_GUNCELLEME", u"http://127.0.0.1:%1/"_s.arg(probe.serverPort()).toUtf8());
        probe.close();
        Tdosyaindir w(2);
        w.show();
        QTRY_COMPARE_WITH_TIMEOUT(m_exits, QList<int>{0}, 20000);
        QCOMPARE(m_shown.size(), 1);
        QVERIFY(m_shown[0].text.startsWith(u"Hata Oluştu !\r\nHata: "_s));
        // Only the prefix is fixed. The rest comes from the failed connection, and the test checks
        // only that some reason follows the prefix.
        QVERIFY(m_shown[0].text.size() > u"Hata Oluştu !\r\nHata: "_s.size());
        QVERIFY(m_started.isEmpty());
    }

    // The window paints while the bytes come; activating it again does
    // not start another download; the request carries the browser's
    // header fields; the installer starts with "/silent" once the last
    // byte is written.
    void downloadRunsOnceAndStartsTheInstaller()
    {
        UpdateServer server;
        server.body = QByteArray(kMiB, 'v');
        server.head = okHead(server.body.size());
        // Half the body is held back until release(), so the window can be checked while the
        // download is in progress.
        server.firstPart = kMiB / 2;
        qputenv("VARKO_GUNCELLEME", server.base().toUtf8());

        Tdosyaindir w(2);
        w.show();
        // The progress bar counts bytes, so its maximum is the body size in bytes.
        QTRY_VERIFY_WITH_TIMEOUT(w.ilerleme()->value() == kMiB / 2, 20000);
        // 524,288 of 1,048,576 bytes is 50% and 0,50/1,00 MiB, with the Turkish comma.
        QCOMPARE(w.bilgi(), u"Bilgi: %50,00  İndirilen: 0,50/1,00 Mb"_s);
        QCOMPARE(w.ilerleme()->maximum(), int(kMiB));
        // VARKO_SCREENSHOTS is a path given at build time; the folder is made before the grab is
        // saved.
        QDir().mkpath(QStringLiteral(VARKO_SCREENSHOTS));
        w.grab().save(QStringLiteral(VARKO_SCREENSHOTS "/update.png"));
        // neither closing nor another activation changes anything
        w.close();
        // close() during the download leaves the window open.
        QVERIFY(w.isVisible());
        QEvent activate(QEvent::WindowActivate);
        QCoreApplication::sendEvent(&w, &activate);
        w.GuncellemeIndir();
        // Nothing exists at the installer path until the last byte has come.
        QVERIFY(!QFile::exists(Tdosyaindir::kurulumDosyasi()));

        server.release();
        QTRY_COMPARE_WITH_TIMEOUT(m_exits, QList<int>{0}, 20000);
        QCOMPARE(server.requests.size(), 1);
        const QString request = QString::fromLatin1(server.requests[0]);
        QVERIFY2(request.startsWith(u"GET /exe/VARKOSetup.exe HTTP/1.1\r\n"_s), qPrintable(request));
        for (const QString &field :
             {u"Accept: text/html,application/xhtml+xml,application/xml;q=0.9,image/webp,image/apng,*/*;q=0.8"_s,
              u"Accept-Encoding: gzip, deflate"_s, u"Accept-Language: en-US,tr-TR;q=0.8,tr;q=0.6,en;q=0.4"_s,
              u"User-Agent: Mozilla/5.0 (Windows NT 10.0; Win64; x64) AppleWebKit/537.36 (KHTML, like Gecko) "
              "Chrome/60.0.3112.32 Safari/537.36"_s})
            QVERIFY2(request.contains(field + u"\r\n"_s), qPrintable(request));
        QVERIFY(m_shown.isEmpty());
        // The launcher is called once, with the installer path followed by " /silent".
        QCOMPARE(m_started, QStringList{Tdosyaindir::kurulumDosyasi() + u" /silent"_s});
        QCOMPARE(QFileInfo(Tdosyaindir::kurulumDosyasi()).size(), kMiB);
    }

    // an installer the system will not start is said so, not passed over
    void installerThatDoesNotStartIsReported()
    {
        UpdateServer server;
        server.body = QByteArray(1000, 'v');
        server.head = okHead(server.body.size());
        qputenv("VARKO_GUNCELLEME", server.base().toUtf8());
        // A launcher that returns false must produce an error that names the path with native
        // separators, not a silent exit.
        Tdosyaindir::setLauncher([](const QString &, const QString &) { return false; });
        Tdosyaindir w(2);
        w.show();
        QTRY_COMPARE_WITH_TIMEOUT(m_exits, QList<int>{0}, 20000);
        QCOMPARE(m_shown.size(), 1);
        QCOMPARE(m_shown[0].text, u"Hata Oluştu !\r\nHata: Kurulum programı başlatılamadı: "_s
                                      + QDir::toNativeSeparators(Tdosyaindir::kurulumDosyasi()));
    }

    // The demo's update user end to end: the sign-in, the download from the
    // distributor's web server, its stand-in installer started silently,
    // and the end of the program.
    void demoUpdateUserEndToEnd()
    {
        // nullptr restores the real process start, whose log is checked at the end.
        Tdosyaindir::setLauncher(nullptr); // the real start
        RecordingFixture f;
        QVERIFY2(f.started(), qPrintable(f.error()));
        // Points the download at the fixture server's web port instead of an UpdateServer.
        qputenv("VARKO_GUNCELLEME", u"http://127.0.0.1:%1/"_s.arg(f.server().webPort()).toUtf8());
        SignInFixture::useDevice("VARKO-DEMO-GUNCELLE");
        installMessagingAtSignIn();

        Session session;
        session.bagc().setPort(9090);
        Tgirisform form(session);
        form.show();
        form.findChild<QLineEdit *>(u"adi"_s)->setText(u"ESKI"_s);
        form.findChild<QLineEdit *>(u"sifre"_s)->setText(u"7890"_s);
        form.findChild<QPushButton *>(u"Button1"_s)->click();
        QTRY_VERIFY_WITH_TIMEOUT(!f.exitCodes.isEmpty(), 30000);
        QCOMPARE(f.exitCodes.first(), 0);
        QVERIFY2(f.shown.isEmpty(), qPrintable(f.texts().join(u" | "_s)));
        // The form is not accepted, because the sign-in handed over to the update and the program
        // ended.
        QVERIFY(form.result() != QDialog::Accepted);

        QFile installer(Tdosyaindir::kurulumDosyasi());
        QVERIFY(installer.open(QIODevice::ReadOnly));
        // The downloaded bytes must equal exactly what distributor::WebServer::installer() holds.
        QCOMPARE(installer.readAll(), distributor::WebServer::installer());
        const QString log = QDir(YerelVeriKlasoruAl()).filePath(u"VARKOSetup.log"_s);
        // The started program runs separately, so its log line is polled for up to 10 s.
        QTRY_VERIFY_WITH_TIMEOUT(readAll(log).endsWith(u" VARKOSetup.exe /silent\n"_s), 10000);
    }

private:
    // Lives as long as the test object, because HOME points into it for the whole run.
    QTemporaryDir m_home;
    QList<messages::Shown> m_shown;
    QList<int> m_exits;
    QStringList m_started;
};

QTEST_MAIN(TestDosyaIndir)
#include "tst_dosyaindir.moc"
