/*
 * Tests the quick-order helpers: parseQuickOrder turns pasted text into lines of code and
 * quantity, codeKey folds a code into a comparison key, and resolveCode matches a code against a
 * stock search's answer. The parsing cases compare a flat string form of each parsed line, so one
 * column shows both the code and whether its quantity was accepted. The resolution cases build an
 * answer table with wire::PacketWriter and check the state, exactness, candidate barcodes and
 * match count. The last case checks which row fields StockChoice::fromRow puts into the basket
 * line.
 */
#include "client/catalogue/quickorderlist.h"
#include "client/catalogue/quickorderresolve.h"
#include "wire/datapacket.h"

#include <QTest>

using namespace Qt::StringLiterals;

namespace {

// an item as "code=quantity", or "code=!" when it cannot be ordered as written
QStringList itemsOf(const QString &text)
{
    // A line whose problem text is non-empty prints "!" instead of its quantity, so a refused "x0"
    // reads "FIL000082=!" whatever number was parsed.
    QStringList out;
    for (const QuickOrderLine &l : parseQuickOrder(text))
        out << l.code + u'=' + (l.problem.isEmpty() ? QString::number(l.quantity) : u"!"_s);
    return out;
}

// a stock search's answer with the fields the resolution reads
wire::Table stocks(const QList<QList<QVariant>> &rows)
{
    using T = wire::FieldType;
    // The values in stock() must follow this column order, because the writer is fed one value at
    // a time with no column name; KDV is the eighth column and K the ninth, which
    // aChoiceCarriesTheDialogsLine indexes as row[7] and row[8].
    wire::PacketWriter w({{u"STOK_STOKNO"_s, T::Integer, 0},
                          {u"BARKOD"_s, T::String, 50},
                          {u"ADI"_s, T::String, 150},
                          {u"MARKA"_s, T::String, 50},
                          {u"OEM1"_s, T::String, 40},
                          {u"URETICIKODU"_s, T::String, 40},
                          {u"FINISHKOD"_s, T::String, 30},
                          {u"KDV"_s, T::Float, 0},
                          {u"K"_s, T::Integer, 0},
                          {u"FIYAT"_s, T::Float, 0},
                          {u"IND1"_s, T::Float, 0},
                          {u"IND2"_s, T::Float, 0},
                          {u"IND3"_s, T::Float, 0},
                          {u"IND4"_s, T::Float, 0}});
    // Rows are flattened into one stream of values, so each inner list must hold exactly one value
    // per column or every later field shifts.
    for (const auto &row : rows) {
        for (const QVariant &v : row)
            w.value(v);
    }
    // The finished packet is read back into a Table, the same form resolveCode reads from a
    // search.
    return wire::Table::fromPacket(w.finish());
}

// Builds one row in the header's order: the name comes from stokno, the brand is fixed, KDV is 20,
// K is 0, the price is 100 and the rates are 10, 5, 0 and 0; an empty QString leaves that code
// column blank.
QList<QVariant> stock(int stokno, const QString &barkod, const QString &oem, const QString &maker,
                      const QString &finish)
{
    return {stokno, barkod, u"PARÇA %1"_s.arg(stokno), u"Bosch"_s, oem, maker, finish, 20.0, 0, 100.0, 10.0, 5.0,
            0.0, 0.0};
}

// Candidates are listed in the order the resolution returned them, so the expected lists also
// check that order.
QStringList barcodesOf(const CodeResolution &r)
{
    QStringList out;
    for (const StockChoice &c : r.stocks)
        out << c.line.barkod;
    return out;
}

} // namespace

