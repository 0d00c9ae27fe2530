#pragma once

#include "client/widgets/dataset.h"
#include "wire/records.h"

#include <optional>

#include <QDialog>

class QAction;
class QLabel;
class QMenu;
class QPlainTextEdit;
class QPushButton;
class Session;

namespace widgets {
class DataGrid;
class TotalsPanel;
}

// "Bakiye Siparişler": the open balance lines of one customer with their
// totals and the footer of the focused line's order; a balance can be
// deleted, its quantity changed and (type 2) its price and discount.
// Embedded in the "Bakiyeler" tab or shown modally.
class Tbakiyesiparisler : public QDialog
{
    Q_OBJECT

public:
    // who opened the window; it decides the columns offered per user type
    enum class OpenedFrom { Tab, PreviousOrders, CustomerSelection };

    // the lines of customer carino, through the session (not owned, it
    // outlives the window); every call opens its connection once
    Tbakiyesiparisler(Session &session, int carino, QWidget *parent = nullptr);
    ~Tbakiyesiparisler() override;

    void setUpColumns(OpenedFrom acilis, int musteriTipi);
    // inside a tab page: no border, no "Kapat"
    void embedInPage();
    // left edge 50, the screen's width less 100, its height less 150
    void Goster();

    // load, totals, footer; false when the load failed (reported)
    bool BakiyeAlalim();
    void BakiyeToplamHesapla();
    // the footer of order idno, fetched in the background: while one
    // fetch runs, only the last order asked for is fetched next
    void BakiyeDipGetir(int idno);
    void BakiyeDipYaz();
    // no footer fetch is running or waiting
    bool footerSettled() const { return !m_dipFetching && !m_dipWanted; }

    // the three changes: true when the server took the call (the list is
    // then reloaded); a failure is reported and nothing is reloaded
    bool BakiyeSil(int stokno, int sirano, int stokharNo, const QString &barkod, double miktar, double kalan);
    bool BakiyeMiktarDegistir(int stokno, int sirano, int stokharNo, const QString &barkod, double yeniMiktar);
    bool BakiyeFiyatGuncelle(int sirano, int stokharNo, const QString &barkod, double miktar, double fiyat,
                             double indirim);

    // the menu items and buttons, on the focused row
    void deleteFocusedBalance();
    void changeFocusedQuantity();
    void changeFocusedPrice();
    void exportToExcel();

    widgets::DataSet &bakiyesepet() { return m_bakiyesepet; }
    widgets::DataGrid *grid() const { return m_grid; }
    QMenu *menu() const { return m_menu; }
    const wire::TSiparisDipAyrinti &asagi() const { return m_asagi; }

signals:
    // a footer fetched in the background has been written
    void footerShown();

private:
    QWidget *buildBottom();
    void onFocusedRecord(int record);
    QVariant alan(int record, QStringView name) const { return m_bakiyesepet.value(record, name); }
    // the session's record acting for this window's customer
    wire::TSonucBilgisi bilgi() const;
    void startFooterFetch(int idno);

    Session &m_session;
    const int m_carino;
    widgets::DataSet m_bakiyesepet;
    wire::TSiparisDipAyrinti m_asagi;
    bool m_focusReported = false;
    bool m_dipFetching = false;
    std::optional<int> m_dipWanted; // asked for while a fetch ran

    widgets::DataGrid *m_grid = nullptr;
    QMenu *m_menu = nullptr;
    QAction *m_fiyatDegistir = nullptr;
    QLabel *m_sipdurun = nullptr;
    QLabel *m_teslimcinsi = nullptr;
    QLabel *m_kargocinsi = nullptr;
    QLabel *m_kargo = nullptr;
    QLabel *m_veren = nullptr;
    QPlainTextEdit *m_sizin = nullptr;
    QPlainTextEdit *m_bizim = nullptr;
    widgets::TotalsPanel *m_totals = nullptr;
    QPushButton *m_kapat = nullptr;
};
