#pragma once

#include "tests/client/app/fakehost.h"
#include "tests/client/rep/deskfixture.h"

#include "client/app/baglantiac.h"
#include "client/catalogue/hareketstok.h"
#include "client/catalogue/stoklistesi.h"
#include "client/orders/oncekisiparisler.h"
#include "client/orders/sepetsayfasi.h"
#include "client/orders/tumsiparisler.h"
#include "client/widgets/datagrid.h"

#include <QAction>
#include <QMenu>
#include <QSignalSpy>
#include <QSqlQuery>

#include <memory>

// The stock list, basket and previous orders pages in a host of their own,
// against the reference distributor behind a server that records every
// request. The stock list's two items open their windows as in the
// program. Questions are answered Yes; every dialog is recorded.
class HistoryFixture
{
public:
    // carino replaces the record's customer (a representative has none)
    explicit HistoryFixture(const QString &device = u"VARKO-DEMO-BAYI"_s, int carino = 0)
    {
        connectionretry::setPauseMs(1);
        messages::setRunner([this](QMessageBox &, const messages::Shown &s) {
            server.shown << s;
            return int(s.type == MesajTipi::Soru ? mrYes : mrOk);
        });
        host = std::make_unique<FakePageHost>();
        bilgi = server.sessionOf(device);
        if (carino)
            bilgi.setCARINO(carino);
        host->useServer(server.port(), bilgi);
        sepet = new BasketPage(*host);
        stok = new StockListPage(*host, *sepet);
        onceki = new PreviousOrdersPage(*host);
        stok->setOpenOrdersOfStock([this](int stokno) { TumSiparisleriGoster(*host, stokno); });
        stok->setOpenStockMovements(
            [this](int stokno) { StokHareketleriGoster(host->session(), host->dialogOwner(), stokno); });
        host->window()->show();
    }
    ~HistoryFixture()
    {
        // while the pages are there to take the answers
        finishBackgroundCalls();
        host.reset();
        connectionretry::setPauseMs(kBaglantiDenemeAraligiMs);
    }

    bool started() const { return server.started(); }

    // shows the tab and waits for its load
    bool showPreviousOrders()
    {
        QSignalSpy loaded(onceki, &PreviousOrdersPage::loaded);
        host->showPage(PageHost::PreviousOrders);
        return loaded.count() > 0 || loaded.wait(15000);
    }

    // searches the stock list and waits for the answer
    bool search(const QString &text)
    {
        QSignalSpy finished(stok, &StockListPage::searchFinished);
        stok->Ara(text);
        return finished.count() > 0 || finished.wait(15000);
    }

    // the menu item of the stock list or previous orders with that object name
    static QAction *item(QMenu *menu, const QString &name)
    {
        for (QAction *a : menu->actions()) {
            if (a->objectName() == name)
                return a;
        }
        return nullptr;
    }

    QVariant sql(const QString &query)
    {
        QSqlQuery q(server.server().store().database());
        if (!q.exec(query) || !q.next())
            return QVariant();
        return q.value(0);
    }

    // how often the text was said, in any dialog
    int said(const QString &text) const { return server.texts().count(text); }

    DeskFixture server; // first: the distributor outlives the pages
    std::unique_ptr<FakePageHost> host;
    wire::TSonucBilgisi bilgi;
    BasketPage *sepet = nullptr;          // owned by the host
    StockListPage *stok = nullptr;        // owned by the host
    PreviousOrdersPage *onceki = nullptr; // owned by the host
};

// every column a grid binds is a field of its answer: a missing one would
// silently drop the column
inline QStringList missingFields(const widgets::DataGrid *grid, const widgets::DataSet &answer)
{
    QStringList missing;
    for (const widgets::GridColumn &c : grid->columns()) {
        if (!c.field.isEmpty() && !answer.hasField(c.field))
            missing << c.field;
    }
    return missing;
}

// the headers on screen, left to right
inline QStringList shownHeaders(widgets::DataGrid *grid)
{
    QHeaderView *header = grid->view()->header();
    QStringList out;
    for (int v = 0; v < header->count(); ++v) {
        const int logical = header->logicalIndex(v);
        if (!header->isSectionHidden(logical))
            out << header->model()->headerData(logical, Qt::Horizontal).toString();
    }
    return out;
}