// No server or window is needed, so these cases run under QTEST_GUILESS_MAIN.
class TestQuickOrderList : public QObject
{
    Q_OBJECT

private slots:
    // Each row pairs pasted text with the items in itemsOf's form, and together the rows fix which
    // numbers count as quantities.
    void linesSplitIntoCodeAndQuantity_data()
    {
        QTest::addColumn<QString>("text");
        QTest::addColumn<QStringList>("items");
        // Items on one line are split at commas, and "2 adet" still splits off as the quantity of
        // a code that contains blanks.
        QTest::newRow("a mail's line of three")
            << u"BRE000003 x4, 0 986 424 797 2 adet, FIL000082"_s
            << QStringList{u"BRE000003=4"_s, u"0 986 424 797=2"_s, u"FIL000082=1"_s};
        QTest::newRow("x after a blank") << u"FIL000082 x 12"_s << QStringList{u"FIL000082=12"_s};
        QTest::newRow("star glued") << u"FIL000082*3"_s << QStringList{u"FIL000082=3"_s};
        QTest::newRow("adet glued to the number") << u"FIL000082 5adet"_s << QStringList{u"FIL000082=5"_s};
        QTest::newRow("ad. abbreviated") << u"FIL000082 5 ad."_s << QStringList{u"FIL000082=5"_s};
        QTest::newRow("AD in capitals") << u"FIL000082 7 AD"_s << QStringList{u"FIL000082=7"_s};
        QTest::newRow("4x before") << u"4x BRE000003"_s << QStringList{u"BRE000003=4"_s};
        QTest::newRow("4 x before") << u"4 x BRE000003"_s << QStringList{u"BRE000003=4"_s};
        QTest::newRow("x4 before") << u"x4 BRE000003"_s << QStringList{u"BRE000003=4"_s};
        QTest::newRow("adet before a code with blanks")
            << u"3 adet 0 986 424 797"_s << QStringList{u"0 986 424 797=3"_s};
        QTest::newRow("spreadsheet: code, quantity") << u"BRE000003\t6"_s << QStringList{u"BRE000003=6"_s};
        QTest::newRow("spreadsheet: quantity, code") << u"6\tBRE000003"_s << QStringList{u"BRE000003=6"_s};
        QTest::newRow("spreadsheet: code, description, quantity")
            << u"BRE000003\tFREN BALATASI ÖN\t6"_s << QStringList{u"BRE000003=6"_s};
        QTest::newRow("spreadsheet: row number, code, quantity")
            << u"1\tBRE000003\t4"_s << QStringList{u"BRE000003=4"_s};
        // Several blanks act as a column break, like a tab.
        QTest::newRow("columns aligned with blanks") << u"BRE000003      6"_s << QStringList{u"BRE000003=6"_s};
        QTest::newRow("semicolons") << u"BRE000003;4;FIL000082;2"_s
                                    << QStringList{u"BRE000003=4"_s, u"FIL000082=2"_s};
        QTest::newRow("Turkish letters kept as typed") << u"fıl000082 x2\nİŞÇ-12 x1"_s
                                                       << QStringList{u"fıl000082=2"_s, u"İŞÇ-12=1"_s};
        QTest::newRow("blank and junk lines passed over")
            << u"\n   \n-----\nMerhaba,\nSiparişimiz aşağıdadır:\nBRE000003 x1\n\nTeşekkürler"_s
            << QStringList{u"BRE000003=1"_s};
        QTest::newRow("list numbering and bullets") << u"1. BRE000003 x2\n- FIL000082\n• 0 986 424 797"_s
                                                    << QStringList{u"BRE000003=2"_s, u"FIL000082=1"_s,
                                                                   u"0 986 424 797=1"_s};
        // Unlike the aligned-columns row, a single blank before a number keeps the number in the
        // code, as in part numbers written in groups.
        QTest::newRow("a number after one blank belongs to the code")
            << u"FIL000082 2\nA 000 420 30 20"_s << QStringList{u"FIL000082 2=1"_s, u"A 000 420 30 20=1"_s};
        QTest::newRow("a long number alone is a code") << u"0986424797"_s << QStringList{u"0986424797=1"_s};
        // "1.000" reads as one thousand; a decimal comma, zero, or 20000 (above the 10000 limit
        // checked in itemsKeepTheirSource) each set a problem instead of a quantity.
        QTest::newRow("Turkish thousands") << u"FIL000082 1.000 adet"_s << QStringList{u"FIL000082=1000"_s};
        QTest::newRow("a part of a piece is refused") << u"FIL000082 2,5 adet"_s << QStringList{u"FIL000082=!"_s};
        QTest::newRow("zero refused") << u"FIL000082 x0"_s << QStringList{u"FIL000082=!"_s};
        QTest::newRow("over the dialog's limit") << u"FIL000082 x20000"_s << QStringList{u"FIL000082=!"_s};
        QTest::newRow("a text with a quantity is meant as an item")
            << u"Fren balatası Focus x2"_s << QStringList{u"Fren balatası Focus=2"_s};
        QTest::newRow("quotes and trailing punctuation") << u"\"BRE000003\".\n'FIL000082':"_s
                                                         << QStringList{u"BRE000003=1"_s, u"FIL000082=1"_s};
        QTest::newRow("non-breaking blank of a web page") << u"BRE000003\u00a0x4"_s << QStringList{u"BRE000003=4"_s};
        QTest::newRow("Windows line ends") << u"A1 x2\r\nB2 x3\r\n"_s << QStringList{u"A1=2"_s, u"B2=3"_s};
        // A line that holds only a quantity yields no item at all.
        QTest::newRow("a quantity with no code") << u"4 adet\nx2"_s << QStringList{};
    }
    void linesSplitIntoCodeAndQuantity()
    {
        QFETCH(QString, text);
        QTEST(itemsOf(text), "items");
    }

