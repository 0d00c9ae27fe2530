#pragma once

#include "wire/handover.h"

#include <QCoreApplication>
#include <QMetaObject>
#include <QThread>

#include <functional>

// Hand-overs to the UI thread: the only place where widgets are touched.
namespace uithread {

inline bool isUiThread()
{
    return QCoreApplication::instance() && QThread::currentThread() == QCoreApplication::instance()->thread();
}

// Runs work on the UI thread and waits until it is done; on the UI thread
// itself it simply runs. Once the application is gone (a body still
// running at the program's end) there is no UI thread to show anything on,
// and the work is dropped rather than run on the wrong thread.
inline void runAndWait(const std::function<void()> &work)
{
    QCoreApplication *app = QCoreApplication::instance();
    if (!app)
        return;
    if (QThread::currentThread() == app->thread()) {
        work();
        return;
    }
    wire::runOnThreadAndWait(app, work);
}

} // namespace uithread
