#include "shopfixture.h"

#include "client/catalogue/miktarhesabi.h"
#include "client/catalogue/quickorderwindow.h"
#include "client/app/helpers.h"
#include "client/widgets/datagrid.h"
#include "wire/decimal.h"

#include <QClipboard>
#include <QComboBox>
#include <QDir>
#include <QLabel>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QScopeGuard>
#include <QSqlQuery>
#include <QTableWidget>
#include <QTreeView>

using namespace Qt::StringLiterals;

namespace {

// a stock of the demo catalogue as the stock list's search answers it
struct DemoStock
{
    int stokno = 0;
    QString barkod;
    QString maker;
    double fiyat = 0;
    std::array<double, 4> oranlar{};
    double kdv = 0;
    int kampanya = 0;
    int koli = 1;
};

} // namespace

class TestQuickOrder : public QObject
{
    Q_OBJECT

private:
    Session &session() { return m_f->host->session(); }

    QList<DemoStock> demoStocks(const QString &search)
    {
        const Reply<wire::Table> found = session().callAndWait(
            [search](TServerMethods1Client &proxy, const wire::TSonucBilgisi &bilgi) {
                return proxy.StokAraGetirBelvo(search, bilgi);
            });
        QList<DemoStock> out;
        if (!found.ok())
            return out;
        const wire::Table &t = found.value();
        auto v = [&](int row, const char16_t *field) { return t.value(row, t.indexOf(QStringView(field))); };
        for (int row = 0; row < t.rowCount(); ++row) {
            DemoStock s;
            s.stokno = v(row, u"STOK_STOKNO").toInt();
            s.barkod = v(row, u"BARKOD").toString();
            s.maker = v(row, u"URETICIKODU").toString();
            s.fiyat = v(row, u"FIYAT").toDouble();
            s.oranlar = {v(row, u"IND1").toDouble(), v(row, u"IND2").toDouble(), v(row, u"IND3").toDouble(),
                         v(row, u"IND4").toDouble()};
            s.kdv = double(v(row, u"KDV").toInt());
            s.kampanya = v(row, u"K").toInt();
            const int stokno = s.stokno;
            s.koli = GecerliKoliAdet(
                session().callAndWait([stokno](TServerMethods1Client &proxy) { return proxy.EnVer(stokno); }).valueOr(1));
            out << s;
            if (out.size() == 6)
                break;
        }
        return out;
    }

    // the basket emptied on the server and reloaded
    void emptyBasket()
    {
        m_f->sepet->SepetGetir();
        if (DoluMu(m_f->sepet->sepetVerisi()))
            m_f->sepet->deleteAll();
        QVERIFY(!DoluMu(m_f->sepet->sepetVerisi()));
    }

    bool sql(const QString &statement)
    {
        QSqlQuery q(m_f->fixture.server().store().database());
        return q.exec(statement);
    }

    static bool settle(QuickOrderWindow &w)
    {
        return QTest::qWaitFor([&] { return !w.isWorking(); }, 20000);
    }

    static QString cellText(QuickOrderWindow &w, int line, int column)
    {
        const QTableWidgetItem *item = w.table()->item(line, column);
        return item ? item->text() : QString();
    }

    // the dialog's figures for a quantity of a stock
    static MiktarSonucu figures(const DemoStock &s, int quantity)
    {
        MiktarGirdisi g;
        g.fiyat = s.fiyat;
        g.miktar = quantity;
        g.oranlar = s.oranlar;
        g.kdv = s.kdv;
        return MiktarHesapla(g);
    }

private slots:
    void initTestCase()
    {
        m_f = std::make_unique<ShopFixture>();
        QVERIFY2(m_f->fixture.started(), qPrintable(m_f->fixture.error()));
        m_stocks = demoStocks(u"FILTRESI"_s);
        QVERIFY(m_stocks.size() >= 4);
    }
    void cleanupTestCase() { m_f.reset(); }
    void init()
    {
        m_f->fixture.clearRequests();
        m_f->fixture.shown.clear();
    }

