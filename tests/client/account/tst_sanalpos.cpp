// The payment page and the overdue warning: the address the external
// browser receives (checked by a stand-in browser on the PATH), the
// fallbacks when there is no balance or no browser, and the warning in the
// basket and the order confirmation.

#include "accountfixture.h"

#include "client/app/helpers.h"
#include "client/catalogue/acilisreklam.h"
#include "client/app/mainwindow.h"
#include "client/app/tabbadge.h"
#include "client/app/startup.h"
#include "client/app/texts.h"
#include "client/orders/tonaysip.h"
#include "client/server/webaddresses.h"
#include "wire/tls.h"

#include <QDir>
#include <QFile>
#include <QLabel>
#include <QNetworkAccessManager>
#include <QNetworkReply>
#include <QPointer>
#include <QScopeGuard>
#include <QSignalSpy>
#include <QTemporaryDir>
#include <QThread>
#include <QTimer>
#include <QUrlQuery>

#include <atomic>
#include <memory>

namespace {

const QString kBaglantiHatasi = u"Bağlantı Hatası \r\nLütfen Sonra Tekrar Deneyiniz !"_s;
const QString kTarayiciYok = u"Sisteminiz Güvenli Değil\r\nÖdeme Alamıyoruz !\r\nLütfen Windows'u güncelleyiniz"_s;
// The '&', '#', '+' and non-ASCII letters in this name must each be percent-encoded in the payment
// query. On the fetched page the name appears HTML-escaped.
const QString kCustomerName = u"Çağrı & Şükrü Oto #2 + Yedek Parça"_s;

// A folder holding a stand-in "chromium" that writes its arguments, one a
// line, into a file beside it; put first on the PATH while it lives.
class StandInBrowser
{
public:
    // PATH is saved before it is changed, so the destructor can put it back. By default a browser
    // script is written; false leaves only the empty folder on the PATH.
    explicit StandInBrowser(bool withBrowser = true)
        : m_path(qEnvironmentVariable("PATH"))
    {
        if (withBrowser) {
            QFile script(m_dir.filePath(u"chromium"_s));
            script.open(QIODevice::WriteOnly);
            // The script writes to a ".part" file and renames it. The arguments file therefore
            // appears only when complete, and started() never sees a half-written list. printf
            // '%s\n' puts each argument on its own line.
            script.write("#!/bin/sh\nprintf '%s\\n' \"$@\" > '" + argumentsFile().toUtf8() + ".part'\nmv '"
                         + argumentsFile().toUtf8() + ".part' '" + argumentsFile().toUtf8() + "'\n");
            script.close();
            // Without the owner's execute bit, a lookup on the PATH would find the file but could
            // not run it.
            script.setPermissions(QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner);
            // The folder is prepended, with ':' as separator, so this chromium is found before any
            // other. The rest of the PATH stays reachable.
            qputenv("PATH", (m_dir.path() + u':' + m_path).toUtf8());
        } else {
            // nothing but this empty folder: no browser anywhere
            qputenv("PATH", m_dir.path().toUtf8());
        }
    }
    // Restores the PATH saved at construction. The temporary folder is removed only after this
    // body runs, when the members are destroyed.
    ~StandInBrowser() { qputenv("PATH", m_path.toUtf8()); }

    QString argumentsFile() const { return m_dir.filePath(u"arguments"_s); }
    bool started() const { return QFile::exists(argumentsFile()); }
    QStringList arguments() const
    {
        QFile f(argumentsFile());
        if (!f.open(QIODevice::ReadOnly))
            return {};
        // SkipEmptyParts drops the empty piece after the final newline. For example,
        // "--start-maximized\nURL\n" gives two entries.
        return QString::fromUtf8(f.readAll()).split(u'\n', Qt::SkipEmptyParts);
    }

private:
    QTemporaryDir m_dir;
    QString m_path;
};

// over HTTPS trusting the reference distributor's certificate
QByteArray fetch(const QUrl &url, const QList<QSslCertificate> &trusted)
{
    QNetworkAccessManager manager;
    QNetworkRequest request(url);
    request.setSslConfiguration(wire::tls::clientConfiguration(trusted));
    QNetworkReply *reply = manager.get(request);
    // The spy is made before any event loop runs, so a reply that finishes quickly is not missed.
    QSignalSpy done(reply, &QNetworkReply::finished);
    // The result of wait is ignored. A request that times out yields an empty or partial body, and
    // the page checks that follow fail.
    done.wait(10000);
    const QByteArray body = reply->readAll();
    delete reply;
    return body;
}

} // namespace

