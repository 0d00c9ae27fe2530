#include "client/widgets/datagrid.h"
#include "client/widgets/datasetmodel.h"
#include "client/widgets/gridcopy.h"
#include "client/widgets/gridlayoutstore.h"
#include "gridfixture.h"

#include <QAbstractItemModelTester>
#include <QClipboard>
#include <QFile>
#include <QGuiApplication>
#include <QHeaderView>
#include <QJsonArray>
#include <QJsonDocument>
#include <QSignalSpy>
#include <QMenu>
#include <QMouseEvent>
#include <QTemporaryDir>
#include <QTest>
#include <QTreeView>

#include <memory>

using namespace Qt::StringLiterals;
using namespace gridtest;
using widgets::DataGrid;
using widgets::GridColumn;
using widgets::GridLayout;
using widgets::GridLayoutStore;

namespace {

// The basket's grid in a window of its own, as a window shows it: the
// layout store (when there is one) takes it over when it is first shown.
struct BasketWindow
{
    std::unique_ptr<widgets::DataSet> ds = basketDataSet(4);
    std::unique_ptr<QWidget> window = std::make_unique<QWidget>();
    DataGrid *grid = new DataGrid(window.get());

    BasketWindow()
    {
        grid->setObjectName(u"sepetGrid"_s);
        grid->setDataSet(ds.get(), basketColumns());
        grid->setGeometry(0, 0, 1200, 400);
        window->resize(1200, 400);
        window->show();
        (void)QTest::qWaitForWindowExposed(window.get());
    }
    ~BasketWindow()
    {
        delete grid; // before its dataset
    }

    QHeaderView *header() const { return grid->view()->header(); }
    int column(QStringView key) const { return grid->model()->modelColumn(key); }
    // the captions of the visible columns in the order shown
    QStringList shownCaptions() const
    {
        QStringList out;
        for (int c : grid->visualColumns())
            out << grid->model()->headerData(c, Qt::Horizontal).toString();
        return out;
    }
    // the column chooser's check item for a caption, toggled as by a click
    void choose(const QString &caption)
    {
        std::unique_ptr<QMenu> menu(grid->createColumnMenu(-1, nullptr));
        for (QAction *a : menu->actions()) {
            if (a->text() == caption)
                a->trigger();
        }
    }
    QAction *defaultLayoutItem(QMenu &menu)
    {
        for (QAction *a : menu.actions()) {
            if (a->text() == u"Varsayılan Düzen"_s)
                return a;
        }
        return nullptr;
    }
    // a drag on the right edge of a section
    void dragEdge(QStringView key, int width)
    {
        const int c = column(key);
        QWidget *viewport = header()->viewport();
        const QPoint edge(header()->sectionViewportPosition(c) + header()->sectionSize(c) - 1, header()->height() / 2);
        QMouseEvent press(QEvent::MouseButtonPress, edge, viewport->mapToGlobal(edge), Qt::LeftButton,
                          Qt::LeftButton, Qt::NoModifier);
        QCoreApplication::sendEvent(viewport, &press);
        header()->resizeSection(c, width); // what the header does while the mouse moves
        QMouseEvent release(QEvent::MouseButtonRelease, edge, viewport->mapToGlobal(edge), Qt::LeftButton,
                            Qt::NoButton, Qt::NoModifier);
        QCoreApplication::sendEvent(viewport, &release);
    }
    void clickHeader(QStringView key)
    {
        const int c = column(key);
        QTest::mouseClick(header()->viewport(), Qt::LeftButton, {},
                          QPoint(header()->sectionViewportPosition(c) + 8, header()->height() / 2));
    }
    // the rows' barcodes in the order shown
    QStringList barcodes() const
    {
        QStringList out;
        const QAbstractItemModel *m = grid->view()->model();
        for (int r = 0; r < m->rowCount(); ++r)
            out << m->index(r, column(u"BARKOD")).data().toString();
        return out;
    }
};

QJsonObject fileContent(const QString &path)
{
    QFile f(path);
    if (!f.open(QIODevice::ReadOnly))
        return {};
    return QJsonDocument::fromJson(f.readAll()).object();
}

} // namespace

