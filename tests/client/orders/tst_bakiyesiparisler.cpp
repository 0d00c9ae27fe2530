/*
 * Tests the balances window Tbakiyesiparisler and its two editing dialogs, Tbakiyedegistir and
 * Tfiyatdegistir, against a DeskFixture server that records each request and each shown message.
 * init gives each test a new fixture, so request and message counts start at zero. The totals
 * tests fill tables built in memory by balanceLines. The editing tests go through Balances, which
 * loads a real customer's lines, focuses the first one and clears the recorded requests before the
 * step under test. Dialogs are driven from whenModal callbacks, and each test sets its own runner
 * to answer message boxes.
 */
#include "tests/client/app/fakehost.h"
#include "tests/client/rep/deskfixture.h"

#include "client/app/tabbadge.h"
#include "client/orders/bakiyedegistir.h"
#include "client/orders/bakiyesiparisler.h"
#include "client/orders/balancespage.h"
#include "client/orders/fiyatdegistir.h"
#include "client/widgets/datagrid.h"

#include <QAction>
#include <QDoubleSpinBox>
#include <QLabel>
#include <QSpinBox>
#include <QTest>

namespace {

// a customer of the price-changing representative with open balances
constexpr int kKaradeniz = 1002;

// amount and discount of each line
using Lines = QList<QPair<double, double>>;

// Builds a table with only the three fields the totals read, one record per pair in the given
// order and IDNO always 0; an empty list gives the fields with no records.
wire::Table balanceLines(const QList<QPair<double, double>> &amountAndDiscount)
{
    wire::PacketWriter w({{u"IDNO"_s, wire::FieldType::Integer, 0},
                          {u"TUTAR"_s, wire::FieldType::Float, 0},
                          {u"INDIRIMTUTAR"_s, wire::FieldType::Float, 0}});
    for (const auto &[tutar, indirim] : amountAndDiscount)
        w.integer(0).real(tutar).real(indirim);
    return wire::Table::fromPacket(w.finish());
}

// The named label must exist under w, because its text is read without a check.
QString labelText(QWidget *w, const QString &name)
{
    return w->findChild<QLabel *>(name)->text();
}

} // namespace

class TestBakiyesiparisler : public QObject
{
    Q_OBJECT

private slots:
    void initTestCase()
    {
        // "1,234.56": the same separators on every machine
        QLocale::setDefault(QLocale::c());
    }

    void init()
    {
        // A new server for each test, so the requests and messages of one test never show up in
        // the next; if it fails to start, the test stops with the fixture's error.
        m_fixture = std::make_unique<DeskFixture>();
        QVERIFY2(m_fixture->started(), qPrintable(m_fixture->error()));
    }
    void cleanup() { m_fixture.reset(); }

