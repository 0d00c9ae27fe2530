/*
 * Qt Test suite for the basket page, run against a fixture that starts a server with its own store
 * database and a page host showing the client's pages. Each test gets a fresh PageFixture from
 * init and a QAbstractItemModelTester on the grid's model; cleanup destroys the tester before the
 * fixture. Tests drive the page through its public calls (selection toggles, line changes,
 * deletions, adds, sending). They answer its modal dialogs through whenModal callbacks, and they
 * check results in three places: the page's dataset, the text of its total labels, and direct SQL
 * on the server's database. Messages the page showed are read back through texts() and
 * fixture.shown.
 */
#include "../catalogue/pagefixture.h"

#include "client/app/helpers.h"
#include "client/app/texts.h"
#include "client/catalogue/sayikutusu.h"
#include "client/catalogue/stokayarinti.h"
#include "client/orders/tonaysip.h"
#include "client/widgets/datagrid.h"
#include "client/widgets/datasetmodel.h"
#include "distributor/store.h"
#include "wire/decimal.h"

#include <QAbstractItemModelTester>
#include <QButtonGroup>
#include <QComboBox>
#include <QDir>
#include <QGroupBox>
#include <QLabel>
#include <QPlainTextEdit>
#include <QRadioButton>
#include <QSignalSpy>
#include <QSpinBox>
#include <QSqlQuery>
#include <QHeaderView>
#include <QTreeView>

using namespace Qt::StringLiterals;

namespace {

// Formats with kParaBicimi and the default locale, so an expected amount compares equal, as text,
// to what the page's labels show.
QString para(double v)
{
    return wire::formatFloat(v, kParaBicimi, QLocale());
}

// Finds the label by object name among the basket page widget's children, so the name must match
// an existing label there.
QString label(PageFixture &f, const QString &name)
{
    return f.host->pageWidget(PageHost::Basket)->findChild<QLabel *>(name)->text();
}

// Runs on the server store's database and returns the first column of the first row. It returns an
// invalid QVariant when the query fails or yields no row, so a DELETE gives an invalid value
// (toInt() is 0), and callers ignore it.
QVariant sql(PageFixture &f, const QString &query)
{
    QSqlQuery q(f.fixture.server().store().database());
    if (!q.exec(query) || !q.next())
        return QVariant();
    return q.value(0);
}

} // namespace

class TestSepetSayfasi : public QObject
{
    Q_OBJECT

private:
    // shows the basket tab and waits for its background load
    bool showBasket()
    {
        // The spy is made before showPage so that a load finishing during that call is counted.
        // Otherwise the load is waited for up to 15 seconds.
        QSignalSpy loaded(m_f->sepet, &BasketPage::loaded);
        m_f->host->showPage(PageHost::Basket);
        return loaded.count() > 0 || loaded.wait(15000);
    }
    const widgets::DataSet &sepet() { return m_f->sepet->sepetVerisi(); }
    int field(QStringView name) { return sepet().fieldIndex(name); }
    // SIRANO is the line number the server's SEPET rows are keyed by; tests capture it before
    // changing a line so SQL checks can find the same row later.
    int sirano(int record) { return sepet().value(record, field(u"SIRANO")).toInt(); }
    // the selection: focus on "Seç" and double click
    void toggle(int record)
    {
        // With the focus on the SEC column, changeFocusedLine flips the line's selection; on any
        // other column it opens the change dialog instead.
        m_f->sepet->grid()->setFocusedRecord(record);
        m_f->sepet->grid()->setFocusedColumn(u"SEC");
        m_f->sepet->changeFocusedLine();
    }

private slots:
    void init()
    {
        m_f = std::make_unique<PageFixture>();
        QVERIFY2(m_f->fixture.started(), qPrintable(m_f->fixture.error()));
        // Failures are reported through QtTest, so any inconsistency the page's model shows during
        // a test fails that test.
        m_tester = std::make_unique<QAbstractItemModelTester>(m_f->sepet->grid()->model(),
                                                               QAbstractItemModelTester::FailureReportingMode::QtTest);
    }
    void cleanup()
    {
        // The tester watches a model owned by the fixture's page, so it must go before the fixture
        // does.
        m_tester.reset();
        m_f.reset();
    }

