/*
 * Tests the main window TForm1 against the demo distributor that RecordingFixture runs. The
 * fixture records which server methods are called, can rewrite or fail a method's answer, and
 * collects every message box and exit code. Most tests sign in as the demo dealer through
 * signedIn, which also forgets the sign-in's requests, so methods() then lists only what follows.
 * startUp starts the start-up loads and waits for the last of them, and stripsInView speeds the
 * marquees into view. Tests cover the layout, the start-up order and failures, banner data, roles,
 * closing, clearing, searching and grid layouts kept across a restart; several save screenshots
 * under VARKO_SCREENSHOTS.
 */
#include "recordingfixture.h"
#include "screensize.h"
#include "uidriver.h"

#include "client/app/await.h"
#include "client/app/baglantiac.h"
#include "client/app/bannerstrips.h"
#include "client/app/inifile.h"
#include "client/app/mainwindow.h"
#include "client/app/startup.h"
#include "client/app/tabbadge.h"
#include "client/app/workstation.h"
#include "client/catalogue/acilisreklam.h"
#include "client/server/serverconnection.h"
#include "client/widgets/datagrid.h"
#include "client/widgets/datasetmodel.h"
#include "client/widgets/gifresim.h"
#include "client/widgets/marquee.h"
#include "distributor/media.h"

#include <QApplication>
#include <QBuffer>
#include <QCloseEvent>
#include <QDir>
#include <QFile>
#include <QHeaderView>
#include <QLabel>
#include <QLineEdit>
#include <QMenu>
#include <QPushButton>
#include <QSignalSpy>
#include <QTemporaryDir>
#include <QTimer>
#include <QToolButton>
#include <QTreeView>

using namespace Qt::StringLiterals;

namespace {

int tabIndex(TForm1 &w, PageHost::Page s)
{
    // The tab position of a page's widget, so that tests can ask about tabs by page rather than by
    // a fixed index.
    return w.tabs()->indexOf(w.host().pageWidget(s));
}

QByteArray encoded(const QImage &image, const char *format)
{
    // Encodes the image in the named format into memory, which gives the banner tests real BMP
    // bytes.
    QByteArray bytes;
    QBuffer buffer(&bytes);
    buffer.open(QIODevice::WriteOnly);
    image.save(&buffer, format);
    return bytes;
}

QImage filled(const QSize &size, const QColor &colour)
{
    QImage image(size, QImage::Format_RGB32);
    image.fill(colour);
    return image;
}

// a GIF of two 300 × 50 frames, so that it animates
QByteArray twoFrameGif()
{
    // Two frames of different colours give a GIF that animates; both are 300 × 50, so an upper
    // strip showing it takes a height of 50.
    return distributor::media::encodeGif({filled(QSize(300, 50), Qt::blue), filled(QSize(300, 50), Qt::white)}, 10);
}

int redPixels(const QImage &image)
{
    // Counts pixels that are exactly red, which shows whether the red picture of a local file was
    // drawn anywhere.
    int n = 0;
    for (int y = 0; y < image.height(); ++y) {
        for (int x = 0; x < image.width(); ++x) {
            if (image.pixelColor(x, y) == QColor(Qt::red))
                ++n;
        }
    }
    return n;
}

// a banner's answer with its bytes or its announced size changed
RecordingFixture::Rewrite bannerAnswer(std::function<void(QByteArray &bytes, qint64 &size)> change)
{
    // Takes the stream bytes and the 64-bit size out of the answer, lets change alter them, and
    // writes them back into the same parameters; parameters of other kinds stay as they were.
    return [change](const wire::Request &, wire::Response answer) {
        QByteArray bytes;
        qint64 size = 0;
        for (const wire::Param &p : answer.values) {
            if (p.value.kind() == wire::ValueKind::Stream)
                bytes = p.value.bytes();
            else if (p.value.kind() == wire::ValueKind::Int64)
                size = p.value.toInt64();
        }
        change(bytes, size);
        for (wire::Param &p : answer.values) {
            if (p.value.kind() == wire::ValueKind::Stream)
                p.value = wire::Value::stream(bytes);
            else if (p.value.kind() == wire::ValueKind::Int64)
                p.value = wire::Value::int64(size);
        }
        return answer;
    };
}

// The start-up calls in the order methods() must record them once the sign-in's requests have been
// cleared.
const QStringList kStartUpOrder = {u"KayanYaziGetir"_s,  u"BannerResimVer"_s,   u"BannerResimVer2"_s,
                                   u"BannerResimVer3"_s, u"AcilisReklamAdet"_s, u"BalonGetir"_s};

} // namespace

class TestMainWindow : public QObject
{
    Q_OBJECT

private slots:
    void init()
    {
        // Each test gets a new fixture, so the server, its recorded requests and any rewrites
        // never carry over; cleanup destroys it.
        m_fixture = std::make_unique<RecordingFixture>();
        QVERIFY2(m_fixture->started(), qPrintable(m_fixture->error()));
    }
    void cleanup() { m_fixture.reset(); }

