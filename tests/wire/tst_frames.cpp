/*
 * Exercises the wire framing and payload codecs. FrameReader must split a byte stream into typed
 * frames. The request, response and opening decoders must refuse malformed payloads by throwing
 * WireError instead of returning a partial result. Most frames come from encodeFrame, while bad
 * headers are written field by field with header(). Valid data is round-tripped through encode and
 * decode, and each malformed case, built by truncating, extending or hand-writing bytes, must
 * throw.
 */
#include <wire/bytes.h>
#include <wire/frame.h>
#include <wire/message.h>
#include <wire/opening.h>
#include <wire/wireerror.h>

#include <QTest>

using namespace Qt::StringLiterals;
using namespace wire;

namespace {

// Writes the eight header bytes in order: two magic bytes, version, type and a 32-bit payload
// length. Every field can take any value, including invalid ones; the valid magic used throughout
// is 'V','B' with version 1.
QByteArray header(char m0, char m1, quint8 version, quint8 type, quint32 length)
{
    QByteArray out;
    ByteWriter w(out);
    w.u8(quint8(m0));
    w.u8(quint8(m1));
    w.u8(version);
    w.u8(type);
    w.u32(length);
    return out;
}

// Three parameters of different kinds, with non-ASCII text so that UTF-8 handling is covered.
// Callers compare against this payload after decoding.
QByteArray samplePayload()
{
    Request r;
    r.command = u"TServerMethods1.SepetEkle2"_s;
    r.params = {{0, Value::integer(42)}, {1, Value::string(u"ÇŞ"_s)}, {2, Value::boolean(true)}};
    return encodeRequest(r);
}

} // namespace

class TestFrames : public QObject
{
    Q_OBJECT

private slots:
    void byteByByte();
    void twoFramesInOneChunk();
    void emptyPayload();
    void responseFrameInOneBuffer_data();
    void responseFrameInOneBuffer();
    void oversizeRefusedBeforePayload();
    void badHeader_data();
    void badHeader();
    void malformedRequest_data();
    void malformedRequest();
    void malformedResponse();
    void openingKeepsWhatTheUserTyped();
    void malformedOpening_data();
    void malformedOpening();
};

void TestFrames::byteByByte()
{
    const QByteArray payload = samplePayload();
    const QByteArray bytes = encodeFrame(frame::kRequest, payload);
    QCOMPARE(bytes.size(), frame::kHeaderSize + payload.size());

    FrameReader reader;
    // Every byte except the last is fed one at a time, and next() must return nothing after each.
    // The reader must also keep every byte it has seen, so pending ends at size minus one.
    for (qsizetype i = 0; i < bytes.size() - 1; ++i) {
        reader.append(bytes.constData() + i, 1);
        QVERIFY2(!reader.next(), qPrintable(u"frame after %1 bytes"_s.arg(i + 1)));
    }
    QCOMPARE(reader.pending(), bytes.size() - 1);
    reader.append(bytes.right(1));
    const std::optional<Frame> f = reader.next();
    QVERIFY(f);
    QCOMPARE(f->type, frame::kRequest);
    QCOMPARE(f->payload, payload);
    QCOMPARE(reader.pending(), 0);
    QVERIFY(!reader.next());

    const Request r = decodeRequest(f->payload);
    QCOMPARE(r.command, u"TServerMethods1.SepetEkle2"_s);
    QCOMPARE(r.params.at(1).value.toString(), u"ÇŞ"_s);
}

void TestFrames::twoFramesInOneChunk()
{
    FrameReader reader;
    const QByteArray second = encodeResponse(Response::failure(u"hata"_s));
    const QByteArray third = encodeFrame(frame::kResult, QByteArray("x"));
    // two whole frames plus the start of a third
    reader.append(encodeFrame(frame::kRequest, samplePayload()) + encodeFrame(frame::kError, second)
                  + third.left(5));
    std::optional<Frame> a = reader.next();
    std::optional<Frame> b = reader.next();
    QVERIFY(a && b);
    QCOMPARE(a->type, frame::kRequest);
    QCOMPARE(a->payload, samplePayload());
    QCOMPARE(b->type, frame::kError);
    QCOMPARE(decodeResponse(b->type, b->payload).error, u"hata"_s);
    QVERIFY(!reader.next());
    QCOMPARE(reader.pending(), 5);
    reader.append(third.mid(5));
    std::optional<Frame> c = reader.next();
    QVERIFY(c);
    QCOMPARE(c->payload, QByteArray("x"));
    // the last frame of the buffer is handed over whole: what comes after
    // it neither changes it nor is lost
    reader.append(encodeFrame(frame::kResult, QByteArray("yz")));
    std::optional<Frame> d = reader.next();
    QVERIFY(d);
    QCOMPARE(d->payload, QByteArray("yz"));
    QCOMPARE(c->payload, QByteArray("x"));
    QCOMPARE(reader.pending(), 0);
}

