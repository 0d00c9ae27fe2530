#pragma once

#include "tests/client/app/fakehost.h"
#include "tests/client/app/signinfixture.h"
#include "tests/client/app/uidriver.h"

#include "client/account/cariekstre.h"
#include "client/account/sanalpos.h"
#include "client/app/baglantiac.h"
#include "client/app/documents.h"
#include "client/orders/sepetsayfasi.h"
#include "client/server/webaddresses.h"
#include "distributor/service.h"
#include "distributor/store.h"

#include "wire/rpcserver.h"
#include "wire/handover.h"

#include <QMutex>
#include <QSignalSpy>
#include <QThread>

#include <functional>
#include <memory>

using namespace Qt::StringLiterals;

// The account's pages (statement, payment, and the basket for its warning)
// in a host of their own, against the reference distributor behind an
// application server that keeps every request and lets a test change an
// answer before it leaves (a stream cut short, an empty text, a slow reply).
// Every dialog is recorded; documents are "opened" into a list.
class AccountFixture : public SignInFixture
{
public:
    // changes the distributor's answer to a request; runs on a server thread
    using Alter = std::function<void(const wire::Request &, wire::Response &)>;

    explicit AccountFixture(const QString &device = u"VARKO-DEMO-BAYI"_s)
    {
        connectionretry::setPauseMs(1);
        m_rpc = new wire::RpcServer([this](const wire::Request &r, wire::Caller &caller) {
            Alter alter;
            {
                QMutexLocker lock(&m_mutex);
                m_requests << r;
                alter = m_alter;
            }
            wire::Response answer = server().service().handle(r, &caller);
            if (alter)
                alter(r, answer);
            return answer;
        });
        speakAsDistributor(*m_rpc);
        m_rpc->moveToThread(&m_network);
        m_network.start();
        wire::runOnThreadAndWait(
            m_rpc, [this] { m_rpc->listen(QHostAddress::LocalHost, 0); m_port = m_rpc->serverPort(); });
        pointAt(m_port, server().webPort());
        adresler::GenelAdresleriKullan();
        documents::setOpener([this](const QString &path) {
            opened << path;
            return true;
        });
        host = std::make_unique<FakePageHost>();
        host->useServer(m_port, SignInFixture::sessionOf(device, m_port));
        statement = new StatementPage(*host);
        payment = new PaymentPage(*host);
        basket = new BasketPage(*host);
        host->window()->show();
    }

    ~AccountFixture()
    {
        host.reset();
        documents::setOpener(nullptr);
        wire::runOnThreadAndWait(
            m_rpc, [this] { m_rpc->shutdown(); delete m_rpc; });
        m_network.quit();
        m_network.wait();
        connectionretry::setPauseMs(500);
    }

    Session &session() { return host->session(); }
    quint16 port() const { return m_port; }

    void setAlter(Alter alter)
    {
        QMutexLocker lock(&m_mutex);
        m_alter = std::move(alter);
    }

    // the requests of one method ("CariEkstreVer"), in order
    QList<wire::Request> requests(const QString &method)
    {
        QMutexLocker lock(&m_mutex);
        QList<wire::Request> out;
        for (const wire::Request &r : m_requests) {
            if (r.command == u"TServerMethods1."_s + method)
                out << r;
        }
        return out;
    }

    // a customer of the demo representative 1 with the given name
    void addCustomer(int carino, const QString &name, int vade = 30)
    {
        server().store().write([&](QSqlDatabase &db) {
            distributor::Query(db, u"INSERT INTO CARI (CARINO, CARIKOD, CARIADI, SATICINO, VADE, IND1, IND2, ARAMA)"
                                   " VALUES (?, ?, ?, 1, ?, 0, 0, ?)"_s)
                .bind(carino).bind(u"120.09.%1"_s.arg(carino)).bind(name).bind(vade).bind(name.toUpper())
                .exec();
        });
    }

    // one statement line; returns its IDNO
    int addMovement(int carino, double date, int tur, const QString &evrak, double borc, double alacak,
                    int sanalposno = 0)
    {
        int idno = 0;
        server().store().write([&](QSqlDatabase &db) {
            distributor::Query q(db, u"INSERT INTO HAREKET (CARINO, TARIH, TUR, EVRAKNO, BORC, ALACAK, VADE, ACIKLAMA,"
                                     " SATICINO, SANALPOSNO) VALUES (?, ?, ?, ?, ?, ?, 30, ?, 1, ?) RETURNING IDNO"_s);
            q.bind(carino).bind(date).bind(tur).bind(evrak).bind(borc).bind(alacak)
                .bind(u"Deneme %1"_s.arg(evrak)).bind(sanalposno).exec();
            q.next();
            idno = q.intValue(0);
        });
        return idno;
    }

    // shows a page and waits until the page's signal says it is done
    template<class Page, class Signal>
    bool showAndWait(PageHost::Page page, Page *object, Signal signal, int timeoutMs = 15000)
    {
        QSignalSpy done(object, signal);
        host->showPage(page);
        return done.count() > 0 || done.wait(timeoutMs);
    }

    std::unique_ptr<FakePageHost> host;
    StatementPage *statement = nullptr; // owned by the host
    PaymentPage *payment = nullptr;     // owned by the host
    BasketPage *basket = nullptr;       // owned by the host
    QStringList opened;                 // documents handed to the viewer

private:
    QThread m_network;
    wire::RpcServer *m_rpc = nullptr;
    quint16 m_port = 0;
    QMutex m_mutex;
    QList<wire::Request> m_requests;
    Alter m_alter;
};