    void layoutBeforeSignIn()
    {
        TForm1 w;
        QCOMPARE(w.windowTitle(), u"Varko B2B Programı"_s);
        // Before any sign-in the connection's port parameter reads 9090.
        QCOMPARE(w.session().bagc().param(ServerConnection::kPort), u"9090"_s);
        const QStringList expected = {u"Stok Listesi"_s, u"Sepet"_s,     u"Önceki Siparişler"_s,
                                      u"Cari Ekstre"_s,  u"Yeni Stoklar"_s, u"Kampanyalı Stoklar"_s,
                                      u"Duyurular"_s,    u"Bakiyeler"_s,  u"Sanal Pos"_s};
        QStringList captions;
        for (int i = 0; i < w.tabs()->count(); ++i)
            captions << w.tabs()->tabText(i);
        QCOMPARE(captions, expected);
        // The workstation details are filled in when the window is built, before any sign-in.
        QVERIFY(!w.session().sbilgi().BilgiSayarAdi().isNull());
        QVERIFY(!w.session().sbilgi().Icip().isEmpty());
        // the general menu, in order
        auto *menuButton = w.findChild<QToolButton *>(u"menuButton"_s);
        QStringList entries;
        for (QAction *a : menuButton->menu()->actions()) {
            if (!a->isSeparator())
                entries << a->text();
        }
        // the fixed entries keep their order; the quick order comes after them
        QCOMPARE(entries, (QStringList{u"Mail Gönder"_s, u"Şifre Değiştirme İsteği"_s, u"127.0.0.1"_s, u"Çıkış"_s,
                                       u"Raporlar"_s, u"Hızlı Sipariş"_s}));
        // every entry shown can be chosen; "Raporlar" waits for a
        // representative to sign in
        QVERIFY(!w.findChild<QAction *>(u"R1"_s)->isVisible());
        // Type 1 is the representative row of roleDependentLayout, which makes R1 visible; after
        // that every menu entry must be enabled.
        w.KullaniciTipiUygula(1);
        for (QAction *a : menuButton->menu()->actions())
            QVERIFY2(a->isEnabled(), qPrintable(a->text()));
        // and each of the windows' entries reaches the pages
        QSignalSpy reports(&w.host(), &PageHost::reportsRequested);
        QSignalSpy mail(&w.host(), &PageHost::mailRequested);
        QSignalSpy request(&w.host(), &PageHost::passwordChangeRequested);
        QSignalSpy quickOrder(&w.host(), &PageHost::quickOrderRequested);
        w.findChild<QAction *>(u"R1"_s)->trigger();
        w.findChild<QAction *>(u"M1"_s)->trigger();
        w.findChild<QAction *>(u"N4"_s)->trigger();
        w.findChild<QAction *>(u"hizliSiparis"_s)->trigger();
        QCOMPARE(reports.count(), 1);
        QCOMPARE(mail.count(), 1);
        QCOMPARE(request.count(), 1);
        QCOMPARE(quickOrder.count(), 1);
        // The quick order signal carries a string, which is empty when the order is opened from
        // the menu.
        QCOMPARE(quickOrder.first().first().toString(), QString()); // an empty list to start from
    }