// Before each test, init builds a fresh AccountFixture. Afterwards, cleanup destroys it and clears
// the environment and the address choice, so no test sees another's settings.
class TestSanalPos : public QObject
{
    Q_OBJECT

private:
    std::unique_ptr<AccountFixture> m_f;

    // Passing through the stock list means the payment page is entered from another page each time
    // this is called.
    void showPayment()
    {
        m_f->host->showPage(PageHost::StockList);
        m_f->host->showPage(PageHost::Payment);
    }
    QString warning() { return m_f->basket->warningLabel()->text(); }
    // shows the basket and waits for its overdue check
    bool showBasket()
    {
        return m_f->showAndWait(PageHost::Basket, m_f->basket, &BasketPage::warningChecked);
    }
    void useDevice(const QString &device)
    {
        // The old fixture is destroyed before the new one is built, so two are never alive
        // together. Unlike init, this does not check that the new one started.
        m_f.reset();
        m_f = std::make_unique<AccountFixture>(device);
    }

private slots:
    // The Turkish locale formats numbers with '.' for thousands and ',' for decimals, which gives
    // the "1.234,56" the tests expect.
    void initTestCase() { QLocale::setDefault(QLocale(QLocale::Turkish, QLocale::Turkey)); }
    void init()
    {
        m_f = std::make_unique<AccountFixture>();
        QVERIFY2(m_f->started(), qPrintable(m_f->error()));
    }
    void cleanup()
    {
        m_f.reset();
        // The tests set these variables and the in-house addresses. Left in place, they would
        // change the addresses the next test builds.
        qunsetenv("VARKO_WEB");
        qunsetenv("VARKO_ODEME");
        adresler::GenelAdresleriKullan();
    }

    // every value arrives as it was written, whatever its letters
    void addressEncodesEachQueryValue_data()
    {
        QTest::addColumn<QString>("name");
        QTest::addColumn<QString>("balance");
        QTest::addColumn<QString>("encodedName");
        // Ö is UTF-8 C3 96, so it becomes %C3%96; a space becomes %20 and '&' becomes %26.
        QTest::newRow("Turkish letters and &") << u"Öz & Ğü Ltd. Şti."_s << u"12.345,67"_s
                                               << u"%C3%96z%20%26%20%C4%9E%C3%BC%20Ltd.%20%C5%9Eti."_s;
        QTest::newRow("hash and plus") << u"A#1+B"_s << u"0,00"_s << u"A%231%2BB"_s;
        QTest::newRow("equals and percent") << u"X=Y %50"_s << u"-1,50"_s << u"X%3DY%20%2550"_s;
        QTest::newRow("plain") << u"VARKO"_s << u"1,00"_s << u"VARKO"_s;
    }
    void addressEncodesEachQueryValue()
    {
        QFETCH(QString, name);
        QFETCH(QString, balance);
        QFETCH(QString, encodedName);
        qunsetenv("VARKO_WEB");
        adresler::GenelAdresleriKullan();
        const QString address = odemeSayfasiAdresi(1234, name, balance);
        // The section up to the second '&' holds the base and the first two items, carino and
        // sube.
        QCOMPARE(address.section(u'&', 0, 1), u"https://b2b.varko.com.tr/velkart.html?carino=1234&sube=MERKEZ"_s);
        // The encoded name must sit between &firmasi= and &bakiye=. A raw '&' in it would split
        // the value.
        QVERIFY(address.contains(u"&firmasi="_s + encodedName + u"&bakiye="_s));
        const QUrlQuery query(QUrl(address).query(QUrl::FullyEncoded));
        // Four items prove that no '&' or '=' from the name leaked into the query as a separator.
        // Decoding then gives back each value in order.
        QCOMPARE(query.queryItems().size(), 4);
        QCOMPARE(query.queryItems(QUrl::FullyDecoded),
                 (QList<QPair<QString, QString>>{{u"carino"_s, u"1234"_s}, {u"sube"_s, u"MERKEZ"_s},
                                                 {u"firmasi"_s, name}, {u"bakiye"_s, balance}}));
        // the in-house server: plain HTTP to the in-house host, the same query
        adresler::IcAdresleriKullan();
        const QString inHouse = odemeSayfasiAdresi(1234, name, balance);
        QVERIFY(inHouse.startsWith(u"http://sunucu.varko.local/velkart.html?carino=1234&sube=MERKEZ&firmasi="_s));
        // Everything after '?' is identical, so only the scheme and host differ between the two
        // servers.
        QCOMPARE(inHouse.section(u'?', 1), address.section(u'?', 1));
    }

