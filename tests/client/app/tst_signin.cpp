/*
 * Runs the sign-in dialog Tgirisform against the fixture's server and checks each outcome: an
 * accepted dealer, refused credentials, an unregistered device, an outdated version, a
 * representative choosing a customer, an application server that is down or presents an unknown
 * certificate, a failing external address lookup, throttled attempts and empty-field warnings.
 * Window builds a Session, shows the form on it and reaches its widgets by object name; signIn
 * clicks the button and waits until something settles. The fixture records every dialog and exit
 * code, and Tgirisform::setSteps replaces the update, request-form and customer-choice steps with
 * recording lambdas.
 */
#include "signinfixture.h"

#include "client/app/baglantiac.h"
#include "client/app/inifile.h"
#include "client/app/session.h"
#include "client/app/texts.h"
#include "client/server/serverconnection.h"
#include "distributor/certificate.h"

#include <QCheckBox>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QTemporaryDir>
#include <QLineEdit>
#include <QPushButton>
#include <QTcpServer>

using namespace Qt::StringLiterals;

namespace {

// The single warning every refused sign-in shows, matched by its exact text.
const QString kHatali = u"Kullanıcı Adı ve Şifre Hatalı Lütfen Tekrar Deneyiniz !"_s;

// One sign-in window with its own Session; bagc and sbilgi are references into that session, so
// they must be declared after it and are valid only while the Window lives.
struct Window
{
    Session session;
    ServerConnection &bagc = session.bagc();
    wire::TSonucBilgisi &sbilgi = session.sbilgi();
    std::unique_ptr<Tgirisform> form;

    Window()
    {
        bagc.setPort(9090);
        form = std::make_unique<Tgirisform>(session);
        form->show();
    }
    // Widgets are found by object name, so renaming one in the form makes these lookups return
    // null at run time.
    QLineEdit *adi() const { return form->findChild<QLineEdit *>(u"adi"_s); }
    QLineEdit *sifre() const { return form->findChild<QLineEdit *>(u"sifre"_s); }
    QCheckBox *hatirla() const { return form->findChild<QCheckBox *>(u"benihatirla"_s); }
    QPushButton *giris() const { return form->findChild<QPushButton *>(u"Button1"_s); }

    // Clears both fields and then types key clicks, so the form's own input handling applies, such
    // as taking a lower-case name in upper case.
    void type(const QString &name, const QString &password)
    {
        adi()->clear();
        sifre()->clear();
        QTest::keyClicks(adi(), name);
        QTest::keyClicks(sifre(), password);
    }
    // clicks "Giriş" and waits until the sign-in has settled
    void signIn(SignInFixture &f)
    {
        // Counts are taken before the click so that only a new dialog or a new exit ends the wait,
        // not an earlier one.
        const int messagesBefore = int(f.shown.size());
        const int endsBefore = int(f.exitCodes.size());
        giris()->click();
        // Acceptance, a new dialog or a new exit code each end the wait; the caller then checks
        // which of them happened.
        QTRY_VERIFY_WITH_TIMEOUT(form->result() == QDialog::Accepted || f.shown.size() > messagesBefore
                                     || f.exitCodes.size() > endsBefore,
                                 20000);
    }
};

// An absent file gives an empty string, so a contains check on it simply fails instead of
// erroring.
QString iniText()
{
    QFile f(Tgirisform::settingsFile());
    if (!f.open(QIODevice::ReadOnly))
        return QString();
    return QString::fromUtf8(f.readAll());
}

} // namespace

class TestSignIn : public QObject
{
    Q_OBJECT

private slots:
    void init()
    {
        // A fresh fixture for every test; started() failing stops the test with the fixture's own
        // error text.
        m_fixture = std::make_unique<SignInFixture>();
        QVERIFY2(m_fixture->started(), qPrintable(m_fixture->error()));
        // Removing the settings file keeps one test's remembered credentials from filling the next
        // test's form.
        QFile::remove(Tgirisform::settingsFile());
        // A 5 ms pause between connection attempts keeps the retrying tests short.
        connectionretry::setPauseMs(5);
    }
    void cleanup()
    {
        m_fixture.reset();
        connectionretry::setPauseMs(kBaglantiDenemeAraligiMs);
    }

