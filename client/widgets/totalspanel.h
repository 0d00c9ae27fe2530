#pragma once

#include <QGroupBox>
#include <QString>

class QLabel;

namespace widgets {

// The five figures under a list of order lines: "Toplam", "İndirim Toplam",
// "Ara Toplam", "Vergi" and, in bold, "Genel Toplam". The values are
// texts: each window formats its money as it must.
class TotalsPanel : public QGroupBox
{
    Q_OBJECT

public:
    enum Figure { Toplam, IndirimToplam, AraToplam, Vergi, GenelToplam, FigureCount };

    // title may be empty (no frame caption); valueWidth is the minimum
    // width of the value column in pixels
    explicit TotalsPanel(const QString &title, int valueWidth, QWidget *parent = nullptr);

    void setValue(Figure figure, const QString &text);
    QString value(Figure figure) const;
    void setValues(const QString &toplam, const QString &indirim, const QString &araToplam, const QString &vergi,
                   const QString &genelToplam);

private:
    QLabel *m_values[FigureCount] = {};
};

} // namespace widgets
