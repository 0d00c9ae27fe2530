#pragma once

#include <QDialog>
#include <QLocale>
#include <QUrl>

#include <functional>
#include <memory>

class QLabel;
class QNetworkAccessManager;
class QNetworkReply;
class QProgressBar;
class QSaveFile;

// "Dosya İndir": the automatic update. Downloads the installer of the
// version the server announced into the local application-data folder,
// starts it silently and ends the program. A failure is shown and ends the
// program as well: it never goes on past the sign-in with another version.
//
// The download runs asynchronously while the window is shown modally, so
// the window keeps painting; closing it is ignored until the program ends.
// The installer is started only when the answer was 200, announced its
// length and the file holds exactly that many bytes.
class Tdosyaindir : public QDialog
{
    Q_OBJECT

public:
    // the version the server announced
    explicit Tdosyaindir(int announcedVersion, QWidget *owner = nullptr);
    ~Tdosyaindir() override;

    // local application data + "VARKOSetup.exe"
    static QString kurulumDosyasi();
    // the status line for `received` of `total` bytes: "Bilgi: %25,00
    // İndirilen: 1,00/4,00 Mb" (two blanks before "İndirilen"), with the
    // locale's decimal separator and no grouping
    static QString IlerlemeMetni(qint64 received, qint64 total, const QLocale &locale = QLocale());

    // Starts the download, once; later calls do nothing.
    void GuncellemeIndir();
    bool basladi() const { return m_basladi; }

    QString mesaj() const;
    QString bilgi() const;
    QProgressBar *ilerleme() const { return m_progressBar; }

    // Starts the downloaded installer; tests replace it, nullptr restores
    // the real one (the shell's "open" with the parameter).
    using Launcher = std::function<bool(const QString &file, const QString &parameter)>;
    static void setLauncher(Launcher launcher);

protected:
    bool event(QEvent *event) override;
    void showEvent(QShowEvent *event) override;
    void closeEvent(QCloseEvent *event) override;
    void keyPressEvent(QKeyEvent *event) override;

private:
    // the status line and the bar for `received` of the announced `total`
    void showProgress(qint64 received, qint64 total);
    void writeReceived();
    void downloadFinished();
    QString answerProblem() const;
    void KurulumuCalistir(const QString &file);
    // "Hata Oluştu !" with the reason, then the end of the program
    void fail(const QString &reason);

    QUrl m_address;
    bool m_basladi = false;
    QLabel *m_sLabel1 = nullptr;
    QLabel *m_bilgi = nullptr;
    QProgressBar *m_progressBar = nullptr;
    QNetworkAccessManager *m_http = nullptr;
    QNetworkReply *m_reply = nullptr;
    std::unique_ptr<QSaveFile> m_file;
    qint64 m_written = 0;
    QString m_writeError;
};

// The sign-in's update step: the window, modally, for the announced
// version. It ends the program.
void GuncellemeYap(QWidget *owner, int announcedVersion);

// Puts the update step into the sign-in; its other steps are kept.
void installUpdateAtSignIn();
