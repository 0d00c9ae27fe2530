/*
 * Tests the wire data packet from both ends: PacketWriter takes cells column by column and row by
 * row and finish() returns the bytes, which Table::fromPacket parses back into typed cells with
 * null flags and cross-type accessors. Round trips cover every FieldType, nulls, empty strings,
 * zero rows and 19 columns. RawPacket writes the byte layout by hand (magic, column and row
 * counts, column definitions, then each column's null bitmap and values) to build malformed
 * packets, every one of which must raise WireError, as must every cut of a good packet. Writer
 * misuse must throw without spoiling the writer, OLE dates are checked against fixed numbers, and
 * the two UTF-8 checks are compared with Qt's decoder.
 */
#include <wire/bytes.h>
#include <wire/datapacket.h>
#include <wire/utf8check.h>
#include <wire/wireerror.h>

#include <QRandomGenerator>
#include <QStringDecoder>

#include <QTest>

#include <cmath>
#include <limits>

using namespace Qt::StringLiterals;
using namespace wire;

namespace {

QList<FieldDef> everyType()
{
    return {{u"NO"_s, FieldType::Integer, 0},     {u"BUYUK"_s, FieldType::LargeInt, 0},
            {u"FIYAT"_s, FieldType::Float, 0},    {u"SECILI"_s, FieldType::Boolean, 0},
            {u"STOKADI"_s, FieldType::String, 40}, {u"TARIH"_s, FieldType::DateTime, 0},
            {u"RESIM"_s, FieldType::Blob, 0}};
}

// hand-built packets for the malformed cases
struct RawPacket
{
    QByteArray bytes;
    // Must be declared after bytes: members are built in declaration order, and w is bound to
    // bytes when it is built.
    ByteWriter w{bytes};

    // The head of a packet: the 4-byte magic, whose last byte is the format version, then the
    // column and row counts.
    RawPacket(quint32 columns, quint32 rows, const char *magic = "VDP\x02")
    {
        w.raw(magic, 4);
        w.u32(columns);
        w.u32(rows);
    }
    // A column definition: a 16-bit name length, the name's UTF-8 bytes, the type tag and a 32-bit
    // size; returns *this so that definitions and cells chain.
    RawPacket &column(const QByteArray &utf8Name, quint8 type, quint32 size = 0)
    {
        w.u16(quint16(utf8Name.size()));
        w.raw(utf8Name.constData(), utf8Name.size());
        w.u8(type);
        w.u32(size);
        return *this;
    }
    RawPacket &byte(quint8 b) { w.u8(b); return *this; }
    RawPacket &i32(qint32 v) { w.i32(v); return *this; }
    RawPacket &u32(quint32 v) { w.u32(v); return *this; }
    RawPacket &raw(const QByteArray &bytes) { w.raw(bytes.constData(), bytes.size()); return *this; }
    // a one-row text column's block: no null, end offset, the bytes
    RawPacket &text(const QByteArray &utf8) { return byte(0).u32(quint32(utf8.size())).raw(utf8); }
};

// One row filling all seven columns; 1LL << 40 needs more than 32 bits, and the blob is 2 bytes.
QByteArray fullPacket()
{
    PacketWriter w(everyType());
    w.integer(1).largeInt(1LL << 40).real(1234.5).boolean(true).text(u"Fren balatası İĞÜŞÖÇ"_s)
        .dateTime(QDateTime(QDate(2024, 1, 31), QTime(8, 30))).blob(QByteArray("\xff\xd8", 2));
    return w.finish();
}

} // namespace

class TestDataPacket : public QObject
{
    Q_OBJECT

private slots:
    void everyColumnType();
    void nullsInEveryType();
    void emptyStringIsNotNull();
    void zeroRows();
    void manyColumns();
    void accessors();
    void oleDates_data();
    void oleDates();
    void writerMisuse();
    void writerStaysUsableAfterRefusal();
    void malformed_data();
    void malformed();
    void everyTruncationRaises();
    void bulkUtf8CheckAgreesWithScalar();
};

