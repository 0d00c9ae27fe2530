/*
 * Checks widgets::DataGrid end to end. Each test builds a Fixture, which binds a dataset and a
 * column list to a grid shown on screen, while QAbstractItemModelTester watches the grid's own
 * model, its filter proxy and its grouping model. Tests then drive the grid through its public
 * calls, key and mouse events and dataset edits. They read back column widths, header sections,
 * footer texts, filter and group results and rendered pixels. Data comes from the shared basket
 * fixture or from the small orders table below, whose three representatives give three groups.
 */
#include "client/widgets/columnlayout.h"
#include "client/widgets/datagrid.h"
#include "client/widgets/datasetmodel.h"
#include "client/widgets/gridfilterproxy.h"
#include "client/widgets/gridparts.h"
#include "client/widgets/groupingmodel.h"
#include "gridfixture.h"

#include <QAbstractItemModelTester>
#include <QApplication>
#include <QHeaderView>
#include <QKeyEvent>
#include <QMenu>
#include <QPainter>
#include <QSignalSpy>
#include <QStyledItemDelegate>
#include <QTest>
#include <QTreeView>

#include <memory>

using namespace Qt::StringLiterals;
using namespace gridtest;
using widgets::DataGrid;
using widgets::GridColumn;
using widgets::GridSummary;

namespace {

// A grid shown at a given width, with testers on every model layer.
struct Fixture
{
    // Declared before grid, so it is destroyed after the grid, which is given only the raw
    // pointer.
    std::unique_ptr<widgets::DataSet> ds;
    std::unique_ptr<DataGrid> grid;
    // Filled after setDataSet, so the testers watch the models the grid holds for this dataset and
    // report any inconsistent model signal as a test failure.
    std::vector<std::unique_ptr<QAbstractItemModelTester>> testers;

    // The default width 1153 is the narrowest that isWideLayout accepts, as
    // layoutSwitchesAtTheScreenBoundary checks.
    Fixture(std::unique_ptr<widgets::DataSet> dataSet, const QList<GridColumn> &columns, int width = 1153)
        : ds(std::move(dataSet))
        , grid(std::make_unique<DataGrid>())
    {
        grid->setDataSet(ds.get(), columns);
        for (QAbstractItemModel *m : {static_cast<QAbstractItemModel *>(grid->model()),
                                      static_cast<QAbstractItemModel *>(grid->filterProxy()),
                                      static_cast<QAbstractItemModel *>(grid->groupingModel())})
            testers.push_back(std::make_unique<QAbstractItemModelTester>(
                m, QAbstractItemModelTester::FailureReportingMode::QtTest));
        // Showing the grid and waiting for it to be exposed gives the view real geometry, which
        // the width checks, clicks and painting rely on.
        grid->resize(width, 500);
        grid->show();
        QVERIFY(QTest::qWaitForWindowExposed(grid.get()));
    }
};

// the received-orders report: orders of three representatives
std::unique_ptr<widgets::DataSet> ordersDataSet()
{
    using T = wire::FieldType;
    // Rows 0, 2 and 5 share one representative (100.10 + 200.20 + 0.7 = 301), rows 1 and 3 another
    // (50 + 25.5 = 75.5), and row 4 the third (1000). All six rows make 1376.5.
    const QList<wire::FieldDef> fields = {{u"SATICIADI"_s, T::String, 50}, {u"TARIH"_s, T::DateTime, 0},
                                          {u"CARIADI"_s, T::String, 100}, {u"TUTAR"_s, T::Float, 0}};
    const QDateTime d(QDate(2026, 12, 3), QTime(0, 0));
    auto ds = makeDataSet(fields, {
                                      {u"ZEYNEP ŞAHİN"_s, d, u"Öztürk Oto"_s, 100.10},
                                      {u"ALİ ÇAKIR"_s, d, u"Güven Motor"_s, 50.0},
                                      {u"ZEYNEP ŞAHİN"_s, d, u"Işık Yedek Parça"_s, 200.20},
                                      {u"ALİ ÇAKIR"_s, d, u"Ege Rulman"_s, 25.5},
                                      {u"BURAK İNCE"_s, d, u"Çınar Ticaret"_s, 1000.0},
                                      {u"ZEYNEP ŞAHİN"_s, d, u"Doğan Oto"_s, 0.7},
                                  });
    ds->setFloatDisplayFormat(u"#,###,##0.00"_s);
    ds->setLocale(QLocale(QLocale::Turkish, QLocale::Turkey));
    return ds;
}

QList<GridColumn> ordersColumns()
{
    // SATICIADI is hidden. hiddenColumnsStayHiddenAcrossLoads checks that it stays so, and the
    // grouping tests group by it.
    return {GridColumn(u"SATICIADI"_s).hidden(), GridColumn(u"TARIH"_s), GridColumn(u"CARIADI"_s),
            GridColumn(u"TUTAR"_s).number()};
}

} // namespace

// QtTest runs each private slot as one test, in declaration order. Every test builds its own
// Fixture, so none depends on another's state.
class TestDataGrid : public QObject
{
    Q_OBJECT

private slots:
    // A column declared hidden stays off screen whenever data arrives, also
    // when the grid was bound before its first load (no columns yet).
    void hiddenColumnsStayHiddenAcrossLoads()
    {
        // The grid is bound to an empty dataset, so it has no columns until the first setTable.
        auto ds = std::make_unique<widgets::DataSet>();
        Fixture f(std::move(ds), ordersColumns());
        for (int load = 0; load < 2; ++load) {
            // There are two loads: the first creates the columns and the second replaces them, and
            // the hidden flag must hold after both.
            f.ds->setTable(ordersDataSet()->table());
            // qWait(0) lets queued events run, so the checks see the header after the grid has
            // reacted to the load.
            QTest::qWait(0);
            const int c = f.grid->model()->modelColumn(u"SATICIADI"_s);
            QVERIFY(c >= 0);
            QVERIFY(f.grid->view()->header()->isSectionHidden(c));
            QVERIFY(!f.grid->view()->header()->isSectionHidden(f.grid->model()->modelColumn(u"CARIADI"_s)));
        }
    }

    // QtTest calls each _data slot first; the test then runs once per row added there.
    void weightedWidths_data();
    void weightedWidths();
    void layoutSwitchesAtTheScreenBoundary_data();
    void layoutSwitchesAtTheScreenBoundary();
    void zeroWeightSumFallsBackToBestFit();
    void weightedLayoutFollowsTheFinalWidth();
    void figuresTakeTheirWidthFromText();
    void widestFigureOfManyRowsIsWhole();
    void footerSumsAndAverages();
    void footerFollowsFiltersAndEdits();
    void headerFilterHidesRowsOnly();
    void incrementalSearchOnFocusedColumn_data();
    void incrementalSearchOnFocusedColumn();
    void columnChooserOffersOnlyCustomisableColumns();
    void focusedColumnDecidesTheToggle();
    void groupingWithGroupFooters();
    void groupsCollapseAndExpand();
    void detachedGridShowsNothing();
    void autoWidthSharesTheWidthAcrossLoads();
    void customCellIsDrawnByItsPainter();
    void textCellsLookAsTheStyleDrawsThem_data();
    void textCellsLookAsTheStyleDrawsThem();
    void filterButtonOpensTheValueList();
    void sortingCanBeSwitchedOff();
    void screenshot();
};

