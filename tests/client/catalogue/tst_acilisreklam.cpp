/*
 * Tests the opening advertisement window against a ShopFixture that answers the shop's calls, with
 * a fresh fixture for each test. open() waits for the first advertisementLoaded signal. The tests
 * then drive the window with arrow keys, the two buttons and clicks on the picture. The first
 * parameter of each AcilisREklamVer request is read back as a position, so a test can check which
 * advertisements were loaded and in what order. changeAdvertisement edits one position's answer
 * before the window sees it, which lets data rows vary the search text or the picture. settle
 * waits out a load that an action started.
 */
#include "shopfixture.h"
#include "../app/screensize.h"

#include "client/app/busyindicator.h"
#include "client/catalogue/acilisreklam.h"
#include "wire/envelope.h"

#include <QDir>
#include <QLabel>
#include <QPushButton>
#include <QSlider>

using namespace Qt::StringLiterals;

namespace {

// one advertisement's answer, changed on its way back
RecordingFixture::Rewrite changeAdvertisement(int sira, std::function<void(wire::TAcilisEkran &)> change)
{
    // The rewrite sees each request with its answer and changes only answers to a request whose
    // first parameter equals sira; for example, changeAdvertisement(1, ...) leaves the answers for
    // positions 0 and 2 as the server sent them.
    return [sira, change](const wire::Request &request, wire::Response answer) {
        if (request.params.at(0).value.toInteger() != sira)
            return answer;
        // Only object values are edited, each taken as a TAcilisEkran, changed and marshalled back
        // in place; values of other kinds pass through unchanged.
        for (wire::Param &p : answer.values) {
            if (p.value.kind() != wire::ValueKind::Object)
                continue;
            wire::TAcilisEkran e = wire::unmarshal<wire::TAcilisEkran>(p.value.bytes()).value();
            change(e);
            p.value = wire::Value::object(wire::marshal(e));
        }
        return answer;
    };
}

} // namespace

// The opening advertisement window: browsing, keys, the picture's click.
class TestAcilisReklam : public QObject
{
    Q_OBJECT

private:
    // the window, opened and showing its first advertisement
    std::unique_ptr<Tacilisreklam> open()
    {
        // The window is parented to the host window.
        auto w = std::make_unique<Tacilisreklam>(m_f->host->window());
        // The spy exists before Ac is called, so the first load's signal cannot be missed even if
        // it comes quickly.
        QSignalSpy loaded(w.get(), &Tacilisreklam::advertisementLoaded);
        w->Ac(m_f->host->session());
        w->show();
        // Returns null when no advertisement arrives in 15 seconds, so each caller checks the
        // pointer with QVERIFY before using it.
        if (!loaded.wait(15000))
            return nullptr;
        return w;
    }
    // waits for the load that the last action started, if any
    bool settle(Tacilisreklam &w)
    {
        // Returns at once when nothing is loading, so settle is also harmless after an action the
        // window ignored.
        return QTest::qWaitFor([&] { return !w.isLoading(); }, 15000);
    }
    QList<int> positionsAsked()
    {
        QList<int> out;
        // The position is zero-based while Label2 counts from one: position 1 is shown as "2 / 3".
        for (const wire::Request &r : m_f->fixture.requests(u"AcilisREklamVer"_s))
            out << r.params.at(0).value.toInteger();
        return out;
    }
    void clickPicture(Tacilisreklam &w)
    {
        // The click goes to the QLabel named "resim" inside cxImage1, at its centre.
        auto *picture = w.cxImage1->findChild<QLabel *>(u"resim"_s);
        QTest::mouseClick(picture, Qt::LeftButton, {}, picture->rect().center());
    }

private slots:
    void init()
    {
        // A fresh fixture per test, so recorded requests, delays and rewrites do not carry over
        // from the previous test.
        m_f = std::make_unique<ShopFixture>();
        QVERIFY2(m_f->fixture.started(), qPrintable(m_f->fixture.error()));
    }
    void cleanup() { m_f.reset(); }

