/*
 * Tests the spreadsheet writer and the grid export. Each test writes real files into a temporary
 * folder and reads them back with a separate Python reader. readBack runs that reader and returns
 * its JSON: sheets with their names and row and column counts, plus per-cell type, value, number
 * format and bold flag. cell walks that JSON to one cell, with the header as row 0. The cases
 * cover the file-name rule behind the save dialog, cell types and Turkish text, splitting a long
 * table over several sheets with the header repeated, and exporting a DataGrid as the view shows
 * it, with column order, visibility, filters, sorting, summaries and groups. The last case checks
 * that a failed save reports an error.
 */
#include "client/widgets/datagrid.h"
#include "client/widgets/datasetmodel.h"
#include "client/widgets/excelexport.h"
#include "client/widgets/xlswriter.h"
#include "gridfixture.h"

#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QProcess>
#include <QTemporaryDir>
#include <QHeaderView>
#include <QMenu>
#include <QTest>
#include <QTreeView>

using namespace Qt::StringLiterals;
using namespace gridtest;
using widgets::XlsWriter;

namespace {

// What xlrd, an independent reader, finds in a file; an empty object when
// it cannot read it (the test then fails on the reader's message).
QJsonObject readBack(const QString &path, bool summary = false)
{
    QProcess p;
    // READXLS_SCRIPT is a path given at build time; the last argument asks for full cell output or
    // a shorter summary, which the 140000-row case uses.
    p.start(u"/usr/bin/python3"_s, {QStringLiteral(READXLS_SCRIPT), path, summary ? u"summary"_s : u"full"_s});
    // Gives the reader up to 120000 ms; a timeout or non-zero exit logs the reader's stderr and
    // returns an empty object, which callers check with isEmpty.
    if (!p.waitForFinished(120000) || p.exitCode() != 0) {
        qWarning().noquote() << "xlrd could not read" << path << QString::fromUtf8(p.readAllStandardError());
        return {};
    }
    // Output that is not a JSON object also yields an empty object.
    return QJsonDocument::fromJson(p.readAllStandardOutput()).object();
}

QJsonObject cell(const QJsonObject &book, int sheet, int row, int col)
{
    // Follows the path sheets → rows → row → column; row 0 is the header row written by setHeader.
    return book[u"sheets"].toArray()[sheet].toObject()[u"rows"].toArray()[row].toArray()[col].toObject();
}

// xlrd cell types
constexpr int kEmpty = 0, kText = 1, kNumber = 2, kDate = 3;

} // namespace

class TestXlsWriter : public QObject
{
    Q_OBJECT

private slots:
    void fileNameGetsTheXlsExtension_data();
    void fileNameGetsTheXlsExtension();
    void cellsReadBackByAnIndependentReader();
    void longTableContinuesOnFurtherSheets();
    void gridExportWritesColumnsAsShown();
    void groupedGridExportsEveryRow();
    void exportFollowsTheViewsFilterSortAndColumns();
    void unwritablePathIsReported();

private:
    // Every written file goes here and is removed with the test object.
    QTemporaryDir m_dir;
};

void TestXlsWriter::fileNameGetsTheXlsExtension_data()
{
    QTest::addColumn<QString>("chosen");
    QTest::addColumn<QString>("written");
    QTest::newRow("xlsx replaced") << u"/home/bayi/rapor.xlsx"_s << u"/home/bayi/rapor.xls"_s;
    QTest::newRow("no extension added") << u"/home/bayi/sepet"_s << u"/home/bayi/sepet.xls"_s;
    QTest::newRow("xls kept") << u"sepet.xls"_s << u"sepet.xls"_s;
    QTest::newRow("any extension replaced") << u"C:/Belgeler/sepet.txt"_s << u"C:/Belgeler/sepet.xls"_s;
    // Only the text after the last dot counts as the extension.
    QTest::newRow("only the last extension") << u"/tmp/yedek.2026.xlsm"_s << u"/tmp/yedek.2026.xls"_s;
    // A dot in a folder name is not an extension, so .xls is appended.
    QTest::newRow("dot in a folder is no extension") << u"/tmp/a.b/sepet"_s << u"/tmp/a.b/sepet.xls"_s;
    // A name that only starts with a dot is treated as having no extension.
    QTest::newRow("hidden file keeps its name") << u"/tmp/.sepet"_s << u"/tmp/.sepet.xls"_s;
    // An uppercase extension is replaced too, and the non-ASCII name is left untouched.
    QTest::newRow("Turkish name intact") << u"/tmp/Sipariş Özeti.XLSX"_s << u"/tmp/Sipariş Özeti.xls"_s;
    // An empty name stays empty, so a cancelled dialog produces no path to write.
    QTest::newRow("cancelled dialog") << QString() << QString();
}

