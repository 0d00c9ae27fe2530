#include "await.h"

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
void waitForBodies()
{
    QThreadPool::globalInstance()->waitForDone();
}
} // namespace await