    // what the window shows and rewrites: the line, the piece, and whether
    // a quantity was written
    void itemsKeepTheirSource()
    {
        const QList<QuickOrderLine> lines = parseQuickOrder(u"Merhaba\n\nBRE000003 x4, FIL000082\n6\tF12345"_s);
        QCOMPARE(lines.size(), 3);
        QCOMPARE(lines[0].sourceLine, 2);
        // text holds only the item's own piece of the line, without the comma or the next item.
        QCOMPARE(lines[0].text, u"BRE000003 x4"_s);
        QVERIFY(lines[0].quantityGiven);
        QCOMPARE(lines[1].sourceLine, 2);
        QCOMPARE(lines[1].text, u"FIL000082"_s);
        QVERIFY(!lines[1].quantityGiven);
        QCOMPARE(lines[2].sourceLine, 3);
        // A tab row with the number first still gives code F12345 and quantity 6.
        QCOMPARE(lines[2].code, u"F12345"_s);
        QCOMPARE(lines[2].quantity, 6);
        QCOMPARE(parseQuickOrder(u"FIL000082 x20000"_s).first().problem, u"Miktar en fazla 10000 olabilir."_s);
    }

    void codeKeyFoldsAndJoins_data()
    {
        QTest::addColumn<QString>("code");
        QTest::addColumn<QString>("key");
        // Blanks, hyphens, dots and slashes are dropped and letters are upper-cased, so "0
        // 986-424.797" and "0986424797" compare equal.
        QTest::newRow("separators") << u"0 986-424.797"_s << u"0986424797"_s;
        // Both dotless ı and dotted İ fold to a plain I, in either case.
        QTest::newRow("dotless and dotted i") << u"fıl000082 Fİl"_s << u"FIL000082FIL"_s;
        QTest::newRow("Turkish capitals") << u"ŞÇĞÖÜ"_s << u"SCGOU"_s;
        QTest::newRow("Turkish small letters") << u"şçğöü"_s << u"SCGOU"_s;
        QTest::newRow("slashes and blanks") << u"A 000 420 30/20"_s << u"A0004203020"_s;
    }
    void codeKeyFoldsAndJoins()
    {
        QFETCH(QString, code);
        QTEST(codeKey(code), "key");
    }

