/*
 * Turns the opening frame's fields into bytes and back, and does the same for the server's
 * one-byte answer. The opening payload is a format byte followed by the device, user and password
 * texts. Decoding checks the format byte, caps each text, and requires that nothing follows.
 */
#include "opening.h"

#include "bytes.h"

using namespace Qt::StringLiterals;

namespace wire {

namespace {

constexpr quint8 kOpeningFormat = 1;

QString boundedText(ByteReader &r, const char16_t *what)
{
    const qsizetype at = r.pos();
    const QString text = r.text32();
    // The bytes consumed, less the 4-byte length prefix, are the text's encoded size: reading 261
    // bytes means 257, over the 256 limit.
    if (r.pos() - at - 4 > Opening::kMaxTextBytes)
        r.fail(u"%1 %2 bayttan uzun"_s.arg(QString::fromUtf16(what)).arg(Opening::kMaxTextBytes));
    return text;
}

} // namespace

QByteArray encodeOpening(const Opening &opening)
{
    QByteArray out;
    ByteWriter w(out);
    w.u8(kOpeningFormat);
    w.text32(opening.device);
    w.text32(opening.user);
    w.text32(opening.password);
    return out;
}

Opening decodeOpening(const QByteArray &payload)
{
    ByteReader r(payload.constData(), payload.size(), u"açılış"_s);
    const quint8 format = r.u8();
    if (format != kOpeningFormat)
        r.fail(u"bilinmeyen açılış biçimi %1"_s.arg(format));
    Opening o;
    o.device = boundedText(r, u"bilgisayar kimliği");
    o.user = boundedText(r, u"kullanıcı adı");
    o.password = boundedText(r, u"şifre");
    r.expectEnd();
    return o;
}

QByteArray encodeOpened(bool signedIn)
{
    return QByteArray(1, signedIn ? '\x01' : '\x00');
}

bool decodeOpened(const QByteArray &payload)
{
    ByteReader r(payload.constData(), payload.size(), u"açılış yanıtı"_s);
    const quint8 status = r.u8();
    // Only 0 and 1 are accepted, so a stray byte fails instead of reading as signed in.
    if (status > 1)
        r.fail(u"bilinmeyen durum %1"_s.arg(status));
    r.expectEnd();
    return status == 1;
}

} // namespace wire