    // Each line gets its answer from the stock list's search, in the
    // background: the stock (also when typed with other separators or in
    // small letters), the candidates of a broad text, or "bulunamadı"; a
    // found line shows what the dealer pays for the quantity, rounded up to
    // whole packages as "Sipariş ekle" rounds.
    void linesResolveInTheBackground()
    {
        const DemoStock &a = m_stocks[0];
        const DemoStock &b = m_stocks[1];
        // "BAL000123" typed as "bal-000123": the search's words do not
        // meet it, the code's letters and digits do
        const QString typedOtherwise = a.barkod.left(3).toLower() + u'-' + a.barkod.mid(3);
        QuickOrderWindow w(session(), *m_f->sepet, m_f->host->window());
        w.show();
        w.setListText(u"%1 x3\n%2\nBALATA x2\nZZZ999999 x1"_s.arg(typedOtherwise, b.barkod));
        QCOMPARE(w.lines().size(), 4);
        QCOMPARE(cellText(w, 0, QuickOrderWindow::StateColumn), u"Aranıyor…"_s);
        QVERIFY(w.isWorking());
        QVERIFY(settle(w));

        QCOMPARE(cellText(w, 0, QuickOrderWindow::StateColumn), u"Bulundu"_s);
        QCOMPARE(cellText(w, 0, QuickOrderWindow::StockColumn), a.barkod);
        const int q = KoliyeYuvarla(3, a.koli);
        QCOMPARE(w.orderQuantity(0), q);
        const QString para = wire::formatFloat(figures(a, q).genelTutar, kParaBicimi, QLocale());
        QCOMPARE(cellText(w, 0, QuickOrderWindow::AmountColumn), para);
        QCOMPARE(cellText(w, 0, QuickOrderWindow::NetPriceColumn),
                 wire::formatFloat(figures(a, q).netBirimFiyat, kParaBicimi, QLocale()));

        QCOMPARE(cellText(w, 1, QuickOrderWindow::StateColumn), u"Bulundu"_s);
        QCOMPARE(w.stockOf(1)->line.stokno, b.stokno);
        QCOMPARE(w.orderQuantity(1), b.koli); // no quantity: one package, as the dialog opens

        QVERIFY2(cellText(w, 2, QuickOrderWindow::StateColumn).contains(u"seçiniz"_s),
                 qPrintable(cellText(w, 2, QuickOrderWindow::StateColumn)));
        QVERIFY(!w.stockOf(2));
        auto *choices = qobject_cast<QComboBox *>(w.table()->cellWidget(2, QuickOrderWindow::StockColumn));
        QVERIFY(choices);
        QVERIFY(choices->count() > 2);

        QCOMPARE(cellText(w, 3, QuickOrderWindow::StateColumn), u"bulunamadı"_s);
        QVERIFY(cellText(w, 3, QuickOrderWindow::AmountColumn).isEmpty());

        // the candidate chosen becomes the line's stock, with its package
        w.chooseCandidate(2, 1);
        QVERIFY(settle(w));
        QCOMPARE(cellText(w, 2, QuickOrderWindow::StateColumn), u"Seçildi"_s);
        QVERIFY(w.stockOf(2));
        QVERIFY(!cellText(w, 2, QuickOrderWindow::AmountColumn).isEmpty());

        // every search went the stock list's way; nothing was shown
        const QStringList methods = m_f->fixture.methods();
        QVERIFY(methods.count(u"StokAraGetirBelvo"_s) >= 4);
        QVERIFY(!methods.contains(u"SepetEkle2"_s));
        QVERIFY2(m_f->texts().isEmpty(), qPrintable(m_f->texts().join(u" | "_s)));
    }

