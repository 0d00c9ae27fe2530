#pragma once

#include "client/widgets/dataset.h"
#include "wire/datapacket.h"

#include <QDialog>
#include <QList>

class QButtonGroup;
class QComboBox;
class QGroupBox;
class QLabel;
class QPlainTextEdit;
class QPushButton;
class Session;

// The order confirmation ("Sipariş Onay"): who orders for which customer
// and for how much, the account warning, and the delivery type, cargo type
// and cargo firm the order is sent with. It sends nothing itself: after
// the OK result the opener reads td, kt, KN and the note.
class TONAYSIP : public QDialog
{
    Q_OBJECT

public:
    // the main window's session (not owned); fills the summary and loads
    // the choices
    TONAYSIP(QWidget *owner, Session &session, const QString &mesaj, const QString &_toplam);

    int td = 0; // delivery type id
    int kt = 0; // cargo type id
    int KN = 0; // cargo firm number
    QString aciklama() const;

    void KargolariDoldur(int turId);

    // the controls, for the opener and for tests
    QGroupBox *teslimbox = nullptr;
    QGroupBox *boxkargo = nullptr;
    QComboBox *kargocombo = nullptr;
    QLabel *uyarikargo = nullptr;
    QPlainTextEdit *aciklamagir = nullptr;
    QLabel *Label2 = nullptr; // summary
    QLabel *Label3 = nullptr; // account warning
    QPushButton *evet = nullptr;
    QPushButton *hayir = nullptr;
    widgets::DataSet kargo;

    // ids attached to the items, in their order
    const QList<int> &deliveryTypeIds() const { return m_deliveryTypeIds; }
    const QList<int> &cargoTypeIds() const { return m_cargoTypeIds; }
    QButtonGroup *deliveryTypeGroup() const { return m_teslim; }
    QButtonGroup *cargoTypeGroup() const { return m_kargoTur; }

private:
    void SecenekleriDoldur();
    void onCargoTypeChosen();
    void onFirmChanged();
    void confirm();
    void fillGroup(QGroupBox *box, QButtonGroup *group, QList<int> &ids, const wire::Table &rows);

    Session &m_session; // not owned
    QString toplam;
    QButtonGroup *m_teslim = nullptr;
    QButtonGroup *m_kargoTur = nullptr;
    QList<int> m_deliveryTypeIds;
    QList<int> m_cargoTypeIds;
};
