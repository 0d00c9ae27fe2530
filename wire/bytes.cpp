/*
 * Encodes primitive values, length-prefixed blobs and UTF-8 texts as little-endian bytes, decodes
 * them with bounds checks, and validates UTF-8. ByteWriter appends to a byte array it holds.
 * ByteReader walks a pointer and a size with a position that only moves forward. Every read goes
 * through need, so a short buffer throws WireError, naming the reader's label and the position,
 * instead of reading past the end. Text reads validate with isValidUtf8 before converting, and
 * expectEnd lets a caller refuse trailing bytes after the last field.
 */
#include "bytes.h"

#include <QtEndian>

#include <cstring>

using namespace Qt::StringLiterals;

namespace wire {

void ByteWriter::u16(quint16 v)
{
    // qToLittleEndian does nothing on little-endian hosts and swaps bytes on big-endian ones, so
    // the appended bytes are the same on every host; 0x1234 appends 34 then 12.
    const quint16 le = qToLittleEndian(v);
    m_out.append(reinterpret_cast<const char *>(&le), sizeof le);
}

void ByteWriter::u32(quint32 v)
{
    const quint32 le = qToLittleEndian(v);
    m_out.append(reinterpret_cast<const char *>(&le), sizeof le);
}

void ByteWriter::i64(qint64 v)
{
    // The cast to unsigned keeps the two's-complement bit pattern, so -1 writes eight 0xFF bytes.
    const quint64 le = qToLittleEndian(quint64(v));
    m_out.append(reinterpret_cast<const char *>(&le), sizeof le);
}

void ByteWriter::f64(double v)
{
    // memcpy copies the IEEE bits without a pointer cast, and the double travels as its raw 64-bit
    // pattern, so -0.0 and NaN keep their bits.
    quint64 bits;
    std::memcpy(&bits, &v, sizeof bits);
    i64(qint64(bits));
}

void ByteWriter::blob32(const QByteArray &bytes)
{
    if (quint64(bytes.size()) > 0xFFFFFFFFull)
        throw WireError(u"Değer 4 GiB sınırını aşıyor."_s);
    u32(quint32(bytes.size()));
    m_out.append(bytes);
}

void ByteWriter::text16(const QString &text)
{
    // The limit counts UTF-8 bytes, not characters: a name of 40000 two-byte letters takes 80000
    // bytes and is refused.
    const QByteArray utf8 = text.toUtf8();
    if (utf8.size() > 0xFFFF)
        throw WireError(u"Ad 65535 baytı aşıyor."_s);
    u16(quint16(utf8.size()));
    m_out.append(utf8);
}

void ByteReader::need(qsizetype n) const
{
    // Written as a subtraction rather than m_pos + n > m_size, so a huge n cannot make the sum
    // overflow; a negative n is refused as well.
    if (n < 0 || m_size - m_pos < n)
        fail(u"veri eksik (kesik)"_s);
}

void ByteReader::fail(const QString &why) const
{
    // This always throws, so no code after a call to fail runs; the position reported is the one
    // at the moment of failure.
    throw WireError(u"Bozuk %1: %2, konum %3."_s.arg(m_what, why).arg(m_pos));
}

void ByteReader::expectEnd() const
{
    if (!atEnd())
        fail(u"sonunda fazladan %1 bayt"_s.arg(remaining()));
}

quint8 ByteReader::u8()
{
    need(1);
    return quint8(m_data[m_pos++]);
}

quint16 ByteReader::u16()
{
    need(2);
    const quint16 v = qFromLittleEndian<quint16>(m_data + m_pos);
    m_pos += 2;
    return v;
}

quint32 ByteReader::u32()
{
    need(4);
    const quint32 v = qFromLittleEndian<quint32>(m_data + m_pos);
    m_pos += 4;
    return v;
}

qint64 ByteReader::i64()
{
    need(8);
    const quint64 v = qFromLittleEndian<quint64>(m_data + m_pos);
    m_pos += 8;
    return qint64(v);
}

double ByteReader::f64()
{
    // Reuses i64 for the bounds check and byte order, then turns the bits back into a double, the
    // reverse of ByteWriter::f64.
    const quint64 bits = quint64(i64());
    double v;
    std::memcpy(&v, &bits, sizeof v);
    return v;
}

const char *ByteReader::take(qsizetype n)
{
    // Returns a pointer into the reader's buffer rather than a copy, so it is valid only as long
    // as that buffer is.
    need(n);
    const char *p = m_data + m_pos;
    m_pos += n;
    return p;
}

QByteArray ByteReader::blob32()
{
    // take checks the length against what remains before anything is copied, so a length of 4
    // billion in a 10-byte buffer throws instead of allocating.
    const quint32 n = u32();
    const char *p = take(qsizetype(n));
    return QByteArray(p, qsizetype(n));
}

QString ByteReader::utf8Text(const char *p, qsizetype n) const
{
    // Validating first means malformed bytes are refused rather than turned into replacement
    // characters by fromUtf8.
    if (!isValidUtf8(p, n))
        fail(u"geçersiz UTF-8 metin"_s);
    return QString::fromUtf8(p, n);
}

QString ByteReader::text32()
{
    const quint32 n = u32();
    const char *p = take(qsizetype(n));
    return utf8Text(p, qsizetype(n));
}

QString ByteReader::text16()
{
    const quint16 n = u16();
    const char *p = take(qsizetype(n));
    return utf8Text(p, qsizetype(n));
}

namespace {

// A table-driven check: one lookup per byte, no branches on the bytes
// themselves, which matters for text where Turkish letters are scattered
// between ASCII ones.
enum Utf8State : quint8 { Accept, Reject, Need1, Need2, Need3, AfterE0, AfterED, AfterF0, AfterF4, StateCount };
// Continuation bytes fall into three classes, 80–8F, 90–9F and A0–BF, because after E0, ED, F0 and
// F4 only some of those ranges may follow.
enum Utf8Class : quint8 { Ascii, Cont80, Cont90, ContA0, Lead2, LeadE0, Lead3, LeadED, LeadF0, Lead4, LeadF4, Bad,
                          ClassCount };

struct Utf8Tables
{
    quint8 byteClass[256];
    quint8 next[int(StateCount) * int(ClassCount)];

