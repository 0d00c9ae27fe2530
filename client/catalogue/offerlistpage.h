#pragma once

#include "client/app/pagehost.h"
#include "client/app/session.h"
#include "client/widgets/dataset.h"

#include <QObject>

class BasketActions;

namespace widgets {
class DataGrid;
}

// The new stocks ("Yeni Stoklar") or the campaign stocks ("Kampanyalı
// Stoklar") on their tab page: reloaded from the server every time the
// page is shown, one load at a time; a double-click puts the row's stock
// into the basket through the quantity dialog.
class OfferListPage : public QObject
{
    Q_OBJECT

public:
    enum Kind { NewStocks, CampaignStocks };

    OfferListPage(PageHost &host, BasketActions &basket, Kind kind);

    Kind kind() const { return m_kind; }
    widgets::DataGrid *grid() const { return m_grid; }
    const widgets::DataSet &list() const { return m_list; }
    bool isLoading() const { return m_loading; }

    // the page was shown; a showing during a load reloads once it is over
    void load();
    // double-click: the focused row into the basket
    void SepeteEkle();
    void KolonYerlesimi();

signals:
    // a load has ended and is shown (or its failure reported)
    void loaded();

private:
    void showAnswer(Reply<wire::Table> answer);
    void applyUserType(int musteriTipi);

    PageHost &m_host;
    BasketActions &m_basket;
    const Kind m_kind;
    widgets::DataSet m_list;
    widgets::DataGrid *m_grid = nullptr;
    bool m_loading = false;
    bool m_showAgain = false;
};
