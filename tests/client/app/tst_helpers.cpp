/*
 * Tests small helpers. SayiyaCevir rounds to two decimals with halves away from zero.
 * ParaBicimiVer gives float columns a grouped two-decimal form in the data set's locale while
 * integer columns stay plain. DoluMu and SeciliVarMi are checked over a table's rows and its SEC
 * column, UrlKodla must leave only ASCII, and IESurumuAl must give 0 off Windows. Tables are built
 * with wire::PacketWriter, from a field list and then each row's values in field order.
 */
#include "client/app/helpers.h"

#include "client/widgets/dataset.h"

#include <QTest>

using namespace Qt::StringLiterals;

namespace {

// a basket-like table: SEC flags and one money column
wire::Table basket(const QList<int> &selection)
{
    // Each row writes SEC, TUTAR and ADET in the declared order, and only SEC varies: {0, 0, 1}
    // gives three rows with the last one selected.
    wire::PacketWriter w({{u"SEC"_s, wire::FieldType::Integer, 0},
                          {u"TUTAR"_s, wire::FieldType::Float, 0},
                          {u"ADET"_s, wire::FieldType::Integer, 0}});
    for (int sec : selection)
        w.integer(sec).real(1234.567).integer(3);
    return wire::Table::fromPacket(w.finish());
}

} // namespace

class TestHelpers : public QObject
{
    Q_OBJECT

private slots:
    void sayiyaCevir_data()
    {
        QTest::addColumn<double>("value");
        QTest::addColumn<double>("expected");
        QTest::newRow("no leading zero needed") << 0.5 << 0.5;
        // These rows pin both rounding directions and the half case on each sign: 1234.565 must
        // give 1234.57 and -2.345 must give -2.35.
        QTest::newRow("rounds down") << 1234.564 << 1234.56;
        QTest::newRow("rounds up") << 1234.567 << 1234.57;
        QTest::newRow("half away from zero") << 1234.565 << 1234.57;
        QTest::newRow("negative half") << -2.345 << -2.35;
        // 0.004 lies below half a cent, so it rounds to 0.0.
        QTest::newRow("tiny") << 0.004 << 0.0;
        QTest::newRow("millions") << 9876543.219 << 9876543.22;
    }
    void sayiyaCevir()
    {
        QFETCH(double, value);
        QFETCH(double, expected);
        QCOMPARE(SayiyaCevir(value), expected);
    }

    void paraBicimi_data()
    {
        QTest::addColumn<double>("value");
        QTest::addColumn<QString>("turkish");
        QTest::addColumn<QString>("english");
        QTest::newRow("thousands") << 1234.567 << u"1.234,57"_s << u"1,234.57"_s;
        // Zero and values below one keep a single leading digit, with two decimals always shown.
        QTest::newRow("zero keeps one digit") << 0.0 << u"0,00"_s << u"0.00"_s;
        QTest::newRow("below one") << 0.5 << u"0,50"_s << u"0.50"_s;
        QTest::newRow("millions") << 1234567.891 << u"1.234.567,89"_s << u"1,234,567.89"_s;
        QTest::newRow("negative") << -1500.0 << u"-1.500,00"_s << u"-1,500.00"_s;
    }
    void paraBicimi()
    {
        QFETCH(double, value);
        QFETCH(QString, turkish);
        QFETCH(QString, english);

        wire::PacketWriter w({{u"TUTAR"_s, wire::FieldType::Float, 0}, {u"ADET"_s, wire::FieldType::Integer, 0}});
        w.real(value).integer(1234);
        widgets::DataSet ds;
        ds.setTable(wire::Table::fromPacket(w.finish()));
        // The format is set once and the locale changed afterwards, so displayText must apply the
        // locale at display time: the same 1234.567 shows as 1.234,57 and 1,234.57.
        ParaBicimiVer(ds);

        ds.setLocale(QLocale(QLocale::Turkish, QLocale::Turkey));
        QCOMPARE(ds.displayText(0, 0), turkish);
        ds.setLocale(QLocale(QLocale::English, QLocale::UnitedStates));
        QCOMPARE(ds.displayText(0, 0), english);
        // integer fields keep their plain form
        QCOMPARE(ds.displayText(0, 1), u"1234"_s);
    }

    void seciliVarMi_data()
    {
        QTest::addColumn<QList<int>>("selection");
        QTest::addColumn<bool>("expected");
        QTest::newRow("none selected") << QList<int>{0, 0, 0} << false;
        QTest::newRow("last selected") << QList<int>{0, 0, 1} << true;
        QTest::newRow("first selected") << QList<int>{1, 0, 0} << true;
        QTest::newRow("empty") << QList<int>{} << false;
    }
    void seciliVarMi()
    {
        QFETCH(QList<int>, selection);
        QFETCH(bool, expected);
        widgets::DataSet ds;
        ds.setTable(basket(selection));
        // DoluMu holds for any row whatever its SEC, while SeciliVarMi needs some row with SEC
        // set, so {0, 0, 0} is full but has nothing selected.
        QCOMPARE(DoluMu(ds), !selection.isEmpty());
        QCOMPARE(SeciliVarMi(ds), expected);
    }

    void closedDataSetIsNeitherFullNorSelected()
    {
        // A data set that was never given a table answers false to both rather than failing.
        widgets::DataSet ds;
        QVERIFY(!DoluMu(ds));
        QVERIFY(!SeciliVarMi(ds));
    }

    void urlKodla()
    {
        const QString url = u"http://b2b.example.com:8080/velkart.html?carino=12&sube=MERKEZ&firmasi=ÖZ ŞAHİN OTO&bakiye=1.234,50"_s;
        const QString encoded = UrlKodla(url);
        QVERIFY(encoded.startsWith(u"http://b2b.example.com:8080/velkart.html?carino=12&sube=MERKEZ&firmasi="_s));
        // Spaces in the company name must be encoded, not left as they are.
        QVERIFY(!encoded.contains(u' '));
        QVERIFY(encoded.contains(u"%C3%96Z%20%C5%9EAH%C4%B0N"_s));
        // Every character of the result must be ASCII, so the Turkish letters are encoded too.
        for (QChar c : encoded)
            QVERIFY(c.unicode() < 128);
    }

    void noInternetExplorerOutsideWindows()
    {
#ifndef Q_OS_WIN
        // Checked only outside Windows; on Windows this test asserts nothing.
        QCOMPARE(IESurumuAl(), 0);
#endif
    }
};

QTEST_GUILESS_MAIN(TestHelpers)
#include "tst_helpers.moc"