    // the demo dealer's basket: two lines, the first selected
    void tabShowLoadsBadgeAndTotalsOfSelectedLines()
    {
        // Before the basket is loaded, the grand total label still carries its caption text.
        QCOMPARE(label(*m_f, u"geneltoplaml"_s), u"Genel Toplam:"_s);
        QVERIFY(showBasket());
        QCOMPARE(sepet().recordCount(), 2);
        // The caption is the line count, then "=", then the page's title; it follows every load,
        // add and deletion in the tests below.
        QCOMPARE(m_f->caption(PageHost::Basket), u"2=Sepet"_s);
        QCOMPARE(m_f->sepet->grid()->model()->rowCount(), 2);
        QCOMPARE(sepet().value(0, field(u"SEC")).toInt(), 1);
        QCOMPARE(sepet().value(1, field(u"SEC")).toInt(), 0);
        // Only record 0 is selected, so the labels must equal that one line's figures.
        const double t = sepet().value(0, field(u"TUTAR")).toDouble();
        const double i = sepet().value(0, field(u"INDIRIMTUTAR")).toDouble();
        const double v = sepet().value(0, field(u"VERGITUTARI")).toDouble();
        QCOMPARE(label(*m_f, u"aratoplaml"_s), para(t));
        QCOMPARE(label(*m_f, u"indiriml"_s), para(i));
        QCOMPARE(label(*m_f, u"vergil"_s), para(v));
        // Net is round2(TUTAR - INDIRIMTUTAR) and grand total is round2(VERGITUTARI + net); e.g.
        // 100 - 10 = 90 net, plus 18 tax gives 108.
        QCOMPARE(label(*m_f, u"nettutarl"_s), para(wire::round2(t - i)));
        QCOMPARE(label(*m_f, u"geneltoplaml"_s), para(wire::round2(v + wire::round2(t - i))));
        // the demo dealer's account is overdue: its warning comes with its own check
        QTRY_VERIFY(m_f->sepet->warningLabel()->text().startsWith(u"Vadesi "_s));
        // hidden columns stay hidden after the load: the 16 shown ones only
        QHeaderView *header = m_f->sepet->grid()->view()->header();
        QTRY_COMPARE(header->count() - header->hiddenSectionCount(), 16);

        // The screenshot directory comes from the VARKO_SCREENSHOTS macro and is created if
        // missing.
        QDir().mkpath(QStringLiteral(VARKO_SCREENSHOTS));
        m_f->host->window()->grab().save(QStringLiteral(VARKO_SCREENSHOTS "/basket-page.png"));
    }

    void toggleIsStoredOnTheServer()
    {
        QVERIFY(showBasket());
        const int line = sirano(1);
        toggle(1);
        QCOMPARE(sepet().value(1, field(u"SEC")).toInt(), 1);
        // The flip reaches the server row at once, not only the dataset.
        QCOMPARE(sql(*m_f, u"SELECT SEC FROM SEPET WHERE SIRANO = %1"_s.arg(line)).toInt(), 1);
        // With both lines selected the subtotal is the two TUTAR values summed and rounded to two
        // places.
        const double both = wire::round2(sepet().value(0, field(u"TUTAR")).toDouble()
                                         + sepet().value(1, field(u"TUTAR")).toDouble());
        QCOMPARE(label(*m_f, u"aratoplaml"_s), para(both));
        toggle(1);
        QCOMPARE(sql(*m_f, u"SELECT SEC FROM SEPET WHERE SIRANO = %1"_s.arg(line)).toInt(), 0);
        QCOMPARE(label(*m_f, u"aratoplaml"_s), para(sepet().value(0, field(u"TUTAR")).toDouble()));
        // a reload shows the server's flags
        m_f->sepet->SepetGetir();
        QCOMPARE(sepet().value(1, field(u"SEC")).toInt(), 0);
    }