void TestDataPacket::everyColumnType()
{
    const Table t = Table::fromPacket(fullPacket());
    // The definitions must survive the round trip, including the String column's size of 40.
    QCOMPARE(t.fields(), everyType());
    QCOMPARE(t.rowCount(), 1);
    QCOMPARE(t.value(0, 0), QVariant(1));
    QCOMPARE(t.value(0, 1), QVariant(qlonglong(1LL << 40)));
    QCOMPARE(t.value(0, 2), QVariant(1234.5));
    QCOMPARE(t.value(0, 3), QVariant(true));
    QCOMPARE(t.value(0, 4), QVariant(u"Fren balatası İĞÜŞÖÇ"_s));
    QCOMPARE(t.value(0, 5).toDateTime(), QDateTime(QDate(2024, 1, 31), QTime(8, 30)));
    QCOMPARE(t.value(0, 6), QVariant(QByteArray("\xff\xd8", 2)));
    for (int c = 0; c < t.fieldCount(); ++c)
        QVERIFY(!t.isNull(0, c));
}

void TestDataPacket::nullsInEveryType()
{
    PacketWriter w(everyType());
    for (int row = 0; row < 3; ++row) {
        // Three rows where every cell is null.
        for (int c = 0; c < everyType().size(); ++c)
            w.null();
    }
    // one more row mixing nulls and values through the QVariant entry
    w.value(QVariant()).value(7LL).value(QVariant()).value(false).value(QVariant()).value(QVariant()).value(QByteArray("x"));
    const Table t = Table::fromPacket(w.finish());
    QCOMPARE(t.rowCount(), 4);
    for (int row = 0; row < 3; ++row) {
        for (int c = 0; c < t.fieldCount(); ++c) {
            QVERIFY(t.isNull(row, c));
            QVERIFY(!t.value(row, c).isValid());
        }
    }
    QVERIFY(t.isNull(3, 0));
    QCOMPARE(t.int64Value(3, 1), 7);
    QVERIFY(t.isNull(3, 2));
    QVERIFY(!t.isNull(3, 3));
    QCOMPARE(t.boolValue(3, 3), false);
    QCOMPARE(t.blobValue(3, 6), QByteArray("x"));
    // typed accessors give the neutral value for a null
    QCOMPARE(t.intValue(0, 0), 0);
    QCOMPARE(t.floatValue(0, 2), 0.0);
    QCOMPARE(t.stringValue(0, 4), QString());
    QVERIFY(t.stringValue(0, 4).isNull());
}

void TestDataPacket::emptyStringIsNotNull()
{
    PacketWriter w({{u"A"_s, FieldType::String, 10}});
    // A null QString is still written as an empty, non-null text; only null() makes a null cell.
    w.text(QString()).null().text(u""_s);
    const Table t = Table::fromPacket(w.finish());
    QCOMPARE(t.rowCount(), 3);
    QVERIFY(!t.isNull(0, 0));
    QCOMPARE(t.value(0, 0), QVariant(u""_s));
    QVERIFY(t.isNull(1, 0));
    QVERIFY(!t.value(1, 0).isValid());
    QVERIFY(!t.isNull(2, 0));
}

void TestDataPacket::zeroRows()
{
    PacketWriter w(everyType());
    // A packet with no rows still carries its column definitions.
    const Table t = Table::fromPacket(w.finish());
    QCOMPARE(t.rowCount(), 0);
    QCOMPARE(t.fieldCount(), 7);
    QCOMPARE(t.field(4).size, 40u);

    // A packet with neither columns nor rows is valid.
    const Table none = Table::fromPacket(PacketWriter({}).finish());
    QCOMPARE(none.fieldCount(), 0);
    QCOMPARE(none.rowCount(), 0);
}

