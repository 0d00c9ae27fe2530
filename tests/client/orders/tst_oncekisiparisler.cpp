/*
 * Tests the previous orders page, its order detail dialog Tayrinti_siparis, and the windows its
 * menu and the stock list open, against the recording server of HistoryFixture. init gives each
 * test a new fixture on the demo dealer with customer 1001. Pages are shown and waited on through
 * the fixture. Modal windows are inspected in whenModal callbacks, and a scope guard closes each
 * one even when a check fails. Amounts are compared as formatted text in the C locale. The last
 * test drops the fixture and builds the program's own window instead.
 */
#include "historyfixture.h"

#include "client/app/busyindicator.h"
#include "client/app/helpers.h"
#include "client/app/mainwindow.h"
#include "client/app/startup.h"
#include "client/app/texts.h"
#include "client/orders/ayrintisiparis.h"
#include "client/orders/bakiyesiparisler.h"
#include "client/orders/tonaysip.h"
#include "client/widgets/datasetmodel.h"
#include "client/widgets/totalspanel.h"
#include "wire/decimal.h"

#include <QAbstractButton>
#include <QButtonGroup>
#include <QDir>
#include <QFileDialog>
#include <QLabel>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QProcess>
#include <QScreen>
#include <QTemporaryDir>
#include <QScopeGuard>
#include <QTest>

using namespace Qt::StringLiterals;

namespace {

QString para(double v)
{
    // Formats money as the grids and labels do: kParaBicimi in the default locale, which
    // initTestCase sets to C.
    return wire::formatFloat(v, kParaBicimi, QLocale());
}

QString labelText(QWidget *w, const QString &name)
{
    // The named label must exist under w, because its text is read without a check.
    return w->findChild<QLabel *>(name)->text();
}

QString memoText(QWidget *w, const QString &name)
{
    // The named memo must exist under w, for the same reason.
    return w->findChild<QPlainTextEdit *>(name)->toPlainText();
}

// Toplam, İndirim Toplam, Ara Toplam, Vergi, Genel Toplam as shown
QStringList totalsShown(QWidget *w)
{
    return {labelText(w, u"aratoplaml"_s), labelText(w, u"indiriml"_s), labelText(w, u"nettutarl"_s),
            labelText(w, u"vergil"_s), labelText(w, u"geneltoplaml"_s)};
}

// amount, discount and the line's own VAT amount
struct Line
{
    double tutar, indirim, vergi;
};
using Lines = QList<Line>;

wire::Table orderLines(const Lines &lines)
{
    // VERGITUTARI is filled in, but the expected tax is a flat 20 % of the net, so the lines' own
    // VAT never enters the totals.
    wire::PacketWriter w({{u"TUTAR"_s, wire::FieldType::Float, 0},
                          {u"INDIRIMTUTAR"_s, wire::FieldType::Float, 0},
                          {u"VERGITUTARI"_s, wire::FieldType::Float, 0}});
    for (const Line &l : lines)
        w.real(l.tutar).real(l.indirim).real(l.vergi);
    return wire::Table::fromPacket(w.finish());
}

int requestedInteger(const wire::Request &r, int param)
{
    // The request must have at least param + 1 parameters.
    return r.params.at(param).value.toInteger();
}

} // namespace

class TestOncekiSiparisler : public QObject
{
    Q_OBJECT

private slots:
    void initTestCase()
    {
        // "1,234.56": the same separators on every machine
        QLocale::setDefault(QLocale::c());
        // The screenshot folder is created once, before any test saves into it.
        QDir().mkpath(QStringLiteral(VARKO_SCREENSHOTS));
    }

    void init()
    {
        // A new fixture for each test, so recorded requests and dialogs start empty.
        m_f = std::make_unique<HistoryFixture>();
        QVERIFY2(m_f->started(), qPrintable(m_f->server.error()));
    }
    void cleanup() { m_f.reset(); }