void TestDataGrid::weightedWidths_data()
{
    QTest::addColumn<int>("gridWidth");
    QTest::addColumn<QList<int>>("weights");
    QTest::addColumn<QList<int>>("widths");

    // These are the weights of basketColumns' sixteen visible columns, in column order.
    const QList<int> basket = {1, 1, 2, 2, 2, 3, 1, 1, 1, 2, 1, 1, 1, 1, 1, 1};
    auto times = [&](int unit) {
        QList<int> out;
        for (int w : basket)
            out << w * unit;
        return out;
    };
    // (1153 - 30) / 22 = 51.04
    QTest::newRow("basket at 1153") << 1153 << basket << times(51);
    QTest::newRow("basket at 1152") << 1152 << basket << times(51);
    // 1152 - 30 = 1122 = 22 * 51 exactly; one pixel less truncates to 50
    QTest::newRow("unit truncated, not rounded") << 1151 << basket << times(50);
    // One column of weight 3 at 530: (530 − 30) / 3 = 166, and 166 × 3 = 498. The pixels lost to
    // truncation are not handed to the column.
    QTest::newRow("one weighted column takes all") << 530 << QList<int>{3} << QList<int>{498};
    // (130 − 30) / 2 = 50 per weight unit, and the zero-weight column between the two gets 0.
    QTest::newRow("zero weights get nothing") << 130 << QList<int>{1, 0, 1} << QList<int>{50, 0, 50};
    // The space left after the 30-pixel margin would be −20, yet each width is expected as 0.
    QTest::newRow("narrower than the margin: never negative") << 10 << QList<int>{1, 2} << QList<int>{0, 0};
    // Both last rows expect an empty list, meaning no weighted layout at all.
    QTest::newRow("weights summing to 0: no layout") << 800 << QList<int>{0, 0} << QList<int>{};
    QTest::newRow("no visible column") << 800 << QList<int>{} << QList<int>{};
}

void TestDataGrid::weightedWidths()
{
    QFETCH(int, gridWidth);
    QFETCH(QList<int>, weights);
    QFETCH(QList<int>, widths);
    // This is the free KolonYerlesimi, taking a grid width and the visible weights. The grid's
    // member of the same name is called below with a screen width instead.
    QCOMPARE(widgets::KolonYerlesimi(gridWidth, weights), widths);
}

void TestDataGrid::layoutSwitchesAtTheScreenBoundary_data()
{
    QTest::addColumn<int>("screenWidth");
    QTest::addColumn<bool>("weighted");
    QTest::newRow("1152 pixels: best fit") << 1152 << false;
    QTest::newRow("1153 pixels: weighted") << 1153 << true;
}

void TestDataGrid::layoutSwitchesAtTheScreenBoundary()
{
    QFETCH(int, screenWidth);
    QFETCH(bool, weighted);
    // The boundary is checked directly here, besides through the grid, for both data rows.
    QVERIFY(!widgets::isWideLayout(1152));
    QVERIFY(widgets::isWideLayout(1153));

    // a grid wide enough for every figure at its weight: the screen decides
    Fixture f(basketDataSet(4), basketColumns(), 2000);
    // The grid stays 2000 wide in both rows. Only the width passed here differs, and it decides
    // between weighted and best fit.
    f.grid->KolonYerlesimi(screenWidth);
    // weights of the visible columns sum to 22, unit (2000 - 30) / 22 = 89
    const int unit = 89;
    // allWeighted turns false as soon as one visible column differs from its weight × 89, which is
    // what best fit is expected to cause.
    bool allWeighted = true;
    int total = 0;
    for (const GridColumn &c : basketColumns()) {
        if (!f.grid->isColumnVisible(c.key()))
            continue;
        total += c.layoutWeight();
        allWeighted = allWeighted && f.grid->columnWidth(c.key()) == c.layoutWeight() * unit;
    }
    // This confirms the unit used above: the visible weights really do sum to 22.
    QCOMPARE(total, 22);
    QCOMPARE(allWeighted, weighted);
    if (!weighted) {
        // best fit: the long description is wider than the short code
        QVERIFY(f.grid->columnWidth(u"STOKADI") > f.grid->columnWidth(u"KDV"));
        // and fits its text
        const int textWidth = f.grid->view()->fontMetrics().horizontalAdvance(u"ŞANZIMAN YATAĞI"_s);
        QVERIFY(f.grid->columnWidth(u"STOKADI") >= textWidth);
    }
}

void TestDataGrid::zeroWeightSumFallsBackToBestFit()
{
    // Both columns weigh 0, so the weighted layout has nothing to share out.
    QList<GridColumn> cols = {GridColumn(u"BARKOD"_s).weight(0), GridColumn(u"STOKADI"_s).weight(0)};
    Fixture f(basketDataSet(3), cols);
    // A width set by hand shows whether the refused layout touched the columns.
    f.grid->setColumnWidth(u"BARKOD", 333);
    QVERIFY(!f.grid->applyWeightedLayout());
    QCOMPARE(f.grid->columnWidth(u"BARKOD"), 333); // untouched
    // Even with a screen wide enough for the weighted layout, a zero sum falls back to best fit,
    // which shrinks BARKOD below the hand-set 333.
    f.grid->KolonYerlesimi(1600);
    QVERIFY(f.grid->columnWidth(u"BARKOD") < 333); // best fit instead
}

// A window maximised at start gets its final width after its pages laid
// out their columns: the weighted layout is made again for that width,
// until a column is sized by hand.
void TestDataGrid::weightedLayoutFollowsTheFinalWidth()
{
    // The grid is 1900 wide while the screen passed is 1920. The weighted widths follow the grid's
    // 1900, not the screen's width.
    Fixture f(basketDataSet(4), basketColumns(), 1900);
    f.grid->KolonYerlesimi(1920);
    QList<int> weights;
    QStringList visible;
    for (const GridColumn &c : basketColumns()) {
        if (f.grid->isColumnVisible(c.key())) {
            weights << c.layoutWeight();
            visible << c.key();
        }
    }
    // Reads the current widths of the visible columns, in column order, for comparison with the
    // free function.
    const auto widths = [&] {
        QList<int> out;
        for (const QString &key : std::as_const(visible))
            out << f.grid->columnWidth(key);
        return out;
    };
    QCOMPARE(widths(), widgets::KolonYerlesimi(1900, weights));

    // A resize alone must redo the weighted layout for the new width of 2400.
    f.grid->resize(2400, 500);
    QCOMPARE(widths(), widgets::KolonYerlesimi(2400, weights));

    // Sizing one column by hand ends the automatic relayout, so a later resize to 1200 keeps every
    // visible width as it was.
    f.grid->setColumnWidth(visible.first(), 77);
    const QList<int> byHand = widths();
    f.grid->resize(1200, 500);
    QCOMPARE(widths(), byHand);
}

