#pragma once

#include "client/app/pagehost.h"
#include "client/widgets/dataset.h"

#include <QObject>

class QMenu;

namespace widgets {
class DataGrid;
}

// What a statement line's kind opens.
enum class EvrakTuru { Yok = 0, Tahsilat = 1, Fatura = 2 };

// "Tediye" or "Tahsilat" (the whole text): a collection; otherwise any text
// containing "Fatura": an invoice; otherwise nothing. Case-sensitive.
EvrakTuru EvrakTuruBul(const QString &turadi);

// The running balance over the lines in their order, written into BAKIYE,
// and its side into D: "B" above zero, "A" below, one blank at zero. It is
// summed in whole cents, so a settled account ends on exactly zero however
// many lines it has. An empty debit or credit counts as zero.
void EkstreBakiyeHesapla(widgets::DataSet &ekstre);

// The "Cari Ekstre" tab: the session customer's statement, loaded afresh
// on every showing of the tab and after a change of customer, with the
// running balance computed here. A line opens its invoice or collection.
class StatementPage : public QObject
{
    Q_OBJECT

public:
    explicit StatementPage(PageHost &host);

    // the tab was shown (or the customer changed while it is shown): loads
    // in the background; a showing during a load loads once more after it
    void sccariekstreShow();
    // "Hareket İncele" and the double click: the focused line's document
    void H1Click();
    void exportToExcel();

    const widgets::DataSet &ekstre() const { return m_ekstre; }
    widgets::DataGrid *grid() const { return m_grid; }
    QMenu *menu() const { return m_popekstre; }
    bool isLoading() const { return m_loading; }

signals:
    // a load ended (with or without success) and the grid is enabled again
    void loaded();

private:
    void EkstreAl();

    PageHost &m_host;
    widgets::DataSet m_ekstre;
    widgets::DataGrid *m_grid = nullptr;
    QMenu *m_popekstre = nullptr;
    bool m_shown = false;
    bool m_loading = false;
    bool m_loadAgain = false;
};