    void doubleClickElsewhereOpensTheChangeDialog()
    {
        QVERIFY(showBasket());
        m_f->sepet->grid()->setFocusedRecord(0);
        // Any column other than SEC leads changeFocusedLine to the change dialog rather than a
        // toggle.
        m_f->sepet->grid()->setFocusedColumn(u"BARKOD");
        bool opened = false;
        // The callback runs when the dialog becomes modal and closes it with ParcaliTus2; the
        // line's selection must be left as it was.
        whenModal<Tstokayarinti>([&](Tstokayarinti *d) {
            opened = true;
            d->ParcaliTus2->click();
        });
        m_f->sepet->changeFocusedLine();
        QVERIFY(opened);
        QCOMPARE(sepet().value(0, field(u"SEC")).toInt(), 1);
    }

    void noneSelected_data()
    {
        QTest::addColumn<bool>("emptyBasket");
        QTest::newRow("all lines unselected") << false;
        QTest::newRow("empty basket") << true;
    }
    void noneSelected()
    {
        QFETCH(bool, emptyBasket);
        QVERIFY(showBasket());
        if (emptyBasket) {
            // Emptying the basket drops the caption count to zero before the totals are checked.
            m_f->sepet->deleteAll();
            QCOMPARE(m_f->caption(PageHost::Basket), u"0=Sepet"_s);
        } else {
            m_f->sepet->selectAll(false);
            QCOMPARE(sepet().recordCount(), 2);
            // The server holds no selected line for customer 1001 while the page still lists both
            // lines.
            QCOMPARE(sql(*m_f, u"SELECT COUNT(*) FROM SEPET WHERE CARINO = 1001 AND SEC = 1"_s).toInt(), 0);
        }
        for (const QString &name : {u"aratoplaml"_s, u"indiriml"_s, u"nettutarl"_s, u"vergil"_s, u"geneltoplaml"_s})
            QCOMPARE(label(*m_f, name), para(0));
        bool opened = false;
        // No confirmation dialog is expected, so the returned timer is deleted after send rather
        // than left waiting for one.
        QTimer *guard = whenModal<TONAYSIP>([&](TONAYSIP *d) {
            opened = true;
            d->reject();
        });
        m_f->sepet->send();
        delete guard;
        QVERIFY(!opened);
        // Nothing is sent: the page reports that there is no line to send instead of asking for
        // confirmation.
        QCOMPARE(m_f->texts().last(), u"Gönderilecek Parça Yok "_s);
    }

    void selectAllCountsEveryLine()
    {
        QVERIFY(showBasket());
        m_f->sepet->selectAll(true);
        // selectAll(true) marks every line of customer 1001 on the server, not only on screen.
        QCOMPARE(sql(*m_f, u"SELECT COUNT(*) FROM SEPET WHERE CARINO = 1001 AND SEC = 1"_s).toInt(), 2);
        double t = 0;
        for (int r = 0; r < sepet().recordCount(); ++r)
            t = wire::round2(t + sepet().value(r, field(u"TUTAR")).toDouble());
        QCOMPARE(label(*m_f, u"aratoplaml"_s), para(t));
    }