void TestXlsWriter::fileNameGetsTheXlsExtension()
{
    QFETCH(QString, chosen);
    QFETCH(QString, written);
    // The filter check is the same for every row; it runs once per data row.
    QCOMPARE(widgets::excelFileName(chosen), written);
    // Qt's spelling of the filter "Excel|*.xls*"
    QCOMPARE(widgets::excelFileFilter(), u"Excel (*.xls*)"_s);
}

void TestXlsWriter::cellsReadBackByAnIndependentReader()
{
    XlsWriter w;
    w.setHeader({u"Barkod"_s, u"Stok Açıklama"_s, u"Miktar"_s, u"Tutar"_s, u"Sipariş Tarihi"_s});
    // Only four formats for five columns; an empty string means the column gets no number format.
    w.setColumnFormats({QString(), QString(), QString(), u"#,##0.00"_s});
    w.setColumnWidths({80, 200, 60, 90, 100});
    // 5000 characters is more than one text record holds, so the read-back value must be cut.
    const QString longText = QString(5000, u'ş');
    w.addRow({u"BRK-1"_s, u"ŞANZIMAN YATAĞI ığüşöç İĞÜŞÖÇ"_s, 3, 1234.5, QDateTime(QDate(2026, 12, 1), QTime(0, 0))});
    w.addRow({u"BRK-2"_s, QVariant(), -0.25, 1e12, QDateTime(QDate(2026, 2, 28), QTime(13, 45, 30))});
    w.addRow({QVariant(), longText, qlonglong(9007199254740993LL), true, QDate(1999, 12, 31)});
    // The second argument marks the row bold, checked as the footer below.
    w.addRow({u"Toplam"_s, QVariant(), 3, 1e12 + 1234.5, QVariant()}, true);
    const QString path = m_dir.filePath(u"cells.xls"_s);
    QString error;
    // On failure, QVERIFY2 prints the writer's own error text.
    QVERIFY2(w.save(path, &error), qPrintable(error));

    const QJsonObject book = readBack(path);
    QVERIFY(!book.isEmpty());
    const QJsonArray sheets = book[u"sheets"].toArray();
    QCOMPARE(sheets.size(), 1);
    QCOMPARE(sheets[0].toObject()[u"name"].toString(), u"Sayfa1"_s);
    // 5 rows = the header plus the four added rows.
    QCOMPARE(sheets[0].toObject()[u"nrows"].toInt(), 5);
    QCOMPARE(sheets[0].toObject()[u"ncols"].toInt(), 5);

    // header: bold text
    QCOMPARE(cell(book, 0, 0, 1)[u"v"].toString(), u"Stok Açıklama"_s);
    QCOMPARE(cell(book, 0, 0, 4)[u"v"].toString(), u"Sipariş Tarihi"_s);
    QVERIFY(cell(book, 0, 0, 0)[u"bold"].toBool());
    // Only the header row and the marked footer are bold; data rows are not.
    QVERIFY(!cell(book, 0, 1, 0)[u"bold"].toBool());
    // Turkish text intact
    QCOMPARE(cell(book, 0, 1, 1)[u"t"].toInt(), kText);
    QCOMPARE(cell(book, 0, 1, 1)[u"v"].toString(), u"ŞANZIMAN YATAĞI ığüşöç İĞÜŞÖÇ"_s);
    // numbers as numbers, with the column's format where given
    QCOMPARE(cell(book, 0, 1, 2)[u"t"].toInt(), kNumber);
    QCOMPARE(cell(book, 0, 1, 2)[u"v"].toDouble(), 3.0);
    QCOMPARE(cell(book, 0, 1, 3)[u"v"].toDouble(), 1234.5);
    QCOMPARE(cell(book, 0, 1, 3)[u"fmt"].toString(), u"#,##0.00"_s);
    QCOMPARE(cell(book, 0, 2, 2)[u"v"].toDouble(), -0.25);
    QCOMPARE(cell(book, 0, 2, 3)[u"v"].toDouble(), 1e12);
    // A boolean is written as the number 1, not as text.
    QCOMPARE(cell(book, 0, 3, 3)[u"v"].toDouble(), 1.0); // a boolean as 1
    // dates as dates, with their time where they have one
    QCOMPARE(cell(book, 0, 1, 4)[u"t"].toInt(), kDate);
    // The reader returns a date as year, month, day, hour, minute, second; a midnight time and a
    // date without a time both read back with zero time fields.
    QCOMPARE(cell(book, 0, 1, 4)[u"v"].toArray(), (QJsonArray{2026, 12, 1, 0, 0, 0}));
    QCOMPARE(cell(book, 0, 2, 4)[u"v"].toArray(), (QJsonArray{2026, 2, 28, 13, 45, 30}));
    QCOMPARE(cell(book, 0, 3, 4)[u"v"].toArray(), (QJsonArray{1999, 12, 31, 0, 0, 0}));
    // empty cells stay empty; an overlong text is cut to what one record holds
    QCOMPARE(cell(book, 0, 2, 1)[u"t"].toInt(), kEmpty);
    QCOMPARE(cell(book, 0, 3, 0)[u"t"].toInt(), kEmpty);
    // The expected text is exactly the first kMaxLabelChars characters.
    QCOMPARE(cell(book, 0, 3, 1)[u"v"].toString(), longText.left(XlsWriter::kMaxLabelChars));
    // a bold footer row
    QVERIFY(cell(book, 0, 4, 3)[u"bold"].toBool());
    QCOMPARE(cell(book, 0, 4, 3)[u"v"].toDouble(), 1e12 + 1234.5);
}

