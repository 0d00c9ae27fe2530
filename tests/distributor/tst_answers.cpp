// Every tabular answer of the application server against its answer
// table, over a real socket on the demo store: the packet's fields are the
// table's, and every row is a row of the table's own SELECT with each
// field holding its column's value, read by alias.

#include "answercheck.h"
#include "fixture.h"

#include <distributor/answers.h>

#include <QSet>

#include <functional>

using namespace Qt::StringLiterals;
using distributor::AnswerTable;
using wire::Value;

using Inputs = std::function<QList<Value>()>;
// Lets a std::function and a table pointer travel as QTest data columns.
Q_DECLARE_METATYPE(Inputs)
Q_DECLARE_METATYPE(const AnswerTable *)

class TestAnswers : public QObject
{
    Q_OBJECT

private:
    // One answer: the call, its table, and what the table's SELECT needs
    // after its FROM to give the rows the answer can hold. Most need
    // nothing (every row of the FROM); aggregated ones their grouping.
    struct Case
    {
        // The data row name; it is a const char * so it can go to QTest::newRow as it is.
        const char *name;
        QString method;
        // A function, not a list: it runs only in the test, after initTestCase has found the ids
        // it captures by reference through this, and before the call is made.
        Inputs inputs;
        const AnswerTable *table;
        // The text that goes after the table's FROM through AnswerTable::select, such as a GROUP
        // BY for aggregated answers.
        QString rest;
        // Positional bind values for the table's SELECT, added in order. Only the tab counters
        // case needs them (1001 and 0).
        QVariantList binds;
    };

    std::unique_ptr<DistributorFixture> f;
    wire::TSonucBilgisi dealer;
    // The ids below are found in initTestCase; if any of them stays zero, the case fails there.
    int order = 0;
    int invoice = 0;
    int collection = 0;
    int movedStock = 0;
    int openCustomer = 0;

    // f->session also makes the device the current user. A carino of -1 keeps the record's own
    // customer; any other value, including 0 for the reports, replaces it.
    Value session(const QString &device, int carino = -1)
    {
        wire::TSonucBilgisi s = f->session(device);
        if (carino >= 0)
            s.setCARINO(carino);
        return DistributorFixture::object(s);
    }

    QList<Case> cases()
    {
        namespace answers = distributor::answers;
        // customer(n) gives Inputs that send the single integer n.
        const auto customer = [](int carino) { return Inputs([carino] { return QList<Value>{Value::integer(carino)}; }); };
        const Inputs none = [] { return QList<Value>{}; };
        const Inputs reportRange = [this] {
            return QList<Value>{session(kRep2, 0), Value::real(1.0), Value::real(1e5)};
        };
        // Several methods share one answer table (stockList, orderLines, customers), while the
        // coverage check below goes by method name only.
        return {
            {"stock search", u"StokAraGetirBelvo"_s,
             [this] { return QList<Value>{Value::string(u"FILTRE"_s), session(kRep, 1001)}; }, &answers::stockList(), {},
             {}},
            {"stock search, first page", u"StokAraIlkSayfa"_s,
             [this] { return QList<Value>{Value::string(u"FILTRE"_s), session(kRep, 1001)}; }, &answers::stockList(), {},
             {}},
            {"new stocks", u"YenilerVer2"_s, customer(1001), &answers::stockList(), {}, {}},
            {"campaign stocks", u"KampanyaliVer2"_s,
             [] { return QList<Value>{Value::integer(1001), Value::integer(1)}; }, &answers::stockList(), {}, {}},
            {"stock movements", u"StokHareketVer"_s,
             [this] { return QList<Value>{Value::integer(1001), Value::integer(movedStock)}; },
             &answers::stockMovements(), {}, {}},
            {"tab counters", u"BalonGetir"_s, [this] { return QList<Value>{session(kDealer)}; },
             &answers::tabCounters(), {}, {1001, 0}},
            {"basket", u"SepetVer2"_s, customer(1001), &answers::basket(), {}, {}},
            {"delivery kinds", u"TeslimVer"_s, none, &answers::deliveryKinds(), {}, {}},
            {"cargo kinds", u"KargoVer"_s, none, &answers::cargoKinds(), {}, {}},
            {"cargo firms", u"KargolarVer"_s, customer(1), &answers::cargoFirms(), {}, {}},
            {"previous orders", u"OncekiSiparisler"_s, customer(1001), &answers::previousOrders(), {}, {}},
            {"order lines", u"SiparisAyrintisi2"_s,
             [this] { return QList<Value>{Value::integer(1001), Value::integer(order)}; }, &answers::orderLines(), {}, {}},
            {"open balances", u"BakiyelerVer2"_s, [this] { return QList<Value>{Value::integer(openCustomer)}; },
             &answers::orderLines(), {}, {}},
            {"all orders of every stock", u"TumSiparislerVer"_s,
             [] { return QList<Value>{Value::integer(1001), Value::integer(0)}; }, &answers::orderLines(), {}, {}},
            {"statement", u"CariEkstreVer"_s, customer(1001), &answers::statement(), {}, {}},
            {"invoice lines", u"FaturaGetir"_s,
             [this] { return QList<Value>{Value::integer(1001), Value::integer(invoice)}; }, &answers::invoiceLines(),
             {}, {}},
            {"invoice footer", u"FaturaAltGetir"_s, [this] { return QList<Value>{Value::integer(invoice)}; },
             &answers::invoiceFooter(), u"GROUP BY F.IDNO"_s, {}},
            {"collection lines", u"Tahsilat"_s, [this] { return QList<Value>{Value::integer(collection)}; },
             &answers::collectionLines(), {}, {}},
            {"customer search", u"CariAra"_s, [this] { return QList<Value>{session(kRep, 1001), Value::string(QString())}; },
             &answers::customers(), {}, {}},
            {"customers with a basket", u"CariSepetVer"_s,
             [this] { return QList<Value>{session(kRep, 1001), Value::integer(1)}; }, &answers::customers(), {}, {}},
            {"orders taken report", u"RaporAlinanSiparisler"_s, reportRange, &answers::ordersTaken(), {}, {}},
            // every order of the range (a type 2 representative sees all)
            {"best sellers report", u"RaporEnCokSatilanStoklar"_s, reportRange, &answers::bestSellers(),
             u"GROUP BY S.STOKNO, S.BARKOD, S.URETICIKODU, S.ADI, S.ANAGRUP"_s, {}},
        };
    }