void TestDataPacket::manyColumns()
{
    // 19 columns: the null bitmap takes three bytes, the last one partly
    QList<FieldDef> fields;
    for (int c = 0; c < 19; ++c)
        fields.append({u"K%1"_s.arg(c), c % 2 ? FieldType::Integer : FieldType::String, 8});
    PacketWriter w(fields);
    for (int row = 0; row < 5; ++row) {
        for (int c = 0; c < 19; ++c) {
            // Cells where row + c is a multiple of 3 are null, so each row has its nulls at
            // different columns: row 0 at 0, 3, 6 … 18, row 1 at 2, 5 … 17.
            if ((row + c) % 3 == 0)
                w.null();
            else if (c % 2)
                w.integer(row * 100 + c);
            else
                w.text(u"ş%1.%2"_s.arg(row).arg(c));
        }
    }
    const Table t = Table::fromPacket(w.finish());
    QCOMPARE(t.rowCount(), 5);
    for (int row = 0; row < 5; ++row) {
        for (int c = 0; c < 19; ++c) {
            const QString where = u"row %1 col %2"_s.arg(row).arg(c);
            QVERIFY2(t.isNull(row, c) == ((row + c) % 3 == 0), qPrintable(where));
            if (t.isNull(row, c))
                continue;
            if (c % 2)
                QCOMPARE(t.intValue(row, c), row * 100 + c);
            else
                QCOMPARE(t.stringValue(row, c), u"ş%1.%2"_s.arg(row).arg(c));
        }
    }
}

void TestDataPacket::accessors()
{
    const Table t = Table::fromPacket(fullPacket());
    QCOMPARE(t.indexOf(u"stokadi"), 4); // case-insensitive
    QCOMPARE(t.indexOf(u"STOKADI"), 4);
    QCOMPARE(t.indexOf(u"YOK"), -1);
    QCOMPARE(t.floatValue(0, 0), 1.0);        // integer read as float
    // 1234.5 gives 1235, so a half is rounded up here, not to the even neighbour.
    QCOMPARE(t.intValue(0, 2), 1235);         // float read as integer, rounded
    QCOMPARE(t.int64Value(0, 1), 1LL << 40);
    QCOMPARE(t.intValue(0, 3), 1);            // boolean as integer
    QCOMPARE(t.stringValue(0, 2), u"1234.5"_s);
    // A text read as a blob gives its UTF-8 bytes.
    QCOMPARE(t.blobValue(0, 4), u"Fren balatası İĞÜŞÖÇ"_s.toUtf8());
    // 2024-01-31 is 60 days before 2024-03-31 (45382), so 08:30 that day is about 45322.35.
    QVERIFY(t.floatValue(0, 5) > 45000.0); // a date's OLE number
    // The table holds the packet, so its memory is at least the packet's size.
    QVERIFY(t.memoryBytes() >= t.packet().size());
}

void TestDataPacket::oleDates_data()
{
    QTest::addColumn<QDateTime>("dateTime");
    QTest::addColumn<double>("ole");
    // Day 0 is 1899-12-30, so 1900-01-01 is day 2, noon adds 0.5, 06:00 adds 0.25, and the day
    // before the epoch is -1.
    QTest::newRow("epoch") << QDateTime(QDate(1899, 12, 30), QTime(0, 0)) << 0.0;
    QTest::newRow("1 Jan 1900") << QDateTime(QDate(1900, 1, 1), QTime(0, 0)) << 2.0;
    QTest::newRow("noon") << QDateTime(QDate(1899, 12, 31), QTime(12, 0)) << 1.5;
    QTest::newRow("2024-03-31 06:00") << QDateTime(QDate(2024, 3, 31), QTime(6, 0)) << 45382.25;
    QTest::newRow("before epoch") << QDateTime(QDate(1899, 12, 29), QTime(0, 0)) << -1.0;
}

void TestDataPacket::oleDates()
{
    QFETCH(QDateTime, dateTime);
    QFETCH(double, ole);
    QCOMPARE(toOleDate(dateTime), ole);
    QCOMPARE(fromOleDate(ole), dateTime);
    // A NaN or an out-of-range number gives an invalid date instead of throwing.
    QVERIFY(!fromOleDate(std::numeric_limits<double>::quiet_NaN()).isValid());
    QVERIFY(!fromOleDate(1e300).isValid());
}

