// Every window a user type meets, on a screen of VARKO_SCREEN_WIDTH ×
// VARKO_SCREEN_HEIGHT, maximised as the program opens: no number,
// quantity or date is cut, and no button's caption.
#include "screenfit.h"
#include "screensize.h"
#include "signinfixture.h"
#include "uidriver.h"

#include "client/app/appearance.h"
#include "client/app/mainwindow.h"
#include "client/app/programstyle.h"
#include "client/app/tabbadge.h"
#include "client/app/startup.h"
#include "client/catalogue/acilisreklam.h"
#include "client/catalogue/quickorderwindow.h"
#include "client/orders/tonaysip.h"
#include "client/messaging/kullanicikayit.h"
#include "client/messaging/mailform.h"
#include "client/rep/raporform.h"
#include "client/rep/seccari.h"
#include "client/widgets/dataset.h"

#include <QDateEdit>
#include <QDir>
#include <QLineEdit>
#include <QPointer>
#include <QPushButton>
#include <QScopeGuard>
#include <QTabWidget>
#include <QTimer>

using namespace Qt::StringLiterals;

namespace {

// the grids of a page have rows, or the page had its time to load
void waitForRows(QWidget *page)
{
    // The page first gets 100 ms to start loading. Then it is polled every 50 ms for at most 10 s.
    // Running out of time is not a failure, so an empty page is still checked.
    QTest::qWait(100);
    const auto loaded = [page] {
        const QList<widgets::DataGrid *> grids = page->findChildren<widgets::DataGrid *>();
        for (const widgets::DataGrid *grid : grids) {
            // Only a grid that is visible within the page and has a model with at least one row
            // ends the wait.
            if (grid->isVisibleTo(page) && grid->view()->model() && grid->view()->model()->rowCount() > 0)
                return true;
        }
        return false;
    };
    QElapsedTimer clock;
    clock.start();
    while (!loaded() && clock.elapsed() < 10000)
        QTest::qWait(50);
    // the layout that follows the rows
    QTest::qWait(200);
}

QString sizeName()
{
    // With a width of 1366 and a height of 768, for example, this gives "1366x768" for the
    // screenshot names.
    return u"%1x%2"_s.arg(VARKO_SCREEN_WIDTH).arg(VARKO_SCREEN_HEIGHT);
}

} // namespace

class TestScreenFit : public QObject
{
    Q_OBJECT

private slots:
    // the look and the formats the program starts with
    void initTestCase()
    {
        // QApplication takes ownership of the style. The style, fonts and language are set once,
        // before any window is built.
        QApplication::setStyle(new ProgramStyle);
        appearance::loadFonts();
        appearance::speakTurkish(*QCoreApplication::instance());
    }
    // Each data row gets a new SignInFixture, and cleanup destroys it before the next row starts.
    void init() { m_fixture = std::make_unique<SignInFixture>(); }
    void cleanup() { m_fixture.reset(); }

    void nothingNumericIsCut_data()
    {
        QTest::addColumn<QByteArray>("device");
        QTest::addColumn<QString>("user");
        QTest::addColumn<QString>("password");
        QTest::newRow("dealer (0)") << "VARKO-DEMO-BAYI"_ba << u"BAYI"_s << u"1234"_s;
        QTest::newRow("representative (1)") << "VARKO-DEMO-TEMSILCI"_ba << u"TEMSILCI"_s << u"2345"_s;
        QTest::newRow("representative who prices (2)") << "VARKO-DEMO-YONETICI"_ba << u"YONETICI"_s << u"3456"_s;
        QTest::newRow("dealer without status (3)") << "VARKO-DEMO-BAYI3"_ba << u"BAYI3"_s << u"4567"_s;
    }

