// The statement tab, the invoice and collection windows and the card
// receipt, driven as a dealer does against the reference distributor.

#include "accountfixture.h"

#include "client/account/ayrintifatura.h"
#include "client/account/ayrintitahsilat.h"
#include "client/app/helpers.h"
#include "client/catalogue/acilisreklam.h"
#include "client/app/mainwindow.h"
#include "client/app/tabbadge.h"
#include "client/app/startup.h"
#include "client/app/texts.h"
#include "client/widgets/datagrid.h"
#include "client/widgets/datasetmodel.h"
#include "client/widgets/totalspanel.h"
#include "wire/datapacket.h"

#include <QAbstractItemModelTester>
#include <QDir>
#include <QFile>
#include <QLabel>
#include <QPointer>
#include <QPushButton>
#include <QScopeGuard>
#include <QScreen>
#include <QSignalSpy>
#include <QThread>
#include <QTimer>

#include <cmath>

namespace {

// Customer number that useFixtureCustomer inserts itself for the representative device, apart from
// the demo customers such as 1001.
constexpr int kFixtureCustomer = 1099;

// OLE date of today at midnight, floored to a whole day, less the given days; daysAgo(2) is the
// day before yesterday at 00:00.
double daysAgo(int days)
{
    return std::floor(wire::toOleDate(QDateTime(QDate::currentDate(), QTime(0, 0)))) - days;
}

// One statement movement handed to useFixtureCustomer: movement type, document number, debit and
// credit.
struct Line
{
    int tur;
    const char16_t *evrak;
    double borc;
    double alacak;
};

// an invoice line of the store: quantity, unit price, first discount rate and VAT rate
void addInvoiceLine(AccountFixture &f, int idno, int stokno, double miktar, double fiyat, double ind1, double kdv)
{
    // Each amount is rounded to cents before the next is derived. For 2 × 100,00 with 10 %
    // discount and 20 % VAT: tutar 200, net 180, discount stored as 20, VAT 36, net unit price 90.
    const double tutar = wire::round2(miktar * fiyat);
    const double net = wire::round2(tutar * (1 - ind1 / 100));
    const double vergi = wire::round2(net * kdv / 100);
    f.server().store().write([&](QSqlDatabase &db) {
        distributor::Query(db, u"INSERT INTO FATURASATIR (IDNO, STOKNO, MIKTAR, BIRIMFIYAT, IND1, IND2, KDV, TUTAR,"
                               " INDIRIMTUTAR, NETTUTAR, NETBIRIMFIYAT, VERGI, SIPARISIDNO)"
                               " VALUES (?, ?, ?, ?, ?, 0, ?, ?, ?, ?, ?, ?, 0)"_s)
            .bind(idno).bind(stokno).bind(miktar).bind(fiyat).bind(ind1).bind(kdv).bind(tutar)
            .bind(wire::round2(tutar - net)).bind(net).bind(wire::round2(net / miktar)).bind(vergi).exec();
    });
}

// the first demo collection of customer 1001 with or without a card payment
int demoCollection(AccountFixture &f, bool card, int *sirano = nullptr)
{
    // The lowest IDNO collection (TUR 2) of demo customer 1001, paid by card when SANALPOSNO > 0.
    // Returns 0 when there is none; sirano receives that row's SANALPOSNO.
    int idno = 0;
    f.server().store().write([&](QSqlDatabase &db) {
        distributor::Query q(db, card ? u"SELECT IDNO, SANALPOSNO FROM HAREKET WHERE CARINO = 1001 AND TUR = 2"
                                        " AND SANALPOSNO > 0 ORDER BY IDNO"_s
                                      : u"SELECT IDNO, SANALPOSNO FROM HAREKET WHERE CARINO = 1001 AND TUR = 2"
                                        " AND SANALPOSNO = 0 ORDER BY IDNO"_s);
        q.exec();
        if (q.next()) {
            idno = q.intValue(0);
            if (sirano)
                *sirano = q.intValue(1);
        }
    });
    return idno;
}

// A missing label reads as "(none)", so it cannot pass a comparison with an empty text.
QString label(QWidget *w, const QString &name)
{
    auto *l = w->findChild<QLabel *>(name);
    return l ? l->text() : u"(none)"_s;
}

} // namespace

