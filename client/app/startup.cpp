#include "startup.h"

#include "girisform.h"
#include "mainwindow.h"

#include "client/account/cariekstre.h"
#include "client/account/sanalpos.h"
#include "client/catalogue/hareketstok.h"
#include "client/catalogue/quickorderwindow.h"
#include "client/catalogue/shopwindow.h"
#include "client/catalogue/stoklistesi.h"
#include "client/messaging/messaging.h"
#include "client/orders/balancespage.h"
#include "client/orders/oncekisiparisler.h"
#include "client/orders/tumsiparisler.h"
#include "client/orders/sepetsayfasi.h"
#include "client/rep/raporform.h"
#include "client/rep/representativedesk.h"

using namespace Qt::StringLiterals;

void installSignInSteps()
{
    installMessagingAtSignIn();
}

void installPages(TForm1 &window)
{
    PageHost &host = window.host();
    installRepresentativeDesk(host);
    installReports(host);
    installMessaging(host);
    auto *basket = new BasketPage(host);
    auto *stockList = new StockListPage(host, *basket);
    installBalancesPage(host);
    new StatementPage(host);
    new PaymentPage(host);

    // order history: the previous orders tab, and the stock list's way to
    // all orders and the movements of its focused stock
    new PreviousOrdersPage(host);
    stockList->setOpenOrdersOfStock([&host](int stokno) { TumSiparisleriGoster(host, stokno); });
    stockList->setOpenStockMovements(
        [&host](int stokno) { StokHareketleriGoster(host.session(), host.dialogOwner(), stokno); });

    // the shop window: new and campaign stocks, announcements, and the
    // opening advertisements after the start-up loads
    installShopWindow(host, *basket);
    installQuickOrder(host, *basket);
}