    // Left at the first and Right at the last do nothing; between them
    // keys and buttons move one advertisement, each with a load of its own
    void browsesBetweenBothEnds()
    {
        std::unique_ptr<Tacilisreklam> w = open();
        QVERIFY(w);
        QCOMPARE(w->size(), QSize(606, 480));
        QCOMPARE(w->Label2->text(), u"1 / 3"_s);
        QCOMPARE(w->Label1->text(), u"Fren Sistemlerinde %15 İndirim"_s);
        QCOMPARE(w->cxImage1->image().size(), QSize(600, 400));
        QCOMPARE(w->arama(), u"#KAMPANYA#"_s);
        QVERIFY(w->Button1->isEnabled() && w->Button2->isEnabled());
        QVERIFY(!w->gifstokara->isRunning());
        QDir().mkpath(QStringLiteral(VARKO_SCREENSHOTS));
        w->grab().save(QStringLiteral(VARKO_SCREENSHOTS "/advertisements.png"));

        // At position 0, Left starts no load; this is checked at once, without waiting.
        QTest::keyClick(w.get(), Qt::Key_Left);
        QVERIFY(!w->isLoading());
        QTest::keyClick(w.get(), Qt::Key_Right);
        // Right starts its load before keyClick returns. While the load runs, both buttons are
        // disabled and gifstokara runs.
        QVERIFY(w->isLoading());
        QVERIFY(!w->Button1->isEnabled() && !w->Button2->isEnabled());
        QVERIFY(w->gifstokara->isRunning());
        QVERIFY(settle(*w));
        QCOMPARE(w->Label2->text(), u"2 / 3"_s);
        QCOMPARE(w->Label1->text(), u"Yeni Gelen Ürünler"_s);
        QCOMPARE(w->arama(), u"#YENİ#"_s);
        w->Button2->click();
        QVERIFY(settle(*w));
        QCOMPARE(w->Label2->text(), u"3 / 3"_s);
        QCOMPARE(w->arama(), u"SILECEK BOSCH"_s);
        // At "3 / 3", neither Right nor Button2 starts a load.
        QTest::keyClick(w.get(), Qt::Key_Right);
        w->Button2->click();
        QVERIFY(!w->isLoading());
        w->Button1->click();
        QVERIFY(settle(*w));
        QCOMPARE(w->Label2->text(), u"2 / 3"_s);
        // Only four loads were asked, 0, 1, 2 and 1: the presses at both ends added none.
        QCOMPARE(positionsAsked(), (QList<int>{0, 1, 2, 1}));
        QVERIFY(w->isVisible());
        // Browsing showed no message text.
        QVERIFY(m_f->texts().isEmpty());
    }

    // two loads never share the window's connection: arrows pressed while
    // one runs are not taken
    void arrowsWaitForTheLoad()
    {
        std::unique_ptr<Tacilisreklam> w = open();
        QVERIFY(w);
        // The 300 ms delay keeps position 1's load running while the second Right and the Left
        // arrive, so both are dropped: only positions 0 and 1 are asked, and the label ends at "2
        // / 3".
        m_f->fixture.setDelay(u"AcilisREklamVer"_s, 300);
        QTest::keyClick(w.get(), Qt::Key_Right);
        QTest::keyClick(w.get(), Qt::Key_Right);
        QTest::keyClick(w.get(), Qt::Key_Left);
        QVERIFY(settle(*w));
        QCOMPARE(w->Label2->text(), u"2 / 3"_s);
        QCOMPARE(positionsAsked(), (QList<int>{0, 1}));
    }