    // The whole way of an order: sent through the basket, it is the first
    // row of the previous orders with the basket line's amounts and the
    // note, and opens with its lines, totals and footer.
    void orderSentThroughTheBasketOpensWithItsLinesAndNote()
    {
        const widgets::DataSet &basket = m_f->sepet->sepetVerisi();
        // SepetGetir loads the basket; only the first line is selected, so the order carries just
        // that line.
        m_f->sepet->SepetGetir();
        QCOMPARE(basket.value(0, u"SEC").toInt(), 1);
        QCOMPARE(basket.value(1, u"SEC").toInt(), 0);
        const double tutar = basket.value(0, u"TUTAR").toDouble();
        const double indirim = basket.value(0, u"INDIRIMTUTAR").toDouble();
        const double netTutar = basket.value(0, u"NETTUTAR").toDouble();
        const double vergi = basket.value(0, u"VERGITUTARI").toDouble();
        const QString stokadi = basket.value(0, u"STOKADI").toString();
        const QString note = u"Öğleden önce lütfen"_s;
        // The confirmation dialog picks cargo button 2, types the note and confirms with evet.
        whenModal<TONAYSIP>([&](TONAYSIP *d) {
            d->cargoTypeGroup()->button(2)->click();
            d->aciklamagir->setPlainText(note);
            d->evet->click();
        });
        m_f->sepet->send();
        QCOMPARE(m_f->server.texts(), QStringList{u"Siparişiniz Gönderildi !"_s});
        // The new order is the highest IDNO in SIPARIS of the server's database.
        const int idno = m_f->sql(u"SELECT MAX(IDNO) FROM SIPARIS"_s).toInt();

        QVERIFY(m_f->showPreviousOrders());
        const widgets::DataSet &onceki = m_f->onceki->onceki();
        QCOMPARE(onceki.value(0, u"IDNO").toInt(), idno);
        // The list shows the basket line's own amounts, formatted as money.
        QCOMPARE(onceki.displayText(0, u"TUTAR"), para(tutar));
        QCOMPARE(onceki.displayText(0, u"NETTUTAR"), para(netTutar));
        QCOMPARE(onceki.displayText(0, u"VERGI"), para(vergi));
        QCOMPARE(onceki.value(0, u"VERENINNOTU").toString(), note);
        // Every column the grid binds is a field of the list's answer.
        QCOMPARE(missingFields(m_f->onceki->grid(), onceki), QStringList());
        m_f->host->window()->resize(1366, 768);
        // A short wait lets the resize be laid out before the screenshot.
        QTest::qWait(50);
        m_f->host->window()->grab().save(QStringLiteral(VARKO_SCREENSHOTS "/previousorders-page.png"));

        // Clears the requests, so that only the detail's own loads are counted.
        m_f->server.clearRequests();
        m_f->onceki->grid()->setFocusedRecord(0);
        bool opened = false;
        whenModal<Tayrinti_siparis>([&](Tayrinti_siparis *d) {
            // The guard rejects the dialog even when a QCOMPARE returns early from the callback;
            // otherwise the modal would stay open and the test would not go on.
            const auto closing = qScopeGuard([d] { d->reject(); });
            opened = true;
            QCOMPARE(d->windowTitle(), u"Sipariş Ayrıntısı"_s);
            QCOMPARE(d->sepet().recordCount(), 1);
            QCOMPARE(d->sepet().value(0, u"STOKADI").toString(), stokadi);
            QCOMPARE(missingFields(d->grid(), d->sepet()), QStringList());
            QCOMPARE(memoText(d, u"_sizin"_s), note);
            // The net a is the amount less the discount, rounded to two places. The tax v is a
            // times 1.2, rounded, less a; for example, a net of 50 gives 60 and a tax of 10. The
            // grand total uses the two-integer-digit format.
            const double a = wire::round2(tutar - indirim);
            const double v = wire::round2(a * 1.2) - a;
            QCOMPARE(totalsShown(d), (QStringList{para(tutar), para(indirim), para(a), para(v),
                                                  wire::formatFloat(wire::round2(a + v), u"#,###,##00.00"_s,
                                                                    QLocale())}));
            QCOMPARE(shownHeaders(d->grid()),
                     (QStringList{u"Sipariş Tarihi"_s, u"Barkod"_s, u"FinishKod"_s, u"OEMNo"_s, u"Stok Açıklama"_s,
                                  u"Miktar"_s, u"Birim Fiyat"_s, u"Tutar"_s, u"İn.Oranı%"_s, u"Net Fiyat"_s,
                                  u"KDV"_s, u"Vergi Tutarı"_s, u"Net Tutar"_s, u"Veren"_s, u"Teslim Edilen"_s,
                                  u"Kalan Bakiye"_s}));
            QCOMPARE(d->grid()->footerText(u"MIKTAR"), d->sepet().displayText(0, u"MIKTAR"));
            // With a single line, the footer of the date column reads 1.
            QCOMPARE(d->grid()->footerText(u"VERILISTARIHI"), u"1"_s);
            d->resize(1366 - 100, 768 - 150);
            QTest::qWait(50);
            d->grab().save(QStringLiteral(VARKO_SCREENSHOTS "/orderdetail.png"));
            d->reject();
        });
        // The menu's first item opens the detail of the focused row.
        m_f->onceki->menu()->actions().at(0)->trigger();
        QVERIFY(opened);
        // the lines for the session's customer, the footer by the order alone
        const QList<wire::Request> lines = m_f->server.requests(u"SiparisAyrintisi2"_s);
        QCOMPARE(lines.size(), 1);
        // The lines are requested with the session's customer 1001 and the order number; the
        // footer is requested with 0 and the order number.
        QCOMPARE(requestedInteger(lines[0], 0), 1001);
        QCOMPARE(requestedInteger(lines[0], 1), idno);
        const QList<wire::Request> footer = m_f->server.requests(u"SiparisAytintisiDip"_s);
        QCOMPARE(footer.size(), 1);
        QCOMPARE(requestedInteger(footer[0], 0), 0);
        QCOMPARE(requestedInteger(footer[0], 1), idno);
    }

