/*
 * Draws the server's simple HTML into a transparent image on one line. ServerTextDocument parses
 * the text with no wrapping and no margin. A picture whose name decodes as an inline data picture
 * becomes a document resource; every other picture is cut out of the text. loadResource answers
 * nothing, so nothing the text names is fetched. decodePicture reads only the declared format and
 * rejects pictures above the size limit.
 */
#include "serverhtml.h"

#include <QAbstractTextDocumentLayout>
#include <QBuffer>
#include <QImageReader>
#include <QPainter>
#include <QTextBlock>
#include <QTextCursor>
#include <QTextFragment>
#include <QTextOption>
#include <QUrl>

using namespace Qt::StringLiterals;

namespace widgets {

namespace {

constexpr int kMaxPictureWidth = 4096;
constexpr int kMaxPictureHeight = 1024;

} // namespace

QImage inlinePicture(const QString &address)
{
    // data:image/png;base64,....
    static const QList<std::pair<QString, QByteArray>> kinds = {
        {u"data:image/png;base64,"_s, "png"},
        {u"data:image/jpeg;base64,"_s, "jpeg"},
        {u"data:image/jpg;base64,"_s, "jpeg"},
        {u"data:image/gif;base64,"_s, "gif"},
        {u"data:image/bmp;base64,"_s, "bmp"},
    };
    const QString trimmed = address.trimmed();
    // Prefixes match without regard to case, and "jpg" and "jpeg" both decode as JPEG. An address
    // with any other prefix gives a null image.
    for (const auto &[prefix, format] : kinds) {
        if (!trimmed.startsWith(prefix, Qt::CaseInsensitive))
            continue;
        const QByteArray bytes = QByteArray::fromBase64(trimmed.mid(prefix.size()).toLatin1());
        return decodePicture(bytes, format.constData(), QSize(kMaxPictureWidth, kMaxPictureHeight));
    }
    return {};
}

QImage decodePicture(const QByteArray &bytes, const char *format, const QSize &maxSize)
{
    QBuffer buffer;
    buffer.setData(bytes);
    buffer.open(QIODevice::ReadOnly);
    QImageReader reader(&buffer, format);
    // Without this, the reader would guess the format from the bytes instead of holding them to
    // the one the prefix names.
    reader.setAutoDetectImageFormat(false);
    if (maxSize.isValid()) {
        // The size is taken before read() decodes the pixels. An unknown size is rejected in the
        // same way as one that is too large.
        const QSize size = reader.size();
        if (!size.isValid() || size.width() > maxSize.width() || size.height() > maxSize.height())
            return {};
    }
    return reader.read();
}

ServerTextDocument::ServerTextDocument(QObject *parent)
    : QTextDocument(parent)
{
    QTextOption option = defaultTextOption();
    // NoWrap with a zero margin keeps the text on one line with no border, so idealWidth() is the
    // width of the text.
    option.setWrapMode(QTextOption::NoWrap);
    setDefaultTextOption(option);
    setDocumentMargin(0);
}

void ServerTextDocument::setServerHtml(const QString &html)
{
    setHtml(html);
    // A picture that the document cannot find among its resources is read
    // straight from the file its name points at (Qt's picture handler does
    // that, whatever loadResource answers), so pictures are settled here,
    // before anything is laid out: an inline one becomes a resource, every
    // other one is taken out of the text.
    QList<std::pair<int, int>> foreign;
    for (QTextBlock block = begin(); block.isValid(); block = block.next()) {
        for (auto it = block.begin(); !it.atEnd(); ++it) {
            const QTextFragment fragment = it.fragment();
            if (!fragment.isValid() || !fragment.charFormat().isImageFormat())
                continue;
            const QString name = fragment.charFormat().toImageFormat().name();
            const QImage picture = inlinePicture(name);
            if (picture.isNull())
                foreign.append({fragment.position(), fragment.length()});
            else
                addResource(QTextDocument::ImageResource, QUrl(name), picture);
        }
    }
    QTextCursor cursor(this);
    // Removing from the last picture back keeps the earlier positions right. Example: with
    // pictures at 3 and 10, each one long, removing 3 first would move the other to 9.
    for (auto it = foreign.crbegin(); it != foreign.crend(); ++it) {
        cursor.setPosition(it->first);
        cursor.setPosition(it->first + it->second, QTextCursor::KeepAnchor);
        cursor.removeSelectedText();
    }
}

QVariant ServerTextDocument::loadResource(int, const QUrl &)
{
    // style sheets, background pictures and anything else the text names
    return {};
}

QImage renderServerHtml(const QString &html, const QFont &font, const QColor &textColour, qreal pixelRatio)
{
    ServerTextDocument document;
    document.setDefaultFont(font);
    document.setServerHtml(html);
    const QSizeF size(document.idealWidth(), document.size().height());
    if (size.width() <= 0 || size.height() <= 0)
        return {};
    // The extra pixel covers rounding. Example: width 100.4 at ratio 1.5 is 150.6, which rounds to
    // 151, and the image is then 152 wide.
    QImage image((size * pixelRatio).toSize() + QSize(1, 1), QImage::Format_ARGB32_Premultiplied);
    image.setDevicePixelRatio(pixelRatio);
    image.fill(Qt::transparent);
    QPainter painter(&image);
    painter.setRenderHint(QPainter::TextAntialiasing);
    QAbstractTextDocumentLayout::PaintContext context;
    // The layout draws text in the palette's Text colour, so the caller's colour is passed in
    // through the palette.
    context.palette.setColor(QPalette::Text, textColour);
    document.documentLayout()->draw(&painter, context);
    return image;
}

} // namespace widgets
