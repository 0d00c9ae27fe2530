// The answer table on a small store of its own: the check every real
// answer goes through catches a packet whose SELECT list drifted from its
// fields, NULLs travel as the table says, and tables or uses that could not
// be read by name are refused.

#include "answercheck.h"

#include <distributor/answertable.h>
#include <distributor/service.h>
#include <distributor/store.h>

#include <QSqlDatabase>
#include <QTest>

#include <functional>
#include <memory>

using namespace Qt::StringLiterals;
using namespace distributor;

using Action = std::function<void()>;
Q_DECLARE_METATYPE(Action)
Q_DECLARE_METATYPE(distributor::AnswerTable::Nulls)

namespace {

// The name under which the in-memory database is added, looked up by db() and removed in
// cleanupTestCase.
const QString kConnection = u"tst_answertable"_s;

// Built once at first use. Its packet fields run NO, KOD, ADI, MARKA, FIYAT, ETIKET, KUR in this
// order, and positionalPacket depends on that order. ETIKET is computed from MARKA and KOD, and
// KUR is always TL.
const AnswerTable &parts()
{
    static const AnswerTable table(u"FROM PARCA P"_s, {
        sqlField(intField(u"NO"_s), u"P.NO"_s),
        sqlField(textField(u"KOD"_s, 20), u"P.KOD"_s),
        sqlField(textField(u"ADI"_s, 50), u"P.ADI"_s),
        sqlField(textField(u"MARKA"_s, 30), u"P.MARKA"_s),
        sqlField(floatField(u"FIYAT"_s), u"P.FIYAT"_s),
        computedField(textField(u"ETIKET"_s, 60), {u"MARKA"_s, u"KOD"_s},
                      [](const AnswerRow &r) { return r.text(u"MARKA") + u' ' + r.text(u"KOD"); }),
        constantField(textField(u"KUR"_s, 5), u"TL"_s),
    });
    return table;
}

} // namespace

class TestAnswerTable : public QObject
{
    Q_OBJECT

private:
    // Fetches the named connection on each use instead of keeping a handle in the test object.
    QSqlDatabase db() const { return QSqlDatabase::database(kConnection); }

    // ORDER BY P.NO keeps rows in part order, so row index r is part r + 1. The request holds
    // request values, such as ORAN, for the packet.
    QByteArray tablePacket(const AnswerTable &table, const QVariantHash &request = {})
    {
        Query q(db(), table.select(u"ORDER BY P.NO"_s));
        q.exec();
        return table.packet(q, request);
    }

    // How answers were written before the tables: a hand-written SELECT
    // list, read by position in the order of the packet's fields.
    QByteArray positionalPacket(const QString &selectList)
    {
        // Reads columns 0 to 4 as if they were NO, KOD, ADI, MARKA, FIYAT, whatever the list
        // actually selects. For example, with NOTU inserted at position 2, ADI gets the note,
        // MARKA gets the name and FIYAT gets the brand.
        Query q(db(), u"SELECT %1 FROM PARCA P ORDER BY P.NO"_s.arg(selectList));
        q.exec();
        // Uses the table's own field list, so a drifted packet differs from the table only in its
        // values, never in its fields.
        wire::PacketWriter w(parts().fields());
        while (q.next()) {
            w.integer(q.intValue(0)).text(q.text(1)).text(q.text(2)).text(q.text(3)).real(q.realValue(4))
                .text(q.text(3) + u' ' + q.text(1)).text(u"TL"_s);
        }
        return w.finish();
    }

private slots:
    void initTestCase()
    {
        // The in-memory database exists only while this connection stays open.
        QSqlDatabase d = QSqlDatabase::addDatabase(u"QSQLITE"_s, kConnection);
        d.setDatabaseName(u":memory:"_s);
        QVERIFY(d.open());
        // NOTU is not one of parts()' fields; it serves the inserted-column case and the nulls
        // test.
        Query(d, u"CREATE TABLE PARCA (NO INTEGER, KOD TEXT, ADI TEXT, MARKA TEXT, NOTU TEXT, FIYAT REAL)"_s).exec();
        // part 3 has the same name and brand: a swap of the two shows in
        // the other rows only
        Query(d, u"INSERT INTO PARCA VALUES (1, 'FR-001', 'Fren Balatası', 'Bosch', 'ön', 412.5),"
                 " (2, 'FL-002', 'Yağ Filtresi', 'Mann', NULL, 96), (3, 'TR-003', 'Mahle', 'Mahle', 'arka', 1250.75)"_s)
            .exec();
    }

    void cleanupTestCase()
    {
        // Closes the connection before removing it by name; only a temporary handle is held here.
        QSqlDatabase::database(kConnection).close();
        QSqlDatabase::removeDatabase(kConnection);
    }

