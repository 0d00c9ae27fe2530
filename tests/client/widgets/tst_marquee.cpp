/*
 * Tests the scrolling strip and the HTML rendering it uses for server text. Server markup is drawn
 * onto a single-line image, and red pixels are counted to see what actually appeared. initTestCase
 * writes a 40×20 red PNG into a temporary folder and makes that folder the working directory.
 * After that, any relative, absolute or file-URL picture name in later cases would point at a red
 * file, so a red-pixel count of zero shows nothing was read from disk. Later cases check data-URL
 * pictures, format-checked decoding, and when the strip's timer runs: only while started,
 * non-empty and visible.
 */
#include "client/widgets/marquee.h"
#include "client/widgets/serverhtml.h"

#include <QBuffer>
#include <QDir>
#include <QImage>
#include <QTemporaryDir>
#include <QTest>
#include <QVBoxLayout>

using namespace Qt::StringLiterals;

namespace {

// a picture of one colour, as PNG bytes
QByteArray png(const QColor &colour, const QSize &size = QSize(40, 20))
{
    // RGB32 has no alpha, so every pixel is exactly the fill colour; callers compare red pixels
    // for exact equality.
    QImage image(size, QImage::Format_RGB32);
    image.fill(colour);
    QByteArray bytes;
    QBuffer buffer(&bytes);
    // The buffer must be open for writing before save, or nothing lands in bytes.
    buffer.open(QIODevice::WriteOnly);
    image.save(&buffer, "PNG");
    return bytes;
}

template<class Test>
int pixelsWhere(const QImage &image, Test test)
{
    int n = 0;
    // Converting first gives every pixel a plain 32-bit value, so fromRgba yields comparable
    // colours whatever format the renderer produced.
    const QImage rgb = image.convertToFormat(QImage::Format_ARGB32);
    for (int y = 0; y < rgb.height(); ++y) {
        for (int x = 0; x < rgb.width(); ++x) {
            if (test(QColor::fromRgba(rgb.pixel(x, y))))
                ++n;
        }
    }
    return n;
}

int pixelsOf(const QImage &image, const QColor &colour)
{
    // Only an exact match counts, so blended edge pixels are left out; the 40×20 red picture
    // counts 800.
    return pixelsWhere(image, [&](const QColor &c) { return c == colour; });
}

} // namespace

class TestMarquee : public QObject
{
    Q_OBJECT

private slots:
    void initTestCase()
    {
        QVERIFY(m_dir.isValid());
        // The red file lives in m_dir and disappears with it when the test object is destroyed.
        QFile red(m_dir.filePath(u"red.png"_s));
        QVERIFY(red.open(QIODevice::WriteOnly));
        red.write(png(Qt::red));
        red.close();
        // a relative name would be read from the working folder
        QDir::setCurrent(m_dir.path());
    }

    // Whatever the server's text names, nothing is read from this machine
    // or fetched: the picture it points at never shows.
    void localPicturesAreNeverShown_data()
    {
        QTest::addColumn<QString>("html");
        QTest::addColumn<bool>("picture"); // a picture in the text, taken out
        // One absolute path to the red file, reused as a bare path and as a file URL in the rows
        // below.
        const QString file = QDir(m_dir.path()).filePath(u"red.png"_s);
        QTest::newRow("file address") << u"a <img src=\"%1\"> b"_s.arg(QUrl::fromLocalFile(file).toString()) << true;
        QTest::newRow("absolute path") << u"a <img src=\"%1\"> b"_s.arg(file) << true;
        QTest::newRow("relative path") << u"a <img src=\"red.png\"> b"_s << true;
        QTest::newRow("picture with a size") << u"<img width=40 height=20 src=\"red.png\">"_s << true;
        QTest::newRow("inside a table") << u"<table><tr><td>x<img src=\"%1\"></td></tr></table>"_s.arg(file)
                                        << true;
        // For this row and the next the picture flag is false: there is no img tag to look for in
        // the document, so only the pixel count is checked.
        QTest::newRow("background picture")
            << u"<table style=\"background-image:url(%1)\"><tr><td>xxxxxxxxxxxxxxxxxxx</td></tr></table>"_s.arg(
                   QUrl::fromLocalFile(file).toString())
            << false;
        QTest::newRow("style sheet")
            << u"<html><head><link rel=\"stylesheet\" type=\"text/css\" href=\"%1\"></head>x</html>"_s.arg(file)
            << false;
    }
    void localPicturesAreNeverShown()
    {
        QFETCH(QString, html);
        QFETCH(bool, picture);
        // Any red pixel in the drawing would mean the local file was read and drawn.
        const QImage drawn = widgets::renderServerHtml(html, QFont(), Qt::black);
        QCOMPARE(pixelsOf(drawn, Qt::red), 0);
        if (picture) {
            // taken out before anything is laid out: Qt would read it straight from the file
            widgets::ServerTextDocument document;
            // Checks the document itself and not only the drawing: after setServerHtml its HTML
            // must no longer name the file.
            document.setServerHtml(html);
            QVERIFY(!document.toHtml().contains(u"red.png"_s));
        }
    }

