#pragma once

#include "signinfixture.h"

#include "client/app/await.h"
#include "client/app/session.h"
#include "distributor/service.h"
#include "wire/rpcserver.h"

#include <QHash>
#include <QMutex>
#include <QThread>

#include <functional>

// The sign-in fixture with an application server in front of the
// distributor that keeps every request in the order it arrived and lets a
// test change an answer on its way back (a banner cut short, a call that
// fails) or hold it back for a while (a slow network).
class RecordingFixture : public SignInFixture
{
public:
    using Rewrite = std::function<wire::Response(const wire::Request &, wire::Response)>;

    RecordingFixture()
    {
        m_rpc = new wire::RpcServer([this](const wire::Request &r, wire::Caller &caller) {
            Rewrite rewrite;
            int delay = 0;
            {
                QMutexLocker lock(&m_mutex);
                m_requests << r;
                rewrite = m_rewrites.value(r.command);
                delay = m_delays.value(r.command);
            }
            if (delay > 0)
                QThread::msleep(ulong(delay));
            wire::Response answer = server().service().handle(r, &caller);
            return rewrite ? rewrite(r, std::move(answer)) : answer;
        });
        speakAsDistributor(*m_rpc);
        m_rpc->moveToThread(&m_network);
        m_network.start();
        QMetaObject::invokeMethod(
            m_rpc, [this] { m_rpc->listen(QHostAddress::LocalHost, 0); m_port = m_rpc->serverPort(); },
            Qt::BlockingQueuedConnection);
        pointAt(m_port, server().webPort());
    }

    ~RecordingFixture()
    {
        // A load a test left running must end while its server is still
        // there: without it, the retry boxes would wait for a user.
        (void)QTest::qWaitFor([] { return !await::bodiesRunning(); }, 30000);
        QMetaObject::invokeMethod(
            m_rpc, [this] { m_rpc->shutdown(); delete m_rpc; }, Qt::BlockingQueuedConnection);
        m_network.quit();
        m_network.wait();
    }

    quint16 port() const { return m_port; }
    wire::TSonucBilgisi sessionOf(const QString &device) { return SignInFixture::sessionOf(device, m_port); }

    // the methods called ("KayanYaziGetir"), in order
    QStringList methods()
    {
        QMutexLocker lock(&m_mutex);
        QStringList out;
        for (const wire::Request &r : m_requests)
            out << r.command.mid(int(qstrlen("TServerMethods1.")));
        return out;
    }
    QList<wire::Request> requests(const QString &method)
    {
        QMutexLocker lock(&m_mutex);
        QList<wire::Request> out;
        for (const wire::Request &r : m_requests) {
            if (r.command == QStringLiteral("TServerMethods1.") + method)
                out << r;
        }
        return out;
    }
    void clearRequests()
    {
        QMutexLocker lock(&m_mutex);
        m_requests.clear();
    }
    // the answers of one method pass through rewrite; an empty one restores them
    void setRewrite(const QString &method, Rewrite rewrite)
    {
        QMutexLocker lock(&m_mutex);
        m_rewrites.insert(QStringLiteral("TServerMethods1.") + method, std::move(rewrite));
    }
    void setDelay(const QString &method, int ms)
    {
        QMutexLocker lock(&m_mutex);
        m_delays.insert(QStringLiteral("TServerMethods1.") + method, ms);
    }
    // a server error in place of the method's answer
    void failWith(const QString &method, const QString &text)
    {
        setRewrite(method, [text](const wire::Request &, wire::Response) { return wire::Response::failure(text); });
    }

private:
    QThread m_network;
    wire::RpcServer *m_rpc = nullptr;
    quint16 m_port = 0;
    QMutex m_mutex;
    QList<wire::Request> m_requests;
    QHash<QString, Rewrite> m_rewrites;
    QHash<QString, int> m_delays;
};