    // An empty list stands for the table's own packet.
    void driftedPacketIsCaught_data()
    {
        QTest::addColumn<QString>("selectList");
        QTest::addColumn<QStringList>("wrongFields");
        // An empty select list stands for the table's own packet, which must show no mismatch.
        QTest::newRow("the table's own packet") << QString() << QStringList();
        QTest::newRow("the list the positions were written for")
            << u"P.NO, P.KOD, P.ADI, P.MARKA, P.FIYAT"_s << QStringList();
        // The expected names are in sorted order because the test sorts the names it finds before
        // comparing.
        QTest::newRow("a column inserted mid-list")
            << u"P.NO, P.KOD, P.NOTU, P.ADI, P.MARKA, P.FIYAT"_s << QStringList{u"ADI"_s, u"FIYAT"_s, u"MARKA"_s};
        // Both swapped fields show up, found in rows 1 and 2, since part 3's two values are equal.
        QTest::newRow("two texts swapped, equal in one row")
            << u"P.NO, P.KOD, P.MARKA, P.ADI, P.FIYAT"_s << QStringList{u"ADI"_s, u"MARKA"_s};
        QTest::newRow("the last column left out") << u"P.NO, P.KOD, P.ADI, P.MARKA"_s << QStringList{u"FIYAT"_s};
    }

    // One field can mismatch in several rows, so the names are sorted and de-duplicated before the
    // comparison.
    void driftedPacketIsCaught()
    {
        QFETCH(QString, selectList);
        QFETCH(QStringList, wrongFields);
        const wire::Table answer =
            wire::Table::fromPacket(selectList.isEmpty() ? tablePacket(parts()) : positionalPacket(selectList));
        QCOMPARE(answer.rowCount(), 3);
        QSqlQuery select(db());
        QVERIFY(select.exec(parts().select(u"ORDER BY P.NO"_s)));
        QStringList fields;
        for (const AnswerMismatch &m : answerMismatches(parts(), answer, select)) {
            qInfo("%s", qPrintable(m.detail));
            fields << m.field;
        }
        fields.sort();
        fields.removeDuplicates();
        QCOMPARE(fields, wrongFields);
    }

    void fieldListMustBeTheTables()
    {
        // A packet with only two of the table's seven fields.
        wire::PacketWriter w({intField(u"NO"_s), textField(u"KOD"_s, 20)});
        const wire::Table answer = wire::Table::fromPacket(w.finish());
        QSqlQuery select(db());
        QVERIFY(select.exec(parts().select()));
        const QList<AnswerMismatch> mismatches = answerMismatches(parts(), answer, select);
        QCOMPARE(mismatches.size(), 1);
        // The single mismatch has no field name: it is about the field list as a whole, not about
        // one field.
        QVERIFY(mismatches[0].field.isEmpty());
    }

    // Part 2 has no note.
    void nullsTravelAsTheTableSays_data()
    {
        QTest::addColumn<AnswerTable::Nulls>("nulls");
        QTest::addColumn<bool>("nullCell");
        QTest::newRow("as empty values") << AnswerTable::Nulls::AsEmpty << false;
        QTest::newRow("kept") << AnswerTable::Nulls::Kept << true;
    }

    void nullsTravelAsTheTableSays()
    {
        QFETCH(AnswerTable::Nulls, nulls);
        QFETCH(bool, nullCell);
        // A one-field table on NOTU, using this row's Nulls mode.
        const AnswerTable notes(u"FROM PARCA P"_s, {sqlField(textField(u"NOTU"_s, 20), u"P.NOTU"_s)}, nulls);
        const wire::Table t = wire::Table::fromPacket(tablePacket(notes));
        QCOMPARE(t.rowCount(), 3);
        // Row 1 is part 2. Its cell is marked null only with Kept, but it reads as an empty string
        // either way.
        QCOMPARE(t.isNull(1, 0), nullCell);
        QCOMPARE(t.stringValue(1, 0), QString());
        // Part 1's note checks that non-null text still comes through.
        QCOMPARE(t.stringValue(0, 0), u"ön"_s);
    }

    // Every kind of stored value, read into every kind of field, travels
    // as QtSql's own reading converts it, whether the rows come through
    // the driver or straight from SQLite.
    void storedValuesConvertAsQtSqlReadsThem_data()
    {
        QTest::addColumn<AnswerTable::Nulls>("nulls");
        QTest::newRow("nulls as empty values") << AnswerTable::Nulls::AsEmpty;
        QTest::newRow("nulls kept") << AnswerTable::Nulls::Kept;
    }