    // the detail of a delivered demo order: its footer as the server keeps
    // it, the delivered and open quantities in their columns
    void demoOrderShowsFooterAndBalances()
    {
        QVERIFY(m_f->showPreviousOrders());
        const widgets::DataSet &onceki = m_f->onceki->onceki();
        QVERIFY(onceki.recordCount() >= 3);
        // an order with a partly delivered line
        const int partly = m_f->sql(u"SELECT L.IDNO FROM SIPARISSATIR L JOIN SIPARIS O ON O.IDNO = L.IDNO"
                                    " WHERE O.CARINO = 1001 AND L.TESLIMEDILEN > 0 AND L.TESLIMEDILEN < L.MIKTAR"
                                    " ORDER BY L.IDNO DESC LIMIT 1"_s)
                               .toInt();
        QVERIFY2(partly > 0, "the demo dealer has no partly delivered line");
        // Finds the order's row in the list by IDNO.
        const int record = onceki.locate(u"IDNO", partly);
        QVERIFY(record >= 0);
        // The expected footer comes from a direct call on a separate connection, which is closed
        // before the window opens.
        auto c = m_f->server.connection(m_f->bilgi);
        c->open();
        TServerMethods1Client proxy(c.get());
        const std::optional<wire::TSiparisDipAyrinti> expected = proxy.SiparisAytintisiDip(0, partly);
        QVERIFY(expected);
        c->close();

        m_f->onceki->grid()->setFocusedRecord(record);
        bool opened = false;
        whenModal<Tayrinti_siparis>([&](Tayrinti_siparis *d) {
            const auto closing = qScopeGuard([d] { d->reject(); });
            opened = true;
            QCOMPARE(labelText(d, u"_sipdurun"_s), expected->Durumu());
            QCOMPARE(labelText(d, u"_teslimcinsi"_s), expected->TeslimCinsi());
            QCOMPARE(labelText(d, u"_kargocinsi"_s), expected->KargoCinsi());
            QCOMPARE(labelText(d, u"_kargo"_s), expected->Kargo());
            QCOMPARE(labelText(d, u"_veren"_s), expected->Veren());
            QCOMPARE(memoText(d, u"_sizin"_s), expected->SizinMesaj());
            // Only a prefix is compared, because the seller's note may follow under a dashed line.
            QVERIFY(memoText(d, u"_bizim"_s).startsWith(expected->BizimMesaj()));
            const widgets::DataSet &s = d->sepet();
            double kalan = 0;
            bool someOpen = false;
            for (int r = 0; r < s.recordCount(); ++r) {
                const double m = s.value(r, u"MIKTAR").toDouble();
                const double t = s.value(r, u"TESLIMEDILEN").toDouble();
                // Each line's KALAN is MIKTAR less TESLIMEDILEN, and the KALAN footer is the sum
                // of all of them.
                QCOMPARE(s.value(r, u"KALAN").toDouble(), m - t);
                someOpen = someOpen || (t > 0 && t < m);
                kalan += m - t;
            }
            QVERIFY(someOpen);
            QCOMPARE(d->grid()->footerText(u"KALAN"), para(kalan));
            d->reject();
        });
        // a double click does what "Siparişi İncele" does
        QTreeView *view = m_f->onceki->grid()->view();
        const QRect cell = view->visualRect(view->model()->index(record, 2));
        // A press comes before the double click, so the row is focused as it would be by a real
        // double click.
        QTest::mousePress(view->viewport(), Qt::LeftButton, {}, cell.center());
        QTest::mouseDClick(view->viewport(), Qt::LeftButton, {}, cell.center());
        // Polled, because the window may open only after a turn of the event loop.
        QTRY_VERIFY(opened);
    }

