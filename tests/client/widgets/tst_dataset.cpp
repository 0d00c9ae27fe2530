/*
 * Tests widgets::DataSet against packets built with wire::PacketWriter: loading, reading cells by
 * row and by field name or index, locate, post, display formatting, date text, and the batching of
 * reset signals by disableControls and enableControls. Each slot builds its own DataSet, mostly
 * from basketPacket(), so no state carries between tests. QSignalSpy counts the reset and
 * valueChanged signals, and bad posts or loads are expected to throw WireError while the loaded
 * content stays as it was.
 */
#include "client/widgets/dataset.h"
#include "wire/datapacket.h"
#include "wire/wireerror.h"

#include <QRandomGenerator>
#include <QSignalSpy>
#include <QTest>

#include <limits>

using namespace Qt::StringLiterals;
using namespace wire;
using widgets::DataSet;

namespace {

// a basket-like packet: number, code, selection flag, price
QByteArray basketPacket()
{
    // The column order fixes the indexes the tests use: 0 SIRANO, 1 STOKKODU, 2 SECIM, 3 FIYAT, 4
    // MIKTAR.
    PacketWriter w({{u"SIRANO"_s, FieldType::Integer, 0},
                    {u"STOKKODU"_s, FieldType::String, 20},
                    {u"SECIM"_s, FieldType::Boolean, 0},
                    {u"FIYAT"_s, FieldType::Float, 0},
                    {u"MIKTAR"_s, FieldType::Float, 0}});
    w.integer(10).text(u"FR-001"_s).boolean(false).real(1234.567).real(2);
    w.integer(20).text(u"Şanzıman"_s).boolean(true).real(0.125).real(1);
    // null() makes cell (2, 4) the only null in the packet, which the null checks rely on.
    w.integer(30).text(u"ığüşöç"_s).boolean(false).real(-5.5).null();
    return w.finish();
}

// A one-field packet, used as a first load that a second load replaces while controls are
// disabled.
QByteArray otherPacket()
{
    PacketWriter w({{u"A"_s, FieldType::Integer, 0}});
    w.integer(1);
    return w.finish();
}

} // namespace

class TestDataSet : public QObject
{
    Q_OBJECT

private slots:
    void loadAndRead();
    void emptyTable();
    void locate_data();
    void locate();
    void locateTextInNumberField();
    void post();
    void postRefusesBadValues();
    void displayFormat();
    void dateTextMatchesQDateTime();
    void controlsGiveOneReset();
    void malformedLoadKeepsContent();
};

// Field lookups ignore case, and an unknown field or an out-of-range row (3, -1) reads as an
// invalid QVariant rather than failing.
void TestDataSet::loadAndRead()
{
    DataSet ds;
    QVERIFY(!ds.isActive());
    QVERIFY(!ds.hasRows());
    QSignalSpy resets(&ds, &DataSet::reset);
    ds.loadPacket(basketPacket());
    // A single load announces itself with exactly one reset.
    QCOMPARE(resets.count(), 1);
    QVERIFY(ds.isActive());
    QVERIFY(ds.hasRows());
    QCOMPARE(ds.recordCount(), 3);
    QCOMPARE(ds.fieldCount(), 5);
    QVERIFY(ds.hasField(u"stokkodu"));
    QVERIFY(!ds.hasField(u"YOK"));

    QCOMPARE(ds.value(0, u"STOKKODU"), QVariant(u"FR-001"_s));
    QCOMPARE(ds.value(2, u"sirano"), QVariant(30));
    QVERIFY(!ds.value(0, u"YOK").isValid());
    QVERIFY(!ds.value(3, u"SIRANO").isValid());
    QVERIFY(!ds.value(-1, u"SIRANO").isValid());
    QVERIFY(ds.isNull(2, 4));
    QCOMPARE(ds.displayText(1, u"STOKKODU"), u"Şanzıman"_s);
    // Row 5 of 3 gives an empty string, not an error.
    QCOMPARE(ds.displayText(5, u"STOKKODU"), QString());

    ds.close();
    QVERIFY(!ds.isActive());
    QCOMPARE(ds.recordCount(), 0);
}

