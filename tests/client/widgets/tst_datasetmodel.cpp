/*
 * Checks that DataSetModel shows a DataSet as a flat Qt table. Columns bind to dataset fields by
 * key, and a missing field drops its column. Each cell answers with display text, raw value,
 * alignment, record row and check state, and the model follows the dataset's posts, loads, locale
 * and format changes. Each test builds a dataset with the fixture helpers and wraps it in a model,
 * mostly under QAbstractItemModelTester so any breach of the item-model contract fails the test.
 * It then drives the dataset and checks what the model answers and signals. Two local helpers
 * build a dataset of every field type and compare every model cell with the dataset's own text.
 */
#include "client/widgets/datasetmodel.h"
#include "client/widgets/gridfilterproxy.h"
#include "gridfixture.h"

#include <QAbstractItemModelTester>
#include <QSignalSpy>
#include <QTest>

using namespace Qt::StringLiterals;
using namespace gridtest;
using widgets::DataSetModel;
using widgets::GridColumn;

// QTEST_MAIN runs each private slot as one test; a slot with a _data twin runs once per row that
// twin adds.
class TestDataSetModel : public QObject
{
    Q_OBJECT

private slots:
    void missingFieldGivesAbsentColumn();
    void cellsAreReadFromTheDataSet_data();
    void cellsAreReadFromTheDataSet();
    void followsResetAndValueChanges();
    void staysQuietWhileControlsAreDisabled();
    void detachedModelHasNoRowsButKeepsItsColumns();
    void indexesOnlyInsideTheRowsShown();
    void checkBoxTogglesThroughItsValues_data();
    void checkBoxTogglesThroughItsValues();
    void sortsByRawValueNotText();
    void textsFollowTheDataSetAcrossChunks();
    void aTextHeldOutlivesItsChunk();
};

namespace {

// every kind of cell, with nulls, over more rows than a few text chunks
// and not a multiple of them
std::unique_ptr<widgets::DataSet> everyKindDataSet(int rows)
{
    using T = wire::FieldType;
    // One field per kind the model formats, with two Float fields so that one carries a display
    // format and the other keeps the default.
    const QList<wire::FieldDef> fields = {
        {u"SAYI"_s, T::Integer, 0},  {u"BUYUK"_s, T::LargeInt, 0}, {u"TUTAR"_s, T::Float, 0},
        {u"ORAN"_s, T::Float, 0},    {u"TARIH"_s, T::DateTime, 0}, {u"AD"_s, T::String, 40},
        {u"VAR"_s, T::Boolean, 0},
    };
    // The texts vary widely in length: an empty QString, an emoji outside the BMP, Turkish letters
    // and a 210-character repeat of a 14-character phrase.
    const QStringList names = {u"FREN BALATASI"_s, u"ŞANZIMAN YATAĞI"_s, u"€ 12 İNDİRİM"_s,
                               u"🔧 ANAHTAR"_s, QString(), u"çğıöşü ÇĞİÖŞÜ"_s,
                               u"UZUN AÇIKLAMA "_s.repeated(15)};
    QList<QList<QVariant>> data;
    for (int r = 0; r < rows; ++r) {
        // Nulls fall on rows 5, 16, 27 and so on, so row 5 of SAYI reads as empty text.
        const bool null = r % 11 == 5;
        // beyond what money and dates are written for directly
        const bool far = r % 50 == 7;
        // SAYI is r, or -r when r is a multiple of 3, so row 3 gives -3. TUTAR is (r-40)*1234.567,
        // so row 41 gives 1234.567, shown as "1.234,57". For row 57 the date is year 500 plus 57
        // days, which is 27 February, at hour 57%24 = 9.
        data.append({null ? QVariant() : QVariant(r % 3 ? r : -r),
                     QVariant(qint64(r) * 10000000007LL - 3),
                     null ? QVariant() : QVariant(far ? 12345678901234.5 : (r - 40) * 1234.567),
                     QVariant(r / 7.0),
                     null ? QVariant()
                          : QVariant(QDateTime(QDate(far ? 500 : 2026, 1, 1).addDays(r), QTime(r % 24, 0))),
                     null ? QVariant() : QVariant(names.at(r % names.size())),
                     QVariant(r % 2 == 0)});
    }
    // Only TUTAR gets the grouped two-decimal format. The Turkish locale groups with dots and uses
    // a comma for decimals.
    auto ds = makeDataSet(fields, data);
    ds->setDisplayFormat(ds->fieldIndex(u"TUTAR"), u"#,###,##0.00"_s);
    ds->setLocale(QLocale(QLocale::Turkish, QLocale::Turkey));
    return ds;
}

QList<GridColumn> everyKindColumns()
{
    QList<GridColumn> cols;
    // Columns in field order with no captions, so each header is its field name.
    for (const QString &f : {u"SAYI"_s, u"BUYUK"_s, u"TUTAR"_s, u"ORAN"_s, u"TARIH"_s, u"AD"_s, u"VAR"_s})
        cols << GridColumn(f);
    return cols;
}

// the model's text of every cell against the dataset's own, read row by
// row and then column by column (the two ways views and exports read)
void compareEveryCell(const DataSetModel &model, const widgets::DataSet &ds)
{
    // The first pass goes row by row. The second walks backwards from the last cell, column by
    // column, so cells are reached in an order the first pass never uses.
    for (int r = 0; r < model.rowCount(); ++r) {
        for (int c = 0; c < model.columnCount(); ++c)
            QCOMPARE(model.index(r, c).data().toString(), ds.displayText(r, model.fieldColumn(c)));
    }
    for (int c = model.columnCount() - 1; c >= 0; --c) {
        for (int r = model.rowCount() - 1; r >= 0; --r)
            QCOMPARE(model.index(r, c).data().toString(), ds.displayText(r, model.fieldColumn(c)));
    }
}

} // namespace

