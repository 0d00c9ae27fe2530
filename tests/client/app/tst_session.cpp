/*
 * Drives Session against a FakeServer on localhost and checks, through a message runner that
 * records every dialog into m_log instead of showing it, how calls report failures, which record
 * they send, what happens when the calling window is destroyed, how callAndWait keeps the event
 * loop turning, and when the kept connection is opened anew. init installs the recording runner
 * and shortens the retry pause; cleanup waits for outstanding bodies before restoring both. Each
 * test points its own Session at the fake with pointAt before calling.
 */
#include "tests/client/server/fakeserver.h"

#include "client/app/baglantiac.h"
#include "client/app/messages.h"
#include "client/app/session.h"
#include "client/app/texts.h"
#include "client/app/uithread.h"
#include "wire/envelope.h"

#include <QApplication>
#include <QTest>
#include <QTimer>

using namespace Qt::StringLiterals;

namespace {

// The failure the fake returns for the methods set to refuse; tests compare both the reported
// dialog and Reply::error against it.
const QString kRefusal = u"Sepette böyle bir satır yok: 9"_s;

// what the user saw, in order, with the continuation's own mark among it
struct Log
{
    // Each entry is a dialog logged as "kutu: " or "hata: " plus its text, or a "devam" mark added
    // by a continuation, appended in the order they happen.
    QStringList lines;
    void add(const QString &line) { lines << line; }
};

} // namespace

class TestSession : public QObject
{
    Q_OBJECT

private:
    // Aims the session's connection at localhost on the given port with a 500 ms connect timeout,
    // so the absent-server rows fail quickly on each attempt.
    void pointAt(Session &session, quint16 port)
    {
        session.bagc().setHostName(u"127.0.0.1"_s);
        session.bagc().setPort(port);
        session.bagc().setConnectTimeout(500);
    }

private slots:
    void init()
    {
        // A one millisecond pause between connection attempts keeps the retry rows, which make
        // kBaglantiDenemeSayisi attempts, well inside the test timeouts.
        connectionretry::setPauseMs(1);
        // Every dialog is answered mrOk without being shown; plain boxes are logged as "kutu: "
        // and all others as "hata: ".
        messages::setRunner([this](QMessageBox &, const messages::Shown &s) {
            m_log.add((s.plain ? u"kutu: "_s : u"hata: "_s) + s.text);
            return int(mrOk);
        });
    }
    void cleanup()
    {
        // Must come before the runner is reset: a body still running could otherwise report
        // through a runner that points at a log being cleared.
        await::waitForBodies();
        messages::setRunner(nullptr);
        connectionretry::setPauseMs(kBaglantiDenemeAraligiMs);
        m_log = {};
    }

