#pragma once

#include "client/app/pagehost.h"
#include "client/app/session.h"
#include "client/widgets/dataset.h"

#include <QObject>

#include <functional>

class BasketActions;
class QMenu;

namespace widgets {
class DataGrid;
}

// The letter a typed key becomes in the search box (ş → s, İ → I, ı → I
// ...); the key's own text when it is not replaced.
QString AramaHarfi(const QString &typed);

// The "Fiyat Bilgisi" cell of a stock row: list price, the campaign price
// when there is one, net price and price with VAT, one per CR LF line.
QString FiyatBilgisi(const widgets::DataSet &stok, int record);

// The stock list page: the search in the host's search box, the grid of
// the result with its wide and narrow layouts, and the row actions.
class StockListPage : public QObject
{
    Q_OBJECT

public:
    StockListPage(PageHost &host, BasketActions &basket);

    widgets::DataGrid *grid() const { return m_grid; }
    const widgets::DataSet &stok() const { return m_stok; }
    QMenu *menu() const { return m_popstok; }
    bool isWide() const { return m_genis; }

    // the windows of other pages that the menu opens, given the stock
    // number; until set the items do nothing
    void setOpenOrdersOfStock(std::function<void(int stokno)> open) { m_openOrdersOfStock = std::move(open); }
    void setOpenStockMovements(std::function<void(int stokno)> open) { m_openStockMovements = std::move(open); }

    // Enter in the box, or "Ara"
    void Ara(const QString &text);
    // double click, or "Sepete Ekle"
    void SepeteEkle();
    void KolonYerlesimi();

signals:
    // the first rows of a search's answer are shown; the rest is on its way
    void firstRowsShown();
    // a search has been answered and shown (or its failure reported)
    void searchFinished();

protected:
    bool eventFilter(QObject *watched, QEvent *event) override;

private:
    // the table into the stock dataset, with its money formats
    void load(wire::Table table);
    void showFirstRows(wire::Table page);
    void showAnswer(Reply<wire::Table> answer);
    void applyUserType(int musteriTipi);
    void clear(const QString &caption);
    int focusedStokNo() const;

    PageHost &m_host;
    BasketActions &m_basket;
    widgets::DataSet m_stok;
    widgets::DataGrid *m_grid = nullptr;
    QMenu *m_popstok = nullptr;
    int m_tip = 0;
    bool m_genis = false;
    bool m_retyping = false;
    int m_lastSearch = 0;       // numbers the searches
    int m_unansweredSearch = 0; // the search whose whole answer is awaited; 0: none
    bool m_firstRowsShown = false;
    bool m_userInFirstRows = false; // clicked or typed in the grid meanwhile
    std::function<void(int)> m_openOrdersOfStock;
    std::function<void(int)> m_openStockMovements;
};