    // The start-up loads, in their order, each shown as it arrives: the
    // banner labels, the scrolling line, the header, upper and lower
    // banners, the advertisement count as the announcements' badge, the
    // tab counters; then the opening advertisements are due, once.
    void startUpLoadsInTheirOrder()
    {
        std::unique_ptr<TForm1> w = signedIn();
        QVERIFY(w);
        QSignalSpy due(&w->host(), &PageHost::openingAdvertisementsDue);
        // startUp waits until BalonGetir has been called and the basket's counter has arrived; the
        // due signal must fire exactly once.
        QVERIFY(startUp(*w));
        QTRY_COMPARE(due.count(), 1);
        // The sign-in's requests were cleared in signedIn, so exactly the six start-up calls
        // appear here, in order and nothing else.
        QCOMPARE(m_fixture->methods(), kStartUpOrder);

        QCOMPARE(w->findChild<QLabel *>(u"kullanicilbl"_s)->text(), u"BAYI"_s);
        QVERIFY(!w->findChild<QLabel *>(u"cariadilbl"_s)->text().isEmpty());
        QVERIFY(w->findChild<QLabel *>(u"saticilbl"_s)->text().contains(u" Telefonu: "_s));
        // The count rides in front of the caption as "count=text", as SekmeBasligiCoz reads it; 3
        // is the demo data's advertisement count, also kept in acilisadet.
        QCOMPARE(w->host().caption(PageHost::Announcements), u"3=Duyurular"_s);
        QCOMPARE(w->acilisadet(), 3);
        QVERIFY(w->host().caption(PageHost::Basket).endsWith(u"=Sepet"_s));
        QVERIFY(w->host().caption(PageHost::NewStocks).endsWith(u"=Yeni Stoklar"_s));
        QVERIFY(w->host().caption(PageHost::CampaignStocks).endsWith(u"=Kampanyalı"_s));
        QVERIFY(w->host().caption(PageHost::Balances).endsWith(u"=Bakiyeler"_s));
        QVERIFY(SekmeBasligiCoz(w->host().caption(PageHost::NewStocks)).sayi > 0);

        BannerStrips *strips = w->strips();
        QCOMPARE(strips->text()->itemCount(), 1);
        QVERIFY(strips->text()->isTicking());
        QVERIFY(strips->headerPicture()->hasGif());
        QVERIFY(strips->headerPicture()->isAnimating());
        QVERIFY(strips->upperBanner()->hasGif());
        QVERIFY(strips->upperBanner()->isAnimating());
        // The upper strip takes its picture's height, and the bottom panel is 100 high while a
        // lower banner shows (40 without one, as bannerStrips checks).
        QCOMPARE(strips->upperBanner()->height(), 60);
        QVERIFY(strips->lowerBanner()->isVisible());
        QVERIFY(strips->lowerBanner()->isTicking());
        QCOMPARE(strips->lowerBanner()->height(), 60);
        QCOMPARE(strips->bottomPanel()->height(), 100);
        // isVisibleTo the window, because this button shows only for representatives and the demo
        // dealer is not one.
        QVERIFY(!w->findChild<QPushButton *>(u"musteritus"_s)->isVisibleTo(w.get()));
        QVERIFY(m_fixture->shown.isEmpty());

        QVERIFY(stripsInView(*w));
        QDir().mkpath(QStringLiteral(VARKO_SCREENSHOTS));
        w->grab().save(QStringLiteral(VARKO_SCREENSHOTS "/mainwindow.png"));
    }

    // The shop window's pages in the program's window, as a dealer meets
    // them after the opening advertisements.
    void shopWindowInTheProgramWindow()
    {
        std::unique_ptr<TForm1> w = signedIn(true);
        QVERIFY(w);
        bool advertisements = false;
        // The advertisements window is modal; clicking Button1xxx closes it so the test can go on.
        whenModal<Tacilisreklam>([&](Tacilisreklam *window) {
            advertisements = true;
            window->Button1xxx->click();
        });
        QVERIFY(startUp(*w));
        QTRY_VERIFY_WITH_TIMEOUT(advertisements, 15000);
        QVERIFY(stripsInView(*w));
        QDir().mkpath(QStringLiteral(VARKO_SCREENSHOTS));
        const struct
        {
            PageHost::Page page;
            QString title;
            const char *file;
        } pages[] = {
            {PageHost::NewStocks, u"=Yeni Stoklar"_s, "newstocks-mainwindow.png"},
            {PageHost::CampaignStocks, u"=Kampanyalı"_s, "campaignstocks-mainwindow.png"},
            {PageHost::Announcements, u"=Duyurular"_s, "announcements-mainwindow.png"},
        };
        for (const auto &p : pages) {
            m_fixture->clearRequests();
            // The caption is set to "..." first, so the wait below cannot pass on a caption left
            // over from start-up.
            w->host().setCaption(p.page, u"..."_s);
            w->host().showPage(p.page);
            if (p.page == PageHost::Announcements) {
                // For announcements the test waits for the AcilisEkranlarVer2 call instead of a
                // counted caption, then puts back the "3=Duyurular" caption for the screenshot.
                QTRY_VERIFY_WITH_TIMEOUT(m_fixture->methods().contains(u"AcilisEkranlarVer2"_s), 15000);
                QTest::qWait(300);
                w->host().setCaption(p.page, u"3=Duyurular"_s);
            } else {
                QTRY_VERIFY_WITH_TIMEOUT(w->host().caption(p.page).endsWith(p.title), 15000);
                QVERIFY(SekmeBasligiCoz(w->host().caption(p.page)).sayi > 0);
            }
            QCoreApplication::processEvents();
            w->grab().save(QStringLiteral(VARKO_SCREENSHOTS "/") + QLatin1String(p.file));
        }
        QVERIFY(m_fixture->shown.isEmpty());
    }

