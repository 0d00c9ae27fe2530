/*
 * The sign-in dialog fills the session's record and decides whether the program goes on. A click
 * on Giriş runs DisIpBul off the UI thread, then Devamet sets the session connection's host, port
 * and credentials and calls BuyukGetir. finishSignIn copies the fetched record into the session
 * and checks, in order, the version, the registration, the typed name and password, the active
 * flag and the customer type. Steps that open other windows live in a function-local static shared
 * by every instance, as does the address lookup count; both should be set before the dialog runs.
 */
#include "girisform.h"

#include "await.h"
#include "busyindicator.h"
#include "inifile.h"
#include "messages.h"
#include "pictures.h"
#include "process.h"
#include "session.h"
#include "uppercaselineedit.h"
#include "workstation.h"

#include "client/server/webaddresses.h"
#include "client/widgets/style.h"

#include <QApplication>
#include <QCheckBox>
#include <QDir>
#include <QEventLoop>
#include <QGridLayout>
#include <QKeyEvent>
#include <QLabel>
#include <QNetworkAccessManager>
#include <QNetworkReply>
#include <QPainter>
#include <QPushButton>
#include <QThread>

using namespace Qt::StringLiterals;

namespace {

// Keys of the one section this dialog uses in ayar.ini; IniFile compares section and key names
// without regard to case.
const QString kSection = u"kullanici"_s;
const QString kIsim = u"isim"_s;
const QString kSifre = u"sifre"_s;
const QString kHatirla = u"hatırla"_s;

const QString kBaglantiKurulamiyorDeneyiniz = u"Bağlantı Kurulamıyor Lütfen Tekrar Deneyiniz !"_s;
const QString kBaglantiKurulamadi = u"Bağlantı Kurulamadı !"_s;
const QString kKullaniciHatali = u"Kullanıcı Adı ve Şifre Hatalı Lütfen Tekrar Deneyiniz !"_s;

// Shared by every dialog for the program's life: 5 until setAddressLookupAttempts changes it, and
// never below 1 after that.
int &lookupAttempts()
{
    static int attempts = 5;
    return attempts;
}

// Empty until setSteps runs. An empty guncellemeYap or istekFormuAc is skipped, but the program
// still ends; an empty cariSectir counts as no customer chosen.
Tgirisform::Steps &currentSteps()
{
    static Tgirisform::Steps steps;
    return steps;
}

QLabel *captionLabel(const QString &text, QWidget *parent)
{
    auto *label = new QLabel(text, parent);
    label->setStyleSheet(u"QLabel { color: white; background: %1; font-weight: bold; padding: 3px; }"_s.arg(
        style::kBrandRed.name()));
    return label;
}

} // namespace

Tgirisform::Tgirisform(Session &session, QWidget *parent)
    : QDialog(parent)
    , m_session(session)
{
    setWindowTitle(u"Giriş"_s);
    // its own taskbar entry: the main window is not visible yet
    setWindowFlags(Qt::Dialog | Qt::WindowTitleHint | Qt::WindowCloseButtonHint);
    buildLayout();

    // The general addresses are the default; Button1Click switches to the internal ones only when
    // the looked-up address equals icDisAdres.
    adresler::GenelAdresleriKullan();
    // Read once and reused for the credentials, BuyukGetir and the request form.
    m_idsi = CihazKimligiAl();
    // Must come after buildLayout, because it writes into the fields and the check box.
    AyarOku();
}

