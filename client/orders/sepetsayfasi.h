#pragma once

#include "client/app/pagehost.h"
#include "client/catalogue/basketactions.h"
#include "client/widgets/dataset.h"

#include <QObject>

class QLabel;
class QMenu;

namespace widgets {
class DataGrid;
class TotalsPanel;
}

// The five figures of the totals panel.
struct SepetToplamlari
{
    double toplam = 0;    // T: sum of TUTAR
    double indirim = 0;   // I: sum of INDIRIMTUTAR
    double araToplam = 0; // A = T − I
    double vergi = 0;     // V: sum of VERGITUTARI
    double genel = 0;     // G = V + A
};

// Sums the selected lines (SEC = 1) with round2 after every addition.
SepetToplamlari SepetToplamHesapla(const widgets::DataSet &sepet);

// The basket page: the server's basket of the session's customer, its
// selection, totals and the order's sending. Every change is one server
// call followed by a reload; after every reload the totals panel and the
// tab's badge are written again. A change waits for its answer (the user's
// next step depends on it) while the window goes on painting.
class BasketPage : public QObject, public BasketActions
{
    Q_OBJECT

public:
    explicit BasketPage(PageHost &host);

    // BasketActions
    const widgets::DataSet &sepetVerisi() const override { return m_sepet; }
    void SepetGetir() override;
    void SepeteEkle(const widgets::DataSet &kaynak, int record, double miktar, double fiyat, double ind1,
                    double ind2, double ind3, double ind4) override;
    void SepetSatirGuncelle(int sirano, double miktar, double fiyat) override;

    // stores one line's selection on the server; false when it refused
    bool SepetSecimYaz(int sirano, int secim);
    // the tab page was shown: the overdue warning's check and the load,
    // side by side in the background
    void loadInBackground();
    // fetches the overdue warning of the session's customer into
    // lbluyarbakiye (empty when there is none or the check failed)
    void CariBakiyeUyariBak();
    // the focused line: its selection when "Seç" is focused, else the
    // change dialog
    void changeFocusedLine();
    void deleteFocusedLine();
    void deleteAll();
    void selectAll(bool selected);
    void exportToExcel();
    void send();
    bool SiparisGonder(int teslim, int kargo, const QString &aciklama, int kargoyeni);

    widgets::DataGrid *grid() const { return m_grid; }
    QMenu *menu() const { return m_menu; }
    QLabel *warningLabel() const { return m_lbluyarbakiye; }
    widgets::TotalsPanel *totals() const { return m_totals; }
    bool isLoading() const { return m_loading; }

signals:
    // the basket was loaded again (the panel and the badge are up to date)
    void loaded();
    // an overdue check ended (the label holds its text if it was the
    // current customer's)
    void warningChecked();

private:
    void afterLoad();
    void applyUserType(int musteriTipi);
    // the weighted layout on a wide screen, best fit on a narrow one
    void layOutColumns();
    void writeTotals();
    void toggleSelection(int record);

    PageHost &m_host;
    widgets::DataSet m_sepet;
    widgets::DataGrid *m_grid = nullptr;
    QMenu *m_menu = nullptr;
    QLabel *m_lbluyarbakiye = nullptr;
    widgets::TotalsPanel *m_totals = nullptr;
    bool m_loading = false;
};
