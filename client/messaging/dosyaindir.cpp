/*
 * Downloads the update installer over HTTP into a fixed local path and shows its progress; on
 * success it starts the installer silently and ends the program, and every failure is shown and
 * also ends the program. The download starts once, from whichever comes first: the window being
 * activated or the zero-delay timer queued when it is shown. Received chunks go straight into a
 * QSaveFile, so the installer's name appears only after commit. When the reply finishes, its
 * status, encoding and length are checked before the file is committed and launched. The launch
 * can be replaced process-wide through a static launcher, and the sign-in's update step is wired
 * up at the end.
 */
#include "dosyaindir.h"

#include "client/app/girisform.h"
#include "client/app/helpers.h"
#include "client/app/messages.h"
#include "client/app/process.h"
#include "client/app/workstation.h"
#include "client/server/webaddresses.h"
#include "client/widgets/style.h"

#include <QCloseEvent>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QGuiApplication>
#include <QKeyEvent>
#include <QLabel>
#include <QNetworkAccessManager>
#include <QNetworkReply>
#include <QNetworkRequest>
#include <QProgressBar>
#include <QSaveFile>
#include <QScreen>
#include <QTimer>
#include <QVBoxLayout>

#include <limits>

using namespace Qt::StringLiterals;

namespace {

constexpr int kZamanAsimiMs = 60000;

// Process-wide launcher, empty until a test sets one; while empty, KurulumuCalistir starts the
// real program instead.
Tdosyaindir::Launcher &launcher()
{
    static Tdosyaindir::Launcher l;
    return l;
}

QNetworkRequest downloadRequest(const QUrl &address)
{
    QNetworkRequest request(address);
    request.setRawHeader("Accept",
                         "text/html,application/xhtml+xml,application/xml;q=0.9,image/webp,image/apng,*/*;q=0.8");
    // named here, Qt leaves a packed answer packed: such an answer is refused
    request.setRawHeader("Accept-Encoding", "gzip, deflate");
    request.setRawHeader("Accept-Language", "en-US,tr-TR;q=0.8,tr;q=0.6,en;q=0.4");
    request.setRawHeader("User-Agent", "Mozilla/5.0 (Windows NT 10.0; Win64; x64) AppleWebKit/537.36 (KHTML, like "
                                       "Gecko) Chrome/60.0.3112.32 Safari/537.36");
    // no byte for this long, from connecting to the last one, is a failure
    request.setTransferTimeout(kZamanAsimiMs);
    // Redirects are followed unless they would step down from HTTPS to HTTP, no cookie jar is read
    // or written, and the cache is bypassed so every download comes from the network.
    request.setAttribute(QNetworkRequest::RedirectPolicyAttribute, QNetworkRequest::NoLessSafeRedirectPolicy);
    request.setAttribute(QNetworkRequest::CookieLoadControlAttribute, QNetworkRequest::Manual);
    request.setAttribute(QNetworkRequest::CookieSaveControlAttribute, QNetworkRequest::Manual);
    request.setAttribute(QNetworkRequest::CacheLoadControlAttribute, QNetworkRequest::AlwaysNetwork);
    return request;
}

// a QProgressBar counts in int: large files are shown in coarser steps
int progressUnits(qint64 bytes, qint64 total)
{
    // Worked: a total of 5,000,000,000 bytes gives 5,000,000,000 / 2,147,483,647 = 2, plus 1, a
    // scale of 3, so the bar's maximum becomes 1,666,666,666 and fits in int; any total below
    // INT_MAX gives a scale of 1, counting plain bytes.
    const qint64 scale = total / std::numeric_limits<int>::max() + 1;
    return int(bytes / scale);
}

} // namespace

Tdosyaindir::Tdosyaindir(int announcedVersion, QWidget *owner)
    : QDialog(owner, Qt::Tool | Qt::WindowTitleHint | Qt::WindowCloseButtonHint)
    , m_address(adresler::guncellemeAdresi())
    , m_http(new QNetworkAccessManager(this))
{
    setObjectName(u"dosyaindir"_s);
    setWindowTitle(u"Dosya İndir"_s);
    setFixedSize(543, 309);

    auto *column = new QVBoxLayout(this);
    column->setContentsMargins(12, 12, 12, 12);
    m_sLabel1 = new QLabel(this);
    m_sLabel1->setObjectName(u"sLabel1"_s);
    m_sLabel1->setFont(style::tahoma(27));
    m_sLabel1->setAlignment(Qt::AlignCenter);
    m_sLabel1->setWordWrap(true);
    m_sLabel1->setTextFormat(Qt::PlainText);
    // Plain-text lines joined with CR LF, ending with the announced version and this program's own
    // number.
    m_sLabel1->setText(u"Varko B2B Programının\r\nYeni versiyonu indirilecektir\r\nLütfen Bekleyiniz...!\r\nVersion: "_s
                       + QString::number(announcedVersion) + u'-' + QString::number(kProgramSurumu));
    column->addWidget(m_sLabel1, 1);

    m_bilgi = new QLabel(this);
    m_bilgi->setObjectName(u"bilgi"_s);
    m_bilgi->setFont(style::tahoma(13, true));
    m_bilgi->setTextFormat(Qt::PlainText);
    column->addWidget(m_bilgi);
    m_progressBar = new QProgressBar(this);
    m_progressBar->setObjectName(u"ProgressBar1"_s);
    // Holds 0..100 only until the first progress step replaces the maximum with the file's size in
    // progress units.
    m_progressBar->setRange(0, 100);
    m_progressBar->setValue(0);
    m_progressBar->setTextVisible(false);
    column->addWidget(m_progressBar);
}