void TestFrames::emptyPayload()
{
    FrameReader reader;
    reader.append(encodeFrame(frame::kResult, QByteArray()));
    const std::optional<Frame> f = reader.next();
    QVERIFY(f);
    QVERIFY(f->payload.isEmpty());
    // a result always carries its parameter count
    QVERIFY_THROWS_EXCEPTION(WireError, decodeResponse(f->type, f->payload));
    // An empty Response still encodes its parameter count, which decodes to zero values.
    QCOMPARE(decodeResponse(f->type, encodeResponse(Response())).values.size(), 0);
}

// Registers Response so addColumn and QFETCH can carry it in the data table.
Q_DECLARE_METATYPE(wire::Response)

void TestFrames::responseFrameInOneBuffer_data()
{
    QTest::addColumn<Response>("response");
    Response small;
    small.values = {{0, Value::integer(7)}, {2, Value::string(u"Şahin"_s)}, {3, Value()}};
    Response large;
    // 3 << 20 is 3 MiB of payload in one value.
    large.values = {{0, Value::string(u"liste"_s)}, {1, Value::dataPacket(QByteArray(3 << 20, 'p'))}};
    QTest::newRow("values") << small;
    QTest::newRow("a data packet of megabytes") << large;
    QTest::newRow("no values") << Response();
    QTest::newRow("error") << Response::failure(u"Stok bulunamadı: 5"_s);
}

// written in one buffer, the frame is byte for byte the frame of the
// encoded response
void TestFrames::responseFrameInOneBuffer()
{
    QFETCH(Response, response);
    const QByteArray frame = encodeResponseFrame(response);
    // encodeResponseFrame must choose kResult for an ok response and kError otherwise. Its bytes
    // must equal framing the separately encoded payload.
    QCOMPARE(frame, encodeFrame(response.ok ? frame::kResult : frame::kError, encodeResponse(response)));
    FrameReader reader;
    reader.append(frame);
    const std::optional<Frame> f = reader.next();
    QVERIFY(f);
    QCOMPARE(decodeResponse(f->type, f->payload).ok, response.ok);
}

void TestFrames::oversizeRefusedBeforePayload()
{
    // The constructor argument caps the payload length, here at 1000 bytes.
    FrameReader reader(1000);
    reader.append(encodeFrame(frame::kRequest, QByteArray(1000, 'a')));
    QVERIFY(reader.next()); // at the cap is fine

    // only the header has arrived: the length alone is refused
    FrameReader small(1000);
    small.append(header('V', 'B', 1, frame::kRequest, 1001));
    QVERIFY_THROWS_EXCEPTION(WireError, small.next());

    FrameReader standard;
    // The default reader is capped at frame::kDefaultMaxPayload. A length one above it, or
    // 0xFFFFFFFF, must throw as soon as the header is read.
    standard.append(header('V', 'B', 1, frame::kRequest, frame::kDefaultMaxPayload + 1));
    QVERIFY_THROWS_EXCEPTION(WireError, standard.next());
    FrameReader huge;
    huge.append(header('V', 'B', 1, frame::kResult, 0xFFFFFFFFu));
    QVERIFY_THROWS_EXCEPTION(WireError, huge.next());
}

void TestFrames::badHeader_data()
{
    QTest::addColumn<QByteArray>("bytes");
    // Each row breaks one field and leaves the rest valid: a magic byte, a version on either side
    // of 1, or a type. The HTTP row checks that a foreign protocol is refused from its first
    // bytes.
    QTest::newRow("bad first magic byte") << header('X', 'B', 1, frame::kRequest, 0);
    QTest::newRow("bad second magic byte") << header('V', 'b', 1, frame::kRequest, 0);
    QTest::newRow("version 0") << header('V', 'B', 0, frame::kRequest, 0);
    QTest::newRow("version 2") << header('V', 'B', 2, frame::kRequest, 0);
    QTest::newRow("type 0") << header('V', 'B', 1, 0, 0);
    QTest::newRow("type 6") << header('V', 'B', 1, 6, 0);
    QTest::newRow("type 255") << header('V', 'B', 1, 255, 0);
    QTest::newRow("HTTP request") << QByteArray("GET / HTTP/1.1\r\n\r\n");
}

