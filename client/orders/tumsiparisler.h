#pragma once

#include "client/widgets/dataset.h"

#include <QDialog>

class PageHost;
class Session;

namespace widgets {
class DataGrid;
}

// "Sipariş Hareketleri": the order lines of the session's customer with
// ordered, delivered and remaining quantities, for one stock or (stock
// number 0) for all of them. Read-only but for the export.
class Ttumsiparisler : public QDialog
{
    Q_OBJECT

public:
    // the session is not owned and outlives the window
    Ttumsiparisler(Session &session, int stokno, QWidget *parent = nullptr);
    ~Ttumsiparisler() override;

    // "Eldeki" for representatives, no "Durum" for type 3
    void setUpColumns(int musteriTipi);
    // loads the lines over one plain opening of the connection; false when
    // it failed (the error report has shown why)
    bool Getir();
    // left 50, top 50, the screen less 100 across and 150 down
    void Goster();
    void exportToExcel();

    int stokno() const { return m_stokno; }
    widgets::DataSet &bakiyesepet() { return m_bakiyesepet; }
    widgets::DataGrid *grid() const { return m_grid; }

private:
    Session &m_session;
    const int m_stokno;
    widgets::DataSet m_bakiyesepet;
    widgets::DataGrid *m_grid = nullptr;
};

// The all-orders window for a stock (0: every stock), modal; it is not
// shown when its load failed.
void TumSiparisleriGoster(PageHost &host, int stokno);
