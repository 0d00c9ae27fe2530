/*
 * Drives the mail window Tmailform and the request window Tkullanicikayit against a fresh
 * RecordingFixture server for each test, which records the requests it receives and the messages
 * shown. sessionFor signs a Session in as a demo device; SignInFixture::useDevice must be called
 * first with the same device. cardOf reads the device's card over its own signed-in connection and
 * then clears the recorded requests, so later request checks see only what the window sent. The
 * tests check the exact parameter order of the requests, which fields are required, where focus
 * goes on an error, and when the windows may close.
 */
#include "tests/client/app/fakehost.h"
#include "tests/client/app/recordingfixture.h"
#include "tests/client/app/uidriver.h"

#include "client/app/baglantiac.h"
#include "client/messaging/kullanicikayit.h"
#include "client/messaging/mailform.h"
#include "client/messaging/messaging.h"
#include "distributor/store.h"

#include <QDir>
#include <QLabel>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QTcpServer>

using namespace Qt::StringLiterals;

namespace {

const QString kGonderildi = u"Mail Gönderildi !"_s;
const QString kGonderimHatasi = u"Mail Göndermede Hata\r\nLütfen Tekrar Deneyin !"_s;

// the parameters of a request as texts, in order
QStringList textsOf(const wire::Request &r)
{
    QStringList out;
    for (const wire::Param &p : r.params)
        out << p.value.toString();
    return out;
}

// Returns null when no child has that name; callers use the result without checking.
QPushButton *button(QWidget *w, const QString &name)
{
    return w->findChild<QPushButton *>(name);
}

QLineEdit *edit(QWidget *w, const QString &name)
{
    return w->findChild<QLineEdit *>(name);
}

// the nine fields the request needs, in the order they are checked
const QStringList kRequired = {u"firmaadi"_s, u"adres1"_s,       u"ilce"_s,  u"sehir"_s, u"telefon"_s,
                               u"yetkili"_s,  u"kullaniciadi"_s, u"sifre"_s, u"mail"_s};

// Fills every field, the optional ones too, with its own name after a leading blank.
// requestIsSentAsTyped uses this to show that the leading blank reaches the server untrimmed.
void fillRequest(Tkullanicikayit &w)
{
    const QStringList all = {u"firmaadi"_s, u"adres1"_s, u"adres2"_s,   u"ilce"_s,         u"sehir"_s,
                             u"telefon"_s,  u"fax"_s,    u"vd"_s,       u"vn"_s,           u"yetkili"_s,
                             u"kullaniciadi"_s, u"sifre"_s, u"mail"_s, u"kargoambar"_s};
    for (const QString &name : all)
        edit(&w, name)->setText(u" %1 değeri"_s.arg(name));
}

} // namespace

class TestMailForm : public QObject
{
    Q_OBJECT

private slots:
    void init()
    {
        // A new fixture for each test means recorded requests, shown messages, delays and failures
        // never carry over from one test to the next.
        m_fixture = std::make_unique<RecordingFixture>();
        QVERIFY2(m_fixture->started(), qPrintable(m_fixture->error()));
    }
    void cleanup()
    {
        // Puts back the default retry pause that requestWindowWithoutServer lowers to 5 ms.
        connectionretry::setPauseMs(kBaglantiDenemeAraligiMs);
        m_fixture.reset();
    }

    // the comma text of the memo's lines
    void commaText_data()
    {
        QTest::addColumn<QString>("memo");
        QTest::addColumn<QString>("sent");
        QTest::newRow("a line with a blank, then one without")
            << u"ilk satır\nikinci"_s << u"\"ilk satır\",ikinci"_s;
        QTest::newRow("a comma") << u"a,b"_s << u"\"a,b\""_s;
        // A line with a blank, comma, quote or control character is quoted, and each quote inside
        // is doubled: dedi "evet" becomes "dedi ""evet""".
        QTest::newRow("double quotes doubled") << u"dedi \"evet\""_s << u"\"dedi \"\"evet\"\"\""_s;
        QTest::newRow("a tab is a control character") << u"sekme\tvar"_s << u"\"sekme\tvar\""_s;
        QTest::newRow("Turkish letters as they are") << u"Çağrı\nŞubat"_s << u"Çağrı,Şubat"_s;
        QTest::newRow("an empty line in between") << u"a\n\nb"_s << u"a,,b"_s;
        // A trailing line break adds no empty last line, so "tek\n" sends just tek.
        QTest::newRow("a final line break ends the last line") << u"tek\n"_s << u"tek"_s;
    }
    void commaText()
    {
        QFETCH(QString, memo);
        QFETCH(QString, sent);
        // MemoSatirlari splits the memo into lines and VirgulluMetin joins them with the quoting
        // shown above.
        QCOMPARE(VirgulluMetin(MemoSatirlari(memo)), sent);
    }