void Tgirisform::buildLayout()
{
    setFixedSize(460, 300);
    auto *grid = new QGridLayout(this);
    grid->setContentsMargins(20, 16, 20, 16);

    auto *logo = new QLabel(this);
    logo->setPixmap(pictures::logo(QSize(180, 64)));
    grid->addWidget(logo, 0, 0, 1, 3, Qt::AlignHCenter);

    m_adi = new UpperCaseLineEdit(this);
    m_adi->setObjectName(u"adi"_s);
    m_sifre = new UpperCaseLineEdit(this);
    m_sifre->setObjectName(u"sifre"_s);
    m_sifre->setEchoMode(QLineEdit::Password);
    m_sifre->setStyleSheet(u"lineedit-password-character: 42;"_s); // "*"
    m_benihatirla = new QCheckBox(u"Beni hatırla"_s, this);
    m_benihatirla->setObjectName(u"benihatirla"_s);
    m_benihatirla->setChecked(true);

    grid->addWidget(captionLabel(u" Kullanıcı Adı:"_s, this), 1, 0);
    grid->addWidget(m_adi, 1, 1, 1, 2);
    grid->addWidget(captionLabel(u" Şifre:"_s, this), 2, 0);
    grid->addWidget(m_sifre, 2, 1, 1, 2);
    grid->addWidget(m_benihatirla, 3, 1);

    m_busy = new BusyIndicator(this);
    m_button1 = new QPushButton(u"Giriş"_s, this);
    m_button1->setObjectName(u"Button1"_s);
    // Without auto-default, Return in a field does not press a button through the dialog;
    // eventFilter decides what Return does instead.
    m_button1->setAutoDefault(false);
    m_button2 = new QPushButton(u"Vazgeç"_s, this);
    m_button2->setObjectName(u"Button2"_s);
    m_button2->setAutoDefault(false);
    auto *buttons = new QHBoxLayout;
    buttons->addWidget(m_busy);
    buttons->addStretch();
    buttons->addWidget(m_button1);
    buttons->addWidget(m_button2);
    grid->addLayout(buttons, 4, 0, 1, 3);

    auto *contact = new QLabel(u"Varko Otomotiv Yedek Parça A.Ş. · Sanayi Mah. Motor Sok. No: 12, İstanbul\n"
                               "destek@varko.com.tr · Tel: 0 212 555 01 01 · 0 212 555 01 02"_s,
                               this);
    contact->setObjectName(u"iletisim"_s);
    contact->setAlignment(Qt::AlignCenter);
    contact->setStyleSheet(style::textColour(style::kDarkSlate) + u" font-size: 11px;"_s);
    grid->addWidget(contact, 5, 0, 1, 3);

    // Return in the name field moves to the password, and Return in the password field presses
    // Giriş.
    m_adi->installEventFilter(this);
    m_sifre->installEventFilter(this);
    connect(m_button1, &QPushButton::clicked, this, &Tgirisform::Button1Click);
    // Vazgeç ends the process with code 0 instead of rejecting, so the caller never sees a
    // rejected dialog from it.
    connect(m_button2, &QPushButton::clicked, this, [] { process::end(0); });
}

void Tgirisform::setSteps(const Steps &steps)
{
    currentSteps() = steps;
}

Tgirisform::Steps Tgirisform::steps()
{
    return currentSteps();
}

void Tgirisform::setAddressLookupAttempts(int attempts)
{
    // Zero or a negative count becomes 1, so DisIpBul always asks at least once.
    lookupAttempts() = qMax(1, attempts);
}

QString Tgirisform::settingsFile()
{
    return QDir(VeriKlasoruAl()).filePath(u"ayar.ini"_s);
}

void Tgirisform::AyarOku()
{
    IniFile ini(settingsFile());
    // A missing file keeps the defaults from buildLayout: the box checked and both fields empty.
    if (!ini.exists())
        return;
    ini.load();
    // A missing or unreadable key counts as remembered; name and password are filled only when it
    // is.
    m_benihatirla->setChecked(ini.boolValue(kSection, kHatirla, true));
    if (m_benihatirla->isChecked()) {
        m_adi->setText(ini.value(kSection, kIsim));
        m_sifre->setText(ini.value(kSection, kSifre));
    }
}

