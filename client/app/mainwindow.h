#pragma once

#include "pagehost.h"
#include "session.h"

#include <QMainWindow>

class BadgeTabWidget;
class BannerStrips;
class QAction;
class QLabel;
class QLineEdit;
class QMenu;
class QPushButton;
class QToolButton;

namespace widgets {
class GridLayoutStore;
}

// The main window: user banner, search bar, the tab set, the status legend
// and the marquee strip. It owns the session (the record and the
// connection) for the whole run; the pages see it only through its page
// host.
class TForm1 : public QMainWindow
{
    Q_OBJECT

public:
    explicit TForm1(QWidget *parent = nullptr);
    ~TForm1() override;

    // Creation's second half: the sign-in, the role-dependent layout and
    // the start-up loads. False when the program is to end.
    bool GirisYap();
    void BaslangicYuklemeleriniBaslat();

    Session &session() { return m_session; }
    PageHost &host();
    BadgeTabWidget *tabs() const { return m_tabs; }
    BannerStrips *strips() const { return m_strips; }
    // the number of opening advertisements the start-up loads found
    int acilisadet() const { return m_acilisadet; }

    // the banner labels: user, customer and representative line
    void AnaBilgiAl();
    // the role-dependent layout for a user type
    void KullaniciTipiUygula(int musteriTipi);
    // after a customer was chosen for the session: banner labels, the pages
    // follow (customerChanged) and the search box takes the focus
    void CariDegistiUygula();

    // shows the window maximised, as it opens after the sign-in
    void showAtStart();
    // the signed-in user's grid layouts; null before the sign-in
    widgets::GridLayoutStore *gridLayouts() const { return m_gridLayouts; }

protected:
    void closeEvent(QCloseEvent *event) override;

private:
    class Host;
    friend class Host;

    QWidget *buildBanner();
    QWidget *buildSearchBar();
    QMenu *buildGeneralMenu();
    void addPages();
    void onCurrentTabChanged(int index);
    void clearStockList();
    void search();
    void openWebSite();
    // the signed-in user's grid layouts, taken over by every grid shown
    void followGridLayouts();
    // the start-up loads, one after the other in their fixed order; each
    // shows its result as soon as it is there, and the last one's
    // continuation brings the opening advertisements
    void startUpStep(int step);
    // one of the three banners, by its step
    void loadBanner(int step);
    // the counters of the tab badges, from the start-up load
    void BalonYaz(const wire::Table &counters);
    // the start-up pair's continuation
    void AcilisReklamlariniGoster();

    Session m_session;
    Host *m_host = nullptr;
    int m_acilisadet = 0;
    bool m_acilisgoruldu = false;

    QLabel *m_kullanicilbl = nullptr;
    QLabel *m_cariadilbl = nullptr;
    QLabel *m_saticilbl = nullptr;
    BannerStrips *m_strips = nullptr;
    QLineEdit *m_araedit = nullptr;
    QPushButton *m_musteritus = nullptr;
    QToolButton *m_menuButton = nullptr;
    QAction *m_raporlar = nullptr;
    BadgeTabWidget *m_tabs = nullptr;
    QWidget *m_pages[PageHost::PageCount] = {};
    BusyIndicator *m_busy[PageHost::JobCount] = {};
    int m_shownPage = -1;
    widgets::GridLayoutStore *m_gridLayouts = nullptr;
};