    // customer 1234 with Turkish letters and "&" in its name: the browser
    // gets the whole address, and the page it opens over HTTPS shows the
    // right name. The customer is the demo representative's.
    void browserReceivesTheEncodedAddress()
    {
        StandInBrowser browser;
        useDevice(u"VARKO-DEMO-TEMSILCI"_s);
        // Points the payment base at the fixture's TLS web port. The expected address shows the
        // page name joined directly after the '/'.
        qputenv("VARKO_ODEME", "https://127.0.0.1:" + QByteArray::number(m_f->server().webTlsPort()) + '/');
        adresler::GenelAdresleriKullan();
        m_f->addCustomer(1234, kCustomerName);
        // The 1234.56 here is the balance the page must show as "1.234,56".
        m_f->addMovement(1234, 45000, 1, u"FTR1"_s, 1234.56, 0);
        m_f->session().sbilgi().setCARINO(1234);
        m_f->session().sbilgi().setCariAdi(kCustomerName);
        showPayment();
        // The browser is started without blocking the test, so this polls for up to 10 s.
        QTRY_VERIFY_WITH_TIMEOUT(browser.started(), 10000);
        const QStringList args = browser.arguments();
        QCOMPARE(args.size(), 2);
        QCOMPARE(args[0], u"--start-maximized"_s);
        // In the balance "1.234,56" the comma becomes %2C and the dot is kept.
        const QString expected = u"https://127.0.0.1:%1/velkart.html?carino=1234&sube=MERKEZ&firmasi="
                                 "%C3%87a%C4%9Fr%C4%B1%20%26%20%C5%9E%C3%BCkr%C3%BC%20Oto%20%232%20%2B%20Yedek%20"
                                 "Par%C3%A7a&bakiye=1.234%2C56"_s.arg(m_f->server().webTlsPort());
        QCOMPARE(args[1], expected);
        QCOMPARE(m_f->payment->lastAddress(), expected);
        QVERIFY(m_f->payment->status()->text().endsWith(u"1.234,56"_s));
        QCOMPARE(m_f->host->shownPage(), PageHost::Payment);
        // No message box was shown on the way.
        QVERIFY(m_f->shown.isEmpty());
        QCOMPARE(m_f->requests(u"CariDurumVer"_s).at(0).params.at(0).value.toInteger(), 1234);

        // the reference web server serves that address and reads the same values back
        const QString page =
            QString::fromUtf8(fetch(QUrl(args[1], QUrl::StrictMode), m_f->server().certificateChain()));
        // The name is HTML-escaped because the page writes '&' as an entity. The whole page is
        // printed on failure.
        QVERIFY2(page.contains(u"<td id=\"firmasi\">"_s + kCustomerName.toHtmlEscaped() + u"</td>"_s), qPrintable(page));
        QVERIFY(page.contains(u"<td id=\"bakiye\">1.234,56</td>"_s));
        QVERIFY(page.contains(u"<td id=\"sube\">MERKEZ</td>"_s));
    }

    void noBalanceGivesTheErrorAndTheStockList_data()
    {
        QTest::addColumn<bool>("reachable");
        QTest::newRow("server answers an empty text") << true;
        QTest::newRow("server unreachable") << false;
    }
    void noBalanceGivesTheErrorAndTheStockList()
    {
        QFETCH(bool, reachable);
        StandInBrowser browser;
        if (reachable) {
            // The balance call is answered with an empty text, so the page has no balance to send.
            m_f->setAlter([](const wire::Request &r, wire::Response &answer) {
                if (r.command.endsWith(u".CariDurumVer"_s))
                    answer.values = {{1, wire::Value::string(QString())}};
            });
        } else {
            // Port 1 keeps the balance call from reaching the fixture's server.
            m_f->session().bagc().setPort(1);
        }
        showPayment();
        // In both rows the payment page gives way to the stock list, and the error text appears
        // exactly once.
        QCOMPARE(m_f->host->shownPage(), PageHost::StockList);
        QCOMPARE(m_f->texts().count(kBaglantiHatasi), 1);
        QCOMPARE(m_f->shown.last().type, MesajTipi::Hata);
        // the retry boxes of an unreachable server, but not its final message
        QCOMPARE(m_f->texts().count(texts::kBaglantiKurulamiyor), 0);
        // Leaves 300 ms for a late browser start to show up before asserting that none happened.
        QTest::qWait(300);
        QVERIFY(!browser.started());
        QVERIFY(m_f->payment->lastAddress().isEmpty());
    }