    // The sender is the account registered for this workstation: a
    // representative acting for a customer still sends the card of his
    // own workstation.
    void mailCarriesTheWorkstationsCard_data()
    {
        QTest::addColumn<QByteArray>("device");
        QTest::addColumn<int>("selectedCustomer");
        QTest::newRow("dealer") << QByteArray("VARKO-DEMO-BAYI") << 0;
        QTest::newRow("representative acting for 1004") << QByteArray("VARKO-DEMO-TEMSILCI") << 1004;
    }
    void mailCarriesTheWorkstationsCard()
    {
        QFETCH(QByteArray, device);
        QFETCH(int, selectedCustomer);
        const QString idsi = QString::fromLatin1(device);
        SignInFixture::useDevice(device);
        auto session = sessionFor(idsi);
        // Only the representative row selects a customer; the expected card is still the one read
        // for the device.
        if (selectedCustomer)
            session->sbilgi().setCARINO(selectedCustomer);
        const wire::TMobilCariBilgisi card = cardOf(idsi);

        Tmailform w(*session);
        w.show();
        QCOMPARE(w.windowTitle(), u"Mail Gönder"_s);
        // The subject field has focus when the window opens.
        QCOMPARE(w.focusWidget(), w.baslik());
        w.baslik()->setText(u"  Fren balatası"_s);
        // Trailing line break dropped, first line quoted for its blank, giving "Stokta var
        // mı?",Acil.
        w.konu()->setPlainText(u"Stokta var mı?\nAcil\n"_s);
        button(&w, u"Button2"_s)->click();
        // sending() is already true right after the click, before any answer has come.
        QVERIFY(w.sending());
        QTRY_COMPARE(m_fixture->texts(), QStringList{kGonderildi});
        QCOMPARE(m_fixture->shown.first().type, MesajTipi::Bilgi);
        QVERIFY(!w.sending());
        QVERIFY(w.isVisible());

        const QList<wire::Request> sent = m_fixture->requests(u"MailGonserCariNormal"_s);
        QCOMPARE(sent.size(), 1);
        // The order is device id, the subject with its leading blanks, the card fields, an empty
        // text after MAIL, and then the comma text of the memo.
        QCOMPARE(textsOf(sent[0]),
                 (QStringList{idsi, u"  Fren balatası"_s, card.CARIADI(), card.ADRES1(), card.ADRES2(), card.ILCE(),
                              card.SEHIR(), card.TEL1(), card.FAX1(), card.VERGIDAIRESI(), card.VERGINO(),
                              card.YETKILI(), card.KULLANICIADI(), card.SIFRE(), card.MAIL(), QString(),
                              u"\"Stokta var mı?\",Acil"_s}));
        // Without this check, an empty card from a failed cardOf would make the comparison above
        // pass trivially.
        QVERIFY(!card.CARIADI().isEmpty());
        // and it reached the distributor's outbox
        distributor::Query q(m_fixture->server().store().database(), u"SELECT BILGISAYARID, KONU FROM GIDENMAIL"_s);
        q.exec();
        QVERIFY(q.next());
        QCOMPARE(q.text(0), idsi);
        QCOMPARE(q.text(1), u"  Fren balatası"_s);
    }

    void blankMailIsNotSent_data()
    {
        QTest::addColumn<QString>("subject");
        QTest::addColumn<QString>("memo");
        QTest::addColumn<QString>("message");
        QTest::addColumn<QString>("focused");
        // A subject of blanks counts as empty, and so does a memo made only of blank lines.
        QTest::newRow("subject of blanks") << u"   "_s << u"metin"_s << u"Lütfen Başlık Giriniz !"_s << u"baslik"_s;
        QTest::newRow("no text") << u"Konu"_s << u" \n \n"_s << u"Lütfen Konu Giriniz !"_s << u"konu"_s;
    }
    void blankMailIsNotSent()
    {
        QFETCH(QString, subject);
        QFETCH(QString, memo);
        QFETCH(QString, message);
        QFETCH(QString, focused);
        SignInFixture::useDevice("VARKO-DEMO-BAYI");
        auto session = sessionFor(u"VARKO-DEMO-BAYI"_s);
        Tmailform w(*session);
        w.show();
        w.baslik()->setText(subject);
        w.konu()->setPlainText(memo);
        button(&w, u"Button2"_s)->click();
        QCOMPARE(m_fixture->texts(), QStringList{message});
        QCOMPARE(m_fixture->shown.first().type, MesajTipi::Uyari);
        // Focus moves to the field that was empty.
        QCOMPARE(w.focusWidget()->objectName(), focused);
        QVERIFY(!w.sending());
        // Gives a wrongly sent request time to reach the fixture before checking that none
        // arrived.
        QTest::qWait(50);
        QVERIFY(m_fixture->requests(u"MailGonserCariNormal"_s).isEmpty());
    }

