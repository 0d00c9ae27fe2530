#pragma once

#include <QProxyStyle>

// The program's look: Qt's Fusion style, with tall scroll bars painted in
// bands. Qt's raster engine hands a fill of more than about a hundred lines
// to its global thread pool, and the UI thread waits for it; on a busy
// machine (a list being decoded, or any other program) that wait made a
// grid's repaint after each load several times longer than its own work.
// A scroll bar is as tall as its list, so it is drawn a band at a time
// into a small image and copied, which keeps every fill on the UI thread.
// The pixels are Fusion's own.
class ProgramStyle : public QProxyStyle
{
    Q_OBJECT

public:
    ProgramStyle();

    void drawComplexControl(ComplexControl control, const QStyleOptionComplex *option, QPainter *painter,
                            const QWidget *widget = nullptr) const override;

private:
    void drawScrollBarInBands(const QStyleOptionComplex *option, QPainter *painter, const QWidget *widget) const;
};
