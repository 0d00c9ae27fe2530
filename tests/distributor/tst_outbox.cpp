// The mail outbox: what the two mail methods and the web request form
// keep, the bounds on what they accept, the rate per workstation, the
// contact card they are filled from, and the stand-in installer that the
// update downloads.

#include "fixture.h"

#include <distributor/passwords.h>

#include <distributor/webserver.h>

#include <QFile>
#include <QProcess>
#include <QTcpSocket>

using namespace Qt::StringLiterals;
using wire::Value;

namespace {

// a mail's inputs: device, subject, the 14 form fields and, for a plain
// mail, its text
QList<Value> mailOf(const QString &device, const QString &subject, const QStringList &form,
                    const std::optional<QString> &text = std::nullopt)
{
    QList<Value> in{Value::string(device), Value::string(subject)};
    for (int i = 0; i < 14; ++i)
        in << Value::string(form.value(i));
    if (text)
        in << Value::string(*text);
    return in;
}

const QStringList kForm = {u"Özgür Oto"_s, u"Sanayi Cad. 5"_s, u""_s, u"Kadıköy"_s, u"İstanbul"_s,
                           u"0216 000 00 00"_s, u""_s, u"Kadıköy VD"_s, u"1234567890"_s, u"Özgür Bey"_s,
                           u"BAYI"_s, u"YENI1234"_s, u"ozgur@example.com"_s, u"Aras Kadıköy"_s};

int outboxSize(DistributorFixture &f)
{
    Query q(f.server().store().database(), u"SELECT COUNT(*) FROM GIDENMAIL"_s);
    q.exec();
    q.next();
    return q.intValue(0);
}

// posts the web request form as a browser would; the whole answer
QString postForm(quint16 port, const QByteArray &body)
{
    QTcpSocket s;
    s.connectToHost(QHostAddress::LocalHost, port);
    if (!s.waitForConnected(5000))
        return QString();
    s.write("POST /formmailgonder.aspx HTTP/1.1\r\nContent-Type: application/x-www-form-urlencoded\r\nContent-Length: "
            + QByteArray::number(body.size()) + "\r\nConnection: close\r\n\r\n" + body);
    QByteArray answer;
    while (s.waitForReadyRead(5000))
        answer += s.readAll();
    return QString::fromUtf8(answer);
}

} // namespace

class TestOutbox : public QObject
{
    Q_OBJECT

private slots:
    void init()
    {
        f = std::make_unique<DistributorFixture>([](distributor::DistributorOptions &o) {
            o.mailRate = 0; // the address's limit is the web server test's
            o.deviceMailRate = 3;
        });
    }
    void cleanup() { f.reset(); }

    void mailsAreKeptForTheRepresentative()
    {
        QCOMPARE(f->result(u"MailGonserCariNormal"_s,
                           mailOf(kDealer, u"  Fiyat sorusu"_s, kForm, u"\"Fren balatası\" var mı?,stok"_s))
                     .toInteger(),
                 1);
        QCOMPARE(f->result(u"MailGonserCari"_s, mailOf(kDealer, u"Şifre Değiştirme İsteği"_s, kForm)).toInteger(), 1);

        Query q(f->server().store().database(),
                u"SELECT YONTEM, BILGISAYARID, ALICI, KONU, GOVDE FROM GIDENMAIL ORDER BY SIRANO"_s);
        q.exec();
        QVERIFY(q.next());
        QCOMPARE(q.text(u"YONTEM"), u"MailGonserCariNormal"_s);
        QCOMPARE(q.text(u"BILGISAYARID"), kDealer);
        // the dealer's representative
        QCOMPARE(q.text(u"ALICI"), u"ahmet.yilmaz@varko.com.tr"_s);
        QCOMPARE(q.text(u"KONU"), u"  Fiyat sorusu"_s);
        const QString mail = q.text(u"GOVDE");
        QVERIFY(mail.contains(u"Firma Adı: Özgür Oto\n"_s));
        QVERIFY(mail.contains(u"Kargo Ambar: Aras Kadıköy\n"_s));
        QVERIFY(mail.endsWith(u"\n\"Fren balatası\" var mı?,stok\n"_s));
        // a plain mail has no use for the sender's password
        QVERIFY(!mail.contains(u"YENI1234"_s));

        QVERIFY(q.next());
        QCOMPARE(q.text(u"YONTEM"), u"MailGonserCari"_s);
        // the password change request carries the wanted password, as the
        // hash the store would keep
        const QString request = q.text(u"GOVDE");
        QVERIFY(!request.contains(u"YENI1234"_s));
        const QString kept = request.section(u"Şifre: "_s, 1).section(u'\n', 0, 0);
        QVERIFY2(distributor::passwords::verify(u"YENI1234"_s, kept), qPrintable(kept));

        const QString outbox = distributor::outboxText(f->server().store(), 50);
        QVERIFY(outbox.indexOf(u"Konu:   Fiyat sorusu"_s) < outbox.indexOf(u"Konu: Şifre Değiştirme İsteği"_s));
        QVERIFY(outbox.contains(u"Kimden: VARKO-DEMO-BAYI"_s));
        QVERIFY(outbox.contains(u"Kime: ahmet.yilmaz@varko.com.tr"_s));
    }

    void emptyOutboxSaysSo()
    {
        QVERIFY(distributor::outboxText(f->server().store(), 50).startsWith(u"Giden kutusu boş"_s));
    }