    // Worked example for the first row: lines of 40 less 4 and 20 less 6 give Toplam 60, İndirim
    // 10, Ara Toplam 50, a flat 20 % Vergi of 10, and Genel Toplam 60. Genel Toplam is the only
    // label formatted with at least two integer digits, which is why it shows 06.00 and 00.00.
    void totals_data()
    {
        QTest::addColumn<Lines>("lines");
        QTest::addColumn<QStringList>("expected"); // Toplam, İndirim, Ara Toplam, Vergi, Genel Toplam
        QTest::newRow("net 50 gives a flat 10 tax")
            << Lines{{40.0, 4.0}, {20.0, 6.0}}
            << QStringList{u"60.00"_s, u"10.00"_s, u"50.00"_s, u"10.00"_s, u"60.00"_s};
        QTest::newRow("a total below 10 keeps a leading zero")
            << Lines{{3.0, 0.5}, {2.5, 0.0}}
            << QStringList{u"5.50"_s, u"0.50"_s, u"5.00"_s, u"1.00"_s, u"06.00"_s};
        // Two lines of 0.005: rounding the running sum at each step gives 0.01 and then 0.02,
        // where rounding only the final 0.01 would show 0.01; 20 % of 0.02 rounds to 0.00.
        QTest::newRow("rounded after every addition")
            << Lines{{0.005, 0.0}, {0.005, 0.0}}
            << QStringList{u"0.02"_s, u"0.00"_s, u"0.02"_s, u"0.00"_s, u"00.02"_s};
        // 1250 less 250 is 1,000, with 200 tax and 1,200 in all, each grouped by thousands in the
        // C locale.
        QTest::newRow("thousands grouped")
            << Lines{{1250.0, 250.0}}
            << QStringList{u"1,250.00"_s, u"250.00"_s, u"1,000.00"_s, u"200.00"_s, u"1,200.00"_s};
        QTest::newRow("no lines") << Lines{}
                                  << QStringList{u"0.00"_s, u"0.00"_s, u"0.00"_s, u"0.00"_s, u"00.00"_s};
    }
    // Uses only the in-memory table and BakiyeToplamHesapla, with a default Session and customer
    // 1001, so no request is needed; the labels are read in the order of the expected list.
    void totals()
    {
        QFETCH(Lines, lines);
        QFETCH(QStringList, expected);
        Session session;
        Tbakiyesiparisler w(session, 1001);
        w.bakiyesepet().setTable(balanceLines(lines));
        w.BakiyeToplamHesapla();
        const QStringList shown = {labelText(&w, u"aratoplaml"_s), labelText(&w, u"indiriml"_s),
                                   labelText(&w, u"nettutarl"_s), labelText(&w, u"vergil"_s),
                                   labelText(&w, u"geneltoplaml"_s)};
        QCOMPARE(shown, expected);
    }

    // Each row is a demo device. shown lists, in column order, which of the five keys appear on
    // screen; priceItem says whether the price-change action is visible; onHand says whether the
    // quantity dialog shows the quantity on hand.
    void columnsByUserType_data()
    {
        QTest::addColumn<QString>("device");
        QTest::addColumn<QStringList>("shown");
        QTest::addColumn<bool>("priceItem");
        QTest::addColumn<bool>("onHand");
        QTest::newRow("dealer") << u"VARKO-DEMO-BAYI"_s << QStringList{u"DURUM"_s} << false << false;
        QTest::newRow("representative")
            << u"VARKO-DEMO-TEMSILCI"_s << QStringList{u"ELDEKI"_s, u"ALINANSIPARIS"_s, u"VERILENSIPARIS"_s, u"DURUM"_s}
            << false << true;
        QTest::newRow("representative with prices")
            << u"VARKO-DEMO-YONETICI"_s
            << QStringList{u"ILKFIYAT"_s, u"ELDEKI"_s, u"ALINANSIPARIS"_s, u"VERILENSIPARIS"_s, u"DURUM"_s} << true
            << true;
        QTest::newRow("dealer without the status column") << u"VARKO-DEMO-BAYI3"_s << QStringList{} << false << true;
        QTest::newRow("dealer without campaigns") << u"VARKO-DEMO-BAYI4"_s << QStringList{u"DURUM"_s} << false
                                                  << true;
    }
    void columnsByUserType()
    {
        QFETCH(QString, device);
        QFETCH(QStringList, shown);
        QFETCH(bool, priceItem);
        QFETCH(bool, onHand);
        FakePageHost host;
        wire::TSonucBilgisi record = m_fixture->sessionOf(device);
        // A record without a customer gets one: 1002, the price-changing representative's
        // customer, when MusteriTipi is 2, and 1001 otherwise, so BakiyelerVer2 always has a
        // customer to load.
        if (record.CARINO() == 0)
            record.setCARINO(record.MusteriTipi() == 2 ? kKaradeniz : 1001);
        host.useServer(m_fixture->port(), record);
        installBalancesPage(host);
        host.window()->show();
        QWidget *page = host.pageWidget(PageHost::Balances);
        // Installing the page creates no Tbakiyesiparisler yet; the window is only made when the
        // tab is shown.
        QVERIFY(!page->findChild<Tbakiyesiparisler *>());

        host.showPage(PageHost::Balances);
        auto *b = page->findChild<Tbakiyesiparisler *>();
        QVERIFY(b);
        QVERIFY(b->bakiyesepet().recordCount() > 0);
        // The first parameter of the load request is the session record's customer number.
        QCOMPARE(m_fixture->requests(u"BakiyelerVer2"_s).last().params.at(0).value.toInteger(), record.CARINO());
        QStringList visible;
        for (const QString &key : {u"ILKFIYAT"_s, u"ELDEKI"_s, u"ALINANSIPARIS"_s, u"VERILENSIPARIS"_s, u"DURUM"_s}) {
            if (shownOnScreen(b->grid(), key))
                visible << key;
        }
        QCOMPARE(visible, shown);
        // a column the user may not see is not offered either
        QCOMPARE(b->grid()->customisableColumns().contains(u"DURUM"_s), shown.contains(u"DURUM"_s));
        QCOMPARE(b->grid()->customisableColumns().contains(u"ILKFIYAT"_s), shown.contains(u"ILKFIYAT"_s));
        QCOMPARE(b->findChild<QAction *>(u"fiyatDegistir"_s)->isVisible(), priceItem);
        // When opened in a tab, the window hides its close button.
        QVERIFY(!b->findChild<QPushButton *>(u"kapat"_s)->isVisible());
        QVERIFY(b->isVisible());

        // the quantity dialog hides the quantity on hand from a dealer
        messages::setRunner([](QMessageBox &, const messages::Shown &) { return int(mrYes); });
        // Starts at the opposite of the expected value, so a dialog that never opens fails the
        // comparison.
        bool onHandShown = !onHand;
        whenModal<Tbakiyedegistir>([&](Tbakiyedegistir *d) {
            onHandShown = d->findChild<QLabel *>(u"elimizde"_s)->isVisible();
            d->reject();
        });
        // The dialog is rejected, so no BakiyeDegistir request may go out.
        b->changeFocusedQuantity();
        QCOMPARE(onHandShown, onHand);
        QVERIFY(m_fixture->requests(u"BakiyeDegistir"_s).isEmpty());

        // hiding the tab frees the window; showing it again makes a new one
        host.showPage(PageHost::StockList);
        // Polled, because removing the window may take a turn of the event loop.
        QTRY_VERIFY(!page->findChild<Tbakiyesiparisler *>());
        host.showPage(PageHost::Balances);
        QVERIFY(page->findChild<Tbakiyesiparisler *>());
    }