class TestGridLayout : public QObject
{
    Q_OBJECT

private slots:
    void arrangedOrder_data()
    {
        QTest::addColumn<QStringList>("present");
        QTest::addColumn<QStringList>("saved");
        QTest::addColumn<QList<int>>("order");
        const QStringList abcd = {u"A"_s, u"B"_s, u"C"_s, u"D"_s};
        QTest::newRow("the saved order") << abcd << QStringList{u"C"_s, u"A"_s, u"B"_s, u"D"_s}
                                         << QList<int>{2, 0, 1, 3};
        QTest::newRow("nothing saved") << abcd << QStringList{} << QList<int>{0, 1, 2, 3};
        QTest::newRow("a removed column is passed over")
            << QStringList{u"A"_s, u"B"_s, u"C"_s} << QStringList{u"C"_s, u"ESKI"_s, u"A"_s} << QList<int>{2, 1, 0};
        QTest::newRow("a new column keeps its declared place")
            << QStringList{u"A"_s, u"B"_s, u"YENI"_s, u"C"_s} << QStringList{u"C"_s, u"B"_s, u"A"_s}
            << QList<int>{3, 1, 2, 0};
        QTest::newRow("keys without regard to case") << QStringList{u"BARKOD"_s, u"ADI"_s}
                                                     << QStringList{u"adi"_s, u"barkod"_s} << QList<int>{1, 0};
    }
    void arrangedOrder()
    {
        QFETCH(QStringList, present);
        QFETCH(QStringList, saved);
        QTEST(widgets::arrangedOrder(present, saved), "order");
    }