// A column whose field the dataset lacks is left out of the model, while a custom column bound to
// no field stays and computes its own text.
void TestDataSetModel::missingFieldGivesAbsentColumn()
{
    auto ds = basketDataSet(2);
    QList<GridColumn> cols = basketColumns();
    // Inserted at position 2, so the columns declared after it have to move down into its slot.
    cols.insert(2, GridColumn(u"YOKBOYLEALAN"_s).caption(u"Olmayan"_s));
    // The custom column's text is the row's TUTAR text, as the dataset formats it.
    cols.append(GridColumn().caption(u"Fiyat Bilgisi"_s).custom({}, [](const widgets::DataSet &d, int r) {
        return d.displayText(r, d.fieldIndex(u"TUTAR")); }));
    DataSetModel model(ds.get(), cols);
    QAbstractItemModelTester tester(&model, QAbstractItemModelTester::FailureReportingMode::QtTest);

    QCOMPARE(model.modelColumn(u"YOKBOYLEALAN"), -1);
    // Exactly one column, the missing one, is left out.
    QCOMPARE(model.columnCount(), cols.size() - 1);
    // the columns after it shift left, the unbound one stays
    QCOMPARE(model.headerData(2, Qt::Horizontal).toString(), u"Barkod"_s);
    const int custom = model.modelColumn(u"Fiyat Bilgisi");
    QVERIFY(custom >= 0);
    // A custom column maps to no dataset field, hence -1.
    QCOMPARE(model.fieldColumn(custom), -1);
    // Row 1 holds 40.5, which the TUTAR format renders as "40,50".
    QCOMPARE(model.index(1, custom).data().toString(), u"40,50"_s);
    // KDV has no caption: its header is the field name
    QCOMPARE(model.headerData(model.modelColumn(u"KDV"), Qt::Horizontal).toString(), u"KDV"_s);
}