    void oversizedMailsAreRefused_data()
    {
        QTest::addColumn<QList<Value>>("inputs");
        QTest::addColumn<QString>("refusal");
        QStringList longField = kForm;
        longField[9] = QString(251, u'y');
        QTest::newRow("subject of 201") << mailOf(kDealer, QString(201, u'k'), kForm, u"metin"_s)
                                        << u"Konu en fazla 200 karakter olabilir."_s;
        QTest::newRow("field of 251") << mailOf(kDealer, u"Konu"_s, longField)
                                      << u"Yetkili en fazla 250 karakter olabilir."_s;
        QTest::newRow("text of 20001") << mailOf(kDealer, u"Konu"_s, kForm, QString(20001, u'm'))
                                       << u"Mail metni en fazla 20000 karakter olabilir."_s;
        QTest::newRow("device of 101") << mailOf(QString(101, u'D'), u"Konu"_s, kForm)
                                       << u"Bilgisayar kimliği en fazla 100 karakter olabilir."_s;
        QTest::newRow("blank subject") << mailOf(kDealer, u"   "_s, kForm) << u"Konu boş olamaz."_s;
    }
    void oversizedMailsAreRefused()
    {
        QFETCH(QList<Value>, inputs);
        QFETCH(QString, refusal);
        const QString method = inputs.size() == 17 ? u"MailGonserCariNormal"_s : u"MailGonserCari"_s;
        const wire::Response r = f->call(method, inputs);
        QVERIFY(!r.ok);
        QCOMPARE(r.error, refusal);
        QCOMPARE(outboxSize(*f), 0);
    }

    void mailsAtTheBoundsAreKept()
    {
        QStringList full = kForm;
        for (QString &field : full)
            field = QString(250, u'a');
        QVERIFY(f->call(u"MailGonserCariNormal"_s, mailOf(kDealer, QString(200, u'k'), full, QString(20000, u'm'))).ok);
        QCOMPARE(outboxSize(*f), 1);
    }

    // three a minute from one workstation, whichever way they come; a
    // refused one is not kept, and another workstation is not held up
    void workstationSendingTooOftenIsRefused()
    {
        for (int i = 0; i < 3; ++i)
            QVERIFY(f->call(u"MailGonserCari"_s, mailOf(kDealer, u"İstek %1"_s.arg(i), kForm)).ok);
        const wire::Response refused =
            f->call(u"MailGonserCariNormal"_s, mailOf(kDealer, u"Bir daha"_s, kForm, u"metin"_s));
        QVERIFY(!refused.ok);
        QCOMPARE(refused.error, u"Bu bilgisayardan çok sık ileti gönderildi (dakikada en fazla 3); lütfen biraz sonra "
                                "tekrar deneyin."_s);
        // the same workstation written otherwise is the same workstation
        QVERIFY(!f->call(u"MailGonserCari"_s, mailOf(u" varko-demo-bayi"_s, u"Konu"_s, kForm)).ok);
        QVERIFY(postForm(f->server().webPort(), "id=VARKO-DEMO-BAYI&firma=Deneme").contains(u"çok sık"_s));
        QCOMPARE(outboxSize(*f), 3);

        QVERIFY(f->callAs(kDealer3, u"MailGonserCari"_s, mailOf(kDealer3, u"Konu"_s, kForm)).ok);
        QCOMPARE(outboxSize(*f), 4);
    }

    // the card fills the mails; it answers anyone who names a device, so it
    // never carries the user's password
    void contactCardHasNoPassword_data()
    {
        QTest::addColumn<QString>("device");
        QTest::addColumn<int>("carino");
        QTest::addColumn<QString>("firm");
        QTest::newRow("dealer") << kDealer << 1001 << u"Özgür Oto Yedek Parça"_s;
        QTest::newRow("representative: the distributor's own card")
            << kRep << 0 << u"Varko Otomotiv Yedek Parça San. ve Tic. A.Ş."_s;
    }
    void contactCardHasNoPassword()
    {
        QFETCH(QString, device);
        QFETCH(int, carino);
        QFETCH(QString, firm);
        // (each workstation asks for its own card)
        const wire::Response r = f->callAs(device, u"MobilCariBilgisiGetir"_s, {Value::integer(0), Value::string(device)});
        QVERIFY2(r.ok, qPrintable(r.error));
        const wire::TMobilCariBilgisi card = *wire::unmarshal<wire::TMobilCariBilgisi>(r.at(2)->bytes());
        QCOMPARE(card.CARINO(), carino);
        QVERIFY2(card.CARIADI().startsWith(firm), qPrintable(card.CARIADI()));
        QVERIFY(!card.KULLANICIADI().isEmpty());
        QVERIFY(card.SIFRE().isEmpty());
    }

    // what the update downloads on this platform: a script that installs
    // nothing and writes how it was started beside itself
    void standInInstallerRecordsItsArguments()
    {
        QTemporaryDir dir;
        const QString path = dir.filePath(u"VARKOSetup.exe"_s);
        QFile file(path);
        QVERIFY(file.open(QIODevice::WriteOnly));
        file.write(distributor::WebServer::installer());
        file.close();
        QVERIFY(file.setPermissions(file.permissions() | QFileDevice::ExeOwner));

        QProcess installer;
        installer.start(path, {u"/silent"_s});
        QVERIFY(installer.waitForFinished(10000));
        QCOMPARE(installer.exitCode(), 0);
        QFile log(dir.filePath(u"VARKOSetup.log"_s));
        QVERIFY(log.open(QIODevice::ReadOnly));
        const QString line = QString::fromUtf8(log.readAll());
        QVERIFY2(line.endsWith(u" VARKOSetup.exe /silent\n"_s), qPrintable(line));
    }

private:
    std::unique_ptr<DistributorFixture> f;
};

QTEST_MAIN(TestOutbox)
#include "tst_outbox.moc"