class TestCariEkstre : public QObject
{
    Q_OBJECT

private:
    std::unique_ptr<AccountFixture> m_f;

    // Showing the page that is already current would not start a load, so the stock list is shown
    // first; returns false if loaded does not come within the wait.
    bool showStatement()
    {
        if (m_f->host->shownPage() == PageHost::Statement)
            m_f->host->showPage(PageHost::StockList);
        return m_f->showAndWait(PageHost::Statement, m_f->statement, &StatementPage::loaded);
    }
    const widgets::DataSet &ekstre() { return m_f->statement->ekstre(); }
    // focuses the statement line of the document and opens it
    void openLine(int idno)
    {
        // locate gives a negative record when no line has this IDNO. H1Click opens the document of
        // the focused line.
        const int record = ekstre().locate(u"IDNO", idno);
        QVERIFY(record >= 0);
        m_f->statement->grid()->setFocusedRecord(record);
        m_f->statement->H1Click();
    }
    // A customer of the test's making, worked by his representative: the
    // demo dealer acts for his own account only.
    void useFixtureCustomer(const QList<Line> &lines, QList<int> *ids = nullptr)
    {
        // The dealer device sees its own account only, so the fixture is rebuilt with the
        // representative device. Lines are dated oldest first: with n lines the first gets
        // daysAgo(n + 1) and the last daysAgo(2), so a single line is dated two days back.
        m_f.reset();
        m_f = std::make_unique<AccountFixture>(u"VARKO-DEMO-TEMSILCI"_s);
        m_f->addCustomer(kFixtureCustomer, u"Deneme Oto Yedek Parça"_s);
        int day = lines.size() + 1;
        for (const Line &l : lines) {
            const int idno = m_f->addMovement(kFixtureCustomer, daysAgo(day--), l.tur, QString::fromUtf16(l.evrak),
                                              l.borc, l.alacak);
            if (ids)
                *ids << idno;
        }
        // The statement is loaded for the session's customer, so the session is pointed at the
        // inserted one.
        m_f->session().sbilgi().setCARINO(kFixtureCustomer);
    }

private slots:
    void initTestCase()
    {
        // Turkish formatting: comma decimals and dot thousands, as in "1.234,56".
        QLocale::setDefault(QLocale(QLocale::Turkish, QLocale::Turkey));
    }
    void init()
    {
        m_f = std::make_unique<AccountFixture>();
        QVERIFY2(m_f->started(), qPrintable(m_f->error()));
    }
    void cleanup() { m_f.reset(); }