// A packet with fields but no rows is active yet empty, so row 0 reads invalid and locate finds
// nothing.
void TestDataSet::emptyTable()
{
    DataSet ds;
    PacketWriter w({{u"A"_s, FieldType::Integer, 0}});
    ds.loadPacket(w.finish());
    QVERIFY(ds.isActive());
    QVERIFY(ds.isEmpty());
    QVERIFY(!ds.hasRows());
    QVERIFY(!ds.value(0, u"A").isValid());
    QCOMPARE(ds.locate(u"A", 1), -1);
}

// Each case gives a field name, the value to look for and the first matching row, or -1.
void TestDataSet::locate_data()
{
    QTest::addColumn<QString>("field");
    QTest::addColumn<QVariant>("wanted");
    QTest::addColumn<int>("row"); // -1: not found

    QTest::newRow("integer") << u"SIRANO"_s << QVariant(20) << 1;
    // The double 30.0 matches the integer cell 30, so values are compared as numbers across int
    // and double.
    QTest::newRow("integer as double") << u"SIRANO"_s << QVariant(30.0) << 2;
    QTest::newRow("integer absent") << u"SIRANO"_s << QVariant(25) << -1;
    QTest::newRow("string") << u"STOKKODU"_s << QVariant(u"Şanzıman"_s) << 1;
    QTest::newRow("string other field case") << u"stokkodu"_s << QVariant(u"ığüşöç"_s) << 2;
    // A prefix of "FR-001" does not match, so strings are compared whole.
    QTest::newRow("string absent") << u"STOKKODU"_s << QVariant(u"FR-00"_s) << -1;
    QTest::newRow("double") << u"FIYAT"_s << QVariant(0.125) << 1;
    QTest::newRow("double negative") << u"FIYAT"_s << QVariant(-5.5) << 2;
    QTest::newRow("double from integer") << u"MIKTAR"_s << QVariant(1) << 1;
    // Row 2's MIKTAR is null, and 0.0 must not match it as if null were zero.
    QTest::newRow("null cell never matches") << u"MIKTAR"_s << QVariant(0.0) << -1;
    QTest::newRow("boolean") << u"SECIM"_s << QVariant(true) << 1;
    QTest::newRow("unknown field") << u"YOK"_s << QVariant(1) << -1;
}

void TestDataSet::locate()
{
    QFETCH(QString, field);
    QFETCH(QVariant, wanted);
    QFETCH(int, row);

    DataSet ds;
    ds.loadPacket(basketPacket());
    QCOMPARE(ds.locate(field, wanted), row);
}

// a text that is no number must not match the zeros of a numeric field
void TestDataSet::locateTextInNumberField()
{
    PacketWriter w({{u"NO"_s, FieldType::Integer, 0}, {u"TUTAR"_s, FieldType::Float, 0}});
    w.integer(5).real(7.5);
    w.integer(0).real(0.0);
    DataSet ds;
    ds.loadPacket(w.finish());
    QCOMPARE(ds.locate(u"TUTAR", u"abc"_s), -1);
    QCOMPARE(ds.locate(u"NO", u"yok"_s), -1);
    QCOMPARE(ds.locate(u"TUTAR", QString()), -1);
    // a text that is a number still finds its row
    QCOMPARE(ds.locate(u"TUTAR", u"0"_s), 1);
    QCOMPARE(ds.locate(u"TUTAR", u"7.5"_s), 0);
}