    // showing the tab: grid disabled and the picture running while the
    // answer is awaited; then the columns fitted and the notes 200 wide
    void showingTheTabLoadsInTheBackground()
    {
        BusyIndicator *gif = m_f->host->busyIndicator(PageHost::PreviousOrdersLoad);
        QCOMPARE(gif->objectName(), u"gifoncekiler"_s);
        QSignalSpy loaded(m_f->onceki, &PreviousOrdersPage::loaded);
        m_f->host->showPage(PageHost::PreviousOrders);
        // Checked right after showPage, before the answer can be handled: while the load runs in
        // the background, the picture runs and the grid is disabled.
        QVERIFY(gif->isRunning());
        QVERIFY(!m_f->onceki->grid()->isEnabled());
        QVERIFY(loaded.wait(15000));
        QVERIFY(!gif->isRunning());
        QVERIFY(m_f->onceki->grid()->isEnabled());
        // Once the load is done, both note columns are 200 wide.
        QCOMPARE(m_f->onceki->grid()->columnWidth(u"VERENINNOTU"), 200);
        QCOMPARE(m_f->onceki->grid()->columnWidth(u"ALANNOTU"), 200);
        QCOMPARE(shownHeaders(m_f->onceki->grid()),
                 (QStringList{u"Sipariş No"_s, u"Tarih"_s, u"Kargo Türü"_s, u"Teslim"_s, u"Veren"_s,
                              u"Vergi Tutarı"_s, u"Net Tutar"_s, u"Tutar"_s, u"Durum"_s, u"Kargo Adı"_s,
                              u"Verenin Notu"_s, u"Alanın Notu"_s}));
        // the customer's columns may be shown, the rate and the ids never
        const QStringList offered = m_f->onceki->grid()->customisableColumns();
        // The customer's code and name may be added by the user; CARINO, KUR, KURTL and VERENIDNO
        // are never offered.
        QVERIFY(offered.contains(u"CARIKOD"_s) && offered.contains(u"CARIADI"_s));
        for (const QString &f : {u"CARINO"_s, u"KUR"_s, u"KURTL"_s, u"VERENIDNO"_s})
            QVERIFY2(!offered.contains(f), qPrintable(f));
        QCOMPARE(m_f->onceki->onceki().displayFormat(m_f->onceki->onceki().fieldIndex(u"TUTAR")), kParaBicimi);

        // every showing of the tab asks again
        m_f->host->showPage(PageHost::Basket);
        QVERIFY(m_f->showPreviousOrders());
        // Showing the tab twice sends two OncekiSiparisler requests, the last one for customer
        // 1001, and no message is shown.
        QCOMPARE(m_f->server.requests(u"OncekiSiparisler"_s).size(), 2);
        QCOMPARE(requestedInteger(m_f->server.requests(u"OncekiSiparisler"_s).last(), 0), 1001);
        QVERIFY(m_f->server.shown.isEmpty());
    }

    void failedLoadKeepsTheListAndSaysSoOnce()
    {
        QVERIFY(m_f->showPreviousOrders());
        const int rows = m_f->onceki->onceki().recordCount();
        m_f->host->showPage(PageHost::Basket);
        m_f->host->session().bagc().setPort(1); // nothing listens there
        // The first load's messages are dropped, so only the failure's messages are counted.
        m_f->server.shown.clear();
        QVERIFY(m_f->showPreviousOrders());
        // The failure is reported exactly once, as an error.
        QCOMPARE(m_f->said(texts::kBaglantiKurulamiyor), 1);
        QCOMPARE(m_f->server.shown.last().text, texts::kBaglantiKurulamiyor);
        QCOMPARE(m_f->server.shown.last().type, MesajTipi::Hata);
        // The earlier rows stay in both the data set and the grid's model, and the page becomes
        // usable again with the grid enabled and the picture stopped.
        QCOMPARE(m_f->onceki->onceki().recordCount(), rows);
        QCOMPARE(m_f->onceki->grid()->model()->rowCount(), rows);
        QVERIFY(m_f->onceki->grid()->isEnabled());
        QVERIFY(!m_f->host->busyIndicator(PageHost::PreviousOrdersLoad)->isRunning());
    }