    // worked out by hand: a credit that takes the balance below zero and
    // back, and cents that a float sum would not bring back to zero
    void runningBalanceOfAHandWorkedStatement()
    {
        // Running balance: 100, then −250 gives −150, +150 gives 0, +0,10, +0,20 gives 0,30, −0,30
        // gives 0, −1234,56, and +1234,56 back to 0. Debits sum to 1484,86, and so do credits.
        useFixtureCustomer({{1, u"FTR1", 100, 0},
                            {2, u"THS1", 0, 250},
                            {1, u"FTR2", 150, 0},
                            {1, u"FTR3", 0.10, 0},
                            {1, u"FTR4", 0.20, 0},
                            {2, u"THS2", 0, 0.30},
                            {4, u"IAD1", 0, 1234.56},
                            {3, u"TDY1", 1234.56, 0}});
        // Checks the grid model's consistency through the whole load and fails the test on any
        // violation.
        QAbstractItemModelTester tester(m_f->statement->grid()->model(),
                                        QAbstractItemModelTester::FailureReportingMode::QtTest);
        QVERIFY(showStatement());
        // Side "B" for a positive balance, "A" for a negative one, a space for zero.
        const struct { double balance; const char16_t *text; const char16_t *side; } expected[] = {
            {100, u"100,00", u"B"},   {-150, u"-150,00", u"A"}, {0, u"0,00", u" "},
            {0.10, u"0,10", u"B"},    {0.30, u"0,30", u"B"},    {0, u"0,00", u" "},
            {-1234.56, u"-1.234,56", u"A"}, {0, u"0,00", u" "},
        };
        QCOMPARE(ekstre().recordCount(), 8);
        for (int row = 0; row < 8; ++row) {
            QCOMPARE(ekstre().value(row, u"BAKIYE").toDouble(), expected[row].balance);
            QCOMPARE(ekstre().displayText(row, u"BAKIYE"), QString::fromUtf16(expected[row].text));
            QCOMPARE(ekstre().value(row, u"D").toString(), QString::fromUtf16(expected[row].side));
        }
        QCOMPARE(ekstre().displayText(0, u"BORC"), u"100,00"_s);
        QCOMPARE(m_f->statement->grid()->footerText(u"BORC"), u"1.484,86"_s);
        QCOMPARE(m_f->statement->grid()->footerText(u"ALACAK"), u"1.484,86"_s);
        QVERIFY(m_f->statement->grid()->isEnabled());
        QVERIFY(!m_f->host->busyIndicator(PageHost::StatementLoad)->isRunning());
        QVERIFY(m_f->shown.isEmpty());
        // the customer of the session, not of the device
        const QList<wire::Request> loads = m_f->requests(u"CariEkstreVer"_s);
        QCOMPARE(loads.size(), 1);
        // The first parameter of the load is the customer number.
        QCOMPARE(loads[0].params.at(0).value.toInteger(), kFixtureCustomer);
    }

    void emptyStatementHasZeroSumsAndNoMessage()
    {
        useFixtureCustomer({});
        QVERIFY(showStatement());
        QCOMPARE(ekstre().recordCount(), 0);
        QCOMPARE(m_f->statement->grid()->footerText(u"BORC"), u"0,00"_s);
        QCOMPARE(m_f->statement->grid()->footerText(u"ALACAK"), u"0,00"_s);
        QVERIFY(m_f->shown.isEmpty());
    }

    void gridColumnsAsTheDealerSeesThem()
    {
        QVERIFY(showStatement());
        widgets::DataGrid *grid = m_f->statement->grid();
        QStringList captions;
        for (const widgets::GridColumn &c : grid->columns()) {
            if (grid->isColumnVisible(c.key()))
                captions << c.headerText();
        }
        QCOMPARE(captions, (QStringList{u"Tarih"_s, u"Tür Adı"_s, u"Evrak No"_s, u"Borç"_s, u"Alacak"_s, u"Kur"_s,
                                        u"Bakiye"_s, u"D"_s, u"Açıklama"_s}));
        // Key columns cannot be brought back by the dealer's column customisation.
        QVERIFY(!grid->customisableColumns().contains(u"IDNO"_s));
        QVERIFY(!grid->customisableColumns().contains(u"CARINO"_s));
        QCOMPARE(grid->columnWidth(u"TURADI"), 244);
        // the dealer's demo statement ends on the balance the server states
        const int last = ekstre().recordCount() - 1;
        QVERIFY(last > 0);
        // The server's own balance text for customer 1001 must equal the last line's displayed
        // balance.
        const QString durum = m_f->session().callAndWait([](TServerMethods1Client &p) { return p.CariDurumVer(1001); })
                                  .value();
        QCOMPARE(ekstre().displayText(last, u"BAKIYE"), durum);
    }