    // The banner strips as the server's answers leave them; nothing is
    // ever said about a banner.
    void bannerStrips_data()
    {
        QTest::addColumn<int>("banner"); // 0 header, 1 upper, 2 lower
        QTest::addColumn<QByteArray>("bytes");
        QTest::addColumn<qint64>("size"); // -1: the bytes' own size
        QTest::addColumn<bool>("shown");
        QTest::addColumn<int>("height"); // the upper strip's or the bottom panel's
        const QByteArray gif = twoFrameGif();
        const QByteArray bmp = encoded(filled(QSize(400, 60), Qt::green), "BMP");
        QTest::newRow("header GIF") << 0 << gif << qint64(-1) << true << 0;
        // 40 bytes arrive while the full size is announced, so the header is rejected and keeps
        // its built-in picture.
        QTest::newRow("header cut short") << 0 << gif.left(40) << qint64(gif.size()) << false << 0;
        QTest::newRow("header not a GIF") << 0 << bmp << qint64(-1) << false << 0;
        QTest::newRow("upper GIF at its own height") << 1 << gif << qint64(-1) << true << 50;
        QTest::newRow("upper of size 0") << 1 << QByteArray() << qint64(0) << false << 0;
        // Announcing one byte less than is sent is rejected too, so sizes must match in both
        // directions.
        QTest::newRow("upper longer than announced") << 1 << gif << qint64(gif.size() - 1) << false << 0;
        QTest::newRow("upper not a GIF") << 1 << bmp << qint64(-1) << false << 0;
        QTest::newRow("upper that does not decode") << 1 << QByteArray("GIF89a broken") << qint64(-1) << false << 0;
        QTest::newRow("lower bitmap 60 high") << 2 << bmp << qint64(-1) << true << 100;
        // Any lower banner that is rejected leaves the bottom panel at 40; one that shows raises
        // it to 100.
        QTest::newRow("lower of size 0") << 2 << QByteArray() << qint64(0) << false << 40;
        QTest::newRow("lower under 11 bytes") << 2 << QByteArray("BM12345678") << qint64(-1) << false << 40;
        QTest::newRow("lower cut short") << 2 << bmp.left(100) << qint64(bmp.size()) << false << 40;
        QTest::newRow("lower not a bitmap") << 2 << gif << qint64(-1) << false << 40;
    }
    void bannerStrips()
    {
        QFETCH(int, banner);
        QFETCH(QByteArray, bytes);
        QFETCH(qint64, size);
        QFETCH(bool, shown);
        QFETCH(int, height);
        // A size of -1 in the data stands for the bytes' own length, so only the rows that test a
        // mismatch give one.
        if (size < 0)
            size = bytes.size();
        TForm1 w;
        w.resize(1366, 768);
        w.show();
        BannerStrips *strips = w.strips();
        // The built-in header picture, kept so a rejected header can be checked as unchanged.
        const QImage builtIn = strips->headerPicture()->pixmap().toImage();
        switch (banner) {
        case 0:
            strips->showHeaderBanner(bytes, size);
            QCOMPARE(strips->headerPicture()->hasGif(), shown);
            QCOMPARE(strips->headerPicture()->isAnimating(), shown);
            if (!shown)
                QCOMPARE(strips->headerPicture()->pixmap().toImage(), builtIn);
            QVERIFY(strips->headerPicture()->isVisible());
            break;
        case 1:
            strips->showUpperBanner(bytes, size);
            QCOMPARE(strips->upperBanner()->hasGif(), shown);
            QCOMPARE(strips->upperBanner()->isAnimating(), shown);
            QCOMPARE(strips->upperBanner()->maximumHeight(), height);
            break;
        case 2:
            strips->showLowerBanner(bytes, size);
            QCOMPARE(strips->lowerBanner()->isVisible(), shown);
            QCOMPARE(strips->lowerBanner()->isTicking(), shown);
            QCOMPARE(strips->lowerBanner()->itemCount(), shown ? 1 : 0);
            QCOMPARE(strips->bottomPanel()->maximumHeight(), height);
            if (shown)
                QCOMPARE(strips->lowerBannerPicture().size(), QSize(400, 60));
            break;
        }
        // No banner outcome, good or bad, may show a message box.
        QVERIFY(m_fixture->shown.isEmpty());
    }

    // an upper banner shown stays when a later one does not arrive whole
    void bannerThatDoesNotArriveKeepsTheStrip()
    {
        TForm1 w;
        BannerStrips *strips = w.strips();
        const QByteArray gif = twoFrameGif();
        strips->showUpperBanner(gif, gif.size());
        // A cut-off banner after a good one is ignored, so the first GIF and its 50 px height
        // stay.
        strips->showUpperBanner(gif.left(20), gif.size());
        QVERIFY(strips->upperBanner()->hasGif());
        QCOMPARE(strips->upperBanner()->maximumHeight(), 50);
        // An empty banner of size 0, by contrast, clears the strip and shrinks it to height 0.
        strips->showUpperBanner({}, 0);
        QVERIFY(!strips->upperBanner()->hasGif());
        QCOMPARE(strips->upperBanner()->maximumHeight(), 0);
    }