    // Who tells the user about a failure, and when: every combination the
    // windows use, with the continuation's place among the dialogs.
    void failuresGoOneWay_data()
    {
        QTest::addColumn<QString>("server");  // "answers", "refuses", "absent"
        QTest::addColumn<QString>("options"); // "retries", "once", "quiet"
        QTest::addColumn<QStringList>("seen");
        const QString refused = u"hata: "_s + kRefusal;
        const QString connection = u"hata: "_s + texts::kBaglantiKurulamiyor;
        QStringList boxes;
        // One placeholder per connection attempt, because the real retry boxes carry socket text
        // that failuresGoOneWay reduces to "kutu:" before comparing.
        for (int i = 0; i < kBaglantiDenemeSayisi; ++i)
            boxes << u"kutu:"_s;
        // Only EnVer is set to fail, so SepetSayisi gets the fake's ordinary answer, 77, and no
        // dialog appears.
        QTest::newRow("an answer shows nothing") << u"answers"_s << u"retries"_s << QStringList{u"devam 77"_s};
        QTest::newRow("a refusal: the error report after the continuation")
            << u"refuses"_s << u"retries"_s << QStringList{u"devam -"_s, refused};
        QTest::newRow("a refusal, opened once: the same") << u"refuses"_s << u"once"_s
                                                            << QStringList{u"devam -"_s, refused};
        QTest::newRow("a refusal, quiet: the caller speaks") << u"refuses"_s << u"quiet"_s
                                                              << QStringList{u"devam -"_s};
        // With retries the user sees every retry box, then the standard connection message once,
        // and only then does the continuation run with a failed reply.
        QTest::newRow("no server: the retry boxes, the standard message once, no report")
            << u"absent"_s << u"retries"_s << (QStringList(boxes) << connection << u"devam -"_s);
        QTest::newRow("no server, opened once: no boxes, the socket's failure reported")
            << u"absent"_s << u"once"_s << QStringList{u"devam -"_s, u"hata: (soket)"_s};
        QTest::newRow("no server, quiet: the retry boxes only")
            << u"absent"_s << u"quiet"_s << (QStringList(boxes) << u"devam -"_s);
    }
    void failuresGoOneWay()
    {
        QFETCH(QString, server);
        QFETCH(QString, options);
        QFETCH(QStringList, seen);
        FakeServer fake;
        // SepetSayisi keeps the fake's default answer, which is how the "answers" rows succeed
        // while the other rows call EnVer.
        fake.setAnswer(u"TServerMethods1.EnVer"_s, wire::Response::failure(kRefusal));
        Session session;
        // Absent rows use port 1 instead of the fake's port, so the attempts never reach the fake.
        pointAt(session, server == u"absent"_s ? quint16(1) : fake.port());
        // quiet() is layered on withRetries, so the quiet rows still retry and still show the
        // retry boxes, as their expected lines say.
        CallOptions o = options == u"once"_s ? CallOptions::once() : CallOptions::withRetries();
        if (options == u"quiet"_s)
            o = o.quiet();
        const QString method = server == u"answers"_s ? u"SepetSayisi"_s : u"EnVer"_s;

        bool done = false;
        QObject context;
        session.call(
            &context,
            [method](TServerMethods1Client &proxy, const wire::TSonucBilgisi &bilgi) {
                return method == u"EnVer"_s ? proxy.EnVer(9) : proxy.SepetSayisi(bilgi);
            },
            [&](Reply<int> reply) {
                done = true;
                m_log.add(reply.ok() ? u"devam %1"_s.arg(reply.value()) : u"devam -"_s);
                // Only a server refusal carries kRefusal as the error; a connection failure is
                // checked through the logged dialogs instead.
                if (!reply.ok() && server == u"refuses"_s)
                    QCOMPARE(reply.error(), kRefusal);
            },
            o);
        QTRY_VERIFY_WITH_TIMEOUT(done, 20000);
        // Lets a dialog queued after the continuation reach the runner, which is how the refusal
        // rows see the report after "devam -".
        QCoreApplication::processEvents();
        // the retry boxes and a single open carry the socket's own text;
        // only their number and place matter
        QStringList lines = m_log.lines;
        // For example, a retry box "kutu: " plus socket text becomes "kutu:", and an error dialog
        // with socket text becomes "hata: (soket)", while the refusal and the standard connection
        // message stay as they are.
        for (QString &line : lines) {
            if (line.startsWith(u"kutu:"_s))
                line = u"kutu:"_s;
            else if (line.startsWith(u"hata: "_s) && line != u"hata: "_s + kRefusal
                     && line != u"hata: "_s + texts::kBaglantiKurulamiyor)
                line = u"hata: (soket)"_s;
        }
        QCOMPARE(lines, seen);
    }

    // The fake's 100 ms delay holds the body while the test changes CARINO from 1001 to 2002; the
    // record the server received must still read 1001, so the body works on the record as it was
    // when call was made.
    void bodyWorksOnTheRecordAsItWasWhenTheCallStarted()
    {
        FakeServer fake;
        fake.setDelay(100);
        Session session;
        pointAt(session, fake.port());
        session.sbilgi().setCARINO(1001);
        bool done = false;
        QObject context;
        session.call(
            &context, [](TServerMethods1Client &proxy, const wire::TSonucBilgisi &bilgi) { return proxy.SepetSayisi(bilgi); },
            [&](Reply<int>) { done = true; });
        // the UI thread changes the customer while the body runs
        session.sbilgi().setCARINO(2002);
        QTRY_VERIFY_WITH_TIMEOUT(done, 10000);
        const QList<wire::Request> sent = fake.requests();
        QCOMPARE(sent.size(), 1);
        // The record travels as the first parameter's bytes; the QVERIFY fails the test when those
        // bytes do not decode.
        const auto record = wire::unmarshal<wire::TSonucBilgisi>(sent[0].params.at(0).value.bytes());
        QVERIFY(record);
        QCOMPARE(record->CARINO(), 1001);
    }

