// The demo accounts as their representatives meet them: every customer's
// statement holds invoices, collections and a card payment whose receipt
// arrives, its closing balance is the balance text, and exactly one
// account (the demo dealer's) has an overdue warning.

#include "fixture.h"

#include <distributor/passwords.h>
#include <distributor/service.h>

#include <wire/decimal.h>

#include <cmath>

using namespace Qt::StringLiterals;
using wire::Value;

namespace {

// The statement test's data rows and the overdue loop both walk customers 1001 up to 1000 +
// kCustomers, that is 1001 to 1012.
constexpr int kCustomers = 12; // the small store
// The only customer whose CariVadeGunGecmismiBul answer must start with "Vadesi "; every other
// customer's answer must be empty.
constexpr int kOverdueCustomer = 1001;

// Rounds to two places before scaling so that sums are kept in integer cents. For example, 0.1 +
// 0.2 added as doubles is not exactly 0.3, but as cents it is 10 + 20 = 30.
qint64 cents(double amount)
{
    return std::llround(wire::round2(amount) * 100);
}

} // namespace

class TestAccount : public QObject
{
    Q_OBJECT

private:
    // Built once in initTestCase and shared by every test function and data row, so users and
    // devices made by earlier rows are still there for later ones.
    std::unique_ptr<DistributorFixture> f;

    // the account is looked at by a representative of its salesman, made
    // for the test where the demo has none
    void asRepresentativeOf(int carino)
    {
        // Reads the customer's salesman straight from the store's database, without going through
        // any RPC method.
        Query q(f->server().store().database(), u"SELECT SATICINO FROM CARI WHERE CARINO = ?"_s);
        q.bind(carino).exec();
        // A failure here only returns from this helper, and the calling test goes on from its next
        // line.
        QVERIFY(q.next());
        const int saticino = q.intValue(0);
        // For example, salesman 1 gives the user TEMSILCI101 on the device TEST-TEMSILCI101.
        const QString name = u"TEMSILCI%1"_s.arg(saticino + 100);
        const QString device = u"TEST-"_s + name;
        // The helper runs once per data row and once per customer in the overdue loop, so an
        // existing device is reused. Customers who share a salesman therefore share one
        // representative.
        f->server().store().write([&](QSqlDatabase &db) {
            Query known(db, u"SELECT 1 FROM CIHAZ WHERE BILGISAYARID = ?"_s);
            known.bind(device).exec();
            if (known.next())
                return;
            // RETURNING SIRANO hands back the new user's key, which the CIHAZ insert below links
            // the device to.
            Query user(db, u"INSERT INTO KULLANICI (ADI, SIFREOZETI, AKTIF, TIP, CARINO, SATICINO, MAIL, VERSIYON)"
                           " VALUES (?, ?, 1, 1, 0, ?, '', 1) RETURNING SIRANO"_s);
            // The plain password "1" is the one given to as() below, so the sign-in only holds if
            // it matches this hash.
            user.bind(name).bind(distributor::passwords::hash(u"1"_s, 1000)).bind(saticino).exec();
            user.next();
            Query(db, u"INSERT INTO CIHAZ (BILGISAYARID, KULLANICI) VALUES (?, ?)"_s).bind(device).bind(user.intValue(0)).exec();
        });
        // Drops any cached connection of the device, signs in again, and makes this user the one
        // that calls without a session record go as.
        f->as(device, name, u"1"_s);
    }

private slots:
    // One distributor with its own temporary store serves the whole test case.
    void initTestCase() { f = std::make_unique<DistributorFixture>(); }

    void everyStatementHasItsKindsOfLines_data()
    {
        QTest::addColumn<int>("carino");
        for (int carino = 1001; carino < 1001 + kCustomers; ++carino)
            QTest::newRow(qPrintable(QString::number(carino))) << carino;
    }
    void everyStatementHasItsKindsOfLines()
    {
        QFETCH(int, carino);
        // The calls below carry no session record, so they go over the current user's connection,
        // which must be this representative's.
        asRepresentativeOf(carino);
        const wire::Table t = f->table(u"CariEkstreVer"_s, {Value::integer(carino)});
        int invoices = 0;
        int collections = 0;
        int receipts = 0;
        // A running debit-minus-credit total in cents over every statement line.
        qint64 balance = 0;
        for (int r = 0; r < t.rowCount(); ++r) {
            const QString kind = t.stringValue(r, t.indexOf(u"TURADI"));
            const int idno = t.intValue(r, t.indexOf(u"IDNO"));
            balance += cents(t.floatValue(r, t.indexOf(u"BORC"))) - cents(t.floatValue(r, t.indexOf(u"ALACAK")));
            // Any kind that contains "Fatura" counts as an invoice, and FaturaGetir on its IDNO
            // must give at least one line.
            if (kind.contains(u"Fatura"_s)) {
                ++invoices;
                QVERIFY(f->table(u"FaturaGetir"_s, {Value::integer(carino), Value::integer(idno)}).rowCount() > 0);
            }
            // Only the exact kind "Tahsilat" counts as a collection.
            if (kind != u"Tahsilat"_s)
                continue;
            ++collections;
            // A collection with no card payment gives zero or less and is not counted as a
            // receipt.
            const int sirano = f->result(u"SanalposSiranoVer"_s, {Value::integer(idno)}).toInteger();
            if (sirano <= 0)
                continue;
            const wire::Response pdf = f->call(u"SAnalPosPdfVer"_s, {Value::integer(sirano)});
            QVERIFY2(pdf.ok, qPrintable(pdf.error));
            // The receipt answer holds its byte count at position 1 and the PDF bytes at position
            // 2, and the two must agree.
            const Value *count = pdf.at(1);
            const Value *stream = pdf.at(2);
            QVERIFY(count && stream);
            QVERIFY(count->toInt64() > 0);
            QCOMPARE(qint64(stream->bytes().size()), count->toInt64());
            QVERIFY(stream->bytes().startsWith("%PDF"));
            ++receipts;
        }
        // Each customer must have at least one invoice, one collection and one receipt.
        QVERIFY(invoices > 0);
        QVERIFY(collections > 0);
        QVERIFY(receipts > 0);
        // what the statement ends on is what the payment page is given
        const QString text = f->result(u"CariDurumVer"_s, {Value::integer(carino)}).toString();
        // The cents go back to money for the comparison. For example, 123456 cents becomes 1234.56
        // before moneyText.
        QCOMPARE(text, distributor::moneyText(balance / 100.0));
    }

    void onlyTheDemoDealerIsOverdue()
    {
        for (int carino = 1001; carino < 1001 + kCustomers; ++carino) {
            // Each customer switches to the representative of its own salesman before the call.
            asRepresentativeOf(carino);
            const QString warning = f->result(u"CariVadeGunGecmismiBul"_s, {Value::integer(carino)}).toString();
            if (carino == kOverdueCustomer)
                QVERIFY2(warning.startsWith(u"Vadesi "_s), qPrintable(warning));
            else
                QVERIFY2(warning.isEmpty(), qPrintable(u"%1: %2"_s.arg(carino).arg(warning)));
        }
    }
};

QTEST_MAIN(TestAccount)
#include "tst_account.moc"
