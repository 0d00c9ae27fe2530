#pragma once

#include "../app/fakehost.h"
#include "../app/recordingfixture.h"
#include "../app/uidriver.h"

#include "client/app/baglantiac.h"
#include "client/catalogue/announcementspage.h"
#include "client/catalogue/offerlistpage.h"
#include "client/catalogue/stoklistesi.h"
#include "client/orders/sepetsayfasi.h"

#include <QSignalSpy>
#include <QTest>

#include <memory>

// The shop window's pages (new and campaign lists, announcements) with the
// stock list and the basket in a host of their own, against the reference
// distributor behind a recording server. Every dialog is recorded and
// answered OK (Yes for questions).
class ShopFixture
{
public:
    explicit ShopFixture(const QString &device = QStringLiteral("VARKO-DEMO-BAYI"))
    {
        connectionretry::setPauseMs(1);
        messages::setRunner([this](QMessageBox &, const messages::Shown &s) {
            fixture.shown << s;
            return int(s.type == MesajTipi::Soru ? mrYes : mrOk);
        });
        host = std::make_unique<FakePageHost>();
        if (fixture.started())
            host->useServer(fixture.port(), fixture.sessionOf(device));
        sepet = new BasketPage(*host);
        stok = new StockListPage(*host, *sepet);
        yeniler = new OfferListPage(*host, *sepet, OfferListPage::NewStocks);
        kampanyalar = new OfferListPage(*host, *sepet, OfferListPage::CampaignStocks);
        duyurular = new AnnouncementsPage(*host);
        host->window()->resize(1366, 768);
        host->window()->show();
    }
    ~ShopFixture()
    {
        host.reset();
        connectionretry::setPauseMs(kBaglantiDenemeAraligiMs);
    }

    OfferListPage *list(PageHost::Page page) const { return page == PageHost::NewStocks ? yeniler : kampanyalar; }

    // shows the page and waits until its load has ended
    template<class Page>
    bool showAndWait(Page *page, PageHost::Page which)
    {
        QSignalSpy loaded(page, &Page::loaded);
        host->showPage(PageHost::StockList);
        host->showPage(which);
        return loaded.wait(15000) || loaded.count() > 0;
    }

    QStringList texts() const { return fixture.texts(); }
    QString caption(PageHost::Page page) const { return host->caption(page); }

    RecordingFixture fixture; // first: the distributor outlives the pages
    std::unique_ptr<FakePageHost> host;
    BasketPage *sepet = nullptr; // the pages are owned by the host
    StockListPage *stok = nullptr;
    OfferListPage *yeniler = nullptr;
    OfferListPage *kampanyalar = nullptr;
    AnnouncementsPage *duyurular = nullptr;
};
