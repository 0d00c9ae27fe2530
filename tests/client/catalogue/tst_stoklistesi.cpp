/*
 * Drives the stock list page through a shared PageFixture, whose server fixture must have started.
 * Most tests set or type text in the host's search box and press Return, then wait until the box
 * is enabled again and the tab caption has changed, because the box stays disabled while a search
 * runs. A QAbstractItemModelTester watches the grid's model for the whole run. All tests share one
 * fixture, so tests that change the window width, user type, server port, delays or the shown page
 * set it back before they end.
 */
#include "pagefixture.h"

#include "client/app/tabbadge.h"
#include "client/app/texts.h"
#include "client/catalogue/sayikutusu.h"
#include "client/catalogue/stokayarinti.h"
#include "client/widgets/datagrid.h"
#include "client/widgets/datasetmodel.h"

#include <QAbstractItemModelTester>
#include <QClipboard>
#include <QDir>
#include <QLabel>
#include <QSignalSpy>
#include <QSpinBox>
#include <QTreeView>

using namespace Qt::StringLiterals;

class TestStokListesi : public QObject
{
    Q_OBJECT

private:
    QLineEdit *box() { return m_f->host->searchBox(); }
    QString caption() { return m_f->caption(PageHost::StockList); }
    // stok() is the data set whose record count the grid's model rows must match.
    const widgets::DataSet &stok() { return m_f->stok->stok(); }
    // Enter in the box, then wait until the search has ended
    bool search(const QString &text)
    {
        box()->setText(text);
        // The caption is set to "..." first so that the wait can tell a finished search apart from
        // the previous caption, which may already be the expected one.
        m_f->host->setCaption(PageHost::StockList, u"..."_s);
        QTest::keyClick(box(), Qt::Key_Return);
        // On timeout this returns false, so the caller's QVERIFY fails instead of the test
        // hanging.
        if (!QTest::qWaitFor([&] { return box()->isEnabled() && caption() != u"..."_s; }, 15000))
            return false;
        // Lets queued updates after the search reach the grid before the caller checks it.
        QCoreApplication::processEvents();
        return true;
    }
private slots:
    void initTestCase()
    {
        m_f = std::make_unique<PageFixture>();
        // Every test depends on the fixture's server, so a failed start stops the class here with
        // the fixture's error text.
        QVERIFY2(m_f->fixture.started(), qPrintable(m_f->fixture.error()));
        // From here on, the tester reports any breach of the model contract by the grid's model as
        // a QtTest failure.
        m_tester = std::make_unique<QAbstractItemModelTester>(m_f->stok->grid()->model(),
                                                               QAbstractItemModelTester::FailureReportingMode::QtTest);
    }
    void cleanupTestCase()
    {
        // The tester is dropped before the fixture so it never outlives the model it watches.
        m_tester.reset();
        m_f.reset();
    }

    void typedLettersReplaced_data()
    {
        QTest::addColumn<QString>("typed");
        QTest::addColumn<QString>("shown");
        QTest::newRow("ş ç ğ ö ü") << u"şçğöü"_s << u"SCGOU"_s;
        QTest::newRow("dotless ı") << u"ı"_s << u"I"_s;
        QTest::newRow("capitals") << u"ŞÇĞÖÜİ"_s << u"SCGOUI"_s;
        // Typed Turkish letters become ASCII capitals; a plain i is only capitalised.
        QTest::newRow("i is not replaced, only capitalised") << u"i"_s << u"I"_s;
        QTest::newRow("word") << u"yağ"_s << u"YAG"_s;
    }
    void typedLettersReplaced()
    {
        QFETCH(QString, typed);
        box()->clear();
        box()->setFocus();
        // The letters are typed one key at a time; pastedTextNotReplaced shows that pasted text is
        // only capitalised.
        typeText(box(), typed);
        QTEST(box()->text(), "shown");
    }

    // A paste keeps ş and ç as the Turkish capitals Ş and Ç instead of folding them.
    void pastedTextNotReplaced()
    {
        box()->clear();
        QGuiApplication::clipboard()->setText(u"şç"_s);
        box()->paste();
        QCOMPARE(box()->text(), u"ŞÇ"_s);
    }

