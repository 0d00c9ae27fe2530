/*
 * Checks the wire decimal helpers against fixed tables and against QLocale. Each rounding row
 * pairs an input with two results: the text roundedDecimalText should give at two places, and the
 * double round2 should return. Further rows cover other place counts, non-finite input and
 * pattern-driven formatting in the Turkish locale. A random sweep of two million amounts compares
 * a FloatFormat, built once, with QLocale::toString, so that money written without asking the
 * locale per cell reads the same.
 */
#include <wire/decimal.h>

#include <QRandomGenerator>
#include <QTest>

#include <cmath>
#include <limits>

using namespace Qt::StringLiterals;

class TestDecimal : public QObject
{
    Q_OBJECT

private slots:
    void rounding_data();
    void rounding();
    void otherPlaces();
    void formatFloat_data();
    void formatFloat();
    void moneyMatchesQLocale();
};

void TestDecimal::rounding_data()
{
    QTest::addColumn<double>("value");
    QTest::addColumn<QString>("text");
    QTest::addColumn<double>("rounded");

    QTest::newRow("0.5") << 0.5 << u"0.50"_s << 0.5;
    QTest::newRow("zero") << 0.0 << u"0.00"_s << 0.0;
    QTest::newRow("1234.567") << 1234.567 << u"1234.57"_s << 1234.57;
    // The row name says the stored double of 1234.565 lies just below the half, yet 1234.57 is
    // expected. The helpers therefore round the decimal as written, not the binary value. The
    // 1.005 and -2.345 rows rely on the same rule.
    QTest::newRow("1234.565 (binary a hair below)") << 1234.565 << u"1234.57"_s << 1234.57;
    QTest::newRow("1234.564") << 1234.564 << u"1234.56"_s << 1234.56;
    QTest::newRow("-2.345") << -2.345 << u"-2.35"_s << -2.35;
    // 0.125 is exact in binary, so this row shows that a true half rounds away from zero: 0.13,
    // not 0.12.
    QTest::newRow("0.125") << 0.125 << u"0.13"_s << 0.13;
    QTest::newRow("1.005") << 1.005 << u"1.01"_s << 1.01;
    QTest::newRow("0.995 carries into the integer") << 0.995 << u"1.00"_s << 1.0;
    QTest::newRow("99.995 carries two places") << 99.995 << u"100.00"_s << 100.0;
    QTest::newRow("1e-9") << 1e-9 << u"0.00"_s << 0.0;
    // When a negative value rounds to zero, the expected text is an unsigned 0.00, and round2 must
    // return +0.0. The sign check in rounding() enforces this.
    QTest::newRow("-1e-9 rounds to unsigned zero") << -1e-9 << u"0.00"_s << 0.0;
    QTest::newRow("-0.004 rounds to unsigned zero") << -0.004 << u"0.00"_s << 0.0;
    QTest::newRow("-0.005 rounds away from zero") << -0.005 << u"-0.01"_s << -0.01;
    QTest::newRow("-0.0") << -0.0 << u"0.00"_s << 0.0;
    QTest::newRow("large") << 123456789012.345 << u"123456789012.35"_s << 123456789012.35;
    // In binary, 0.1 + 0.2 is 0.30000000000000004; it must still round to 0.30.
    QTest::newRow("sum of tenths") << (0.1 + 0.2) << u"0.30"_s << 0.3;
    QTest::newRow("integer") << 42.0 << u"42.00"_s << 42.0;
}

void TestDecimal::rounding()
{
    QFETCH(double, value);
    QFETCH(QString, text);
    QFETCH(double, rounded);
    QCOMPARE(wire::roundedDecimalText(value, 2), text);
    const double r = wire::round2(value);
    QCOMPARE(r, rounded);
    // -0.0 == 0.0 is true for doubles, so the comparison above cannot see the sign of zero;
    // signbit checks it apart.
    if (rounded == 0.0)
        QVERIFY2(!std::signbit(r), "a rounded zero carries no sign");
}

void TestDecimal::otherPlaces()
{
    // At zero places, halves also go away from zero: 2.5 gives 3 and -2.5 gives -3.
    QCOMPARE(wire::roundedDecimalText(2.5, 0), u"3"_s);
    QCOMPARE(wire::roundedDecimalText(-2.5, 0), u"-3"_s);
    QCOMPARE(wire::roundedDecimalText(2.4, 0), u"2"_s);
    QCOMPARE(wire::roundedDecimalText(1.23456, 4), u"1.2346"_s);
    // NaN yields the bare text 0, with no decimals, even though two places are asked for.
    QCOMPARE(wire::roundedDecimalText(std::numeric_limits<double>::quiet_NaN(), 2), u"0"_s);
    // Infinity is mapped to zero, not carried through.
    QCOMPARE(wire::round2(std::numeric_limits<double>::infinity()), 0.0);
}