    // after a change of customer the list is the new customer's, even when
    // the change came while the old customer's list was on its way; the
    // page alone in its host, so that no other page's wait lets an answer
    // in between
    void customerChange_data()
    {
        QTest::addColumn<bool>("duringLoad");
        QTest::addColumn<bool>("tabShown");
        QTest::newRow("tab shown") << false << true;
        QTest::newRow("while the tab loads") << true << true;
        QTest::newRow("another tab shown") << false << false;
    }
    void customerChange()
    {
        QFETCH(bool, duringLoad);
        QFETCH(bool, tabShown);
        // A host of its own holding only this page, on the TEMSILCI device with customer 1001.
        FakePageHost host;
        wire::TSonucBilgisi bilgi = m_f->server.sessionOf(u"VARKO-DEMO-TEMSILCI"_s);
        bilgi.setCARINO(1001);
        host.useServer(m_f->server.port(), bilgi);
        auto *page = new PreviousOrdersPage(host);
        host.window()->show();
        QSignalSpy loaded(page, &PreviousOrdersPage::loaded);
        host.showPage(PageHost::PreviousOrders);
        // Unless the change is meant to come during the load, the first load is awaited and its
        // signal cleared.
        if (!duringLoad) {
            QVERIFY(loaded.wait(15000));
            loaded.clear();
        }
        if (!tabShown)
            host.showPage(PageHost::StockList);
        // another customer of the same representative
        host.session().sbilgi().setCARINO(1004);
        host.applyCustomerChange();
        const widgets::DataSet &onceki = page->onceki();
        // With another tab shown, the old rows are dropped at once, and the new load waits until
        // the tab is shown again.
        if (!tabShown) {
            // nothing of the old customer waits for the next showing
            QVERIFY(!onceki.hasRows());
            host.showPage(PageHost::PreviousOrders);
        }
        QVERIFY(loaded.wait(15000));
        // The first load after the change is the only one counted so far and holds only rows of
        // 1004; the last request was also for 1004.
        QCOMPARE(loaded.count(), 1);
        QVERIFY(onceki.recordCount() > 0);
        for (int r = 0; r < onceki.recordCount(); ++r)
            QCOMPARE(onceki.value(r, u"CARINO").toInt(), 1004);
        QCOMPARE(requestedInteger(m_f->server.requests(u"OncekiSiparisler"_s).last(), 0), 1004);
        QVERIFY(page->grid()->isEnabled());
        QVERIFY(!host.busyIndicator(PageHost::PreviousOrdersLoad)->isRunning());
    }

    void menuLeadsToEveryWindow()
    {
        QStringList items;
        for (QAction *a : m_f->onceki->menu()->actions())
            items << (a->isSeparator() ? u"-"_s : a->text());
        // Separators sit at positions 1 and 3, so the items are triggered at 0, 2 and 4.
        QCOMPARE(items, (QStringList{u"Siparişi İncele"_s, u"-"_s, u"Sipariş Bakiyeleriniz"_s, u"-"_s,
                                     u"Tüm Siparişler"_s}));

        // without a focused row nothing opens
        m_f->onceki->menu()->actions().at(0)->trigger();
        // The list has not been loaded yet, so no row is focused and the detail sends no request.
        QVERIFY(m_f->server.requests(u"SiparisAyrintisi2"_s).isEmpty());

        QVERIFY(m_f->showPreviousOrders());
        bool balances = false;
        whenModal<Tbakiyesiparisler>([&](Tbakiyesiparisler *b) {
            const auto closing = qScopeGuard([b] { b->reject(); });
            // The balances window must open modal, with lines already loaded for 1001.
            balances = b->isModal() && b->bakiyesepet().recordCount() > 0;
            b->reject();
        });
        m_f->onceki->menu()->actions().at(2)->trigger();
        QVERIFY(balances);
        QCOMPARE(requestedInteger(m_f->server.requests(u"BakiyelerVer2"_s).last(), 0), 1001);

        int allLines = -1;
        whenModal<Ttumsiparisler>([&](Ttumsiparisler *t) {
            const auto closing = qScopeGuard([t] { t->reject(); });
            allLines = t->bakiyesepet().recordCount();
            t->reject();
        });
        m_f->onceki->menu()->actions().at(4)->trigger();
        const QList<wire::Request> all = m_f->server.requests(u"TumSiparislerVer"_s);
        QCOMPARE(all.size(), 1);
        QCOMPARE(requestedInteger(all[0], 0), 1001);
        // All orders are requested for customer 1001 with 0 as the second parameter. The window
        // shows one line per order line that customer has in the database.
        QCOMPARE(requestedInteger(all[0], 1), 0);
        QCOMPARE(allLines, m_f->sql(u"SELECT COUNT(*) FROM SIPARISSATIR L JOIN SIPARIS O ON O.IDNO = L.IDNO"
                                    " WHERE O.CARINO = 1001"_s)
                               .toInt());
    }