    void noBrowserGivesTheWarningAndOpensNothing()
    {
        StandInBrowser nothing(false);
        // ChromeYoluBul finds nothing when the PATH holds only the empty folder.
        QVERIFY(ChromeYoluBul().isEmpty());
        showPayment();
        QCOMPARE(m_f->texts(), QStringList{kTarayiciYok});
        QCOMPARE(m_f->shown.last().type, MesajTipi::Uyari);
        // Unlike the no-balance case, the payment page stays shown.
        QCOMPARE(m_f->host->shownPage(), PageHost::Payment);
        QVERIFY(m_f->payment->lastAddress().isEmpty());
    }

    void overdueWarningForTheOverdueDealerOnly_data()
    {
        QTest::addColumn<QString>("device");
        QTest::addColumn<bool>("overdue");
        // Only this device's dealer is expected to get the warning.
        QTest::newRow("dealer 1001") << u"VARKO-DEMO-BAYI"_s << true;
        QTest::newRow("dealer 1002") << u"VARKO-DEMO-BAYI3"_s << false;
        QTest::newRow("dealer 1003") << u"VARKO-DEMO-BAYI4"_s << false;
        QTest::newRow("dealer 1005") << u"VARKO-DEMO-GUNCELLE"_s << false;
    }
    void overdueWarningForTheOverdueDealerOnly()
    {
        QFETCH(QString, device);
        QFETCH(bool, overdue);
        useDevice(device);
        QVERIFY(showBasket());
        if (overdue)
            QVERIFY2(warning().startsWith(u"Vadesi "_s), qPrintable(warning()));
        else
            QCOMPARE(warning(), QString());
        // the check and the basket load went out side by side, each once
        QTRY_VERIFY(!m_f->basket->isLoading());
        // The overdue check and the basket load are each sent exactly once.
        QCOMPARE(m_f->requests(u"CariVadeGunGecmismiBul"_s).size(), 1);
        QCOMPARE(m_f->requests(u"SepetVer2"_s).size(), 1);
        QVERIFY(m_f->shown.isEmpty());
    }

    void orderConfirmationShowsTheSameWarning()
    {
        QVERIFY(showBasket());
        QTRY_VERIFY(!m_f->basket->isLoading());
        QVERIFY(!warning().isEmpty());
        QString shown;
        // The handler runs when the modal TONAYSIP dialog opens. It records Label3 and rejects the
        // dialog so send() can return, which is why it is registered before send().
        whenModal<TONAYSIP>([&](TONAYSIP *d) {
            shown = d->Label3->text();
            d->reject();
        });
        // Selects every row so send() has something to confirm.
        m_f->basket->selectAll(true);
        m_f->basket->send();
        QCOMPARE(shown, warning());
    }

    // two quick showings: the label holds the text of the check that
    // finished last, here the first one, which the server answers slowly
    void lastFinishedCheckWins()
    {
        // The counter is shared so every copy of the handler counts the same calls. It is atomic
        // because calls may arrive concurrently.
        auto calls = std::make_shared<std::atomic<int>>(0);
        m_f->setAlter([calls](const wire::Request &r, wire::Response &answer) {
            if (!r.command.endsWith(u".CariVadeGunGecmismiBul"_s))
                return;
            // Only the first call sleeps 700 ms, so the second check's answer comes back first.
            const bool first = ++*calls == 1;
            if (first)
                QThread::msleep(700);
            answer.values = {{1, wire::Value::string(first ? u"ilk kontrol"_s : u"ikinci kontrol"_s)}};
        });
        QSignalSpy checked(m_f->basket, &BasketPage::warningChecked);
        m_f->host->showPage(PageHost::Basket);
        // Waiting until the first check has reached the server means the second showing starts a
        // second check while the first is still pending.
        QTRY_COMPARE(m_f->requests(u"CariVadeGunGecmismiBul"_s).size(), 1);
        m_f->host->showPage(PageHost::StockList);
        m_f->host->showPage(PageHost::Basket);
        QTRY_COMPARE_WITH_TIMEOUT(checked.count(), 2, 10000);
        // The first check finished last, so its text is the one the label keeps.
        QCOMPARE(warning(), u"ilk kontrol"_s);
    }