void TestDataPacket::writerMisuse()
{
    {
        PacketWriter w({{u"A"_s, FieldType::Integer, 0}});
        // An Integer column refuses text, float and boolean cells.
        QVERIFY_THROWS_EXCEPTION(WireError, w.text(u"x"_s));
        QVERIFY_THROWS_EXCEPTION(WireError, w.real(1.0));
        QVERIFY_THROWS_EXCEPTION(WireError, w.boolean(true));
    }
    {
        PacketWriter w({{u"A"_s, FieldType::Integer, 0}, {u"B"_s, FieldType::String, 5}});
        w.integer(1);
        // finish() is refused while a row is incomplete; the next column, B, takes text only.
        QVERIFY_THROWS_EXCEPTION(WireError, w.finish()); // incomplete row
        QVERIFY_THROWS_EXCEPTION(WireError, w.integer(2)); // B is a text column
    }
    {
        // A writer without columns refuses every cell, null included.
        PacketWriter w({});
        QVERIFY_THROWS_EXCEPTION(WireError, w.integer(1));
        QVERIFY_THROWS_EXCEPTION(WireError, w.null());
        QVERIFY_THROWS_EXCEPTION(WireError, w.value(1));
    }
    // 40000 × "ş" is 80000 bytes of UTF-8, more than a 16-bit name length can hold (65535).
    QVERIFY_THROWS_EXCEPTION(WireError, PacketWriter({{QString(40000, u'ş'), FieldType::Integer, 0}}));
}

// A refused value must leave the writer as it was: the packet it finally
// writes is still well formed and holds exactly what was accepted.
void TestDataPacket::writerStaysUsableAfterRefusal()
{
    PacketWriter w({{u"A"_s, FieldType::Integer, 0}, {u"B"_s, FieldType::String, 5}});
    // Refused because A, the first column, is an Integer column.
    QVERIFY_THROWS_EXCEPTION(WireError, w.text(u"yanlış"_s)); // at the start of a row
    w.integer(5);
    QVERIFY_THROWS_EXCEPTION(WireError, w.integer(6)); // in the middle of a row
    w.text(u"doğru"_s);
    const Table t = Table::fromPacket(w.finish());
    QCOMPARE(t.rowCount(), 1);
    QCOMPARE(t.intValue(0, 0), 5);
    QCOMPARE(t.stringValue(0, 1), u"doğru"_s);
}