    void detailTotals_data()
    {
        QTest::addColumn<Lines>("lines");
        QTest::addColumn<QStringList>("expected");
        // 80 + 30 = 110, less 10, gives a net of 100; the tax is a flat 20 % of that, 20, for 120
        // in all. The lines' own VAT of 8 + 1 does not enter.
        QTest::newRow("a flat 20 % on the net, not the lines' VAT")
            << Lines{{80.0, 0.0, 8.0}, {30.0, 10.0, 1.0}}
            << QStringList{u"110.00"_s, u"10.00"_s, u"100.00"_s, u"20.00"_s, u"120.00"_s};
        QTest::newRow("a total below 10 keeps a leading zero")
            << Lines{{3.0, 0.5, 0.0}, {2.5, 0.0, 0.0}}
            << QStringList{u"5.50"_s, u"0.50"_s, u"5.00"_s, u"1.00"_s, u"06.00"_s};
        // Each running sum is rounded, so two lines of 0.005 give 0.01 and then 0.02.
        QTest::newRow("rounded after every addition")
            << Lines{{0.005, 0.0, 0.0}, {0.005, 0.0, 0.0}}
            << QStringList{u"0.02"_s, u"0.00"_s, u"0.02"_s, u"0.00"_s, u"00.02"_s};
        // 12,500 less 2,500 is 10,000, with 2,000 tax and 12,000 in all, each grouped by
        // thousands.
        QTest::newRow("thousands grouped")
            << Lines{{12500.0, 2500.0, 0.0}}
            << QStringList{u"12,500.00"_s, u"2,500.00"_s, u"10,000.00"_s, u"2,000.00"_s, u"12,000.00"_s};
        QTest::newRow("no lines") << Lines{}
                                  << QStringList{u"0.00"_s, u"0.00"_s, u"0.00"_s, u"0.00"_s, u"00.00"_s};
    }
    // Uses only the in-memory table and SepetHesapla, without any request.
    void detailTotals()
    {
        QFETCH(Lines, lines);
        QFETCH(QStringList, expected);
        Tayrinti_siparis d;
        d.sepet().setTable(orderLines(lines));
        d.SepetHesapla();
        QCOMPARE(totalsShown(&d), expected);
    }

    void detailFooter_data()
    {
        QTest::addColumn<QString>("bizim");
        QTest::addColumn<QString>("saticiNotu");
        QTest::addColumn<QString>("shown");
        const QString line = u"----------------------"_s;
        // An empty or blank seller note leaves the _bizim text unchanged. A real note goes,
        // untrimmed, under a dashed line and the Satıcı Notu: heading, with no leading line break
        // when _bizim is empty.
        QTest::newRow("no note") << u"Hazırlanıyor."_s << QString() << u"Hazırlanıyor."_s;
        QTest::newRow("blanks only add nothing") << u"Hazırlanıyor."_s << u"   "_s << u"Hazırlanıyor."_s;
        QTest::newRow("a note under a line, untrimmed")
            << u"Hazırlanıyor."_s << u" Fiyat onaylandı "_s
            << u"Hazırlanıyor.\n"_s + line + u"\nSatıcı Notu:\n Fiyat onaylandı "_s;
        QTest::newRow("a note alone") << QString() << u"Arayınız"_s << line + u"\nSatıcı Notu:\nArayınız"_s;
    }
    void detailFooter()
    {
        QFETCH(QString, bizim);
        QFETCH(QString, saticiNotu);
        QFETCH(QString, shown);
        Tayrinti_siparis d;
        wire::TSiparisDipAyrinti &asagi = d.asagi();
        asagi.setDurumu(u"Onaylandı"_s);
        asagi.setTeslimCinsi(u"Kargo"_s);
        asagi.setKargoCinsi(u"Anlaşmalı"_s);
        asagi.setKargo(u"Yurtiçi"_s);
        asagi.setVeren(u"BAYI"_s);
        asagi.setSizinMesaj(u"Acil"_s);
        asagi.setBizimMesaj(bizim);
        asagi.setSaticiNotu(saticiNotu);
        // SepetHesapla also copies the footer fields from asagi into their labels and memos.
        d.SepetHesapla();
        QCOMPARE(memoText(&d, u"_bizim"_s), shown);
        QCOMPARE((QStringList{labelText(&d, u"_sipdurun"_s), labelText(&d, u"_teslimcinsi"_s),
                              labelText(&d, u"_kargocinsi"_s), labelText(&d, u"_kargo"_s),
                              labelText(&d, u"_veren"_s), memoText(&d, u"_sizin"_s)}),
                 (QStringList{u"Onaylandı"_s, u"Kargo"_s, u"Anlaşmalı"_s, u"Yurtiçi"_s, u"BAYI"_s, u"Acil"_s}));
    }