    void searchWithTypedTurkishLetters()
    {
        box()->clear();
        box()->setFocus();
        typeText(box(), u"yağ fıltresı"_s);
        // The box shows ASCII, yet every row must contain the Turkish "Yağ Filtresi", so the
        // search must match across the folding.
        QCOMPARE(box()->text(), u"YAG FILTRESI"_s);
        m_f->host->setCaption(PageHost::StockList, u"..."_s);
        QTest::keyClick(box(), Qt::Key_Return);
        // Checked right after Return, while the search is still running.
        QVERIFY(!box()->isEnabled()); // one search at a time
        QTRY_VERIFY_WITH_TIMEOUT(box()->isEnabled(), 15000);
        const widgets::DataSet &stok = this->stok();
        QVERIFY(stok.recordCount() > 0);
        // The caption takes the form count=title.
        QCOMPARE(caption(), u"%1=Stok Listesi"_s.arg(stok.recordCount()));
        QCOMPARE(m_f->stok->grid()->model()->rowCount(), stok.recordCount());
        const int adi = stok.fieldIndex(u"ADI");
        for (int r = 0; r < stok.recordCount(); ++r)
            QVERIFY2(stok.value(r, adi).toString().contains(u"Yağ Filtresi"_s), qPrintable(stok.value(r, adi).toString()));
        // The whole box text is left selected, so the next thing typed replaces it.
        QCOMPARE(box()->selectedText(), box()->text());
        QCOMPARE(stok.displayFormat(stok.fieldIndex(u"FIYAT")), u"#,###,##0.00"_s);

        // The screenshot directory comes from the VARKO_SCREENSHOTS macro and is created if it is
        // missing.
        QDir().mkpath(QStringLiteral(VARKO_SCREENSHOTS));
        m_f->host->window()->grab().save(QStringLiteral(VARKO_SCREENSHOTS "/stocklist-page.png"));
    }

    void emptyAndNoRowResults_data()
    {
        QTest::addColumn<QString>("text");
        QTest::newRow("empty box") << QString();
        QTest::newRow("nothing matches") << u"ZZQQXX"_s;
    }
    void emptyAndNoRowResults()
    {
        QFETCH(QString, text);
        // Neither an empty box nor a query without rows may add to fixture.shown, and both leave a
        // zero-count caption.
        const int shown = m_f->fixture.shown.size();
        QVERIFY(search(text));
        QCOMPARE(caption(), u"0=Stok Listesi"_s);
        QCOMPARE(m_f->stok->grid()->model()->rowCount(), 0);
        QCOMPARE(m_f->fixture.shown.size(), shown);
    }

    void failedSearchEmptiesTheList()
    {
        // A first search fills the list so that the failure can be seen emptying it.
        QVERIFY(search(u"HAVA FILTRESI"_s));
        QVERIFY(stok().recordCount() > 0);
        ServerConnection &bagc = m_f->session().bagc();
        const quint16 port = bagc.port();
        bagc.setPort(1); // nothing listens there
        QVERIFY(search(u"HAVA"_s));
        // The port is restored before the checks, so a failing check cannot leave later tests
        // without a server.
        bagc.setPort(port);
        // A failed search shows the bare title with no count, unlike a search that returns no
        // rows.
        QCOMPARE(caption(), u"Stok Listesi"_s);
        QVERIFY(m_f->texts().contains(texts::kBaglantiKurulamiyor));
        QVERIFY(!stok().isActive());
        QVERIFY(box()->isEnabled());
    }