    void deleteSendsOrderedAndOpenQuantity_data()
    {
        QTest::addColumn<int>("answer");
        QTest::newRow("Yes deletes") << int(mrYes);
        QTest::newRow("No keeps it") << int(mrNo);
    }
    void deleteSendsOrderedAndOpenQuantity()
    {
        QFETCH(int, answer);
        Balances b(*this);
        const Row row = b.focusedRow();
        QString asked;
        bool noIsDefault = false;
        // Records the question and whether Hayır is the box's default button, then gives this
        // row's answer.
        messages::setRunner([&](QMessageBox &box, const messages::Shown &s) {
            asked = s.text;
            noIsDefault = box.defaultButton() && box.defaultButton()->text() == u"Hayır"_s;
            return answer;
        });
        b.window->deleteFocusedBalance();
        QCOMPARE(asked, u"Sipariş Bakiyesini Silmek İstiyor musunuz ?"_s);
        QVERIFY(noIsDefault);
        const QList<wire::Request> sent = m_fixture->requests(u"BakiyeDuzenle"_s);
        // Any answer other than Yes sends neither the edit nor a reload.
        if (answer != mrYes) {
            QVERIFY(sent.isEmpty());
            QCOMPARE(m_fixture->requests(u"BakiyelerVer2"_s).size(), 0);
            return;
        }
        QCOMPARE(sent.size(), 1);
        // Parameter 0 carries the session record; parameters 1 to 6 are the focused line's stock
        // number, SIRANO, STOKHAR_NO, ordered MIKTAR, open KALAN and barcode.
        const QList<wire::Param> &p = sent[0].params;
        QCOMPARE(sessionSent(sent[0]), b.bilgi);
        QCOMPARE(p.at(1).value.toInteger(), row.stokno);
        QCOMPARE(p.at(2).value.toInteger(), row.sirano);
        QCOMPARE(p.at(3).value.toInteger(), row.stokharNo);
        QCOMPARE(p.at(4).value.toDouble(), row.miktar);
        QCOMPARE(p.at(5).value.toDouble(), row.kalan);
        QCOMPARE(p.at(6).value.toString(), row.barkod);
        // reloaded: the deleted balance is gone
        QCOMPARE(m_fixture->requests(u"BakiyelerVer2"_s).size(), 1);
        // After the reload the list has one line fewer than Balances loaded.
        QCOMPARE(b.window->bakiyesepet().recordCount(), b.lines - 1);
    }

