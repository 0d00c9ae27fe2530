/*
 * Encodes and decodes request and response payloads on top of ByteWriter and ByteReader. A request
 * is its command text followed by a parameter list. A parameter list is a u16 count and then, for
 * each entry, a u16 ordinal and a value written as a one-byte kind tag plus a kind-specific body.
 * A response payload holds either the error text or the parameter list, and only the frame type
 * says which: decodeResponse needs that type, and encodeResponseFrame writes it.
 */
#include "message.h"

#include "bytes.h"
#include "frame.h"
#include "wireerror.h"

using namespace Qt::StringLiterals;

namespace wire {

namespace {

// Bounds the list on both the writing and the reading side; 1024 also fits the u16 count, so the
// quint16 cast when writing cannot truncate.
constexpr int kMaxParams = 1024;

void writeParams(ByteWriter &w, const QList<Param> &params)
{
    if (params.size() > kMaxParams)
        throw WireError(u"Çok fazla parametre: %1."_s.arg(params.size()));
    w.u16(quint16(params.size()));
    for (const Param &p : params) {
        w.u16(p.ordinal);
        writeValue(w, p.value);
    }
}

QList<Param> readParams(ByteReader &r)
{
    const quint16 count = r.u16();
    // The count is checked before reserve, so a forged count cannot make the reader reserve room
    // for up to 65 535 entries.
    if (count > kMaxParams)
        r.fail(u"çok fazla parametre (%1)"_s.arg(count));
    QList<Param> params;
    params.reserve(count);
    int previous = -1;
    for (int i = 0; i < count; ++i) {
        Param p;
        p.ordinal = r.u16();
        // previous starts at -1 so ordinal 0 is allowed; strictly rising ordinals rule out
        // duplicates and disorder, so 0, 2, 5 is read while 1, 1 or 3, 2 fails.
        if (int(p.ordinal) <= previous)
            r.fail(u"sıra numaraları artan sırada değil"_s);
        previous = p.ordinal;
        p.value = readValue(r);
        params.append(std::move(p));
    }
    return params;
}

} // namespace

Response Response::failure(const QString &text)
{
    Response r;
    r.ok = false;
    r.error = text;
    return r;
}

// Linear scan; the pointer refers into values and stays valid only while this Response lives and
// its list is unchanged.
const Value *Response::at(int ordinal) const
{
    for (const Param &p : values) {
        if (p.ordinal == ordinal)
            return &p.value;
    }
    return nullptr;
}

void writeValue(ByteWriter &w, const Value &v)
{
    w.u8(quint8(v.kind()));
    switch (v.kind()) {
    case ValueKind::Null: break;
    case ValueKind::Integer: w.i32(v.toInteger()); break;
    case ValueKind::String: w.text32(v.toString()); break;
    case ValueKind::Double: w.f64(v.toDouble()); break;
    case ValueKind::Boolean: w.u8(v.toBoolean() ? 1 : 0); break;
    case ValueKind::Int64: w.i64(v.toInt64()); break;
    case ValueKind::DataPacket:
    case ValueKind::Reader:
    case ValueKind::Stream:
    case ValueKind::Object: w.blob32(v.bytes()); break;
    }
}

Value readValue(ByteReader &r)
{
    const quint8 tag = r.u8();
    if (!isKnownKind(tag))
        r.fail(u"bilinmeyen değer türü %1"_s.arg(tag));
    switch (ValueKind(tag)) {
    case ValueKind::Null: return Value();
    case ValueKind::Integer: return Value::integer(r.i32());
    case ValueKind::String: return Value::string(r.text32());
    case ValueKind::Double: return Value::real(r.f64());
    case ValueKind::Boolean: {
        const quint8 b = r.u8();
        // Only 0 and 1 are accepted, so each boolean has a single encoding.
        if (b > 1)
            r.fail(u"mantıksal değer 0 ya da 1 olmalı"_s);
        return Value::boolean(b == 1);
    }
    case ValueKind::Int64: return Value::int64(r.i64());
    case ValueKind::DataPacket: return Value::dataPacket(r.blob32());
    case ValueKind::Reader: return Value::reader(r.blob32());
    case ValueKind::Stream: return Value::stream(r.blob32());
    case ValueKind::Object: {
        const QByteArray json = r.blob32();
        // Only the Object kind's bytes are checked as UTF-8; the other blob kinds are taken as raw
        // bytes.
        if (!isValidUtf8(json.constData(), json.size()))
            r.fail(u"nesne metni geçersiz UTF-8"_s);
        return Value::object(json);
    }
    }
    return Value();
}

QByteArray encodeRequest(const Request &request)
{
    QByteArray out;
    ByteWriter w(out);
    w.text32(request.command);
    writeParams(w, request.params);
    return out;
}

Request decodeRequest(const QByteArray &payload)
{
    ByteReader r(payload.constData(), payload.size(), u"istek"_s);
    Request request;
    request.command = r.text32();
    request.params = readParams(r);
    // Bytes left after the parameters make the payload invalid rather than being ignored.
    r.expectEnd();
    return request;
}

namespace {

void writeResponse(ByteWriter &w, const Response &response)
{
    // An error response writes its text and nothing else, so any values it holds are dropped and
    // the frame type must carry the distinction.
    if (!response.ok)
        w.text32(response.error);
    else
        writeParams(w, response.values);
}

} // namespace

QByteArray encodeResponse(const Response &response)
{
    QByteArray out;
    ByteWriter w(out);
    writeResponse(w, response);
    return out;
}

QByteArray encodeResponseFrame(const Response &response)
{
    // Estimates the capacity so the payload is written without regrowing: 64 bytes of slack, each
    // blob its size plus 8 (tag, length and ordinal take 7), and 16 for any other value. A single
    // 1 000 000-byte Stream reserves 1 000 080 bytes; longer strings just let the buffer grow.
    qsizetype expected = frame::kHeaderSize + 64;
    for (const Param &p : response.values) {
        switch (p.value.kind()) {
        case ValueKind::DataPacket:
        case ValueKind::Reader:
        case ValueKind::Stream:
        case ValueKind::Object: expected += p.value.bytes().size() + 8; break;
        default: expected += 16; break;
        }
    }
    QByteArray out;
    out.reserve(expected);
    // The payload goes after eight placeholder bytes, which writeFrameHeader fills from the final
    // size; it throws a WireError when the payload exceeds kDefaultMaxPayload.
    out.resize(frame::kHeaderSize);
    ByteWriter w(out);
    writeResponse(w, response);
    writeFrameHeader(out, response.ok ? frame::kResult : frame::kError);
    return out;
}

Response decodeResponse(quint8 frameType, const QByteArray &payload)
{
    ByteReader r(payload.constData(), payload.size(), u"yanıt"_s);
    Response response;
    // Any frame type other than a result or an error is rejected, so an opening frame reaching
    // here counts as malformed.
    if (frameType == frame::kError) {
        response.ok = false;
        response.error = r.text32();
    } else if (frameType == frame::kResult) {
        response.values = readParams(r);
    } else {
        r.fail(u"yanıt çerçevesi beklenirken tür %1 geldi"_s.arg(frameType));
    }
    r.expectEnd();
    return response;
}

} // namespace wire
