/*
 * Drives the representative's customer-selection dialog (Tseccari) against a fresh DeskFixture for
 * each test. It covers sign-in, the pipeline count buttons and their lists, the detail panel,
 * balances, report downloads and connection failures. A test answers any modal window by
 * registering a whenModal handler before the click or signal that opens it. It then checks what
 * the fixture recorded: the server requests, exit codes and shown messages. It also checks the
 * session's customer and the files in the documents folder. The documents opener is replaced in
 * init, so reports are recorded instead of opened.
 */
#include "deskfixture.h"

#include "tests/client/app/fakehost.h"

#include "distributor/store.h"

#include "client/app/await.h"
#include "client/app/documents.h"
#include "client/app/mainwindow.h"
#include "client/app/tabbadge.h"
#include "client/app/workstation.h"
#include "client/orders/bakiyesiparisler.h"
#include "client/rep/reportdownload.h"
#include "client/rep/representativedesk.h"
#include "client/rep/seccari.h"
#include "client/rep/tarihsec.h"
#include "client/widgets/datagrid.h"

#include "wire/decimal.h"

#include <QAction>
#include <QDir>
#include <QFile>
#include <QGroupBox>
#include <QLabel>
#include <QLineEdit>
#include <QMenu>
#include <QTemporaryDir>
#include <QTest>

namespace {

// the customers of the demo representative (type 1)
constexpr int kBaskentFren = 1004;
constexpr int kMarmaraFiltre = 1007;

// Scans the CARINO column row by row and returns the first matching record, or -1 when no row
// carries that number.
int recordOf(const widgets::DataSet &d, int carino)
{
    const int col = d.fieldIndex(u"CARINO");
    for (int r = 0; r < d.recordCount(); ++r) {
        if (d.value(r, col).toInt() == carino)
            return r;
    }
    return -1;
}

// The button captions hold the pipeline counts as text, so the tests compare them as strings.
QString buttonText(QWidget *w, const QString &name)
{
    return w->findChild<QPushButton *>(name)->text();
}

// Queues a handler for the next Ttarihsec modal, so it must be called before the action that opens
// the dialog. The dates are captured by value because the handler runs later, inside the modal
// loop. With accept false the dialog is rejected, which the cancelled-dates test relies on.
void answerDates(const QDate &d1, const QDate &d2, bool accept = true)
{
    whenModal<Ttarihsec>([=](Ttarihsec *dialog) {
        dialog->setTarihler(d1, d2);
        if (accept)
            dialog->findChild<QPushButton *>(u"sec"_s)->click();
        else
            dialog->reject();
    });
}

} // namespace

class TestSeccari : public QObject
{
    Q_OBJECT

private slots:
    // HOME is set before test mode is switched on, so the documents folder resolves under m_home.
    // The QVERIFY stops the run if it does not. m_home exists from the test object's construction,
    // so its path is already valid here.
    void initTestCase()
    {
        // the documents folder of this run, where the reports land
        qputenv("HOME", QFile::encodeName(m_home.path()));
        QStandardPaths::setTestModeEnabled(true);
        QVERIFY(BelgelerKlasoruAl().startsWith(m_home.path()));
        QDir().mkpath(BelgelerKlasoruAl());
    }

    // Each test gets its own fixture, so its recorded requests, exitCodes and shown messages start
    // empty. m_bilgi is also refetched here, so a test that changes its CARINO does not affect the
    // next one. The opener only records the path and reports success, as if a viewer had opened
    // the file.
    void init()
    {
        m_fixture = std::make_unique<DeskFixture>();
        QVERIFY2(m_fixture->started(), qPrintable(m_fixture->error()));
        m_bilgi = m_fixture->sessionOf(u"VARKO-DEMO-TEMSILCI"_s);
        QCOMPARE(m_bilgi.MusteriTipi(), 1);
        m_opened.clear();
        documents::setOpener([this](const QString &path) {
            m_opened << path;
            return true;
        });
    }
    void cleanup()
    {
        // The opener is dropped before the fixture goes, so no later document open reaches this
        // test's lambda and its captured this.
        documents::setOpener(nullptr);
        m_fixture.reset();
    }