    // Banners that fail to load (cut short, a server error, nothing at
    // all) leave their strips empty, and nobody is told
    void bannersThatFailLeaveTheStripsEmpty()
    {
        // The two rewrites shorten the bytes by 10 and by 1 while the announced size stays, so
        // both answers arrive incomplete.
        m_fixture->setRewrite(u"BannerResimVer"_s, bannerAnswer([](QByteArray &bytes, qint64 &) { bytes.chop(10); }));
        m_fixture->setRewrite(u"BannerResimVer2"_s, bannerAnswer([](QByteArray &bytes, qint64 &) { bytes.chop(1); }));
        // The lower banner's call fails on the server instead, the third way a banner can go
        // missing.
        m_fixture->failWith(u"BannerResimVer3"_s, u"Banner okunamadı"_s);
        std::unique_ptr<TForm1> w = signedIn();
        QVERIFY(w);
        QVERIFY(startUp(*w));
        QCOMPARE(m_fixture->methods(), kStartUpOrder);
        BannerStrips *strips = w->strips();
        QVERIFY(!strips->headerPicture()->hasGif());
        // The header falls back to its own picture rather than going blank.
        QVERIFY(!strips->headerPicture()->pixmap().isNull()); // its own picture
        QVERIFY(!strips->upperBanner()->hasGif());
        QCOMPARE(strips->upperBanner()->height(), 0);
        QVERIFY(!strips->lowerBanner()->isVisible());
        // Without a lower banner the bottom panel stays at 40.
        QCOMPARE(strips->bottomPanel()->height(), 40);
        QVERIFY2(m_fixture->shown.isEmpty(), qPrintable(m_fixture->texts().join(u' ')));
    }

    // A load that fails does not stop the ones after it, nor the opening
    // advertisements; a failed counter call is reported after them.
    void startUpGoesOnAfterAFailure()
    {
        m_fixture->failWith(u"KayanYaziGetir"_s, u"Kayan yazı verilemedi"_s);
        m_fixture->failWith(u"AcilisReklamAdet"_s, u"Reklam sayısı verilemedi"_s);
        m_fixture->failWith(u"BalonGetir"_s, u"Sayaçlar verilemedi"_s);
        QStringList events;
        messages::setRunner([&](QMessageBox &, const messages::Shown &s) {
            events << s.text;
            return int(mrOk);
        });
        std::unique_ptr<TForm1> w = signedIn();
        QVERIFY(w);
        // openingAdvertisementsDue would add "reklamlar" to events; its absence below shows that a
        // failed count leaves no advertisements due.
        connect(&w->host(), &PageHost::openingAdvertisementsDue, this, [&] { events << u"reklamlar"_s; });
        w->BaslangicYuklemeleriniBaslat();
        QTRY_VERIFY_WITH_TIMEOUT(events.contains(u"Sayaçlar verilemedi"_s), 15000);
        QCOMPARE(m_fixture->methods(), kStartUpOrder);
        // the count's failure leaves no advertisements, and says nothing
        QCOMPARE(events, (QStringList{u"Kayan yazı verilemedi"_s, u"Sayaçlar verilemedi"_s}));
        QCOMPARE(w->acilisadet(), 0);
        QCOMPARE(w->host().caption(PageHost::Announcements), u"Duyurular"_s);
        // The upper banner still loaded, so the failure of the first call did not stop the banner
        // calls after it.
        QVERIFY(w->strips()->upperBanner()->hasGif());
    }

    // the opening advertisements come before the report of a failed
    // counter call; with none, no window and the badge 0
    void advertisementsOnceAfterSignIn_data()
    {
        QTest::addColumn<int>("count");
        QTest::newRow("three") << 3;
        QTest::newRow("none") << 0;
    }
    void advertisementsOnceAfterSignIn()
    {
        QFETCH(int, count);
        if (count == 0) {
            // In the "none" row every value of the count answer becomes 0, so no advertisement
            // window may open.
            m_fixture->setRewrite(u"AcilisReklamAdet"_s, [](const wire::Request &, wire::Response answer) {
                for (wire::Param &p : answer.values)
                    p.value = wire::Value::integer(0);
                return answer;
            });
        }
        m_fixture->failWith(u"BalonGetir"_s, u"Sayaçlar verilemedi"_s);
        QStringList events;
        messages::setRunner([&](QMessageBox &, const messages::Shown &s) {
            events << s.text;
            return int(mrOk);
        });
        std::unique_ptr<TForm1> w = signedIn(true);
        QVERIFY(w);
        // When the advertisements window opens, the handler waits up to 15 s for it to finish
        // loading, records its "n / total" label, saves a screenshot and closes it.
        QPointer<QTimer> poll = whenModal<Tacilisreklam>([&](Tacilisreklam *window) {
            if (!QTest::qWaitFor([&] { return !window->isLoading(); }, 15000))
                events << u"reklam yüklenmedi"_s;
            events << u"reklam "_s + window->Label2->text();
            window->grab().save(QStringLiteral(VARKO_SCREENSHOTS "/advertisements-mainwindow.png"));
            window->Button1xxx->click();
        });
        w->BaslangicYuklemeleriniBaslat();
        QTRY_VERIFY_WITH_TIMEOUT(events.contains(u"Sayaçlar verilemedi"_s), 15000);
        // The extra 200 ms lets a second window or a late message show up in events before the
        // watcher is deleted.
        QTest::qWait(200);
        delete poll;
        if (count == 0)
            QCOMPARE(events, QStringList{u"Sayaçlar verilemedi"_s});
        else
            QCOMPARE(events, (QStringList{u"reklam 1 / 3"_s, u"Sayaçlar verilemedi"_s}));
        QCOMPARE(w->host().caption(PageHost::Announcements), SekmeBasligi(count, u"Duyurular"_s));
        // With advertisements there is a second AcilisReklamAdet request beside the start-up's
        // one; with none there is only the start-up's.
        QCOMPARE(m_fixture->requests(u"AcilisReklamAdet"_s).size(), count == 0 ? 1 : 2);
    }