    void wideAndNarrowLayouts_data()
    {
        QTest::addColumn<int>("width");
        QTest::addColumn<bool>("wide");
        // 1152 and 1153 mark the boundary: a window wider than 1152 pixels gets the wide layout.
        QTest::newRow("1152 pixels is narrow") << 1152 << false;
        QTest::newRow("1153 pixels is wide") << 1153 << true;
        QTest::newRow("1400 pixels is wide") << 1400 << true;
        QTest::newRow("1000 pixels is narrow") << 1000 << false;
    }
    void wideAndNarrowLayouts()
    {
        QFETCH(int, width);
        QFETCH(bool, wide);
        QVERIFY(search(u"HAVA FILTRESI"_s));
        m_f->host->window()->resize(width, 800);
        // QTRY is used because the resize and the change of layout may take effect only later.
        QTRY_COMPARE(m_f->host->window()->width(), width);
        QTRY_COMPARE(m_f->stok->isWide(), wide);
        widgets::DataGrid *grid = m_f->stok->grid();
        // The wide layout shows the separate price columns; the narrow one hides them and shows
        // the combined Fiyat Bilgisi column, with rows 100 high instead of 60.
        for (const QString &key : {u"KDVDAHIL"_s, u"NETFIYAT"_s, u"KAMPFIYAT"_s, u"LISTEFIYAT1"_s})
            QCOMPARE(grid->isColumnVisible(key), wide);
        QCOMPARE(grid->isColumnVisible(u"Fiyat Bilgisi"), !wide);
        QCOMPARE(grid->rowHeight(), wide ? 60 : 100);
        // weights: the visible columns share the grid's width less 30
        const int sum = wide ? 1 + 2 + 3 + 1 + 2 + 2 + 2 + 2 + 2 + 1 + 1 + 2 + 2 + 3
                             : 1 + 2 + 3 + 1 + 2 + 2 + 2 + 1 + 1 + 2 + 2;
        // The weights add up to 26 (wide) or 19 (narrow); a wide grid 1330 pixels across gives
        // (1330 - 30) / 26 = 50, so ADI, weight 3, is 150 wide.
        const int unit = (grid->width() - 30) / sum;
        QCOMPARE(grid->columnWidth(u"ADI"), 3 * unit);
        if (!wide)
            QCOMPARE(grid->columnWidth(u"Fiyat Bilgisi"), 150);
        // Restores the width that the other tests expect.
        m_f->host->window()->resize(1280, 800);
    }

    void dealerWithoutCampaignsNeverSeesCampaignPrice()
    {
        QVERIFY(search(u"HAVA FILTRESI"_s));
        // After user type 4, the campaign columns must stay hidden at every width, wide or narrow,
        // and must not be offered among the customisable columns.
        emit m_f->host->userTypeKnown(4);
        widgets::DataGrid *grid = m_f->stok->grid();
        for (int width : {1400, 1152, 1300}) {
            m_f->host->window()->resize(width, 800);
            QTRY_COMPARE(m_f->host->window()->width(), width);
            QCoreApplication::processEvents();
            QVERIFY(!grid->isColumnVisible(u"KAMPFIYAT"));
            QVERIFY(!grid->isColumnVisible(u"K"));
        }
        QVERIFY(!grid->customisableColumns().contains(u"KAMPFIYAT"_s));
        QVERIFY(!grid->customisableColumns().contains(u"K"_s));
        // Type 0 brings them back, which the grid may show only after a layout pass, hence QTRY.
        emit m_f->host->userTypeKnown(0);
        m_f->host->window()->resize(1280, 800);
        QTRY_VERIFY(grid->isColumnVisible(u"KAMPFIYAT"));
    }

    void representativesSeeStockColumns()
    {
        widgets::DataGrid *grid = m_f->stok->grid();
        QVERIFY(!grid->isColumnVisible(u"KALAN"));
        // User type 1 shows KALAN at once and offers ALINANSIPARIS as customisable; type 0 takes
        // both away again.
        emit m_f->host->userTypeKnown(1);
        QVERIFY(grid->isColumnVisible(u"KALAN"));
        QVERIFY(grid->customisableColumns().contains(u"ALINANSIPARIS"_s));
        emit m_f->host->userTypeKnown(0);
        QVERIFY(!grid->isColumnVisible(u"KALAN"));
        QVERIFY(!grid->customisableColumns().contains(u"ALINANSIPARIS"_s));
    }

    void menuItems()
    {
        QStringList items;
        for (QAction *a : m_f->stok->menu()->actions())
            items << (a->isSeparator() ? u"-"_s : a->text());
        QCOMPARE(items, (QStringList{u"Sepete Ekle"_s, u"-"_s, u"Sipariş Bakiyeleriniz"_s, u"-"_s,
                                     u"Siparişleri Göster"_s, u"-"_s, u"Stok Hareketleri"_s}));
        // Separators count as actions, so index 2 is "Sipariş Bakiyeleriniz", which switches to
        // the Balances page.
        m_f->stok->menu()->actions().at(2)->trigger();
        QCOMPARE(m_f->host->shownPage(), PageHost::Balances);
        // Returns to the list for the later tests.
        m_f->host->showPage(PageHost::StockList);
    }