    // while the mail is on its way neither "Kapat" nor Escape closes the
    // window; after the answer "Kapat" does
    void closingWaitsForTheSend()
    {
        SignInFixture::useDevice("VARKO-DEMO-BAYI");
        auto session = sessionFor(u"VARKO-DEMO-BAYI"_s);
        // The 500 ms delay keeps the send pending while the three closing attempts below are made.
        m_fixture->setDelay(u"MailGonserCariNormal"_s, 500);
        Tmailform w(*session);
        w.show();
        w.baslik()->setText(u"Konu"_s);
        w.konu()->setPlainText(u"metin"_s);
        button(&w, u"Button2"_s)->click();
        button(&w, u"Button1"_s)->click();
        QTest::keyClick(&w, Qt::Key_Escape);
        w.close();
        QVERIFY(w.isVisible());
        QTRY_COMPARE(m_fixture->texts(), QStringList{kGonderildi});
        button(&w, u"Button1"_s)->click();
        QVERIFY(!w.isVisible());
        // "Kapat" closes the dialog as rejected.
        QCOMPARE(w.result(), int(QDialog::Rejected));
    }

    // a failed send says so, with the server's reason, and keeps what was typed
    void failedSendKeepsTheMail()
    {
        SignInFixture::useDevice("VARKO-DEMO-BAYI");
        auto session = sessionFor(u"VARKO-DEMO-BAYI"_s);
        // The fixture answers this method with an error text; the window adds it after a blank
        // line to its own message.
        m_fixture->failWith(u"MailGonserCariNormal"_s, u"Bu bilgisayardan çok sık ileti gönderildi."_s);
        Tmailform w(*session);
        w.show();
        w.baslik()->setText(u"Konu"_s);
        w.konu()->setPlainText(u"uzun bir metin"_s);
        button(&w, u"Button2"_s)->click();
        QTRY_COMPARE(m_fixture->shown.size(), 1);
        QCOMPARE(m_fixture->shown.first().text,
                 kGonderimHatasi + u"\r\n\r\nBu bilgisayardan çok sık ileti gönderildi."_s);
        QCOMPARE(m_fixture->shown.first().type, MesajTipi::Hata);
        // Subject and text stay as typed, so the user can try again.
        QCOMPARE(w.baslik()->text(), u"Konu"_s);
        QCOMPARE(w.konu()->toPlainText(), u"uzun bir metin"_s);
        QVERIFY(!w.sending());
    }

    void requestWindowIsFilledIn()
    {
        SignInFixture::useDevice("VARKO-DEMO-BAYI");
        auto session = sessionFor(u"VARKO-DEMO-BAYI"_s);
        const wire::TMobilCariBilgisi card = cardOf(u"VARKO-DEMO-BAYI"_s);
        Tkullanicikayit w(*session);
        // The window is filled while it is being constructed, before it is shown.
        QCOMPARE(w.windowTitle(), u"Şifre Değiştirme İsteği"_s);
        QCOMPARE(w.findChild<QLabel *>(u"lblid"_s)->text(), u"Bilgisayar ID: VARKO-DEMO-BAYI"_s);
        // The firm name comes from the session, the address fields from the card, and the user
        // name from the signed-in account.
        QCOMPARE(edit(&w, u"firmaadi"_s)->text(), session->sbilgi().CariAdi());
        QCOMPARE(edit(&w, u"kullaniciadi"_s)->text(), u"BAYI"_s);
        const QList<QPair<QString, QString>> fromCard = {
            {u"adres1"_s, card.ADRES1()}, {u"adres2"_s, card.ADRES2()},      {u"ilce"_s, card.ILCE()},
            {u"sehir"_s, card.SEHIR()},   {u"telefon"_s, card.TEL1()},       {u"fax"_s, card.FAX1()},
            {u"vd"_s, card.VERGIDAIRESI()}, {u"vn"_s, card.VERGINO()}};
        for (const auto &[name, value] : fromCard)
            QCOMPARE(edit(&w, name)->text(), value);
        // Guards against an empty card, which would let the comparisons above pass on empty
        // fields.
        QVERIFY(!card.ADRES1().isEmpty());
        for (const QString &name : {u"yetkili"_s, u"sifre"_s, u"mail"_s, u"kargoambar"_s})
            QVERIFY(edit(&w, name)->text().isEmpty());
        // the wanted password is typed in the open
        QCOMPARE(edit(&w, u"sifre"_s)->echoMode(), QLineEdit::Normal);
    }