    void nothingNumericIsCut()
    {
        QFETCH(QByteArray, device);
        QFETCH(QString, user);
        QFETCH(QString, password);
        // If the fixture did not start, the row fails with the fixture's own error text.
        QVERIFY2(m_fixture->started(), qPrintable(m_fixture->error()));
        SignInFixture::useDevice(device);
        // Each check adds to this list instead of failing at once. The row runs to the end and
        // then reports everything that was clipped.
        QStringList cut;

        TForm1 w;
        installPages(w);
        answerSignIn(user, password);
        // a representative chooses the customer first, from a list with
        // the customers' figures
        QPointer<QTimer> choosing = whenModal<Tseccari>([&](Tseccari *s) {
            s->showMaximized();
            auto *box = s->findChild<QLineEdit *>(u"NEdit1"_s);
            box->setText(u"oto"_s);
            // Return runs the search for "oto". The first row is then made current so that
            // clicking sec has a customer to take.
            QTest::keyClick(box, Qt::Key_Return);
            waitForRows(s);
            cut << screenfit::clipped(u"Cari Seçimi"_s, *s);
            s->grid()->view()->setCurrentIndex(s->grid()->view()->model()->index(0, 0));
            s->findChild<QPushButton *>(u"sec"_s)->click();
        });
        const auto stopChoosing = qScopeGuard([&] { delete choosing; });
        QVERIFY(w.GirisYap());

        QPointer<QTimer> advertisements =
            whenModal<Tacilisreklam>([](Tacilisreklam *window) { window->Button1xxx->click(); });
        const auto stopAdvertisements = qScopeGuard([&] { delete advertisements; });
        w.showAtStart();
        QVERIFY(QTest::qWaitForWindowExposed(&w));
        w.BaslangicYuklemeleriniBaslat();
        // Measuring starts only once the frame fills the screen's available geometry, that is,
        // once the window is maximised.
        QTRY_COMPARE(w.frameGeometry().size(), w.screen()->availableGeometry().size());

        QDir().mkpath(QStringLiteral(VARKO_SCREENSHOTS));
        w.host().searchFor(u"FREN"_s);
        const struct
        {
            PageHost::Page page;
            QString name;
        } pages[] = {{PageHost::StockList, u"Stok Listesi"_s},   {PageHost::Basket, u"Sepet"_s},
                     {PageHost::PreviousOrders, u"Önceki Siparişler"_s}, {PageHost::Statement, u"Cari Ekstre"_s},
                     {PageHost::NewStocks, u"Yeni Stoklar"_s},    {PageHost::CampaignStocks, u"Kampanyalı"_s},
                     {PageHost::Balances, u"Bakiyeler"_s}};
        // Each page is made current, waited on, checked against the whole window and saved as a
        // PNG named by screen size, page name and data tag, for example fit-1366x768-Sepet-dealer
        // (0).png.
        for (const auto &p : pages) {
            QWidget *page = w.host().pageWidget(p.page);
            w.tabs()->setCurrentWidget(page);
            waitForRows(page);
            cut << screenfit::clipped(p.name, w);
            w.grab().save(QStringLiteral(VARKO_SCREENSHOTS "/fit-%1-%2-%3.png")
                              .arg(sizeName(), p.name, QString::fromLatin1(QTest::currentDataTag())));
        }
        // The basket is made current again, because the confirmation below is for its rows.
        w.tabs()->setCurrentWidget(w.host().pageWidget(PageHost::Basket));
        waitForRows(w.host().pageWidget(PageHost::Basket));

        // the order confirmation of the whole basket
        bool confirmed = false;
        // The dialog is checked and then closed with reject. The flag shows that it opened at all.
        QPointer<QTimer> confirming = whenModal<TONAYSIP>([&](TONAYSIP *d) {
            confirmed = true;
            QTest::qWait(100);
            cut << screenfit::clipped(u"Sipariş Onay"_s, *d);
            d->reject();
        });
        const auto stopConfirming = qScopeGuard([&] { delete confirming; });
        auto *all = w.findChild<QPushButton *>(u"hepsiniSec"_s);
        auto *send = w.findChild<QPushButton *>(u"gonder"_s);
        QVERIFY(all && send);
        all->click();
        // The selection gets 300 ms to take effect before gonder is clicked.
        QTest::qWait(300);
        send->click();
        QTRY_VERIFY_WITH_TIMEOUT(confirmed, 10000);

        // the representative's reports, both tabs, over the last two months
        if (w.host().session().sbilgi().MusteriTipi() == 1 || w.host().session().sbilgi().MusteriTipi() == 2) {
            bool reported = false;
            QPointer<QTimer> reporting = whenModal<Traporform>([&](Traporform *r) {
                reported = true;
                r->showMaximized();
                // The range runs from 60 days ago to today.
                r->tarih1()->setDate(QDate::currentDate().addDays(-60));
                r->tarih2()->setDate(QDate::currentDate());
                // Every tab is selected and loaded with Button1Click. It is then waited on,
                // expanded, checked and saved under its own name.
                for (int tab = 0; tab < r->sayfalar()->count(); ++tab) {
                    r->sayfalar()->setCurrentIndex(tab);
                    r->Button1Click();
                    waitForRows(r->sayfalar()->currentWidget());
                    // every group open, so the rows are on screen
                    r->siparisGrid()->view()->expandAll();
                    const QString name = u"Raporlar, "_s + r->sayfalar()->tabText(tab);
                    cut << screenfit::clipped(name, *r);
                    r->grab().save(QStringLiteral(VARKO_SCREENSHOTS "/fit-%1-%2-%3.png")
                                       .arg(sizeName(), name, QString::fromLatin1(QTest::currentDataTag())));
                }
                r->reject();
            });
            const auto stopReporting = qScopeGuard([&] { delete reporting; });
            // The handler above is installed before the signal is sent, so it can catch the modal
            // window the signal opens.
            emit w.host().reportsRequested();
            QTRY_VERIFY_WITH_TIMEOUT(reported, 20000);
        }
        // the mail and the password-change request: captions and buttons
        const auto checkDialog = [&](auto *dialog, const QString &name) {
            QTest::qWait(200);
            cut << screenfit::clipped(name, *dialog);
            dialog->reject();
        };
        bool mailed = false;
        QPointer<QTimer> mailing = whenModal<Tmailform>([&](Tmailform *d) {
            mailed = true;
            checkDialog(d, u"Mail Gönder"_s);
        });
        const auto stopMailing = qScopeGuard([&] { delete mailing; });
        emit w.host().mailRequested();
        QTRY_VERIFY_WITH_TIMEOUT(mailed, 10000);
        bool requested = false;
        QPointer<QTimer> requesting = whenModal<Tkullanicikayit>([&](Tkullanicikayit *d) {
            requested = true;
            checkDialog(d, u"Şifre Değiştirme İsteği"_s);
        });
        const auto stopRequesting = qScopeGuard([&] { delete requesting; });
        emit w.host().passwordChangeRequested();
        QTRY_VERIFY_WITH_TIMEOUT(requested, 10000);

        // the quick order with a pasted list, every line searched
        bool ordered = false;
        QPointer<QTimer> ordering = whenModal<QuickOrderWindow>([&](QuickOrderWindow *d) {
            ordered = true;
            d->showMaximized();
            // The handler waits up to 20 s for isWorking to turn false. A QVERIFY inside the
            // lambda returns from the handler only, not from the test.
            QVERIFY(QTest::qWaitFor([&] { return !d->isWorking(); }, 20000));
            QTest::qWait(100);
            cut << screenfit::clipped(u"Hızlı Sipariş"_s, *d);
            d->grab().save(QStringLiteral(VARKO_SCREENSHOTS "/fit-%1-Hızlı Sipariş-%2.png")
                               .arg(sizeName(), QString::fromLatin1(QTest::currentDataTag())));
            d->reject();
        });
        const auto stopOrdering = qScopeGuard([&] { delete ordering; });
        // The paste has three lines: the first separates code and quantity with a tab, the other
        // two with a space.
        emit w.host().quickOrderRequested(u"FREN\t2\nFILTRESI 3\nbilinmeyen-kod 1\n"_s);
        QTRY_VERIFY_WITH_TIMEOUT(ordered, 10000);

        // The failure message lists every clipped item, one per line.
        QVERIFY2(cut.isEmpty(), qPrintable(cut.join(u'\n')));
    }

private:
    std::unique_ptr<SignInFixture> m_fixture;
};

VARKO_TEST_MAIN_ON_SCREEN(TestScreenFit, VARKO_SCREEN_WIDTH, VARKO_SCREEN_HEIGHT)
#include "tst_screenfit.moc"