    // a package of 5: "Sipariş ekle" rounds 8 up to 10, Enter keeps 8; the
    // second time the same stock changes its line instead of adding one
    void rowToBasketAddsThenChanges()
    {
        QVERIFY(search(u"HAVA FILTRESI"_s));
        const widgets::DataSet &stok = this->stok();
        QVERIFY(stok.recordCount() > 0);
        const widgets::DataSet &sepet = m_f->sepet->sepetVerisi();
        m_f->sepet->SepetGetir();
        // a stock not yet in the basket
        int record = -1;
        for (int r = 0; r < stok.recordCount() && record < 0; ++r) {
            const int no = stok.value(r, stok.fieldIndex(u"STOK_STOKNO")).toInt();
            if (sepet.locate(u"STOKNO", no) < 0)
                record = r;
        }
        QVERIFY(record >= 0);
        const int stokno = stok.value(record, stok.fieldIndex(u"STOK_STOKNO")).toInt();
        // K above zero marks a campaign row, which changes the dialog's price captions.
        const bool kampanya = stok.value(record, stok.fieldIndex(u"K")).toInt() > 0;
        const int lines = sepet.recordCount();
        m_f->stok->grid()->setFocusedRecord(record);

        bool opened = false;
        // The handler is set before SepeteEkle opens the dialog; opened proves the handler ran.
        whenModal<Tstokayarinti>([&](Tstokayarinti *d) {
            opened = true;
            QCOMPARE(d->windowTitle(), u"Sepete Ekle"_s);
            QCOMPARE(d->stokno(), stokno);
            // The package size is 5, so the quantity starts at 5.
            QCOMPARE(d->koliadet(), 5);
            QCOMPARE(d->adet->value(), 5);
            QCOMPARE(d->Label2->text(), kampanya ? u"Kampanyalı Fiyat:"_s : u"Fiyat:"_s);
            QVERIFY(d->indirimoran->text().startsWith(kampanya ? u"Kampanyalı "_s : u"İndirim: %"_s));
            QVERIFY(d->birimfiyat->isReadOnly()); // a dealer may not change prices
            QVERIFY(!d->GridPanel2->isVisible());
            // selectAll then typing 8 replaces the value instead of appending to it.
            d->adet->selectAll();
            QTest::keyClicks(d->adet, u"8"_s);
            QCOMPARE(d->quantityText(), u"8"_s);
            QDir().mkpath(QStringLiteral(VARKO_SCREENSHOTS));
            d->grab().save(QStringLiteral(VARKO_SCREENSHOTS "/quantitydialog.png"));
            // ParcaliTus1 is the "Sipariş ekle" button, which rounds 8 up to the next multiple of
            // the package, 10.
            d->ParcaliTus1->click();
        });
        m_f->stok->SepeteEkle();
        QVERIFY(opened);
        QCOMPARE(sepet.recordCount(), lines + 1);
        QVERIFY(sepet.locate(u"STOKNO", stokno) >= 0);
        QCOMPARE(sepet.value(sepet.locate(u"STOKNO", stokno), u"MIKTAR").toDouble(), 10.0);
        QCOMPARE(m_f->caption(PageHost::Basket), u"%1=Sepet"_s.arg(lines + 1));

        opened = false;
        whenModal<Tstokayarinti>([&](Tstokayarinti *d) {
            opened = true;
            // Opened on a stock already in the basket, the dialog shows the plain price captions
            // and the line's quantity of 10.
            QCOMPARE(d->Label2->text(), u"Fiyat:"_s);
            QCOMPARE(d->indirimoran->text(), u"İndirim:"_s);
            QCOMPARE(d->adet->value(), 10);
            d->adet->selectAll();
            QTest::keyClicks(d->adet, u"8"_s);
            // Return keeps 8 without rounding, and the existing line is changed instead of a
            // second one being added.
            QTest::keyClick(d->adet, Qt::Key_Return);
        });
        m_f->stok->SepeteEkle();
        QVERIFY(opened);
        QCOMPARE(sepet.recordCount(), lines + 1);
        QVERIFY(sepet.locate(u"STOKNO", stokno) >= 0);
        QCOMPARE(sepet.value(sepet.locate(u"STOKNO", stokno), u"MIKTAR").toDouble(), 8.0);
    }