// Each row gives a column key, a record row and that cell's expected display text, raw value and
// alignment.
void TestDataSetModel::cellsAreReadFromTheDataSet_data()
{
    QTest::addColumn<QString>("key");
    QTest::addColumn<int>("row");
    QTest::addColumn<QVariant>("display");
    QTest::addColumn<QVariant>("raw");
    QTest::addColumn<int>("alignment");

    QTest::newRow("float with the display format") << u"TUTAR"_s << 1 << QVariant(u"40,50"_s) << QVariant(40.5)
                                                   << int(Qt::AlignRight | Qt::AlignVCenter);
    // Row 99 holds 100025, grouped with dots under the Turkish locale.
    QTest::newRow("thousands grouped") << u"TUTAR"_s << 99 << QVariant(u"100.025,00"_s)
                                       << QVariant(100025.0) << int(Qt::AlignRight | Qt::AlignVCenter);
    QTest::newRow("Turkish text intact") << u"STOKADI"_s << 2 << QVariant(u"ŞANZIMAN YATAĞI"_s)
                                         << QVariant(u"ŞANZIMAN YATAĞI"_s) << int(Qt::AlignLeft | Qt::AlignVCenter);
    QTest::newRow("integer right aligned") << u"KDV"_s << 0 << QVariant(u"20"_s) << QVariant(20)
                                           << int(Qt::AlignRight | Qt::AlignVCenter);
    QTest::newRow("date as day") << u"VERILISTARIHI"_s << 0 << QVariant(u"01.12.2026"_s)
                                 << QVariant(QDateTime(QDate(2026, 12, 1), QTime(0, 0))) << int(Qt::AlignLeft | Qt::AlignVCenter);
    QTest::newRow("explicit centre") << u"INDIRIMYAZI"_s << 0 << QVariant(u"%10 + %5"_s) << QVariant(u"%10 + %5"_s)
                                     << int(Qt::AlignCenter);
    // Picture and check-box columns give no display text but keep their raw value.
    QTest::newRow("status picture has no text") << u"DURUM"_s << 3 << QVariant() << QVariant(3) << int(Qt::AlignCenter);
    QTest::newRow("check box has no text") << u"SEC"_s << 1 << QVariant() << QVariant(1) << int(Qt::AlignCenter);
}

void TestDataSetModel::cellsAreReadFromTheDataSet()
{
    QFETCH(QString, key);
    QFETCH(int, row);
    QFETCH(QVariant, display);
    QFETCH(QVariant, raw);
    QFETCH(int, alignment);
    auto ds = basketDataSet(100);
    DataSetModel model(ds.get(), basketColumns());
    QAbstractItemModelTester tester(&model, QAbstractItemModelTester::FailureReportingMode::QtTest);
    const QModelIndex ix = model.index(row, model.modelColumn(key));
    QVERIFY(ix.isValid());
    QCOMPARE(ix.data(Qt::DisplayRole), display);
    QVariant gotRaw = ix.data(widgets::RawValueRole);
    if (raw.typeId() == QMetaType::QDateTime)
        QCOMPARE(gotRaw.toDateTime(), raw.toDateTime());
    else
        QCOMPARE(gotRaw, raw);
    // Alignment is compared as the whole flag value, so both the horizontal and the vertical part
    // must match.
    QCOMPARE(ix.data(Qt::TextAlignmentRole).value<Qt::Alignment>().toInt(), alignment);
    // With no sorting, the record role equals the model row.
    QCOMPARE(ix.data(widgets::RecordRole).toInt(), row);
}

// Posting one cell emits exactly one dataChanged at that cell. Replacing the table resets the
// model and binds its columns again to the new fields.
void TestDataSetModel::followsResetAndValueChanges()
{
    auto ds = basketDataSet(3);
    DataSetModel model(ds.get(), basketColumns());
    QAbstractItemModelTester tester(&model, QAbstractItemModelTester::FailureReportingMode::QtTest);
    QSignalSpy resets(&model, &QAbstractItemModel::modelReset);
    QSignalSpy changes(&model, &QAbstractItemModel::dataChanged);

    const int tutar = model.modelColumn(u"TUTAR");
    ds->post(1, ds->fieldIndex(u"TUTAR"), 99.5);
    QCOMPARE(changes.size(), 1);
    // The first argument of dataChanged is the top-left index of the change.
    QCOMPARE(changes.at(0).at(0).toModelIndex(), model.index(1, tutar));
    QCOMPARE(model.index(1, tutar).data().toString(), u"99,50"_s);

    // a new load with fewer rows and without BARKOD
    using T = wire::FieldType;
    auto other = makeDataSet({{u"TUTAR"_s, T::Float, 0}, {u"STOKADI"_s, T::String, 20}},
                             {{1.0, u"A"_s}});
    // The new table has only TUTAR and STOKADI, so every basket column bound to another field
    // disappears, leaving 2.
    ds->setTable(other->table());
    QCOMPARE(resets.size(), 1);
    QCOMPARE(model.rowCount(), 1);
    QCOMPARE(model.columnCount(), 2);
    QCOMPARE(model.modelColumn(u"BARKOD"), -1);
    QCOMPARE(model.index(0, model.modelColumn(u"STOKADI")).data().toString(), u"A"_s);
}