    void quantityChangeSendsTheNewQuantityTwice()
    {
        Balances b(*this);
        const Row row = b.focusedRow();
        QStringList said;
        messages::setRunner([&](QMessageBox &, const messages::Shown &s) {
            said << s.text;
            return int(mrYes);
        });
        int initial = -1;
        int minimum = -1;
        QString oldBalance;
        // Reads the dialog's starting state, sets the quantity to 2 and presses Enter on the spin
        // box, which must confirm the dialog by itself.
        whenModal<Tbakiyedegistir>([&](Tbakiyedegistir *d) {
            auto *adet = d->findChild<QSpinBox *>(u"adet"_s);
            initial = adet->value();
            minimum = adet->minimum();
            oldBalance = d->findChild<QLabel *>(u"eskibakiye"_s)->text();
            adet->setValue(2);
            // Enter confirms; the key goes no further
            QTest::keyClick(adet, Qt::Key_Return);
        });
        b.window->changeFocusedQuantity();
        // The spin box starts at 1 and cannot go below 1; the old balance label shows KALAN with
        // up to 15 significant digits.
        QCOMPARE(initial, 1);
        QCOMPARE(minimum, 1);
        QCOMPARE(oldBalance, QLocale().toString(row.kalan, 'g', 15));
        const QList<wire::Request> sent = m_fixture->requests(u"BakiyeDegistir"_s);
        QCOMPARE(sent.size(), 1);
        const QList<wire::Param> &p = sent[0].params;
        QCOMPARE(sessionSent(sent[0]).CARINO(), kKaradeniz);
        QCOMPARE(p.at(1).value.toInteger(), row.stokno);
        QCOMPARE(p.at(2).value.toInteger(), row.sirano);
        QCOMPARE(p.at(3).value.toInteger(), row.stokharNo);
        // The new quantity 2 is sent both as the ordered quantity and as the open quantity.
        QCOMPARE(p.at(4).value.toDouble(), 2.0);
        QCOMPARE(p.at(5).value.toDouble(), 2.0);
        QCOMPARE(p.at(6).value.toString(), row.barkod);
        // Two messages in this order: the Yes question before the request, then the confirmation
        // after it.
        QCOMPARE(said, (QStringList{u"Sipariş Bakiyesini Değiştirmek İstiyor musunuz ?"_s, u"Bakiye Değiştirildi !"_s}));
        QCOMPARE(m_fixture->requests(u"BakiyelerVer2"_s).size(), 1);
    }