    void storedValuesConvertAsQtSqlReadsThem()
    {
        QFETCH(AnswerTable::Nulls, nulls);
        // a column without a type keeps each value's own storage class
        Query(db(), u"CREATE TEMP TABLE KARMA (NO INTEGER, V)"_s).exec();
        // Eleven values of different storage classes: small and large integers, reals, numeric and
        // plain text, NULL, a blob, a blob cast to text, and an empty string.
        Query(db(), u"INSERT INTO KARMA VALUES (1, 42), (2, 5000000000), (3, 2.5), (4, -1.5), (5, '12'),"
                    " (6, 'Fren Balatası ön'), (7, NULL), (8, X'00FF41'), (9, CAST(X'41C328' AS TEXT)),"
                    " (10, ''), (11, 45321.75)"_s)
            .exec();
        // One field of each kind (integer, float, text, date), all four reading the same column V.
        const QList<wire::FieldDef> fields = {intField(u"I"_s), floatField(u"F"_s), textField(u"T"_s, 40),
                                              dateField(u"D"_s)};
        const AnswerTable mixed(u"FROM KARMA"_s, {sqlField(fields[0], u"V"_s), sqlField(fields[1], u"V"_s),
                                                 sqlField(fields[2], u"V"_s), sqlField(fields[3], u"V"_s)},
                                nulls);
        Query q(db(), mixed.select(u"ORDER BY NO"_s));
        q.exec();
        // Building the packet reads every row of the query.
        const QByteArray packet = mixed.packet(q);
        QVERIFY(!q.next()); // the rows are not handed out twice

        QSqlQuery read(db());
        QVERIFY(read.exec(u"SELECT V FROM KARMA ORDER BY NO"_s));
        wire::PacketWriter expected(fields);
        while (read.next()) {
            const QVariant v = read.value(0);
            if (v.isNull() && nulls == AnswerTable::Nulls::Kept) {
                expected.null().null().null().null();
                continue;
            }
            expected.integer(v.toInt()).real(v.toDouble()).text(v.toString()).dateTime(v.toDouble());
        }
        Query(db(), u"DROP TABLE KARMA"_s).exec();
        // Comparing in hex makes a failure print the bytes in readable form.
        QCOMPARE(packet.toHex(), expected.finish().toHex());
        QCOMPARE(wire::Table::fromPacket(packet).rowCount(), 11);
    }

    void badTablesAreRefused_data()
    {
        QTest::addColumn<Action>("make");
        QTest::addColumn<QString>("reason");
        // Wraps the table's construction in an Action, so that it runs inside the test's try block
        // and not while the data table is built.
        const auto table = [](QList<AnswerColumn> columns) {
            return Action([columns] { AnswerTable(u"FROM PARCA P"_s, columns); });
        };
        // A compute function the refused tables never get to run.
        const Compute none = [](const AnswerRow &) { return QVariant(); };
        // The two names differ only in letter case (NO and No) and are still refused as the same
        // name.
        QTest::newRow("a name twice, in other letter case")
            << table({sqlField(intField(u"NO"_s), u"P.NO"_s), sqlField(intField(u"No"_s), u"P.NO"_s)}) << u"iki kez"_s;
        QTest::newRow("a field and a selected value of one name")
            << table({sqlField(textField(u"KOD"_s, 20), u"P.KOD"_s), sqlValue(u"KOD"_s, u"P.ADI"_s)}) << u"iki kez"_s;
        QTest::newRow("a read of a name the table lacks")
            << table({computedField(textField(u"ETIKET"_s, 60), {u"MARKA"_s}, none)}) << u"olmayan MARKA"_s;
        QTest::newRow("a field reading itself")
            << table({computedField(floatField(u"TOPLAM"_s), {u"TOPLAM"_s}, none)}) << u"kendini okuyor"_s;
        QTest::newRow("two fields reading each other")
            << table({computedField(floatField(u"A"_s), {u"B"_s}, none), computedField(floatField(u"B"_s), {u"A"_s}, none)})
            << u"dolaylı"_s;
        QTest::newRow("a selected value nothing reads")
            << table({sqlField(intField(u"NO"_s), u"P.NO"_s), sqlValue(u"NOTU"_s, u"P.NOTU"_s)}) << u"hiçbir alan"_s;
        // An expression made only of a space counts as no SQL.
        QTest::newRow("a field without SQL") << table({sqlField(intField(u"NO"_s), u" "_s)}) << u"SQL ifadesi yok"_s;
        // Aliases are written in double quotes, as the withheld test below checks, so a name that
        // contains a double quote is refused.
        QTest::newRow("a name that cannot be an alias")
            << table({sqlField(intField(u"N\"O"_s), u"P.NO"_s)}) << u"geçersiz ad"_s;
    }