void TestFrames::badHeader()
{
    QFETCH(QByteArray, bytes);
    FrameReader reader;
    reader.append(bytes);
    QVERIFY_THROWS_EXCEPTION(WireError, reader.next());
}

void TestFrames::malformedRequest_data()
{
    QTest::addColumn<QByteArray>("payload");

    const QByteArray good = samplePayload();
    QTest::newRow("empty") << QByteArray();
    QTest::newRow("truncated in command length") << good.left(2);
    QTest::newRow("truncated in command") << good.left(10);
    // The command is written as a 32-bit length followed by its 26 UTF-8 bytes. 4 + 26 bytes
    // therefore stop just before the 16-bit parameter count.
    QTest::newRow("truncated before count") << good.left(4 + 26);
    QTest::newRow("truncated in value") << good.left(good.size() - 3);
    QTest::newRow("one byte short") << good.chopped(1);
    QTest::newRow("trailing byte") << good + QByteArray(1, '\0');

    // Writes a valid command, then lets each row write the rest by hand. First comes a 16-bit
    // parameter count, then for each parameter a 16-bit ordinal, a one-byte tag and the value.
    // Here tag 1 is followed by a 32-bit integer, tag 4 by one byte, and tags 2, 8 and 9 by a
    // 32-bit length and a body.
    auto build = [](auto body) {
        QByteArray out;
        ByteWriter w(out);
        w.text32(u"TServerMethods1.X"_s);
        body(w);
        return out;
    };
    QTest::newRow("bad value tag") << build([](ByteWriter &w) { w.u16(1); w.u16(0); w.u8(10); });
    QTest::newRow("value tag 255") << build([](ByteWriter &w) { w.u16(1); w.u16(0); w.u8(255); });
    // Ordinals must strictly increase, so a repeat (1, 1) and a descent (3, 2) are both refused.
    QTest::newRow("repeated ordinal") << build([](ByteWriter &w) {
        w.u16(2);
        w.u16(1); w.u8(1); w.i32(1);
        w.u16(1); w.u8(1); w.i32(2);
    });
    QTest::newRow("descending ordinals") << build([](ByteWriter &w) {
        w.u16(2);
        w.u16(3); w.u8(1); w.i32(1);
        w.u16(2); w.u8(1); w.i32(2);
    });
    // A boolean byte of 2 or 255 is refused, not read as true.
    QTest::newRow("boolean byte 2") << build([](ByteWriter &w) { w.u16(1); w.u16(0); w.u8(4); w.u8(2); });
    QTest::newRow("boolean byte 255") << build([](ByteWriter &w) { w.u16(1); w.u16(0); w.u8(4); w.u8(255); });
    QTest::newRow("invalid UTF-8 text") << build([](ByteWriter &w) {
        w.u16(1); w.u16(0); w.u8(2); w.blob32(QByteArray("\xc3\x28"));
    });
    QTest::newRow("surrogate in text") << build([](ByteWriter &w) {
        w.u16(1); w.u16(0); w.u8(2); w.blob32(QByteArray("\xed\xbf\xbf"));
    });
    QTest::newRow("invalid UTF-8 object") << build([](ByteWriter &w) {
        w.u16(1); w.u16(0); w.u8(9); w.blob32(QByteArray("{\"a\":\"\xff\"}"));
    });
    // The length 0x7FFFFFFF claims far more than the single byte that follows. The decoder must
    // compare lengths with what remains rather than read or allocate that much.
    QTest::newRow("text longer than payload") << build([](ByteWriter &w) {
        w.u16(1); w.u16(0); w.u8(2); w.u32(0x7FFFFFFF); w.u8('a');
    });
    QTest::newRow("blob length 4 GiB") << build([](ByteWriter &w) {
        w.u16(1); w.u16(0); w.u8(8); w.u32(0xFFFFFFFFu);
    });
    // 0xFFFF parameters are announced and none follow.
    QTest::newRow("too many parameters") << build([](ByteWriter &w) { w.u16(0xFFFF); });
    QTest::newRow("more parameters than present") << build([](ByteWriter &w) { w.u16(3); w.u16(0); w.u8(0); });
    // This row is built by hand because build() writes a valid command; here the command bytes
    // themselves are bad, followed by a zero count.
    QTest::newRow("invalid UTF-8 command") << [] {
        QByteArray out;
        ByteWriter w(out);
        w.blob32(QByteArray("TServerMethods1.\xff"));
        w.u16(0);
        return out;
    }();
}