    // The typed text has blanks around it and dotless ı letters, so the single CariAra request
    // proves both the trimming and the letter mapping.
    void representativeChoosesCustomerAtSignIn()
    {
        SignInFixture::useDevice("VARKO-DEMO-TEMSILCI");
        TForm1 w;
        installRepresentativeDesk(w.host());
        answerSignIn(u"TEMSILCI"_s, u"2345"_s);
        // -1 makes the row check fail if the selection dialog was never shown.
        int rows = -1;
        whenModal<Tseccari>([&](Tseccari *s) {
            auto *box = s->findChild<QLineEdit *>(u"NEdit1"_s);
            box->setText(u"  başkent fren sıstemlerı "_s);
            QTest::keyClick(box, Qt::Key_Return);
            rows = s->cariler().recordCount();
            s->findChild<QPushButton *>(u"sec"_s)->click();
        });
        // Sign-in only succeeds once the dialog's "sec" click has put the chosen customer into the
        // session.
        QVERIFY(w.GirisYap());
        QCOMPARE(rows, 1);
        // every dotless ı went out as i, the blanks around trimmed
        const QList<wire::Request> searches = m_fixture->requests(u"CariAra"_s);
        QCOMPARE(searches.size(), 1);
        QCOMPARE(searches[0].params.at(1).value.toString(), u"başkent fren sistemleri"_s);
        QCOMPARE(w.session().sbilgi().CARINO(), kBaskentFren);
        QCOMPARE(w.session().sbilgi().carikod(), u"120.01.004"_s);
        QCOMPARE(w.session().sbilgi().CariAdi(), u"Başkent Fren Sistemleri"_s);
        QVERIFY(m_fixture->exitCodes.isEmpty());

        w.show();
        // The start-up loads read the chosen customer, so the customer label must show the
        // selected name.
        w.BaslangicYuklemeleriniBaslat();
        QTRY_COMPARE_WITH_TIMEOUT(w.findChild<QLabel *>(u"cariadilbl"_s)->text(), u"Başkent Fren Sistemleri"_s,
                                  10000);
        QVERIFY(w.findChild<QPushButton *>(u"musteritus"_s)->isVisible());
        // the rest of the start-up loads end before their server goes, or a
        // later test would see their connection boxes
        QTRY_COMPARE_WITH_TIMEOUT(await::bodiesRunning(), false, 30000);
    }

    // Both rows end with the dialog's vazgec button; they differ only in how the dialog is
    // reached.
    void vazgecEndsTheProgram_data()
    {
        QTest::addColumn<bool>("atSignIn");
        QTest::newRow("after sign-in") << true;
        QTest::newRow("from Başka Cari Seç") << false;
    }
    // The fixture records an exit code of 0 instead of ending the process, so the test can check
    // the code afterwards.
    void vazgecEndsTheProgram()
    {
        QFETCH(bool, atSignIn);
        TForm1 w;
        installRepresentativeDesk(w.host());
        whenModal<Tseccari>([atSignIn](Tseccari *s) {
            // the ending is only recorded here, so the sign-in window is left
            // open behind; close it as the ended process would have
            if (atSignIn)
                whenModal<Tgirisform>([](Tgirisform *form) { form->reject(); });
            s->findChild<QPushButton *>(u"vazgec"_s)->click();
        });
        // The sign-in path must fail once vazgec is clicked, because no customer was chosen.
        if (atSignIn) {
            SignInFixture::useDevice("VARKO-DEMO-TEMSILCI");
            answerSignIn(u"TEMSILCI"_s, u"2345"_s);
            QVERIFY(!w.GirisYap());
        } else {
            // Without going through sign-in, the session is pointed at the fixture's port and
            // signed in by hand. The otherCustomerRequested signal then opens the dialog.
            w.session().bagc().setHostName(u"127.0.0.1"_s);
            w.session().bagc().setPort(m_fixture->port());
            SignInFixture::signInWith(w.session().bagc(), m_bilgi);
            w.session().sbilgi() = m_bilgi;
            emit w.host().otherCustomerRequested();
        }
        QVERIFY(!m_fixture->exitCodes.isEmpty());
        QCOMPARE(m_fixture->exitCodes.first(), 0);
    }

