/*
 * Builds the window's banners: a header picture, an upper animated strip, and a panel holding a
 * picture marquee above a scrolling text line. Each show method receives the bytes with their
 * expected size and checks them with wire::takeStream and a decode before any widget changes. A
 * stream that is incomplete or does not decode leaves its widget as it was. A size of zero means
 * no banner: the upper strip is emptied and collapsed, and the lower panel drops back to the text
 * line's height.
 */
#include "bannerstrips.h"

#include "pictures.h"

#include "client/widgets/gifresim.h"
#include "client/widgets/marquee.h"
#include "client/widgets/serverhtml.h"
#include "client/widgets/style.h"
#include "wire/streamcopy.h"

#include <QImage>
#include <QVBoxLayout>

using namespace Qt::StringLiterals;

namespace {

// The text line's fixed height; the lower panel is this plus the bitmap's height, so a 60-pixel
// bitmap makes it 100.
constexpr int kTextLineHeight = 40;
// a bitmap is at least its file header long
constexpr int kSmallestBitmap = 11;

// the bytes when they arrived whole and hold a GIF picture that decodes
std::optional<QByteArray> wholeGif(const QByteArray &bytes, qint64 size)
{
    std::optional<QByteArray> whole = wire::takeStream(bytes, size);
    if (!whole || widgets::decodePicture(*whole, "gif").isNull())
        return std::nullopt;
    return whole;
}

} // namespace

BannerStrips::BannerStrips(QWidget *window)
    : QObject(window)
{
    m_gifResim1 = new TGifResim(window);
    m_gifResim1->setObjectName(u"GifResim1"_s);
    m_gifResim1->setPixmap(pictures::headerPicture(QSize(240, 80)));

    m_rxGifAnimator2 = new TGifResim(window);
    m_rxGifAnimator2->setObjectName(u"RxGIFAnimator2"_s);
    m_rxGifAnimator2->setAnimate(true);
    // A zero height keeps the strip in the layout while it takes no room.
    m_rxGifAnimator2->setFixedHeight(0); // until its picture is loaded

    m_panel5 = new QWidget(window);
    m_panel5->setObjectName(u"Panel5"_s);
    m_panel5->setFixedHeight(kTextLineHeight);
    auto *column = new QVBoxLayout(m_panel5);
    column->setContentsMargins(0, 0, 0, 0);
    column->setSpacing(0);
    m_realTimeMarquee1 = new widgets::Marquee(m_panel5);
    m_realTimeMarquee1->setObjectName(u"RealTimeMarquee1"_s);
    // The picture marquee takes no room and stays hidden until showLowerBanner has a bitmap.
    m_realTimeMarquee1->setFixedHeight(0);
    m_realTimeMarquee1->hide();
    column->addWidget(m_realTimeMarquee1, 1);
    m_kayanyazi = new widgets::Marquee(m_panel5);
    m_kayanyazi->setObjectName(u"kayanyazi"_s);
    m_kayanyazi->setFixedHeight(kTextLineHeight);
    m_kayanyazi->setFont(style::arial(24));
    m_kayanyazi->setItemSpacing(5);
    column->addWidget(m_kayanyazi);
}

void BannerStrips::KayanYaziGoster(const QString &text)
{
    // Stopped and cleared first so no earlier text stays in the run; blank text leaves an empty
    // marquee running.
    m_kayanyazi->stop();
    m_kayanyazi->clear();
    if (!text.trimmed().isEmpty())
        m_kayanyazi->addHtml(text);
    m_kayanyazi->start();
}

void BannerStrips::showHeaderBanner(const QByteArray &bytes, qint64 size)
{
    const std::optional<QByteArray> gif = wholeGif(bytes, size);
    if (!gif)
        return; // the built-in picture stays
    // The animation is stopped and the widget hidden and disabled while its picture is replaced,
    // then animated and shown again.
    m_gifResim1->setAnimate(false);
    m_gifResim1->hide();
    m_gifResim1->setEnabled(false);
    m_gifResim1->setPicture(*gif);
    m_gifResim1->setAnimate(true);
    m_gifResim1->show();
    m_gifResim1->setEnabled(true);
}

void BannerStrips::showUpperBanner(const QByteArray &bytes, qint64 size)
{
    // Zero is checked before takeStream: it empties and collapses the strip, while a non-zero but
    // broken stream keeps the last picture.
    if (size == 0) {
        m_rxGifAnimator2->clearPicture();
        m_rxGifAnimator2->setFixedHeight(0);
        return;
    }
    const std::optional<QByteArray> gif = wholeGif(bytes, size);
    if (!gif)
        return; // the strip keeps what it showed
    m_rxGifAnimator2->setPicture(*gif);
    // The strip's height follows the new picture.
    m_rxGifAnimator2->setFixedHeight(m_rxGifAnimator2->pictureSize().height());
}

void BannerStrips::showLowerBanner(const QByteArray &bytes, qint64 size)
{
    // A size of zero only restores the panel to the text line's height.
    if (size == 0) {
        m_panel5->setFixedHeight(kTextLineHeight);
        return;
    }
    const std::optional<QByteArray> whole = wire::takeStream(bytes, size);
    // Fewer bytes than kSmallestBitmap are refused before any decode is tried.
    if (!whole || whole->size() < kSmallestBitmap)
        return;
    const QImage bitmap = widgets::decodePicture(*whole, "bmp");
    if (bitmap.isNull())
        return;
    // The pixmap is kept in m_image3, and its height sizes both the marquee and the panel.
    m_image3 = QPixmap::fromImage(bitmap);
    m_realTimeMarquee1->stop();
    m_realTimeMarquee1->clear();
    m_realTimeMarquee1->addPicture(m_image3);
    m_realTimeMarquee1->setFixedHeight(m_image3.height());
    m_realTimeMarquee1->show();
    m_realTimeMarquee1->start();
    // The panel grows by the bitmap's height so the text line below keeps its 40 pixels.
    m_panel5->setFixedHeight(m_image3.height() + kTextLineHeight);
}
