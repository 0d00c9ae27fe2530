#pragma once

#include <QFont>
#include <QImage>
#include <QString>
#include <QTextDocument>

#include <memory>

namespace widgets {

// Text the server sends in simple HTML (the scrolling line): font face,
// size and colour, background colour (style="background-color: …"), text
// direction (dir="rtl"), bold, italic, underline, strike-through (<s>),
// sub- and superscript, small and big text, links and pictures.
//
// The text comes from outside and is shown as it is, but nothing it names
// is ever read or fetched: no local files, no network addresses, no style
// sheets, no background pictures. The only pictures shown are the ones
// the text carries itself, as "data:image/png;base64,…" (PNG, JPEG, GIF or
// BMP); every other picture is left out. Links are drawn, never followed.
class ServerTextDocument : public QTextDocument
{
    Q_OBJECT

public:
    explicit ServerTextDocument(QObject *parent = nullptr);

    // parses the text and leaves out the pictures it may not show
    void setServerHtml(const QString &html);

protected:
    QVariant loadResource(int type, const QUrl &name) override;
};

// The bytes decoded as a picture of that format ("jpeg", "gif", "bmp",
// "png") and of no other: Qt's reader would otherwise try every format it
// knows on bytes that are not what they claim to be. Null when they do not
// decode, or the picture is larger than maxSize (when given).
QImage decodePicture(const QByteArray &bytes, const char *format, const QSize &maxSize = QSize());

// a picture written into the text as a data address; null for anything
// else, and for pictures larger than 4096 × 1024
QImage inlinePicture(const QString &address);

// the text drawn on one line in the given font and colour, on a
// transparent background, at the given device pixel ratio
QImage renderServerHtml(const QString &html, const QFont &font, const QColor &textColour, qreal pixelRatio = 1.0);

} // namespace widgets
