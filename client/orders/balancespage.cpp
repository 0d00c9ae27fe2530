/*
 * Connects the "Bakiyeler" tab to a balances window that is built each time the tab is shown and
 * freed when it is hidden, and offers the same window modally. installBalancesPage keeps the
 * embedded window in a QPointer on a helper object owned by the host, so both signal handlers
 * share it and a window destroyed elsewhere reads as null. BakiyeleriGoster builds the window on
 * the stack, loads it and runs it modally.
 */
#include "balancespage.h"

#include "bakiyesiparisler.h"

#include "client/app/pagehost.h"
#include "client/app/session.h"

#include <QLayout>
#include <QPointer>

namespace {

// the embedded window of the tab, while the tab is shown
struct EmbeddedBalances : QObject
{
    using QObject::QObject;
    QPointer<Tbakiyesiparisler> benimbakiyesiparisler;
};

} // namespace

void installBalancesPage(PageHost &host)
{
    // Parented to the host, and the receiver of both connections, so the handlers end when the
    // host is destroyed.
    auto *state = new EmbeddedBalances(&host);
    QObject::connect(&host, &PageHost::pageShown, state, [&host, state](PageHost::Page page) {
        // A second pageShown while the window exists builds no second one.
        if (page != PageHost::Balances || state->benimbakiyesiparisler)
            return;
        Session &session = host.session();
        QWidget *tab = host.pageWidget(PageHost::Balances);
        auto *balances = new Tbakiyesiparisler(session, session.sbilgi().CARINO(), tab);
        state->benimbakiyesiparisler = balances;
        // The columns are set before BakiyeAlalim, so the load fills the columns chosen for the
        // tab and the user type.
        balances->setUpColumns(Tbakiyesiparisler::OpenedFrom::Tab, session.sbilgi().MusteriTipi());
        balances->embedInPage();
        tab->layout()->addWidget(balances);
        balances->BakiyeAlalim();
        balances->show();
    });
    QObject::connect(&host, &PageHost::pageHidden, state, [state](PageHost::Page page) {
        if (page != PageHost::Balances || !state->benimbakiyesiparisler)
            return;
        // later, not now: the tab may change while the window's own code
        // is still on the stack
        state->benimbakiyesiparisler->hide();
        state->benimbakiyesiparisler->deleteLater();
        state->benimbakiyesiparisler = nullptr;
    });
}

void BakiyeleriGoster(PageHost &host)
{
    Session &session = host.session();
    // On the stack: the window is destroyed when exec returns.
    Tbakiyesiparisler balances(session, session.sbilgi().CARINO(), host.dialogOwner());
    balances.setUpColumns(Tbakiyesiparisler::OpenedFrom::PreviousOrders, session.sbilgi().MusteriTipi());
    balances.BakiyeAlalim();
    balances.Goster();
    balances.exec();
}