// On a grid too narrow for the weights, an amount or a date is never cut:
// its column takes what it lacks from the text column, which elides.
void TestDataGrid::figuresTakeTheirWidthFromText()
{
    using T = wire::FieldType;
    const QDateTime d(QDate(2026, 12, 3), QTime(0, 0));
    auto ds = makeDataSet({{u"ADI"_s, T::String, 100}, {u"TARIH"_s, T::DateTime, 0}, {u"TUTAR"_s, T::Float, 0}},
                          {{u"Fren Balatası Ön Fiat Doblo 1.3 Multijet"_s, d, 1234567.89}});
    ds->setFloatDisplayFormat(u"#,###,##0.00"_s);
    ds->setLocale(QLocale(QLocale::Turkish, QLocale::Turkey));
    // Weights 3, 1 and 1 at 250 give (250 − 30) / 5 = 44 per unit. TARIH and TUTAR would get 44
    // each, too narrow for their texts.
    Fixture f(std::move(ds), {GridColumn(u"ADI"_s).weight(3), GridColumn(u"TARIH"_s).weight(1),
                              GridColumn(u"TUTAR"_s).number().weight(1)},
              250);
    QVERIFY(f.grid->applyWeightedLayout());
    const QFontMetrics metrics(f.grid->view()->font());
    for (const QString &key : {u"TARIH"_s, u"TUTAR"_s}) {
        // The text measured is the cell's display text from the view's model, formatted as it is
        // shown.
        const QModelIndex cell = f.grid->view()->model()->index(0, f.grid->model()->modelColumn(key));
        QVERIFY2(f.grid->columnWidth(key) > metrics.horizontalAdvance(cell.data().toString()),
                 qPrintable(key + u" is cut: "_s + cell.data().toString()));
    }
    // The three widths still add up to 5 × 44 = 220: what the figures gain, ADI loses.
    QCOMPARE(f.grid->columnWidth(u"ADI"_s) + f.grid->columnWidth(u"TARIH"_s) + f.grid->columnWidth(u"TUTAR"_s),
             220 / 5 * 5);
}

// The widest amount may stand on any row of a load, not only among the
// first ones, and in a column of equally long texts on none in particular.
void TestDataGrid::widestFigureOfManyRowsIsWhole()
{
    using T = wire::FieldType;
    QList<QVariantList> rows;
    // Row 417 of 600 holds the only eight-digit amount, while the others stay between 1.5 and 7.5.
    // Only a layout that measures every row sees it.
    for (int r = 0; r < 600; ++r)
        rows.append({u"Fren Balatası"_s, r == 417 ? 98765432.1 : 1.5 + r % 7});
    auto ds = makeDataSet({{u"ADI"_s, T::String, 100}, {u"TUTAR"_s, T::Float, 0}}, rows);
    ds->setFloatDisplayFormat(u"#,###,##0.00"_s);
    ds->setLocale(QLocale(QLocale::Turkish, QLocale::Turkey));
    // At 300 the unit is (300 − 30) / 6 = 45, so TUTAR needs far more than its weight gives.
    Fixture f(std::move(ds), {GridColumn(u"ADI"_s).weight(5), GridColumn(u"TUTAR"_s).number().weight(1)}, 300);
    QVERIFY(f.grid->applyWeightedLayout());
    const QFontMetrics metrics(f.grid->view()->font());
    // The expected text is 98765432.1 in the money format with the Turkish locale.
    QVERIFY(f.grid->columnWidth(u"TUTAR"_s) > metrics.horizontalAdvance(u"98.765.432,10"_s));
}

void TestDataGrid::footerSumsAndAverages()
{
    using T = wire::FieldType;
    auto ds = makeDataSet({{u"MIKTAR"_s, T::Float, 0}, {u"NETTLTUTAR"_s, T::Float, 0}, {u"NOTE"_s, T::String, 5}},
                          {{1.0, 10.0, u"a"_s}, {2.0, 30.0, u"b"_s}});
    Fixture f(std::move(ds), {GridColumn(u"MIKTAR"_s), GridColumn(u"NETTLTUTAR"_s), GridColumn(u"NOTE"_s)});
    f.grid->setFooterVisible(true);
    // summaryValue's indexes 0 to 3 follow the order of this list. The last entry names a column
    // the data lacks.
    f.grid->setSummaries({GridSummary::count(u"MIKTAR"_s), GridSummary::average(u"NETTLTUTAR"_s),
                          GridSummary::sum(u"NETTLTUTAR"_s), GridSummary::count(u"YOKALAN"_s)});
    // The count covers two rows; the average is (10 + 30) / 2 = 20 and the sum is 10 + 30 = 40.
    QCOMPARE(f.grid->summaryValue(0).toInt(), 2);
    QCOMPARE(f.grid->summaryValue(1).toDouble(), 20.0);
    QCOMPARE(f.grid->summaryValue(2).toDouble(), 40.0);
    // numbers in the dataset's default format; both summaries stack under their column
    QCOMPARE(f.grid->footerText(u"NETTLTUTAR"), u"20\n40"_s);
    QCOMPARE(f.grid->footerText(u"MIKTAR"), u"2"_s);
    // A column without a summary gives a null string, not an empty line.
    QCOMPARE(f.grid->footerText(u"NOTE"), QString());

    // with the money format and no rows: count 0, sum 0,00, no average
    f.ds->setFloatDisplayFormat(u"#,###,##0.00"_s);
    f.ds->setLocale(QLocale(QLocale::Turkish, QLocale::Turkey));
    // No row holds this filter value, so no row stays visible.
    f.grid->setColumnFilter(u"NOTE", {u"nothing such"_s});
    QCOMPARE(f.grid->footerText(u"MIKTAR"), u"0"_s);
    // The empty average still takes its line, so the sum stays on the second line under its
    // column.
    QCOMPARE(f.grid->footerText(u"NETTLTUTAR"), u"\n0,00"_s);
}