// While controls are disabled, posts and loads emit nothing. Enabling them again brings a single
// reset.
void TestDataSetModel::staysQuietWhileControlsAreDisabled()
{
    auto ds = basketDataSet(3);
    DataSetModel model(ds.get(), basketColumns());
    QAbstractItemModelTester tester(&model, QAbstractItemModelTester::FailureReportingMode::QtTest);
    QSignalSpy resets(&model, &QAbstractItemModel::modelReset);
    QSignalSpy changes(&model, &QAbstractItemModel::dataChanged);

    ds->disableControls();
    for (int r = 0; r < 3; ++r)
        ds->post(r, ds->fieldIndex(u"TUTAR"), 1.0 * r);
    ds->setTable(basketDataSet(5)->table());
    QCOMPARE(changes.size(), 0);
    QCOMPARE(resets.size(), 0);
    ds->enableControls();
    QCOMPARE(resets.size(), 1); // one repaint for the whole batch
    // The row count is that of the table set while disabled.
    QCOMPARE(model.rowCount(), 5);
}

// A load runs detached: no rows meanwhile, but the columns stay, so that
// the grid's header keeps its sections; they are matched again when the
// model comes back, to whatever fields the load brought.
void TestDataSetModel::detachedModelHasNoRowsButKeepsItsColumns()
{
    auto ds = basketDataSet(3);
    DataSetModel model(ds.get(), basketColumns());
    QAbstractItemModelTester tester(&model, QAbstractItemModelTester::FailureReportingMode::QtTest);
    const int columns = model.columnCount();
    // Detaching empties the rows at once but keeps the column count.
    model.setAttached(false);
    QCOMPARE(model.rowCount(), 0);
    QCOMPARE(model.columnCount(), columns);
    ds->setTable(basketDataSet(7)->table()); // the load while detached
    QCOMPARE(model.rowCount(), 0);
    model.setAttached(true);
    // Attaching again picks up the load made meanwhile.
    QCOMPARE(model.rowCount(), 7);
    QCOMPARE(model.columnCount(), columns);

    // a detached load that brought fewer fields
    model.setAttached(false);
    using T = wire::FieldType;
    // This table has only STOKADI, yet the old columns stay until the model is attached again.
    ds->setTable(makeDataSet({{u"STOKADI"_s, T::String, 20}}, {{u"A"_s}, {u"B"_s}})->table());
    QCOMPARE(model.columnCount(), columns);
    // Still no rows while detached, so even the first cell has no index.
    QVERIFY(!model.index(0, 0).isValid());
    model.setAttached(true);
    // On attaching, the columns are matched to the one field the load brought.
    QCOMPARE(model.columnCount(), 1);
    QCOMPARE(model.index(1, 0).data().toString(), u"B"_s);
}

// The model answers index() itself; it must agree with the rows it shows,
// also while detached and after a load that changed their number.
void TestDataSetModel::indexesOnlyInsideTheRowsShown()
{
    auto ds = basketDataSet(3);
    DataSetModel model(ds.get(), basketColumns());
    const int columns = model.columnCount();
    QVERIFY(model.index(2, columns - 1).isValid());
    // One past the last row, one past the last column, and negative values on each axis.
    const QList<std::pair<int, int>> outside = {{3, 0}, {0, columns}, {-1, 0}, {0, -1}};
    for (const auto &[row, column] : outside)
        QVERIFY2(!model.index(row, column).isValid(), qPrintable(u"%1, %2"_s.arg(row).arg(column)));
    QVERIFY(!model.index(0, 0, model.index(0, 0)).isValid()); // a table has no children
    model.setAttached(false);
    // Detached means zero rows, so no index exists at all.
    QVERIFY(!model.index(0, 0).isValid());
    ds->setTable(basketDataSet(7)->table());
    model.setAttached(true);
    QVERIFY(model.index(6, 0).isValid());
    // A valid index must carry this model, not some other one.
    QCOMPARE(model.index(6, 0).model(), &model);
    QVERIFY(!model.index(7, 0).isValid());
}