    // a picture the text carries itself is shown
    void inlinePictureShown()
    {
        auto inlined = [](const QByteArray &bytes) {
            return u"<img src=\"data:image/png;base64,%1\">"_s.arg(QString::fromLatin1(bytes.toBase64()));
        };
        // 40 * 20 = 800: the whole inlined picture is drawn unscaled, every pixel exactly red.
        QCOMPARE(pixelsOf(widgets::renderServerHtml(inlined(png(Qt::red)), QFont(), Qt::black), Qt::red), 40 * 20);
        // too large to be a line's picture
        const QString huge = inlined(png(Qt::red, QSize(5000, 2)));
        // A 5000×2 picture is not shrunk to fit but dropped, leaving zero red pixels.
        QCOMPARE(pixelsOf(widgets::renderServerHtml(huge, QFont(), Qt::black), Qt::red), 0);
    }

    // the server says which kind its pictures are; bytes of another kind
    // are not guessed at
    void picturesDecodeOnlyAsTheirKind_data()
    {
        QTest::addColumn<QByteArray>("format");
        QTest::addColumn<QByteArray>("as");
        QTest::addColumn<bool>("decodes");
        // as is the kind the caller claims; decoding succeeds only when it matches the format the
        // bytes were really saved in.
        QTest::newRow("PNG as PNG") << QByteArray("PNG") << QByteArray("png") << true;
        QTest::newRow("PNG as JPEG") << QByteArray("PNG") << QByteArray("jpeg") << false;
        QTest::newRow("JPEG as JPEG") << QByteArray("JPEG") << QByteArray("jpeg") << true;
        QTest::newRow("JPEG as BMP") << QByteArray("JPEG") << QByteArray("bmp") << false;
        QTest::newRow("BMP as GIF") << QByteArray("BMP") << QByteArray("gif") << false;
    }
    void picturesDecodeOnlyAsTheirKind()
    {
        QFETCH(QByteArray, format);
        QFETCH(QByteArray, as);
        QFETCH(bool, decodes);
        QImage image(30, 20, QImage::Format_RGB32);
        image.fill(Qt::red);
        QByteArray bytes;
        QBuffer buffer(&bytes);
        buffer.open(QIODevice::WriteOnly);
        QVERIFY(image.save(&buffer, format.constData()));
        QCOMPARE(!widgets::decodePicture(bytes, as.constData()).isNull(), decodes);
        // Even with the correct kind, a limit of 29×20 (one pixel narrower than the 30×20 picture)
        // must give a null image.
        QVERIFY(widgets::decodePicture(bytes, format.toLower().constData(), QSize(29, 20)).isNull());
    }

    void markupIsDrawn()
    {
        QFont font;
        font.setPixelSize(24);
        // Glyph edges of #0000FF text blend with the background, so a tolerance is used; the alpha
        // test skips transparent pixels.
        auto bluish = [](const QColor &c) {
            return c.alpha() > 200 && c.blue() > 180 && c.red() < 80 && c.green() < 80;
        };
        // Plain black text is the baseline: it must contain neither green nor bluish pixels.
        const QImage plain = widgets::renderServerHtml(u"Kampanya"_s, font, Qt::black);
        const QImage marked = widgets::renderServerHtml(
            u"<span style=\"background-color:#00FF00\">Kampanya</span> <b><font color=\"#0000FF\">Fren</font></b>"_s,
            font, Qt::black);
        QVERIFY(!plain.isNull());
        QCOMPARE(pixelsOf(plain, Qt::green), 0);
        QCOMPARE(pixelsWhere(plain, bluish), 0);
        // More than 100 green pixels come from the span's background, and more than 10 bluish ones
        // from the coloured bold word.
        QVERIFY(pixelsOf(marked, Qt::green) > 100);
        QVERIFY(pixelsWhere(marked, bluish) > 10);
        // one line: no wrapping, however long
        const QImage longLine = widgets::renderServerHtml(QString(400, u'x'), QFont(), Qt::black);
        // 400 characters stay on one line, so the image ends up more than twenty times wider than
        // it is tall.
        QVERIFY(longLine.width() > longLine.height() * 20);
        // Empty text gives a null image, not a blank one.
        QVERIFY(widgets::renderServerHtml(QString(), QFont(), Qt::black).isNull());
    }