    // customerRow(0) gives the grid a single row whose number is 0. CariSec must then leave the
    // dialog open and the session unchanged.
    void signInEndsWithoutChoice()
    {
        // a customer number of 0 cannot be chosen; closing the window then
        // leaves the sign-in without a customer, which ends the program
        auto session = m_fixture->session(m_bilgi);
        Tseccari s(*session);
        s.show();
        // Replaces the listed customers with the one-row table, so no server search is needed.
        s.cariler().setTable(customerRow(0));
        s.grid()->setFocusedRecord(0);
        s.CariSec();
        QVERIFY(s.isVisible());
        QCOMPARE(session->sbilgi(), m_bilgi);
    }

    // The counts are first read straight from the distributor through a proxy. The button texts
    // loaded by SepetSayisiYaz and TusSonuclari are then compared against them.
    void pipelineCounters()
    {
        // the distributor's own counts, to hold the buttons against
        auto c = m_fixture->connection(m_bilgi);
        c->open();
        TServerMethods1Client proxy(c.get());
        const int basket = proxy.SepetSayisi(m_bilgi);
        const wire::TTusSonuclari t = proxy.TusSonuclariVer(m_bilgi).value();
        c->close();
        // A non-empty basket is needed, or the later empty-basket step would show nothing new.
        QVERIFY(basket > 0);

        auto session = m_fixture->session(m_bilgi);
        Tseccari s(*session);
        // Before TusSonuclari runs, the seen counter already reads 0.
        QCOMPARE(buttonText(&s, u"goruldutus"_s), u"0"_s);
        s.SepetSayisiYaz();
        s.TusSonuclari();
        QCOMPARE(buttonText(&s, u"sepettus"_s), QString::number(basket));
        QCOMPARE(buttonText(&s, u"alinditus"_s), QString::number(t.Alindi()));
        QCOMPARE(buttonText(&s, u"onaylanditus"_s), QString::number(t.Onaylandi()));
        QCOMPARE(buttonText(&s, u"goruldutus"_s), QString::number(t.Goruldu()));
        QCOMPARE(buttonText(&s, u"parcalihazirlandi"_s), QString::number(t.ParcaliHazirlandi()));
        QCOMPARE(buttonText(&s, u"hazirlanditus"_s), QString::number(t.Hazirlandi()));
        QCOMPARE(buttonText(&s, u"sevktus"_s), QString::number(t.SevkEdildi()));
        QCOMPARE(s.findChild<QPushButton *>(u"sepettus"_s)->toolTip(),
                 u"Sipariş sepetinde \r\nstok olan carileri listeler."_s);
        // Loading the counts must not fill the customer list.
        QVERIFY(s.cariler().isEmpty());

        // no basket anywhere: the button shows nothing, not "0"
        m_fixture->server().store().write([](QSqlDatabase &db) { distributor::Query(db, u"DELETE FROM SEPET"_s).exec(); });
        s.SepetSayisiYaz();
        QCOMPARE(buttonText(&s, u"sepettus"_s), QString());
    }

