#pragma once

#include "client/app/pagehost.h"
#include "client/app/session.h"
#include "client/widgets/dataset.h"
#include "wire/records.h"

#include <QObject>

class QMenu;

namespace widgets {
class DataGrid;
}

// The "Önceki Siparişler" tab: the orders the session's customer has sent,
// reloaded in the background each time the tab is shown. From a row the
// order's detail opens; the menu also leads to the open balances and to
// all order lines of the customer.
class PreviousOrdersPage : public QObject
{
    Q_OBJECT

public:
    explicit PreviousOrdersPage(PageHost &host);

    widgets::DataGrid *grid() const { return m_grid; }
    QMenu *menu() const { return m_menu; }
    const widgets::DataSet &onceki() const { return m_onceki; }
    bool isLoading() const { return m_loading; }

    // the tab was shown: OncekiSiparislerGetir in the background
    void loadInBackground();
    // "Siparişi İncele" or a double click: the focused order's detail, modal
    void SiparisiIncele();
    // the order's lines and footer, each over a connection opened with
    // BaglantiAc; a failure is reported and leaves the target as it was
    void SiparisSatirlariGetir(widgets::DataSet &sepet, int idno);
    void SiparisDipGetir(wire::TSiparisDipAyrinti &asagi, int idno);

signals:
    // a load has ended: shown, or its failure reported
    void loaded();

private:
    void startLoad();
    void showAnswer(Reply<wire::Table> answer);
    void onCustomerChanged();

    PageHost &m_host;
    widgets::DataSet m_onceki;
    widgets::DataGrid *m_grid = nullptr;
    QMenu *m_menu = nullptr;
    bool m_shown = false;
    bool m_loading = false;
    // the customer changed while a load ran: its answer is the old one's
    bool m_reloadWanted = false;
};
