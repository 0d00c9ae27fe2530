#pragma once

#include "client/widgets/dataset.h"

#include <QDialog>

class QPushButton;
class Session;

namespace widgets {
class DataGrid;
}

// "Evrak Ayrıntı": the payments that make up a collection, and for a card
// payment its receipt as a PDF ("PDF Al").
class Tayrinti_tahsilat : public QDialog
{
    Q_OBJECT

public:
    Tayrinti_tahsilat(Session &session, QWidget *owner);
    ~Tayrinti_tahsilat() override;

    enum class Yukleme { Yuklendi, BaglantiYok, Reddedildi };
    // Loads the collection's payments and its card-payment number. A
    // connection that cannot be opened leaves the window empty, without
    // "PDF Al"; a refused call is shown by the error report.
    Yukleme yukle(int idno);
    // money formats after the load
    void EnIyile();
    // "PDF Al": the receipt written to the documents folder only when it
    // arrived whole, then opened with the desktop's viewer
    void belgeyazClick();
    void exportToExcel();

    // the receipt's file: documents folder + "sanalposodeme" + number + ".pdf"
    static QString dekontYolu(int sirano);

    widgets::DataSet TAH;
    int sirano = 0; // card-payment number, above 0 when there is a receipt

    widgets::DataGrid *grid() const { return m_grid; }
    QPushButton *belgeyaz() const { return m_belgeyaz; }

private:
    Session &m_session; // not owned
    widgets::DataGrid *m_grid = nullptr;
    QPushButton *m_belgeyaz = nullptr;
};

// Opens the collection behind a statement line modally.
void TahsilatGoster(QWidget *owner, Session &session, int idno);