    // Rates typed in the change dialog are not sent: the stored ones stay.
    // The representative of customer 1001 works the basket: he may set
    // price and rates, a dealer may not.
    void changeKeepsStoredRates()
    {
        m_tester.reset();
        m_f.reset(); // its ending clears what the next one sets up
        // A representative's session; the customer number is set on the session so the basket and
        // stock list are customer 1001's.
        m_f = std::make_unique<PageFixture>(u"VARKO-DEMO-TEMSILCI"_s);
        m_f->session().sbilgi().setCARINO(1001);
        QVERIFY(showBasket());
        QLineEdit *box = m_f->host->searchBox();
        QSignalSpy searched(m_f->stok, &StockListPage::searchFinished);
        // The stock search is started through the host's signal and finishes asynchronously,
        // signalled by searchFinished.
        emit m_f->host->searchRequested(u"FREN BALATASI ON"_s);
        QVERIFY(searched.wait(15000));
        QVERIFY(box->isEnabled());
        const widgets::DataSet &stok = m_f->stok->stok();
        QVERIFY(stok.recordCount() > 0);
        const int stokno = stok.value(0, u"STOK_STOKNO").toInt();
        const double fiyat = stok.value(0, u"FIYAT").toDouble();
        // Record 0 of the search result is added at the listed price with rates 10 and 5; the
        // basket then holds the two demo lines plus this one.
        m_f->sepet->SepeteEkle(stok, 0, 2, fiyat, 10, 5, 0, 0);
        QCOMPARE(sepet().recordCount(), 3);
        QCOMPARE(m_f->caption(PageHost::Basket), u"3=Sepet"_s);
        // The new line is found by stock number since its position among the records is not fixed
        // by the test.
        const int record = sepet().locate(u"STOKNO", stokno);
        QVERIFY(record >= 0);
        const int line = sirano(record);
        QCOMPARE(sepet().value(record, u"INDIRIMORANI1").toDouble(), 10.0);

        m_f->sepet->grid()->setFocusedRecord(record);
        m_f->sepet->grid()->setFocusedColumn(u"STOKADI");
        whenModal<Tstokayarinti>([&](Tstokayarinti *d) {
            // The dialog opens with the line's stored rates.
            QCOMPARE(d->discountRate(0), 10.0);
            QCOMPARE(d->discountRate(1), 5.0);
            // New rates, price 50 and quantity 3 are typed, then ParcaliTus1 is clicked; only
            // quantity and price should reach the server.
            d->edindirim[0]->setValue(40);
            d->edindirim[1]->setValue(0);
            d->birimfiyat->setValue(50);
            d->adet->selectAll();
            QTest::keyClicks(d->adet, u"3"_s);
            d->ParcaliTus1->click();
        });
        m_f->sepet->changeFocusedLine();
        const QString where = u" FROM SEPET WHERE SIRANO = %1"_s.arg(line);
        QCOMPARE(sql(*m_f, u"SELECT MIKTAR"_s + where).toDouble(), 3.0);
        QCOMPARE(sql(*m_f, u"SELECT BIRIMFIYAT"_s + where).toDouble(), 50.0);
        // The rates stay 10 and 5 on the server although 40 and 0 were typed.
        QCOMPARE(sql(*m_f, u"SELECT IND1"_s + where).toDouble(), 10.0);
        QCOMPARE(sql(*m_f, u"SELECT IND2"_s + where).toDouble(), 5.0);
        // The line is looked up again by SIRANO rather than by the earlier record index before its
        // quantity is read.
        QVERIFY(sepet().locate(u"SIRANO", line) >= 0);
        QCOMPARE(sepet().value(sepet().locate(u"SIRANO", line), u"MIKTAR").toDouble(), 3.0);
        QCOMPARE(sepet().recordCount(), 3);
    }

    // A dealer's price other than the store's is refused: he reads why,
    // and the basket shows what the server holds.
    void dealersOwnPriceIsRefusedAndTheBasketReloaded()
    {
        QVERIFY(showBasket());
        QSignalSpy searched(m_f->stok, &StockListPage::searchFinished);
        emit m_f->host->searchRequested(u"FREN BALATASI ON"_s);
        QVERIFY(searched.wait(15000));
        const widgets::DataSet &stok = m_f->stok->stok();
        QVERIFY(stok.recordCount() > 0);
        const double fiyat = stok.value(0, u"FIYAT").toDouble();
        // Reads a rate column of the same stock record, so the add uses the listed rates
        // unchanged.
        auto rate = [&](QStringView name) { return stok.value(0, name).toDouble(); };
        const QVariant linesBefore = sql(*m_f, u"SELECT COUNT(*) FROM SEPET WHERE CARINO = 1001"_s);
        // The spy is set before the add so a reload started by the refusal is counted even if it
        // ends during the call.
        QSignalSpy loaded(m_f->sepet, &BasketPage::loaded);
        // The price is the listed one divided by 1.2 and rounded, e.g. 120 becomes 100, so it
        // differs from the store's price.
        m_f->sepet->SepeteEkle(stok, 0, 2, wire::round2(fiyat / 1.2), rate(u"IND1"), rate(u"IND2"), rate(u"IND3"),
                               rate(u"IND4"));
        // The refusal produces exactly one message, whose text opens with the reason.
        QCOMPARE(m_f->texts().size(), 1);
        QVERIFY2(m_f->texts().constFirst().startsWith(u"Fiyat ya da iskontolar güncel değil"_s),
                 qPrintable(m_f->texts().constFirst()));
        QVERIFY(loaded.count() > 0 || loaded.wait(15000));
        // Neither the server nor the reloaded page gained a line from the refused add.
        QCOMPARE(sql(*m_f, u"SELECT COUNT(*) FROM SEPET WHERE CARINO = 1001"_s), linesBefore);
        QCOMPARE(sepet().recordCount(), linesBefore.toInt());

        // at the listed figures the same line goes in
        m_f->sepet->SepeteEkle(stok, 0, 2, fiyat, rate(u"IND1"), rate(u"IND2"), rate(u"IND3"), rate(u"IND4"));
        // The accepted add shows no further message: the count stays at the refusal's one.
        QCOMPARE(m_f->texts().size(), 1);
        QCOMPARE(sepet().recordCount(), linesBefore.toInt() + 1);
    }

