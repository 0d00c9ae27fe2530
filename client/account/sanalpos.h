#pragma once

#include "client/app/pagehost.h"

#include <QObject>
#include <QPointer>

class QLabel;
class QWebEngineView;

// The payment page's address: the payment base of the addresses in use
// (HTTPS on the public host, plain HTTP in-house) + "velkart.html?carino="
// + the customer number + "&sube=MERKEZ&firmasi=" + the customer's name +
// "&bakiye=" + the balance text. Each value is percent-encoded as a query
// value, so that a name with "&", "#", "+" or a blank arrives as it is
// written; the keys, their order and "MERKEZ" are the page's interface.
QString odemeSayfasiAdresi(int carino, const QString &cariAdi, const QString &bakiye);

// The "Sanal Pos" tab: on every showing, the customer's balance from the
// server, then the distributor's card-payment page for it in a browser.
class PaymentPage : public QObject
{
    Q_OBJECT

public:
    explicit PaymentPage(PageHost &host);

    // the balance text of the session's customer; empty when it could not
    // be fetched (the server's empty answer included)
    QString CariDurumAl();
    void ssShow();

    // what the tab says after a showing
    QLabel *status() const { return m_status; }
    // the address of the last page opened, empty when none was
    QString lastAddress() const { return m_lastAddress; }

private:
    void showEmbedded(const QString &address);

    PageHost &m_host;
    QLabel *m_status = nullptr;
    QPointer<QWebEngineView> m_sitem; // made only when the embedded browser is fit for the page
    QString m_lastAddress;
};