void TestDataPacket::malformed_data()
{
    QTest::addColumn<QByteArray>("packet");

    // The tags come from the enum, so the raw packets use the same tags as the writer.
    const quint8 kInt = quint8(FieldType::Integer);
    const quint8 kBool = quint8(FieldType::Boolean);
    const quint8 kStr = quint8(FieldType::String);

    QTest::newRow("empty") << QByteArray();
    QTest::newRow("bad magic") << RawPacket(0, 0, "VDQ\x02").bytes;
    QTest::newRow("earlier format version") << RawPacket(0, 0, "VDP\x01").bytes;
    QTest::newRow("truncated in header") << fullPacket().left(6);
    QTest::newRow("truncated in column name") << RawPacket(1, 0).byte(5).byte(0).byte('A').bytes;
    QTest::newRow("truncated in column size") << RawPacket(1, 0).byte(1).byte(0).byte('A').byte(kInt).byte(0).bytes;
    // Two Integer columns with 9 rows: A has a 2-byte bitmap and 36 bytes of values, then only 1
    // of B's 2 bitmap bytes is present.
    QTest::newRow("truncated in bitmap") << RawPacket(2, 9).column("A", kInt).column("B", kInt).byte(0).byte(0)
                                              .raw(QByteArray(36, '\0')).byte(0).bytes;
    QTest::newRow("truncated in cell") << RawPacket(1, 1).column("A", kInt).byte(0).byte(1).byte(2).bytes;
    QTest::newRow("truncated in text end") << RawPacket(1, 1).column("A", kStr).byte(0).byte(4).byte(0).bytes;
    QTest::newRow("text longer than packet") << RawPacket(1, 1).column("A", kStr).byte(0).u32(1000).byte('x').bytes;
    QTest::newRow("unknown type tag 0") << RawPacket(1, 0).column("A", 0).bytes;
    QTest::newRow("unknown type tag 8") << RawPacket(1, 0).column("A", 8).bytes;
    // A boolean cell is one byte; 2 must be refused.
    QTest::newRow("boolean byte 2") << RawPacket(1, 1).column("A", kBool).byte(0).byte(2).bytes;
    QTest::newRow("invalid UTF-8 in name") << RawPacket(1, 0).column("A\xff", kInt).bytes;
    QTest::newRow("overlong UTF-8 in name") << RawPacket(1, 0).column("\xc0\xaf", kInt).bytes;
    QTest::newRow("empty name") << RawPacket(1, 0).column("", kInt).bytes;
    QTest::newRow("invalid UTF-8 in cell") << RawPacket(1, 1).column("A", kStr).text("a\xe2\x82").bytes;
    QTest::newRow("surrogate in cell") << RawPacket(1, 1).column("A", kStr).text("\xed\xa0\x80").bytes;
    // "ı" is c4 b1: valid across the column, but each cell holds half of it
    QTest::newRow("character split between cells")
        << RawPacket(1, 2).column("A", kStr).byte(0).u32(1).u32(2).raw("\xc4\xb1").bytes;
    QTest::newRow("text ends descending") << RawPacket(1, 2).column("A", kStr).byte(0).u32(2).u32(1).raw("ab").bytes;
    QTest::newRow("null text with bytes") << RawPacket(1, 1).column("A", kStr).byte(0x01).u32(1).raw("x").bytes;
    // A null cell still has its value slot, which must be zero.
    QTest::newRow("null number not zero") << RawPacket(1, 1).column("A", kInt).byte(0x01).i32(5).bytes;
    QTest::newRow("null boolean set") << RawPacket(1, 1).column("A", kBool).byte(0x01).byte(1).bytes;
    // 0xFFFFFFFF rows are announced, but only one cell's bytes follow.
    QTest::newRow("huge row count") << RawPacket(1, 0xFFFFFFFFu).column("A", kInt).byte(0).i32(1).bytes;
    // Three rows without a single column.
    QTest::newRow("rows without columns") << RawPacket(0, 3).bytes;
    // a packet of null cells spends one bit on each: the count of cells is
    // capped even when the bytes are there
    QTest::newRow("cells past the cap") << [] {
        // 64 columns × 2^20 rows is 67108864 cells; each column's bitmap is 2^20 / 8 = 2^17 bytes,
        // so the 0xff bytes mark every cell null.
        RawPacket p(64, 1u << 20);
        for (int c = 0; c < 64; ++c)
            p.column(("C" + QByteArray::number(c)).constData(), kInt);
        return p.bytes + QByteArray(64 * (1 << 17), '\xff');
    }();
    // 2^20 columns announced, with no definitions following.
    QTest::newRow("too many columns") << RawPacket(1u << 20, 0).bytes;
    QTest::newRow("trailing bytes") << fullPacket() + QByteArray(1, '\0');
    // With one row only bit 0 is used; 0x02 sets bit 1.
    QTest::newRow("stray bitmap bit") << RawPacket(1, 1).column("A", kInt).byte(0x02).i32(1).bytes;
    // With 9 rows the second bitmap byte uses only bit 0, the ninth row; 0x02 points past the last
    // row.
    QTest::newRow("stray bitmap bit, 9 rows")
        << RawPacket(1, 9).column("A", kBool).byte(0).byte(0x02).raw(QByteArray(9, '\0')).bytes;
    QTest::newRow("duplicate column names") << RawPacket(2, 0).column("STOK", kInt).column("STOK", kInt).bytes;
    // Names clash without regard to case, matching indexOf's case-insensitive lookup.
    QTest::newRow("duplicate names in other case") << RawPacket(2, 0).column("stok", kInt).column("STOK", kStr).bytes;
}

void TestDataPacket::malformed()
{
    QFETCH(QByteArray, packet);
    // Each case must raise WireError, neither returning a table nor throwing anything else.
    QVERIFY_THROWS_EXCEPTION(WireError, Table::fromPacket(packet));
}

void TestDataPacket::everyTruncationRaises()
{
    const QByteArray packet = fullPacket();
    // Cuts at every length from 0 to one byte short, so each field of the packet is cut somewhere.
    for (qsizetype n = 0; n < packet.size(); ++n) {
        bool raised = false;
        try {
            Table::fromPacket(packet.left(n));
        } catch (const WireError &) {
            raised = true;
        }
        QVERIFY2(raised, qPrintable(u"cut after %1 bytes"_s.arg(n)));
    }
}