    void deleteOneLine_data()
    {
        QTest::addColumn<bool>("yes");
        QTest::newRow("answered Yes") << true;
        QTest::newRow("answered No") << false;
    }
    void deleteOneLine()
    {
        QFETCH(bool, yes);
        QVERIFY(showBasket());
        // Sets how the fixture answers the page's yes/no question.
        m_f->answerYes = yes;
        const int line = sirano(1);
        // Expected log text is the line's displayed barcode and stock name joined by "-".
        const QString text = sepet().displayText(1, field(u"BARKOD")) + u"-"_s
                             + sepet().displayText(1, field(u"STOKADI"));
        m_f->sepet->grid()->setFocusedRecord(1);
        m_f->sepet->deleteFocusedLine();
        // The question is asked in both rows; only its answer decides whether the line goes.
        QVERIFY(m_f->texts().contains(u"Satırı silmek istiyor musunuz "_s));
        QCOMPARE(sepet().recordCount(), yes ? 1 : 2);
        QCOMPARE(m_f->caption(PageHost::Basket), yes ? u"1=Sepet"_s : u"2=Sepet"_s);
        QCOMPARE(m_f->texts().contains(u"Satır silindi !"_s), yes);
        if (yes) {
            // A deleted line is logged in SEPETSILINEN under its basket line number.
            QCOMPARE(sql(*m_f, u"SELECT ACIKLAMA FROM SEPETSILINEN WHERE SEPETSIRANO = %1"_s.arg(line)).toString(),
                     text);
        }
    }

    void deleteAll()
    {
        QVERIFY(showBasket());
        m_f->sepet->deleteAll();
        QVERIFY(m_f->texts().contains(u"Tüm Sepeti Silmek İstiyor musunuz "_s));
        QVERIFY(m_f->texts().contains(u"Sepet Silindi !"_s));
        QCOMPARE(sepet().recordCount(), 0);
        QCOMPARE(m_f->caption(PageHost::Basket), u"0=Sepet"_s);
        QCOMPARE(label(*m_f, u"geneltoplaml"_s), para(0));
        // an empty basket asks nothing
        const int shown = m_f->fixture.shown.size();
        m_f->sepet->deleteAll();
        QCOMPARE(m_f->fixture.shown.size(), shown);
    }