    void priceChangeSendsStockZeroAndOrderedQuantity()
    {
        Balances b(*this);
        const Row row = b.focusedRow();
        QStringList said;
        messages::setRunner([&](QMessageBox &, const messages::Shown &s) {
            said << s.caption + u'|' + s.text;
            return int(mrOk);
        });
        double shownPrice = -1;
        QString netBefore, net, withTax;
        whenModal<Tfiyatdegistir>([&](Tfiyatdegistir *d) {
            auto *fiyat = d->findChild<QDoubleSpinBox *>(u"_fiyat"_s);
            auto *iskonto = d->findChild<QDoubleSpinBox *>(u"_iskonto"_s);
            // Before any key is handled, the price box holds the line's BIRIMFIYAT rounded to two
            // places and the net label still shows its caption.
            shownPrice = fiyat->value();
            netBefore = labelText(d, u"LBLNET"_s);
            fiyat->setValue(100.0);
            iskonto->setValue(10.0);
            // The net and tax labels are read after a key release on the discount box: 100 less 10
            // % gives a net of 90.00, and adding 20 % tax gives 108.00.
            QTest::keyRelease(iskonto, Qt::Key_0);
            net = labelText(d, u"LBLNET"_s);
            withTax = labelText(d, u"LABELKDV"_s);
            d->findChild<QPushButton *>(u"degistir"_s)->click();
        });
        b.window->changeFocusedPrice();
        QCOMPARE(shownPrice, wire::round2(row.fiyat));
        QCOMPARE(netBefore, u"Net Fiyat:"_s);
        QCOMPARE(net, u"90.00"_s);
        QCOMPARE(withTax, u"108.00"_s);
        const QList<wire::Request> sent = m_fixture->requests(u"BakiyeFiyatDegistir"_s);
        QCOMPARE(sent.size(), 1);
        const QList<wire::Param> &p = sent[0].params;
        // The stock number is sent as 0, while SIRANO, STOKHAR_NO and the barcode are the line's
        // own; the ordered MIKTAR fills both quantity slots, followed by the new price and
        // discount rate.
        QCOMPARE(p.at(1).value.toInteger(), 0);
        QCOMPARE(p.at(2).value.toInteger(), row.sirano);
        QCOMPARE(p.at(3).value.toInteger(), row.stokharNo);
        QCOMPARE(p.at(4).value.toDouble(), row.miktar);
        QCOMPARE(p.at(5).value.toDouble(), row.miktar);
        QCOMPARE(p.at(6).value.toString(), row.barkod);
        QCOMPARE(p.at(7).value.toDouble(), 100.0);
        QCOMPARE(p.at(8).value.toDouble(), 10.0);
        // The single information box is answered with mrOk; no question is asked before the
        // change.
        QCOMPARE(said, QStringList{u"Bilgi|Fiyat Değiştirildi !"_s});
        QCOMPARE(m_fixture->requests(u"BakiyelerVer2"_s).size(), 1);
    }

    void netPriceWithoutDiscount_data()
    {
        QTest::addColumn<double>("rate");
        QTest::newRow("rate 0") << 0.0;
        // -1 stands for a discount box left empty: the dialog is given 0, then the box is cleared.
        QTest::newRow("rate unreadable") << -1.0;
    }
    void netPriceWithoutDiscount()
    {
        QFETCH(double, rate);
        Tfiyatdegistir d;
        d.setDegerler(5.0, qMax(rate, 0.0));
        if (rate < 0)
            d.findChild<QDoubleSpinBox *>(u"_iskonto"_s)->clear();
        // With no discount the net equals the price, 5, shown as 05.00, and 20 % tax gives 06.00;
        // both labels keep two integer digits.
        d.NetFiyatYaz();
        QCOMPARE(labelText(&d, u"LBLNET"_s), u"05.00"_s);
        QCOMPARE(labelText(&d, u"LABELKDV"_s), u"06.00"_s);
    }

    void failedConnectionIsReported()
    {
        Session dead;
        dead.bagc().setHostName(u"127.0.0.1"_s);
        dead.bagc().setPort(1); // nothing listens there
        // A short connect timeout keeps the failing attempt quick.
        dead.bagc().setConnectTimeout(500);
        Tbakiyesiparisler w(dead, 1001);
        w.bakiyesepet().setTable(balanceLines({{10.0, 0.0}}));
        // BakiyeAlalim reports the failure by returning false, and the fixture records exactly one
        // error message for it.
        QVERIFY(!w.BakiyeAlalim());
        QCOMPARE(m_fixture->shown.size(), 1);
        QCOMPARE(m_fixture->shown[0].type, MesajTipi::Hata);
        QVERIFY(!m_fixture->shown[0].text.isEmpty());
        // nothing was reloaded
        QCOMPARE(w.bakiyesepet().recordCount(), 1);
    }