    // Each pipeline button maps to a state number, from 1 for the basket up to 7 for shipped, and
    // that number is sent as the second CariSepetVer argument.
    void pipelineLists_data()
    {
        QTest::addColumn<QString>("button");
        QTest::addColumn<int>("state");
        QTest::newRow("basket") << u"sepettus"_s << 1;
        QTest::newRow("received") << u"alinditus"_s << 2;
        QTest::newRow("approved") << u"onaylanditus"_s << 3;
        QTest::newRow("seen") << u"goruldutus"_s << 4;
        QTest::newRow("partly prepared") << u"parcalihazirlandi"_s << 5;
        QTest::newRow("prepared") << u"hazirlanditus"_s << 6;
        QTest::newRow("shipped") << u"sevktus"_s << 7;
    }
    // The expected table is fetched first. Then clearRequests makes sure only the dialog's own
    // CariSepetVer request is counted.
    void pipelineLists()
    {
        QFETCH(QString, button);
        QFETCH(int, state);
        auto c = m_fixture->connection(m_bilgi);
        c->open();
        const wire::Table expected = TServerMethods1Client(c.get()).CariSepetVer(m_bilgi, state);
        c->close();
        m_fixture->clearRequests();

        auto session = m_fixture->session(m_bilgi);
        Tseccari s(*session);
        s.show();
        s.findChild<QPushButton *>(button)->click();
        const QList<wire::Request> sent = m_fixture->requests(u"CariSepetVer"_s);
        QCOMPARE(sent.size(), 1);
        QCOMPARE(sent[0].params.at(1).value.toInteger(), state);
        QCOMPARE(sessionSent(sent[0]), m_bilgi);
        QCOMPARE(s.cariler().recordCount(), expected.rowCount());
        // The first row gets focus only when the list has rows, and the details box is shown under
        // the same condition.
        QCOMPARE(s.grid()->focusedRecord(), expected.rowCount() > 0 ? 0 : -1);
        QCOMPARE(s.findChild<QGroupBox *>(u"cariBilgileri"_s)->isVisible(), expected.rowCount() > 0);
    }

    // An empty search through sBitBtn2 lists all four customers. Focusing a row then fills the
    // detail labels from that record.
    void detailsFollowTheFocusedRow()
    {
        auto session = m_fixture->session(m_bilgi);
        Tseccari s(*session);
        s.SepetSayisiYaz();
        s.TusSonuclari();
        s.show();
        // The details box stays hidden until a row is focused.
        QVERIFY(!s.findChild<QGroupBox *>(u"cariBilgileri"_s)->isVisible());
        s.findChild<QPushButton *>(u"sBitBtn2"_s)->click();
        // an empty search lists every customer of the representative
        QCOMPARE(m_fixture->requests(u"CariAra"_s).last().params.at(1).value.toString(), QString());
        QCOMPARE(s.cariler().recordCount(), 4);
        const int row = recordOf(s.cariler(), kMarmaraFiltre);
        s.grid()->setFocusedRecord(row);
        auto label = [&](const QString &name) { return s.findChild<QLabel *>(name)->text(); };
        QCOMPARE(label(u"cariadi"_s), u"Marmara Filtre Dünyası"_s);
        QCOMPARE(label(u"ilce"_s), u"Nilüfer/Bursa"_s);
        QVERIFY(label(u"vergi"_s).startsWith(u"Nilüfer/"_s));
        // The balance label is the TLBAKIYE value formatted with the #,###,##0.00 pattern in the
        // current locale, then a space, then the row's DURUM.
        const double balance = s.cariler().value(row, s.cariler().fieldIndex(u"TLBAKIYE")).toDouble();
        const QString durum = s.cariler().value(row, s.cariler().fieldIndex(u"DURUM")).toString();
        QCOMPARE(label(u"bakiye"_s), wire::formatFloat(balance, u"#,###,##0.00"_s, QLocale()) + u' ' + durum);
        // The CARIKOD footer carries the record count, here 4.
        QVERIFY(s.grid()->footerText(u"CARIKOD").contains(u'4'));
        // the other fields stay off screen; the panel gets room of its own
        QVERIFY(shownOnScreen(s.grid(), u"PARCALIHAZIRLANDI"_s));
        for (const QString &hidden : {u"CARINO"_s, u"YETKILI"_s, u"KOD1"_s, u"VADEKONTROLAY"_s})
            QVERIFY2(!shownOnScreen(s.grid(), hidden), qPrintable(hidden));
        QVERIFY(s.findChild<QGroupBox *>(u"cariBilgileri"_s)->width() > 0);

        // Fixed size, so the saved screenshot has the same layout on each run.
        s.resize(1200, 700);
        QDir().mkpath(QStringLiteral(VARKO_SCREENSHOTS));
        s.grab().save(QStringLiteral(VARKO_SCREENSHOTS "/customerselection.png"));
    }