    void otherKeysClose_data()
    {
        QTest::addColumn<int>("key");
        QTest::addColumn<bool>("closes");
        QTest::newRow("Escape") << int(Qt::Key_Escape) << true;
        QTest::newRow("Enter") << int(Qt::Key_Return) << true;
        QTest::newRow("a letter") << int(Qt::Key_A) << true;
        QTest::newRow("Down") << int(Qt::Key_Down) << true;
        QTest::newRow("Tab") << int(Qt::Key_Tab) << true;
        // Every listed key except Shift closes the window with Closed; Shift alone leaves it open.
        QTest::newRow("Shift on its own") << int(Qt::Key_Shift) << false;
    }
    void otherKeysClose()
    {
        QFETCH(int, key);
        QFETCH(bool, closes);
        std::unique_ptr<Tacilisreklam> w = open();
        QVERIFY(w);
        QTest::keyClick(w.get(), Qt::Key(key));
        QCOMPARE(!w->isVisible(), closes);
        if (closes)
            QCOMPARE(w->result(), int(Tacilisreklam::Closed));
        // Closing asks for no further advertisement.
        QCOMPARE(positionsAsked(), QList<int>{0});
    }

    void pictureClick_data()
    {
        QTest::addColumn<QString>("arama");
        QTest::addColumn<int>("result");
        // Any non-blank text, tag or plain search, gives Follow. Blanks or a null string give
        // Closed. In every row the click closes the window.
        QTest::newRow("a tag") << u"#KAMPANYA#"_s << int(Tacilisreklam::Follow);
        QTest::newRow("a search text") << u"SILECEK"_s << int(Tacilisreklam::Follow);
        QTest::newRow("blank") << u"  "_s << int(Tacilisreklam::Closed);
        QTest::newRow("empty") << QString() << int(Tacilisreklam::Closed);
    }
    void pictureClick()
    {
        QFETCH(QString, arama);
        QFETCH(int, result);
        m_f->fixture.setRewrite(u"AcilisREklamVer"_s,
                                changeAdvertisement(0, [arama](wire::TAcilisEkran &e) { e.setArama(arama); }));
        std::unique_ptr<Tacilisreklam> w = open();
        QVERIFY(w);
        clickPicture(*w);
        QVERIFY(!w->isVisible());
        QCOMPARE(w->result(), result);
    }

    // one whose picture does not decode: its title above the previous picture
    void pictureThatDoesNotDecode()
    {
        m_f->fixture.setRewrite(u"AcilisREklamVer"_s,
                                changeAdvertisement(1, [](wire::TAcilisEkran &e) { e.setResim(u"FFD8FF00ZZ"_s); }));
        std::unique_ptr<Tacilisreklam> w = open();
        QVERIFY(w);
        const QImage first = w->cxImage1->image();
        w->Button2->click();
        QVERIFY(settle(*w));
        QCOMPARE(w->Label1->text(), u"Yeni Gelen Ürünler"_s);
        // The picture stays at the first advertisement's, while the title, the position and arama
        // move to the second.
        QCOMPARE(w->cxImage1->image(), first);
        QCOMPARE(w->Label2->text(), u"2 / 3"_s);
        QCOMPARE(w->arama(), u"#YENİ#"_s);
        // one that cannot be had at all leaves title and picture
        m_f->fixture.failWith(u"AcilisREklamVer"_s, u"Reklam yok"_s);
        w->Button2->click();
        QVERIFY(settle(*w));
        QCOMPARE(w->Label1->text(), u"Yeni Gelen Ürünler"_s);
        QCOMPARE(w->arama(), u"#YENİ#"_s);
        // Neither the undecodable picture nor the failed call showed a text.
        QVERIFY(m_f->texts().isEmpty());
    }

    void zoomSlider()
    {
        std::unique_ptr<Tacilisreklam> w = open();
        QVERIFY(w);
        auto *picture = w->cxImage1->findChild<QLabel *>(u"resim"_s);
        const QSize fitted = picture->pixmap().size();
        QCOMPARE(fitted, QSize(600, 400));
        // A slider value of 200 doubles the fitted 600 × 400 picture to 1200 × 800.
        w->zoomSlider->setValue(200);
        QCOMPARE(picture->pixmap().size(), QSize(1200, 800));
        clickPicture(*w); // a click on the zoomed picture is still a choice
        QCOMPARE(w->result(), int(Tacilisreklam::Follow));
    }