    // The expected kinds: "Fatura" anywhere in the text, case-sensitive, gives an invoice;
    // "Tahsilat" and "Tediye" give a collection only as the whole text; anything else, including
    // an empty text, gives none.
    void documentKindOfALine_data()
    {
        QTest::addColumn<QString>("turadi");
        QTest::addColumn<int>("kind");
        QTest::newRow("collection") << u"Tahsilat"_s << int(EvrakTuru::Tahsilat);
        QTest::newRow("payment") << u"Tediye"_s << int(EvrakTuru::Tahsilat);
        QTest::newRow("sales invoice") << u"Satış Faturası"_s << int(EvrakTuru::Fatura);
        QTest::newRow("return invoice") << u"İade Faturası"_s << int(EvrakTuru::Fatura);
        QTest::newRow("inside a longer word") << u"ProformaFaturası"_s << int(EvrakTuru::Fatura);
        QTest::newRow("longer collection text") << u"Tahsilat İptali"_s << int(EvrakTuru::Yok);
        QTest::newRow("collection text with Fatura") << u"Tahsilat Faturası"_s << int(EvrakTuru::Fatura);
        QTest::newRow("capitals") << u"FATURA"_s << int(EvrakTuru::Yok);
        QTest::newRow("collection in lower case") << u"tahsilat"_s << int(EvrakTuru::Yok);
        QTest::newRow("empty") << QString() << int(EvrakTuru::Yok);
    }
    void documentKindOfALine()
    {
        QFETCH(QString, turadi);
        QFETCH(int, kind);
        QCOMPARE(int(EvrakTuruBul(turadi)), kind);
    }

    void unreachableServerKeepsTheLastStatement()
    {
        QVERIFY(showStatement());
        const int rows = ekstre().recordCount();
        QVERIFY(rows > 0);
        // Port 1 leaves the server unreachable for the second showing.
        m_f->session().bagc().setPort(1);
        QVERIFY(showStatement());
        QCOMPARE(ekstre().recordCount(), rows);
        QVERIFY(m_f->statement->grid()->isEnabled());
        QVERIFY(!m_f->host->busyIndicator(PageHost::StatementLoad)->isRunning());
        // The failure is reported once, as an error, while the earlier rows stay and the grid is
        // left usable.
        QCOMPARE(m_f->texts().count(texts::kBaglantiKurulamiyor), 1);
        QCOMPARE(m_f->shown.last().type, MesajTipi::Hata);
    }

    // a showing while the load runs is answered by one more load after it,
    // never by two loads at once
    void showingDuringALoadLoadsOnceMore()
    {
        // The 300 ms delay keeps the first load running while the page is left and shown again.
        m_f->setAlter([](const wire::Request &r, wire::Response &) {
            if (r.command.endsWith(u".CariEkstreVer"_s))
                QThread::msleep(300);
        });
        QSignalSpy loaded(m_f->statement, &StatementPage::loaded);
        m_f->host->showPage(PageHost::Statement);
        QVERIFY(m_f->statement->isLoading());
        m_f->host->showPage(PageHost::StockList);
        m_f->host->showPage(PageHost::Statement);
        QVERIFY(loaded.wait(15000));
        // By the time loaded arrives, the test expects it once and two load requests on the
        // server.
        QCOMPARE(loaded.count(), 1);
        QCOMPARE(m_f->requests(u"CariEkstreVer"_s).size(), 2);
        QVERIFY(ekstre().recordCount() > 0);
        QVERIFY(m_f->statement->grid()->isEnabled());
    }

    void customerChangeReloadsTheShownStatement()
    {
        // A representative device, whose session customer may be changed.
        m_f.reset();
        m_f = std::make_unique<AccountFixture>(u"VARKO-DEMO-TEMSILCI"_s);
        m_f->session().sbilgi().setCARINO(1001);
        QVERIFY(showStatement());
        QCOMPARE(ekstre().value(0, u"CARINO").toInt(), 1001);

        QSignalSpy loaded(m_f->statement, &StatementPage::loaded);
        m_f->session().sbilgi().setCARINO(1004);
        // the basket reloads too and waits for its answer: the statement's may come meanwhile
        m_f->host->applyCustomerChange();
        // QTRY polls because the basket's reload is waited on in between, and the statement's
        // signal may already have come.
        QTRY_COMPARE_WITH_TIMEOUT(loaded.count(), 1, 15000);
        QVERIFY(ekstre().recordCount() > 0);
        for (int row = 0; row < ekstre().recordCount(); ++row)
            QCOMPARE(ekstre().value(row, u"CARINO").toInt(), 1004);

        // not shown: the old lines go at once, the next showing loads
        m_f->host->showPage(PageHost::StockList);
        m_f->session().sbilgi().setCARINO(1007);
        m_f->host->applyCustomerChange();
        // Hidden, the statement drops its data at once instead of reloading.
        QVERIFY(!ekstre().isActive());
        QVERIFY(showStatement());
        QCOMPARE(ekstre().value(0, u"CARINO").toInt(), 1007);
    }