void TestDecimal::formatFloat_data()
{
    QTest::addColumn<double>("value");
    QTest::addColumn<QString>("pattern");
    QTest::addColumn<QString>("text");

    // In these patterns a comma marks grouping, 0 marks a required digit and # an optional one.
    // The Turkish locale puts a dot between groups and a comma before the decimals, so 1234.567
    // reads 1.234,57.
    const QString money = u"#,###,##0.00"_s;
    QTest::newRow("1234.567") << 1234.567 << money << u"1.234,57"_s;
    QTest::newRow("1234567.891") << 1234567.891 << money << u"1.234.567,89"_s;
    QTest::newRow("negative") << -1234.5 << money << u"-1.234,50"_s;
    // -0.001 rounds to zero and loses its minus sign, as in the rounding table.
    QTest::newRow("negative rounding to zero") << -0.001 << money << u"0,00"_s;
    QTest::newRow("zero") << 0.0 << money << u"0,00"_s;
    QTest::newRow("below one") << 0.5 << money << u"0,50"_s;
    // 999.999 rounds up to 1000.00 and so gains a group separator. Grouping has to follow the
    // rounding, not precede it.
    QTest::newRow("three digits, no separator") << 999.999 << money << u"1.000,00"_s;
    QTest::newRow("billions") << 1234567890.0 << money << u"1.234.567.890,00"_s;
    // Two zeros before the point require at least two integer digits: 5.5 pads to 05,50, while
    // 12345.5 is unaffected.
    QTest::newRow("two required integer digits") << 5.5 << u"#,###,##00.00"_s << u"05,50"_s;
    QTest::newRow("two required, larger") << 12345.5 << u"#,###,##00.00"_s << u"12.345,50"_s;
    QTest::newRow("two required, zero") << 0.0 << u"#,###,##00.00"_s << u"00,00"_s;
    QTest::newRow("no grouping") << 1234.5 << u"0.00"_s << u"1234,50"_s;
    QTest::newRow("optional decimals") << 1.5 << u"0.##"_s << u"1,5"_s;
    // With only optional decimals and no fraction left, the decimal comma is dropped as well.
    QTest::newRow("optional decimals, integer") << 2.0 << u"0.##"_s << u"2"_s;
    QTest::newRow("no decimals") << 2.5 << u"#,##0"_s << u"3"_s;
    QTest::newRow("NaN shown as zero") << std::numeric_limits<double>::quiet_NaN() << money << u"0,00"_s;
}

void TestDecimal::formatFloat()
{
    QFETCH(double, value);
    QFETCH(QString, pattern);
    QFETCH(QString, text);
    QCOMPARE(wire::formatFloat(value, pattern, QLocale(QLocale::Turkish)), text);
}

// Grids format money without asking the locale per cell: two million
// amounts from kuruş to billions, away from exact halves, must read as
// QLocale writes them.
void TestDecimal::moneyMatchesQLocale()
{
    const QLocale tr(QLocale::Turkish);
    const wire::FloatFormat money(u"#,###,##0.00"_s, tr);
    // The fixed seed makes every run draw the same two million values, so a failure can be
    // repeated.
    QRandomGenerator rng(11);
    for (int i = 0; i < 2000000; ++i) {
        // bounded(12) gives 0 to 11, so magnitude runs from 1 to 1e11. The amount is then 1 to
        // magnitude cents, which is up to one billion whole units.
        const double magnitude = std::pow(10.0, double(rng.bounded(12)));
        const double cents = 1 + std::floor(rng.generateDouble() * magnitude);
        // The offset is 0.00001 to 0.00400 either way, always under half a cent. For example, 1234
        // cents plus 0.00201 is 12.34201, which still rounds to 12.34, and no value sits on an
        // exact half.
        const double offset = (0.00001 + double(rng.bounded(400)) / 100000.0) * (rng.bounded(2) ? 1 : -1);
        // One value in four is made negative.
        const double v = (cents / 100.0 + offset) * (rng.bounded(4) == 0 ? -1 : 1);
        const QString ours = money.format(v);
        const QString theirs = tr.toString(v, 'f', 2);
        // On a mismatch, the value is printed with 17 significant digits, which is enough to
        // reproduce the exact double.
        if (ours != theirs)
            QFAIL(qPrintable(u"%1: %2, QLocale %3"_s.arg(v, 0, 'g', 17).arg(ours, theirs)));
    }
}

QTEST_GUILESS_MAIN(TestDecimal)
#include "tst_decimal.moc"
