#pragma once

#include "wire/records.h"

#include <QDialog>

class QLabel;
class QLineEdit;
class QPushButton;
class Session;

// "Şifre Değiştirme İsteği": the firm's address, tax and contact details
// and the wanted user name, password, mail address and cargo depot, sent
// to the distributor as a request. Works on the user-interface thread;
// the window stays open after a send.
class Tkullanicikayit : public QDialog
{
    Q_OBJECT

public:
    // Ac: fills the fields from the session record and the contact card of
    // this workstation's customer account (asked for here)
    explicit Tkullanicikayit(Session &session, QWidget *owner = nullptr);

    // the firm fields from the contact card; left empty when the server
    // cannot be reached
    void CariBilgisiDoldur();
    // every required field is filled; otherwise the first blank one is
    // selected and focused and the user is told which
    bool IstekKontrol();
    // sends the request as typed; "İsteğiniz Gönderildi!" after an answer
    void SifreIstegiGonder();

private:
    QLineEdit *addEdit(const QString &name);

    Session &m_session;
    const wire::TSonucBilgisi m_bilgim;
    const QString m_idsi;
    QLabel *m_lblid = nullptr;
    QLineEdit *m_firmaadi = nullptr;
    QLineEdit *m_adres1 = nullptr;
    QLineEdit *m_adres2 = nullptr;
    QLineEdit *m_ilce = nullptr;
    QLineEdit *m_sehir = nullptr;
    QLineEdit *m_telefon = nullptr;
    QLineEdit *m_fax = nullptr;
    QLineEdit *m_vd = nullptr;
    QLineEdit *m_vn = nullptr;
    QLineEdit *m_yetkili = nullptr;
    QLineEdit *m_kullaniciadi = nullptr;
    QLineEdit *m_sifre = nullptr;
    QLineEdit *m_mail = nullptr;
    QLineEdit *m_kargoambar = nullptr;
};

// "Şifre Değiştirme İsteği" of the general menu: the window, modally.
void SifreDegistirmeIstegiAc(Session &session, QWidget *owner);
