#include "representativedesk.h"

#include "seccari.h"

#include "client/app/girisform.h"
#include "client/app/pagehost.h"

bool CariSectir(Session &session, QWidget *parent)
{
    Tseccari window(session, parent);
    window.SepetSayisiYaz();
    window.TusSonuclari();
    return window.exec() == QDialog::Accepted;
}

void installCustomerSelectionAtSignIn()
{
    Tgirisform::Steps steps = Tgirisform::steps();
    steps.cariSectir = [](Session &session) { return CariSectir(session); };
    Tgirisform::setSteps(steps);
}

void installRepresentativeDesk(PageHost &host)
{
    installCustomerSelectionAtSignIn();
    QObject::connect(&host, &PageHost::otherCustomerRequested, &host, [&host] { BaskaCariSec(host); });
}

void BaskaCariSec(PageHost &host)
{
    // the result does not matter: closing without a choice keeps the customer
    CariSectir(host.session(), host.dialogOwner());
    // the stock list is where the user goes on, even with the same customer
    host.showPage(PageHost::StockList);
    host.applyCustomerChange();
}