    void invoiceWindowShowsLinesHeaderAndTotals_data()
    {
        QTest::addColumn<bool>("withLines");
        QTest::addColumn<QStringList>("totals");
        // From addInvoiceLine: subtotals 200 + 99,99 = 299,99, discount 20, net 279,99, VAT 36 +
        // 20 (19,998 rounded) = 56, total 335,99.
        QTest::newRow("two lines") << true
                                   << QStringList{u"299,99"_s, u"20,00"_s, u"279,99"_s, u"56,00"_s, u"335,99"_s};
        QTest::newRow("no lines, no footer") << false
                                             << QStringList{u"0,00"_s, u"0,00"_s, u"0,00"_s, u"0,00"_s, u"0,00"_s};
    }
    void invoiceWindowShowsLinesHeaderAndTotals()
    {
        QFETCH(bool, withLines);
        QFETCH(QStringList, totals);
        QList<int> ids;
        // The statement line's debit equals the invoice total when lines exist, and is 0 when they
        // do not.
        useFixtureCustomer({{1, u"FTR000777", withLines ? 335.99 : 0, 0}}, &ids);
        if (withLines) {
            // 2 × 100,00 less 10 % and 20 % VAT; 3 × 33,33 at 20 % VAT
            addInvoiceLine(*m_f, ids[0], 1, 2, 100.00, 10, 20);
            addInvoiceLine(*m_f, ids[0], 2, 3, 33.33, 0, 20);
        }
        QVERIFY(showStatement());
        bool opened = false;
        whenModal<Tayrinti_fatura>([&](Tayrinti_fatura *w) {
            opened = true;
            QCOMPARE(w->windowTitle(), u"Evrak Ayrıntısı"_s);
            QCOMPARE(w->fatura.recordCount(), withLines ? 2 : 0);
            const QStringList names = {u"aratoplaml"_s, u"indiriml"_s, u"nettutarl"_s, u"vergil"_s, u"geneltoplaml"_s};
            for (int i = 0; i < names.size(); ++i)
                QCOMPARE(label(w, names[i]), totals[i]);
            if (withLines) {
                QCOMPARE(label(w, u"_evrakcinsi"_s), u"Satış Faturası"_s);
                QCOMPARE(label(w, u"_evrakno"_s), u"FTR000777"_s);
                QCOMPARE(label(w, u"_saticiadi"_s), u"Ahmet Yılmaz"_s);
                QCOMPARE(label(w, u"_vadegun"_s), u"30"_s);
                // Two days back because the single fixture line is dated daysAgo(2).
                QCOMPARE(label(w, u"_tarih"_s), QDate::currentDate().addDays(-2).toString(u"dd.MM.yyyy"_s));
                QCOMPARE(w->grid()->footerText(u"OEMNO"), u"2"_s);
                QCOMPARE(w->grid()->footerText(u"STOKHAR_MIKTAR"), u"5,00"_s);
                QCOMPARE(w->fatura.displayText(1, u"STOKHAR_TLBIRIMFIYATI"), u"33,33"_s);
            } else {
                QCOMPARE(label(w, u"_evrakno"_s), QString());
            }
            QStringList captions;
            for (const widgets::GridColumn &c : w->grid()->columns())
                captions << c.headerText();
            QVERIFY(captions.contains(u"%İnd1 "_s));
            const QRect screen = w->screen()->geometry();
            // The window takes the screen less 80 in width and 150 in height, 40 in from the left.
            QCOMPARE(w->geometry().width(), screen.width() - 80);
            QCOMPARE(w->geometry().height(), screen.height() - 150);
            QCOMPARE(w->geometry().left(), screen.left() + 40);
            w->findChild<QPushButton *>(u"kapat"_s)->click();
        });
        openLine(ids[0]);
        QVERIFY(opened);
        const QList<wire::Request> lines = m_f->requests(u"FaturaGetir"_s);
        QCOMPARE(lines.size(), 1);
        QCOMPARE(lines[0].params.at(0).value.toInteger(), kFixtureCustomer);
        // FaturaGetir is asked with the customer first and the document's IDNO second.
        QCOMPARE(lines[0].params.at(1).value.toInteger(), ids[0]);
        QVERIFY(m_f->shown.isEmpty());
    }

