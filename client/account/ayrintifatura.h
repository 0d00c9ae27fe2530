#pragma once

#include "client/widgets/dataset.h"

#include <QDialog>

class QLabel;
class Session;

namespace widgets {
class DataGrid;
class TotalsPanel;
}

// "Evrak Ayrıntısı": an invoice's lines, its header (date, kind,
// representative, number, term) and its five totals.
class Tayrinti_fatura : public QDialog
{
    Q_OBJECT

public:
    Tayrinti_fatura(Session &session, QWidget *owner);
    ~Tayrinti_fatura() override;

    // Loads the invoice's lines and footer for the session's customer.
    // False when either load failed; the failure has been shown then (the
    // connection message or the error report).
    bool yukle(int idno);
    // after the loads: column widths, header and totals labels, window size
    // and money formats
    void EnIyile();
    void exportToExcel();

    widgets::DataSet fatura; // the invoice's lines
    widgets::DataSet alt;    // its footer: TOPLAM, TOPLAMINDIRIM, MATRAH, KDVTUTAR, KDVDAHIL

    widgets::DataGrid *grid() const { return m_grid; }
    widgets::TotalsPanel *totals() const { return m_totals; }
    // the header's value labels: _tarih, _evrakcinsi, _saticiadi, _evrakno, _vadegun
    QLabel *headerLabel(const QString &name) const;

protected:
    void showEvent(QShowEvent *event) override;

private:
    void fitColumns();
    void fillWidth();

    Session &m_session; // not owned
    widgets::DataGrid *m_grid = nullptr;
    widgets::TotalsPanel *m_totals = nullptr;
    QList<QLabel *> m_header;
    struct Fit
    {
        QString key;
        int width;   // after the best fit
        bool number; // an amount, which keeps its width
    };
    QList<Fit> m_bestWidths; // the visible columns
    bool m_fitted = false;
};

// Opens the invoice behind a statement line modally; shows nothing more
// when it could not be loaded (the failure was reported).
void FaturaGoster(QWidget *owner, Session &session, int idno);