    // A search the server could not make leaves its line saying why, with
    // no box; "Yeniden Ara" asks again for those lines only.
    void aFailedSearchIsShownOnItsLineAndRetried()
    {
        m_f->fixture.failWith(u"StokAraGetirBelvo"_s, u"Veritabanı meşgul."_s);
        QuickOrderWindow w(session(), *m_f->sepet, m_f->host->window());
        w.show();
        w.setListText(m_stocks[0].barkod + u" x1"_s);
        QVERIFY(settle(w));
        QVERIFY2(cellText(w, 0, QuickOrderWindow::StateColumn).startsWith(u"Aranamadı: "_s),
                 qPrintable(cellText(w, 0, QuickOrderWindow::StateColumn)));
        QVERIFY(cellText(w, 0, QuickOrderWindow::StateColumn).contains(u"Veritabanı meşgul."_s));
        auto *retry = w.findChild<QPushButton *>(u"yenidenAra"_s);
        QVERIFY(retry && retry->isVisible());
        QVERIFY(!w.addButton()->isEnabled());
        QVERIFY2(m_f->texts().isEmpty(), qPrintable(m_f->texts().join(u" | "_s)));

        m_f->fixture.setRewrite(u"StokAraGetirBelvo"_s, {});
        retry->click();
        QVERIFY(settle(w));
        QCOMPARE(cellText(w, 0, QuickOrderWindow::StateColumn), u"Bulundu"_s);
        QVERIFY(!retry->isVisible());
        QVERIFY(w.addButton()->isEnabled());
    }

