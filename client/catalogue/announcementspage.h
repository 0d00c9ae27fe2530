#pragma once

#include "client/app/pagehost.h"
#include "client/app/session.h"

#include <QImage>
#include <QList>
#include <QObject>

class QTableWidget;

// One row of the announcement list.
struct DuyuruSatiri
{
    QImage duyuru;  // the picture; null when the announcement has none
    QString baslik; // title (not shown)
    QString arama;  // search text or tag (not shown)
};

// The announcements ("Duyurular") on their tab page: a list of pictures,
// one announcement per row, reloaded every time the page is shown; a
// double-click follows the row's search text or tag.
class AnnouncementsPage : public QObject
{
    Q_OBJECT

public:
    explicit AnnouncementsPage(PageHost &host);

    QTableWidget *grid() const { return m_grid; }
    const QList<DuyuruSatiri> &rows() const { return m_rows; }
    bool isLoading() const { return m_loading; }

    // the page was shown; a showing during a load reloads once it is over
    void load();
    // double-click: follows the focused row's search text or tag
    void followFocused();

signals:
    void loaded();

private:
    void showRows(Reply<QList<DuyuruSatiri>> answer);

    PageHost &m_host;
    QTableWidget *m_grid = nullptr;
    QList<DuyuruSatiri> m_rows;
    bool m_loading = false;
    bool m_showAgain = false;
};