    void otherCustomerFromMainWindow_data()
    {
        QTest::addColumn<bool>("choose");
        QTest::newRow("another customer chosen") << true;
        QTest::newRow("closed without a choice") << false;
    }
    // The session starts on one customer. The modal handler either rejects the dialog or searches
    // and picks the other customer.
    void otherCustomerFromMainWindow()
    {
        QFETCH(bool, choose);
        FakePageHost host;
        m_bilgi.setCARINO(kBaskentFren);
        m_bilgi.setCariAdi(u"Başkent Fren Sistemleri"_s);
        host.useServer(m_fixture->port(), m_bilgi);
        installRepresentativeDesk(host);
        host.window()->show();
        host.showPage(PageHost::Basket);

        whenModal<Tseccari>([&](Tseccari *s) {
            if (!choose) {
                s->reject();
                return;
            }
            s->CariBul();
            s->grid()->setFocusedRecord(recordOf(s->cariler(), kMarmaraFiltre));
            s->findChild<QPushButton *>(u"sec"_s)->click();
        });
        // The signal opens the dialog synchronously, and the queued handler answers it.
        emit host.otherCustomerRequested();

        QCOMPARE(host.session().sbilgi().CARINO(), choose ? kMarmaraFiltre : kBaskentFren);
        QCOMPARE(host.session().sbilgi().CariAdi(),
                 choose ? u"Marmara Filtre Dünyası"_s : u"Başkent Fren Sistemleri"_s);
        // chosen or not, the pages follow the session's customer
        QCOMPARE(host.customerChanges, 1);
        QCOMPARE(host.shownPage(), PageHost::StockList);
        QVERIFY(m_fixture->exitCodes.isEmpty());
    }

    // B1 opens the balances window for the focused row's customer, not the session's. The session
    // record must stay as it was before.
    void balancesOfTheFocusedCustomer()
    {
        m_bilgi.setCARINO(kBaskentFren);
        // A copy taken before the dialog, to prove afterwards that the session's customer did not
        // change.
        const wire::TSonucBilgisi before = m_bilgi;
        auto session = m_fixture->session(m_bilgi);
        Tseccari s(*session);
        s.show();
        s.CariBul();
        s.grid()->setFocusedRecord(recordOf(s.cariler(), kMarmaraFiltre));
        m_fixture->clearRequests();
        bool maximised = false;
        QStringList shownColumns;
        bool priceItem = true;
        int lines = 0;
        // Reads the window's state inside the modal loop, then closes it with kapat, so trigger()
        // returns.
        whenModal<Tbakiyesiparisler>([&](Tbakiyesiparisler *b) {
            maximised = b->windowState().testFlag(Qt::WindowMaximized);
            for (const QString &key : {u"ILKFIYAT"_s, u"ELDEKI"_s, u"ALINANSIPARIS"_s, u"VERILENSIPARIS"_s,
                                       u"DURUM"_s}) {
                if (shownOnScreen(b->grid(), key))
                    shownColumns << key;
            }
            priceItem = b->findChild<QAction *>(u"fiyatDegistir"_s)->isVisible();
            lines = b->bakiyesepet().recordCount();
            b->showNormal();
            b->resize(1280, 720);
            QDir().mkpath(QStringLiteral(VARKO_SCREENSHOTS));
            b->grab().save(QStringLiteral(VARKO_SCREENSHOTS "/balances.png"));
            b->findChild<QPushButton *>(u"kapat"_s)->click();
        });
        s.findChild<QAction *>(u"B1"_s)->trigger();

        const QList<wire::Request> loads = m_fixture->requests(u"BakiyelerVer2"_s);
        QCOMPARE(loads.size(), 1);
        // The first BakiyelerVer2 argument is the focused customer's number.
        QCOMPARE(loads[0].params.at(0).value.toInteger(), kMarmaraFiltre);
        QVERIFY(lines > 0);
        QVERIFY(maximised);
        // ILKFIYAT is absent from the shown columns, and the price-change action is hidden.
        QCOMPARE(shownColumns, (QStringList{u"ELDEKI"_s, u"ALINANSIPARIS"_s, u"VERILENSIPARIS"_s, u"DURUM"_s}));
        QVERIFY(!priceItem);
        // the representative's own record still names its customer
        QCOMPARE(session->sbilgi(), before);
    }

