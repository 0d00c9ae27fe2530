#pragma once

#include "client/app/appearance.h"
#include "client/app/await.h"
#include "client/app/girisform.h"
#include "client/app/messages.h"
#include "client/app/process.h"
#include "client/server/serverconnection.h"
#include "client/server/servermethods.h"
#include "distributor/demodata.h"
#include "distributor/distributor.h"
#include "distributor/service.h"
#include "wire/rpcserver.h"

#include <QFile>
#include <QStandardPaths>
#include <QTemporaryDir>
#include <QTest>

#include <memory>

// Lets the background calls a test started finish while its server and
// message runner are still there: a body left running would retry
// against a port nobody listens on, with its boxes in the next test.
inline void finishBackgroundCalls()
{
    QDeadlineTimer deadline(30000);
    while (await::bodiesRunning() && !deadline.hasExpired())
        QCoreApplication::processEvents(QEventLoop::AllEvents, 10);
}

// Starts the reference distributor on loopback and points the program at
// it, trusting its certificate as the demo does; records every dialog and
// every ending of the process.
class SignInFixture
{
public:
    SignInFixture()
    {
        QStandardPaths::setTestModeEnabled(true);
        appearance::loadFonts();
        distributor::DistributorOptions o;
        o.port = 0;
        o.webPort = 0;
        o.webTlsPort = 0;
        o.dataFolder = m_data.path();
        m_distributor = std::make_unique<distributor::Distributor>(o);
        QString error;
        m_started = m_distributor->start(&error);
        m_error = error;
        qputenv("VARKO_SUNUCU_SERTIFIKASI", QFile::encodeName(m_distributor->certificateFile()));
        pointAt(m_distributor->port(), m_distributor->webPort());

        messages::setRunner([this](QMessageBox &, const messages::Shown &s) {
            shown << s;
            return int(mrOk);
        });
        process::setEnder([this](int code) { exitCodes << code; });
        Tgirisform::setAddressLookupAttempts(2);
    }

    ~SignInFixture()
    {
        finishBackgroundCalls();
        messages::setRunner(nullptr);
        process::setEnder(nullptr);
        Tgirisform::setSteps({});
        qunsetenv("VARKO_CIHAZ_KIMLIGI");
        qunsetenv("VARKO_SUNUCU_SERTIFIKASI");
    }

    bool started() const { return m_started; }
    QString error() const { return m_error; }
    distributor::Distributor &server() { return *m_distributor; }

    static void pointAt(quint16 port, quint16 webPort)
    {
        qputenv("VARKO_SUNUCU", QByteArray("127.0.0.1:") + QByteArray::number(port));
        qputenv("VARKO_WEB", QByteArray("http://127.0.0.1:") + QByteArray::number(webPort) + '/');
        qputenv("VARKO_IP_SERVISI", QByteArray("http://127.0.0.1:") + QByteArray::number(webPort) + "/ip");
    }
    static void useDevice(const QByteArray &device) { qputenv("VARKO_CIHAZ_KIMLIGI", device); }

    // the user name and password of a demo device, as its user types them
    static distributor::DemoUser demoUser(const QString &device)
    {
        for (const distributor::DemoUser &u : distributor::demoUsers()) {
            if (u.device == device)
                return u;
        }
        return {device, QString(), QString(), 0, QString()};
    }

    // The connection proves what a sign-in with this record proved: the
    // record carries the password as its user typed it.
    static void signInWith(ServerConnection &c, const wire::TSonucBilgisi &record)
    {
        c.setCredentials(record.BILGISAYARID(), record.ADI(), record.SIFRE());
    }

    // Makes a server put in front of the distributor speak to the program
    // as the distributor does: TLS with its certificate, the opening
    // proved by its service. The front's handler passes the caller on.
    void speakAsDistributor(wire::RpcServer &front)
    {
        front.setTls(m_distributor->tlsConfiguration());
        distributor::Service *service = &m_distributor->service();
        front.setOpeningHandler(
            [service](const wire::Opening &o, wire::Caller &caller) { return service->opening(o, caller); });
    }

    // the session record the distributor keeps for a demo device, as the
    // sign-in fetches it with the user's name and password
    wire::TSonucBilgisi sessionOf(const QString &device, quint16 port = 0)
    {
        const distributor::DemoUser user = demoUser(device);
        ServerConnection c;
        c.setHostName(QStringLiteral("127.0.0.1"));
        c.setPort(port ? port : m_distributor->port());
        c.setCredentials(device, user.name, user.password);
        c.open();
        TServerMethods1Client proxy(&c);
        wire::TSonucBilgisi r = proxy.BuyukGetir(device).value_or(wire::TSonucBilgisi());
        c.close();
        return r;
    }

    QStringList texts() const
    {
        QStringList out;
        for (const messages::Shown &s : shown)
            out << s.text;
        return out;
    }

    QList<messages::Shown> shown;
    QList<int> exitCodes;

private:
    QTemporaryDir m_data;
    std::unique_ptr<distributor::Distributor> m_distributor;
    bool m_started = false;
    QString m_error;
};