    void refusedInvoiceOpensNoWindow()
    {
        QVERIFY(showStatement());
        const int record = ekstre().locate(u"TURADI", u"Satış Faturası"_s);
        // A failed answer for the invoice footer must stop the window from opening.
        m_f->setAlter([](const wire::Request &r, wire::Response &answer) {
            if (r.command.endsWith(u".FaturaAltGetir"_s))
                answer = wire::Response::failure(u"Fatura bulunamadı"_s);
        });
        bool opened = false;
        QTimer *guard = whenModal<Tayrinti_fatura>([&](Tayrinti_fatura *w) {
            opened = true;
            w->reject();
        });
        m_f->statement->grid()->setFocusedRecord(record);
        m_f->statement->H1Click();
        // No window comes, so the pending modal watcher is deleted rather than left to fire in a
        // later test.
        delete guard;
        QVERIFY(!opened);
        // Only the server's message text is shown to the user.
        QCOMPARE(m_f->texts(), QStringList{u"Fatura bulunamadı"_s});
    }

    void collectionShowsPdfAlOnlyForACardPayment_data()
    {
        QTest::addColumn<bool>("card");
        QTest::newRow("paid by card") << true;
        QTest::newRow("paid otherwise") << false;
    }
    void collectionShowsPdfAlOnlyForACardPayment()
    {
        QFETCH(bool, card);
        const int idno = demoCollection(*m_f, card);
        // The demo data must hold a collection of the requested kind.
        QVERIFY(idno > 0);
        QVERIFY(showStatement());
        bool opened = false;
        whenModal<Tayrinti_tahsilat>([&](Tayrinti_tahsilat *w) {
            opened = true;
            QCOMPARE(w->windowTitle(), u"Evrak Ayrıntı"_s);
            QVERIFY(w->TAH.recordCount() > 0);
            QCOMPARE(w->belgeyaz()->isVisible(), card);
            QCOMPARE(w->sirano > 0, card);
            QVERIFY(w->grid()->isColumnVisible(u"Tutar"));
            QVERIFY(!w->grid()->isColumnVisible(u"EvrakNo"));
            QVERIFY(w->grid()->customisableColumns().contains(u"EvrakNo"_s));
            QVERIFY(!w->grid()->customisableColumns().contains(u"KurTL"_s));
            // Amounts of the collection use the program's money format.
            QCOMPARE(w->TAH.displayFormat(w->TAH.fieldIndex(u"Tutar")), kParaBicimi);
            w->reject();
        });
        openLine(idno);
        QVERIFY(opened);
    }

    void collectionWithoutConnectionOpensEmpty()
    {
        QVERIFY(showStatement());
        const int record = ekstre().locate(u"TURADI", u"Tahsilat"_s);
        // Unreachable server: the window still opens, empty, without the receipt button, and the
        // connection error is reported once.
        m_f->session().bagc().setPort(1);
        bool opened = false;
        whenModal<Tayrinti_tahsilat>([&](Tayrinti_tahsilat *w) {
            opened = true;
            QCOMPARE(w->TAH.recordCount(), 0);
            QVERIFY(!w->belgeyaz()->isVisible());
            w->reject();
        });
        m_f->statement->grid()->setFocusedRecord(record);
        m_f->statement->H1Click();
        QVERIFY(opened);
        QCOMPARE(m_f->texts().count(texts::kBaglantiKurulamiyor), 1);
    }