    // Each expected name is rapor followed by the report number plus the customer number: 6 + 1234
    // gives rapor1240, 6 + 0 gives rapor6 and 7 + 1004 gives rapor1011.
    void reportFileNames_data()
    {
        QTest::addColumn<int>("report");
        QTest::addColumn<int>("customer");
        QTest::addColumn<QString>("name");
        QTest::newRow("summary of customer 1234") << 6 << 1234 << u"rapor1240.pdf"_s;
        QTest::newRow("receivables due dates") << 6 << 0 << u"rapor6.pdf"_s;
        QTest::newRow("purchase and sales table") << 7 << 1004 << u"rapor1011.pdf"_s;
    }
    void reportFileNames()
    {
        QFETCH(int, report);
        QFETCH(int, customer);
        QFETCH(QString, name);
        QCOMPARE(rapor::dosyaYolu(report, customer), QDir(BelgelerKlasoruAl()).filePath(name));
    }

    // The stream is 9 header bytes plus 3000, so 3009 bytes. Only the row whose announced size
    // matches exactly is kept. 2048 bytes against 3009, 3009 against 3008, and an announced size
    // of 0 are all discarded.
    void reportKeptOnlyWhenComplete_data()
    {
        QTest::addColumn<QByteArray>("stream");
        QTest::addColumn<qint64>("announced");
        QTest::addColumn<bool>("written");
        const QByteArray pdf = "%PDF-1.4 " + QByteArray(3000, 'x');
        QTest::newRow("complete") << pdf << qint64(pdf.size()) << true;
        QTest::newRow("shorter than announced") << pdf.left(2048) << qint64(pdf.size()) << false;
        QTest::newRow("longer than announced") << pdf << qint64(pdf.size() - 1) << false;
        QTest::newRow("nothing announced") << pdf << qint64(0) << false;
    }
    void reportKeptOnlyWhenComplete()
    {
        QFETCH(QByteArray, stream);
        QFETCH(qint64, announced);
        QFETCH(bool, written);
        const QString path = QDir(BelgelerKlasoruAl()).filePath(u"rapor-test.pdf"_s);
        // Starting from no file means an existing file can only come from this call.
        QFile::remove(path);
        QCOMPARE(documents::saveComplete(stream, announced, path), written);
        QCOMPARE(QFile::exists(path), written);
        if (written) {
            QFile f(path);
            QVERIFY(f.open(QIODevice::ReadOnly));
            QCOMPARE(f.readAll(), stream);
        }
        // nothing half-written is left beside it
        QCOMPARE(QDir(BelgelerKlasoruAl()).entryList({u"rapor-test*"_s}, QDir::Files).size(), written ? 1 : 0);
    }