    // the window is gone before its answer: nothing runs, nothing is
    // reported, whichever way the call ended
    void answerOfAWindowThatIsGoneIsDropped_data()
    {
        QTest::addColumn<bool>("refused");
        QTest::newRow("answered") << false;
        QTest::newRow("refused") << true;
    }
    void answerOfAWindowThatIsGoneIsDropped()
    {
        QFETCH(bool, refused);
        FakeServer fake;
        if (refused)
            fake.setAnswer(u"TServerMethods1.EnVer"_s, wire::Response::failure(kRefusal));
        Session session;
        pointAt(session, fake.port());
        bool ran = false;
        // Heap allocated so it can be deleted right after call returns, before the answer can
        // arrive.
        auto *window = new QObject;
        session.call(
            window, [](TServerMethods1Client &proxy) { return proxy.EnVer(1); }, [&](Reply<int>) { ran = true; });
        delete window;
        // Waiting for the bodies and 50 ms more gives a continuation or a report every chance to
        // appear if the destroyed context were not respected.
        await::waitForBodies();
        QTest::qWait(50);
        QVERIFY(!ran);
        QVERIFY(m_log.lines.isEmpty());
    }

    // a waiting call keeps the program alive (timers, painting) and
    // returns the answer itself
    void waitingCallKeepsTheEventLoopTurning()
    {
        FakeServer fake;
        fake.setDelay(200);
        Session session;
        pointAt(session, fake.port());
        int ticks = 0;
        QTimer timer;
        connect(&timer, &QTimer::timeout, [&] { ++ticks; });
        // A 10 ms timer against the fake's 200 ms delay: at least 5 ticks show the loop kept
        // running inside callAndWait.
        timer.start(10);
        const Reply<int> koli = session.callAndWait([](TServerMethods1Client &proxy) { return proxy.EnVer(5); });
        QVERIFY(koli.ok());
        QCOMPARE(koli.value(), 77);
        QVERIFY2(ticks >= 5, qPrintable(QString::number(ticks)));
        // callAndWait must leave no override cursor behind once it has returned.
        QVERIFY(!QApplication::overrideCursor());
    }

    // callAndWait has already shown the error report when it returns, so m_log holds exactly the
    // refusal dialog at this point.
    void waitingCallReportsBeforeItReturns()
    {
        FakeServer fake;
        fake.setAnswer(u"TServerMethods1.SepetSecimGuncelle"_s, wire::Response::failure(kRefusal));
        Session session;
        pointAt(session, fake.port());
        const Reply<void> stored =
            session.callAndWait([](TServerMethods1Client &proxy) { proxy.SepetSecimGuncelle(9, 1); });
        QVERIFY(!stored.ok());
        QCOMPARE(stored.error(), kRefusal);
        QCOMPARE(m_log.lines, QStringList{u"hata: "_s + kRefusal});
    }

    // calls go on one kept connection; a call that failed, or a sign-in
    // that changed who is working, makes the next call open anew
    void callsShareAConnectionUntilItMayNot()
    {
        FakeServer fake;
        fake.setAnswer(u"TServerMethods1.EnVer"_s, wire::Response::failure(kRefusal));
        Session session;
        pointAt(session, fake.port());
        // The user given here is what the fake records for each opening, which the last checks
        // read back.
        session.bagc().setCredentials(u"CIHAZ-1"_s, u"BAYI"_s, u"1234"_s);
        auto sepetSayisi = [&session] {
            return session.callAndWait([](TServerMethods1Client &proxy, const wire::TSonucBilgisi &bilgi) {
                return proxy.SepetSayisi(bilgi);
            });
        };
        for (int i = 0; i < 3; ++i)
            QVERIFY(sepetSayisi().ok());
        // Three successful calls share a single opening.
        QCOMPARE(fake.openings().size(), 1);

        // The refused EnVer counts as a failed call, so the SepetSayisi after it must open a
        // second connection.
        QVERIFY(!session.callAndWait([](TServerMethods1Client &proxy) { return proxy.EnVer(9); }).ok());
        QVERIFY(sepetSayisi().ok());
        QCOMPARE(fake.openings().size(), 2);

        // Signing in as another user forces a third opening, made as that user.
        session.bagc().setCredentials(u"CIHAZ-1"_s, u"PLASIYER"_s, u"5678"_s);
        QVERIFY(sepetSayisi().ok());
        QCOMPARE(fake.openings().size(), 3);
        QCOMPARE(fake.openings().last().user, u"PLASIYER"_s);
        // Six requests: three, the refused EnVer, and two more, so every call reached the server
        // across the openings.
        QCOMPARE(fake.requests().size(), 6);
    }

private:
    Log m_log;
};

QTEST_MAIN(TestSession)
#include "tst_session.moc"
