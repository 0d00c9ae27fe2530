#include "signinfixture.h"
#include "uidriver.h"

#include "client/app/baglantiac.h"
#include "client/app/mainwindow.h"
#include "client/app/startup.h"
#include "client/app/tabbadge.h"
#include "client/server/serverconnection.h"

#include <QApplication>
#include <QCloseEvent>
#include <QDir>
#include <QLabel>
#include <QLineEdit>
#include <QMenu>
#include <QPushButton>
#include <QSignalSpy>
#include <QThreadPool>
#include <QTimer>
#include <QToolButton>

using namespace Qt::StringLiterals;

namespace {

int tabIndex(TForm1 &w, PageHost::Page s)
{
    return w.tabs()->indexOf(w.host().pageWidget(s));
}

} // namespace

class TestMainWindow : public QObject
{
    Q_OBJECT

private slots:
    void init()
    {
        m_fixture = std::make_unique<SignInFixture>();
        QVERIFY2(m_fixture->started(), qPrintable(m_fixture->error()));
    }
    void cleanup() { m_fixture.reset(); }

    void layoutBeforeSignIn()
    {
        TForm1 w;
        QCOMPARE(w.windowTitle(), u"Varko B2B Programı"_s);
        QCOMPARE(w.session().bagc().param(ServerConnection::kPort), u"9090"_s);
        const QStringList expected = {u"Stok Listesi"_s, u"Sepet"_s,     u"Önceki Siparişler"_s,
                                      u"Cari Ekstre"_s,  u"Yeni Stoklar"_s, u"Kampanyalı Stoklar"_s,
                                      u"Duyurular"_s,    u"Bakiyeler"_s,  u"Sanal Pos"_s};
        QStringList captions;
        for (int i = 0; i < w.tabs()->count(); ++i)
            captions << w.tabs()->tabText(i);
        QCOMPARE(captions, expected);
        QVERIFY(!w.session().sbilgi().BilgiSayarAdi().isNull());
        QVERIFY(!w.session().sbilgi().Icip().isEmpty());
        // the general menu, in order
        auto *menuButton = w.findChild<QToolButton *>(u"menuButton"_s);
        QStringList entries;
        for (QAction *a : menuButton->menu()->actions()) {
            if (!a->isSeparator())
                entries << a->text();
        }
        QCOMPARE(entries, (QStringList{u"Mail Gönder"_s, u"Şifre Değiştirme İsteği"_s, u"127.0.0.1"_s, u"Çıkış"_s,
                                       u"Raporlar"_s}));
    }

    void dealerSeesBannerAndCounters()
    {
        SignInFixture::useDevice("VARKO-DEMO-BAYI");
        TForm1 w;
        answerSignIn(u"BAYI"_s, u"1234"_s);
        QVERIFY(w.GirisYap());
        w.resize(1280, 800);
        w.show();
        w.BaslangicYuklemeleriniBaslat();

        auto *user = w.findChild<QLabel *>(u"kullanicilbl"_s);
        QTRY_COMPARE_WITH_TIMEOUT(user->text(), u"BAYI"_s, 10000);
        QVERIFY(!w.findChild<QLabel *>(u"cariadilbl"_s)->text().isEmpty());
        QVERIFY(w.findChild<QLabel *>(u"saticilbl"_s)->text().contains(u" Telefonu: "_s));
        // the counters arrive as "count=title" captions
        QTRY_VERIFY_WITH_TIMEOUT(w.host().caption(PageHost::Basket).endsWith(u"=Sepet"_s), 10000);
        QVERIFY(w.host().caption(PageHost::NewStocks).endsWith(u"=Yeni Stoklar"_s));
        QVERIFY(w.host().caption(PageHost::CampaignStocks).endsWith(u"=Kampanyalı"_s));
        QVERIFY(w.host().caption(PageHost::Balances).endsWith(u"=Bakiyeler"_s));
        QVERIFY(SekmeBasligiCoz(w.host().caption(PageHost::NewStocks)).sayi > 0);
        QVERIFY(!w.findChild<QPushButton *>(u"musteritus"_s)->isVisibleTo(&w));
        QVERIFY(m_fixture->shown.isEmpty());

        QDir().mkpath(QStringLiteral(VARKO_SCREENSHOTS));
        w.grab().save(QStringLiteral(VARKO_SCREENSHOTS "/mainwindow.png"));
    }

    // The start-up body hands its results to the UI thread while it runs;
    // a window gone by then must simply not receive them.
    void windowGoneDuringStartUpLoads()
    {
        SignInFixture::useDevice("VARKO-DEMO-BAYI");
        auto w = std::make_unique<TForm1>();
        answerSignIn(u"BAYI"_s, u"1234"_s);
        QVERIFY(w->GirisYap());
        w->BaslangicYuklemeleriniBaslat();
        w.reset();
        QVERIFY(QTest::qWaitFor([] { return QThreadPool::globalInstance()->activeThreadCount() == 0; }, 10000));
        QTest::qWait(50);
        QVERIFY(m_fixture->shown.isEmpty());
    }