    // without the server the user fills the firm fields himself
    void requestWindowWithoutServer()
    {
        // A short pause makes the connection retries finish quickly.
        connectionretry::setPauseMs(5);
        SignInFixture::useDevice("VARKO-DEMO-BAYI");
        auto session = sessionFor(u"VARKO-DEMO-BAYI"_s);
        // Listening and then closing leaves a port that refuses connections.
        QTcpServer probe;
        probe.listen(QHostAddress::LocalHost, 0);
        session->bagc().setPort(probe.serverPort());
        probe.close();
        Tkullanicikayit w(*session);
        // The connection error is already shown during construction, with no click needed.
        QCOMPARE(m_fixture->shown.last().text, u"Bağlantı Kurulamıyor Lütfen Tekrar Deneyin ...!"_s);
        QCOMPARE(edit(&w, u"firmaadi"_s)->text(), session->sbilgi().CariAdi());
        QVERIFY(edit(&w, u"adres1"_s)->text().isEmpty());
    }

    void requestNeedsEveryRequiredField_data()
    {
        QTest::addColumn<QString>("blank");
        QTest::addColumn<QString>("message");
        // The messages are in the same order as kRequired, so index i pairs a field with its
        // message.
        const QStringList messages = {u"Firma Adı boş olamaz !"_s,   u"Adres boş olamaz !"_s,
                                      u"İlçe Adı boş olamaz !"_s,    u"Şehir Adı boş olamaz !"_s,
                                      u"Telefon  boş olamaz !"_s,    u"Yetkili  boş olamaz !"_s,
                                      u"Kullanıcı  boş olamaz !"_s,  u"Şifre  boş olamaz !"_s,
                                      u"Mail  boş olamaz !"_s};
        for (int i = 0; i < kRequired.size(); ++i) {
            const QByteArray row = "everything but " + kRequired[i].toUtf8();
            QTest::newRow(row.constData()) << kRequired[i] << messages[i];
        }
    }
    void requestNeedsEveryRequiredField()
    {
        QFETCH(QString, blank);
        QFETCH(QString, message);
        SignInFixture::useDevice("VARKO-DEMO-BAYI");
        auto session = sessionFor(u"VARKO-DEMO-BAYI"_s);
        Tkullanicikayit w(*session);
        w.show();
        fillRequest(w);
        // blanks only are blank; the optional fields may be empty
        edit(&w, blank)->setText(u"   "_s);
        // Emptying every optional field shows that none of them blocks the request.
        for (const QString &optional : {u"adres2"_s, u"fax"_s, u"vd"_s, u"vn"_s, u"kargoambar"_s})
            edit(&w, optional)->clear();
        // Clears anything shown earlier, so only the message caused by the click is checked.
        m_fixture->shown.clear();
        button(&w, u"gonder"_s)->click();
        QCOMPARE(m_fixture->texts(), QStringList{message});
        QCOMPARE(m_fixture->shown.first().type, MesajTipi::Uyari);
        // Focus goes to the field that was blank.
        QCOMPARE(w.focusWidget(), edit(&w, blank));
        QVERIFY(m_fixture->requests(u"MailGonserCari"_s).isEmpty());
    }

    void requestIsSentAsTyped()
    {
        SignInFixture::useDevice("VARKO-DEMO-BAYI");
        auto session = sessionFor(u"VARKO-DEMO-BAYI"_s);
        Tkullanicikayit w(*session);
        w.show();
        fillRequest(w);
        m_fixture->shown.clear();
        button(&w, u"gonder"_s)->click();
        QCOMPARE(m_fixture->texts(), QStringList{u"İsteğiniz Gönderildi!"_s});
        QCOMPARE(m_fixture->shown.first().type, MesajTipi::Bilgi);
        QVERIFY(w.isVisible());
        const QList<wire::Request> sent = m_fixture->requests(u"MailGonserCari"_s);
        QCOMPARE(sent.size(), 1);
        // The second parameter is the window title, and every value is sent with its leading
        // blank.
        QCOMPARE(textsOf(sent[0]),
                 (QStringList{u"VARKO-DEMO-BAYI"_s, u"Şifre Değiştirme İsteği"_s, u" firmaadi değeri"_s,
                              u" adres1 değeri"_s, u" adres2 değeri"_s, u" ilce değeri"_s, u" sehir değeri"_s,
                              u" telefon değeri"_s, u" fax değeri"_s, u" vd değeri"_s, u" vn değeri"_s,
                              u" yetkili değeri"_s, u" kullaniciadi değeri"_s, u" sifre değeri"_s,
                              u" mail değeri"_s, u" kargoambar değeri"_s}));
        button(&w, u"kapat"_s)->click();
        QCOMPARE(w.result(), int(QDialog::Rejected));
    }