    void dealerSignsIn()
    {
        // useDevice sets the device identity the sign-in reports; it comes back as BILGISAYARID
        // below.
        SignInFixture::useDevice("VARKO-DEMO-BAYI");
        Window w;
        w.type(u"bayi"_s, u"1234"_s); // typed in lower case, taken in upper case
        QCOMPARE(w.adi()->text(), u"BAYI"_s);
        QDir().mkpath(QStringLiteral(VARKO_SCREENSHOTS));
        // The screenshot folder is created first, since save does not create missing folders.
        w.form->grab().save(QStringLiteral(VARKO_SCREENSHOTS "/signin.png"));
        w.signIn(*m_fixture);

        QCOMPARE(w.form->result(), int(QDialog::Accepted));
        QVERIFY(m_fixture->shown.isEmpty());
        // After acceptance the session record holds the typed name, a positive CARINO, customer
        // type 0, the device and the loopback address.
        QCOMPARE(w.sbilgi.ADI(), u"BAYI"_s);
        QVERIFY(w.sbilgi.CARINO() > 0);
        QCOMPARE(w.sbilgi.MusteriTipi(), 0);
        QCOMPARE(w.sbilgi.BILGISAYARID(), u"VARKO-DEMO-BAYI"_s);
        QCOMPARE(w.sbilgi.Disip(), u"127.0.0.1"_s);
        QCOMPARE(w.bagc.hostName(), u"127.0.0.1"_s);
        QCOMPARE(w.giris()->text(), u"Giriş!"_s);

        // The settings file keeps the name, the password and the remember flag under its section.
        const QString ini = iniText();
        QVERIFY(ini.contains(u"[kullanici]"_s));
        QVERIFY(ini.contains(u"isim=BAYI"_s));
        QVERIFY(ini.contains(u"sifre=1234"_s));
        QVERIFY(ini.contains(u"hatırla=1"_s));
        // the password is in it: the user's alone, in a folder of his alone
        constexpr int kMode = 0x7077; // the owner's, the group's and others' bits
        // kMode leaves out Qt's separate current-user bits, so the file must carry exactly owner
        // read and write and nothing for group or others.
        QCOMPARE(QFile::permissions(Tgirisform::settingsFile()) & kMode,
                 QFileDevice::ReadOwner | QFileDevice::WriteOwner);
        // The folder also needs the owner's execute bit, without which its files could not be
        // reached.
        QCOMPARE(QFileInfo(QFileInfo(Tgirisform::settingsFile()).path()).permissions() & kMode,
                 QFileDevice::ReadOwner | QFileDevice::WriteOwner | QFileDevice::ExeOwner);
        // the connection the windows clone proves what the user typed
        QCOMPARE(w.bagc.credentialUser(), u"BAYI"_s);
        QCOMPARE(w.bagc.credentialDevice(), u"VARKO-DEMO-BAYI"_s);

        // the next start fills both fields from the file
        Window again;
        // A second window reads the file on construction and fills both fields, because the
        // remember flag was 1.
        QCOMPARE(again.adi()->text(), u"BAYI"_s);
        QCOMPARE(again.sifre()->text(), u"1234"_s);
    }