void TestDataGrid::footerFollowsFiltersAndEdits()
{
    Fixture f(basketDataSet(4), basketColumns());
    // With the basket's money format, the sum of MIKTAR shows two decimals.
    f.grid->setSummaries({GridSummary::sum(u"MIKTAR"_s), GridSummary::count(u"VERILISTARIHI"_s)});
    QCOMPARE(f.grid->footerText(u"MIKTAR"), u"10,00"_s); // 1 + 2 + 3 + 4
    // Record 0's MIKTAR goes from 1 to 11, giving 11 + 2 + 3 + 4 = 20. The footer follows the edit
    // without any call to the grid.
    f.ds->post(0, f.ds->fieldIndex(u"MIKTAR"), 11.0);
    QCOMPARE(f.grid->footerText(u"MIKTAR"), u"20,00"_s);
    f.grid->setColumnFilter(u"VEREN", {u"Ayşe Çelik"_s}); // rows 1 and 3
    // Records 1 and 3 remain, with MIKTAR 2 + 4 = 6, and the count summary counts the same two
    // rows.
    QCOMPARE(f.grid->footerText(u"MIKTAR"), u"6,00"_s);
    QCOMPARE(f.grid->footerText(u"VERILISTARIHI"), u"2"_s);
}

void TestDataGrid::headerFilterHidesRowsOnly()
{
    Fixture f(basketDataSet(6), basketColumns());
    // Filter buttons are switched on before the value lists are read.
    f.grid->setFilterButtons(true);
    QStringList texts;
    // filterValues gives each distinct value once, in order, so six records give two VEREN values.
    for (const widgets::FilterValue &v : f.grid->filterValues(u"VEREN"))
        texts << v.text;
    QCOMPARE(texts, (QStringList{u"Ayşe Çelik"_s, u"Ömer Güneş"_s}));
    // a picture column lists its raw values, in numeric order
    QVariantList durum;
    for (const widgets::FilterValue &v : f.grid->filterValues(u"DURUM"))
        durum << v.value;
    QCOMPARE(durum, (QVariantList{0, 1, 2, 3, 4, 5}));

    // The VEREN value of the even records keeps records 0, 2 and 4, shown in that order.
    f.grid->setColumnFilter(u"VEREN", {u"Ömer Güneş"_s});
    QCOMPARE(f.grid->visibleRecordCount(), 3);
    QCOMPARE(f.grid->view()->model()->rowCount(), 3);
    QCOMPARE(f.ds->recordCount(), 6); // the dataset keeps every record
    for (int r = 0; r < 3; ++r)
        QCOMPARE(f.grid->view()->model()->index(r, 0).data(widgets::RecordRole).toInt(), 2 * r);

    // a second column narrows further; a value list with two entries widens
    f.grid->setColumnFilter(u"DURUM", {2, 4.0}); // raw values; 4.0 matches the integer 4
    // Within records 0, 2 and 4, DURUM is 0, 2 and 4, so two of them match.
    QCOMPARE(f.grid->visibleRecordCount(), 2);
    // An empty list removes only DURUM's filter; VEREN's filter stays.
    f.grid->setColumnFilter(u"DURUM", {});
    QCOMPARE(f.grid->visibleRecordCount(), 3);

    // a reload whose columns stand elsewhere keeps the filter on its column
    using T = wire::FieldType;
    // Here VEREN is the first field, over three records. The filter stays bound to the key, and
    // records 0 and 2 match.
    auto other = makeDataSet({{u"VEREN"_s, T::String, 30}, {u"STOKADI"_s, T::String, 30}},
                             {{u"Ömer Güneş"_s, u"A"_s}, {u"Ayşe Çelik"_s, u"B"_s}, {u"Ömer Güneş"_s, u"C"_s}});
    f.ds->setTable(other->table());
    QCOMPARE(f.grid->columnFilter(u"VEREN"), QVariantList{u"Ömer Güneş"_s});
    QCOMPARE(f.grid->visibleRecordCount(), 2);
    // The second visible row is record 2, since record 1 is filtered out.
    QCOMPARE(f.grid->view()->model()->index(1, 0).data(widgets::RecordRole).toInt(), 2);

    f.grid->clearFilters();
    QCOMPARE(f.grid->visibleRecordCount(), 3);
    QVERIFY(f.grid->columnFilter(u"VEREN").isEmpty());
}

void TestDataGrid::incrementalSearchOnFocusedColumn_data()
{
    QTest::addColumn<QString>("column");
    QTest::addColumn<QString>("typed");
    QTest::addColumn<int>("record");

    // With five rows the descriptions are, by record: 0 FREN BALATASI ÖN, 1 YAĞ FİLTRESİ, 2
    // ŞANZIMAN YATAĞI, 3 İTİCİ ÇUBUK, 4 ÇAMURLUK.
    QTest::newRow("prefix of a description") << u"STOKADI"_s << u"ŞAN"_s << 2;
    // A typed lower-case i must match the dotted capital İ, as Turkish case rules pair them.
    QTest::newRow("lower case finds upper case, Turkish i") << u"STOKADI"_s << u"iti"_s << 3;
    // Each letter extends the searched prefix, and BRK0004 is the barcode of record 4 only.
    QTest::newRow("letters add up") << u"BARKOD"_s << u"BRK0004"_s << 4;
    QTest::newRow("no match keeps the row") << u"STOKADI"_s << u"XYZ"_s << 0;
    // SEC is declared noSearch, so typing leaves the focused record where it was.
    QTest::newRow("column without search") << u"SEC"_s << u"1"_s << 0;
    // YAĞ appears in record 1's description, but the focused column is BARKOD.
    QTest::newRow("other column's text not searched") << u"BARKOD"_s << u"YAĞ"_s << 0;
}

void TestDataGrid::incrementalSearchOnFocusedColumn()
{
    QFETCH(QString, column);
    QFETCH(QString, typed);
    QFETCH(int, record);
    Fixture f(basketDataSet(5), basketColumns());
    f.grid->setIncrementalSearch(true);
    // Every row starts from record 0, which is also the record a failed search keeps.
    f.grid->setFocusedRecord(0);
    f.grid->setFocusedColumn(column);
    QCOMPARE(f.grid->focusedColumn(), column);
    f.grid->view()->setFocus();
    // QTest::keyClicks takes ASCII only; Turkish letters go in as text events
    for (QChar ch : typed) {
        // The event carries key code 0 with the letter as its text, so the grid has to read the
        // event's text, not its key.
        QKeyEvent press(QEvent::KeyPress, 0, Qt::NoModifier, QString(ch));
        QApplication::sendEvent(f.grid->view(), &press);
    }
    QCOMPARE(f.grid->focusedRecord(), record);
}