    // F4 works in read-only boxes too: twice divides the price by 1.44
    void cancelledDialogAddsNothingAndF4DividesThePrice()
    {
        QVERIFY(search(u"HAVA FILTRESI"_s));
        const widgets::DataSet &sepet = m_f->sepet->sepetVerisi();
        const int lines = sepet.recordCount();
        // The last row is used; any stock will do, since the dialog is cancelled.
        m_f->stok->grid()->setFocusedRecord(stok().recordCount() - 1);
        double before = 0, after = 0;
        QString total;
        whenModal<Tstokayarinti>([&](Tstokayarinti *d) {
            before = d->unitPrice();
            // Each F4 divides the price by 1.2, here once in each of two read-only boxes.
            QTest::keyClick(d->kdvdahiltutar, Qt::Key_F4);
            QTest::keyClick(d->geneltutar, Qt::Key_F4);
            after = d->unitPrice();
            total = d->geneltutar->text();
            // ParcaliTus2 closes the dialog without adding, so the basket keeps its line count.
            d->ParcaliTus2->click();
        });
        m_f->stok->SepeteEkle();
        QCOMPARE(sepet.recordCount(), lines);
        QVERIFY(before > 0);
        QCOMPARE(after, before / 1.2 / 1.2);
        QVERIFY(!total.isEmpty());
    }

    // "Temizle" and a change of customer both empty the list, each with
    // its own caption; the change also brings the list to the front
    void emptiedByClearAndByCustomerChange_data()
    {
        QTest::addColumn<bool>("customerChange");
        QTest::addColumn<QString>("caption");
        // Temizle leaves the bare title, while a customer change leaves a zero count.
        QTest::newRow("Temizle") << false << u"Stok Listesi"_s;
        QTest::newRow("another customer") << true << u"0=Stok Listesi"_s;
    }
    void emptiedByClearAndByCustomerChange()
    {
        QFETCH(bool, customerChange);
        QVERIFY(search(u"HAVA FILTRESI"_s));
        QVERIFY(stok().isActive());
        // A column filter is set so that the Temizle case can check that clearing removes it too.
        m_f->stok->grid()->setColumnFilter(u"MARKA", {u"BOSCH"_s});
        // Moving to the Basket page first lets the customer-change case show the list being
        // brought back to the front.
        m_f->host->showPage(PageHost::Basket);
        if (customerChange)
            m_f->host->applyCustomerChange();
        else
            emit m_f->host->stockListCleared();
        QVERIFY(!stok().isActive());
        QCOMPARE(m_f->stok->grid()->model()->rowCount(), 0);
        QTEST(caption(), "caption");
        if (customerChange)
            QCOMPARE(m_f->host->shownPage(), PageHost::StockList);
        else
            QVERIFY(m_f->stok->grid()->columnFilter(u"MARKA").isEmpty());
        // Shows the list page again, whichever case ran.
        m_f->host->showPage(PageHost::StockList);
    }

    // The first rows are on the screen while the whole answer is awaited. A
    // user who clicks a row among them keeps it and the focus when the
    // whole answer comes; otherwise the search box takes the focus as ever.
    void firstRowsShownWhileTheWholeAnswerIsAwaited_data()
    {
        QTest::addColumn<bool>("clicksRow");
        QTest::newRow("user clicks a row") << true;
        QTest::newRow("user waits") << false;
    }
    void firstRowsShownWhileTheWholeAnswerIsAwaited()
    {
        QFETCH(bool, clicksRow);
        QSignalSpy firstRows(m_f->stok, &StockListPage::firstRowsShown);
        widgets::DataGrid *grid = m_f->stok->grid();
        QTreeView *view = grid->view();
        // Delaying the whole answer by 1.5 seconds leaves time to see and click among the first
        // 100 rows.
        m_f->fixture.setDelay(u"StokAraGetirBelvo"_s, 1500);
        box()->setText(u"F"_s);
        QTest::keyClick(box(), Qt::Key_Return);
        QVERIFY(firstRows.wait(10000));
        QVERIFY(!box()->isEnabled());
        QCOMPARE(stok().recordCount(), 100);
        QCOMPARE(grid->model()->rowCount(), 100);
        const QVariant clickedStock = stok().value(5, u"STOK_STOKNO");
        if (clicksRow) {
            // Clicks the centre of row 5, column 1, in the view's viewport.
            const QRect row = view->visualRect(view->model()->index(5, 1));
            QTest::mouseClick(view->viewport(), Qt::LeftButton, {}, row.center());
            QCOMPARE(grid->focusedRecord(), 5);
        }
        QTRY_VERIFY_WITH_TIMEOUT(box()->isEnabled(), 15000);
        // Cleared only after the box is enabled again, so that the delay covered the whole search.
        m_f->fixture.setDelay(u"StokAraGetirBelvo"_s, 0);
        // The first rows are shown only once per search.
        QCOMPARE(firstRows.count(), 1);
        QVERIFY(stok().recordCount() > 100);
        QCOMPARE(grid->model()->rowCount(), stok().recordCount());
        // SekmeBasligi builds the expected caption from the count and the title.
        QCOMPARE(caption(), SekmeBasligi(stok().recordCount(), u"Stok Listesi"_s));
        if (clicksRow) {
            QCOMPARE(grid->focusedRecord(), 5);
            QCOMPARE(stok().value(5, u"STOK_STOKNO"), clickedStock);
            QCOMPARE(m_f->host->window()->focusWidget(), static_cast<QWidget *>(view));
        } else {
            QCOMPARE(m_f->host->window()->focusWidget(), static_cast<QWidget *>(box()));
            QCOMPARE(box()->selectedText(), u"F"_s);
        }
    }