    // one selected line of two, a cargo type with exactly one firm: the
    // order is recorded and the unselected line stays in the basket
    void sendOrderWithOneOfTwoLines()
    {
        QVERIFY(showBasket());
        const int sent = sirano(0);
        const int kept = sirano(1);
        // The grand total text is kept to check it appears in the confirmation summary.
        const QString amount = label(*m_f, u"geneltoplaml"_s);
        const int ordersBefore = sql(*m_f, u"SELECT COUNT(*) FROM SIPARIS"_s).toInt();
        bool opened = false;
        whenModal<TONAYSIP>([&](TONAYSIP *d) {
            opened = true;
            QCOMPARE(d->windowTitle(), u"Sipariş Onay"_s);
            QCOMPARE(d->deliveryTypeGroup()->buttons().size(), 3);
            // Button ids are 0-based: id 1 is the second delivery type.
            QCOMPARE(d->deliveryTypeGroup()->checkedId(), 1); // the second preselected
            QCOMPARE(d->cargoTypeGroup()->checkedId(), -1);
            QVERIFY(d->Label2->text().endsWith(u"Tutar    : "_s + amount));
            QVERIFY(d->Label2->text().startsWith(u"Kullanıcı: BAYI\r\nCari     : "_s));
            // "Anlaşmalı Ambar" has one firm: it is chosen at once
            d->cargoTypeGroup()->button(2)->click();
            // The firm list holds a blank entry first, then the single firm, which is selected.
            QCOMPARE(d->kargocombo->count(), 2);
            QCOMPARE(d->kargocombo->itemText(0), u" "_s);
            QCOMPARE(d->kargocombo->currentIndex(), 1);
            QCOMPARE(d->uyarikargo->text(), u"Ambar teslimi ilçe merkezlerine 2 iş günüdür."_s);
            d->aciklamagir->setPlainText(u"Öğleden önce lütfen"_s);
            QDir().mkpath(QStringLiteral(VARKO_SCREENSHOTS));
            d->grab().save(QStringLiteral(VARKO_SCREENSHOTS "/confirmorder.png"));
            d->evet->click();
        });
        m_f->sepet->send();
        QVERIFY(opened);
        QCOMPARE(m_f->texts().last(), u"Siparişiniz Gönderildi !"_s);
        QCOMPARE(sql(*m_f, u"SELECT COUNT(*) FROM SIPARIS"_s).toInt(), ordersBefore + 1);
        const QString last = u" FROM SIPARIS ORDER BY IDNO DESC LIMIT 1"_s;
        // Stored ids are one above the checked button ids: delivery button 1 gives TESLIMID 2 and
        // cargo button 2 gives KARGOTURID 3.
        QCOMPARE(sql(*m_f, u"SELECT TESLIMID"_s + last).toInt(), 2);
        QCOMPARE(sql(*m_f, u"SELECT KARGOTURID"_s + last).toInt(), 3);
        QCOMPARE(sql(*m_f, u"SELECT KARGOFIRMAID"_s + last).toInt(), 6);
        QCOMPARE(sql(*m_f, u"SELECT VERENINNOTU"_s + last).toString(), u"Öğleden önce lütfen"_s);
        const int idno = sql(*m_f, u"SELECT IDNO"_s + last).toInt();
        // Only the selected line becomes an order line, linked back by its basket line number.
        QCOMPARE(sql(*m_f, u"SELECT COUNT(*) FROM SIPARISSATIR WHERE IDNO = %1"_s.arg(idno)).toInt(), 1);
        QCOMPARE(sql(*m_f, u"SELECT SEPETSIRANO FROM SIPARISSATIR WHERE IDNO = %1"_s.arg(idno)).toInt(), sent);
        // reloaded: the unselected line is still there
        QCOMPARE(sepet().recordCount(), 1);
        QCOMPARE(sirano(0), kept);
        QCOMPARE(m_f->caption(PageHost::Basket), u"1=Sepet"_s);
    }