void TestDataGrid::columnChooserOffersOnlyCustomisableColumns()
{
    QList<GridColumn> cols = basketColumns();
    // YOKALAN is declared as a column, but the dataset has no such field.
    cols.append(GridColumn(u"YOKALAN"_s).caption(u"Olmayan"_s)); // absent: never offered
    Fixture f(basketDataSet(2), cols);
    f.grid->setColumnCustomisation(true);
    const QStringList offered = f.grid->customisableColumns();
    QVERIFY(!offered.contains(u"SEC"_s));
    QVERIFY(!offered.contains(u"SIRANO"_s));
    QVERIFY(!offered.contains(u"CARINO"_s));
    QVERIFY(!offered.contains(u"YOKALAN"_s));
    QVERIFY(offered.contains(u"SIPARISNO"_s));
    QVERIFY(offered.contains(u"STOKADI"_s));
    // The 21 declared columns minus SEC, SIRANO, CARINO and YOKALAN leave 17: the three declared
    // fixed and the absent one are removed. Hidden columns that are not fixed, such as SIPARISNO
    // and MARKA, are still offered.
    QCOMPARE(offered.size(), 17);

    // With no parent, the menu is owned by the unique_ptr. Its checkable actions mirror the
    // chooser list.
    std::unique_ptr<QMenu> menu(f.grid->createColumnMenu(-1, nullptr));
    QStringList checkItems;
    QAction *siparisNo = nullptr;
    for (QAction *a : menu->actions()) {
        if (!a->isCheckable())
            continue;
        checkItems << a->text();
        if (a->text() == u"Sipariş No"_s)
            siparisNo = a;
    }
    QCOMPARE(checkItems.size(), 17);
    QVERIFY(!checkItems.contains(u"Seç"_s));
    // A check item's state follows its column's visibility, so the hidden SIPARISNO is unchecked.
    QVERIFY(siparisNo && !siparisNo->isChecked());
    QVERIFY(!f.grid->isColumnVisible(u"SIPARISNO"));
    // Triggering the action shows the column.
    siparisNo->trigger();
    QVERIFY(f.grid->isColumnVisible(u"SIPARISNO"));

    // a window may withdraw a column from the chooser later (user types)
    f.grid->setColumnCustomisable(u"MARKA", false);
    QVERIFY(!f.grid->customisableColumns().contains(u"MARKA"_s));
    // Switching customisation off empties the list for every column.
    f.grid->setColumnCustomisation(false);
    QVERIFY(f.grid->customisableColumns().isEmpty());
}

void TestDataGrid::focusedColumnDecidesTheToggle()
{
    Fixture f(basketDataSet(3), basketColumns());
    QSignalSpy toggled(f.grid.get(), &DataGrid::checkToggled);
    QSignalSpy column(f.grid.get(), &DataGrid::focusedColumnChanged);
    QSignalSpy doubleClicked(f.grid.get(), &DataGrid::recordDoubleClicked);

    f.grid->setFocusedRecord(2);
    f.grid->setFocusedColumn(u"STOKADI");
    // The focus moves through two columns in a row; the spy must have seen at least the last
    // change, to SEC.
    f.grid->setFocusedColumn(u"SEC");
    QCOMPARE(f.grid->focusedCaption(), u"Seç"_s);
    QVERIFY(column.size() >= 1);
    QCOMPARE(column.last().at(0).toString(), u"SEC"_s);
    // what the basket does on a double click in the "Seç" column
    QVERIFY(f.grid->toggleCheck(f.grid->focusedRecord(), f.grid->focusedColumn()));
    // Record 2 has SEC 2 % 2 = 0 before the toggle, so the toggle writes 1 into the dataset, and
    // checkToggled carries the record.
    QCOMPARE(f.ds->value(2, f.ds->fieldIndex(u"SEC")).toInt(), 1);
    QCOMPARE(toggled.size(), 1);
    QCOMPARE(toggled.at(0).at(0).toInt(), 2);

    // a read-only grid ignores clicks on the box; an editable one toggles
    QTreeView *v = f.grid->view();
    const QModelIndex cell = v->model()->index(1, f.grid->model()->modelColumn(u"SEC"));
    // The grid is read-only by default, so this click on record 1's box changes nothing.
    QTest::mouseClick(v->viewport(), Qt::LeftButton, {}, v->visualRect(cell).center());
    QCOMPARE(toggled.size(), 1);
    f.grid->setReadOnly(false);
    QTest::mouseClick(v->viewport(), Qt::LeftButton, {}, v->visualRect(cell).center());
    QCOMPARE(toggled.size(), 2);
    // Record 1 had SEC 1, and the click toggles it to 0.
    QCOMPARE(f.ds->value(1, f.ds->fieldIndex(u"SEC")).toInt(), 0);

    const QModelIndex other = v->model()->index(0, f.grid->model()->modelColumn(u"STOKADI"));
    // a double click arrives after the press of its first click
    QTest::mousePress(v->viewport(), Qt::LeftButton, {}, v->visualRect(other).center());
    QTest::mouseDClick(v->viewport(), Qt::LeftButton, {}, v->visualRect(other).center());
    // The double click reports record 0 and moves the focus to the clicked column.
    QCOMPARE(doubleClicked.size(), 1);
    QCOMPARE(doubleClicked.at(0).at(0).toInt(), 0);
    QCOMPARE(f.grid->focusedColumn(), u"STOKADI"_s);
}

