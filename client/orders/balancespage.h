#pragma once

class PageHost;

// The "Bakiyeler" tab: a fresh balances window inside the tab page each
// time the tab is shown, freed when it is hidden.
void installBalancesPage(PageHost &host);

// "Sipariş Bakiyeleriniz": the session customer's balances, modal.
void BakiyeleriGoster(PageHost &host);