    // The server's names are never markup: a customer name that asks for
    // a local picture shows as the text it is, and so does the scrolling
    // line's picture of a local file.
    void serverTextIsNeverMarkup()
    {
        QTemporaryDir dir;
        const QString red = dir.filePath(u"red.png"_s);
        QVERIFY(filled(QSize(60, 30), Qt::red).save(red));
        // The name holds an image tag that points at the red file; if the label took rich text,
        // red pixels would appear in the banner panel.
        const QString name = u"<img src=\"%1\"><b>ÇELİK OTO</b>"_s.arg(QUrl::fromLocalFile(red).toString());
        m_fixture->setRewrite(u"KayanYaziGetir"_s, [red](const wire::Request &, wire::Response answer) {
            for (wire::Param &p : answer.values)
                p.value = wire::Value::string(u"Kampanya <img src=\"%1\"> <img src=\"red.png\">"_s.arg(red));
            return answer;
        });
        QDir::setCurrent(dir.path());
        std::unique_ptr<TForm1> w = signedIn();
        QVERIFY(w);
        w->session().sbilgi().setCariAdi(name);
        w->session().sbilgi().setSaticiAdi(u"<img src=\"red.png\">"_s);
        QVERIFY(startUp(*w));
        auto *cari = w->findChild<QLabel *>(u"cariadilbl"_s);
        QCOMPARE(cari->text(), name);
        for (const char16_t *label : {u"kullanicilbl", u"cariadilbl", u"saticilbl"})
            QCOMPARE(w->findChild<QLabel *>(QString::fromUtf16(label))->textFormat(), Qt::PlainText);
        // the tab badges are red too: only the banner panel counts
        QCOMPARE(redPixels(w->findChild<QWidget *>(u"bannerPanel"_s)->grab().toImage()), 0);
        QCOMPARE(w->strips()->text()->itemCount(), 1);
        // The scrolling line's rendered item must hold no red either, so its text is not read as
        // markup.
        QCOMPARE(redPixels(w->strips()->text()->item(0).toImage()), 0);
        // The working directory is put back so later tests do not look for files in the deleted
        // temporary folder.
        QDir::setCurrent(QCoreApplication::applicationDirPath());
    }

    // what the user types first after the sign-in is a search
    void searchBoxHasTheFocusAfterSignIn()
    {
        std::unique_ptr<TForm1> w = signedIn();
        QVERIFY(w);
        w->activateWindow();
        QVERIFY(QTest::qWaitForWindowActive(w.get()));
        QCOMPARE(QApplication::focusWidget(), w->host().searchBox());
        QTest::keyClicks(QApplication::focusWidget(), u"fren"_s);
        // The lower-case typing shows as "FREN", so the box itself turns what is typed into
        // capitals.
        QCOMPARE(w->host().searchBox()->text(), u"FREN"_s);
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
        // The window is destroyed at once, while the start-up bodies are still running, so their
        // results reach a window that is gone.
        w.reset();
        // Waits up to 10 s for every body to end, then 50 ms for queued results; none may lead to
        // a message.
        QVERIFY(QTest::qWaitFor([] { return !await::bodiesRunning(); }, 10000));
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
        // Only type 4 hides the campaign tab; types 1 and 2 show the other-customer button and the
        // reports entry.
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
        // close() answers false even for Yes, because the ender the fixture installs only records
        // the exit code 0; the window therefore stays visible.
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
        // Clearing goes to the stock list's tab from whatever tab was current, here the basket.
        QCOMPARE(w.tabs()->currentIndex(), tabIndex(w, PageHost::StockList));
        QCOMPARE(box->text(), QString());

        // a search running (the box disabled) is not interrupted
        box->setEnabled(false);
        // A disabled box stands for a search that is running; the click then does nothing and the
        // count stays at 1.
        w.findChild<QPushButton *>(u"temizleButon"_s)->click();
        QCOMPARE(cleared.count(), 1);
    }