void TestDataGrid::groupingWithGroupFooters()
{
    Fixture f(ordersDataSet(), ordersColumns());
    f.grid->setGroupByBoxVisible(true);
    f.grid->setFooterVisible(true);
    const QList<GridSummary> sums = {GridSummary::sum(u"TUTAR"_s), GridSummary::count(u"TARIH"_s)};
    // The same summaries serve each group's footer and the grid footer.
    f.grid->setGroupSummaries(sums);
    f.grid->setSummaries(sums);
    f.grid->groupBy(u"SATICIADI");
    QVERIFY(f.grid->isGrouped());

    widgets::GroupingModel *g = f.grid->groupingModel();
    // Three representatives give three groups.
    QCOMPARE(g->groupCount(), 3);
    // ascending, by Turkish collation of the names
    QCOMPARE(g->groupKey(0).toString(), u"ALİ ÇAKIR"_s);
    QCOMPARE(g->groupKey(1).toString(), u"BURAK İNCE"_s);
    QCOMPARE(g->groupKey(2).toString(), u"ZEYNEP ŞAHİN"_s);
    // groupRecords lists dataset records. The third group holds records 0, 2 and 5, summing 100.10
    // + 200.20 + 0.7 = 301.
    QCOMPARE(g->groupRecords(2), (QList<int>{0, 2, 5}));
    QCOMPARE(g->groupSummary(2, 0).toDouble(), 301.0);
    QCOMPARE(g->groupSummary(2, 1).toInt(), 3);
    // The first group holds records 1 and 3: 50 + 25.5 = 75.5.
    QCOMPARE(g->groupSummary(0, 0).toDouble(), 75.5);

    // the view: a group row with its data rows, then the group's footer row
    QAbstractItemModel *m = f.grid->view()->model();
    QCOMPARE(m, static_cast<QAbstractItemModel *>(g));
    // Each group gives one top-level group row and one footer row, so 3 × 2 = 6 rows. The data
    // rows are children of their group row.
    QCOMPARE(m->rowCount(), 6);
    const int tutar = f.grid->model()->modelColumn(u"TUTAR");
    const int tarih = f.grid->model()->modelColumn(u"TARIH");
    // A group row's text is the field key, a colon and the group's value.
    QCOMPARE(m->index(0, 0).data().toString(), u"SATICIADI : ALİ ÇAKIR"_s);
    // Row 5 is the third group's footer, with its sum under TUTAR and its count under TARIH.
    QCOMPARE(m->index(5, tutar).data().toString(), u"301,00"_s);
    QCOMPARE(m->index(5, tarih).data().toString(), u"3"_s);
    // Row 4 is the third group's row, and its second child is record 2.
    QCOMPARE(m->rowCount(m->index(4, 0)), 3);
    QCOMPARE(m->index(1, 0, m->index(4, 0)).data(widgets::RecordRole).toInt(), 2);
    // the grouped column leaves the header
    QVERIFY(f.grid->view()->header()->isSectionHidden(f.grid->model()->modelColumn(u"SATICIADI")));
    // the grid footer over all rows
    QCOMPARE(f.grid->footerText(u"TUTAR"), u"1.376,50"_s);
    QCOMPARE(f.grid->footerText(u"TARIH"), u"6"_s);

    // a value change re-sums only its group
    f.ds->post(5, f.ds->fieldIndex(u"TUTAR"), 10.7);
    // 0.7 becomes 10.7, so the group sums 100.10 + 200.20 + 10.7 = 311.
    QCOMPARE(m->index(5, tutar).data().toString(), u"311,00"_s);
    // a change of the grouping field moves the row to its new group
    f.ds->post(4, f.ds->fieldIndex(u"SATICIADI"), u"ALİ ÇAKIR"_s);
    // Record 4 was its group's only member, so moving it leaves two groups. The first group now
    // counts records 1, 3 and 4.
    QCOMPARE(g->groupCount(), 2);
    QCOMPARE(g->groupSummary(0, 1).toInt(), 3);

    f.grid->ungroup();
    // Ungrouped, the view shows the six records flat again, and TARIH's section is shown.
    QCOMPARE(f.grid->view()->model()->rowCount(), 6);
    QVERIFY(!f.grid->view()->header()->isSectionHidden(tarih));
}

void TestDataGrid::groupsCollapseAndExpand()
{
    Fixture f(ordersDataSet(), ordersColumns());
    // No group-by box is shown here; groupBy alone groups the rows.
    f.grid->setGroupSummaries({GridSummary::sum(u"TUTAR"_s), GridSummary::count(u"TARIH"_s)});
    f.grid->groupBy(u"SATICIADI");
    QTreeView *v = f.grid->view();
    QAbstractItemModel *m = v->model();
    // Top-level rows alternate between group row and footer row, so the even indexes are the group
    // rows. Groups start expanded.
    for (int top = 0; top < m->rowCount(); top += 2)
        QVERIFY(v->isExpanded(m->index(top, 0)));
    f.grid->collapseAll();
    for (int top = 0; top < m->rowCount(); top += 2)
        QVERIFY(!v->isExpanded(m->index(top, 0)));
    // a reload keeps them collapsed: one group row and its footer per representative
    f.ds->setTable(ordersDataSet()->table());
    QCOMPARE(m->rowCount(), 6);
    for (int top = 0; top < m->rowCount(); top += 2)
        QVERIFY(!v->isExpanded(m->index(top, 0)));
    const int tarih = f.grid->model()->modelColumn(u"TARIH");
    // A collapsed group hides its data rows but not its footer.
    QVERIFY(!v->visualRect(m->index(1, tarih)).isEmpty()); // the footer still shows
    f.grid->expandAll();
    // Row 4 is the third group's row.
    QVERIFY(v->isExpanded(m->index(4, 0)));

    // the export writes the groups expanded whatever the view shows
    f.grid->collapseAll();
    // exportTable tags each row with a kind. All six records come out as Data rows even though
    // every group is collapsed.
    const widgets::GridTable t = f.grid->exportTable();
    int dataRows = 0;
    for (auto k : t.kinds)
        dataRows += k == widgets::GridTable::Data;
    QCOMPARE(dataRows, 6);
}

void TestDataGrid::detachedGridShowsNothing()
{
    Fixture f(basketDataSet(3), basketColumns());
    f.grid->setSummaries({GridSummary::count(u"VERILISTARIHI"_s)});
    // beginUpdate detaches the view, which shows no rows while the update lasts.
    f.grid->beginUpdate();
    QCOMPARE(f.grid->view()->model()->rowCount(), 0);
    // A load during the update stays unseen.
    f.ds->setTable(basketDataSet(8)->table());
    QCOMPARE(f.grid->view()->model()->rowCount(), 0);
    // endUpdate shows the eight new records, and the footer counts them.
    f.grid->endUpdate();
    QCOMPARE(f.grid->view()->model()->rowCount(), 8);
    QCOMPARE(f.grid->footerText(u"VERILISTARIHI"), u"8"_s);
}

// Switching the shared width on used to lay the header out anew from
// within its own announcement of the section count, without end.
void TestDataGrid::autoWidthSharesTheWidthAcrossLoads()
{
    // The grid starts bound to an empty dataset, so the columns first appear on a load while auto
    // width is already on.
    auto ds = std::make_unique<widgets::DataSet>();
    Fixture f(std::move(ds), basketColumns(), 900);
    f.grid->setAutoWidth(true);
    for (int load = 0; load < 2; ++load) {
        f.ds->setTable(basketDataSet(3 + load)->table());
        QTest::qWait(0);
        QHeaderView *header = f.grid->view()->header();
        // After each load the header must have one section per model column.
        QCOMPARE(header->count(), f.grid->model()->columnCount());
        QVERIFY(header->isSectionHidden(f.grid->model()->modelColumn(u"SIRANO"_s)));
        int total = 0;
        for (int c = 0; c < header->count(); ++c) {
            if (!header->isSectionHidden(c)) {
                QCOMPARE(header->sectionResizeMode(c), QHeaderView::Stretch);
                total += header->sectionSize(c);
            }
        }
        // The stretched sections together must fill exactly the viewport's width.
        QCOMPARE(total, header->viewport()->width());
    }
}

