// The epoll event dispatcher of the servers' network threads: events
// posted from many threads at once all arrive, timers fire and stop as
// asked, and the thread quits when told. (Its sockets are exercised by
// tst_wire_rpc, whose server runs on it.)

#include <wire/eventdispatcher.h>
#include <wire/handover.h>

#include <QCoreApplication>
#include <QElapsedTimer>
#include <QEventLoop>
#include <QTest>
#include <QThread>
#include <QTimer>

#include <atomic>
#include <memory>
#include <thread>
#include <vector>

namespace {

// a thread running its event loop on the dispatcher, and an object there
class DispatchedThread
{
public:
    DispatchedThread()
    {
        if (QAbstractEventDispatcher *dispatcher = wire::createServerEventDispatcher())
            m_thread.setEventDispatcher(dispatcher);
        m_context.moveToThread(&m_thread);
        m_thread.start();
    }
    ~DispatchedThread()
    {
        m_thread.quit();
        if (!m_thread.wait(5000))
            qFatal("the thread did not quit: its wake was lost");
    }
    QObject *context() { return &m_context; }
    QThread &thread() { return m_thread; }
    template<class F>
    void run(F &&f)
    {
        wire::runOnThreadAndWait(&m_context, std::forward<F>(f));
    }

private:
    QThread m_thread;
    QObject m_context;
};

} // namespace

class TestEventDispatcher : public QObject
{
    Q_OBJECT

private slots:
    void init()
    {
        const std::unique_ptr<QAbstractEventDispatcher> probe(wire::createServerEventDispatcher());
        if (!probe)
            QSKIP("no epoll on this platform: the threads keep Qt's dispatcher");
    }

    // A wake written between reading the wake descriptor and clearing its
    // flag once left the flag set, and every later wake was dropped: the
    // thread slept with events waiting.
    void eventsPostedFromManyThreadsAllArrive()
    {
        constexpr int kRounds = 10;
        constexpr int kThreads = 4;
        constexpr int kEach = 10000;
        for (int round = 0; round < kRounds; ++round) {
            DispatchedThread t;
            std::atomic<int> delivered{0};
            std::vector<std::thread> posters;
            for (int p = 0; p < kThreads; ++p) {
                posters.emplace_back([&t, &delivered, p, round] {
                    for (int i = 0; i < kEach; ++i) {
                        QMetaObject::invokeMethod(t.context(), [&delivered] { ++delivered; }, Qt::QueuedConnection);
                        // bursts and pauses, so that posts meet the thread both awake and asleep
                        if ((i + p) % (50 + 100 * round) == 0)
                            std::this_thread::sleep_for(std::chrono::microseconds(100));
                    }
                });
            }
            for (std::thread &p : posters)
                p.join();
            // nothing else wakes the thread: no timer runs on it
            QTRY_COMPARE_WITH_TIMEOUT(delivered.load(), kThreads * kEach, 5000);
        }
    }

    void timersFireAndStop()
    {
        DispatchedThread t;
        std::atomic<int> ticks{0};
        std::atomic<int> singleShots{0};
        std::unique_ptr<QTimer> repeating;
        t.run([&] {
            repeating = std::make_unique<QTimer>();
            QObject::connect(repeating.get(), &QTimer::timeout, [&ticks] { ++ticks; });
            repeating->start(20);
            QTimer::singleShot(50, t.context(), [&singleShots] { ++singleShots; });
            // stopped before it fires: never fires
            auto *stopped = new QTimer(t.context());
            QObject::connect(stopped, &QTimer::timeout, [&singleShots] { singleShots += 100; });
            stopped->start(30);
            stopped->stop();
        });
        QTRY_VERIFY_WITH_TIMEOUT(ticks.load() >= 5, 5000);
        QTRY_COMPARE(singleShots.load(), 1);
        int remaining = -1;
        t.run([&] {
            remaining = repeating->remainingTime();
            repeating.reset();
        });
        QVERIFY(remaining >= 0 && remaining <= 20);
        const int stoppedAt = ticks.load();
        QTest::qWait(100);
        QCOMPARE(ticks.load(), stoppedAt);
        QCOMPARE(singleShots.load(), 1);
    }

    // a timer whose handler runs a nested loop is not fired again inside it
    void timerNotReenteredFromNestedLoop()
    {
        DispatchedThread t;
        std::atomic<int> depth{0};
        std::atomic<int> deepest{0};
        std::atomic<int> fired{0};
        std::unique_ptr<QTimer> timer;
        t.run([&] {
            timer = std::make_unique<QTimer>();
            QObject::connect(timer.get(), &QTimer::timeout, [&] {
                const int d = ++depth;
                deepest = std::max(deepest.load(), d);
                if (++fired <= 3) {
                    QEventLoop loop;
                    QTimer::singleShot(60, &loop, &QEventLoop::quit);
                    loop.exec();
                }
                --depth;
            });
            timer->start(10);
        });
        QTRY_VERIFY_WITH_TIMEOUT(fired.load() >= 5, 5000);
        t.run([&] { timer.reset(); });
        QCOMPARE(deepest.load(), 1);
    }

    void threadQuitsWhenTold()
    {
        for (int i = 0; i < 50; ++i) {
            auto t = std::make_unique<DispatchedThread>();
            t->run([] {});
            t->thread().quit();
            QVERIFY(t->thread().wait(5000));
        }
    }
};

QTEST_GUILESS_MAIN(TestEventDispatcher)
#include "tst_eventdispatcher.moc"