    void badTablesAreRefused()
    {
        QFETCH(Action, make);
        QFETCH(QString, reason);
        try {
            make();
            QFAIL("the table was accepted");
        } catch (const Refusal &e) {
            // Passes only when the refusal's message contains the expected reason text.
            QVERIFY2(e.message().contains(reason), qPrintable(e.message()));
        }
    }

    // A withheld field goes out empty and costs no SQL, while a computed
    // field that reads a withheld value still gets the stored one.
    void withheldFieldsGoOutEmpty()
    {
        const QStringList withheld{u"FIYAT"_s, u"MARKA"_s};
        // The withheld names go both to select and to packet.
        Query q(db(), parts().select(u"ORDER BY P.NO"_s, withheld));
        q.exec();
        const wire::Table t = wire::Table::fromPacket(parts().packet(q, {}, withheld));
        QCOMPARE(t.rowCount(), 3);
        const int fiyat = t.indexOf(u"FIYAT");
        const int marka = t.indexOf(u"MARKA");
        const int etiket = t.indexOf(u"ETIKET");
        const QStringList labels{u"Bosch FR-001"_s, u"Mann FL-002"_s, u"Mahle TR-003"_s};
        for (int r = 0; r < t.rowCount(); ++r) {
            QCOMPARE(t.floatValue(r, fiyat), 0.0);
            QCOMPARE(t.stringValue(r, marka), QString());
            // ETIKET still reads the stored MARKA, even though MARKA itself goes out empty.
            QCOMPARE(t.stringValue(r, etiket), labels[r]);
        }
        // FIYAT is replaced by NULL in the SELECT because nothing reads it. MARKA stays selected
        // because ETIKET needs its value.
        QVERIFY(parts().select(QString(), withheld).contains(u"NULL AS \"FIYAT\""_s));
        QVERIFY(!parts().select(QString(), withheld).contains(u"NULL AS \"MARKA\""_s));
    }

    void badUseIsRefused_data()
    {
        QTest::addColumn<Action>("use");
        QTest::addColumn<QString>("reason");
        // Declares only KOD while its compute reads MARKA. The table is accepted when built and
        // refused only once the packet is made.
        QTest::newRow("a computed field reads a name it did not declare") << Action([this] {
            const AnswerTable t(u"FROM PARCA P"_s, {
                sqlField(textField(u"KOD"_s, 20), u"P.KOD"_s),
                sqlField(textField(u"MARKA"_s, 30), u"P.MARKA"_s),
                computedField(textField(u"ETIKET"_s, 60), {u"KOD"_s},
                              [](const AnswerRow &r) { return r.text(u"MARKA") + r.text(u"KOD"); }),
            });
            tablePacket(t);
        }) << u"bildirmediği MARKA"_s;
        // Shared by the two Actions that capture it, so the table outlives this data function. NET
        // is FIYAT times (1 - ORAN / 100); for example, 412.5 with ORAN 10 gives 371.25.
        const auto discounted = std::make_shared<AnswerTable>(u"FROM PARCA P"_s, QList<AnswerColumn>{
            computedField(floatField(u"NET"_s), {u"FIYAT"_s, u"ORAN"_s},
                          [](const AnswerRow &r) { return r.real(u"FIYAT") * (1 - r.real(u"ORAN") / 100); }),
            sqlValue(u"FIYAT"_s, u"P.FIYAT"_s),
            requestValue(u"ORAN"_s),
        });
        QTest::newRow("a request value not given") << Action([this, discounted] { tablePacket(*discounted); })
                                                   << u"ORAN istek değeri verilmedi"_s;
        QTest::newRow("a request value the table lacks") << Action([this, discounted] {
            // ORAN is given, but the extra KDV is not a request value of the table, so the packet
            // is refused.
            tablePacket(*discounted, {{u"ORAN"_s, 10}, {u"KDV"_s, 20}});
        }) << u"KDV istek değeri yok"_s;
        QTest::newRow("another table's query") << Action([this] {
            // A query whose columns are not the table's aliases; the refusal names the missing KOD
            // column.
            Query q(db(), u"SELECT P.NO AS NO, P.ADI AS ADI FROM PARCA P"_s);
            q.exec();
            parts().packet(q);
        }) << u"KOD sütunu yok"_s;
    }

    void badUseIsRefused()
    {
        QFETCH(Action, use);
        QFETCH(QString, reason);
        try {
            use();
            QFAIL("the use was accepted");
        } catch (const Refusal &e) {
            QVERIFY2(e.message().contains(reason), qPrintable(e.message()));
        }
    }
};

// Runs the slots with a QCoreApplication, since only SQL and packets are involved.
QTEST_GUILESS_MAIN(TestAnswerTable)
#include "tst_answertable.moc"