void TestXlsWriter::longTableContinuesOnFurtherSheets()
{
    // more rows than a sheet holds, and a file large enough that its FAT
    // sectors overflow the header's list into DIFAT sectors
    constexpr int kRows = 140000;
    XlsWriter w;
    w.setHeader({u"Sıra"_s, u"A"_s, u"B"_s, u"C"_s});
    for (int r = 0; r < kRows; ++r)
        w.addRow({r, r * 0.5, -r, 1.0});
    const QByteArray bytes = w.toBytes();
    // A compound file header lists 109 FAT sectors, and each 512-byte sector covers 128 sectors of
    // 512 bytes, so a file above 109 * 128 * 512 = 7,143,424 bytes needs DIFAT sectors.
    QVERIFY(bytes.size() > 109 * 128 * 512);
    const QString path = m_dir.filePath(u"long.xls"_s);
    QVERIFY(w.save(path));

    const QJsonObject book = readBack(path, true);
    QVERIFY(!book.isEmpty());
    const QJsonArray sheets = book[u"sheets"].toArray();
    QCOMPARE(sheets.size(), 3);
    // Each sheet spends one of its rows on the repeated header, so it holds one data row fewer
    // than the limit; the third sheet takes what is left.
    const int perSheet = XlsWriter::kMaxRowsPerSheet - 1;
    const QList<int> rows = {perSheet, perSheet, kRows - 2 * perSheet};
    for (int s = 0; s < 3; ++s) {
        const QJsonObject sheet = sheets[s].toObject();
        QCOMPARE(sheet[u"name"].toString(), u"Sayfa%1"_s.arg(s + 1));
        QCOMPARE(sheet[u"nrows"].toInt(), rows[s] + 1);
        QCOMPARE(cell(book, s, 0, 0)[u"v"].toString(), u"Sıra"_s); // the header again
    }
    // the last row of the first sheet and of the last
    QCOMPARE(cell(book, 0, 1, 0)[u"v"].toDouble(), double(perSheet - 1));
    QCOMPARE(cell(book, 2, 1, 0)[u"v"].toDouble(), double(kRows - 1));
    QCOMPARE(cell(book, 2, 1, 2)[u"v"].toDouble(), double(-(kRows - 1)));
}