    // A code names the stock whose own code it is, whatever separators it
    // was typed with; several such stocks are candidates, not a guess.
    void resolutionPrefersTheStocksOwnCodes_data()
    {
        // Every row resolves against the same four stocks. exact is true in each row because the
        // typed code equals a barcode, OEM, maker or finish code of at least one stock after
        // codeKey folding.
        QTest::addColumn<QString>("code");
        QTest::addColumn<int>("state");
        QTest::addColumn<bool>("exact");
        QTest::addColumn<QStringList>("barcodes");
        QTest::newRow("barcode among word matches") << u"BOS000012"_s << int(CodeResolution::Found) << true
                                                    << QStringList{u"BOS000012"_s};
        QTest::newRow("maker's code typed without blanks") << u"0986424797"_s << int(CodeResolution::Found) << true
                                                           << QStringList{u"BOS000013"_s};
        // "1k0-698-151a" meets stock 14's OEM "1K0 698 151 A" only after folding.
        QTest::newRow("OEM typed with other separators") << u"1k0-698-151a"_s << int(CodeResolution::Found)
                                                         << true << QStringList{u"BOS000014"_s};
        // F12345 is the finish code of stocks 13 and 15, so both are offered, in row order.
        QTest::newRow("a finish code two stocks share") << u"F12345"_s << int(CodeResolution::Ambiguous) << true
                                                        << QStringList{u"BOS000013"_s, u"BOS000015"_s};
    }
    void resolutionPrefersTheStocksOwnCodes()
    {
        const wire::Table answer = stocks({stock(12, u"BOS000012"_s, u"77 01 208 265"_s, u"0 986 424 790"_s, u"F11111"_s),
                                           stock(13, u"BOS000013"_s, QString(), u"0 986 424 797"_s, u"F12345"_s),
                                           stock(14, u"BOS000014"_s, u"1K0 698 151 A"_s, QString(), u"F22222"_s),
                                           stock(15, u"BOS000015"_s, QString(), u"0 986 424 799"_s, u"F12345"_s)});
        QFETCH(QString, code);
        const CodeResolution r = resolveCode(code, answer);
        QTEST(int(r.state), "state");
        QTEST(r.exact, "exact");
        QTEST(barcodesOf(r), "barcodes");
        // matches counts every answered row (four), not only the stocks that carry the code.
        QCOMPARE(r.matches, 4);
    }

    // Without a stock of that code: one answered row is the stock, several
    // are offered (no more than the list can hold), none is "not found".
    void resolutionWithoutAnExactCode()
    {
        const wire::Table one = stocks({stock(7, u"BOS000007"_s, QString(), QString(), u"F1"_s)});
        // The partial code BOS00000 equals no code field of stock 7, yet a single answered row is
        // taken as Found, with exact false.
        CodeResolution r = resolveCode(u"BOS00000"_s, one);
        QCOMPARE(r.state, CodeResolution::Found);
        QVERIFY(!r.exact);

        QList<QList<QVariant>> many;
        // 70 rows with barcodes FIL000100 to FIL000169; none equals FIL0001, so all of them are
        // candidates.
        for (int i = 0; i < 70; ++i)
            many << stock(100 + i, u"FIL%1"_s.arg(100 + i, 6, 10, QChar(u'0')), QString(), QString(), u"F1"_s);
        r = resolveCode(u"FIL0001"_s, stocks(many));
        QCOMPARE(r.state, CodeResolution::Ambiguous);
        QCOMPARE(r.matches, 70);
        // matches still reports all 70, while stocks is cut to kQuickOrderMaxCandidates.
        QCOMPARE(r.stocks.size(), kQuickOrderMaxCandidates);

        // An empty answer gives NotFound with no candidates.
        r = resolveCode(u"YOK123"_s, stocks({}));
        QCOMPARE(r.state, CodeResolution::NotFound);
        QVERIFY(r.stocks.isEmpty());
    }

    // the basket's add gets what the quantity dialog's add path sends: the
    // list price, the four rates, the VAT rate as a whole number, K
    void aChoiceCarriesTheDialogsLine()
    {
        QList<QVariant> row = stock(13, u"BOS000013"_s, QString(), u"0 986 424 797"_s, u"F12345"_s);
        // Indexes 7 and 8 are the KDV and K columns of the header in stocks().
        row[7] = 18.0; // KDV
        row[8] = 1;    // K
        // fromRow reads record 0 of the one-row table.
        const StockChoice c = StockChoice::fromRow(stocks({row}), 0);
        QCOMPARE(c.line.stokno, 13);
        QCOMPARE(c.line.barkod, u"BOS000013"_s);
        QCOMPARE(c.line.stokadi, u"PARÇA 13"_s);
        QCOMPARE(c.line.kdv, 18.0);
        // K ends up in kampanya, and the four IND columns become oranlar in their column order.
        QCOMPARE(c.line.kampanya, 1);
        QCOMPARE(c.line.fiyat, 100.0);
        QCOMPARE(c.line.oranlar, (std::array<double, 4>{10.0, 5.0, 0.0, 0.0}));
    }
};

// QTEST_GUILESS_MAIN runs the cases under a QCoreApplication only.
QTEST_GUILESS_MAIN(TestQuickOrderList)
#include "tst_quickorderlist.moc"