    // Holding an arrow key moves the focus over many lines faster than
    // the server answers: the footer is fetched one at a time, never on
    // the UI thread, and ends with the order of the last focused line.
    void footerFollowsTheFocusWithoutQueueingEveryLine()
    {
        Balances b(*this);
        // At least three lines, so that sweeping the focus can outrun the server's answers.
        QVERIFY(b.lines >= 3);
        QTRY_VERIFY(b.window->footerSettled());
        // The first load's footer requests are dropped only after the footer has settled.
        m_fixture->clearRequests();
        const widgets::DataSet &d = b.window->bakiyesepet();
        // Five sweeps over every line, so five times the line count of focus changes.
        for (int pass = 0; pass < 5; ++pass) {
            for (int r = 0; r < b.lines; ++r)
                b.window->grid()->setFocusedRecord(r);
        }
        const int last = b.lines - 1;
        QTRY_VERIFY(b.window->footerSettled());
        const QList<wire::Request> asked = m_fixture->requests(u"SiparisAytintisiDip"_s);
        // However many focus changes there were, at most three footer requests go out, and the
        // last one is for the last line's IDNO.
        QVERIFY2(asked.size() <= 3, qPrintable(QString::number(asked.size())));
        QCOMPARE(asked.last().params.at(1).value.toInteger(), d.value(last, u"IDNO").toInt());
        // The expected footer comes from a direct call on a separate connection that uses the same
        // session record.
        auto c = m_fixture->connection(b.bilgi);
        c->open();
        TServerMethods1Client proxy(c.get());
        const auto expected = proxy.SiparisAytintisiDip(0, d.value(last, u"IDNO").toInt());
        QVERIFY(expected);
        QCOMPARE(b.window->findChild<QLabel *>(u"_sipdurun"_s)->text(), expected->Durumu());
        QCOMPARE(b.window->findChild<QLabel *>(u"_kargo"_s)->text(), expected->Kargo());
    }

private:
    // The focused line's values that the edit requests must echo.
    struct Row
    {
        int stokno, sirano, stokharNo;
        double miktar, kalan, fiyat;
        QString barkod;
    };

    // the balances of a customer of the type 2 representative, loaded and
    // focused on the first line; the requests recorded so far are dropped
    struct Balances
    {
        explicit Balances(TestBakiyesiparisler &t)
        {
            // Uses the YONETICI demo device with customer 1002, so the price item is available,
            // and sets up the columns as when the window is opened from the tab.
            bilgi = t.m_fixture->sessionOf(u"VARKO-DEMO-YONETICI"_s);
            bilgi.setCARINO(kKaradeniz);
            session = t.m_fixture->session(bilgi);
            window = std::make_unique<Tbakiyesiparisler>(*session, kKaradeniz);
            window->setUpColumns(Tbakiyesiparisler::OpenedFrom::Tab, bilgi.MusteriTipi());
            window->show();
            window->BakiyeAlalim();
            lines = window->bakiyesepet().recordCount();
            // Clears the load's requests, so each test counts only what its own step sends.
            t.m_fixture->clearRequests();
        }
        Row focusedRow() const
        {
            // Each value is read by field name from the focused record.
            const int r = window->grid()->focusedRecord();
            const widgets::DataSet &d = window->bakiyesepet();
            auto v = [&](QStringView f) { return d.value(r, d.fieldIndex(f)); };
            return {v(u"STOK_STOKNO").toInt(), v(u"SIRANO").toInt(), v(u"STOKHAR_NO").toInt(),
                    v(u"MIKTAR").toDouble(), v(u"KALAN").toDouble(), v(u"BIRIMFIYAT").toDouble(),
                    v(u"BARKOD").toString()};
        }
        wire::TSonucBilgisi bilgi;
        std::unique_ptr<Session> session;
        std::unique_ptr<Tbakiyesiparisler> window;
        int lines = 0;
    };

    std::unique_ptr<DeskFixture> m_fixture;
};

QTEST_MAIN(TestBakiyesiparisler)
#include "tst_bakiyesiparisler.moc"
