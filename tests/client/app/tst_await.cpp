/*
 * Tests the Async/Await pair: a body runs off the UI thread and its continuation runs on it, and
 * an exception escaping a body is shown as an error message after the continuation has run with a
 * default value. A continuation whose receiver object is deleted never runs, whether the deletion
 * comes before or after the body ends. It also checks that a thread of its own can hand work to
 * the UI thread and wait for it, and that bodies blocked in a wait leave Qt's global thread pool
 * free.
 */
#include "client/app/await.h"
#include "client/app/messages.h"
#include "client/app/uithread.h"

#include <QApplication>
#include <QSemaphore>
#include <QTest>
#include <QThreadPool>

#include <atomic>
#include <stdexcept>

using namespace Qt::StringLiterals;

class TestAwait : public QObject
{
    Q_OBJECT

private slots:
    // Clears the runner after each test, because the runners installed below capture the test's
    // locals by reference and would outlive them.
    void cleanup() { messages::setRunner(nullptr); }

    void continuationGetsTheBodysResultOnTheUiThread()
    {
        QStringList log;
        bool bodyOffUi = false;
        bool continuationOnUi = false;
        // The flags are read only after QTRY_COMPARE has seen the answer logged, so each records
        // where its part really ran.
        Async([&] {
            bodyOffUi = !uithread::isUiThread();
            return u"cevap"_s;
        }).Await(this, [&](const QString &answer) {
            continuationOnUi = uithread::isUiThread();
            log << answer;
        });
        QTRY_COMPARE(log, QStringList{u"cevap"_s});
        QVERIFY(bodyOffUi);
        QVERIFY(continuationOnUi);
    }

    void escapingExceptionReportedAfterContinuation()
    {
        QStringList log;
        messages::setRunner([&](QMessageBox &, const messages::Shown &s) {
            log << s.caption + u": "_s + s.text;
            return int(mrOk);
        });
        // The body throws, yet the continuation is still called with a default-constructed int
        // (0), and the report comes as a second entry with the caption "Hata".
        Async([]() -> int { throw std::runtime_error("sunucu düştü"); }).Await(this, [&](int value) {
            log << u"continuation %1"_s.arg(value);
        });
        // Waits for both entries, then checks by index that the continuation came before the error
        // report.
        QTRY_COMPARE(log.size(), 2);
        QCOMPARE(log.at(0), u"continuation 0"_s);
        QCOMPARE(log.at(1), u"Hata: sunucu düştü"_s);
    }

    // The window may die while its body still runs: whether it is gone is
    // decided on the UI thread when the answer arrives, never before.
    void continuationDroppedWhenItsWindowIsGone_data()
    {
        QTest::addColumn<bool>("goneBeforeBodyEnds");
        QTest::newRow("gone while the body runs") << true;
        QTest::newRow("gone after the body ended, before the answer is handled") << false;
    }
    void continuationDroppedWhenItsWindowIsGone()
    {
        QFETCH(bool, goneBeforeBodyEnds);
        // Held by a shared pointer captured by value, so a continuation that ran late would still
        // write into live memory.
        auto ran = std::make_shared<bool>(false);
        auto *window = new QObject;
        // The body spins until release is set, which lets the window's deletion be placed before
        // or after the body ends.
        std::atomic<bool> release = false;
        Async([&release] {
            while (!release)
                QThread::msleep(1);
        }).Await(window, [ran] { *ran = true; });
        if (goneBeforeBodyEnds)
            delete window;
        release = true;
        // Once waitForBodies returns the body has ended, but its answer is still waiting for the
        // UI thread, so deleting the window here tests the drop at hand-over time.
        await::waitForBodies();
        if (!goneBeforeBodyEnds)
            delete window;
        // Gives queued deliveries a chance to run; ran staying false shows the continuation was
        // dropped in both orders.
        QTest::qWait(50);
        QVERIFY(!*ran);
    }

    void synchronousHandOverFromOwnThread()
    {
        auto handedOver = std::make_shared<bool>(false);
        // The outer lambda runs on a thread of its own, and runAndWait must run the inner one on
        // the UI thread, so the flag is set only if isUiThread holds there.
        TekSeferlikIsParcacigi([=] { uithread::runAndWait([=] { *handedOver = uithread::isUiThread(); }); });
        QTRY_VERIFY(*handedOver);
    }

    // A body may wait on the network for as long as a call takes, while
    // Qt's raster engine hands large fills to Qt's global pool and the UI
    // thread waits for them: bodies there froze repaints until a call ended.
    void waitingBodiesLeaveQtsPoolFree()
    {
        QThreadPool *qtPool = QThreadPool::globalInstance();
        // Takes the smaller of the two pools' maximums, so that if the bodies shared Qt's pool
        // they would fill every slot in it: with 8 and 16, 8 bodies block.
        const int held = qMin(qtPool->maxThreadCount(), await::pool().maxThreadCount());
        QSemaphore network;
        std::atomic<int> waiting = 0;
        for (int i = 0; i < held; ++i) {
            Async([&] {
                ++waiting;
                (void)network.tryAcquire(1, 10000);
            }).Await(this, [] {});
        }
        QTRY_COMPARE(waiting.load(), held);
        QSemaphore filled;
        // This task can only run if the blocked bodies do not occupy Qt's pool; the 5 s limit
        // keeps the test from hanging when they do.
        qtPool->start([&] { filled.release(); });
        const bool ranBesideTheBodies = filled.tryAcquire(1, 5000);
        // Released before the checks, so the bodies end whether or not the check passes.
        network.release(held);
        await::waitForBodies();
        QVERIFY(ranBesideTheBodies);
        QVERIFY(!await::bodiesRunning());
    }
};

QTEST_MAIN(TestAwait)
#include "tst_await.moc"
