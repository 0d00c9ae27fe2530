#pragma once

#include <QByteArray>
#include <QObject>
#include <QPixmap>
#include <QString>

class QWidget;
class TGifResim;

namespace widgets {
class Marquee;
}

// The main window's banner pictures and its scrolling text line: the
// header picture on the right of the banner panel, the upper banner strip
// above the tab pages, and the bottom panel with the lower banner
// scrolling above the text line. The start-up loads hand what the server
// sent to the show… operations, on the UI thread; a picture that does not
// arrive whole or does not decode leaves its strip as it was, silently.
class BannerStrips : public QObject
{
    Q_OBJECT

public:
    // the widgets are made here, for the window to place
    explicit BannerStrips(QWidget *window);

    TGifResim *headerPicture() const { return m_gifResim1; }
    TGifResim *upperBanner() const { return m_rxGifAnimator2; }
    // the bottom panel: the lower banner over the text line
    QWidget *bottomPanel() const { return m_panel5; }
    widgets::Marquee *text() const { return m_kayanyazi; }
    widgets::Marquee *lowerBanner() const { return m_realTimeMarquee1; }
    // the lower banner's bitmap, as the marquee's item copies it
    const QPixmap &lowerBannerPicture() const { return m_image3; }

    // the server's line, in simple HTML; blank text leaves the line empty
    void KayanYaziGoster(const QString &text);
    // a banner's bytes with the size the server announced for them
    void showHeaderBanner(const QByteArray &bytes, qint64 size);
    void showUpperBanner(const QByteArray &bytes, qint64 size);
    void showLowerBanner(const QByteArray &bytes, qint64 size);

private:
    TGifResim *m_gifResim1 = nullptr;
    TGifResim *m_rxGifAnimator2 = nullptr;
    QWidget *m_panel5 = nullptr;
    widgets::Marquee *m_kayanyazi = nullptr;
    widgets::Marquee *m_realTimeMarquee1 = nullptr;
    QPixmap m_image3;
};
