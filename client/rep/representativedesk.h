#pragma once

class PageHost;
class QWidget;
class Session;

// The sales representative's customer selection, where the program uses it.

// Shows the selection for the session, modally, with its counters loaded;
// true only when a customer was chosen (it is then in the session record).
bool CariSectir(Session &session, QWidget *parent = nullptr);

// The sign-in's customer selection step (any result but a choice ends the
// program there); the other sign-in steps are kept.
void installCustomerSelectionAtSignIn();

// The sign-in step above, and "Başka Cari Seç" of the host.
void installRepresentativeDesk(PageHost &host);

// "Başka Cari Seç": the selection for the host's session; then, chosen or
// not, the pages follow the session's customer.
void BaskaCariSec(PageHost &host);