    void confirmationValidations()
    {
        // a cargo type without any firm
        m_f->fixture.server().store().write([](QSqlDatabase &db) {
            QSqlQuery q(db);
            QVERIFY(q.exec(u"INSERT INTO KARGOTUR (ID, ADI) VALUES (4, 'Firmasız Tür')"_s));
        });
        QVERIFY(showBasket());
        const int ordersBefore = sql(*m_f, u"SELECT COUNT(*) FROM SIPARIS"_s).toInt();
        QStringList said;
        whenModal<TONAYSIP>([&](TONAYSIP *d) {
            auto last = [&] { return m_f->texts().last(); };
            // Clicked with no cargo type chosen, which gives the first validation message.
            d->evet->click();
            said << last(); // no cargo type
            QCOMPARE(d->cargoTypeGroup()->buttons().size(), 4);
            d->cargoTypeGroup()->button(3)->click();
            // The firmless type leaves only the blank firm entry, which the second click refuses.
            QCOMPARE(d->kargocombo->count(), 1);
            d->evet->click();
            said << last(); // only the blank firm
            d->cargoTypeGroup()->button(0)->click();
            // Type 0 lists three firms after the blank one and preselects none.
            QCOMPARE(d->kargocombo->count(), 4);
            QCOMPARE(d->kargocombo->currentIndex(), 0);
            d->kargocombo->setCurrentIndex(1);
            QCOMPARE(d->uyarikargo->text(), u"Saat 16:00'dan sonraki siparişler ertesi gün çıkar."_s);
            d->kargocombo->setCurrentIndex(2); // a firm without a warning
            QCOMPARE(d->uyarikargo->text(), QString());
            // An exclusive group never lets its checked button be unchecked, so exclusivity is
            // lifted for the uncheck and restored after.
            d->deliveryTypeGroup()->setExclusive(false);
            d->deliveryTypeGroup()->checkedButton()->setChecked(false);
            d->deliveryTypeGroup()->setExclusive(true);
            d->evet->click();
            said << last(); // no delivery type
            // A failed check keeps the dialog open; hayir closes it without sending.
            QVERIFY(d->isVisible());
            d->hayir->click();
        });
        m_f->sepet->send();
        // The three messages come in the order the checks were triggered inside the dialog.
        QCOMPARE(said, (QStringList{u"Lütfen Kargo Türünü Seçiniz !"_s, u"Lütfen Kargo  Seçiniz !"_s,
                                    u"Lütfen Teslim Durumu Seçiniz !"_s}));
        QVERIFY(!m_f->texts().contains(u"Siparişiniz Gönderildi !"_s));
        QCOMPARE(sql(*m_f, u"SELECT COUNT(*) FROM SIPARIS"_s).toInt(), ordersBefore);
        QCOMPARE(sepet().recordCount(), 2);
    }

    void failedSendKeepsTheBasket()
    {
        QVERIFY(showBasket());
        ServerConnection &bagc = m_f->session().bagc();
        const quint16 port = bagc.port();
        whenModal<TONAYSIP>([&](TONAYSIP *d) {
            d->cargoTypeGroup()->button(2)->click();
            // The port is broken only inside the dialog, so the page reaches the confirmation with
            // a working connection and only the send itself fails.
            bagc.setPort(1); // the send finds no server
            d->evet->click();
        });
        QSignalSpy reloaded(m_f->sepet, &BasketPage::loaded);
        m_f->sepet->send();
        // Restored before the checks so the SQL and later steps use the real server.
        bagc.setPort(port);
        QCOMPARE(m_f->texts().last(), u"Sipariş Göndermede Hata"_s);
        // A failed send does not reload the basket, and both lines stay on screen and on the
        // server.
        QCOMPARE(reloaded.count(), 0);
        QCOMPARE(sepet().recordCount(), 2);
        QCOMPARE(sql(*m_f, u"SELECT COUNT(*) FROM SEPET WHERE CARINO = 1001"_s).toInt(), 2);
    }

    void customerChangeReloads()
    {
        QVERIFY(showBasket());
        QSignalSpy reloaded(m_f->sepet, &BasketPage::loaded);
        // A customer change reloads the basket exactly once and clears the stock list's count.
        m_f->host->applyCustomerChange();
        QCOMPARE(reloaded.count(), 1);
        QCOMPARE(m_f->caption(PageHost::StockList), u"0=Stok Listesi"_s);
    }