    // Whatever becomes of the first page, the whole answer is what stays
    void firstPageNeverOutlivesTheWholeAnswer_data()
    {
        QTest::addColumn<QString>("method"); // the one made late or failing
        QTest::addColumn<int>("delayMs");
        QTest::addColumn<bool>("fails");
        QTest::addColumn<int>("firstRowsShown");
        QTest::addColumn<bool>("wholeShown");
        // A failing first-page method shows no first rows and no message, and the whole answer
        // still arrives.
        QTest::newRow("server without the first page") << u"StokAraIlkSayfa"_s << 0 << true << 0 << true;
        // A first page that comes after the whole answer is not shown.
        QTest::newRow("first page after the whole answer") << u"StokAraIlkSayfa"_s << 800 << false << 0 << true;
        // If the whole answer fails after the first page, the list is emptied and only the
        // connection text is shown.
        QTest::newRow("whole answer fails after the first page") << u"StokAraGetirBelvo"_s << 800 << true << 1
                                                                 << false;
    }
    void firstPageNeverOutlivesTheWholeAnswer()
    {
        QFETCH(QString, method);
        QFETCH(int, delayMs);
        QFETCH(bool, fails);
        QFETCH(bool, wholeShown);
        QSignalSpy firstRows(m_f->stok, &StockListPage::firstRowsShown);
        const qsizetype shown = m_f->fixture.shown.size();
        m_f->fixture.setDelay(method, delayMs);
        if (fails)
            m_f->fixture.failWith(method, u"Bilinmeyen yöntem"_s);
        const bool searched = search(u"F"_s);
        QTest::qWait(delayMs + 300); // anything late has come meanwhile
        // Delay and rewrite are cleared before any check, so a failing check still leaves the
        // fixture as later tests need it.
        m_f->fixture.setDelay(method, 0);
        m_f->fixture.setRewrite(method, {});
        // Checked only after the cleanup, for the same reason.
        QVERIFY(searched);
        QTEST(int(firstRows.count()), "firstRowsShown");
        if (!wholeShown) {
            QVERIFY(!stok().isActive());
            QCOMPARE(caption(), u"Stok Listesi"_s);
            QCOMPARE(m_f->texts().mid(shown), QStringList{texts::kBaglantiKurulamiyor});
        } else {
            QVERIFY(stok().recordCount() > 100);
            QCOMPARE(m_f->stok->grid()->model()->rowCount(), stok().recordCount());
            QCOMPARE(caption(), SekmeBasligi(stok().recordCount(), u"Stok Listesi"_s));
            QCOMPARE(m_f->fixture.shown.size(), shown); // a missing first page is nobody's business
        }
    }

private:
    // Created in initTestCase and shared by every test.
    std::unique_ptr<PageFixture> m_f;
    // Created after the fixture and reset before it, since it watches the model of the fixture's
    // page.
    std::unique_ptr<QAbstractItemModelTester> m_tester;
};

// QTEST_MAIN is used because the page, its grid and the dialogs are widgets.
QTEST_MAIN(TestStokListesi)
#include "tst_stoklistesi.moc"