    void refusedSignIns_data()
    {
        QTest::addColumn<QByteArray>("device");
        QTest::addColumn<QString>("name");
        QTest::addColumn<QString>("password");
        QTest::addColumn<bool>("remembered");
        QTest::newRow("wrong password") << QByteArray("VARKO-DEMO-BAYI") << u"BAYI"_s << u"9999"_s << false;
        QTest::newRow("user of another device") << QByteArray("VARKO-DEMO-BAYI") << u"BAYI3"_s << u"4567"_s << false;
        // written before the active flag is examined
        QTest::newRow("inactive user") << QByteArray("VARKO-DEMO-PASIF") << u"PASIF"_s << u"6789"_s << true;
    }
    void refusedSignIns()
    {
        QFETCH(QByteArray, device);
        QFETCH(QString, name);
        QFETCH(QString, password);
        QFETCH(bool, remembered);
        SignInFixture::useDevice(device);
        Window w;
        w.type(name, password);
        w.signIn(*m_fixture);

        QCOMPARE(m_fixture->texts(), QStringList{kHatali});
        QCOMPARE(m_fixture->shown.first().caption, u"Uyarı"_s);
        QVERIFY(w.form->result() != QDialog::Accepted);
        QVERIFY(w.giris()->isEnabled());
        QVERIFY(m_fixture->exitCodes.isEmpty());
        // remembered is true only for the inactive user, whose name reaches the file before the
        // active flag refuses the sign-in.
        QCOMPARE(iniText().contains(u"isim="_s + name), remembered);
    }

    void unregisteredDeviceGetsTheRequestForm()
    {
        SignInFixture::useDevice("BILINMEYEN-CIHAZ-42");
        QString opened;
        Tgirisform::Steps steps;
        // The request-form step is replaced so the address is captured rather than opened.
        steps.istekFormuAc = [&](const QString &url) { opened = url; };
        Tgirisform::setSteps(steps);

        Window w;
        w.type(u"KIMSE"_s, u"1"_s);
        w.signIn(*m_fixture);

        // For a device the server does not know the address carries carino=0, a blank user and the
        // device's identity, on the fixture's web port.
        QCOMPARE(opened, u"http://127.0.0.1:%1/formmailgonder.aspx?carino=0&kullanici= &id=BILINMEYEN-CIHAZ-42"_s.arg(
                             m_fixture->server().webPort()));
        // After the request form the program ends with exit code 0 and without any dialog.
        QCOMPARE(m_fixture->exitCodes, QList<int>{0});
        QVERIFY(m_fixture->shown.isEmpty());
    }

    void outdatedVersionUpdatesBeforeCheckingCredentials()
    {
        SignInFixture::useDevice("VARKO-DEMO-GUNCELLE");
        int updates = 0;
        Tgirisform::Steps steps;
        // The fake announces version 2, which the form passes on to the update step.
        steps.guncellemeYap = [&](QWidget *, int announced) {
            QCOMPARE(announced, 2);
            ++updates;
        };
        Tgirisform::setSteps(steps);

        Window w;
        w.type(u"ESKI"_s, u"YANLIS"_s); // a wrong password does not stop the update
        w.signIn(*m_fixture);
        // The update ran once and the program ended, and the credential warning never appeared:
        // the version check comes before the password check.
        QCOMPARE(updates, 1);
        QCOMPARE(m_fixture->exitCodes, QList<int>{0});
        QVERIFY(!m_fixture->texts().contains(kHatali));
    }

    void representativeMustChooseACustomer_data()
    {
        QTest::addColumn<bool>("chooses");
        QTest::newRow("chooses a customer") << true;
        QTest::newRow("gives up") << false;
    }
    void representativeMustChooseACustomer()
    {
        QFETCH(bool, chooses);
        SignInFixture::useDevice("VARKO-DEMO-TEMSILCI");
        int asked = 0;
        Tgirisform::Steps steps;
        // The lambda sets CARINO 1001 and returns chooses: true lets the form accept with that
        // customer, false ends the program with exit code 0.
        steps.cariSectir = [&](Session &session) {
            ++asked;
            session.sbilgi().setCARINO(1001);
            return chooses;
        };
        Tgirisform::setSteps(steps);

        Window w;
        w.type(u"TEMSILCI"_s, u"2345"_s);
        w.signIn(*m_fixture);
        QCOMPARE(asked, 1);
        if (chooses) {
            QCOMPARE(w.form->result(), int(QDialog::Accepted));
            QCOMPARE(w.sbilgi.CARINO(), 1001);
        } else {
            QCOMPARE(m_fixture->exitCodes, QList<int>{0});
        }
    }

