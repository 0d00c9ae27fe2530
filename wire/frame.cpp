/*
 * Builds frames by reserving the header bytes, appending the payload and then filling in the
 * header from the final size. FrameReader cuts an incoming byte stream back into frames. It checks
 * each header before it waits for that frame's payload, and it keeps a start offset into its
 * buffer so that consumed frames need not be removed one at a time.
 */
#include "frame.h"

#include "bytes.h"
#include "wireerror.h"

#include <QtEndian>

#include <utility>

using namespace Qt::StringLiterals;

namespace wire {

QByteArray encodeFrame(quint8 type, const QByteArray &payload)
{
    QByteArray out;
    out.reserve(frame::kHeaderSize + payload.size());
    out.resize(frame::kHeaderSize);
    out.append(payload);
    writeFrameHeader(out, type);
    return out;
}

void writeFrameHeader(QByteArray &frame, quint8 type)
{
    // The length is whatever follows the header, so `frame` must already hold at least kHeaderSize
    // bytes; a 108-byte frame gives a payload of 100.
    const qsizetype payload = frame.size() - frame::kHeaderSize;
    if (quint64(payload) > frame::kDefaultMaxPayload)
        throw WireError(u"İleti çok büyük: %1 bayt (sınır %2)."_s.arg(payload).arg(frame::kDefaultMaxPayload));
    char *h = frame.data();
    h[0] = frame::kMagic0;
    h[1] = frame::kMagic1;
    h[2] = char(frame::kVersion);
    h[3] = char(type);
    qToLittleEndian(quint32(payload), h + 4);
}

std::optional<Frame> FrameReader::next()
{
    // m_start marks the first unread byte; frames before it have been handed out but stay in the
    // buffer until compaction.
    const qsizetype available = m_buffer.size() - m_start;
    if (available < frame::kHeaderSize)
        return std::nullopt;
    const char *h = m_buffer.constData() + m_start;
    if (h[0] != frame::kMagic0 || h[1] != frame::kMagic1)
        throw WireError(u"Bozuk çerçeve: tanınmayan başlık."_s);
    if (quint8(h[2]) != frame::kVersion)
        throw WireError(u"Bozuk çerçeve: desteklenmeyen sürüm %1."_s.arg(quint8(h[2])));
    const quint8 type = quint8(h[3]);
    if (type < frame::kRequest || type > frame::kOpened)
        throw WireError(u"Bozuk çerçeve: bilinmeyen tür %1."_s.arg(type));
    // The whole header, length included, is checked before waiting for the payload, so an
    // oversized length is refused as soon as its eight bytes arrive.
    const quint32 length = qFromLittleEndian<quint32>(h + 4);
    if (length > m_maxPayload)
        throw WireError(u"İleti çok büyük: %1 bayt (sınır %2)."_s.arg(length).arg(m_maxPayload));
    // With m_start 10 and a length of 20 the frame ends at 38; a 37-byte buffer means waiting for
    // more.
    const qsizetype end = m_start + frame::kHeaderSize + qsizetype(length);
    if (m_buffer.size() < end)
        return std::nullopt;

    Frame f;
    f.type = type;
    if (end == m_buffer.size()) {
        // the last frame of the buffer becomes the payload itself: cutting
        // the front of a QByteArray moves no bytes
        m_buffer.remove(0, m_start + frame::kHeaderSize);
        f.payload = std::exchange(m_buffer, QByteArray());
        m_start = 0;
        return f;
    }
    f.payload = m_buffer.mid(m_start + frame::kHeaderSize, length);
    m_start += frame::kHeaderSize + length;
    // compact now and then so a long-lived connection does not grow forever
    if (m_start == m_buffer.size()) {
        m_buffer.clear();
        m_start = 0;
    } else if (m_start > (1 << 20)) {
        m_buffer.remove(0, m_start);
        m_start = 0;
    }
    return f;
}

void FrameReader::clear()
{
    m_buffer.clear();
    m_start = 0;
}

} // namespace wire