    void checkForAPageThatIsGoneIsDropped()
    {
        m_f->setAlter([](const wire::Request &r, wire::Response &) {
            if (r.command.endsWith(u".CariVadeGunGecmismiBul"_s))
                QThread::msleep(400);
        });
        m_f->host->showPage(PageHost::Basket);
        QTRY_COMPARE(m_f->requests(u"CariVadeGunGecmismiBul"_s).size(), 1);
        // The host is destroyed while the delayed check, held back 400 ms, is still pending.
        m_f->host.reset();
        // the answer arrives with nothing left to write it into
        QTest::qWait(800);
        // Background work is awaited, then queued results are delivered. The test has no
        // assertions; it only has to get through this.
        await::waitForBodies();
        QCoreApplication::processEvents();
    }

    void customerChangeTakesTheNewCustomersWarning()
    {
        useDevice(u"VARKO-DEMO-TEMSILCI"_s);
        m_f->session().sbilgi().setCARINO(1001);
        QVERIFY(showBasket());
        // Customer 1001 is expected to be overdue.
        QVERIFY(!warning().isEmpty());
        QSignalSpy checked(m_f->basket, &BasketPage::warningChecked);
        m_f->session().sbilgi().setCARINO(1004);
        m_f->host->applyCustomerChange();
        // The old warning is cleared at once, before the new customer's check has finished.
        QCOMPARE(warning(), QString());
        QTRY_COMPARE_WITH_TIMEOUT(checked.count(), 1, 10000);
        QCOMPARE(warning(), QString());
        // The last check was made for the new customer, 1004.
        QCOMPARE(m_f->requests(u"CariVadeGunGecmismiBul"_s).last().params.at(0).value.toInteger(), 1004);
    }

    // the tab and the basket's warning in the program's own window
    void screenshotsOfTheProgramWindow()
    {
        StandInBrowser browser;
        SignInFixture::useDevice("VARKO-DEMO-BAYI");
        // This is the program's main window, signed in as the dealer device.
        TForm1 w;
        installPages(w);
        answerSignIn(u"BAYI"_s, u"1234"_s);
        QVERIFY(w.GirisYap());
        w.resize(1366, 768);
        w.show();
        // the opening advertisements the start-up brings are closed at once
        QPointer<QTimer> advertisements =
            whenModal<Tacilisreklam>([](Tacilisreklam *window) { window->Button1xxx->click(); });
        // The QPointer turns the delete into a no-op if the timer is already gone. The guard stops
        // the advertisement handler when the test ends.
        const auto stopWaiting = qScopeGuard([&] { delete advertisements; });
        w.BaslangicYuklemeleriniBaslat();
        w.tabs()->setCurrentWidget(w.host().pageWidget(PageHost::Payment));
        // Opening the payment tab runs the browser script, which only records its arguments.
        QTRY_VERIFY_WITH_TIMEOUT(browser.started(), 10000);
        // Gives the window 200 ms to paint before it is grabbed.
        QTest::qWait(200);
        QDir().mkpath(QStringLiteral(VARKO_SCREENSHOTS));
        w.grab().save(QStringLiteral(VARKO_SCREENSHOTS "/payment.png"));

        auto *basket = w.host().findChild<BasketPage *>();
        // The spy exists before the tab changes, so the check's signal cannot be missed.
        QSignalSpy checked(basket, &BasketPage::warningChecked);
        w.tabs()->setCurrentWidget(w.host().pageWidget(PageHost::Basket));
        QVERIFY(checked.wait(10000));
        QTRY_VERIFY(!basket->isLoading());
        QTest::qWait(200);
        w.grab().save(QStringLiteral(VARKO_SCREENSHOTS "/basket-warning.png"));
    }
};

QTEST_MAIN(TestSanalPos)
#include "tst_sanalpos.moc"
