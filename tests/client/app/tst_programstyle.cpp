/*
 * Checks that ProgramStyle paints scroll bars pixel for pixel as Qt's Fusion style does, and that
 * it can paint a tall bar while every thread of Qt's global pool is held. scrollBarOption turns a
 * real QScrollBar into a slider option, and drawn paints that option with a given style onto a
 * white, offset and clipped image at a chosen device pixel ratio. The first test compares the two
 * styles' images for each data row. The second test fills the pool with blocked tasks, draws, and
 * only then lets the tasks go.
 */
#include "client/app/programstyle.h"

#include <QApplication>
#include <QImage>
#include <QPainter>
#include <QScrollBar>
#include <QSemaphore>
#include <QStyleFactory>
#include <QStyleOptionSlider>
#include <QTest>
#include <QThreadPool>

#include <atomic>
#include <memory>

namespace {

// The option is taken from a throwaway QScrollBar of the wanted size so that initFrom fills in its
// palette, state and rect. A page step of 10 is far below the range of 0 to 5000, and the value of
// 1200 keeps the handle away from both ends.
QStyleOptionSlider scrollBarOption(const QSize &size, Qt::Orientation orientation)
{
    QScrollBar bar(orientation);
    bar.resize(size);
    bar.setRange(0, 5000);
    bar.setPageStep(10);
    bar.setValue(1200);
    QStyleOptionSlider option;
    option.initFrom(&bar); // its rect: the bar's own, from its corner
    // With SC_All the groove, both arrow buttons and the handle are painted, not just one part.
    option.subControls = QStyle::SC_All;
    option.orientation = orientation;
    option.minimum = bar.minimum();
    option.maximum = bar.maximum();
    option.pageStep = bar.pageStep();
    // Both positions are set to the same value, so a style that reads either one puts the handle
    // in the same place.
    option.sliderPosition = option.sliderValue = bar.value();
    // The orientation is also put into the state flags, which is where code that reads only
    // QStyleOption looks for it.
    if (orientation == Qt::Horizontal)
        option.state |= QStyle::State_Horizontal;
    return option;
}

// drawn at an offset on a larger canvas and kept within its rect, as a
// window draws its children
QImage drawn(const QStyle &style, const QStyleOptionSlider &option, qreal ratio)
{
    // The canvas is 20 px larger each way. At ratio 1.1 a 15×401 bar gives 35×421 logical px,
    // which becomes 38.5×463.1 and rounds to a 39×463 image.
    const QSize canvas = option.rect.size() + QSize(20, 20);
    QImage image((QSizeF(canvas) * ratio).toSize(), QImage::Format_ARGB32_Premultiplied);
    // With the ratio set, the painter works in logical coordinates and the style's output is
    // scaled. A fractional ratio such as 1.1 puts edges between physical pixels.
    image.setDevicePixelRatio(ratio);
    // Pixels that the style leaves untouched stay white in both images, so the comparison only
    // sees what each style paints.
    image.fill(Qt::white);
    QPainter painter(&image);
    painter.translate(8, 12);
    painter.setClipRect(option.rect);
    // The style passed in is the only thing that differs between the two images being compared.
    style.drawComplexControl(QStyle::CC_ScrollBar, &option, &painter);
    return image;
}

} // namespace

class TestProgramStyle : public QObject
{
    Q_OBJECT

private slots:
    // The rows cover a long bar, two heights just one pixel apart (32 and 33), a wide horizontal
    // bar, and ratios of 2, 1.25 and 1.1.
    void scrollBarsLookAsFusionDrawsThem_data()
    {
        QTest::addColumn<QSize>("size");
        QTest::addColumn<Qt::Orientation>("orientation");
        QTest::addColumn<qreal>("ratio");
        QTest::newRow("a grid's vertical bar") << QSize(15, 613) << Qt::Vertical << 1.0;
        QTest::newRow("one band high") << QSize(15, 32) << Qt::Vertical << 1.0;
        QTest::newRow("a band and a line") << QSize(15, 33) << Qt::Vertical << 1.0;
        QTest::newRow("a wide horizontal bar") << QSize(900, 15) << Qt::Horizontal << 1.0;
        QTest::newRow("on a high-density screen") << QSize(15, 401) << Qt::Vertical << 2.0;
        QTest::newRow("at 125 % scaling") << QSize(15, 401) << Qt::Vertical << 1.25;
        QTest::newRow("at 110 %: bands would fall between pixels") << QSize(15, 401) << Qt::Vertical << 1.1;
    }
    void scrollBarsLookAsFusionDrawsThem()
    {
        QFETCH(QSize, size);
        QFETCH(Qt::Orientation, orientation);
        QFETCH(qreal, ratio);
        // QStyleFactory::create hands back a new style that the caller must delete, so unique_ptr
        // owns it.
        const std::unique_ptr<QStyle> fusion(QStyleFactory::create(QStringLiteral("Fusion")));
        const ProgramStyle program;
        const QStyleOptionSlider option = scrollBarOption(size, orientation);
        // QImage equality compares size, format and every pixel, so a single differing pixel fails
        // the row.
        QCOMPARE(drawn(program, option, ratio), drawn(*fusion, option, ratio));
    }

    // Every thread of Qt's pool taken (by Qt's own image work, say): a
    // scroll bar as tall as a list is still drawn, without waiting for them.
    void tallScrollBarDrawnWhileQtsPoolIsBusy()
    {
        QThreadPool *qtPool = QThreadPool::globalInstance();
        QSemaphore release;
        std::atomic<int> busy = 0;
        // One task is started per allowed thread, so every thread of the global pool is taken.
        for (int i = 0; i < qtPool->maxThreadCount(); ++i) {
            qtPool->start([&] {
                ++busy;
                (void)release.tryAcquire(1, 10000);
                --busy;
            });
        }
        // This waits until every task is actually running, not just queued, before drawing.
        QTRY_COMPARE(busy.load(), qtPool->maxThreadCount());
        const ProgramStyle program;
        const QStyleOptionSlider option = scrollBarOption(QSize(15, 700), Qt::Vertical);
        (void)drawn(program, option, 1.0);
        // This is read before the release. If drawing had waited for a pool thread, some task
        // would first have had to time out and lower busy.
        const bool drawnBeforeThePoolWasFree = busy.load() == qtPool->maxThreadCount();
        // One permit per task, so every blocked tryAcquire returns at once.
        release.release(qtPool->maxThreadCount());
        // The tasks capture release and busy by reference, so all of them must finish before these
        // locals go out of scope.
        qtPool->waitForDone();
        // The check comes after the cleanup, so a failure does not return while tasks still refer
        // to the locals.
        QVERIFY(drawnBeforeThePoolWasFree);
    }
};

// QTEST_MAIN creates a QApplication when widgets are linked, which QScrollBar and QStyleFactory
// need.
QTEST_MAIN(TestProgramStyle)
#include "tst_programstyle.moc"