void TestXlsWriter::gridExportWritesColumnsAsShown()
{
    auto ds = basketDataSet(3);
    widgets::DataGrid grid;
    grid.setDataSet(ds.get(), basketColumns());
    // The sum and the count go into a footer row under their columns.
    grid.setSummaries({widgets::GridSummary::sum(u"MIKTAR"_s), widgets::GridSummary::count(u"VERILISTARIHI"_s)});
    grid.setColumnVisible(u"MARKA", true);   // shown by the user
    grid.setColumnVisible(u"OEMNO", false);  // hidden by the user
    // Moves the STOKADI section to visual position 0, so that column must come first in the file.
    grid.view()->header()->moveSection(grid.view()->header()->visualIndex(grid.model()->modelColumn(u"STOKADI")), 0);
    const QString path = m_dir.filePath(u"sepet.xls"_s);
    QString error;
    QVERIFY2(widgets::exportGrid(grid, path, &error), qPrintable(error));

    const QJsonObject book = readBack(path);
    QVERIFY(!book.isEmpty());
    const QJsonObject sheet = book[u"sheets"].toArray()[0].toObject();
    QStringList headers;
    for (const QJsonValue v : sheet[u"rows"].toArray()[0].toArray())
        headers << v.toObject()[u"v"].toString();
    // Headers follow the view's visual order and visibility: OEMNo is absent and Marka, shown
    // last, comes last.
    QCOMPARE(headers, (QStringList{u"Stok Açıklama"_s, u"Seç"_s, u"Sipariş Tarihi"_s, u"Barkod"_s, u"FinishKod"_s,
                                   u"Miktar"_s, u"Birim Fiyat"_s, u"Tutar"_s, u"İndirim Oran"_s, u"Net Fiyat"_s,
                                   u"KDV"_s, u"Vergi Tutarı"_s, u"Net Tutar"_s, u"Veren"_s, u"Durum"_s, u"Marka"_s}));
    QCOMPARE(sheet[u"nrows"].toInt(), 1 + 3 + 1); // header, rows, footer
    QCOMPARE(cell(book, 0, 3, 0)[u"v"].toString(), u"ŞANZIMAN YATAĞI"_s);
    // The check box is written as its number, not as text.
    QCOMPARE(cell(book, 0, 2, 1)[u"t"].toInt(), kNumber); // the check box as its value
    QCOMPARE(cell(book, 0, 2, 1)[u"v"].toDouble(), 1.0);
    QCOMPARE(cell(book, 0, 2, 2)[u"t"].toInt(), kDate);
    QCOMPARE(cell(book, 0, 2, 7)[u"v"].toDouble(), 40.5);
    QCOMPARE(cell(book, 0, 2, 7)[u"fmt"].toString(), u"#,##0.00"_s);
    QCOMPARE(cell(book, 0, 3, 13)[u"v"].toString(), u"Ömer Güneş"_s);
    QCOMPARE(cell(book, 0, 3, 14)[u"v"].toDouble(), 2.0); // the status picture's value
    // the footer: the sum under Miktar, the count under Sipariş Tarihi
    QCOMPARE(cell(book, 0, 4, 5)[u"v"].toDouble(), 6.0);
    QCOMPARE(cell(book, 0, 4, 2)[u"v"].toDouble(), 3.0);
    QVERIFY(cell(book, 0, 4, 5)[u"bold"].toBool());
}

void TestXlsWriter::groupedGridExportsEveryRow()
{
    using T = wire::FieldType;
    // Three rows from two sellers; the grouping column is hidden in the grid.
    auto ds = makeDataSet({{u"SATICIADI"_s, T::String, 50}, {u"CARIADI"_s, T::String, 50}, {u"TUTAR"_s, T::Float, 0}},
                          {{u"ŞÜKRÜ"_s, u"Öztürk"_s, 10.0}, {u"ALİ"_s, u"Işık"_s, 5.0}, {u"ŞÜKRÜ"_s, u"Çınar"_s, 2.5}});
    widgets::DataGrid grid;
    grid.setDataSet(ds.get(), {widgets::GridColumn(u"SATICIADI"_s).hidden(), widgets::GridColumn(u"CARIADI"_s),
                               widgets::GridColumn(u"TUTAR"_s)});
    const QList<widgets::GridSummary> sums = {widgets::GridSummary::sum(u"TUTAR"_s),
                                              widgets::GridSummary::count(u"CARIADI"_s)};
    grid.setGroupSummaries(sums);
    // The same summaries are used for each group footer and for the total footer.
    grid.setSummaries(sums);
    grid.groupBy(u"SATICIADI");
    // Groups are collapsed, yet the export must still write every data row.
    grid.collapseAll();
    const QString path = m_dir.filePath(u"rapor.xls"_s);
    QVERIFY(widgets::exportGrid(grid, path));

    const QJsonObject book = readBack(path);
    QVERIFY(!book.isEmpty());
    QStringList firstColumn;
    QList<double> secondColumn;
    const QJsonArray rows = book[u"sheets"].toArray()[0].toObject()[u"rows"].toArray();
    for (const QJsonValue r : rows) {
        const QJsonArray cells = r.toArray();
        const QJsonValue a = cells[0].toObject()[u"v"];
        // Some cells in the first column are counts stored as numbers, so they are turned into
        // text to fit one list.
        firstColumn << (a.isDouble() ? QString::number(a.toDouble()) : a.toString());
        secondColumn << cells[1].toObject()[u"v"].toDouble();
    }
    // Expected layout: header, group heading, that group's rows, then its footer with the count
    // first; ALİ's group comes before ŞÜKRÜ's, and the final footer counts 3.
    QCOMPARE(firstColumn, (QStringList{u"CARIADI"_s, u"SATICIADI : ALİ"_s, u"Işık"_s, u"1"_s, u"SATICIADI : ŞÜKRÜ"_s,
                                       u"Öztürk"_s, u"Çınar"_s, u"2"_s, u"3"_s}));
    // Header and heading rows read as 0; 12.5 = 10 + 2.5 for ŞÜKRÜ, and 17.5 is the total of all
    // three rows.
    QCOMPARE(secondColumn, (QList<double>{0, 0, 5.0, 5.0, 0, 10.0, 2.5, 12.5, 17.5}));
}

