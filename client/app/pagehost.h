#pragma once

#include <QLineEdit>
#include <QObject>
#include <QString>

class BusyIndicator;
class QWidget;
class Session;

// What a page of the main window may ask of it. The main window implements
// it; tests put a page into a small host of their own, so that a page can
// be driven without a signed-in main window.
class PageHost : public QObject
{
    Q_OBJECT

public:
    // the tab pages, in their fixed order
    enum Page { StockList, Basket, PreviousOrders, Statement, NewStocks, CampaignStocks, Announcements, Balances,
                Payment, PageCount };
    Q_ENUM(Page)
    // the busy pictures of the search bar, one per loading job
    enum Job { StockSearch, NewStocksLoad, CampaignLoad, AnnouncementsLoad, PreviousOrdersLoad, BasketLoad,
               StatementLoad, JobCount };

    using QObject::QObject;

    virtual Session &session() = 0;
    // the tab page a page builds its widgets into (a vertical layout)
    virtual QWidget *pageWidget(Page page) = 0;
    // the window that dialogs belong to
    virtual QWidget *dialogOwner() = 0;
    virtual BusyIndicator *busyIndicator(Job job) = 0;
    // the tab caption: "count=title" shows the count as a badge
    virtual QString caption(Page page) const = 0;
    virtual void setCaption(Page page, const QString &caption) = 0;
    // the search box above the tabs, which the stock list drives
    virtual QLineEdit *searchBox() = 0;
    virtual void showPage(Page page) = 0;
    // after the session's customer was changed: the banner labels, then
    // customerChanged to the pages
    virtual void applyCustomerChange() = 0;

    // The text goes into the search box and a stock search starts, as by
    // the "Ara" button. While a search runs (the box is disabled then)
    // nothing happens: the box keeps showing what is being searched for.
    // Typed-letter replacement does not apply; the text is taken as it is.
    void searchFor(const QString &text)
    {
        QLineEdit *box = searchBox();
        if (!box->isEnabled())
            return;
        box->setText(text);
        emit searchRequested(box->text());
    }

signals:
    // the user type is known: pages adjust their columns
    void userTypeKnown(int musteriTipi);
    // Enter in the search box or "Ara"
    void searchRequested(const QString &text);
    // a tab page became the shown one / stopped being shown
    void pageShown(PageHost::Page page);
    void pageHidden(PageHost::Page page);
    // the session now acts for another customer
    void customerChanged();
    // "Temizle" emptied the stock list
    void stockListCleared();
    // "Başka Cari Seç" was clicked
    void otherCustomerRequested();
    // the start-up loads are done and found opening advertisements: they
    // are to be shown now, once
    void openingAdvertisementsDue();
    // the general menu's "Raporlar", "Mail Gönder" and "Şifre Değiştirme
    // İsteği" were chosen
    void reportsRequested();
    void mailRequested();
    void passwordChangeRequested();
    // "Hızlı Sipariş": the general menu's entry (no list yet), or Ctrl+V on
    // the stock list with the clipboard's text
    void quickOrderRequested(const QString &list);
};