    // The timer runs only while the strip is started, has items and can be
    // seen; hidden, it costs nothing and later goes on where it stopped.
    void timerRunsOnlyWhileSeen()
    {
        QWidget window;
        auto *layout = new QVBoxLayout(&window);
        auto *panel = new QWidget(&window);
        layout->addWidget(panel);
        // The strip sits inside panel inside window, so hiding a parent can be tested separately
        // from hiding the strip.
        auto *inner = new QVBoxLayout(panel);
        auto *marquee = new widgets::Marquee(panel);
        inner->addWidget(marquee);
        window.resize(400, 60);
        window.show();
        QVERIFY(QTest::qWaitForWindowExposed(&window));

        marquee->start();
        // Starting is not enough; the timer waits until there is an item.
        QVERIFY(!marquee->isTicking()); // nothing to scroll yet
        marquee->addHtml(u"<b>Varko</b> B2B"_s);
        QVERIFY(marquee->isTicking());
        // QTRY retries until the offset has moved past 3, giving the timer time to fire.
        QTRY_VERIFY(marquee->offset() > 3);

        marquee->hide();
        QVERIFY(!marquee->isTicking());
        // The offset is frozen while hidden and, after show, resumes from that value instead of
        // resetting; the bound of 20 allows only a little movement since showing.
        const qreal hiddenAt = marquee->offset();
        QTest::qWait(100);
        QCOMPARE(marquee->offset(), hiddenAt);
        marquee->show();
        QVERIFY(marquee->isTicking());
        QVERIFY(marquee->offset() >= hiddenAt);
        QVERIFY(marquee->offset() < hiddenAt + 20);

        panel->hide(); // a hidden parent hides it too
        QVERIFY(!marquee->isTicking());
        panel->show();
        QVERIFY(marquee->isTicking());

        window.showMinimized();
        // Minimising goes through the window system asynchronously, so the state is polled.
        QTRY_VERIFY(window.isMinimized());
        QVERIFY(!marquee->isTicking());
        window.showNormal();
        QTRY_VERIFY(marquee->isTicking());

        marquee->stop();
        QVERIFY(!marquee->isTicking());
        marquee->start();
        // clear after start stops the timer and empties the strip.
        marquee->clear();
        QVERIFY(!marquee->isTicking());
        QCOMPARE(marquee->itemCount(), 0);
    }

    // the item comes in from the right and moves to the left
    void itemsScrollAcross()
    {
        widgets::Marquee marquee;
        marquee.resize(300, 40);
        // A high speed makes the picture cross into view quickly enough for the polls below.
        marquee.setSpeed(400);
        marquee.addPicture(QPixmap::fromImage(QImage::fromData(png(Qt::red))));
        marquee.show();
        QVERIFY(QTest::qWaitForWindowExposed(&marquee));
        // Before start the picture is still off the visible area.
        QCOMPARE(pixelsOf(marquee.grab().toImage(), Qt::red), 0); // not started: still outside
        marquee.start();
        QTRY_VERIFY(pixelsOf(marquee.grab().toImage(), Qt::red) > 0);
        // Scans row 20 of the 40-pixel-high strip and returns the first red column, or -1 when
        // none is visible.
        auto leftmostRed = [&] {
            const QImage shot = marquee.grab().toImage();
            for (int x = 0; x < shot.width(); ++x) {
                if (shot.pixelColor(x, 20) == QColor(Qt::red))
                    return x;
            }
            return -1;
        };
        const int before = leftmostRed();
        // Polls until the leftmost red column is smaller than before, which proves movement to the
        // left.
        QTRY_VERIFY(leftmostRed() >= 0 && leftmostRed() < before);
    }

private:
    QTemporaryDir m_dir;
};

// QTEST_MAIN builds the application and runs the private slots in declaration order, so
// initTestCase runs before every case.
QTEST_MAIN(TestMarquee)
#include "tst_marquee.moc"
