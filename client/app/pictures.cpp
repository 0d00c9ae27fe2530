/*
 * Draws the program's small pictures in code with QPainter: status balls and symbols, tick marks,
 * the camera and the magnifier, tab icons, the logo and the header picture. statusPicture draws
 * each status picture once and keeps it in a static cache. pictureForStatus and statusPictures map
 * stock status values onto those indexes, and tabIcon reuses the same pictures for the tabs. Every
 * small picture starts from a transparent 24×24 canvas, while the logo and the header picture
 * scale their text to the size they are asked for.
 */
#include "pictures.h"

#include "client/widgets/style.h"

#include <QHash>
#include <QLinearGradient>
#include <QPainter>
#include <QPainterPath>
#include <QRadialGradient>

using namespace Qt::StringLiterals;

namespace pictures {

namespace {

constexpr int kSize = 24;

// Filled transparent so that only what is painted shows over the cell or tab background.
QPixmap canvas(int w = kSize, int h = kSize)
{
    QPixmap pm(w, h);
    pm.fill(Qt::transparent);
    return pm;
}

// The default rect leaves a 3 px margin on the 24 px canvas. The highlight sits a fifth of the
// size up and left of centre: (12,12) − (3.6,3.6) = (8.4,8.4), with radius 18 / 1.4 ≈ 12.9,
// lightest there and darker toward the rim.
void ball(QPainter &p, const QColor &color, const QRectF &r = QRectF(3, 3, 18, 18))
{
    QRadialGradient g(r.center() - QPointF(r.width() / 5, r.height() / 5), r.width() / 1.4);
    g.setColorAt(0, color.lighter(170));
    g.setColorAt(1, color.darker(120));
    p.setPen(QPen(color.darker(160), 1));
    p.setBrush(g);
    p.drawEllipse(r);
}

// All measures are fractions of r. The handset is the top 32% of the height. The body is a
// trapezoid from 30% down to the bottom, inset by a fifth of the width on each side at the top. A
// white dial sits at 68% of the height, with a radius of 14% of the width.
void telephone(QPainter &p, const QColor &color, const QRectF &r)
{
    // handset over a cradle
    p.setPen(Qt::NoPen);
    p.setBrush(color);
    QPainterPath handset;
    handset.addRoundedRect(QRectF(r.left(), r.top(), r.width(), r.height() * 0.32), 2, 2);
    p.drawPath(handset);
    QPainterPath body;
    body.moveTo(r.left() + r.width() * 0.2, r.top() + r.height() * 0.3);
    body.lineTo(r.right() - r.width() * 0.2, r.top() + r.height() * 0.3);
    body.lineTo(r.right(), r.bottom());
    body.lineTo(r.left(), r.bottom());
    body.closeSubpath();
    p.drawPath(body);
    p.setBrush(Qt::white);
    p.drawEllipse(QPointF(r.center().x(), r.top() + r.height() * 0.68), r.width() * 0.14, r.width() * 0.14);
}

// Indexes 0 to 10 each draw one picture; any other index leaves the canvas blank and transparent.
QPixmap draw(int index)
{
    QPixmap pm = canvas();
    QPainter p(&pm);
    p.setRenderHint(QPainter::Antialiasing);
    using namespace style::picture;
    const QColor green = kStatusGreen, blue = kStatusBlue, orange = kStatusOrange, red = kStatusRed;
    switch (index) {
    case 0: ball(p, green); break;
    case 1: ball(p, blue); break;
    case 2: { // truck
        p.setPen(QPen(kOutline, 1));
        p.setBrush(kBlue);
        p.drawRect(QRectF(1.5, 6.5, 13, 9));
        p.setBrush(kRed);
        QPainterPath cab;
        cab.moveTo(14.5, 9.5);
        cab.lineTo(19.5, 9.5);
        cab.lineTo(22.5, 13);
        cab.lineTo(22.5, 15.5);
        cab.lineTo(14.5, 15.5);
        cab.closeSubpath();
        p.drawPath(cab);
        p.setBrush(kDark);
        p.drawEllipse(QPointF(5.5, 17.5), 2.4, 2.4);
        p.drawEllipse(QPointF(18.5, 17.5), 2.4, 2.4);
        break;
    }
    case 3: ball(p, orange); break;
    case 4: ball(p, red); break;
    case 5: { // clipboard
        p.setPen(QPen(kBrownLine, 1));
        p.setBrush(kBrown);
        p.drawRoundedRect(QRectF(4.5, 3.5, 15, 19), 2, 2);
        p.setBrush(Qt::white);
        p.drawRect(QRectF(6.5, 6.5, 11, 14));
        p.setBrush(kGrey);
        p.drawRoundedRect(QRectF(8.5, 1.5, 7, 4), 1, 1);
        p.setPen(QPen(kGreyLine, 1));
        for (int y = 10; y <= 18; y += 3)
            p.drawLine(QPointF(8, y), QPointF(16, y));
        break;
    }
    case 6: {
        ball(p, blue);
        p.setPen(Qt::white);
        QFont f(u"DejaVu Sans"_s);
        f.setPixelSize(13);
        f.setBold(true);
        p.setFont(f);
        p.drawText(QRectF(3, 3, 18, 18), Qt::AlignCenter, u"?"_s);
        break;
    }
    case 7:
        ball(p, green);
        p.setPen(Qt::NoPen);
        p.setBrush(Qt::white);
        p.drawRect(QRectF(6, 10.5, 12, 3));
        break;
    case 8:
        ball(p, orange);
        telephone(p, kDark, QRectF(7, 7, 10, 10));
        break;
    case 9: telephone(p, Qt::black, QRectF(3, 4, 18, 16)); break;
    case 10: {
        ball(p, kLightGrey);
        p.setPen(Qt::NoPen);
        p.setBrush(green);
        // Qt angles are in sixteenths of a degree, counted anticlockwise from 3 o'clock. Starting
        // at 90° and sweeping 180° fills the left half of the ball green over its light grey.
        p.drawPie(QRectF(3, 3, 18, 18), 90 * 16, 180 * 16);
        p.setPen(QPen(green.darker(160), 1));
        p.setBrush(Qt::NoBrush);
        p.drawEllipse(QRectF(3, 3, 18, 18));
        break;
    }
    default: break;
    }
    return pm;
}

} // namespace

QPixmap statusPicture(int index)
{
    // Each index is drawn once, on its first request, and later calls return the stored pixmap. An
    // out-of-range index gives a null pixmap and is never cached.
    static QHash<int, QPixmap> cache;
    if (index < 0 || index >= kStatusPictureCount)
        return QPixmap();
    auto it = cache.find(index);
    if (it == cache.end())
        it = cache.insert(index, draw(index));
    return *it;
}

QPixmap pictureForStatus(int durum)
{
    // status value -> picture index, as the stock lists show them
    static const QHash<int, int> byStatus = {{1, 0}, {4, 1}, {3, 2}, {0, 4}, {5, 5}, {2, 8}};
    // Example: status 3 maps to index 2, the truck, and status 2 to index 8, the orange ball with
    // a phone. A status not in the table, such as 6, gives a null pixmap.
    const auto it = byStatus.constFind(durum);
    return it == byStatus.constEnd() ? QPixmap() : statusPicture(*it);
}

QHash<int, QPixmap> statusPictures()
{
    QHash<int, QPixmap> out;
    // Statuses 0 to 5 all have entries in byStatus, so every key gets a real picture.
    for (int durum = 0; durum <= 5; ++durum)
        out.insert(durum, pictureForStatus(durum));
    return out;
}

QPixmap mark(int index)
{
    QPixmap pm = canvas();
    // Index 0 is a blank canvas that still measures 24×24. Index 1 is a green tick, and any other
    // index a light-green ball.
    if (index == 0)
        return pm;
    QPainter p(&pm);
    p.setRenderHint(QPainter::Antialiasing);
    if (index == 1) {
        p.setPen(QPen(style::picture::kGreen, 3, Qt::SolidLine, Qt::RoundCap, Qt::RoundJoin));
        p.drawPolyline(QPolygonF({QPointF(5, 12), QPointF(10, 17), QPointF(19, 6)}));
    } else {
        ball(p, style::picture::kLightGreen);
    }
    return pm;
}

QPixmap camera()
{
    QPixmap pm = canvas();
    QPainter p(&pm);
    p.setRenderHint(QPainter::Antialiasing);
    p.setPen(QPen(style::picture::kDark, 1));
    p.setBrush(style::picture::kCameraBody);
    p.drawRoundedRect(QRectF(2.5, 7.5, 19, 13), 2, 2);
    p.drawRect(QRectF(8.5, 4.5, 7, 3));
    p.setBrush(style::picture::kCameraLens);
    p.drawEllipse(QPointF(12, 14), 4.5, 4.5);
    return pm;
}

QPixmap magnifier()
{
    QPixmap pm = canvas();
    QPainter p(&pm);
    p.setRenderHint(QPainter::Antialiasing);
    p.setPen(QPen(style::kDarkSlate, 2.5));
    p.setBrush(style::picture::kGlass);
    p.drawEllipse(QPointF(10, 10), 6, 6);
    p.setPen(QPen(style::kDarkSlate, 3.5, Qt::SolidLine, Qt::RoundCap));
    p.drawLine(QPointF(14.5, 14.5), QPointF(20.5, 20.5));
    return pm;
}

QIcon tabIcon(TabIcon which)
{
    switch (which) {
    // The tabs reuse status pictures by index, except New, which takes the tick from mark(1).
    case TabIcon::Stock: return QIcon(statusPicture(0));
    case TabIcon::Basket: return QIcon(statusPicture(2));
    case TabIcon::PreviousOrders: return QIcon(statusPicture(5));
    case TabIcon::Statement: return QIcon(statusPicture(7));
    case TabIcon::New: return QIcon(mark(1));
    case TabIcon::Campaign: return QIcon(statusPicture(3));
    case TabIcon::Announcements: return QIcon(statusPicture(6));
    case TabIcon::Balances: return QIcon(statusPicture(10));
    case TabIcon::Payment: return QIcon(statusPicture(1));
    }
    return QIcon();
}

QPixmap logo(const QSize &size)
{
    QPixmap pm(size);
    pm.fill(Qt::transparent);
    QPainter p(&pm);
    p.setRenderHint(QPainter::Antialiasing);
    // Inset 2 px, with font sizes following the inner height. For 200×84 the inner height is 80,
    // so the name is drawn at 33 px and the second line at 12 px. The name fills the rect less its
    // bottom 20%, and the second line the part below 55%.
    const QRectF r(2, 2, size.width() - 4, size.height() - 4);
    p.setPen(Qt::NoPen);
    p.setBrush(style::kBrandRed);
    p.drawRoundedRect(r, 8, 8);
    QFont f(u"DejaVu Sans"_s);
    f.setBold(true);
    f.setItalic(true);
    f.setPixelSize(int(r.height() * 0.42));
    p.setFont(f);
    p.setPen(Qt::white);
    p.drawText(r.adjusted(0, 0, 0, -r.height() * 0.2), Qt::AlignCenter, u"VARKO"_s);
    f.setPixelSize(int(r.height() * 0.16));
    f.setItalic(false);
    p.setFont(f);
    p.drawText(r.adjusted(0, r.height() * 0.55, 0, 0), Qt::AlignCenter, u"B2B · Yedek Parça"_s);
    return pm;
}

QPixmap headerPicture(const QSize &size)
{
    QPixmap pm(size);
    pm.fill(Qt::transparent);
    QPainter p(&pm);
    p.setRenderHint(QPainter::Antialiasing);
    // Inset 1 px, with a gradient from light blue at the top to navy at the bottom. A 100 px high
    // picture has an inner height of 98, which gives 29 px and 19 px text.
    const QRectF r(1, 1, size.width() - 2, size.height() - 2);
    QLinearGradient g(r.topLeft(), r.bottomLeft());
    g.setColorAt(0, style::picture::kBlue.lighter(130));
    g.setColorAt(1, style::kGridHeaderNavy);
    p.setPen(Qt::NoPen);
    p.setBrush(g);
    p.drawRoundedRect(r, 6, 6);
    QFont f(u"DejaVu Sans"_s);
    f.setBold(true);
    f.setPixelSize(int(r.height() * 0.3));
    p.setFont(f);
    p.setPen(Qt::white);
    p.drawText(r.adjusted(0, 0, 0, -r.height() * 0.35), Qt::AlignCenter, u"7/24 Online Sipariş"_s);
    f.setBold(false);
    f.setPixelSize(int(r.height() * 0.2));
    p.setFont(f);
    p.drawText(r.adjusted(0, r.height() * 0.45, 0, 0), Qt::AlignCenter, u"Varko B2B"_s);
    return pm;
}

} // namespace pictures