    // twice: the second download replaces the first file, which it deletes
    // before it asks for the receipt
    void receiptIsWrittenWholeAndOpened()
    {
        int sirano = 0;
        const int idno = demoCollection(*m_f, true, &sirano);
        // The receipt file is named sanalposodeme<sirano>.pdf; removing it first means the first
        // click must create it.
        const QString path = Tayrinti_tahsilat::dekontYolu(sirano);
        QCOMPARE(QFileInfo(path).fileName(), u"sanalposodeme%1.pdf"_s.arg(sirano));
        QFile::remove(path);
        QVERIFY(showStatement());
        whenModal<Tayrinti_tahsilat>([&](Tayrinti_tahsilat *w) {
            w->belgeyaz()->click();
            // Each successful download hands the same path to the document opener.
            QCOMPARE(m_f->opened, QStringList{path});
            QFile first(path);
            QVERIFY(first.open(QIODevice::ReadOnly));
            QVERIFY(first.readAll().startsWith("%PDF"));
            first.close();
            // a card receipt is the user's alone (the owner's, group's and others' bits)
            QCOMPARE(first.permissions() & 0x7077, QFileDevice::ReadOwner | QFileDevice::WriteOwner);
            // something else in its place: the next download must not leave it
            QVERIFY(first.open(QIODevice::WriteOnly | QIODevice::Truncate));
            first.write("not a receipt");
            first.close();
            w->belgeyaz()->click();
            QCOMPARE(m_f->opened, (QStringList{path, path}));
            QVERIFY(first.open(QIODevice::ReadOnly));
            QVERIFY(first.readAll().startsWith("%PDF"));
            w->reject();
        });
        openLine(idno);
        // One request per click, each naming the payment's sirano as the first parameter.
        QCOMPARE(m_f->requests(u"SAnalPosPdfVer"_s).size(), 2);
        QCOMPARE(m_f->requests(u"SAnalPosPdfVer"_s).at(0).params.at(0).value.toInteger(), sirano);
        QVERIFY(m_f->shown.isEmpty());
    }

    void brokenReceiptLeavesNoFile_data()
    {
        QTest::addColumn<QString>("answer");
        QTest::addColumn<QString>("message");
        QTest::newRow("cut short") << u"short"_s << u"Dekont eksik geldi ya da kaydedilemedi; açılmadı."_s;
        QTest::newRow("longer than announced") << u"long"_s << u"Dekont eksik geldi ya da kaydedilemedi; açılmadı."_s;
        QTest::newRow("cut on a block boundary") << u"block"_s << u"Dekont eksik geldi ya da kaydedilemedi; açılmadı."_s;
        QTest::newRow("no document") << u"none"_s << u"Bu ödemenin dekontu bulunamadı."_s;
        QTest::newRow("refused") << u"refused"_s << u"Dekont verilemedi"_s;
    }
    void brokenReceiptLeavesNoFile()
    {
        QFETCH(QString, answer);
        QFETCH(QString, message);
        int sirano = 0;
        const int idno = demoCollection(*m_f, true, &sirano);
        const QString path = Tayrinti_tahsilat::dekontYolu(sirano);
        {
            // an earlier download of the same receipt
            QFile old(path);
            // An earlier receipt on disk lets the test check that a failed download removes it as
            // well.
            QDir().mkpath(QFileInfo(path).absolutePath());
            QVERIFY(old.open(QIODevice::WriteOnly));
            old.write("%PDF old");
        }
        // Only the PDF request is changed. For each case, the stream at ordinal 2 becomes half its
        // bytes, four bytes longer, just its first 1024 bytes, or empty; for "none", ordinal 1 is
        // also set to 0, and "refused" replaces the whole answer with a failure.
        m_f->setAlter([answer](const wire::Request &r, wire::Response &response) {
            if (!r.command.endsWith(u".SAnalPosPdfVer"_s))
                return;
            if (answer == u"refused"_s) {
                response = wire::Response::failure(u"Dekont verilemedi"_s);
                return;
            }
            for (wire::Param &p : response.values) {
                if (p.ordinal == 2) {
                    const QByteArray bytes = p.value.bytes();
                    if (answer == u"short"_s)
                        p.value = wire::Value::stream(bytes.left(bytes.size() / 2));
                    else if (answer == u"long"_s)
                        p.value = wire::Value::stream(bytes + "tail");
                    else if (answer == u"block"_s)
                        p.value = wire::Value::stream(bytes.left(1024));
                    else
                        p.value = wire::Value::stream(QByteArray());
                }
                if (p.ordinal == 1 && answer == u"none"_s)
                    p.value = wire::Value::int64(0);
            }
        });
        QVERIFY(showStatement());
        whenModal<Tayrinti_tahsilat>([&](Tayrinti_tahsilat *w) {
            w->belgeyaz()->click();
            w->reject();
        });
        openLine(idno);
        // Every broken answer leaves no receipt and opens nothing, with exactly one message.
        QVERIFY(!QFile::exists(path));
        QVERIFY(m_f->opened.isEmpty());
        QCOMPARE(m_f->texts(), QStringList{message});
        // nothing half-written beside it either
        QCOMPARE(QDir(QFileInfo(path).absolutePath()).entryList({u"sanalposodeme*"_s}, QDir::Files), QStringList());
    }