// post writes by row and field index and emits valueChanged(row, field) once per call.
void TestDataSet::post()
{
    DataSet ds;
    ds.loadPacket(basketPacket());
    QSignalSpy changed(&ds, &DataSet::valueChanged);

    ds.post(0, ds.fieldIndex(u"SECIM"), true);
    // Text posted to a float field is converted, so it reads back as the double 12.75.
    ds.post(2, ds.fieldIndex(u"FIYAT"), u"12.75"_s);
    // An integer posted to a float field reads back as the double 3.0.
    ds.post(2, ds.fieldIndex(u"MIKTAR"), 3);
    QCOMPARE(changed.count(), 3);
    // The first signal carries row 0 and field 2 (SECIM).
    QCOMPARE(changed.at(0), (QVariantList{0, 2}));
    QCOMPARE(ds.value(0, 2), QVariant(true));
    QCOMPARE(ds.value(2, 3), QVariant(12.75));
    QCOMPARE(ds.value(2, 4), QVariant(3.0));
    QVERIFY(!ds.isNull(2, 4));
    // other rows keep the loaded values
    QCOMPARE(ds.value(1, 2), QVariant(true));
    QCOMPARE(ds.value(1, 3), QVariant(0.125));
    // an edit is found by locate
    QCOMPARE(ds.locate(u"FIYAT", 12.75), 2);
    // a null can be posted too
    ds.post(0, 3, QVariant());
    QVERIFY(ds.isNull(0, 3));
    // a reload drops every local edit
    ds.loadPacket(basketPacket());
    QCOMPARE(ds.value(0, 2), QVariant(false));
}

// Each refused post throws WireError and leaves the cell unchanged: non-numeric text into the
// float field 3 or the integer field 0, row 3 past the last row, field 5 past the last field.
void TestDataSet::postRefusesBadValues()
{
    DataSet ds;
    ds.loadPacket(basketPacket());
    QVERIFY_THROWS_EXCEPTION(WireError, ds.post(0, 3, u"on iki"_s));
    QVERIFY_THROWS_EXCEPTION(WireError, ds.post(0, 0, u"x"_s));
    QVERIFY_THROWS_EXCEPTION(WireError, ds.post(3, 0, 1));
    QVERIFY_THROWS_EXCEPTION(WireError, ds.post(0, 5, 1));
    QCOMPARE(ds.value(0, 3), QVariant(1234.567));
    QCOMPARE(ds.value(0, 0), QVariant(10));
}

void TestDataSet::displayFormat()
{
    DataSet ds;
    // The locale is set before the load and still applies afterwards; Turkish groups with '.' and
    // uses ',' for decimals.
    ds.setLocale(QLocale(QLocale::Turkish));
    ds.loadPacket(basketPacket());
    // The pattern applies only to float fields, e.g. 1234.567 shows as "1.234,57" and 0.125 as
    // "0,13".
    ds.setFloatDisplayFormat(u"#,###,##0.00"_s);
    const int price = ds.fieldIndex(u"FIYAT");
    QCOMPARE(ds.displayFormat(price), u"#,###,##0.00"_s);
    QCOMPARE(ds.displayFormat(0), QString()); // integer fields get no format
    QCOMPARE(ds.displayText(0, price), u"1.234,57"_s);
    QCOMPARE(ds.displayText(1, price), u"0,13"_s);
    QCOMPARE(ds.displayText(2, price), u"-5,50"_s);
    QCOMPARE(ds.displayText(2, 4), QString()); // null
    QCOMPARE(ds.displayText(1, 1), u"Şanzıman"_s);
    // A seven-digit value checks grouping with two separators: "1.234.567,89".
    ds.post(0, price, 1234567.891);
    QCOMPARE(ds.displayText(0, price), u"1.234.567,89"_s);
    // a new load drops the formats with the rest
    ds.loadPacket(basketPacket());
    QCOMPARE(ds.displayFormat(price), QString());
}

