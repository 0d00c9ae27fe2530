#pragma once

#include <QElapsedTimer>
#include <QList>
#include <QPixmap>
#include <QPointer>
#include <QTimer>
#include <QWidget>

namespace widgets {

// A strip whose items (lines of the server's simple HTML, or pictures)
// scroll from right to left, one after the other, and come in again from
// the right when the last one has left. Each item is drawn once, when it
// is added; scrolling only moves it.
//
// The position follows the clock, not the number of timer ticks, so a late
// tick never makes the text stutter or slow down. The timer runs only
// while the strip is started, has items and can be seen: hidden (or in a
// minimised window) it costs nothing, and it goes on where it stopped.
class Marquee : public QWidget
{
    Q_OBJECT

public:
    explicit Marquee(QWidget *parent = nullptr);
    ~Marquee() override;

    // a line of simple HTML (widgets/serverhtml.h: nothing it names is read)
    void addHtml(const QString &html);
    void addPicture(const QPixmap &picture);
    void clear();
    int itemCount() const { return int(m_items.size()); }
    // an item as it is drawn
    QPixmap item(int index) const { return m_items.value(index); }

    void setItemSpacing(int px);
    int itemSpacing() const { return m_spacing; }
    void setSpeed(int pixelsPerSecond);
    int speed() const { return m_speed; }

    void start();
    void stop();
    // started: it scrolls whenever it can be seen
    bool isRunning() const { return m_running; }
    // its timer is running now
    bool isTicking() const { return m_timer.isActive(); }
    // how far the items have moved, in pixels
    qreal offset() const;

    QSize sizeHint() const override;

protected:
    void paintEvent(QPaintEvent *event) override;
    void showEvent(QShowEvent *event) override;
    void hideEvent(QHideEvent *event) override;
    bool eventFilter(QObject *watched, QEvent *event) override;

private:
    void followVisibility();
    void tick();
    int contentWidth() const;

    QList<QPixmap> m_items;
    QTimer m_timer;
    QElapsedTimer m_clock; // since m_baseOffset was taken
    qreal m_baseOffset = 0;
    int m_drawnOffset = -1;
    int m_spacing = 5;
    int m_speed = 80;
    bool m_running = false;
    QPointer<QWidget> m_watchedWindow;
};

} // namespace widgets