    // The whole program's window as a dealer meets it: signed in, a search
    // typed into the box, the answer in the stock list, then the basket.
    void programWindowSearchesAndShowsTheBasket()
    {
        // Retries 1 ms apart during this test; the last line puts kBaglantiDenemeAraligiMs back.
        connectionretry::setPauseMs(1);
        SignInFixture::useDevice("VARKO-DEMO-BAYI");
        TForm1 w;
        installPages(w);
        answerSignIn(u"BAYI"_s, u"1234"_s);
        QVERIFY(w.GirisYap());
        w.resize(1366, 768);
        w.show();
        // the opening advertisements come up after the start-up loads
        bool advertisements = false;
        whenModal<Tacilisreklam>([&](Tacilisreklam *window) {
            advertisements = true;
            window->Button1xxx->click();
        });
        w.BaslangicYuklemeleriniBaslat();

        QLineEdit *box = w.host().searchBox();
        box->setText(u"HAVA FILTRESI"_s);
        QTest::keyClick(box, Qt::Key_Return);
        // The search has ended once the stock list's caption carries a positive count and the box
        // is enabled again.
        QTRY_VERIFY_WITH_TIMEOUT(w.host().caption(PageHost::StockList).endsWith(u"=Stok Listesi"_s), 15000);
        QVERIFY(SekmeBasligiCoz(w.host().caption(PageHost::StockList)).sayi > 0);
        QTRY_VERIFY(box->isEnabled());
        QDir().mkpath(QStringLiteral(VARKO_SCREENSHOTS));
        w.grab().save(QStringLiteral(VARKO_SCREENSHOTS "/stocklist.png"));

        w.tabs()->setCurrentWidget(w.host().pageWidget(PageHost::Basket));
        // The demo dealer's basket holds two lines, so its caption must become "2=Sepet".
        QTRY_COMPARE_WITH_TIMEOUT(w.host().caption(PageHost::Basket), u"2=Sepet"_s, 15000);
        QTRY_VERIFY(!w.findChild<QLabel *>(u"geneltoplaml"_s)->text().startsWith(u"Genel"_s));
        w.grab().save(QStringLiteral(VARKO_SCREENSHOTS "/basket.png"));
        QTRY_VERIFY_WITH_TIMEOUT(advertisements, 15000);
        QVERIFY(m_fixture->shown.isEmpty());
        connectionretry::setPauseMs(kBaglantiDenemeAraligiMs);
    }