Tdosyaindir::~Tdosyaindir()
{
    // a download still running has nobody left to tell
    if (m_reply) {
        // Disconnecting first keeps the finished signal that abort sends from reaching
        // downloadFinished on a window being destroyed.
        m_reply->disconnect(this);
        m_reply->abort();
    }
}

QString Tdosyaindir::kurulumDosyasi()
{
    return QDir(YerelVeriKlasoruAl()).filePath(u"VARKOSetup.exe"_s);
}

QString Tdosyaindir::IlerlemeMetni(qint64 received, qint64 total, const QLocale &locale)
{
    QLocale plain = locale;
    plain.setNumberOptions(QLocale::OmitGroupSeparator);
    auto fixed = [&plain](double v) { return plain.toString(v, 'f', 2); };
    // Example: 3,145,728 of 4,194,304 bytes in a Turkish locale gives "Bilgi: %75,00  İndirilen:
    // 3,00/4,00 Mb".
    const double percent = double(received) / double(total) * 100.0;
    return u"Bilgi: %"_s + fixed(percent) + u"  İndirilen: "_s + fixed(double(received) / 1024 / 1024) + u'/'
           + fixed(double(total) / 1024 / 1024) + u" Mb"_s;
}

QString Tdosyaindir::mesaj() const
{
    return m_sLabel1->text();
}

QString Tdosyaindir::bilgi() const
{
    return m_bilgi->text();
}

void Tdosyaindir::setLauncher(Launcher l)
{
    launcher() = std::move(l);
}

bool Tdosyaindir::event(QEvent *event)
{
    // Activation can happen many times; GuncellemeIndir's own flag keeps the download to a single
    // start.
    if (event->type() == QEvent::WindowActivate)
        GuncellemeIndir();
    return QDialog::event(event);
}

void Tdosyaindir::showEvent(QShowEvent *event)
{
    QDialog::showEvent(event);
    if (const QScreen *s = screen())
        move(s->availableGeometry().center() - rect().center());
    // a window manager that never activates it must not leave it waiting
    QTimer::singleShot(0, this, &Tdosyaindir::GuncellemeIndir);
}

void Tdosyaindir::closeEvent(QCloseEvent *event)
{
    // the program ends from here, downloaded or failed, never by closing
    event->ignore();
}

void Tdosyaindir::keyPressEvent(QKeyEvent *event)
{
    // Escape would reject the dialog; swallowing it keeps the window up until the download has
    // ended one way or the other.
    if (event->key() == Qt::Key_Escape)
        return;
    QDialog::keyPressEvent(event);
}

void Tdosyaindir::GuncellemeIndir()
{
    // The flag is shared by the activation and timer paths, and it is set before any failure, so a
    // failed start is never retried.
    if (m_basladi)
        return;
    m_basladi = true;

    const QString path = kurulumDosyasi();
    // A leftover installer from an earlier run is removed first; if it cannot be removed, nothing
    // is downloaded.
    if (QFileInfo::exists(path) && !QFile::remove(path)) {
        fail(u"Eski kurulum dosyası silinemedi: %1"_s.arg(QDir::toNativeSeparators(path)));
        return;
    }
    // written beside and renamed when complete: a half file never carries
    // the installer's name
    m_file = std::make_unique<QSaveFile>(path);
    if (!m_file->open(QIODevice::WriteOnly)) {
        fail(u"Kurulum dosyası yazılamıyor: %1"_s.arg(m_file->errorString()));
        return;
    }
    m_written = 0;
    m_writeError.clear();
    m_reply = m_http->get(downloadRequest(m_address));
    connect(m_reply, &QNetworkReply::readyRead, this, &Tdosyaindir::writeReceived);
    connect(m_reply, &QNetworkReply::finished, this, &Tdosyaindir::downloadFinished);
}

void Tdosyaindir::showProgress(qint64 received, qint64 total)
{
    m_bilgi->setText(IlerlemeMetni(received, total));
    // Both values go through progressUnits with the same total, so maximum and value share one
    // scale; received is capped at total in case more arrives than was announced.
    m_progressBar->setMaximum(progressUnits(total, total));
    m_progressBar->setValue(progressUnits(qMin(received, total), total));
}