void TestDataGrid::customCellIsDrawnByItsPainter()
{
    // Records what each call of the painter saw.
    struct Call
    {
        int record;
        QRgb background;
    };
    // A shared pointer is used because the column and its lambda are copied into the grid; the
    // list stays alive for both the test and the copies.
    auto calls = std::make_shared<QList<Call>>();
    // The second column has no field key. Its painter draws TUTAR, and the text function gives the
    // same text for search and export.
    QList<GridColumn> cols = {GridColumn(u"BARKOD"_s),
                              GridColumn().caption(u"Fiyat Bilgisi"_s).custom(
                                  [calls](const widgets::CellPaintContext &c) {
                                      calls->append({c.record, c.background.rgb()});
                                      c.painter->drawText(c.option->rect, Qt::AlignRight | Qt::AlignVCenter,
                                                          c.dataSet->displayText(c.record, c.dataSet->fieldIndex(u"TUTAR")));
                                  },
                                  [](const widgets::DataSet &d, int r) { return d.displayText(r, d.fieldIndex(u"TUTAR")); })};
    Fixture f(basketDataSet(3), cols, 600);
    // These set the even and odd row colours, then the selection background and text colour.
    f.grid->setRowColours(QColor(0xEF, 0xEF, 0xEF), Qt::white);
    f.grid->setSelectionColours(QColor(0xD2, 0xF0, 0xF9), Qt::black);
    f.grid->setFocusedRecord(1);
    // The focused record 1 is selected as a whole row.
    f.grid->view()->selectionModel()->select(f.grid->view()->currentIndex(),
                                             QItemSelectionModel::ClearAndSelect | QItemSelectionModel::Rows);
    // Paints that happened earlier are dropped, so only the paint made by grab() below counts.
    calls->clear();
    f.grid->grab();
    // The map keeps the last background seen for each record.
    QMap<int, QRgb> byRecord;
    for (const Call &c : std::as_const(*calls))
        byRecord.insert(c.record, c.background);
    QCOMPARE(byRecord.size(), 3);
    QCOMPARE(byRecord.value(0), QColor(0xEF, 0xEF, 0xEF).rgb()); // even record: even colour
    QCOMPARE(byRecord.value(1), QColor(0xD2, 0xF0, 0xF9).rgb()); // selected
    QCOMPARE(byRecord.value(2), QColor(0xEF, 0xEF, 0xEF).rgb());
    // its text serves search and export
    const widgets::GridTable t = f.grid->exportTable();
    QCOMPARE(t.headers.last(), u"Fiyat Bilgisi"_s);
    QCOMPARE(t.rows.at(2).last().toString(), u"90,75"_s); // 3 × 30,25
}

namespace {
// how a cell is drawn, for textCellsLookAsTheStyleDrawsThem
enum CellLook { Plain = 0, Selected = 1, DecorationSelected = 2, Focused = 4, Wrapped = 8 };
} // namespace

// The grid draws a cell of text that fits by itself, faster than the
// style: it must look exactly as the style would draw it, and any other
// cell is still the style's.
void TestDataGrid::textCellsLookAsTheStyleDrawsThem_data()
{
    QTest::addColumn<QString>("field");
    QTest::addColumn<int>("record");
    QTest::addColumn<QSize>("size");
    QTest::addColumn<int>("look");
    // Each row gives a field, a record, a cell size and a CellLook combination. Sizes one pixel
    // off check that odd widths and heights draw alike too.
    QTest::newRow("text, left") << u"STOKADI"_s << 0 << QSize(200, 24) << int(Plain);
    QTest::newRow("text, left, odd size") << u"STOKADI"_s << 2 << QSize(201, 25) << int(DecorationSelected);
    QTest::newRow("amount, right") << u"TUTAR"_s << 1 << QSize(90, 24) << int(Plain);
    QTest::newRow("amount, right, decoration selected") << u"TUTAR"_s << 1 << QSize(91, 27) << int(DecorationSelected);
    QTest::newRow("rates, centred") << u"INDIRIMYAZI"_s << 0 << QSize(120, 23) << int(Plain);
    QTest::newRow("selected row") << u"VEREN"_s << 1 << QSize(150, 24) << int(Selected);
    QTest::newRow("selected row, decoration selected") << u"STOKADI"_s << 1 << QSize(150, 24)
                                                       << (Selected | DecorationSelected);
    // At 200 × 40 the wrapped text fits on one line; at 70 wide it breaks onto two lines.
    QTest::newRow("wrapping text on one line") << u"STOKADI"_s << 0 << QSize(200, 40) << int(Wrapped);
    QTest::newRow("wrapping text on two lines") << u"STOKADI"_s << 0 << QSize(70, 40) << int(Wrapped);
    // At 40 pixels wide the text must be elided as the style elides it.
    QTest::newRow("too narrow: elided") << u"STOKADI"_s << 0 << QSize(40, 24) << int(Plain);
    // At 6 pixels the cell is lower than the text. The drawn-text check at the end skips heights
    // under 20.
    QTest::newRow("lower than its text") << u"STOKADI"_s << 0 << QSize(200, 6) << int(Plain);
    // Focused adds State_HasFocus, which the view gives only to its current cell.
    QTest::newRow("focused cell") << u"STOKADI"_s << 1 << QSize(200, 24) << (Selected | Focused);
}

void TestDataGrid::textCellsLookAsTheStyleDrawsThem()
{
    QFETCH(QString, field);
    QFETCH(int, record);
    QFETCH(QSize, size);
    QFETCH(int, look);
    Fixture f(basketDataSet(3), basketColumns());
    QTreeView *view = f.grid->view();
    const QModelIndex index = view->model()->index(record, f.grid->model()->modelColumn(field));
    // The option is built by hand, as the view would build it, so both delegates get the same
    // input.
    QStyleOptionViewItem option;
    option.initFrom(view->viewport());
    option.widget = view;
    option.rect = QRect(QPoint(0, 0), size);
    option.displayAlignment = Qt::AlignLeft | Qt::AlignVCenter;
    option.textElideMode = Qt::ElideRight;
    option.showDecorationSelected = look & DecorationSelected;
    option.state.setFlag(QStyle::State_Selected, look & Selected);
    // as the view marks only its current cell
    option.state.setFlag(QStyle::State_HasFocus, look & Focused);
    option.features.setFlag(QStyleOptionViewItem::WrapText, look & Wrapped);
    const auto drawn = [&](const QAbstractItemDelegate &delegate) {
        // Each drawing starts from a transparent image, so any difference in pixels comes from the
        // delegate.
        QImage image(option.rect.size(), QImage::Format_ARGB32_Premultiplied);
        image.fill(Qt::transparent);
        QPainter painter(&image);
        delegate.paint(&painter, option, index);
        return image;
    };
    const QImage byGrid = drawn(*view->itemDelegate());
    // A plain QStyledItemDelegate gives the style's own drawing of the same index.
    const QImage byStyle = drawn(QStyledItemDelegate());
    // The two images must match pixel for pixel.
    QCOMPARE(byGrid, byStyle);
    if (size.height() >= 20) {
        QImage background(option.rect.size(), QImage::Format_ARGB32_Premultiplied);
        // An image all in the corner pixel's colour would mean nothing was drawn, and two empty
        // images would match trivially.
        background.fill(byStyle.pixel(0, 0));
        QVERIFY2(byStyle != background, "no text drawn: the comparison would prove nothing");
    }
}