    // The stock list as the user left it comes back at the next start:
    // columns moved, hidden, shown, sized by hand and the sort, kept in
    // the user's data folder beside "ayar.ini", which keeps its three keys.
    void gridLayoutComesBackAfterARestart()
    {
        // The saved layouts are removed first, so the second window can only show what the first
        // one saved.
        const QString layouts = QDir(VeriKlasoruAl()).filePath(u"kolonduzeni.json"_s);
        QFile::remove(layouts);
        auto search = [](TForm1 &w) {
            QLineEdit *box = w.host().searchBox();
            box->setText(u"HAVA FILTRESI"_s);
            QTest::keyClick(box, Qt::Key_Return);
            // The search ends when the box is enabled again; qWaitFor gives false after 15 s.
            return QTest::qWaitFor([&] { return box->isEnabled(); }, 15000);
        };
        auto shownCaptions = [](widgets::DataGrid *grid) {
            QStringList out;
            for (int c : grid->visualColumns())
                out << grid->model()->headerData(c, Qt::Horizontal).toString();
            return out;
        };
        auto firstBarcodes = [](widgets::DataGrid *grid) {
            QStringList out;
            const QAbstractItemModel *m = grid->view()->model();
            // The rows are read through the view's model and the column is looked up through the
            // grid's model, so the barcodes come in the order shown after sorting.
            for (int r = 0; r < 3 && r < m->rowCount(); ++r)
                out << m->index(r, grid->model()->modelColumn(u"BARKOD")).data().toString();
            return out;
        };
        QStringList captions;
        QStringList rows;
        {
            std::unique_ptr<TForm1> w = signedIn(true);
            QVERIFY(w);
            QVERIFY(search(*w));
            auto *grid = w->findChild<widgets::DataGrid *>(u"cxGrid1"_s);
            QHeaderView *header = grid->view()->header();
            std::unique_ptr<QMenu> chooser(grid->createColumnMenu(-1, nullptr));
            // Marka is turned off and Oem1 turned on from the column menu, so that both hiding and
            // showing a column must come back.
            for (QAction *a : chooser->actions()) {
                if (a->text() == u"Marka"_s || a->text() == u"Oem1"_s)
                    a->trigger();
            }
            header->moveSection(header->visualIndex(grid->model()->modelColumn(u"ADI")), 0);
            // a drag on the right edge of "Açıklama"
            const int adi = grid->model()->modelColumn(u"ADI");
            // The resize is framed by a press and a release one pixel inside the right edge of the
            // ADI section, as a user's drag on it would be.
            const QPoint edge(header->sectionViewportPosition(adi) + header->sectionSize(adi) - 1, 10);
            QMouseEvent press(QEvent::MouseButtonPress, edge, header->viewport()->mapToGlobal(edge), Qt::LeftButton,
                              Qt::LeftButton, Qt::NoModifier);
            QCoreApplication::sendEvent(header->viewport(), &press);
            header->resizeSection(adi, 321);
            QMouseEvent release(QEvent::MouseButtonRelease, edge, header->viewport()->mapToGlobal(edge),
                                Qt::LeftButton, Qt::NoButton, Qt::NoModifier);
            QCoreApplication::sendEvent(header->viewport(), &release);
            // A descending barcode sort, which must also come back; the first three barcodes check
            // it.
            grid->view()->sortByColumn(grid->model()->modelColumn(u"BARKOD"), Qt::DescendingOrder);
            captions = shownCaptions(grid);
            rows = firstBarcodes(grid);
            QCOMPARE(captions.first(), u"Açıklama"_s);
            QVERIFY(!captions.contains(u"Marka"_s));
            QVERIFY(captions.contains(u"Oem1"_s));
        }
        QVERIFY(QFile::exists(layouts));
        IniFile ini(QDir(VeriKlasoruAl()).filePath(u"ayar.ini"_s));
        ini.load();
        QCOMPARE(ini.value(u"kullanici"_s, u"isim"_s), u"BAYI"_s);
        QFile settings(QDir(VeriKlasoruAl()).filePath(u"ayar.ini"_s));
        QVERIFY(settings.open(QIODevice::ReadOnly));
        // ayar.ini must still hold exactly three "=" signs, that is three keys, so the grid's
        // layout is kept in its own file.
        QCOMPARE(QString::fromUtf8(settings.readAll()).count(u'='), 3);

        std::unique_ptr<TForm1> w = signedIn(true);
        QVERIFY(w);
        QVERIFY(search(*w));
        auto *grid = w->findChild<widgets::DataGrid *>(u"cxGrid1"_s);
        QCOMPARE(shownCaptions(grid), captions);
        QCOMPARE(grid->columnWidth(u"ADI"), 321);
        QCOMPARE(firstBarcodes(grid), rows);
        // the window's own layout, on a resize, leaves the user's widths
        w->resize(1300, 760);
        QTest::qWait(20);
        QCOMPARE(grid->columnWidth(u"ADI"), 321);
    }

private:
    // signed in as the demo dealer, shown, the requests of the sign-in forgotten
    std::unique_ptr<TForm1> signedIn(bool pages = false)
    {
        // Retries 1 ms apart, so a connection attempt that fails does not slow the sign-in.
        connectionretry::setPauseMs(1);
        SignInFixture::useDevice("VARKO-DEMO-BAYI");
        auto w = std::make_unique<TForm1>();
        if (pages)
            installPages(*w);
        answerSignIn(u"BAYI"_s, u"1234"_s);
        // A failed sign-in gives nullptr, which each caller checks with QVERIFY(w).
        if (!w->GirisYap())
            return nullptr;
        w->resize(1366, 768);
        w->show();
        // The sign-in's requests are forgotten, so methods() afterwards lists only what the test
        // sets off.
        m_fixture->clearRequests();
        return w;
    }
    // starts the start-up loads and waits until the last one has ended
    bool startUp(TForm1 &w)
    {
        w.BaslangicYuklemeleriniBaslat();
        return QTest::qWaitFor(
            [&] {
                // BalonGetir is the last call in kStartUpOrder, and a positive basket counter
                // shows its answer has been applied; waiting on both gives 15 s at most.
                return m_fixture->methods().contains(u"BalonGetir"_s)
                       && SekmeBasligiCoz(w.host().caption(PageHost::Basket)).sayi > 0;
            },
            15000);
    }

    // The strips come in from the right; for a picture they hurry into
    // view and stay there.
    bool stripsInView(TForm1 &w)
    {
        widgets::Marquee *text = w.strips()->text();
        widgets::Marquee *lower = w.strips()->lowerBanner();
        // A speed of 3000 brings both marquees past their offsets within the 5 s wait; stopping
        // them afterwards keeps them still for the screenshot.
        text->setSpeed(3000);
        lower->setSpeed(3000);
        const bool moved = QTest::qWaitFor([&] { return text->offset() > 900 && lower->offset() > 1100; }, 5000);
        text->stop();
        lower->stop();
        return moved;
    }

    std::unique_ptr<RecordingFixture> m_fixture;
};

VARKO_TEST_MAIN_ON_SCREEN(TestMainWindow, 1366, 768)
#include "tst_mainwindow.moc"