    // C1 reports on the focused customer and CariAlSatTablosuSatcl1 on the session's. The
    // receivables report sends customer 0 and the representative's user code instead of a name.
    // File names again follow report plus customer, for example 6 + 1007 gives rapor1013.
    void reportsFromTheMenu_data()
    {
        QTest::addColumn<QString>("item");
        QTest::addColumn<bool>("twoDates");
        QTest::addColumn<int>("report");
        QTest::addColumn<int>("customer");
        QTest::addColumn<QString>("representative");
        QTest::addColumn<QString>("file");
        QTest::newRow("customer summary") << u"C1"_s << false << 6 << kMarmaraFiltre << u"Ahmet Yılmaz"_s
                                          << u"rapor1013.pdf"_s;
        QTest::newRow("purchase and sales table of the session's customer")
            << u"CariAlSatTablosuSatcl1"_s << true << 7 << kBaskentFren << u"Ahmet Yılmaz"_s << u"rapor1011.pdf"_s;
        QTest::newRow("receivables due dates") << u"CariTopluAlacakVadeleri1"_s << false << 6 << 0 << u"TEMSILCI"_s
                                               << u"rapor6.pdf"_s;
    }
    void reportsFromTheMenu()
    {
        QFETCH(QString, item);
        QFETCH(bool, twoDates);
        QFETCH(int, report);
        QFETCH(int, customer);
        QFETCH(QString, representative);
        QFETCH(QString, file);
        // The session's customer differs from the focused one, so each row shows which of the two
        // is sent.
        m_bilgi.setCARINO(kBaskentFren);
        const QString path = QDir(BelgelerKlasoruAl()).filePath(file);
        // an old report of the same name is replaced
        {
            QFile old(path);
            QVERIFY(old.open(QIODevice::WriteOnly));
            old.write("old");
        }
        auto session = m_fixture->session(m_bilgi);
        Tseccari s(*session);
        s.show();
        s.CariBul();
        s.grid()->setFocusedRecord(recordOf(s.cariler(), kMarmaraFiltre));
        // Cleared after the search, so only the single RaporGetir request is counted.
        m_fixture->clearRequests();

        const QDate d1(2026, 11, 1);
        const QDate d2(2026, 11, 30);
        // Must be queued before the trigger, because a report item opens the date dialog modally.
        answerDates(d1, d2);
        s.findChild<QAction *>(item)->trigger();

        const QList<wire::Request> sent = m_fixture->requests(u"RaporGetir"_s);
        QCOMPARE(sent.size(), 1);
        const QList<wire::Param> &p = sent[0].params;
        // The report number appears as both the first and second argument, followed by the company
        // number, the customer and the representative text.
        QCOMPARE(p.at(0).value.toInteger(), report);
        QCOMPARE(p.at(1).value.toInteger(), report);
        QCOMPARE(p.at(2).value.toInteger(), m_bilgi.Sirano());
        QCOMPARE(p.at(3).value.toInteger(), customer);
        QCOMPARE(p.at(4).value.toString(), representative);
        // Dates travel as OLE date doubles. A single-date report sends the first date in both date
        // arguments.
        QCOMPARE(wire::fromOleDate(p.at(5).value.toDouble()).date(), d1);
        QCOMPARE(wire::fromOleDate(p.at(6).value.toDouble()).date(), twoDates ? d2 : d1);
        // The opener is called exactly once, with the path of the downloaded file.
        QCOMPARE(m_opened, QStringList{path});
        QFile f(path);
        QVERIFY(f.open(QIODevice::ReadOnly));
        QVERIFY(f.readAll().startsWith("%PDF"));
    }

    // a refused report leaves no file, opens nothing and says why
    void refusedReportLeavesNoFileAndIsReported()
    {
        // the session has no customer: the distributor refuses this report
        m_bilgi.setCARINO(0);
        // An old file at the report's path must be removed by the refusal.
        const QString path = rapor::dosyaYolu(7, 0);
        {
            QFile old(path);
            QVERIFY(old.open(QIODevice::WriteOnly));
            old.write("old");
        }
        auto session = m_fixture->session(m_bilgi);
        Tseccari s(*session);
        s.show();
        s.CariBul();
        answerDates(QDate::currentDate(), QDate::currentDate());
        s.findChild<QAction *>(u"CariAlSatTablosuSatcl1"_s)->trigger();
        QCOMPARE(m_fixture->requests(u"RaporGetir"_s).size(), 1);
        QVERIFY(!QFile::exists(path));
        QVERIFY(m_opened.isEmpty());
        // One error message is shown for the refusal.
        QCOMPARE(m_fixture->shown.size(), 1);
        QCOMPARE(m_fixture->shown[0].type, MesajTipi::Hata);
        QVERIFY(!m_fixture->shown[0].text.isEmpty());
    }