// Dates are written without building a QDateTime per cell: the text must
// be the one QDateTime gives for the same stored value, midnight (date
// only), times with milliseconds, dates before the epoch and far ahead.
void TestDataSet::dateTextMatchesQDateTime()
{
    // The reference text comes from wire::oleDateAsUtc: a midnight time prints the date alone, any
    // other time prints to the second.
    auto expected = [](double ole) {
        const QDateTime dt = wire::oleDateAsUtc(ole);
        if (dt.time() == QTime(0, 0))
            return dt.date().toString(u"dd.MM.yyyy");
        return dt.toString(u"dd.MM.yyyy HH:mm:ss");
    };
    // Hand-picked edge values: zero, negative days, a negative day with a fraction, a time just
    // before midnight, a tiny fraction, very large values and NaN.
    QList<double> values = {0.0, 2.0, -1.0, -1.5, 45382.25, 45382.999999, 2958465.0, 1e-9, -700000.0, 3.1e6,
                            std::numeric_limits<double>::quiet_NaN()};
    // The fixed seed makes the 400000 random cases repeatable: each pass adds a whole day in
    // [-20000, 90000) and the same day plus a millisecond-step fraction of the day.
    QRandomGenerator rng(5);
    for (int i = 0; i < 200000; ++i) {
        const double day = double(rng.bounded(110000)) - 20000;
        values << day << day + double(rng.bounded(86400000)) / 86400000.0;
    }
    for (double ole : values)
        QCOMPARE(DataSet::dateText(ole), expected(ole));
}

// Between disable and enable no reset or valueChanged is emitted; the outermost enable emits one
// reset if anything changed meanwhile.
void TestDataSet::controlsGiveOneReset()
{
    DataSet ds;
    QSignalSpy resets(&ds, &DataSet::reset);
    QSignalSpy values(&ds, &DataSet::valueChanged);

    ds.disableControls();
    QVERIFY(ds.controlsDisabled());
    ds.loadPacket(otherPacket());
    ds.loadPacket(basketPacket());
    ds.post(0, 2, true);
    QCOMPARE(resets.count(), 0);
    QCOMPARE(values.count(), 0);
    ds.enableControls();
    // One reset covers both loads and the post.
    QCOMPARE(resets.count(), 1);
    QVERIFY(!ds.controlsDisabled());

    // nested: only the outermost enable announces
    ds.disableControls();
    ds.disableControls();
    ds.loadPacket(basketPacket());
    ds.enableControls();
    // The inner enable of a nested pair stays silent; only the second enable emits.
    QCOMPARE(resets.count(), 1);
    ds.enableControls();
    QCOMPARE(resets.count(), 2);

    // nothing changed meanwhile: nothing announced
    ds.disableControls();
    ds.enableControls();
    QCOMPARE(resets.count(), 2);
    ds.enableControls(); // unbalanced enable is harmless
    QCOMPARE(resets.count(), 2);
}

// A failed load must keep the previous rows, local edits included, and emit no reset.
void TestDataSet::malformedLoadKeepsContent()
{
    DataSet ds;
    ds.loadPacket(basketPacket());
    ds.post(0, 2, true);
    QSignalSpy resets(&ds, &DataSet::reset);

    QByteArray broken = basketPacket();
    // Cutting three bytes off the end leaves the packet incomplete, so loadPacket must throw.
    broken.chop(3);
    QVERIFY_THROWS_EXCEPTION(WireError, ds.loadPacket(broken));
    QVERIFY_THROWS_EXCEPTION(WireError, ds.loadPacket(QByteArray("garbage")));
    QCOMPARE(resets.count(), 0);
    QCOMPARE(ds.recordCount(), 3);
    QCOMPARE(ds.value(0, 2), QVariant(true));
    QCOMPARE(ds.value(1, u"STOKKODU"), QVariant(u"Şanzıman"_s));
}

// The test class is declared in this .cpp with Q_OBJECT, so the generated moc file must be
// included here.
QTEST_GUILESS_MAIN(TestDataSet)
#include "tst_dataset.moc"