    // left 50, the screen less 100 across and 150 down, on the screen
    void detailPlacedByTheScreen()
    {
        QWidget owner;
        owner.resize(1000, 700);
        owner.show();
        // The owner's screen sets the size: 50 in from its left edge, 100 narrower and 150 shorter
        // than the screen, and fully inside it.
        Tayrinti_siparis d(&owner);
        d.SepetHesapla();
        const QRect screen = owner.screen()->geometry();
        QCOMPARE(d.geometry().left(), screen.left() + 50);
        QCOMPARE(d.width(), screen.width() - 100);
        QCOMPARE(d.height(), screen.height() - 150);
        QVERIFY(screen.contains(d.geometry()));
    }

    // no connection for the detail: both loads say so, the window still
    // opens, empty
    void detailWithoutConnectionStillOpens()
    {
        QVERIFY(m_f->showPreviousOrders());
        m_f->onceki->grid()->setFocusedRecord(0);
        // Port 1 is set after the list has loaded, so only the detail's two loads fail.
        m_f->host->session().bagc().setPort(1);
        m_f->server.shown.clear();
        bool opened = false;
        whenModal<Tayrinti_siparis>([&](Tayrinti_siparis *d) {
            const auto closing = qScopeGuard([d] { d->reject(); });
            opened = true;
            // The window still opens, empty, with a blank status and a grand total of 00.00.
            QVERIFY(!d->sepet().hasRows());
            QCOMPARE(labelText(d, u"_sipdurun"_s), QString());
            QCOMPARE(labelText(d, u"geneltoplaml"_s), u"00.00"_s);
            d->reject();
        });
        m_f->onceki->SiparisiIncele();
        QVERIFY(opened);
        // Each failed load, the lines and the footer, reports the connection message once.
        QCOMPARE(m_f->said(texts::kBaglantiKurulamiyor), 2);
    }

    // "Excel Kaydet" writes the lines with their headers; a file that
    // cannot be written is reported, not passed over
    void detailExport_data()
    {
        QTest::addColumn<bool>("writable");
        QTest::newRow("written") << true;
        QTest::newRow("a folder in the way") << false;
    }
    void detailExport()
    {
        QFETCH(bool, writable);
        QVERIFY(m_f->showPreviousOrders());
        m_f->onceki->grid()->setFocusedRecord(0);
        // The temporary folder and everything in it go away with the test.
        QTemporaryDir dir;
        // the chosen name gets ".xls"; a folder of that name cannot be written over
        const QString path = dir.filePath(u"siparis.xlsx"_s);
        const QString written = dir.filePath(u"siparis.xls"_s);
        // A folder with the written file's name makes the save fail.
        if (!writable)
            QVERIFY(QDir(dir.path()).mkdir(u"siparis.xls"_s));
        int lines = -1;
        whenModal<Tayrinti_siparis>([&](Tayrinti_siparis *d) {
            const auto closing = qScopeGuard([d] { d->reject(); });
            lines = d->sepet().recordCount();
            whenModal<QFileDialog>([&](QFileDialog *f) {
                // typed as a user would: the name box takes a whole path
                f->findChild<QLineEdit *>(u"fileNameEdit"_s)->setText(path);
                // accept is called by name, through the meta-object system.
                QMetaObject::invokeMethod(f, "accept");
                // a dialog that did not take the name must not hang the test
                if (f->isVisible())
                    f->reject();
            });
            m_f->server.shown.clear();
            d->findChild<QPushButton *>(u"excelKaydet"_s)->click();
            d->reject();
        });
        m_f->onceki->SiparisiIncele();
        QVERIFY(lines > 0);
        if (!writable) {
            // A file that cannot be written gives one error message and leaves the folder in
            // place.
            QCOMPARE(m_f->server.shown.size(), 1);
            QCOMPARE(m_f->server.shown[0].type, MesajTipi::Hata);
            QVERIFY(QFileInfo(written).isDir());
            return;
        }
        QVERIFY(m_f->server.shown.isEmpty());
        QProcess p;
        // The written file is read back by the Python script in READXLS_SCRIPT, in its summary
        // mode.
        p.start(u"/usr/bin/python3"_s, {QStringLiteral(READXLS_SCRIPT), written, u"summary"_s});
        QVERIFY(p.waitForFinished(30000));
        const QString out = QString::fromUtf8(p.readAllStandardOutput());
        QVERIFY2(p.exitCode() == 0, qPrintable(QString::fromUtf8(p.readAllStandardError())));
        // the header, one row per line and the footer
        QVERIFY2(out.contains(u"\"nrows\": %1"_s.arg(lines + 2)), qPrintable(out));
        // The first header cell is the first column shown, Sipariş Tarihi.
        QVERIFY2(out.contains(u"\"v\": \"Sipariş Tarihi\""_s), qPrintable(out));
    }