    void serverDownMeansElevenAttempts()
    {
        SignInFixture::useDevice("VARKO-DEMO-BAYI");
        // the web server answers the address lookup, the application server is gone
        QTcpServer probe;
        probe.listen(QHostAddress::LocalHost, 0);
        const quint16 deadPort = probe.serverPort();
        probe.close();
        // The application port is dead while the web port still answers, so only the connection to
        // the application server fails.
        SignInFixture::pointAt(deadPort, m_fixture->server().webPort());

        Window w;
        w.type(u"BAYI"_s, u"1234"_s);
        w.giris()->click();
        // One plain box per attempt, then one final error dialog, kBaglantiDenemeSayisi + 1
        // dialogs in all.
        QTRY_COMPARE_WITH_TIMEOUT(m_fixture->shown.size(), kBaglantiDenemeSayisi + 1, 30000);
        for (int i = 0; i < kBaglantiDenemeSayisi; ++i)
            QVERIFY(m_fixture->shown[i].plain);
        QCOMPARE(m_fixture->shown.last().text, u"Bağlantı Kurulamadı !"_s);
        QCOMPARE(m_fixture->shown.last().caption, u"Hata"_s);
        // QTRY because the button may be enabled again only after the last dialog has been
        // answered.
        QTRY_VERIFY(w.giris()->isEnabled());
    }

    // Five wrong passwords, then the device waits, the right password
    // too: the user reads why once, and no further attempts follow.
    void repeatedWrongPasswordsAreThrottled()
    {
        SignInFixture::useDevice("VARKO-DEMO-BAYI");
        Window w;
        // Five wrong passwords, 0000 to 0004, each answered by the credential warning.
        for (int i = 0; i < 5; ++i) {
            w.type(u"BAYI"_s, u"000%1"_s.arg(i));
            w.signIn(*m_fixture);
        }
        QCOMPARE(m_fixture->texts(), QStringList(5, kHatali));
        // Clearing the record lets the sixth attempt's dialogs be counted from zero.
        m_fixture->shown.clear();
        w.type(u"BAYI"_s, u"1234"_s);
        w.giris()->click();
        // The sixth attempt, with the right password, shows two dialogs: the waiting notice, as a
        // plain box, and then the connection failure.
        QTRY_COMPARE_WITH_TIMEOUT(m_fixture->shown.size(), 2, 20000);
        QCOMPARE(m_fixture->texts(),
                 (QStringList{u"Bu bilgisayardan çok fazla hatalı giriş denemesi yapıldı; lütfen 5 dakika sonra tekrar "
                              "deneyin."_s,
                              u"Bağlantı Kurulamadı !"_s}));
        QVERIFY(m_fixture->shown.first().plain);
        QVERIFY(w.form->result() != QDialog::Accepted);
        QTRY_VERIFY(w.giris()->isEnabled());
    }

    // A server with another certificate is not the distributor: the
    // password never reaches it, and the user reads why.
    void serverWithAnotherCertificateIsRefused()
    {
        SignInFixture::useDevice("VARKO-DEMO-BAYI");
        QTemporaryDir dir;
        QFile other(dir.filePath(u"other.crt"_s));
        QVERIFY(other.open(QIODevice::WriteOnly));
        other.write(distributor::makeSelfSignedCertificate(u"Başka sunucu"_s, {u"localhost"_s},
                                                           {QHostAddress(QHostAddress::LocalHost)})
                        .certificate);
        other.close();
        // The client is pointed at this certificate, so the fixture's server, which presents a
        // different one, does not match it and the connection is refused before the password is
        // sent.
        qputenv("VARKO_SUNUCU_SERTIFIKASI", QFile::encodeName(other.fileName()));

        Window w;
        w.type(u"BAYI"_s, u"1234"_s);
        w.giris()->click();
        QTRY_COMPARE_WITH_TIMEOUT(m_fixture->shown.size(), 2, 20000);
        QCOMPARE(m_fixture->texts().constFirst(),
                 u"127.0.0.1:%1 sunucusunun kimliği doğrulanamadı (sertifika bu programın tanıdığı sertifika değil); "
                 "güvenli olmayan bağlantı kurulmadı."_s.arg(m_fixture->server().port()));
        QCOMPARE(m_fixture->texts().constLast(), u"Bağlantı Kurulamadı !"_s);
        QVERIFY(w.form->result() != QDialog::Accepted);
        // The name in the session record stays empty because the sign-in never completed.
        QCOMPARE(w.sbilgi.ADI(), QString());
    }