    // The constructor is constexpr, so kUtf8 is built at compile time with no start-up cost.
    constexpr Utf8Tables() : byteClass{}, next{}
    {
        for (int b = 0; b < 256; ++b) {
            // Every byte starts as Bad, so C0, C1 and F5–FF, which valid UTF-8 never uses, keep
            // that class.
            quint8 c = Bad;
            if (b < 0x80) c = Ascii;
            else if (b < 0x90) c = Cont80;
            else if (b < 0xA0) c = Cont90;
            else if (b < 0xC0) c = ContA0;
            else if (b < 0xC2) c = Bad; // overlong two-byte forms
            else if (b < 0xE0) c = Lead2;
            else if (b == 0xE0) c = LeadE0;
            else if (b == 0xED) c = LeadED;
            else if (b < 0xF0) c = Lead3;
            else if (b == 0xF0) c = LeadF0;
            else if (b < 0xF4) c = Lead4;
            else if (b == 0xF4) c = LeadF4;
            byteClass[b] = c;
        }
        // Every state and class pair not set below is Reject, and Reject has no way out, so one
        // bad byte decides the result.
        for (int i = 0; i < int(StateCount) * int(ClassCount); ++i)
            next[i] = Reject;
        auto set = [this](int state, int cls, quint8 to) { next[state * int(ClassCount) + cls] = to; };
        set(Accept, Ascii, Accept);
        set(Accept, Lead2, Need1);
        set(Accept, LeadE0, AfterE0);
        set(Accept, Lead3, Need2);
        set(Accept, LeadED, AfterED);
        set(Accept, LeadF0, AfterF0);
        set(Accept, Lead4, Need3);
        set(Accept, LeadF4, AfterF4);
        // In the plain Need states any continuation byte counts down: E4 B8 AD goes Accept, Need2,
        // Need1, Accept.
        for (int cont : {Cont80, Cont90, ContA0}) {
            set(Need1, cont, Accept);
            set(Need2, cont, Need1);
            set(Need3, cont, Need2);
        }
        set(AfterE0, ContA0, Need1);              // no overlong three-byte forms
        set(AfterED, Cont80, Need1);              // no surrogates
        set(AfterED, Cont90, Need1);
        set(AfterF0, Cont90, Need2);              // no overlong four-byte forms
        set(AfterF0, ContA0, Need2);
        set(AfterF4, Cont80, Need2);              // nothing above U+10FFFF
    }
};

constexpr Utf8Tables kUtf8;

} // namespace

bool isValidUtf8(const char *data, qsizetype size)
{
    // An empty input returns true through the tail check below, without touching the table.
    const auto *s = reinterpret_cast<const unsigned char *>(data);
    // most texts are short and all ASCII: eight bytes at a time and the
    // rest as one zero-padded word, before any table lookup
    constexpr quint64 kHighBits = 0x8080808080808080ull;
    qsizetype i = 0;
    quint64 word = 0;
    // The first word with a high bit set stops the scan at its own start. Every byte before it is
    // ASCII, so i is a character boundary and the table walk can begin there in Accept.
    for (; size - i >= 8; i += 8) {
        std::memcpy(&word, s + i, sizeof word);
        if (word & kHighBits)
            break;
    }
    // This is reached only when every full word was ASCII. The 0 to 7 tail bytes go into a zeroed
    // word, so with 11 ASCII bytes one word and three tail bytes are checked and true returns at
    // once.
    if (size - i < 8) {
        word = 0;
        if (size > i)
            std::memcpy(&word, s + i, size_t(size - i));
        if (!(word & kHighBits))
            return true;
    }
    quint8 state = Accept;
    while (i < size) {
        // between characters, eight ASCII bytes at a time need no table
        if (state == Accept && size - i >= 8) {
            std::memcpy(&word, s + i, sizeof word);
            if ((word & kHighBits) == 0) {
                i += 8;
                continue;
            }
        }
        state = kUtf8.next[state * int(ClassCount) + kUtf8.byteClass[s[i]]];
        ++i;
    }
    // A text that stops partway through a character ends in a Need or After state and is rejected,
    // as is one that reached Reject.
    return state == Accept;
}

} // namespace wire