void TestDataGrid::filterButtonOpensTheValueList()
{
    Fixture f(basketDataSet(4), basketColumns());
    f.grid->setFilterButtons(true);
    // The view's header is a widgets::GridHeader, which reports where each section's filter button
    // lies.
    auto *header = static_cast<widgets::GridHeader *>(f.grid->view()->header());
    const int veren = f.grid->model()->modelColumn(u"VEREN");
    // Scrolling to VEREN puts its header section on screen before the button's rect is read.
    f.grid->view()->scrollTo(f.grid->view()->model()->index(0, veren));
    const QPoint button = header->filterButtonRect(veren).center();
    QTest::mouseClick(header->viewport(), Qt::LeftButton, {}, button);
    // The popup may open after the click returns, so the check retries until it appears.
    QTRY_VERIFY(qobject_cast<QMenu *>(QApplication::activePopupWidget()));
    auto *menu = qobject_cast<QMenu *>(QApplication::activePopupWidget());
    QStringList items;
    // Separators are skipped: the first entry is the all-values item, followed by each distinct
    // value.
    for (QAction *a : menu->actions())
        if (!a->isSeparator())
            items << a->text();
    QCOMPARE(items, (QStringList{u"(Tümü)"_s, u"Ayşe Çelik"_s, u"Ömer Güneş"_s}));
    // actions() still counts the separator, so index 2 is the first value.
    menu->actions().at(2)->trigger(); // "Ayşe Çelik"
    menu->close();
    QCOMPARE(f.grid->columnFilter(u"VEREN"), QVariantList{u"Ayşe Çelik"_s});
    // Records 1 and 3 carry that value.
    QCOMPARE(f.grid->visibleRecordCount(), 2);
    // the click on the button never sorted
    QCOMPARE(f.grid->view()->model()->index(0, 0).data(widgets::RecordRole).toInt(), 1);
}

void TestDataGrid::sortingCanBeSwitchedOff()
{
    Fixture f(basketDataSet(4), basketColumns());
    QHeaderView *header = f.grid->view()->header();
    const int tutar = f.grid->model()->modelColumn(u"TUTAR");
    // Gives the record behind the first view row.
    auto firstRecord = [&] { return f.grid->view()->model()->index(0, 0).data(widgets::RecordRole).toInt(); };
    f.grid->setSortingEnabled(true);
    // Enabling sorting alone keeps the dataset's order.
    QCOMPARE(firstRecord(), 0); // nothing sorted until asked
    f.grid->view()->sortByColumn(tutar, Qt::DescendingOrder);
    // TUTAR grows with the record number, so record 3, with 4 × 40.25 = 161, is the largest.
    QCOMPARE(firstRecord(), 3); // the largest amount first
    // a header click sorts by that column
    const int stokadi = f.grid->model()->modelColumn(u"STOKADI");
    // The click lands 5 pixels into STOKADI's section, halfway down, so it hits the section
    // itself.
    QTest::mouseClick(header->viewport(), Qt::LeftButton, {},
                      QPoint(header->sectionViewportPosition(stokadi) + 5, header->height() / 2));
    QCOMPARE(header->sortIndicatorSection(), stokadi);
    f.grid->setSortingEnabled(false);
    // Switching sorting off restores the dataset's order at once.
    QCOMPARE(firstRecord(), 0); // back to the dataset's order
    QTest::mouseClick(header->viewport(), Qt::LeftButton, {},
                      QPoint(header->sectionViewportPosition(tutar) + 5, header->height() / 2));
    // With sorting off, a click on TUTAR's section no longer sorts.
    QCOMPARE(firstRecord(), 0);
}

void TestDataGrid::screenshot()
{
    // A fully styled, grouped grid is drawn to an image. When GRID_SCREENSHOT is set, the image
    // and the header alone are saved to that path.
    Fixture f(ordersDataSet(), ordersColumns(), 760);
    f.grid->resize(760, 420);
    f.grid->setGroupByBoxVisible(true);
    f.grid->setFooterVisible(true);
    f.grid->setRowIndicator(5);
    f.grid->setFilterButtons(true);
    f.grid->setHeaderHeight(40);
    f.grid->setRowHeight(28);
    QFont font(u"Arial"_s);
    font.setPixelSize(13);
    f.grid->setGridFont(font);
    QFont hf = font;
    hf.setBold(true);
    f.grid->setHeaderStyle(QColor(0x10, 0x31, 0x78), Qt::white, hf);
    f.grid->setRowColours(QColor(0xEF, 0xEF, 0xEF), Qt::white);
    f.grid->setSelectionColours(QColor(0xD2, 0xF0, 0xF9), Qt::black);
    f.grid->setGridLineColour(QColor(0xD8, 0xD8, 0xD8));
    const QList<GridSummary> sums = {GridSummary::sum(u"TUTAR"_s), GridSummary::count(u"TARIH"_s)};
    f.grid->setGroupSummaries(sums);
    f.grid->setSummaries(sums);
    f.grid->groupBy(u"SATICIADI");
    // An empty value list leaves CARIADI unfiltered.
    f.grid->setColumnFilter(u"CARIADI", {});
    // The screen width passed is above the 1152 boundary.
    f.grid->KolonYerlesimi(1600);
    f.grid->setFocusedRecord(2);
    // A short wait lets pending layout and painting finish before the grab.
    QTest::qWait(50);
    const QImage shot = f.grid->grab().toImage();
    QVERIFY(!shot.isNull());
    const QString out = qEnvironmentVariable("GRID_SCREENSHOT");
    if (!out.isEmpty())
        QVERIFY(shot.save(out));
    // the header keeps its colour, the group footer row its own
    QHeaderView *header = f.grid->view()->header();
    if (!out.isEmpty())
        header->grab().save(out + u".header.png"_s);
    // A point 30 across and 8 down in the header, mapped to grid coordinates, must have the header
    // colour set above.
    QCOMPARE(shot.pixelColor(header->mapTo(f.grid.get(), QPoint(30, 8))).rgb(), QColor(0x10, 0x31, 0x78).rgb());
    // every shown column carries its filter button
    const int tutar = f.grid->model()->modelColumn(u"TUTAR");
    const QPoint button = static_cast<widgets::GridHeader *>(header)->filterButtonRect(tutar).center();
    // The filter button on TUTAR's section must differ from the header background, which shows
    // that it was drawn.
    QVERIFY(shot.pixelColor(header->viewport()->mapTo(f.grid.get(), button)).rgb() != QColor(0x10, 0x31, 0x78).rgb());
}

// QTEST_MAIN creates the application object and runs the slots. The moc include is needed because
// the Q_OBJECT class sits in this .cpp file.
QTEST_MAIN(TestDataGrid)
#include "tst_datagrid.moc"