    // with no viewer on the desktop the report is still there: say where
    void reportWithoutViewerSaysWhereItIs()
    {
        // An opener that reports failure stands for a desktop with no viewer. An informational
        // message is then expected, naming the native path.
        documents::setOpener([](const QString &) { return false; });
        auto session = m_fixture->session(m_bilgi);
        Tseccari s(*session);
        s.show();
        s.CariBul();
        s.grid()->setFocusedRecord(recordOf(s.cariler(), kMarmaraFiltre));
        answerDates(QDate::currentDate(), QDate::currentDate());
        s.findChild<QAction *>(u"C1"_s)->trigger();
        const QString path = rapor::dosyaYolu(6, kMarmaraFiltre);
        QVERIFY(QFile::exists(path));
        QCOMPARE(m_fixture->shown.size(), 1);
        QCOMPARE(m_fixture->shown[0].type, MesajTipi::Bilgi);
        QVERIFY2(m_fixture->shown[0].text.contains(QDir::toNativeSeparators(path)), qPrintable(m_fixture->shown[0].text));
    }

    // Rejecting the date dialog must stop the report before any RaporGetir request.
    void cancelledDatesRequestNothing()
    {
        auto session = m_fixture->session(m_bilgi);
        Tseccari s(*session);
        s.show();
        s.CariBul();
        m_fixture->clearRequests();
        answerDates(QDate::currentDate(), QDate::currentDate(), false);
        s.findChild<QAction *>(u"CariTopluAlacakVadeleri1"_s)->trigger();
        QVERIFY(m_fixture->requests(u"RaporGetir"_s).isEmpty());
        QVERIFY(m_opened.isEmpty());
    }

    // The session points at local port 1 with a 500 ms connect timeout, so the search fails
    // quickly. The dialog must stay open with its dataset inactive.
    void failedConnectionIsReported()
    {
        Session dead;
        dead.bagc().setHostName(u"127.0.0.1"_s);
        dead.bagc().setPort(1); // nothing listens there
        dead.bagc().setConnectTimeout(500);
        dead.sbilgi() = m_bilgi;
        // dead is not from the fixture, but the failure is expected in m_fixture->shown, so shown
        // messages are evidently collected per process and not per connection.
        Tseccari s(dead);
        s.show();
        s.CariBul();
        QCOMPARE(m_fixture->shown.size(), 1);
        QCOMPARE(m_fixture->shown[0].type, MesajTipi::Hata);
        QVERIFY(!m_fixture->shown[0].text.isEmpty());
        QVERIFY(s.isVisible());
        QVERIFY(!s.cariler().isActive());
    }

private:
    // Builds a one-row table with CARINO, CARIKOD and CARIADI, in the field order the writer calls
    // expect.
    static wire::Table customerRow(int carino)
    {
        wire::PacketWriter w({{u"CARINO"_s, wire::FieldType::Integer, 0},
                              {u"CARIKOD"_s, wire::FieldType::String, 20},
                              {u"CARIADI"_s, wire::FieldType::String, 50}});
        w.integer(carino).text(u"X"_s).text(u"Y"_s);
        return wire::Table::fromPacket(w.finish());
    }

    // Lives for the whole run, so HOME and the documents folder stay valid across tests.
    QTemporaryDir m_home;
    // Recreated in init and released in cleanup.
    std::unique_ptr<DeskFixture> m_fixture;
    wire::TSonucBilgisi m_bilgi;
    // Paths handed to the opener during the current test.
    QStringList m_opened;
};

QTEST_MAIN(TestSeccari)
#include "tst_seccari.moc"