// The packet's texts are checked 32 bytes at a time, short ones a word at
// a time: every kind of good and bad sequence, at every position around
// the block and word edges, and random bytes, must be judged alike by
// both checks and by Qt's decoder.
void TestDataPacket::bulkUtf8CheckAgreesWithScalar()
{
    const QList<QByteArray> pieces = {
        "\xc4\xb1", "\xc5\x9f", "\xe2\x82\xac", "\xf0\x9f\x98\x80", "\xf4\x8f\xbf\xbf", // good
        "\xc0\xaf", "\xc1\xbf", "\xe0\x80\xaf", "\xed\xa0\x80", "\xf0\x80\x80\xaf",  // overlong, surrogate
        "\xf4\x90\x80\x80", "\xf5\x80\x80\x80", "\xff", "\x80", "\xbf\xbf",             // too large, stray
        "\xc4", "\xe2\x82", "\xf0\x9f\x98", "\xc4\xc4\xb1", "\xe2\x28\xa1",             // cut short
    };
    // 26 bytes repeated 6 times gives 156, so insertion points 0 to 100 cross the 32-byte block
    // edges at 32, 64 and 96.
    const QByteArray base = QByteArray("Fren balatas\xc4\xb1 \xc3\x96n tak\xc4\xb1m ").repeated(6);
    // Qt's decoder is the judge neither check is built on; it matters for
    // texts under a block, where the bulk check is the byte-by-byte one
    auto agree = [](const QByteArray &s) {
        // Stateless, so nothing carries over between calls.
        QStringDecoder qt(QStringDecoder::Utf8, QStringDecoder::Flag::Stateless);
        const QString decoded = qt.decode(s); // decoding runs when the result is taken
        const bool valid = !qt.hasError();
        // Both checks must return exactly what Qt decided, whether the text is valid or not.
        return isValidUtf8Bulk(s.constData(), s.size()) == valid && isValidUtf8(s.constData(), s.size()) == valid;
    };
    for (const QByteArray &piece : pieces) {
        for (int at = 0; at <= 100; ++at) {
            QByteArray s = base;
            // An insertion can land inside a letter of base, as at offset 13 inside the first "ı",
            // making even a good piece invalid; the checks must still agree.
            s.insert(at, piece);
            QVERIFY2(agree(s), qPrintable(u"piece %1 at %2"_s.arg(QString::fromLatin1(piece.toHex())).arg(at)));
            // The prefix ends right after the piece, so a cut-short piece sits at the very end of
            // the text.
            QVERIFY2(agree(s.left(at + piece.size())), qPrintable(u"piece %1 ending at %2"_s
                                                                      .arg(QString::fromLatin1(piece.toHex()))
                                                                      .arg(at + piece.size())));
        }
    }
    // short texts: every length around the eight-byte words, a bad byte
    // last, first or nowhere
    for (int size = 0; size <= 17; ++size) {
        const QByteArray ascii(size, 'a');
        QVERIFY2(agree(ascii), qPrintable(u"ASCII of %1 bytes"_s.arg(size)));
        for (const QByteArray &piece : pieces) {
            QVERIFY2(agree(ascii + piece), qPrintable(u"%1 bytes, then %2"_s.arg(size).arg(QString::fromLatin1(piece.toHex()))));
            QVERIFY2(agree(piece + ascii), qPrintable(u"%1, then %2 bytes"_s.arg(QString::fromLatin1(piece.toHex())).arg(size)));
        }
    }
    // A fixed seed makes a failing text reproducible; the failure message prints it in hex.
    QRandomGenerator rng(7);
    for (int i = 0; i < 20000; ++i) {
        QByteArray s(int(rng.bounded(200)), Qt::Uninitialized);
        for (char &c : s) {
            // mostly ASCII and two-byte letters, so that long valid runs occur
            const quint32 kind = rng.bounded(10);
            // About 60% printable ASCII (0x20 to 0x7e), 20% the lead bytes 0xc4 or 0xc5, and 20%
            // any byte from 0x80 to 0xff, so a lead followed by a continuation byte forms a valid
            // letter.
            c = char(kind < 6 ? 0x20 + rng.bounded(0x5f) : kind < 8 ? 0xc4 + rng.bounded(2) : 0x80 + rng.bounded(0x80));
        }
        QVERIFY2(agree(s), qPrintable(QString::fromLatin1(s.toHex())));
    }
}

QTEST_GUILESS_MAIN(TestDataPacket)
#include "tst_datapacket.moc"
