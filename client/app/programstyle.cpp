#include "programstyle.h"

#include <QImage>
#include <QPaintEngine>
#include <QPainter>
#include <QStyleFactory>
#include <QStyleOptionComplex>

#include <cmath>

namespace {
// the raster engine fills fewer than 96 spans on the calling thread, and a
// scroll bar's outlines give up to two spans a line
constexpr int kBandHeight = 32;

// A band copied as it was drawn looks the same only on a raster target
// that is not scaled or faded, where bands begin on whole pixels.
bool paintsAsDrawn(const QPainter *painter)
{
    const QTransform &transform = painter->worldTransform();
    const qreal ratio = painter->device()->devicePixelRatio();
    const auto whole = [](qreal v) { return v == std::floor(v); };
    return painter->paintEngine() && painter->paintEngine()->type() == QPaintEngine::Raster
           && transform.type() <= QTransform::TxTranslate && whole(transform.dx() * ratio)
           && whole(transform.dy() * ratio) && whole(kBandHeight * ratio) && painter->opacity() >= 1.0;
}
} // namespace

ProgramStyle::ProgramStyle()
    : QProxyStyle(QStyleFactory::create(QStringLiteral("Fusion")))
{}

void ProgramStyle::drawComplexControl(ComplexControl control, const QStyleOptionComplex *option, QPainter *painter,
                                      const QWidget *widget) const
{
    // a scroll bar's parts are placed from its own corner, where its rect starts
    if (control == CC_ScrollBar && option->rect.topLeft() == QPoint(0, 0) && option->rect.height() > kBandHeight
        && paintsAsDrawn(painter))
        drawScrollBarInBands(option, painter, widget);
    else
        QProxyStyle::drawComplexControl(control, option, painter, widget);
}

void ProgramStyle::drawScrollBarInBands(const QStyleOptionComplex *option, QPainter *painter,
                                        const QWidget *widget) const
{
    const QRect area = option->rect;
    const qreal ratio = painter->device()->devicePixelRatio();
    for (int top = 0; top < area.height(); top += kBandHeight) {
        const QSize bandSize(area.width(), qMin(kBandHeight, area.height() - top));
        QImage band((QSizeF(bandSize) * ratio).toSize(), QImage::Format_ARGB32_Premultiplied);
        band.setDevicePixelRatio(ratio);
        band.fill(Qt::transparent);
        {
            QPainter bandPainter(&band);
            bandPainter.setRenderHints(painter->renderHints());
            bandPainter.translate(0, -top);
            QProxyStyle::drawComplexControl(CC_ScrollBar, option, &bandPainter, widget);
        }
        painter->drawImage(QPoint(0, top), band);
    }
}
