#pragma once

#include "wire/records.h"

#include <QDialog>

#include <functional>
#include <optional>

class BusyIndicator;
class QCheckBox;
class QLineEdit;
class QPushButton;
class Session;

// the program's own version: a server that announces another one updates it
inline constexpr int kProgramSurumu = 1;

// The sign-in window: fetches the session record registered for this
// workstation and checks the typed user name and password against it.
// Accepted only when the sign-in succeeded; every other way out ends the
// program.
class Tgirisform : public QDialog
{
    Q_OBJECT

public:
    // the main window's session, whose record a successful sign-in fills;
    // it outlives the window
    explicit Tgirisform(Session &session, QWidget *parent = nullptr);

    QString idsi() const { return m_idsi; }

    // The steps that belong to other windows; each is replaceable so that
    // the sign-in can be driven on its own.
    struct Steps
    {
        // the update window over the sign-in window, for the version the
        // server announced; it ends the program
        std::function<void(QWidget *owner, int announcedVersion)> guncellemeYap;
        // the web request form at the given address, shown modally
        std::function<void(const QString &url)> istekFormuAc;
        // the customer selection; true only when a customer was chosen
        std::function<bool(Session &)> cariSectir;
    };
    static void setSteps(const Steps &steps);
    static Steps steps();

    // how often the external address is asked for before giving up
    static void setAddressLookupAttempts(int attempts);

    // the workstation's external IPv4 address, trimmed; empty after the
    // bounded retries
    static QString DisIpBul();

    // "ayar.ini" in the per-user data folder
    static QString settingsFile();

protected:
    bool eventFilter(QObject *watched, QEvent *event) override;
    void keyPressEvent(QKeyEvent *event) override;

private:
    void buildLayout();
    void AyarOku();
    void AyarYaz();
    void Button1Click();
    void Devamet(const QString &address);
    void finishSignIn(const std::optional<wire::TSonucBilgisi> &fetched);
    void fail(const QString &text, int messageType);
    void IstekFormuAc(const QString &baseAddress);

    Session &m_session;
    QString m_idsi;

    QLineEdit *m_adi = nullptr;
    QLineEdit *m_sifre = nullptr;
    QCheckBox *m_benihatirla = nullptr;
    QPushButton *m_button1 = nullptr;
    QPushButton *m_button2 = nullptr;
    BusyIndicator *m_busy = nullptr;
};