    void noExternalAddressIsReported()
    {
        SignInFixture::useDevice("VARKO-DEMO-BAYI");
        // The address service is pointed at port 1 on localhost, so the external address lookup
        // fails and the standard connection message appears once.
        qputenv("VARKO_IP_SERVISI", "http://127.0.0.1:1/ip");
        Window w;
        w.type(u"BAYI"_s, u"1234"_s);
        w.signIn(*m_fixture);
        QCOMPARE(m_fixture->texts(), QStringList{u"Bağlantı Kurulamıyor Lütfen Tekrar Deneyiniz !"_s});
        QVERIFY(w.giris()->isEnabled());
    }

    void notRememberedStillWritesCredentials()
    {
        SignInFixture::useDevice("VARKO-DEMO-BAYI");
        {
            Window w;
            w.type(u"BAYI"_s, u"1234"_s);
            w.hatirla()->setChecked(false);
            w.signIn(*m_fixture);
            // The window is scoped so its form is destroyed before the file is read and a new
            // window is built.
            QCOMPARE(w.form->result(), int(QDialog::Accepted));
        }
        const QString ini = iniText();
        QVERIFY(ini.contains(u"isim=BAYI"_s));
        QVERIFY(ini.contains(u"sifre=1234"_s));
        // With the box unchecked the name and password are still written, with hatırla=0.
        QVERIFY(ini.contains(u"hatırla=0"_s));

        Window next;
        // A flag of 0 leaves the next window's box unchecked and both fields empty, even though
        // the file holds them.
        QVERIFY(!next.hatirla()->isChecked());
        QCOMPARE(next.adi()->text(), QString());
        QCOMPARE(next.sifre()->text(), QString());
    }

    void enterOnEmptyFieldsWarns_data()
    {
        QTest::addColumn<QString>("name");
        QTest::addColumn<QString>("field");
        QTest::addColumn<QString>("message");
        QTest::newRow("empty name") << QString() << u"adi"_s << u"Lütfen kullanıcı adını giriniz !"_s;
        QTest::newRow("blank password") << u"BAYI"_s << u"sifre"_s << u"Lütfen kullanıcı şifresini giriniz !"_s;
    }
    void enterOnEmptyFieldsWarns()
    {
        QFETCH(QString, name);
        QFETCH(QString, field);
        QFETCH(QString, message);
        Window w;
        w.adi()->setText(name);
        // The password is two spaces, which the form treats as blank.
        w.sifre()->setText(u"  "_s);
        QLineEdit *edit = w.form->findChild<QLineEdit *>(field);
        // Focus decides which field receives the Return key, and so which warning is expected.
        edit->setFocus();
        QTest::keyClick(edit, Qt::Key_Return);
        QCOMPARE(m_fixture->texts(), QStringList{message});
        QCOMPARE(m_fixture->shown.first().caption, u"Uyarı"_s);
        // The button stays enabled because the warning stopped the sign-in before it began.
        QVERIFY(w.giris()->isEnabled()); // nothing was started
    }

private:
    std::unique_ptr<SignInFixture> m_fixture;
};

QTEST_MAIN(TestSignIn)
#include "tst_signin.moc"
