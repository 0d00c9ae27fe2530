#pragma once

#include "client/widgets/dataset.h"
#include "wire/datapacket.h"

#include <QDialog>

class Session;

namespace widgets {
class DataGrid;
}

// "Stok Hareketleri": the documents in which one stock moved for the
// session's customer, as the server lists them. Its numbers keep the
// dataset's own format: this window does not use the money format.
class Thareket_stok : public QDialog
{
    Q_OBJECT

public:
    // the window with the movements loaded into `har`
    Thareket_stok(QWidget *owner, wire::Table data);
    ~Thareket_stok() override;

    const widgets::DataSet &har() const { return m_har; }
    widgets::DataGrid *grid() const { return m_grid; }

protected:
    void showEvent(QShowEvent *event) override;

private:
    void place(QWidget *owner);

    widgets::DataSet m_har;
    widgets::DataGrid *m_grid = nullptr;
    bool m_placed = false;
};

// "Stok Hareketleri" of the stock list: asks the server for the movements
// of stokno over a connection opened with BaglantiAc (no final message),
// then shows them modally. Nothing opens when the connection or the call
// fails; a failed call is shown by the error report.
void StokHareketleriGoster(Session &session, QWidget *owner, int stokno);