    void roleDependentLayout_data()
    {
        QTest::addColumn<int>("type");
        QTest::addColumn<bool>("otherCustomer");
        QTest::addColumn<bool>("reports");
        QTest::addColumn<bool>("campaignTab");
        QTest::newRow("dealer") << 0 << false << false << true;
        QTest::newRow("representative") << 1 << true << true << true;
        QTest::newRow("representative with prices") << 2 << true << true << true;
        QTest::newRow("dealer without status") << 3 << false << false << true;
        QTest::newRow("dealer without campaigns") << 4 << false << false << false;
    }
    void roleDependentLayout()
    {
        QFETCH(int, type);
        QFETCH(bool, otherCustomer);
        QFETCH(bool, reports);
        QFETCH(bool, campaignTab);
        TForm1 w;
        w.show();
        w.KullaniciTipiUygula(type);
        QCOMPARE(w.findChild<QPushButton *>(u"musteritus"_s)->isVisible(), otherCustomer);
        QCOMPARE(w.findChild<QAction *>(u"R1"_s)->isVisible(), reports);
        QCOMPARE(w.tabs()->isTabVisible(tabIndex(w, PageHost::CampaignStocks)), campaignTab);
        // counters for campaigns never bring the hidden tab back
        w.host().setCaption(PageHost::CampaignStocks, u"5=Kampanyalı"_s);
        QCOMPARE(w.tabs()->isTabVisible(tabIndex(w, PageHost::CampaignStocks)), campaignTab);
    }

    void closeQuestion_data()
    {
        QTest::addColumn<int>("answer");
        QTest::addColumn<QList<int>>("exits");
        QTest::newRow("No keeps the program") << int(mrNo) << QList<int>{};
        QTest::newRow("Yes ends at once") << int(mrYes) << QList<int>{0};
    }
    void closeQuestion()
    {
        QFETCH(int, answer);
        QFETCH(QList<int>, exits);
        QString asked;
        messages::setRunner([&](QMessageBox &box, const messages::Shown &s) {
            asked = s.text;
            // Yes is the default button of this question
            [&] { QCOMPARE(box.defaultButton()->text(), u"Evet"_s); }();
            return answer;
        });
        TForm1 w;
        w.show();
        QVERIFY(!w.close());
        QCOMPARE(asked, u"Programdan Çıkmak İstiyor musunuz ?"_s);
        QCOMPARE(m_fixture->exitCodes, exits);
        QVERIFY(w.isVisible());
    }

    // the stock list itself empties on the signal (its own test)
    void clearGoesToTheStockListAndEmptiesTheBox()
    {
        TForm1 w;
        w.show();
        QSignalSpy cleared(&w.host(), &PageHost::stockListCleared);
        w.tabs()->setCurrentIndex(tabIndex(w, PageHost::Basket));
        QLineEdit *box = w.host().searchBox();
        box->setText(u"FREN"_s);

        w.findChild<QPushButton *>(u"temizleButon"_s)->click();
        QCOMPARE(cleared.count(), 1);
        QCOMPARE(w.tabs()->currentIndex(), tabIndex(w, PageHost::StockList));
        QCOMPARE(box->text(), QString());

        // a search running (the box disabled) is not interrupted
        box->setEnabled(false);
        w.findChild<QPushButton *>(u"temizleButon"_s)->click();
        QCOMPARE(cleared.count(), 1);
    }

    // The whole program's window as a dealer meets it: signed in, a search
    // typed into the box, the answer in the stock list, then the basket.
    void programWindowSearchesAndShowsTheBasket()
    {
        connectionretry::setPauseMs(1);
        SignInFixture::useDevice("VARKO-DEMO-BAYI");
        TForm1 w;
        installPages(w);
        answerSignIn(u"BAYI"_s, u"1234"_s);
        QVERIFY(w.GirisYap());
        w.resize(1366, 768);
        w.show();
        w.BaslangicYuklemeleriniBaslat();

        QLineEdit *box = w.host().searchBox();
        box->setText(u"HAVA FILTRESI"_s);
        QTest::keyClick(box, Qt::Key_Return);
        QTRY_VERIFY_WITH_TIMEOUT(w.host().caption(PageHost::StockList).endsWith(u"=Stok Listesi"_s), 15000);
        QVERIFY(SekmeBasligiCoz(w.host().caption(PageHost::StockList)).sayi > 0);
        QTRY_VERIFY(box->isEnabled());
        QDir().mkpath(QStringLiteral(VARKO_SCREENSHOTS));
        w.grab().save(QStringLiteral(VARKO_SCREENSHOTS "/stocklist.png"));

        w.tabs()->setCurrentWidget(w.host().pageWidget(PageHost::Basket));
        QTRY_COMPARE_WITH_TIMEOUT(w.host().caption(PageHost::Basket), u"2=Sepet"_s, 15000);
        QTRY_VERIFY(!w.findChild<QLabel *>(u"geneltoplaml"_s)->text().startsWith(u"Genel"_s));
        w.grab().save(QStringLiteral(VARKO_SCREENSHOTS "/basket.png"));
        QVERIFY(m_fixture->shown.isEmpty());
        connectionretry::setPauseMs(kBaglantiDenemeAraligiMs);
    }

private:
    std::unique_ptr<SignInFixture> m_fixture;
};

QTEST_MAIN(TestMainWindow)
#include "tst_mainwindow.moc"