void Tdosyaindir::writeReceived()
{
    // After an abort the reply is closed, and after a failed write the rest is dropped; either way
    // answerProblem reports it later.
    if (!m_reply->isOpen() || !m_writeError.isEmpty())
        return;
    const QByteArray chunk = m_reply->readAll();
    if (chunk.isEmpty())
        return;
    if (m_file->write(chunk) != chunk.size()) {
        // a full disk: the rest would go nowhere
        m_writeError = m_file->errorString();
        m_reply->abort();
        return;
    }
    m_written += chunk.size();
    // counted here rather than from Qt's progress signal, which it sends
    // at most every so often and so may hold back the last step; an
    // answer without a length leaves the line as it is
    const QVariant announced = m_reply->header(QNetworkRequest::ContentLengthHeader);
    if (announced.isValid() && announced.toLongLong() > 0)
        showProgress(m_written, announced.toLongLong());
}

QString Tdosyaindir::answerProblem() const
{
    // The checks run in a fixed order and the first match wins: a local write error, no HTTP
    // status at all, a status other than 200, a compressed body, a byte count that differs from
    // Content-Length, any other reply error, then a missing length. An empty result means the file
    // may be committed.
    if (!m_writeError.isEmpty())
        return u"Kurulum dosyası yazılamadı: %1"_s.arg(m_writeError);
    const QVariant status = m_reply->attribute(QNetworkRequest::HttpStatusCodeAttribute);
    if (!status.isValid())
        return m_reply->errorString();
    if (status.toInt() != 200) {
        const QString reason = m_reply->attribute(QNetworkRequest::HttpReasonPhraseAttribute).toString().trimmed();
        // For example, a 404 with the reason "Not Found" gives "HTTP 404 Not Found"; without a
        // reason it gives only "HTTP 404".
        const QString answer = reason.isEmpty() ? QString::number(status.toInt())
                                                : QString::number(status.toInt()) + u' ' + reason;
        return u"Sunucu kurulum dosyasını vermedi (HTTP %1)."_s.arg(answer);
    }
    const QByteArray encoding = m_reply->rawHeader("Content-Encoding").trimmed().toLower();
    if (!encoding.isEmpty() && encoding != "identity")
        return u"Sunucu kurulum dosyasını sıkıştırılmış (%1) gönderdi."_s.arg(QString::fromLatin1(encoding));
    const QVariant announced = m_reply->header(QNetworkRequest::ContentLengthHeader);
    // Checked before the reply's own error, so a transfer cut off by a timeout reports how many of
    // the announced bytes arrived.
    if (announced.isValid() && m_written != announced.toLongLong())
        return u"Kurulum dosyası eksik indirildi (%1 / %2 bayt)."_s.arg(m_written).arg(announced.toLongLong());
    if (m_reply->error() != QNetworkReply::NoError)
        return m_reply->errorString();
    // without it a cut-off answer cannot be told from a whole one
    if (!announced.isValid())
        return u"Sunucu kurulum dosyasının uzunluğunu bildirmedi."_s;
    return QString();
}

void Tdosyaindir::downloadFinished()
{
    // Drains bytes that came in with the finished signal but were not read yet, so the length
    // check counts them all.
    writeReceived();
    const QString problem = answerProblem();
    // answerProblem has read the reply already; it is released before the launch or the failure,
    // so the destructor no longer finds it to abort.
    m_reply->deleteLater();
    m_reply = nullptr;
    if (!problem.isEmpty()) {
        fail(problem);
        return;
    }
    // Commit moves the finished temporary file onto the installer path; only after that is it
    // launched.
    if (!m_file->commit()) {
        fail(u"Kurulum dosyası yazılamadı: %1"_s.arg(m_file->errorString()));
        return;
    }
    m_file.reset();
    KurulumuCalistir(kurulumDosyasi());
}

void Tdosyaindir::KurulumuCalistir(const QString &file)
{
    // Both launchers get the file path and the silent-install parameter; a false result goes to
    // fail.
    const bool started = launcher() ? launcher()(file, u"/silent"_s) : startProgram(file, u"/silent"_s);
    if (!started) {
        fail(u"Kurulum programı başlatılamadı: %1"_s.arg(QDir::toNativeSeparators(file)));
        return;
    }
    process::end(0);
    // only under a test's ender does the program get here
    accept();
}

void Tdosyaindir::fail(const QString &reason)
{
    // nothing of a failed download keeps the installer's name
    m_file.reset();
    MesajGoster(u"Hata Oluştu !\r\nHata: "_s + reason, MesajTipi::Hata, kTamam, Dugme::OK, this);
    process::end(0);
    // Reached only when process::end returns; reject then ends exec in GuncellemeYap.
    reject();
}

void GuncellemeYap(QWidget *owner, int announcedVersion)
{
    Tdosyaindir window(announcedVersion, owner);
    window.exec();
}

void installUpdateAtSignIn()
{
    Tgirisform::Steps steps = Tgirisform::steps();
    steps.guncellemeYap = [](QWidget *owner, int announcedVersion) { GuncellemeYap(owner, announcedVersion); };
    Tgirisform::setSteps(steps);
}