    // A refused deletion is reported, never followed by the success
    // message: the line was removed behind the page's back (the server
    // refuses), or the server is gone (the connection message).
    void refusedDeletionIsNotReportedAsDone_data()
    {
        QTest::addColumn<bool>("wholeBasket");
        QTest::addColumn<bool>("serverGone");
        QTest::addColumn<QString>("success");
        QTest::newRow("line, refused") << false << false << u"Satır silindi !"_s;
        QTest::newRow("line, no server") << false << true << u"Satır silindi !"_s;
        QTest::newRow("basket, no server") << true << true << u"Sepet Silindi !"_s;
    }
    void refusedDeletionIsNotReportedAsDone()
    {
        QFETCH(bool, wholeBasket);
        QFETCH(bool, serverGone);
        QFETCH(QString, success);
        QVERIFY(showBasket());
        const int line = sirano(1);
        ServerConnection &bagc = m_f->session().bagc();
        const quint16 port = bagc.port();
        // Either the connection is broken, or the line is removed on the server directly while the
        // page's dataset still shows it.
        if (serverGone)
            bagc.setPort(1);
        else
            sql(*m_f, u"DELETE FROM SEPET WHERE SIRANO = %1"_s.arg(line));
        m_f->sepet->grid()->setFocusedRecord(1);
        if (wholeBasket)
            m_f->sepet->deleteAll();
        else
            m_f->sepet->deleteFocusedLine();
        // Restored before the asserts so the fixture's SQL and teardown still reach the server.
        bagc.setPort(port);

        QVERIFY(!m_f->texts().contains(success));
        // The last shown message must be an error, with the connection text or the server's
        // missing line text.
        const messages::Shown &last = m_f->fixture.shown.last();
        QCOMPARE(last.type, MesajTipi::Hata);
        if (serverGone)
            QCOMPARE(last.text, texts::kBaglantiKurulamiyor);
        else
            QCOMPARE(last.text, u"Sepette böyle bir satır yok: %1"_s.arg(line));
    }

    // a tick the server refused goes back on screen and out of the totals
    void refusedSelectionIsUndone()
    {
        QVERIFY(showBasket());
        const int line = sirano(1);
        const QString before = label(*m_f, u"aratoplaml"_s);
        // The server row is removed first, so the toggle below is refused.
        sql(*m_f, u"DELETE FROM SEPET WHERE SIRANO = %1"_s.arg(line));
        toggle(1);
        // The refused tick is taken back on screen and the subtotal keeps its earlier text.
        QCOMPARE(sepet().value(1, field(u"SEC")).toInt(), 0);
        QCOMPARE(label(*m_f, u"aratoplaml"_s), before);
        QCOMPARE(m_f->fixture.shown.last().text, u"Sepette böyle bir satır yok: %1"_s.arg(line));
    }

    // what the user type switches in the basket, on screen and in the
    // column chooser
    void userTypeColumns_data()
    {
        QTest::addColumn<int>("type");
        QTest::addColumn<bool>("kalan");
        QTest::addColumn<bool>("durum");
        QTest::newRow("dealer") << 0 << false << true;
        QTest::newRow("representative") << 1 << true << true;
        QTest::newRow("representative with prices") << 2 << true << true;
        QTest::newRow("dealer without the status column") << 3 << false << false;
        QTest::newRow("dealer without campaigns") << 4 << false << true;
    }
    void userTypeColumns()
    {
        QFETCH(int, type);
        QFETCH(bool, kalan);
        QFETCH(bool, durum);
        // The user type is announced before the basket is shown, so the load already applies it.
        emit m_f->host->userTypeKnown(type);
        QVERIFY(showBasket());
        widgets::DataGrid *grid = m_f->sepet->grid();
        // Finds the section whose header caption matches; a caption not in the header counts as
        // not on screen.
        auto onScreen = [grid](const QString &caption) {
            QHeaderView *header = grid->view()->header();
            for (int i = 0; i < header->count(); ++i) {
                if (header->model()->headerData(i, Qt::Horizontal).toString() == caption)
                    return !header->isSectionHidden(i);
            }
            return false;
        };
        // Retried until visibility matches, then the chooser is checked by field name, which must
        // agree with the screen.
        QTRY_COMPARE(onScreen(u"Kalan"_s), kalan);
        QCOMPARE(onScreen(u"Durum"_s), durum);
        QCOMPARE(grid->customisableColumns().contains(u"KALAN"_s), kalan);
        QCOMPARE(grid->customisableColumns().contains(u"DURUM"_s), durum);
    }

private:
    // One fixture per test, built in init and replaced in changeKeepsStoredRates; the tester must
    // be destroyed before it.
    std::unique_ptr<PageFixture> m_f;
    std::unique_ptr<QAbstractItemModelTester> m_tester;
};

// Builds the application object and runs each private slot as a test; the moc include is needed
// because the Q_OBJECT class lives in this .cpp file.
QTEST_MAIN(TestSepetSayfasi)
#include "tst_sepetsayfasi.moc"