    // The program's own window: the tab and the stock list's two items
    // reach their windows as startup.cpp puts them together.
    void programWindowReachesEveryWindow()
    {
        // The fixture's own server and host are dropped first, so only the sign-in fixture's
        // server and the program's window remain.
        m_f.reset();
        SignInFixture fixture;
        QVERIFY2(fixture.started(), qPrintable(fixture.error()));
        // A short retry pause is set for this test and put back at its end.
        connectionretry::setPauseMs(1);
        SignInFixture::useDevice("VARKO-DEMO-BAYI");
        TForm1 w;
        // Pages are installed as the program installs them, and the sign-in is answered with the
        // given user and password before GirisYap.
        installPages(w);
        answerSignIn(u"BAYI"_s, u"1234"_s);
        QVERIFY(w.GirisYap());
        w.resize(1366, 768);
        w.show();

        auto *onceki = w.host().findChild<PreviousOrdersPage *>();
        QVERIFY(onceki);
        QSignalSpy loaded(onceki, &PreviousOrdersPage::loaded);
        w.host().showPage(PageHost::PreviousOrders);
        QVERIFY(loaded.wait(15000));
        QVERIFY(onceki->onceki().recordCount() > 0);
        QTest::qWait(50);
        w.grab().save(QStringLiteral(VARKO_SCREENSHOTS "/previousorders.png"));

        auto *stok = w.host().findChild<StockListPage *>();
        QSignalSpy found(stok, &StockListPage::searchFinished);
        stok->Ara(u"HAVA FILTRESI"_s);
        QVERIFY(found.wait(15000));
        QVERIFY(stok->stok().recordCount() > 0);
        stok->grid()->setFocusedRecord(0);
        // The focused item's stock number must reach the all orders window.
        const int stokno = stok->stok().value(0, u"STOK_STOKNO").toInt();
        int ordersOf = -1;
        whenModal<Ttumsiparisler>([&](Ttumsiparisler *t) {
            const auto closing = qScopeGuard([t] { t->reject(); });
            ordersOf = t->stokno();
            t->reject();
        });
        // item returns null for an unknown name. S3 opens Ttumsiparisler for the focused stock,
        // and StokHareketleri1 opens Thareket_stok.
        HistoryFixture::item(stok->menu(), u"S3"_s)->trigger();
        QCOMPARE(ordersOf, stokno);
        bool movements = false;
        whenModal<Thareket_stok>([&](Thareket_stok *h) {
            const auto closing = qScopeGuard([h] { h->reject(); });
            movements = true;
            h->reject();
        });
        HistoryFixture::item(stok->menu(), u"StokHareketleri1"_s)->trigger();
        QVERIFY(movements);
        // No message may be shown along the whole path; on failure the recorded texts are printed.
        QVERIFY2(fixture.shown.isEmpty(), qPrintable(fixture.texts().join(u" | "_s)));
        connectionretry::setPauseMs(kBaglantiDenemeAraligiMs);
    }

private:
    // Created anew by init and dropped by cleanup, or earlier by programWindowReachesEveryWindow.
    std::unique_ptr<HistoryFixture> m_f;
};

QTEST_MAIN(TestOncekiSiparisler)
#include "tst_oncekisiparisler.moc"
