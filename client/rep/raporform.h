#pragma once

#include "client/widgets/dataset.h"

#include "wire/datapacket.h"

#include <QDialog>

class PageHost;
class QDateEdit;
class QTabWidget;
class Session;

namespace widgets {
class DataGrid;
}

// "Raporlar": the representative's two reports over a date range, the
// orders received ("Alınan Siparişler", grouped by representative with
// their amount and count) and the stocks sold ("Satılan Stoklar"). The
// server computes both; "Göster" loads the one on the shown tab, the other
// keeps what it had. Both grids export to a spreadsheet.
class Traporform : public QDialog
{
    Q_OBJECT

public:
    // the session is not owned and outlives the window
    explicit Traporform(Session &session, QWidget *owner = nullptr);
    ~Traporform() override;

    // "Göster"
    void Button1Click();
    // each loads its report for the chosen dates over one opening of the
    // connection; when it cannot be opened the grid keeps what it had
    void AlinanSiparislerGetir();
    void SatilanStoklarGetir();
    // "Excel Kaydet": the grid of the shown tab
    void exportToExcel();
    // the size the window has when it is not maximized, centred on its owner
    void placeOverOwner();

    // the reports' datasets; their fields are the window's own
    widgets::DataSet &siparis() { return m_siparis; }
    widgets::DataSet &stok() { return m_stok; }
    widgets::DataGrid *siparisGrid() const { return m_siparisGrid; }
    widgets::DataGrid *stokGrid() const { return m_stokGrid; }
    QTabWidget *sayfalar() const { return m_pages; }
    QDateEdit *tarih1() const { return m_tarih1; }
    QDateEdit *tarih2() const { return m_tarih2; }

private:
    QWidget *buildTopPanel();

    Session &m_session;
    widgets::DataSet m_siparis;
    widgets::DataSet m_stok;
    QDateEdit *m_tarih1 = nullptr;
    QDateEdit *m_tarih2 = nullptr;
    QTabWidget *m_pages = nullptr;
    QWidget *m_tabsiparis = nullptr;
    QWidget *m_tabstok = nullptr;
    widgets::DataGrid *m_siparisGrid = nullptr;
    widgets::DataGrid *m_stokGrid = nullptr;
};

// the fields of the two reports, as the window keeps them
QList<wire::FieldDef> siparisAlanlari();
QList<wire::FieldDef> stokAlanlari();

// The server's rows in the window's own fields, taken by name: a date
// field keeps the day only, a text is cut to its field's size, columns the
// window has no field for are dropped. Raises a WireError naming a field
// the answer lacks.
wire::Table copyIntoFields(const wire::Table &answer, const QList<wire::FieldDef> &fields);

// "Raporlar" of the general menu: the window, modally.
void RaporlariGoster(PageHost &host);
// connects "Raporlar" of the host's general menu
void installReports(PageHost &host);