    // the dealer's statement and an invoice in the program's own window
    void screenshotsOfTheProgramWindow()
    {
        // The real main window with the dealer device, signed in, sized 1366 × 768 for the saved
        // images.
        SignInFixture::useDevice("VARKO-DEMO-BAYI");
        TForm1 w;
        installPages(w);
        answerSignIn(u"BAYI"_s, u"1234"_s);
        QVERIFY(w.GirisYap());
        w.resize(1366, 768);
        w.show();
        // the opening advertisements the start-up brings are closed at once
        QPointer<QTimer> advertisements =
            whenModal<Tacilisreklam>([](Tacilisreklam *window) { window->Button1xxx->click(); });
        const auto stopWaiting = qScopeGuard([&] { delete advertisements; });
        w.BaslangicYuklemeleriniBaslat();
        auto *page = w.host().findChild<StatementPage *>();
        QVERIFY(page);
        QSignalSpy loaded(page, &StatementPage::loaded);
        w.tabs()->setCurrentWidget(w.host().pageWidget(PageHost::Statement));
        QVERIFY(loaded.wait(15000));
        // More than eight lines, so the image shows a filled statement.
        QVERIFY(page->ekstre().recordCount() > 8);
        // Gives the window 200 ms of event processing before it is grabbed.
        QTest::qWait(200);
        QDir().mkpath(QStringLiteral(VARKO_SCREENSHOTS));
        w.grab().save(QStringLiteral(VARKO_SCREENSHOTS "/statement.png"));

        const int record = page->ekstre().locate(u"TURADI", u"Satış Faturası"_s);
        bool opened = false;
        whenModal<Tayrinti_fatura>([&](Tayrinti_fatura *f) {
            opened = true;
            // the size the window takes on a 1366 × 768 screen
            f->setGeometry(40, 75, 1366 - 80, 768 - 150);
            QTest::qWait(200);
            f->grab().save(QStringLiteral(VARKO_SCREENSHOTS "/invoice.png"));
            f->reject();
        });
        page->grid()->setFocusedRecord(record);
        page->H1Click();
        QVERIFY(opened);

        // Record of the first card-paid demo collection, looked up by its IDNO.
        const int card = page->ekstre().locate(u"IDNO", demoCollection(*m_f, true));
        whenModal<Tayrinti_tahsilat>([&](Tayrinti_tahsilat *t) {
            QTest::qWait(200);
            t->grab().save(QStringLiteral(VARKO_SCREENSHOTS "/collection.png"));
            t->reject();
        });
        page->grid()->setFocusedRecord(card);
        page->H1Click();
    }
};

// Runs the test class with its own application object and an event loop for the asynchronous
// loads.
QTEST_MAIN(TestCariEkstre)
#include "tst_cariekstre.moc"