    // "Sepete Ekle" sends each ready line with the quantity dialog's call
    // and values, changes the basket line of a stock already in it, and
    // keeps in the list, with its reason, every line that did not go in:
    // the one the server refused, the one not found, the one waiting for a
    // choice.
    void readyLinesGoInAndRefusedOnesStay()
    {
        emptyBasket();
        const DemoStock &a = m_stocks[0];
        const DemoStock &b = m_stocks[1];
        const DemoStock &c = m_stocks[2];
        const DemoStock &d = m_stocks[3];
        {
            // d is in the basket already
            QuickOrderWindow first(session(), *m_f->sepet, m_f->host->window());
            first.setListText(d.barkod + u" x1"_s);
            QVERIFY(settle(first));
            first.addToBasket();
        }
        QCOMPARE(m_f->sepet->sepetVerisi().recordCount(), 1);
        m_f->fixture.clearRequests();
        m_f->fixture.shown.clear();

        QuickOrderWindow w(session(), *m_f->sepet, m_f->host->window());
        w.show();
        const QString list = u"Sipariş listemiz:\n%1 x2, %2 3 adet\n%3\tx1\nZZZ999999 x5\n%4 x4\nBALATA x1"_s.arg(
            a.barkod, b.barkod, c.barkod, d.barkod);
        w.setListText(list);
        QVERIFY(settle(w));
        // c's code changes in the catalogue after it was found: the server
        // refuses its line
        QVERIFY(sql(u"UPDATE STOK SET BARKOD = BARKOD || 'X' WHERE STOKNO = %1"_s.arg(c.stokno)));
        const auto restore = qScopeGuard(
            [&] { sql(u"UPDATE STOK SET BARKOD = '%1' WHERE STOKNO = %2"_s.arg(c.barkod).arg(c.stokno)); });
        const widgets::DataSet &before = m_f->sepet->sepetVerisi();
        QCOMPARE(cellText(w, 4, QuickOrderWindow::StateColumn),
                 u"Sepette %1 var; %2 olacak"_s.arg(before.displayText(0, u"MIKTAR")).arg(KoliyeYuvarla(4, d.koli)));
        QSignalSpy finished(&w, &QuickOrderWindow::addFinished);
        QTest::mouseClick(w.addButton(), Qt::LeftButton);
        QCOMPARE(finished.count(), 1);
        QCOMPARE(w.result(), int(QDialog::Rejected)); // still open: lines remain

        // three adds and one change, each with the dialog's values
        const QList<wire::Request> adds = m_f->fixture.requests(u"SepetEkle2"_s);
        QCOMPARE(adds.size(), 3);
        const wire::Request &sentA = adds[0];
        QCOMPARE(sentA.params.value(2).value.toInteger(), a.stokno);
        QCOMPARE(sentA.params.value(3).value.toString(), a.barkod);
        QCOMPARE(sentA.params.value(5).value.toDouble(), double(KoliyeYuvarla(2, a.koli)));
        QCOMPARE(sentA.params.value(6).value.toDouble(), a.kdv);
        QCOMPARE(sentA.params.value(7).value.toDouble(), a.fiyat);
        QCOMPARE(sentA.params.value(8).value.toDouble(), a.oranlar[0]);
        QCOMPARE(sentA.params.value(10).value.toInteger(), a.kampanya);
        QCOMPARE(sentA.params.value(11).value.toDouble(), a.oranlar[1]);
        const QList<wire::Request> changes = m_f->fixture.requests(u"SepetGuncelle2"_s);
        QCOMPARE(changes.size(), 1);
        QCOMPARE(changes[0].params.value(5).value.toDouble(), double(KoliyeYuvarla(4, d.koli)));

        // the basket: a and b added, d changed, c not there
        const widgets::DataSet &sepet = m_f->sepet->sepetVerisi();
        QCOMPARE(sepet.recordCount(), 3);
        QCOMPARE(sepet.value(sepet.locate(u"STOKNO", a.stokno), u"MIKTAR").toDouble(), double(KoliyeYuvarla(2, a.koli)));
        QCOMPARE(sepet.value(sepet.locate(u"STOKNO", b.stokno), u"MIKTAR").toDouble(), double(KoliyeYuvarla(3, b.koli)));
        QCOMPARE(sepet.value(sepet.locate(u"STOKNO", d.stokno), u"MIKTAR").toDouble(), double(KoliyeYuvarla(4, d.koli)));
        QCOMPARE(sepet.locate(u"STOKNO", c.stokno), -1);

        // what did not go in is still listed, each with its reason
        QCOMPARE(w.listText(), u"Sipariş listemiz:\n%1\tx1\nZZZ999999 x5\nBALATA x1"_s.arg(c.barkod));
        QCOMPARE(w.lines().size(), 3);
        QCOMPARE(cellText(w, 0, QuickOrderWindow::StateColumn),
                 u"Eklenemedi: Stok kodu (%1) stok numarasıyla (%2) uyuşmuyor."_s.arg(c.barkod).arg(c.stokno));
        QCOMPARE(cellText(w, 1, QuickOrderWindow::StateColumn), u"bulunamadı"_s);
        QVERIFY(cellText(w, 2, QuickOrderWindow::StateColumn).contains(u"seçiniz"_s));
        QVERIFY(w.summaryLabel()->text().startsWith(u"3 satır sepete eklendi. 1 satır eklenemedi"_s));
        // the refusal was the line's to tell, not a box's
        QVERIFY2(m_f->texts().isEmpty(), qPrintable(m_f->texts().join(u" | "_s)));
    }

    // A list that goes in whole closes the window; the host then shows the
    // basket page.
    void aListThatGoesInWholeClosesTheWindow()
    {
        emptyBasket();
        QuickOrderWindow w(session(), *m_f->sepet, m_f->host->window());
        w.show();
        w.setListText(m_stocks[4].barkod + u" x1\n\n"_s + m_stocks[5].barkod);
        QVERIFY(settle(w));
        w.addToBasket();
        QCOMPARE(w.result(), int(QDialog::Accepted));
        QCOMPARE(m_f->sepet->sepetVerisi().recordCount(), 2);
        QCOMPARE(m_f->caption(PageHost::Basket), u"2=Sepet"_s);
    }

