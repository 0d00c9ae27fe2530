#pragma once

// A distributor on a thread of its own, with its own event loop: in use it
// is another process, so its socket work (reading requests, encrypting
// and writing answers) must not take turns with the program's UI thread,
// which would count it in the UI thread's stalls and make each side wait
// for the other's event loop.
#include "distributor/distributor.h"

#include <QMetaObject>
#include <QThread>

#include <memory>

class DistributorThread
{
public:
    explicit DistributorThread(const distributor::DistributorOptions &options)
    {
        m_thread.setObjectName(QStringLiteral("distributor"));
        m_context.moveToThread(&m_thread);
        m_thread.start();
        onThread([&] { m_server = std::make_unique<distributor::Distributor>(options); });
    }

    ~DistributorThread()
    {
        onThread([&] { m_server.reset(); });
        m_thread.quit();
        m_thread.wait();
    }

    bool start(QString *error)
    {
        bool started = false;
        onThread([&] { started = m_server->start(error); });
        return started;
    }

    // its service may be called from any thread: each has its own store connection
    distributor::Distributor &server() { return *m_server; }

private:
    template<class Work>
    void onThread(Work work)
    {
        QMetaObject::invokeMethod(&m_context, work, Qt::BlockingQueuedConnection);
    }

    QThread m_thread;
    QObject m_context; // lives on m_thread: what runs there is queued to it
    std::unique_ptr<distributor::Distributor> m_server;
};