    void choiceIsFollowed_data()
    {
        QTest::addColumn<QString>("arama");
        QTest::addColumn<int>("type");
        QTest::addColumn<PageHost::Page>("page");
        QTest::addColumn<QString>("method");
        // #YENİ# leads to NewStocks and loads YenilerVer2. #KAMPANYA# leads to CampaignStocks, but
        // for customer type 4 it stays on Announcements and loads no list. Other text leads to
        // StockList through StokAraGetirBelvo.
        QTest::newRow("#YENİ#") << u"#YENİ#"_s << 0 << PageHost::NewStocks << u"YenilerVer2"_s;
        QTest::newRow("#KAMPANYA#") << u"#KAMPANYA#"_s << 0 << PageHost::CampaignStocks << u"KampanyaliVer2"_s;
        QTest::newRow("#KAMPANYA# for a dealer without campaigns")
            << u"#KAMPANYA#"_s << 4 << PageHost::Announcements << QString();
        QTest::newRow("search text") << u"SILECEK"_s << 0 << PageHost::StockList << u"StokAraGetirBelvo"_s;
    }
    // the window is gone before its choice leads anywhere
    void choiceIsFollowed()
    {
        QFETCH(QString, arama);
        QFETCH(int, type);
        QFETCH(PageHost::Page, page);
        QFETCH(QString, method);
        // The customer type is set before the window opens, since the choice depends on it.
        m_f->host->session().sbilgi().setMusteriTipi(type);
        // Announcements is shown first, so a choice that leads nowhere can be seen to stay there.
        m_f->host->showPage(PageHost::Announcements);
        m_f->fixture.setRewrite(u"AcilisREklamVer"_s,
                                changeAdvertisement(0, [arama](wire::TAcilisEkran &e) { e.setArama(arama); }));
        bool clicked = false;
        // AcilisReklamlariGoster blocks in the modal window, so the click is made from whenModal.
        // If the first advertisement is not in place, the window is closed with Closed so the test
        // cannot hang; clicked then stays false, and the check after the call fails.
        whenModal<Tacilisreklam>([&](Tacilisreklam *w) {
            if (!settle(*w) || w->Label2->text() != u"1 / 3"_s)
                return w->done(Tacilisreklam::Closed);
            // Requests are cleared so only traffic caused by the click is checked.
            m_f->fixture.clearRequests();
            clicked = true;
            clickPicture(*w);
        });
        AcilisReklamlariGoster(*m_f->host);
        QVERIFY(clicked);
        // By the time AcilisReklamlariGoster returns, no Tacilisreklam is left under the host
        // window.
        QVERIFY(!m_f->host->window()->findChild<Tacilisreklam *>());
        QCOMPARE(m_f->host->shownPage(), page);
        if (method.isEmpty()) {
            // no list is loaded; other traffic (a late reply of the page shown before) does not count
            QTest::qWait(100);
            const QStringList listLoaders{u"YenilerVer2"_s, u"KampanyaliVer2"_s, u"StokAraGetirBelvo"_s};
            for (const QString &called : m_f->fixture.methods())
                QVERIFY2(!listLoaders.contains(called), qPrintable(called));
        } else {
            // The list loads asynchronously, so the check retries until its method shows up.
            QTRY_VERIFY(m_f->fixture.methods().contains(method));
        }
        if (page == PageHost::StockList) {
            // The search box carries the chosen text and is enabled again once the search has
            // finished.
            QCOMPARE(m_f->host->searchBox()->text(), arama);
            QTRY_VERIFY_WITH_TIMEOUT(m_f->host->searchBox()->isEnabled(), 15000);
        }
    }

private:
    std::unique_ptr<ShopFixture> m_f;
};

VARKO_TEST_MAIN_ON_SCREEN(TestAcilisReklam, 1366, 768)
#include "tst_acilisreklam.moc"