void Tgirisform::AyarYaz()
{
    IniFile ini(settingsFile());
    // Loaded first so that sections and keys this dialog does not write survive the rewrite. Name
    // and password are written even when the box is unchecked; AyarOku then ignores them.
    ini.load();
    ini.setValue(kSection, kIsim, m_adi->text());
    ini.setValue(kSection, kSifre, m_sifre->text());
    ini.setBoolValue(kSection, kHatirla, m_benihatirla->isChecked());
    ini.save();
}

bool Tgirisform::eventFilter(QObject *watched, QEvent *event)
{
    if (event->type() != QEvent::KeyPress)
        return QDialog::eventFilter(watched, event);
    const auto *key = static_cast<QKeyEvent *>(event);
    if (key->key() != Qt::Key_Return && key->key() != Qt::Key_Enter)
        return QDialog::eventFilter(watched, event);

    if (watched == m_adi) {
        if (m_adi->text().trimmed().isEmpty()) {
            QApplication::beep();
            MesajGoster(u"Lütfen kullanıcı adını giriniz !"_s, MesajTipi::Uyari, kTamam, Dugme::OK, this);
            m_adi->selectAll();
            m_adi->setFocus();
        } else {
            m_sifre->selectAll();
            m_sifre->setFocus();
        }
        // Returning true swallows the key, so the dialog never gets this Return.
        return true;
    }
    if (watched == m_sifre) {
        if (m_sifre->text().trimmed().isEmpty()) {
            QApplication::beep();
            MesajGoster(u"Lütfen kullanıcı şifresini giriniz !"_s, MesajTipi::Uyari, kTamam, Dugme::OK, this);
            m_sifre->selectAll();
            m_sifre->setFocus();
        } else if (m_button1->isEnabled()) {
            m_button1->click();
        }
        return true;
    }
    return QDialog::eventFilter(watched, event);
}

void Tgirisform::keyPressEvent(QKeyEvent *event)
{
    // Escape would reject the dialog behind the program's back
    if (event->key() == Qt::Key_Escape)
        return;
    QDialog::keyPressEvent(event);
}

QString Tgirisform::DisIpBul()
{
    // Called from a worker through Async and again inside the session call's body, so the manager
    // and the waiting loop are local to the calling thread.
    QNetworkAccessManager http;
    const QUrl url(adresler::ipServisiAdresi());
    // With 5 attempts there are at most five requests, a second apart, each dropped after 15
    // seconds without transfer.
    for (int attempt = 0; attempt < lookupAttempts(); ++attempt) {
        if (attempt > 0)
            QThread::msleep(1000);
        QNetworkRequest request(url);
        request.setTransferTimeout(15000);
        QNetworkReply *reply = http.get(request);
        QEventLoop loop;
        QObject::connect(reply, &QNetworkReply::finished, &loop, &QEventLoop::quit);
        loop.exec();
        // A reply that succeeds with an empty body returns empty, which Devamet treats like a
        // failed lookup.
        const bool ok = reply->error() == QNetworkReply::NoError;
        const QString body = QString::fromUtf8(reply->readAll()).trimmed();
        reply->deleteLater();
        if (ok)
            return body;
    }
    return QString();
}

void Tgirisform::Button1Click()
{
    // The button stays disabled until a failure path re-enables it; a successful sign-in leaves it
    // disabled.
    m_button1->setText(u"Bağlanıyor..."_s);
    m_button1->setEnabled(false);
    m_busy->start();

    Async([] { return DisIpBul(); }).Await(this, [this](const QString &address) {
        // the addresses are the UI thread's: switched here, not in the body
        if (!address.isEmpty() && address == adresler::icDisAdres())
            adresler::IcAdresleriKullan();
        m_button1->setText(u"Giriş!"_s);
        m_busy->stop();
        Devamet(address);
    });
}