// "Excel Kaydet" writes what the view shows: the rows a header filter
// left, in the view's sort, the columns the user shows in their order.
void TestXlsWriter::exportFollowsTheViewsFilterSortAndColumns()
{
    auto ds = basketDataSet(5);
    widgets::DataGrid grid;
    grid.setDataSet(ds.get(), basketColumns());
    grid.resize(1200, 400);
    grid.show();
    // The menu is owned here by unique_ptr; triggering an action toggles that column as the user
    // would.
    std::unique_ptr<QMenu> chooser(grid.createColumnMenu(-1, nullptr));
    for (QAction *a : chooser->actions()) {
        if (a->text() == u"Marka"_s || a->text() == u"OEMNo"_s || a->text() == u"Durum"_s)
            a->trigger(); // Marka shown, OEMNo and Durum hidden by the user
    }
    QHeaderView *header = grid.view()->header();
    // Moves TUTAR to visual position 1, just after Seç.
    header->moveSection(header->visualIndex(grid.model()->modelColumn(u"TUTAR")), 1);
    grid.setColumnFilter(u"SEC", {1});                                                  // rows 1 and 3
    grid.view()->sortByColumn(grid.model()->modelColumn(u"TUTAR"), Qt::DescendingOrder); // 3 before 1
    // exportTable gathers what the view shows; the file-writing path is not involved here.
    const widgets::GridTable t = grid.exportTable();
    QCOMPARE(t.headers, (QStringList{u"Seç"_s, u"Tutar"_s, u"Sipariş Tarihi"_s, u"Barkod"_s, u"FinishKod"_s,
                                     u"Stok Açıklama"_s, u"Miktar"_s, u"Birim Fiyat"_s, u"İndirim Oran"_s,
                                     u"Net Fiyat"_s, u"KDV"_s, u"Vergi Tutarı"_s, u"Net Tutar"_s, u"Veren"_s,
                                     u"Marka"_s}));
    // One Data kind per exported row; with no summaries set there is no footer row.
    QCOMPARE(t.kinds, (QList<widgets::GridTable::Kind>{widgets::GridTable::Data, widgets::GridTable::Data}));
    // Column 3 is Barkod; the descending sort on Tutar puts row 3 ahead of row 1.
    QCOMPARE(t.rows[0][3].toString(), u"BRK0003"_s);
    QCOMPARE(t.rows[1][3].toString(), u"BRK0001"_s);
    QCOMPARE(t.rows[0][1].toDouble(), 4 * 40.25);
    // Marka was shown through the menu, so it ends up as the last exported column.
    QCOMPARE(t.rows[0][14].toString(), u"VARKO"_s);
}

void TestXlsWriter::unwritablePathIsReported()
{
    XlsWriter w;
    w.addRow({1});
    QString error;
    // None of the folders exist, so save must fail and fill in the error text.
    QVERIFY(!w.save(m_dir.filePath(u"yok/olmayan/klasor/a.xls"_s), &error));
    QVERIFY(!error.isEmpty());
}

QTEST_MAIN(TestXlsWriter)
#include "tst_xlswriter.moc"