void TestFrames::malformedRequest()
{
    QFETCH(QByteArray, payload);
    QVERIFY_THROWS_EXCEPTION(WireError, decodeRequest(payload));
}

void TestFrames::malformedResponse()
{
    Response r;
    r.values = {{0, Value::integer(1)}, {1, Value::real(2.5)}};
    const QByteArray good = encodeResponse(r);
    // Every proper prefix of a valid result payload, down to empty, must be refused, so no
    // truncation point decodes as a shorter response.
    for (qsizetype n = 0; n < good.size(); ++n)
        QVERIFY_THROWS_EXCEPTION(WireError, decodeResponse(frame::kResult, good.left(n)));
    QVERIFY_THROWS_EXCEPTION(WireError, decodeResponse(frame::kResult, good + "x"));
    // An error payload whose four-byte text length exceeds the two bytes that follow.
    QVERIFY_THROWS_EXCEPTION(WireError, decodeResponse(frame::kError, QByteArray("\x05\0\0\0ab", 6)));
    // Type 0 is not a response type, so even a valid payload is refused.
    QVERIFY_THROWS_EXCEPTION(WireError, decodeResponse(0, good));
}

void TestFrames::openingKeepsWhatTheUserTyped()
{
    const Opening o{u"WD-WCC4N0KX1234"_s, u"ŞÜKRÜ"_s, u" 1ç2 "_s};
    const QByteArray bytes = encodeOpening(o);
    const Opening back = decodeOpening(bytes);
    QCOMPARE(back.device, o.device);
    QCOMPARE(back.user, o.user);
    QCOMPARE(back.password, o.password); // blanks and all
    // format byte, then three text32
    QCOMPARE(bytes.at(0), '\x01');
    // The sizes are: format byte 1, then each text as a 4-byte length plus its UTF-8 bytes. The
    // device is 15 ASCII bytes. The user is 8 bytes, because Ş and both Ü take 2 each and K and R
    // take 1 each. The password is 6 bytes: two spaces, 1 and 2 at one byte each, and ç at two.
    QCOMPARE(bytes.size(), 1 + 4 + 15 + 4 + 8 + 4 + 6);
    QCOMPARE(decodeOpened(encodeOpened(true)), true);
    QCOMPARE(decodeOpened(encodeOpened(false)), false);
    // nothing before a sign-in
    QCOMPARE(decodeOpening(encodeOpening({u"WD-1"_s, {}, {}})).user, QString());
}

void TestFrames::malformedOpening_data()
{
    QTest::addColumn<QByteArray>("payload");
    const QByteArray good = encodeOpening({u"WD-1"_s, u"BAYI"_s, u"1234"_s});
    QTest::newRow("empty") << QByteArray();
    // Only format byte 1 is accepted; the rest of the payload is left intact.
    QTest::newRow("another format") << QByteArray(1, '\x02') + good.mid(1);
    QTest::newRow("truncated in the password") << good.left(good.size() - 1);
    QTest::newRow("trailing bytes") << good + "x";
    // encodeOpening writes a 257-byte password, but decodeOpening must refuse it.
    QTest::newRow("password of 257 bytes") << encodeOpening({u"WD-1"_s, u"BAYI"_s, QString(257, u'9')});
    QTest::newRow("user name not UTF-8") << [] {
        QByteArray out;
        ByteWriter w(out);
        w.u8(1);
        w.text32(u"WD-1"_s);
        w.blob32(QByteArray("\xc3\x28"));
        w.text32(u"1234"_s);
        return out;
    }();
}

void TestFrames::malformedOpening()
{
    QFETCH(QByteArray, payload);
    QVERIFY_THROWS_EXCEPTION(WireError, decodeOpening(payload));
}

QTEST_GUILESS_MAIN(TestFrames)
#include "tst_frames.moc"