// Each row gives the check box's checked and unchecked values, the starting value, the value after
// one toggle and the check state then.
void TestDataSetModel::checkBoxTogglesThroughItsValues_data()
{
    QTest::addColumn<QVariant>("checkedValue");
    QTest::addColumn<QVariant>("uncheckedValue");
    QTest::addColumn<QVariant>("start");
    QTest::addColumn<QVariant>("afterOne");
    QTest::addColumn<int>("stateAfterOne");

    QTest::newRow("0 becomes 1") << QVariant(1) << QVariant(0) << QVariant(0) << QVariant(1) << int(Qt::Checked);
    QTest::newRow("1 becomes 0") << QVariant(1) << QVariant(0) << QVariant(1) << QVariant(0) << int(Qt::Unchecked);
    // 7 is neither value and counts as unchecked, so one toggle writes the checked value 1.
    QTest::newRow("any other value counts as unchecked") << QVariant(1) << QVariant(0) << QVariant(7) << QVariant(1)
                                                         << int(Qt::Checked);
    QTest::newRow("other pair of values") << QVariant(5) << QVariant(2) << QVariant(2) << QVariant(5) << int(Qt::Checked);
}

void TestDataSetModel::checkBoxTogglesThroughItsValues()
{
    QFETCH(QVariant, checkedValue);
    QFETCH(QVariant, uncheckedValue);
    QFETCH(QVariant, start);
    QFETCH(QVariant, afterOne);
    QFETCH(int, stateAfterOne);
    using T = wire::FieldType;
    // Both rows start alike, so row 0 can show that a toggle touches only its own row.
    auto ds = makeDataSet({{u"SIRANO"_s, T::Integer, 0}, {u"SEC"_s, T::Integer, 0}}, {{10, start}, {11, start}});
    // The check-box column comes first, so model column 0 is SEC while dataset field 1 is SEC.
    DataSetModel model(ds.get(), {GridColumn(u"SEC"_s).checkBox(checkedValue, uncheckedValue), GridColumn(u"SIRANO"_s)});
    QAbstractItemModelTester tester(&model, QAbstractItemModelTester::FailureReportingMode::QtTest);
    // checkToggled carries the record row, the field name and the value written.
    QSignalSpy toggled(&model, &DataSetModel::checkToggled);

    QVERIFY(model.toggleCheck(model.index(1, 0)));
    QCOMPARE(ds->value(1, 1), afterOne);
    QCOMPARE(ds->value(0, 1), start); // the other row untouched
    QCOMPARE(model.index(1, 0).data(Qt::CheckStateRole).toInt(), stateAfterOne);
    QCOMPARE(toggled.size(), 1);
    QCOMPARE(toggled.at(0).at(0).toInt(), 1);
    QCOMPARE(toggled.at(0).at(1).toString(), u"SEC"_s);
    QCOMPARE(toggled.at(0).at(2), afterOne);

    // A second toggle flips the state back.
    QVERIFY(model.toggleCheck(model.index(1, 0)));
    QCOMPARE(model.index(1, 0).data(Qt::CheckStateRole).toInt(),
             stateAfterOne == Qt::Checked ? int(Qt::Unchecked) : int(Qt::Checked));
    // a plain column is no check box
    QVERIFY(!model.toggleCheck(model.index(1, 1)));
    QCOMPARE(toggled.size(), 2);
}

// Sorting goes through GridFilterProxy and compares raw values, with the null row first.
void TestDataSetModel::sortsByRawValueNotText()
{
    using T = wire::FieldType;
    // as text "9,00" sorts after "10,00"; as numbers it comes first
    auto ds = makeDataSet({{u"TUTAR"_s, T::Float, 0}}, {{10.0}, {9.0}, {QVariant()}, {100.0}});
    // Sets the format for all Float fields of the dataset.
    ds->setFloatDisplayFormat(u"#,###,##0.00"_s);
    ds->setLocale(QLocale(QLocale::Turkish, QLocale::Turkey));
    DataSetModel model(ds.get(), {GridColumn(u"TUTAR"_s).number()});
    widgets::GridFilterProxy proxy;
    proxy.setSourceModel(&model);
    QAbstractItemModelTester tester(&proxy, QAbstractItemModelTester::FailureReportingMode::QtTest);
    // Ascending puts the null first, then 9, 10 and 100.
    proxy.sort(0, Qt::AscendingOrder);
    QStringList order;
    for (int r = 0; r < proxy.rowCount(); ++r)
        order << proxy.index(r, 0).data().toString();
    QCOMPARE(order, (QStringList{QString(), u"9,00"_s, u"10,00"_s, u"100,00"_s}));
}

