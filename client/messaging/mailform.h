#pragma once

#include <QDialog>
#include <QStringList>

#include <memory>

class QLineEdit;
class QPlainTextEdit;
class QPushButton;
class ServerConnection;
class Session;

// "Mail Gönder": a subject and a free text, sent through the server with
// the contact card of the customer account registered for this
// workstation (never that of a customer a representative has selected).
// The send runs in the background on the window's own connection; the
// window stays open and may send again.
class Tmailform : public QDialog
{
    Q_OBJECT

public:
    // Ac: the session is not owned and outlives the window
    explicit Tmailform(Session &session, QWidget *owner = nullptr);
    ~Tmailform() override;

    // subject and text are not blank; otherwise the first blank one is
    // selected and focused and the user is told
    bool MailKontrol();
    // "Gönder"
    void Button2Click();
    // between the click that passed the check and the answer
    bool sending() const;

    QLineEdit *baslik() const { return m_baslik; }
    QPlainTextEdit *konu() const { return m_konu; }

public slots:
    // "Kapat" and the window's own closing do nothing while a mail is sent
    void reject() override;

private:
    Session &m_session;
    std::shared_ptr<ServerConnection> m_con;
    const QString m_idsi;
    QLineEdit *m_baslik = nullptr;
    QPlainTextEdit *m_konu = nullptr;
    QPushButton *m_button2 = nullptr; // "Gönder"
    QPushButton *m_button1 = nullptr; // "Kapat"
};

// The memo's lines as the mail carries them: a final line break ends the
// last line rather than starting an empty one.
QStringList MemoSatirlari(const QString &text);

// The lines joined by ",": a line holding a blank, a control character, a
// comma or a double quote is written in double quotes with each double
// quote doubled; the others as they are.
QString VirgulluMetin(const QStringList &lines);

// "Mail Gönder" of the general menu: the window, modally.
void MailFormuAc(Session &session, QWidget *owner);