    // Ctrl+V on the stock list's grid asks for a quick order with the
    // clipboard's list; a paste into the search box stays a search text.
    void pasteOnTheStockListAsksForAQuickOrder()
    {
        QGuiApplication::clipboard()->setText(u"BRE000003 x4\nFIL000082"_s);
        QSignalSpy asked(m_f->host.get(), &PageHost::quickOrderRequested);
        QTreeView *grid = m_f->stok->grid()->view();
        m_f->host->showPage(PageHost::StockList);
        m_f->host->window()->activateWindow();
        QVERIFY(QTest::qWaitForWindowActive(m_f->host->window()));
        grid->setFocus();
        QTest::keySequence(grid, QKeySequence::Paste);
        QCOMPARE(asked.count(), 1);
        QCOMPARE(asked.first().first().toString(), u"BRE000003 x4\nFIL000082"_s);

        QLineEdit *box = m_f->host->searchBox();
        box->clear();
        box->setFocus();
        QTest::keySequence(box, QKeySequence::Paste);
        QCOMPARE(asked.count(), 1);
        QVERIFY2(box->text().startsWith(u"BRE000003 X4"_s), qPrintable(box->text()));
    }

    void screenshot()
    {
        QuickOrderWindow w(session(), *m_f->sepet, m_f->host->window());
        w.setListText(u"%1 x2, %2 3 adet\n%3\t6\n%4\nBALATA x1\nZZZ999999 x5\nFIL000082 2,5 adet"_s.arg(
            m_stocks[0].barkod, m_stocks[1].barkod, m_stocks[2].barkod, m_stocks[3].maker));
        w.show();
        QVERIFY(settle(w));
        QDir().mkpath(QStringLiteral(VARKO_SCREENSHOTS));
        QVERIFY(w.grab().save(QStringLiteral(VARKO_SCREENSHOTS "/hizlisiparis.png")));
        // on a 1366 × 768 screen, less the taskbar
        w.resize(1366, 728);
        QTest::qWait(50);
        QVERIFY(w.grab().save(QStringLiteral(VARKO_SCREENSHOTS "/hizlisiparis-1366x768.png")));
    }

    // The whole way, as a dealer goes it: twenty codes copied from a
    // spreadsheet, Ctrl+V on the stock list, one click on "Sepete Ekle";
    // the window closes and the basket shows them. (Last: from here on the
    // host opens the window for every paste.)
    void twentyCodesPastedGoInWithOneClick()
    {
        emptyBasket();
        const Reply<wire::Table> found = session().callAndWait(
            [](TServerMethods1Client &proxy, const wire::TSonucBilgisi &bilgi) {
                return proxy.StokAraGetirBelvo(u"FILTRESI"_s, bilgi);
            });
        QVERIFY(found.ok() && found.value().rowCount() >= 20);
        QStringList rows;
        for (int row = 0; row < 20; ++row)
            rows << found.value().stringValue(row, found.value().indexOf(u"BARKOD")) + u"\t"_s
                        + QString::number(1 + row % 3);
        QGuiApplication::clipboard()->setText(rows.join(u'\n'));

        installQuickOrder(*m_f->host, *m_f->sepet);
        int clicks = 0;
        whenModal<QuickOrderWindow>([&](QuickOrderWindow *w) {
            QVERIFY(QTest::qWaitFor([&] { return !w->isWorking(); }, 20000));
            QTest::mouseClick(w->addButton(), Qt::LeftButton);
            ++clicks;
        });
        m_f->host->showPage(PageHost::StockList);
        m_f->host->window()->activateWindow();
        QVERIFY(QTest::qWaitForWindowActive(m_f->host->window()));
        m_f->stok->grid()->view()->setFocus();
        QTest::keySequence(m_f->stok->grid()->view(), QKeySequence::Paste);
        QCOMPARE(clicks, 1);
        QVERIFY(!QApplication::activeModalWidget());
        QCOMPARE(m_f->host->shownPage(), PageHost::Basket);
        QCOMPARE(m_f->sepet->sepetVerisi().recordCount(), 20);
        QCOMPARE(m_f->caption(PageHost::Basket), u"20=Sepet"_s);
    }

private:
    std::unique_ptr<ShopFixture> m_f;
    QList<DemoStock> m_stocks;
};

QTEST_MAIN(TestQuickOrder)
#include "tst_quickorder.moc"