    // a refused request is reported with the server's words, never as sent
    void refusedRequestIsNotSent()
    {
        SignInFixture::useDevice("VARKO-DEMO-BAYI");
        auto session = sessionFor(u"VARKO-DEMO-BAYI"_s);
        // The server's refusal text is shown unchanged, as an error, and not as "İsteğiniz
        // Gönderildi!".
        m_fixture->failWith(u"MailGonserCari"_s, u"Yetkili en fazla 250 karakter olabilir."_s);
        Tkullanicikayit w(*session);
        w.show();
        fillRequest(w);
        m_fixture->shown.clear();
        button(&w, u"gonder"_s)->click();
        QCOMPARE(m_fixture->texts(), QStringList{u"Yetkili en fazla 250 karakter olabilir."_s});
        QCOMPARE(m_fixture->shown.first().type, MesajTipi::Hata);
    }

    // the general menu's two entries open their windows over the host
    void menuOpensTheWindows()
    {
        SignInFixture::useDevice("VARKO-DEMO-BAYI");
        FakePageHost host;
        // The host uses the fixture's port and the signed-in session of the device.
        host.useServer(m_fixture->port(), m_fixture->sessionOf(u"VARKO-DEMO-BAYI"_s));
        installMessaging(host);
        QDir().mkpath(QStringLiteral(VARKO_SCREENSHOTS));

        bool mail = false;
        // The check right after emit relies on the window having opened, been handled and been
        // rejected within that emit. Each callback also checks that the window's parent is the
        // host's dialog owner.
        whenModal<Tmailform>([&](Tmailform *w) {
            mail = w->parentWidget() == host.dialogOwner();
            w->baslik()->setText(u"Fren balatası fiyatları"_s);
            w->konu()->setPlainText(u"Merhaba,\nFiat Doblo için ön fren balatası fiyatını öğrenebilir miyim?\n"_s);
            w->grab().save(QStringLiteral(VARKO_SCREENSHOTS "/mail.png"));
            w->reject();
        });
        emit host.mailRequested();
        QVERIFY(mail);

        bool request = false;
        whenModal<Tkullanicikayit>([&](Tkullanicikayit *w) {
            request = w->parentWidget() == host.dialogOwner();
            w->grab().save(QStringLiteral(VARKO_SCREENSHOTS "/passwordrequest.png"));
            w->reject();
        });
        emit host.passwordChangeRequested();
        QVERIFY(request);
    }

private:
    // Builds a session pointed at the fixture, with the device's session info, and signs it in.
    std::unique_ptr<Session> sessionFor(const QString &device)
    {
        auto s = std::make_unique<Session>();
        s->bagc().setHostName(u"127.0.0.1"_s);
        s->bagc().setPort(m_fixture->port());
        s->sbilgi() = m_fixture->sessionOf(device);
        SignInFixture::signInWith(s->bagc(), s->sbilgi());
        return s;
    }
    wire::TMobilCariBilgisi cardOf(const QString &device)
    {
        ServerConnection c;
        c.setHostName(u"127.0.0.1"_s);
        c.setPort(m_fixture->port());
        // the card answers the workstation's own signed-in connection only
        SignInFixture::signInWith(c, m_fixture->sessionOf(device));
        // Opened only after the sign-in data is set.
        c.open();
        TServerMethods1Client proxy(&c);
        // A failed call yields an empty card; the non-empty checks in the tests catch that case.
        const wire::TMobilCariBilgisi card = proxy.MobilCariBilgisiGetir(0, device).value_or(wire::TMobilCariBilgisi());
        c.close();
        // Clears the card request from the record, so the tests see only the requests the windows
        // send.
        m_fixture->clearRequests();
        return card;
    }

    std::unique_ptr<RecordingFixture> m_fixture;
};

QTEST_MAIN(TestMailForm)
#include "tst_mailform.moc"