    // A layout read from a file takes what it can: a value of the wrong
    // type or a width no one drags to is passed over.
    void damagedLayoutValuesArePassedOver()
    {
        GridLayout l;
        l.order = {u"BARKOD"_s, u"STOKADI"_s};
        l.visibility = {{u"MARKA"_s, true}, {u"OEMNO"_s, false}};
        l.widths = {{u"STOKADI"_s, 240}};
        l.sortKey = u"TUTAR"_s;
        l.sortOrder = Qt::DescendingOrder;
        QCOMPARE(GridLayout::fromJson(l.toJson()), l);

        const QJsonObject damaged = QJsonDocument::fromJson(R"({"order": ["BARKOD", 7, ""],
            "visible": {"MARKA": "yes", "OEMNO": false},
            "widths": {"STOKADI": 0, "BARKOD": 120, "TUTAR": 99999, "KDV": "wide"},
            "sort": 3})").object();
        const GridLayout read = GridLayout::fromJson(damaged);
        QCOMPARE(read.order, QStringList{u"BARKOD"_s});
        QCOMPARE(read.visibility, (QHash<QString, bool>{{u"OEMNO"_s, false}}));
        QCOMPARE(read.widths, (QHash<QString, int>{{u"BARKOD"_s, 120}}));
        QVERIFY(read.sortKey.isEmpty());
    }

    // The user's column order, widths, hidden and shown columns and sort
    // come back when the program starts again, for that user only.
    void layoutSurvivesARestart()
    {
        QTemporaryDir dir;
        const QString path = dir.filePath(u"kolonduzeni.json"_s);
        int userWidth = 0;
        QStringList captionsBefore;
        QStringList rowsBefore;
        {
            GridLayoutStore store(path, u"BAYI"_s);
            store.followGrids();
            BasketWindow w;
            w.header()->moveSection(w.header()->visualIndex(w.column(u"STOKADI")), 1); // a drag
            w.choose(u"OEMNo"_s);  // hidden
            w.choose(u"Marka"_s);  // shown
            w.dragEdge(u"STOKADI", 333);
            w.clickHeader(u"TUTAR");
            w.clickHeader(u"TUTAR"); // descending
            userWidth = w.grid->columnWidth(u"STOKADI");
            QCOMPARE(userWidth, 333);
            captionsBefore = w.shownCaptions();
            rowsBefore = w.barcodes();
            QCOMPARE(rowsBefore, (QStringList{u"BRK0003"_s, u"BRK0002"_s, u"BRK0001"_s, u"BRK0000"_s}));
            QCOMPARE(captionsBefore.mid(0, 3), (QStringList{u"Seç"_s, u"Stok Açıklama"_s, u"Sipariş Tarihi"_s}));
            QVERIFY(!captionsBefore.contains(u"OEMNo"_s));
            QVERIFY(captionsBefore.contains(u"Marka"_s));
            // the window's own width rules leave the user's widths alone
            w.grid->applyWeightedLayout();
            w.grid->bestFit();
            w.grid->setColumnWidth(u"STOKADI", 50);
            QCOMPARE(w.grid->columnWidth(u"STOKADI"), 333);
        }
        QVERIFY(!fileContent(path).value(u"users").toObject().value(u"BAYI").toObject().isEmpty());

        // the next start: another store reads the file, a new grid is shown
        {
            GridLayoutStore store(path, u"BAYI"_s);
            store.followGrids();
            BasketWindow w;
            QCOMPARE(w.shownCaptions(), captionsBefore);
            QCOMPARE(w.grid->columnWidth(u"STOKADI"), userWidth);
            QCOMPARE(w.header()->sortIndicatorSection(), w.column(u"TUTAR"));
            QCOMPARE(w.header()->sortIndicatorOrder(), Qt::DescendingOrder);
            QCOMPARE(w.barcodes(), rowsBefore);
            // a load brings the rows again: the layout holds
            w.ds->setTable(basketDataSet(4)->table());
            QTest::qWait(0);
            QCOMPARE(w.shownCaptions(), captionsBefore);
            QCOMPARE(w.barcodes(), rowsBefore);
        }
        // another user of the workstation has the windows' own layout
        {
            GridLayoutStore store(path, u"TEMSILCI"_s);
            store.followGrids();
            BasketWindow w;
            QCOMPARE(w.shownCaptions().mid(0, 3), (QStringList{u"Seç"_s, u"Sipariş Tarihi"_s, u"Barkod"_s}));
            QVERIFY(w.shownCaptions().contains(u"OEMNo"_s));
            QCOMPARE(w.header()->sortIndicatorSection(), -1);
        }
    }

    // A layout of an older version names a column this one dropped and
    // lacks one it added: the rest of it holds, the new column keeps its
    // place, and the next save forgets the dropped one.
    void layoutNamingARemovedColumn()
    {
        QTemporaryDir dir;
        const QString path = dir.filePath(u"kolonduzeni.json"_s);
        QFile file(path);
        QVERIFY(file.open(QIODevice::WriteOnly));
        file.write(R"({"format": 1, "users": {"BAYI": {"QWidget/sepetGrid": {
            "order": ["SEC", "ESKIKOLON", "BARKOD", "VERILISTARIHI"],
            "visible": {"ESKIKOLON": true, "VEREN": false},
            "widths": {"ESKIKOLON": 90, "BARKOD": 150},
            "sort": "ESKIKOLON"}}}})");
        file.close();

        GridLayoutStore store(path, u"BAYI"_s);
        store.followGrids();
        BasketWindow w;
        const QStringList shown = w.shownCaptions();
        QCOMPARE(shown.mid(0, 4), (QStringList{u"Seç"_s, u"Barkod"_s, u"Sipariş Tarihi"_s, u"FinishKod"_s}));
        QVERIFY(!shown.contains(u"Veren"_s));
        QCOMPARE(w.grid->columnWidth(u"BARKOD"), 150);
        QCOMPARE(w.header()->sortIndicatorSection(), -1);
        QCOMPARE(w.barcodes(), (QStringList{u"BRK0000"_s, u"BRK0001"_s, u"BRK0002"_s, u"BRK0003"_s}));

        w.choose(u"Marka"_s);
        const QJsonObject saved =
            fileContent(path).value(u"users").toObject().value(u"BAYI").toObject().value(u"QWidget/sepetGrid").toObject();
        QVERIFY(!saved.value(u"order").toArray().contains(u"ESKIKOLON"_s));
        QVERIFY(!saved.value(u"visible").toObject().contains(u"ESKIKOLON"));
        QVERIFY(saved.value(u"visible").toObject().value(u"MARKA").toBool());
    }

    // A file this version cannot read is no layout, and nothing breaks.
    void unreadableFilesReadAsNoLayout_data()
    {
        QTest::addColumn<QByteArray>("content");
        QTest::newRow("not JSON") << QByteArray("\x00\x01kolon");
        QTest::newRow("a list, not an object") << QByteArray("[1, 2]");
        QTest::newRow("a layout that is a number") << QByteArray(R"({"format": 1, "users": {"BAYI": {"QWidget/sepetGrid": 5}}})");
    }
    void unreadableFilesReadAsNoLayout()
    {
        QFETCH(QByteArray, content);
        QTemporaryDir dir;
        const QString path = dir.filePath(u"kolonduzeni.json"_s);
        QFile file(path);
        QVERIFY(file.open(QIODevice::WriteOnly));
        file.write(content);
        file.close();
        GridLayoutStore store(path, u"BAYI"_s);
        store.followGrids();
        BasketWindow w;
        QVERIFY(!w.grid->hasUserLayout());
        QCOMPARE(w.shownCaptions().mid(0, 2), (QStringList{u"Seç"_s, u"Sipariş Tarihi"_s}));
    }

    // A newer program's file is left as it is.
    void aNewerFormatIsLeftAlone()
    {
        QTemporaryDir dir;
        const QString path = dir.filePath(u"kolonduzeni.json"_s);
        const QByteArray newer = R"({"format": 2, "users": {}})";
        QFile file(path);
        QVERIFY(file.open(QIODevice::WriteOnly));
        file.write(newer);
        file.close();
        GridLayoutStore store(path, u"BAYI"_s);
        QSignalSpy failed(&store, &GridLayoutStore::saveFailed);
        QString error;
        QVERIFY(!store.setLayout(u"QWidget/sepetGrid"_s, GridLayout{{u"BARKOD"_s}, {}, {}, {}, {}}, &error));
        QCOMPARE(failed.count(), 1);
        QVERIFY(file.open(QIODevice::ReadOnly));
        QCOMPARE(file.readAll(), newer);
    }

    // "Varsayılan Düzen" gives the window's own layout back: declared
    // order and visibility, no sort, and widths that follow the window's
    // rule again; the user's entry leaves the file.
    void defaultLayoutRestoresTheWindowsOwn()
    {
        QTemporaryDir dir;
        const QString path = dir.filePath(u"kolonduzeni.json"_s);
        GridLayoutStore store(path, u"BAYI"_s);
        store.followGrids();
        BasketWindow w;
        const QStringList own = w.shownCaptions();
        {
            std::unique_ptr<QMenu> columns(w.grid->createColumnMenu(-1, nullptr));
            QVERIFY(!w.defaultLayoutItem(*columns)->isEnabled()); // nothing to go back from
        }
        w.header()->moveSection(w.header()->visualIndex(w.column(u"VEREN")), 0);
        w.choose(u"Barkod"_s);
        w.dragEdge(u"STOKADI", 400);
        w.clickHeader(u"TUTAR");
        QVERIFY(w.grid->hasUserLayout());
        QSignalSpy relaid(w.grid, &DataGrid::resized);

        std::unique_ptr<QMenu> columns(w.grid->createColumnMenu(-1, nullptr));
        QAction *byDefault = w.defaultLayoutItem(*columns);
        QVERIFY(byDefault && byDefault->isEnabled());
        byDefault->trigger();
        QCOMPARE(w.shownCaptions(), own);
        QCOMPARE(w.header()->sortIndicatorSection(), -1);
        QCOMPARE(w.barcodes(), (QStringList{u"BRK0000"_s, u"BRK0001"_s, u"BRK0002"_s, u"BRK0003"_s}));
        QVERIFY(!w.grid->hasUserLayout());
        QCOMPARE(relaid.count(), 1); // the window lays its columns out again
        QVERIFY(w.grid->applyWeightedLayout());
        QVERIFY(w.grid->columnWidth(u"STOKADI") != 400);
        QVERIFY(!fileContent(path).value(u"users").toObject().contains(u"BAYI"));
    }

    // A window that shows or hides a column (a user type, a narrow screen)
    // gives way to the user's choice, unless the chooser does not offer
    // that column.
    void theUsersChoiceOutlivesTheWindowsVisibility()
    {
        BasketWindow w;
        w.choose(u"Marka"_s);
        w.grid->setColumnVisible(u"MARKA", false);
        QVERIFY(w.grid->isColumnVisible(u"MARKA"));
        w.choose(u"Marka"_s);
        w.grid->setColumnVisible(u"MARKA", true);
        QVERIFY(!w.grid->isColumnVisible(u"MARKA"));
        // withdrawn from the chooser: the window decides again
        w.grid->setColumnCustomisable(u"MARKA", false);
        w.grid->setColumnVisible(u"MARKA", true);
        QVERIFY(w.grid->isColumnVisible(u"MARKA"));
    }

    // Ctrl+C: the selected rows as the view shows them, in its order, the
    // visible columns in their visible order, tab-separated, with a line
    // of captions first.
    void ctrlCCopiesWhatTheViewShows()
    {
        using T = wire::FieldType;
        auto ds = makeDataSet({{u"BARKOD"_s, T::String, 20}, {u"STOKADI"_s, T::String, 60},
                               {u"MIKTAR"_s, T::Float, 0}, {u"SEC"_s, T::Integer, 0},
                               {u"DURUM"_s, T::Integer, 0}, {u"CARINO"_s, T::Integer, 0}},
                              {{u"BRK1"_s, u"FREN BALATASI\nÖN"_s, 1234.5, 1, 2, 7},
                               {u"BRK2"_s, u"YAĞ FİLTRESİ"_s, 2.0, 0, 0, 7},
                               {u"BRK3"_s, u"ŞANZIMAN\tYATAĞI"_s, 10.25, 1, 1, 8},
                               {u"BRK4"_s, u"İTİCİ ÇUBUK"_s, 3.0, 0, 1, 7}});
        ds->setFloatDisplayFormat(u"#,###,##0.00"_s);
        ds->setLocale(QLocale(QLocale::Turkish, QLocale::Turkey));
        QWidget window;
        auto *grid = new DataGrid(&window);
        grid->setDataSet(ds.get(), {GridColumn(u"SEC"_s).caption(u"Seç"_s).checkBox(1, 0),
                                    GridColumn(u"BARKOD"_s).caption(u"Barkod"_s),
                                    GridColumn(u"STOKADI"_s).caption(u"Stok Açıklama"_s),
                                    GridColumn(u"MIKTAR"_s).caption(u"Miktar"_s).number(),
                                    GridColumn(u"DURUM"_s).caption(u"Durum"_s).statusImages({}),
                                    GridColumn(u"CARINO"_s).hidden()});
        QAbstractItemModelTester tester(grid->model(), QAbstractItemModelTester::FailureReportingMode::QtTest);
        grid->resize(900, 300);
        window.resize(900, 300);
        window.show();
        QVERIFY(QTest::qWaitForWindowExposed(&window));
        QHeaderView *header = grid->view()->header();
        header->moveSection(header->visualIndex(grid->model()->modelColumn(u"MIKTAR")), 0);
        grid->setColumnFilter(u"CARINO", {7});                                        // BRK3 filtered out
        grid->view()->sortByColumn(grid->model()->modelColumn(u"MIKTAR"), Qt::DescendingOrder); // 1234,5 3 2
        QAbstractItemModel *shown = grid->view()->model();
        QCOMPARE(shown->rowCount(), 3);
        grid->view()->selectionModel()->select(shown->index(2, 0),
                                               QItemSelectionModel::Select | QItemSelectionModel::Rows);
        grid->view()->selectionModel()->select(shown->index(0, 0),
                                               QItemSelectionModel::Select | QItemSelectionModel::Rows);
        QGuiApplication::clipboard()->clear();
        grid->view()->setFocus();
        QTest::keySequence(grid->view(), QKeySequence::Copy);
        QCOMPARE(QGuiApplication::clipboard()->text(),
                 u"Miktar\tSeç\tBarkod\tStok Açıklama\tDurum\n"
                 "1.234,50\t1\tBRK1\tFREN BALATASI ÖN\t2\n"
                 "2,00\t0\tBRK2\tYAĞ FİLTRESİ\t0\n"_s);

        // nothing selected: the focused row
        grid->view()->selectionModel()->clearSelection();
        grid->setFocusedRecord(3);
        grid->view()->selectionModel()->clearSelection();
        QCOMPARE(widgets::selectedRowsText(*grid), u"Miktar\tSeç\tBarkod\tStok Açıklama\tDurum\n"
                                                   "3,00\t0\tBRK4\tİTİCİ ÇUBUK\t1\n"_s);
        delete grid;
    }

    // In a grouped view the rows come by group, as shown; group rows
    // themselves are not copied.
    void ctrlCInAGroupedView()
    {
        using T = wire::FieldType;
        auto ds = makeDataSet({{u"SATICIADI"_s, T::String, 50}, {u"CARIADI"_s, T::String, 50}},
                              {{u"ZEYNEP"_s, u"Öztürk Oto"_s}, {u"ALİ"_s, u"Işık"_s}, {u"ZEYNEP"_s, u"Çınar"_s}});
        QWidget window;
        auto *grid = new DataGrid(&window);
        grid->setDataSet(ds.get(), {GridColumn(u"SATICIADI"_s), GridColumn(u"CARIADI"_s).caption(u"Cari"_s)});
        grid->setGroupByBoxVisible(true);
        grid->groupBy(u"SATICIADI");
        window.show();
        grid->view()->selectAll();
        QCOMPARE(widgets::selectedRowsText(*grid), u"Cari\nIşık\nÖztürk Oto\nÇınar\n"_s);
        delete grid;
    }
};

QTEST_MAIN(TestGridLayout)
#include "tst_gridlayout.moc"
