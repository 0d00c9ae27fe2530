#pragma once

#include "client/widgets/dataset.h"
#include "wire/records.h"

#include <QDialog>

class QLabel;
class QPlainTextEdit;

namespace widgets {
class DataGrid;
class TotalsPanel;
}

// The five figures of an order's totals panel.
struct SiparisToplamlari
{
    double toplam = 0;    // T: sum of TUTAR
    double indirim = 0;   // I: sum of INDIRIMTUTAR
    double araToplam = 0; // A = T − I
    double vergi = 0;     // V: a flat 20 % of A
    double genel = 0;     // G = A + V
};

// Sums every line with round2 after each addition; the tax is 20 % of the
// net amount, whatever the lines' own VAT says.
SiparisToplamlari SiparisToplamHesapla(const widgets::DataSet &lines);

// "Sipariş Ayrıntısı": the lines of one order with delivered and remaining
// quantities, its totals and its footer. The opener fills `sepet` and
// `asagi`, then calls SepetHesapla.
class Tayrinti_siparis : public QDialog
{
    Q_OBJECT

public:
    explicit Tayrinti_siparis(QWidget *parent = nullptr);
    ~Tayrinti_siparis() override;

    widgets::DataSet &sepet() { return m_sepet; }
    wire::TSiparisDipAyrinti &asagi() { return m_asagi; }
    widgets::DataGrid *grid() const { return m_grid; }

    // the totals, then the footer (DipYaz)
    void SepetHesapla();
    // the footer's labels and memos, then the window's place on the screen
    void DipYaz();
    void exportToExcel();

private:
    widgets::DataSet m_sepet;
    wire::TSiparisDipAyrinti m_asagi;
    widgets::DataGrid *m_grid = nullptr;
    widgets::TotalsPanel *m_totals = nullptr;
    QLabel *m_sipdurun = nullptr;
    QLabel *m_teslimcinsi = nullptr;
    QLabel *m_kargocinsi = nullptr;
    QLabel *m_kargo = nullptr;
    QLabel *m_veren = nullptr;
    QPlainTextEdit *m_sizin = nullptr;
    QPlainTextEdit *m_bizim = nullptr;
};