void Tgirisform::Devamet(const QString &address)
{
    // No address: the message is shown, the button is enabled again and the session is left
    // untouched.
    if (address.trimmed().isEmpty()) {
        MesajGoster(kBaglantiKurulamiyorDeneyiniz, MesajTipi::Hata, kTamam, Dugme::OK, this);
        m_button1->setEnabled(true);
        return;
    }
    m_session.sbilgi().setDisip(address);
    m_session.bagc().setHostName(adresler::sunucuadresi());
    m_session.bagc().setPort(adresler::sunucuportu());
    // proved to the server when the connection opens; the record comes
    // back whole only when they hold, and every later connection is a
    // clone of this one and proves the same
    m_session.bagc().setCredentials(m_idsi, m_adi->text(), m_sifre->text());

    // the body fills a record of its own; the UI thread copies it into the
    // session once the body is done, so no thread writes what another reads
    m_busy->start();
    m_session.call(
        this,
        [idsi = m_idsi](TServerMethods1Client &proxy) {
            std::optional<wire::TSonucBilgisi> record = proxy.BuyukGetir(idsi);
            if (record) {
                // Only the body's own copy is changed; the workstation's facts replace what the
                // server sent, and the external address is asked for again on the body's thread.
                record->setBilgiSayarAdi(BilgisayarAdiAl());
                record->setBilgisayarKullanici(KullaniciAdiAl());
                record->setIcip(IcIpAl());
                record->setBILGISAYARID(CihazKimligiAl());
                record->setDisip(DisIpBul());
            }
            return record;
        },
        [this](Reply<std::optional<wire::TSonucBilgisi>> fetched) {
            // A failed reply becomes nullopt, so finishSignIn shows one message for every kind of
            // failure.
            finishSignIn(fetched.ok() ? fetched.value() : std::nullopt);
        },
        CallOptions::withRetries().quiet());
}

void Tgirisform::finishSignIn(const std::optional<wire::TSonucBilgisi> &fetched)
{
    m_busy->stop();
    // no record, a failed connection and a refused call all read the same
    if (!fetched) {
        fail(kBaglantiKurulamadi, int(MesajTipi::Hata));
        return;
    }
    wire::TSonucBilgisi &bilgi = m_session.sbilgi();
    bilgi.Kopyala(*fetched);

    // the update comes before the device and credential checks
    if (bilgi.Version() != kProgramSurumu) {
        if (currentSteps().guncellemeYap)
            currentSteps().guncellemeYap(this, bilgi.Version());
        process::end(0);
        return;
    }
    // An unregistered workstation gets the request form and the program ends.
    if (!bilgi.Varmi()) {
        IstekFormuAc(adresler::webadresi());
        process::end(0);
        return;
    }
    // Both are compared exactly, case included. AKTIF must be 1; customer types 1 and 2 must also
    // pick a customer, and other types are accepted at once. A mismatch or any other AKTIF value
    // ends in the warning below.
    if (m_adi->text() == bilgi.ADI() && m_sifre->text() == bilgi.SIFRE()) {
        // remembered before the active flag is looked at, as users expect
        // their typing to be kept even when the account is closed
        AyarYaz();
        if (bilgi.AKTIF() == 1) {
            if (bilgi.MusteriTipi() == 1 || bilgi.MusteriTipi() == 2) {
                const bool chosen = currentSteps().cariSectir && currentSteps().cariSectir(m_session);
                if (!chosen) {
                    process::end(0);
                    return;
                }
            }
            accept();
            return;
        }
    }
    fail(kKullaniciHatali, int(MesajTipi::Uyari));
}

// The message type arrives as an int and is cast back; the button is enabled again and the name
// selected for another try.
void Tgirisform::fail(const QString &text, int messageType)
{
    MesajGoster(text, MesajTipi(messageType), kTamam, Dugme::OK, this);
    m_button1->setEnabled(true);
    m_adi->selectAll();
    m_adi->setFocus();
}

void Tgirisform::IstekFormuAc(const QString &baseAddress)
{
    // The page name is appended directly, so the base address must end in a slash.
    const QString url = baseAddress + u"formmailgonder.aspx?carino=0&kullanici= &id="_s + CihazKimligiAl();
    if (currentSteps().istekFormuAc)
        currentSteps().istekFormuAc(url);
}