void TestDataSetModel::textsFollowTheDataSetAcrossChunks()
{
    // 150 rows, which is not a multiple of the 7 names, the 11-row null cycle or the 50-row far
    // cycle.
    auto ds = everyKindDataSet(150);
    DataSetModel model(ds.get(), everyKindColumns());
    // Row 3 holds names[3], the emoji text.
    QCOMPARE(model.index(3, model.modelColumn(u"AD")).data().toString(), u"🔧 ANAHTAR"_s);
    QCOMPARE(model.index(3, model.modelColumn(u"SAYI")).data().toString(), u"-3"_s);
    QCOMPARE(model.index(5, model.modelColumn(u"SAYI")).data().toString(), QString());
    QCOMPARE(model.index(41, model.modelColumn(u"TUTAR")).data().toString(), u"1.234,57"_s);
    QCOMPARE(model.index(57, model.modelColumn(u"TUTAR")).data().toString(), u"12.345.678.901.234,50"_s);
    QCOMPARE(model.index(57, model.modelColumn(u"TARIH")).data().toString(), u"27.02.0500 09:00:00"_s);
    compareEveryCell(model, *ds);
    // A failing QCOMPARE returns only from the helper, so the test has to stop here itself.
    if (QTest::currentTestFailed())
        return;

    // each change of what a cell shows is seen on the next read
    ds->post(130, ds->fieldIndex(u"AD"), u"DEĞİŞTİ"_s);
    QCOMPARE(model.index(130, model.modelColumn(u"AD")).data().toString(), u"DEĞİŞTİ"_s);
    // After this, row 41's 1234.567 reads "1234,6": one decimal and no grouping.
    ds->setFloatDisplayFormat(u"0.0"_s);
    QCOMPARE(model.index(41, model.modelColumn(u"TUTAR")).data().toString(), u"1234,6"_s);
    // The US locale switches the decimal separator to a dot.
    ds->setLocale(QLocale(QLocale::English, QLocale::UnitedStates));
    QCOMPARE(model.index(41, model.modelColumn(u"TUTAR")).data().toString(), u"1234.6"_s);
    compareEveryCell(model, *ds);
    if (QTest::currentTestFailed())
        return;

    // a smaller load: no text of the rows that are gone
    ds->setTable(everyKindDataSet(70)->table());
    QCOMPARE(model.rowCount(), 70);
    compareEveryCell(model, *ds);
}

// a cell's text shares its chunk's buffer: what a reader keeps must stay
// its own whatever happens to the chunk or to the other texts
void TestDataSetModel::aTextHeldOutlivesItsChunk()
{
    auto ds = everyKindDataSet(150);
    // Held through a unique_ptr so the model can be destroyed before the kept strings are checked.
    auto owned = std::make_unique<DataSetModel>(ds.get(), everyKindColumns());
    DataSetModel &model = *owned;
    const int ad = model.modelColumn(u"AD");
    QString held = model.index(1, ad).data().toString();
    const QString neighbour = model.index(2, ad).data().toString();
    QCOMPARE(held, u"ŞANZIMAN YATAĞI"_s);
    // The held text must end in a terminating zero right after its last character.
    QCOMPARE(held.utf16()[held.size()], u'\0');

    // writing to the held text leaves the chunk and its neighbour alone
    held.append(u" EK"_s);
    QCOMPARE(held, u"ŞANZIMAN YATAĞI EK"_s);
    QCOMPARE(model.index(1, ad).data().toString(), u"ŞANZIMAN YATAĞI"_s);
    QCOMPARE(model.index(2, ad).data().toString(), neighbour);

    // the chunk formatted again for new content, and the model gone
    const QString kept = model.index(0, ad).data().toString();
    // A one-row load formats the texts again from new content.
    ds->setTable(makeDataSet({{u"AD"_s, wire::FieldType::String, 40}}, {{u"YENİ"_s}})->table());
    QCOMPARE(model.index(0, model.modelColumn(u"AD")).data().toString(), u"YENİ"_s);
    // The model goes first and then the dataset; the strings kept earlier must still read as
    // before.
    owned.reset();
    ds.reset();
    QCOMPARE(kept, u"FREN BALATASI"_s);
    QCOMPARE(neighbour, u"€ 12 İNDİRİM"_s);
}

// The moc include is needed because the Q_OBJECT test class is declared in this .cpp file.
QTEST_MAIN(TestDataSetModel)
#include "tst_datasetmodel.moc"
