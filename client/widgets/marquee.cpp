/*
 * Scrolls a row of pictures from right to left: each added item is turned into a pixmap once, and
 * after that only its x position changes. The position is m_baseOffset plus the time on m_clock
 * multiplied by the speed, so each frame is placed by the clock rather than by a count of timer
 * ticks. followVisibility() is the only place the timer starts or stops. It runs the timer only
 * while the strip is started, has items, and it and its top-level window can be seen. Each tick
 * wraps the offset inside one cycle and asks for a repaint once the text has moved a whole pixel.
 * paintEvent lays the items out from the right edge.
 */
#include "marquee.h"

#include "serverhtml.h"

#include <QEvent>
#include <QPainter>

#include <cmath>

namespace widgets {

namespace {

// about 60 frames a second
constexpr int kFrameMs = 16;

} // namespace

Marquee::Marquee(QWidget *parent)
    : QWidget(parent)
{
    // The position comes from m_clock, so the timer only decides how often frames are drawn.
    m_timer.setTimerType(Qt::PreciseTimer);
    m_timer.setInterval(kFrameMs);
    connect(&m_timer, &QTimer::timeout, this, &Marquee::tick);
}

Marquee::~Marquee()
{
    // Undoes the installEventFilter done in followVisibility(). m_watchedWindow is a QPointer, so
    // it is null if the window has already been destroyed.
    if (m_watchedWindow)
        m_watchedWindow->removeEventFilter(this);
}

void Marquee::addHtml(const QString &html)
{
    // The text is drawn in the colour and font in use now, at the screen's pixel ratio. Text that
    // lays out to nothing gives a null image and adds no item.
    const QImage drawn = renderServerHtml(html, font(), palette().color(QPalette::WindowText), devicePixelRatioF());
    if (drawn.isNull())
        return;
    m_items.append(QPixmap::fromImage(drawn));
    followVisibility();
    update();
}

void Marquee::addPicture(const QPixmap &picture)
{
    if (picture.isNull())
        return;
    m_items.append(picture);
    followVisibility();
    update();
}

void Marquee::clear()
{
    m_items.clear();
    m_baseOffset = 0;
    // With the clock invalid, offset() is just m_baseOffset, which is now 0. m_drawnOffset -1
    // makes the next tick repaint.
    m_clock.invalidate();
    m_drawnOffset = -1;
    followVisibility();
    update();
}

void Marquee::setItemSpacing(int px)
{
    m_spacing = qMax(0, px);
    update();
}

void Marquee::setSpeed(int pixelsPerSecond)
{
    // The distance already covered at the old speed goes into the base first, so the strip does
    // not jump. Example: base 100 and 2 s at 80 px/s gives a new base of 260, and the clock
    // restarts from there.
    m_baseOffset = offset();
    if (m_clock.isValid())
        m_clock.restart();
    m_speed = qMax(1, pixelsPerSecond);
}

void Marquee::start()
{
    m_running = true;
    followVisibility();
}

void Marquee::stop()
{
    m_running = false;
    followVisibility();
}

qreal Marquee::offset() const
{
    if (!m_clock.isValid())
        return m_baseOffset;
    // Example: base 40 and 500 ms at 80 px/s gives 80 pixels.
    return m_baseOffset + m_clock.elapsed() * m_speed / 1000.0;
}

int Marquee::contentWidth() const
{
    int w = 0;
    for (const QPixmap &p : m_items)
        w += int(std::ceil(p.deviceIndependentSize().width())) + m_spacing;
    return w;
}

QSize Marquee::sizeHint() const
{
    int h = 0;
    for (const QPixmap &p : m_items)
        h = qMax(h, int(std::ceil(p.deviceIndependentSize().height())));
    return QSize(200, qMax(h, fontMetrics().height()));
}

void Marquee::followVisibility()
{
    // a minimised window hides nothing from its children's point of view:
    // watch the window itself
    QWidget *top = window();
    // A marquee with no parent is its own window and watches nothing.
    if (top != m_watchedWindow && top != this) {
        if (m_watchedWindow)
            m_watchedWindow->removeEventFilter(this);
        m_watchedWindow = top;
        m_watchedWindow->installEventFilter(this);
    }
    const bool seen = isVisible() && !(top && top->isMinimized());
    const bool run = m_running && seen && !m_items.isEmpty();
    if (run && !m_timer.isActive()) {
        m_clock.start();
        m_timer.start();
    } else if (!run && m_timer.isActive()) {
        // keep the place: it goes on from here
        m_baseOffset = offset();
        m_clock.invalidate();
        m_timer.stop();
    }
}

void Marquee::tick()
{
    const int cycle = width() + contentWidth();
    if (cycle <= 0)
        return;
    // Example: width 300 and content 500 give a cycle of 800, so an offset of 812 becomes a base
    // of 12 with the clock restarted.
    if (offset() >= cycle) {
        m_baseOffset = std::fmod(offset(), qreal(cycle));
        m_clock.restart();
    }
    // whole pixels only: a repaint is due when the text has moved
    const int now = int(offset());
    if (now != m_drawnOffset)
        update();
}

void Marquee::paintEvent(QPaintEvent *)
{
    if (m_items.isEmpty())
        return;
    QPainter p(this);
    const int cycle = width() + contentWidth();
    const int moved = cycle > 0 ? int(std::fmod(offset(), qreal(cycle))) : 0;
    m_drawnOffset = int(offset());
    // At moved 0 the first item starts just past the right edge.
    int x = width() - moved;
    for (const QPixmap &item : m_items) {
        const QSizeF size = item.deviceIndependentSize();
        const int w = int(std::ceil(size.width()));
        // Only items that overlap the strip are drawn, but x still steps past each one.
        if (x + w >= 0 && x < width()) {
            const int y = int((height() - size.height()) / 2);
            p.drawPixmap(x, y, item);
        }
        x += w + m_spacing;
    }
}

void Marquee::showEvent(QShowEvent *event)
{
    QWidget::showEvent(event);
    followVisibility();
}

void Marquee::hideEvent(QHideEvent *event)
{
    QWidget::hideEvent(event);
    followVisibility();
}

bool Marquee::eventFilter(QObject *watched, QEvent *event)
{
    if (watched == m_watchedWindow) {
        const QEvent::Type t = event->type();
        // A window being shown, hidden or minimised is seen here, because it does not always give
        // the child its own show or hide event.
        if (t == QEvent::WindowStateChange || t == QEvent::Show || t == QEvent::Hide)
            followVisibility();
    }
    return QWidget::eventFilter(watched, event);
}

} // namespace widgets
