/*
 * Draws product cards, announcement pictures, banners and a small icon with QPainter, using only
 * the arguments, and returns them as PNG, JPEG, BMP or GIF bytes; it also lays out text PDFs.
 * Raster formats go through encodeImage and a QBuffer. GIFs are built by hand instead: each pixel
 * is mapped to a fixed 6×6×6 colour cube, the indices are packed by BitWriter as uncompressed
 * 9-bit LZW literals, and the result is split into 255-byte sub-blocks. The banner functions keep
 * their encoded bytes in function-local statics, so each one is drawn on its first call only.
 */
#include "media.h"

#include "textfold.h"

#include <QBuffer>
#include <QFont>
#include <QLinearGradient>
#include <QPageSize>
#include <QPainter>
#include <QPdfWriter>

using namespace Qt::StringLiterals;

namespace distributor::media {

namespace {

// Saves the image into a QBuffer opened over the returned array. If the encoder fails, the caller
// gets whatever was written, possibly nothing. A quality of -1 leaves the choice to Qt's default.
QByteArray encodeImage(const QImage &image, const char *format, int quality = -1)
{
    QByteArray bytes;
    QBuffer buffer(&bytes);
    buffer.open(QIODevice::WriteOnly);
    image.save(&buffer, format, quality);
    return bytes;
}

// The same key always gives the same colour. The hue is the whole hash modulo 360. Saturation is
// 150–229, taken from the bits above bit 9, and value is 150–219, taken from the bits above bit
// 17, so colours are never grey or dark.
QColor colourFor(const QString &key)
{
    const quint32 h = stableHash(key, 7u);
    return QColor::fromHsv(int(h % 360), 150 + int((h >> 9) % 80), 150 + int((h >> 17) % 70));
}

// ------------------------------------------------------------------ GIF

// colour index in the fixed palette: a 6×6×6 cube
quint8 cubeIndex(QRgb c)
{
    // Each channel is rounded to the nearest of six levels, 0–5. For example, red 200 gives
    // (1000+127)/255 = 4. The index r*36+g*6+b runs from 0 to 215 and matches the palette order
    // that encodeGif writes.
    const int r = (qRed(c) * 5 + 127) / 255;
    const int g = (qGreen(c) * 5 + 127) / 255;
    const int b = (qBlue(c) * 5 + 127) / 255;
    return quint8(r * 36 + g * 6 + b);
}

// Packs codes least significant bit first, the bit order of a GIF LZW stream. m_acc holds bits not
// yet emitted, and m_bits counts them; it is below 8 after every put.
class BitWriter
{
public:
    // code must fit in width bits. With 9-bit codes, the accumulator never holds more than 7+9 =
    // 16 bits.
    void put(int code, int width)
    {
        m_acc |= quint32(code) << m_bits;
        m_bits += width;
        while (m_bits >= 8) {
            m_bytes.append(char(m_acc & 0xFF));
            m_acc >>= 8;
            m_bits -= 8;
        }
    }
    // Emits the last partial byte, with its unused high bits zero.
    QByteArray finish()
    {
        if (m_bits > 0)
            m_bytes.append(char(m_acc & 0xFF));
        return m_bytes;
    }

private:
    QByteArray m_bytes;
    quint32 m_acc = 0;
    int m_bits = 0;
};

// LZW without compression: every pixel is sent as its own literal code and
// a clear code follows before the decoder's table would need wider codes,
// so every code stays 9 bits wide. Valid for every GIF decoder.
QByteArray lzwLiterals(const QByteArray &indices)
{
    // With a minimum code size of 8, the literals are 0–255, so the clear and end codes are the
    // next two values.
    constexpr int kClear = 256;
    constexpr int kEnd = 257;
    // After a clear, the decoder adds one table entry per code, starting at 258. 250 literals keep
    // its next entry below 512, where it would switch to 10-bit codes.
    constexpr int kLiteralsPerClear = 250;
    BitWriter w;
    w.put(kClear, 9);
    int sinceClear = 0;
    for (char c : indices) {
        if (sinceClear == kLiteralsPerClear) {
            w.put(kClear, 9);
            sinceClear = 0;
        }
        // The quint8 cast matters because char may be signed. Without it, indices above 127 would
        // be sign-extended and set high bits in the accumulator.
        w.put(quint8(c), 9);
        ++sinceClear;
    }
    w.put(kEnd, 9);
    return w.finish();
}

// GIF stores 16-bit fields low byte first, and bits above 16 are dropped.
void appendLe16(QByteArray &out, int v)
{
    out.append(char(v & 0xFF));
    out.append(char((v >> 8) & 0xFF));
}

// Each sub-block is prefixed by its length, 1–255, and the chain ends with a zero-length block.
// For example, 600 bytes become blocks of 255, 255 and 90, then a 0.
void appendSubBlocks(QByteArray &out, const QByteArray &data)
{
    for (qsizetype i = 0; i < data.size(); i += 255) {
        const qsizetype n = qMin<qsizetype>(255, data.size() - i);
        out.append(char(n));
        out.append(data.constData() + i, n);
    }
    out.append('\0');
}

// Fills a diagonal gradient from `from` to `to`, then draws bold white text one third of the
// height tall, centred vertically and moved right by shift × width. For example, 240 wide with
// shift 0.08 starts the text 19 px in.
QImage banner(int width, int height, const QColor &from, const QColor &to, const QString &text, qreal shift)
{
    QImage img(width, height, QImage::Format_RGB32);
    // No fill is needed, because the gradient covers every pixel of the image.
    QPainter p(&img);
    QLinearGradient g(0, 0, width, height);
    g.setColorAt(0, from);
    g.setColorAt(1, to);
    p.fillRect(img.rect(), g);
    p.setPen(Qt::white);
    QFont f(u"DejaVu Sans"_s);
    f.setBold(true);
    f.setPixelSize(height / 3);
    p.setFont(f);
    p.drawText(img.rect().translated(int(shift * width), 0), Qt::AlignVCenter | Qt::AlignLeft, text);
    return img;
}

} // namespace

// None gives an empty array. Otherwise it draws a white card with a brand-coloured band and the
// brand name, a disc whose size follows the stock number, and the wrapped name at the bottom. Png
// gives PNG; any other kind gives JPEG at quality 85.
QByteArray stockPicture(int stokno, const QString &name, const QString &brand, PictureKind kind)
{
    if (kind == PictureKind::None)
        return {};
    QImage img(320, 240, QImage::Format_RGB32);
    img.fill(Qt::white);
    QPainter p(&img);
    p.setRenderHint(QPainter::Antialiasing);
    const QColor c = colourFor(brand);
    p.fillRect(QRect(0, 0, 320, 48), c);
    p.setPen(Qt::white);
    QFont f(u"DejaVu Sans"_s);
    f.setBold(true);
    f.setPixelSize(22);
    p.setFont(f);
    p.drawText(QRect(10, 0, 300, 48), Qt::AlignVCenter | Qt::AlignLeft, brand);
    // a simple part silhouette: a disc with a hub, size from the number
    p.setPen(QPen(c.darker(150), 4));
    p.setBrush(c.lighter(130));
    // For non-negative numbers the radius is 40–64. For example, stokno 1234 gives 1234 % 25 = 9,
    // so r = 49 and the hub is 16.
    const int r = 40 + stokno % 25;
    p.drawEllipse(QPoint(160, 130), r, r);
    p.setBrush(Qt::white);
    p.drawEllipse(QPoint(160, 130), r / 3, r / 3);
    p.setPen(Qt::black);
    f.setBold(false);
    f.setPixelSize(14);
    p.setFont(f);
    p.drawText(QRect(8, 190, 304, 46), Qt::AlignCenter | Qt::TextWordWrap, name);
    // Painting is ended before the image is encoded.
    p.end();
    return kind == PictureKind::Png ? encodeImage(img, "PNG") : encodeImage(img, "JPEG", 85);
}

// Fills a diagonal gradient from colour to a much darker colour, with a bold 40 px title in the
// upper box and a 24 px line below it. Both are wrapped and centred, and the result is JPEG at
// quality 80.
QByteArray announcementJpeg(const QString &title, const QString &line, const QColor &colour)
{
    QImage img(600, 400, QImage::Format_RGB32);
    QPainter p(&img);
    p.setRenderHint(QPainter::Antialiasing);
    QLinearGradient g(0, 0, 600, 400);
    g.setColorAt(0, colour);
    g.setColorAt(1, colour.darker(220));
    p.fillRect(img.rect(), g);
    p.setPen(Qt::white);
    QFont f(u"DejaVu Sans"_s);
    f.setBold(true);
    f.setPixelSize(40);
    p.setFont(f);
    p.drawText(QRect(30, 60, 540, 180), Qt::AlignCenter | Qt::TextWordWrap, title);
    f.setBold(false);
    f.setPixelSize(24);
    p.setFont(f);
    p.drawText(QRect(30, 250, 540, 110), Qt::AlignCenter | Qt::TextWordWrap, line);
    p.end();
    return encodeImage(img, "JPEG", 80);
}

// An empty list gives an empty array. The canvas takes the first frame's size, and every frame,
// including the first, is scaled to it with the aspect ratio ignored. Each frame gets its own
// delay block and a full-canvas image descriptor. All frames use the one global palette, and the
// trailer byte closes the file.
QByteArray encodeGif(const QList<QImage> &frames, int delayCs)
{
    if (frames.isEmpty())
        return {};
    const int width = frames.first().width();
    const int height = frames.first().height();
    QByteArray out("GIF89a");
    appendLe16(out, width);
    appendLe16(out, height);
    out.append(char(0xF7)); // global colour table of 256 entries, 8 bits per primary
    out.append('\0');        // background colour index
    out.append('\0');        // no aspect ratio
    // Entry i holds the cube levels i/36, (i/6)%6 and i%6, each times 51, which is the inverse of
    // cubeIndex. For example, 215 gives 255,255,255. Entries 216–255 are zero padding that no
    // index refers to.
    for (int i = 0; i < 256; ++i) {
        if (i < 216) {
            out.append(char((i / 36) * 51));
            out.append(char(((i / 6) % 6) * 51));
            out.append(char((i % 6) * 51));
        } else {
            out.append(3, '\0');
        }
    }
    // A single frame gets no looping block.
    if (frames.size() > 1) {
        // loop for ever
        out.append("\x21\xFF\x0BNETSCAPE2.0\x03\x01\x00\x00\x00", 19);
    }
    for (const QImage &frame : frames) {
        // Converting to RGB32 lets each scan line be read as QRgb values; any alpha is dropped.
        const QImage img = frame.convertToFormat(QImage::Format_RGB32).scaled(width, height);
        out.append("\x21\xF9\x04", 3); // graphic control extension
        // A zero packed field means no disposal method and no transparency, so the
        // transparent-index byte written after the delay is ignored.
        out.append('\0');
        // The delay is in hundredths of a second, so 80 gives 0.8 s per frame.
        appendLe16(out, delayCs);
        out.append('\0');
        out.append('\0');
        // The image descriptor follows: the separator, left and top at 0, then the full canvas
        // size.
        out.append(',');
        appendLe16(out, 0);
        appendLe16(out, 0);
        appendLe16(out, width);
        appendLe16(out, height);
        out.append('\0'); // no local colour table, not interlaced
        QByteArray indices;
        // One index byte per pixel. The size is computed in qsizetype so large canvases do not
        // overflow int.
        indices.reserve(qsizetype(width) * height);
        for (int y = 0; y < height; ++y) {
            const auto *line = reinterpret_cast<const QRgb *>(img.constScanLine(y));
            for (int x = 0; x < width; ++x)
                indices.append(char(cubeIndex(line[x])));
        }
        // 8 matches the 256-entry palette and the clear code of 256 in lzwLiterals.
        out.append(char(8)); // LZW minimum code size
        appendSubBlocks(out, lzwLiterals(indices));
    }
    out.append(';');
    return out;
}

// Two 240×80 frames alternate every 0.8 s and loop. The static is built on the first call and
// returned unchanged afterwards.
QByteArray headerBanner()
{
    static const QByteArray gif = encodeGif(
        {banner(240, 80, QColor(200, 16, 32), QColor(40, 0, 0), u"VARKO"_s, 0.08),
         banner(240, 80, QColor(10, 31, 78), QColor(0, 0, 30), u"B2B"_s, 0.3)},
        80);
    return gif;
}

// Two 900×60 frames with reversed gradients, each shown for 3 s.
QByteArray upperBanner()
{
    static const QByteArray gif = encodeGif(
        {banner(900, 60, QColor(10, 31, 78), QColor(200, 16, 32), u"Yeni sezon fren ürünleri stokta"_s, 0.03),
         banner(900, 60, QColor(200, 16, 32), QColor(10, 31, 78), u"Filtrelerde kampanya sürüyor"_s, 0.03)},
        300);
    return gif;
}

// A single 1200×60 frame saved as BMP rather than GIF.
QByteArray lowerBanner()
{
    static const QByteArray bmp = encodeImage(
        banner(1200, 60, QColor(0, 110, 60), QColor(0, 40, 20),
               u"Siparişleriniz aynı gün kargoda  •  Varko Otomotiv Yedek Parça"_s, 0.02),
        "BMP");
    return bmp;
}

// ARGB32 filled transparent keeps the corners outside the rounded rectangle transparent in the
// PNG.
QByteArray marqueeIcon()
{
    // a red tag with a white percent sign, 20 × 20
    QImage img(20, 20, QImage::Format_ARGB32);
    img.fill(Qt::transparent);
    QPainter p(&img);
    p.setRenderHint(QPainter::Antialiasing);
    p.setPen(Qt::NoPen);
    p.setBrush(QColor(200, 16, 32));
    p.drawRoundedRect(QRectF(1, 1, 18, 18), 4, 4);
    p.setPen(Qt::white);
    QFont f(u"DejaVu Sans"_s);
    f.setBold(true);
    f.setPixelSize(13);
    p.setFont(f);
    p.drawText(QRectF(1, 1, 18, 18), Qt::AlignCenter, u"%"_s);
    p.end();
    return encodeImage(img, "PNG");
}

// Draws at 96 dpi, so font pixel sizes and the 16 px line height are device units. A 30 px title
// band is followed by header lines, a table of bold column heads with a rule beneath and plain
// rows, and bold footer lines. A running y places each line.
QByteArray pdfDocument(const QString &title, const QStringList &headerLines, const PdfTable &table,
                       const QStringList &footerLines)
{
    QByteArray bytes;
    QBuffer buffer(&bytes);
    buffer.open(QIODevice::WriteOnly);
    {
        QPdfWriter pdf(&buffer);
        pdf.setPageSize(QPageSize(QPageSize::A4));
        pdf.setResolution(96);
        pdf.setTitle(title);
        pdf.setCreator(u"Varko Dağıtıcı"_s);
        pdf.setPageMargins(QMarginsF(15, 15, 15, 15), QPageLayout::Millimeter);
        QPainter p(&pdf);
        const QRect page = p.viewport();
        const int w = page.width();
        QFont titleFont(u"DejaVu Sans"_s);
        titleFont.setPixelSize(20);
        titleFont.setBold(true);
        QFont textFont(u"DejaVu Sans"_s);
        textFont.setPixelSize(11);
        QFont headFont = textFont;
        headFont.setBold(true);
        const int lineH = 16;
        int y = 0;

        // Starting a new page resets y to 0. Only table rows and footer lines call this check; the
        // title and header lines do not.
        auto newPageIfNeeded = [&](int need) {
            if (y + need > page.height()) {
                pdf.newPage();
                y = 0;
            }
        };

        p.setFont(titleFont);
        p.drawText(QRect(0, y, w, 30), Qt::AlignLeft | Qt::AlignVCenter, title);
        y += 36;
        p.setFont(textFont);
        for (const QString &line : headerLines) {
            p.drawText(QRect(0, y, w, lineH), Qt::AlignLeft | Qt::AlignVCenter, line);
            y += lineH;
        }
        y += 10;

        int total = 0;
        for (int v : table.widths)
            total += v;
        QList<int> xs;
        int x = 0;
        for (int i = 0; i < table.columns.size(); ++i) {
            xs.append(x);
            // Each column gets widths[i] × w / total, and a missing width counts as 1. If the
            // widths sum to 0, the columns share w equally. For example, widths 2,1,1 with w 680
            // give 340,170,170, so xs is 0,340,510.
            x += total > 0 ? table.widths.value(i, 1) * w / total : w / qMax(1, int(table.columns.size()));
        }
        // The closing edge is w rather than the running x, so any rounding remainder goes to the
        // last column.
        xs.append(w);
        auto drawRow = [&](const QStringList &cells, bool head) {
            newPageIfNeeded(lineH);
            p.setFont(head ? headFont : textFont);
            for (int i = 0; i < table.columns.size(); ++i) {
                // Cells are inset 2 px on each side. Missing cells draw empty, and cells beyond
                // the column count are not drawn.
                const QRect cell(xs[i] + 2, y, xs[i + 1] - xs[i] - 4, lineH);
                p.drawText(cell, Qt::AlignLeft | Qt::AlignVCenter, cells.value(i));
            }
            y += lineH;
            if (head) {
                p.drawLine(0, y, w, y);
                y += 2;
            }
        };
        // Without columns no table is drawn, even if there are rows.
        if (!table.columns.isEmpty()) {
            drawRow(table.columns, true);
            for (const QStringList &row : table.rows)
                drawRow(row, false);
        }
        y += 10;
        p.setFont(headFont);
        for (const QString &line : footerLines) {
            newPageIfNeeded(lineH);
            p.drawText(QRect(0, y, w, lineH), Qt::AlignLeft | Qt::AlignVCenter, line);
            y += lineH;
        }
    }
    return bytes;
}

// Gives two uppercase hex digits per byte. For example, bytes 0x0A 0xFF give "0AFF".
QString toHexText(const QByteArray &bytes)
{
    return QString::fromLatin1(bytes.toHex().toUpper());
}

} // namespace distributor::media