    // Returns the first column of the first row, or 0 when there is none; with the queries' ORDER
    // BY this is the smallest matching number.
    int firstNumber(const QString &sql)
    {
        Query q(f->server().store().database(), sql);
        q.exec();
        return q.next() ? q.intValue(0) : 0;
    }

private slots:
    void initTestCase()
    {
        f = std::make_unique<DistributorFixture>();
        order = firstNumber(u"SELECT IDNO FROM SIPARIS WHERE CARINO = 1001 ORDER BY IDNO"_s);
        invoice = firstNumber(u"SELECT IDNO FROM HAREKET WHERE CARINO = 1001 AND TUR = 1 ORDER BY IDNO"_s);
        collection = firstNumber(u"SELECT H.IDNO FROM HAREKET H WHERE H.CARINO = 1001 AND"
                                 " EXISTS (SELECT 1 FROM TAHSILATSATIR T WHERE T.IDNO = H.IDNO) ORDER BY H.IDNO"_s);
        movedStock = firstNumber(u"SELECT F.STOKNO FROM FATURASATIR F JOIN HAREKET H ON H.IDNO = F.IDNO"
                                 " WHERE H.CARINO = 1001 ORDER BY F.SIRANO"_s);
        // A customer of salesman 1 with an order line where MIKTAR still exceeds TESLIMEDILEN, so
        // that BakiyelerVer2 has rows to answer with.
        openCustomer = firstNumber(u"SELECT O.CARINO FROM SIPARISSATIR L JOIN SIPARIS O ON O.IDNO = L.IDNO"
                                   " JOIN CARI C ON C.CARINO = O.CARINO"
                                   " WHERE L.MIKTAR - L.TESLIMEDILEN > 0 AND C.SATICINO = 1 ORDER BY O.CARINO"_s);
        QVERIFY(order && invoice && collection && movedStock && openCustomer);
    }

    // The distributor and its store go before the test application ends.
    void cleanupTestCase() { f.reset(); }

    // Each catalogue method whose result is a DataPacket or a Reader must appear in cases(), so a
    // new tabular method fails here until a case is added for it.
    void everyTabularMethodHasACase()
    {
        QSet<QString> covered;
        for (const Case &c : cases())
            covered.insert(c.method);
        QStringList missing;
        for (const wire::MethodSpec &m : wire::methodCatalogue()) {
            if ((m.result == wire::ValueKind::DataPacket || m.result == wire::ValueKind::Reader)
                && !covered.contains(m.name))
                missing << m.name;
        }
        QVERIFY2(missing.isEmpty(), qPrintable(missing.join(u", "_s)));
    }

    void everyAnswerRowIsARowOfItsSelect_data()
    {
        QTest::addColumn<QString>("method");
        QTest::addColumn<Inputs>("inputs");
        QTest::addColumn<const AnswerTable *>("table");
        QTest::addColumn<QString>("rest");
        QTest::addColumn<QVariantList>("binds");
        // One data row per case, named by the case's name.
        for (const Case &c : cases())
            QTest::newRow(c.name) << c.method << c.inputs << c.table << c.rest << c.binds;
    }

    void everyAnswerRowIsARowOfItsSelect()
    {
        QFETCH(QString, method);
        QFETCH(Inputs, inputs);
        QFETCH(const AnswerTable *, table);
        QFETCH(QString, rest);
        QFETCH(QVariantList, binds);
        // the representative of customer 1001 and of the open balances, who
        // is given every figure the tables hold
        const QList<Value> in = inputs();
        f->as(kRep);
        const wire::Response r = f->call(method, in);
        QVERIFY2(r.ok, qPrintable(r.error));
        // The answer packet sits at the method's result ordinal in the response.
        const wire::Table answer =
            wire::Table::fromPacket(r.at(wire::findMethod(wire::kCommandPrefix + method)->resultOrdinal())->bytes());
        // an empty answer would prove nothing
        QVERIFY(answer.rowCount() > 0);
        // The table's own SELECT runs directly on the store's database, not over the socket.
        QSqlQuery select(f->server().store().database());
        // The query is prepared so that the positional binds can be added.
        QVERIFY(select.prepare(table->select(rest)));
        for (const QVariant &v : std::as_const(binds))
            select.addBindValue(v);
        QVERIFY(select.exec());
        QStringList problems;
        // Every mismatch between the answer and the SELECT's rows is gathered into one failure
        // message, not just the first one.
        for (const AnswerMismatch &m : answerMismatches(*table, answer, select))
            problems << m.detail;
        QVERIFY2(problems.isEmpty(), qPrintable(problems.join(u"; "_s)));
    }
};

QTEST_MAIN(TestAnswers)
#include "tst_answers.moc"
