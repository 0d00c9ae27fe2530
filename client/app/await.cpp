#include "await.h"

#include <QCoreApplication>
#include <QThread>
#include <QThreadPool>

void TekSeferlikIsParcacigi(std::function<void()> job)
{
    QThread *thread = QThread::create([job = std::move(job)] {
        try {
            job();
        } catch (...) {
            errorreport::showLater(std::current_exception());
        }
    });
    QObject::connect(thread, &QThread::finished, thread, &QObject::deleteLater);
    thread->start();
}

namespace await {

namespace {
// Calls seldom run more than a few at once (a window's lists, the basket,
// the announcements); eight keep them from queueing on a two-core machine.
constexpr int kPoolThreads = 8;

class ProgramPool : public QThreadPool
{
public:
    ProgramPool()
    {
        setObjectName(QStringLiteral("varko-calls"));
        setMaxThreadCount(qMax(kPoolThreads, QThread::idealThreadCount()));
        // as the application does with Qt's global pool: no body outlives it
        qAddPostRoutine(waitForBodies);
    }
};
} // namespace

QThreadPool &pool()
{
    static ProgramPool programPool;
    return programPool;
}

void waitForBodies()
{
    pool().waitForDone();
}

bool bodiesRunning()
{
    return pool().activeThreadCount() > 0;
}

} // namespace await
