// Attacks against the distributor over TLS, as a review ran them: a
// connection that proved nobody, a dealer reaching for what is another
// customer's or setting his own price, a representative reaching past his
// customers, guessing a password. Each is refused with a Turkish text and
// leaves the store as it was.

#include "fixture.h"

#include <distributor/passwords.h>

#include <QCryptographicHash>
#include <QDir>
#include <QFileInfo>
#include <QSqlRecord>
#include <QSslSocket>

#include <functional>
#include <map>

using namespace Qt::StringLiterals;
using wire::Value;

using Inputs = std::function<QList<Value>()>;
// Registers the generator type with Qt's meta-type system. Without it, QTest::addColumn<Inputs>
// and QFETCH could not carry the std::function through the data table.
Q_DECLARE_METATYPE(Inputs)

class TestSecurity : public QObject
{
    Q_OBJECT

private:
    // One fixture serves the whole test case, so every row of every test runs against the same
    // server and store. guessingIsThrottled builds its own fixture instead.
    std::unique_ptr<DistributorFixture> f;
    wire::TSonucBilgisi dealer;
    wire::TSonucBilgisi rep;  // acting for 1001
    wire::TSonucBilgisi rep2; // acting for 1002
    // The stock used to build basket lines: the lowest STOKNO with KAMPANYA = 0. barcode and
    // listedPrice read its other columns.
    int stock = 0;
    // Taken as the highest SIRANO in 1001's basket right after initTestCase adds a line. The
    // dealer's price-change row points at it.
    int ownLine = 0; // a line of 1001's basket
    // records of customer 1002, who is neither the dealer's nor the representative's
    int foreignLine = 0;
    // Unlike the basket line, which initTestCase creates if it is missing, the order, invoice,
    // collection and receipt must already come from the seeded store. A zero here stops the test
    // case.
    int foreignOrder = 0;
    int foreignInvoice = 0;
    int foreignCollection = 0;
    int foreignReceipt = 0;
    // connections that proved nothing, by what they opened with
    std::map<QString, std::unique_ptr<wire::RpcClient>> unproven;

    // Returns the first column of the first row, or 0 when the query gives no row. Callers read 0
    // as "none found".
    int firstNumber(const QString &sql)
    {
        Query q(f->server().store().database(), sql);
        q.exec();
        return q.next() ? q.intValue(0) : 0;
    }

    // every table a method writes, row by row
    QByteArray storeContents()
    {
        // SHA-256 over the seven tables. Values are separated by '|' and rows end with a newline,
        // and rows are ordered by their first column. A row added, removed or changed in these
        // tables changes the digest. Writes to any other table would not show here.
        QCryptographicHash hash(QCryptographicHash::Sha256);
        for (const char *table : {"SEPET", "SEPETSILINEN", "SIPARIS", "SIPARISSATIR", "GIDENMAIL", "KULLANICI", "CIHAZ"}) {
            QSqlQuery q(f->server().store().database());
            q.exec(u"SELECT * FROM %1 ORDER BY 1"_s.arg(QString::fromLatin1(table)));
            while (q.next()) {
                for (int c = 0; c < q.record().count(); ++c)
                    hash.addData(q.value(c).toString().toUtf8() + '|');
                hash.addData("\n");
            }
        }
        return hash.result();
    }

    // Shorthand for wrapping a session record as an object value.
    static Value obj(const wire::TSonucBilgisi &s) { return DistributorFixture::object(s); }

    // a value of each input kind the method takes, so that the request
    // passes the catalogue's check and reaches the method
    QList<Value> plausibleInputs(const wire::MethodSpec &m)
    {
        // Builds one value for each input parameter in catalogue order; output parameters are
        // skipped. An integer named carino gets 1001 and any other integer gets 1. Strings get the
        // dealer's device name, doubles get 1, and every other kind gets the dealer's session
        // record. For example, (object, carino, string) becomes obj(dealer), 1001, kDealer.
        QList<Value> in;
        for (const wire::ParamSpec &p : m.params) {
            if (p.out)
                continue;
            switch (p.kind) {
            case wire::ValueKind::Integer: in << Value::integer(p.name == u"carino"_s ? 1001 : 1); break;
            case wire::ValueKind::String: in << Value::string(kDealer); break;
            case wire::ValueKind::Double: in << Value::real(1); break;
            default: in << obj(dealer); break;
            }
        }
        return in;
    }

    // Builds the fourteen inputs of a basket line for the test stock. The barcode is read from the
    // store, so it always matches the stock number. The price goes eighth, and the rate goes ninth
    // and in each of the last three places. The session's own Sirano goes tenth.
    QList<Value> addArgs(const wire::TSonucBilgisi &s, int carino, double price, double rate)
    {
        Query q(f->server().store().database(), u"SELECT BARKOD FROM STOK WHERE STOKNO = ?"_s);
        q.bind(stock).exec();
        q.next();
        return {obj(s), Value::integer(carino), Value::integer(stock), Value::string(q.text(0)), Value::string(u"ad"_s),
                Value::real(1), Value::real(20), Value::real(price), Value::real(rate), Value::integer(s.Sirano()),
                Value::integer(0), Value::real(rate), Value::real(rate), Value::real(rate)};
    }

private slots:
    // The sessions come first, because addArgs and the other lookups need rep, rep2 and the stock.
    // The representative then adds a line for his customer 1001 at price 50, and that call must
    // succeed.
    void initTestCase()
    {
        f = std::make_unique<DistributorFixture>();
        rep2 = f->repSession(kRep2, 1002);
        rep = f->repSession(kRep, 1001);
        dealer = f->session(kDealer);
        stock = firstNumber(u"SELECT STOKNO FROM STOK WHERE KAMPANYA = 0 ORDER BY STOKNO"_s);
        const QList<Value> line = addArgs(rep, 1001, 50, 0);
        QVERIFY(f->call(u"SepetEkle2"_s, line).ok);
        ownLine = firstNumber(u"SELECT MAX(SIRANO) FROM SEPET WHERE CARINO = 1001"_s);
        foreignLine = firstNumber(u"SELECT SIRANO FROM SEPET WHERE CARINO = 1002"_s);
        // A line for 1002 is added only when seeding left 1002's basket empty. It is added through
        // rep2, who acts for 1002.
        if (!foreignLine) {
            QVERIFY(f->call(u"SepetEkle2"_s, addArgs(rep2, 1002, 50, 0)).ok);
            foreignLine = firstNumber(u"SELECT SIRANO FROM SEPET WHERE CARINO = 1002"_s);
        }
        foreignOrder = firstNumber(u"SELECT IDNO FROM SIPARIS WHERE CARINO = 1002"_s);
        foreignInvoice = firstNumber(u"SELECT IDNO FROM HAREKET WHERE CARINO = 1002 AND TUR = 1"_s);
        foreignCollection = firstNumber(u"SELECT IDNO FROM HAREKET WHERE CARINO = 1002 AND SANALPOSNO > 0"_s);
        foreignReceipt = firstNumber(u"SELECT SANALPOSNO FROM HAREKET WHERE CARINO = 1002 AND SANALPOSNO > 0"_s);
        // Any record left at 0 fails the test case here, so no later row runs against record
        // number 0.
        QVERIFY(stock && ownLine && foreignLine && foreignOrder && foreignInvoice && foreignCollection
                && foreignReceipt);
        // opened once: each failed proof counts against the device
        for (const auto &[name, password] : {std::pair{QString(), QString()}, std::pair{u"BAYI"_s, u"1235"_s}}) {
            bool signedIn = true;
            unproven[name] = f->connect({kDealer, name, password}, &signedIn);
            QVERIFY(!signedIn);
        }
    }

    // The unproven clients are closed before the fixture that runs their server is destroyed.
    void cleanupTestCase()
    {
        unproven.clear();
        f.reset();
    }

    // Without a proven password nothing but the session record answers,
    // and that one holds only what the update and the request form need.
    void unprovenConnectionIsRefusedEveryMethod_data()
    {
        // Every catalogued method except BuyukGetir gets two rows, for example "EnVer, no
        // password" and "EnVer, wrong password". BuyukGetir answers without proof and is checked
        // in sessionRecordNeedsTheProof.
        QTest::addColumn<QString>("method");
        QTest::addColumn<QString>("user"); // what the connection opened with
        for (const wire::MethodSpec &m : wire::methodCatalogue()) {
            if (m.name == u"BuyukGetir"_s)
                continue;
            QTest::addRow("%s, no password", qPrintable(m.name)) << m.name << QString();
            QTest::addRow("%s, wrong password", qPrintable(m.name)) << m.name << u"BAYI"_s;
        }
    }

    void unprovenConnectionIsRefusedEveryMethod()
    {
        QFETCH(QString, method);
        QFETCH(QString, user);
        // The keys "" and "BAYI" are the names the two clients opened with in initTestCase.
        wire::RpcClient *c = unproven.at(user).get();
        QVERIFY(c->isConnected());
        const QByteArray before = storeContents();
        const wire::MethodSpec *catalogued = wire::findMethod(wire::kCommandPrefix + method);
        // Catalogue-shaped inputs make sure the refusal comes from the missing proof, not from a
        // malformed request.
        const wire::Response r = c->call(DistributorFixture::request(method, plausibleInputs(*catalogued)), 30000);
        QVERIFY(!r.ok);
        // Every method must give the same no-session refusal, and the store digest must not
        // change.
        QVERIFY2(r.error.startsWith(u"Oturum açılmadı"_s), qPrintable(r.error));
        QCOMPARE(storeContents(), before);
    }

    void sessionRecordNeedsTheProof_data()
    {
        QTest::addColumn<QString>("user");
        QTest::addColumn<QString>("password");
        QTest::newRow("no password") << QString() << QString();
        QTest::newRow("wrong password") << u"BAYI"_s << u"4321"_s;
        QTest::newRow("wrong user name") << u"BAYI3"_s << u"1234"_s;
        // BAYI3's correct name and password, opened from kDealer's device: a valid pair for
        // another user is still no proof for this device.
        QTest::newRow("another user's own name and password") << u"BAYI3"_s << u"4567"_s;
    }

    void sessionRecordNeedsTheProof()
    {
        QFETCH(QString, user);
        QFETCH(QString, password);
        // Each row opens a fresh connection, so no proof held by an earlier connection carries
        // over.
        const std::unique_ptr<wire::RpcClient> c = f->connect({kDealer, user, password});
        const wire::Response r = c->call(DistributorFixture::request(u"BuyukGetir"_s, {Value::string(kDealer)}), 30000);
        QVERIFY2(r.ok, qPrintable(r.error));
        // The session record is the second value of the answer.
        const wire::TSonucBilgisi s = *wire::unmarshal<wire::TSonucBilgisi>(r.at(1)->bytes());
        // what the update and the request form need
        QVERIFY(s.Varmi());
        QCOMPARE(s.Version(), 1);
        // a password the sign-in window can never type (its edits force
        // upper case), and nothing of the account
        QVERIFY(!s.SIFRE().isEmpty());
        // The password has at least one letter that upper-casing changes, so a window that forces
        // upper case can never send it.
        QVERIFY(s.SIFRE() != s.SIFRE().toUpper());
        QCOMPARE(s.ADI(), QString());
        QCOMPARE(s.CARINO(), 0);
        QCOMPARE(s.CariAdi(), QString());
        QCOMPARE(s.SaticiAdi(), QString());
        QCOMPARE(s.AKTIF(), 0);
        // the announced version goes to anyone: an outdated program updates
        const std::unique_ptr<wire::RpcClient> outdated = f->connect({kOutdated, {}, {}});
        const wire::Response v = outdated->call(DistributorFixture::request(u"BuyukGetir"_s, {Value::string(kOutdated)}), 30000);
        // kOutdated is not signed in, yet its record reports version 2, while the dealer's record
        // above reports 1.
        QCOMPARE(wire::unmarshal<wire::TSonucBilgisi>(v.at(1)->bytes())->Version(), 2);
    }

    void attacksAreRefused_data()
    {
        // Each row gives the device whose connection makes the call, the method, a generator for
        // its inputs, and a piece of text the refusal must contain, compared without regard to
        // case.
        QTest::addColumn<QString>("device"); // whose connection
        QTest::addColumn<QString>("method");
        QTest::addColumn<Inputs>("inputs");
        QTest::addColumn<QString>("reason");
        // The generators read the fields and sessions when the row runs. in wraps a fixed list,
        // and customer wraps a single customer number.
        const auto in = [](std::initializer_list<Value> values) {
            const QList<Value> list(values);
            return Inputs([list] { return list; });
        };
        const auto customer = [](int carino) { return Inputs([carino] { return QList<Value>{Value::integer(carino)}; }); };
        const QString notYours = u"1002"_s;
        const QString notTheirs = u"ait değil"_s;
        const QString repOnly = u"temsilci"_s;

        // a dealer reaching for another customer's account
        QTest::newRow("dealer reads another's basket") << kDealer << u"SepetVer2"_s << customer(1002) << notYours;
        QTest::newRow("dealer reads another's statement") << kDealer << u"CariEkstreVer"_s << customer(1002) << notYours;
        QTest::newRow("dealer reads another's orders") << kDealer << u"OncekiSiparisler"_s << customer(1002) << notYours;
        QTest::newRow("dealer reads another's open balances") << kDealer << u"BakiyelerVer2"_s << customer(1002) << notYours;
        QTest::newRow("dealer reads another's balance") << kDealer << u"CariDurumVer"_s << customer(1002) << notYours;
        QTest::newRow("dealer reads another's overdue warning") << kDealer << u"CariVadeGunGecmismiBul"_s << customer(1002)
                                                                << notYours;
        QTest::newRow("dealer reads another's prices") << kDealer << u"YenilerVer2"_s << customer(1002) << notYours;
        QTest::newRow("dealer reads another's campaign prices")
            << kDealer << u"KampanyaliVer2"_s << in({Value::integer(1002), Value::integer(0)}) << notYours;
        QTest::newRow("dealer reads another's orders of a stock")
            << kDealer << u"TumSiparislerVer"_s << in({Value::integer(1002), Value::integer(0)}) << notYours;
        QTest::newRow("dealer reads another's stock movements")
            << kDealer << u"StokHareketVer"_s << Inputs([this] { return QList<Value>{Value::integer(1002), Value::integer(stock)}; })
            << notYours;
        QTest::newRow("dealer reads another's invoice")
            << kDealer << u"FaturaGetir"_s
            << Inputs([this] { return QList<Value>{Value::integer(1002), Value::integer(foreignInvoice)}; }) << notYours;
        // This method takes only a record number and no customer, so the refusal says the record
        // is not theirs instead of naming a customer.
        QTest::newRow("dealer reads another's invoice footer")
            << kDealer << u"FaturaAltGetir"_s << Inputs([this] { return QList<Value>{Value::integer(foreignInvoice)}; })
            << notTheirs;
        QTest::newRow("dealer reads another's collection")
            << kDealer << u"Tahsilat"_s << Inputs([this] { return QList<Value>{Value::integer(foreignCollection)}; })
            << notTheirs;
        QTest::newRow("dealer reads another's receipt number")
            << kDealer << u"SanalposSiranoVer"_s << Inputs([this] { return QList<Value>{Value::integer(foreignCollection)}; })
            << notTheirs;
        QTest::newRow("dealer reads another's card receipt")
            << kDealer << u"SAnalPosPdfVer"_s << Inputs([this] { return QList<Value>{Value::integer(foreignReceipt)}; })
            << notTheirs;
        QTest::newRow("dealer reads another's order lines")
            << kDealer << u"SiparisAyrintisi2"_s
            << Inputs([this] { return QList<Value>{Value::integer(1002), Value::integer(foreignOrder)}; }) << notYours;
        // Customer 0 in place of a customer number still does not open 1002's order footer.
        QTest::newRow("dealer reads another's order footer as customer 0")
            << kDealer << u"SiparisAytintisiDip"_s
            << Inputs([this] { return QList<Value>{Value::integer(0), Value::integer(foreignOrder)}; }) << notTheirs;
        QTest::newRow("dealer ticks another's basket line")
            << kDealer << u"SepetSecimGuncelle"_s
            << Inputs([this] { return QList<Value>{Value::integer(foreignLine), Value::integer(1)}; }) << notTheirs;
        // Deleting another customer's line is answered as though the line did not exist.
        QTest::newRow("dealer deletes another's basket line")
            << kDealer << u"SepetSatirSil"_s
            << Inputs([this] { return QList<Value>{obj(dealer), Value::integer(foreignLine), Value::string(u"x"_s)}; })
            << u"böyle bir satır yok"_s;
        QTest::newRow("dealer adds to another's basket")
            << kDealer << u"SepetEkle2"_s << Inputs([this] { return addArgs(dealer, 1002, 50, 0); }) << notYours;
        // A copy of the dealer's own record with CARINO changed to 1002.
        QTest::newRow("dealer's record made out for another customer")
            << kDealer << u"BalonGetir"_s << Inputs([this] {
                   wire::TSonucBilgisi s = dealer;
                   s.setCARINO(1002);
                   return QList<Value>{obj(s)};
               }) << notYours;
        // The representative's record sent over the dealer's connection is refused as invalid.
        QTest::newRow("another user's record on the dealer's connection")
            << kDealer << u"BalonGetir"_s << Inputs([this] { return QList<Value>{obj(rep)}; }) << u"geçersiz"_s;
        // The device, the subject and fifteen fields make seventeen inputs, the plain mail's
        // count. The device named is kRep, but the connection is kDealer's.
        QTest::newRow("mail sent in another workstation's name")
            << kDealer << u"MailGonserCariNormal"_s << Inputs([] {
                   QList<Value> fields{Value::string(kRep), Value::string(u"Konu"_s)};
                   for (int i = 0; i < 15; ++i)
                       fields << Value::string(u"alan"_s);
                   return fields;
               }) << u"Bilgisayar kimliği"_s;
        QTest::newRow("another workstation's contact card")
            << kDealer << u"MobilCariBilgisiGetir"_s << in({Value::integer(0), Value::string(kRep)})
            << u"Bilgisayar kimliği"_s;
        // kDealer4 asks for customer 1003's campaign prices, and the refusal mentions the type.
        QTest::newRow("dealer without campaigns claims another type")
            << kDealer4 << u"KampanyaliVer2"_s << in({Value::integer(1003), Value::integer(0)}) << u"tipi"_s;

        // a dealer setting his own price
        QTest::newRow("dealer adds at 0.01")
            << kDealer << u"SepetEkle2"_s << Inputs([this] { return addArgs(dealer, 1001, 0.01, 0); }) << u"güncel değil"_s;
        // Sends the listed price with 99.99 in each of the four rate places that addArgs fills.
        QTest::newRow("dealer adds at 4 × 99.99 %")
            << kDealer << u"SepetEkle2"_s << Inputs([this] { return addArgs(dealer, 1001, listedPrice(), 99.99); })
            << u"güncel değil"_s;
        // The same inputs as a basket add, but pointing at the dealer's own existing line,
        // ownLine, with a price of 0.01.
        QTest::newRow("dealer changes a line's price")
            << kDealer << u"SepetGuncelle2"_s << Inputs([this] {
                   return QList<Value>{obj(dealer), Value::integer(1001), Value::integer(0), Value::string(barcode()),
                                       Value::string(u"ad"_s), Value::real(1), Value::real(20), Value::real(0.01),
                                       Value::real(0), Value::integer(dealer.Sirano()), Value::integer(ownLine),
                                       Value::real(0), Value::real(0), Value::real(0)};
               }) << u"güncel değil"_s;
        // Changing an order's price is refused as unauthorised, not as a price mismatch.
        QTest::newRow("dealer changes an order's price")
            << kDealer << u"BakiyeFiyatDegistir"_s << Inputs([this] {
                   return QList<Value>{obj(dealer), Value::integer(0), Value::integer(0), Value::integer(1), Value::real(1),
                                       Value::real(1), Value::string(barcode()), Value::real(1), Value::real(99)};
               }) << u"yetkiniz yok"_s;

        // what only a representative may do
        QTest::newRow("dealer searches customers")
            << kDealer << u"CariAra"_s << Inputs([this] { return QList<Value>{obj(dealer), Value::string(QString())}; })
            << repOnly;
        QTest::newRow("dealer counts baskets") << kDealer << u"SepetSayisi"_s
                                               << Inputs([this] { return QList<Value>{obj(dealer)}; }) << repOnly;
        QTest::newRow("dealer reads the pipeline") << kDealer << u"TusSonuclariVer"_s
                                                   << Inputs([this] { return QList<Value>{obj(dealer)}; }) << repOnly;
        QTest::newRow("dealer lists customers of a state")
            << kDealer << u"CariSepetVer"_s << Inputs([this] { return QList<Value>{obj(dealer), Value::integer(2)}; })
            << repOnly;
        QTest::newRow("dealer reads the orders report")
            << kDealer << u"RaporAlinanSiparisler"_s
            << Inputs([this] { return QList<Value>{obj(dealer), Value::real(1), Value::real(1e5)}; }) << repOnly;
        QTest::newRow("dealer reads the best sellers report")
            << kDealer << u"RaporEnCokSatilanStoklar"_s
            << Inputs([this] { return QList<Value>{obj(dealer), Value::real(1), Value::real(1e5)}; }) << repOnly;
        // Even the dealer's own user number with his own customer is refused, because reports
        // belong to representatives only.
        QTest::newRow("dealer fetches a report")
            << kDealer << u"RaporGetir"_s << Inputs([this] { return reportArgs(dealer.Sirano(), 1001); }) << repOnly;

        // a representative reaching past his customers
        QTest::newRow("representative reads another's basket") << kRep << u"SepetVer2"_s << customer(1002) << notYours;
        QTest::newRow("representative reads another's statement") << kRep << u"CariEkstreVer"_s << customer(1002)
                                                                   << notYours;
        // The representative acts for 1001, so a line for 1002 is refused just as it is for the
        // dealer.
        QTest::newRow("representative acts for another's customer")
            << kRep << u"SepetEkle2"_s << Inputs([this] { return addArgs(rep, 1002, 50, 0); }) << notYours;
        QTest::newRow("representative's report on another's customer")
            << kRep << u"RaporGetir"_s << Inputs([this] { return reportArgs(rep.Sirano(), 1002); }) << notYours;
        // rep2's user number on kRep's connection is refused even for kRep's own customer 1001:
        // the number must be the signed-in user's.
        QTest::newRow("report under another user's number")
            << kRep << u"RaporGetir"_s << Inputs([this] { return reportArgs(rep2.Sirano(), 1001); }) << u"oturum açan"_s;
        QTest::newRow("representative ticks another's basket line")
            << kRep << u"SepetSecimGuncelle"_s
            << Inputs([this] { return QList<Value>{Value::integer(foreignLine), Value::integer(1)}; }) << notTheirs;
    }

    // The inputs are built before the snapshot is taken. The call then goes over the row device's
    // connection, must fail, must contain the reason text, and must leave the digest unchanged.
    void attacksAreRefused()
    {
        QFETCH(QString, device);
        QFETCH(QString, method);
        QFETCH(Inputs, inputs);
        QFETCH(QString, reason);
        const QList<Value> in = inputs();
        const QByteArray before = storeContents();
        const wire::Response r = f->callAs(device, method, in);
        QVERIFY(!r.ok);
        QVERIFY2(r.error.contains(reason, Qt::CaseInsensitive), qPrintable(r.error));
        QCOMPARE(storeContents(), before);
    }

    // Stock on hand and the open order figures are the representatives':
    // a dealer's lists keep the columns, empty.
    void stockFiguresGoToRepresentativesOnly()
    {
        // Counts the null cells in a column. The column index is looked up by name in each table.
        auto nulls = [](const wire::Table &t, QStringView column) {
            int n = 0;
            for (int r = 0; r < t.rowCount(); ++r)
                n += t.isNull(r, t.indexOf(column)) ? 1 : 0;
            return n;
        };
        // True as soon as any cell in the column is non-zero.
        auto filled = [](const wire::Table &t, QStringView column) {
            for (int r = 0; r < t.rowCount(); ++r) {
                if (t.floatValue(r, t.indexOf(column)) != 0)
                    return true;
            }
            return false;
        };
        const wire::Table dealers = f->table(u"StokAraGetirBelvo"_s, {Value::string(u"FREN"_s), obj(dealer)});
        const wire::Table reps = f->table(u"StokAraGetirBelvo"_s, {Value::string(u"FREN"_s), obj(rep)});
        QVERIFY(dealers.rowCount() > 0);
        // Both sessions get the same rows, so the two answers differ only in the stock figures.
        QCOMPARE(dealers.rowCount(), reps.rowCount());
        for (const char16_t *column : {u"KALAN", u"ALINANSIPARIS", u"VERILENSIPARIS"}) {
            // For the dealer every cell is null, while the column itself is still present.
            QCOMPARE(nulls(dealers, column), dealers.rowCount());
            QCOMPARE(nulls(reps, column), 0);
        }
        QVERIFY(filled(reps, u"KALAN"));
        // f->as picks the device whose connection the following table calls use.
        f->as(kDealer);
        const wire::Table dealerLines = f->table(u"TumSiparislerVer"_s, {Value::integer(1001), Value::integer(0)});
        f->as(kRep);
        const wire::Table repLines = f->table(u"TumSiparislerVer"_s, {Value::integer(1001), Value::integer(0)});
        QVERIFY(dealerLines.rowCount() > 0);
        QVERIFY(!filled(dealerLines, u"ELDEKI"));
        QVERIFY(filled(repLines, u"ELDEKI"));
        f->as(kDealer);
        QVERIFY(!filled(f->table(u"SepetVer2"_s, {Value::integer(1001)}), u"KALAN"));
    }

    // Five wrong passwords for a device, then it waits, even with the
    // right one; twenty failures from one address, then every device there
    // waits. The refusal says so and is not to be retried at once.
    void guessingIsThrottled()
    {
        // A fixture of its own, so these failed sign-ins count against a separate server and not
        // the shared one.
        DistributorFixture own;
        for (int i = 0; i < 5; ++i) {
            bool signedIn = true;
            // Passwords "0000" to "0004" are five failures on kDealer3's device.
            own.connect({kDealer3, u"BAYI3"_s, u"000%1"_s.arg(i)}, &signedIn);
            QVERIFY(!signedIn);
        }
        // Returns the message only for a WireError marked as lasting. A connection that succeeds,
        // or fails in any other way, gives an empty string, so the comparison fails.
        auto refusal = [&own](const wire::Opening &o) {
            try {
                own.connect(o);
            } catch (const wire::WireError &e) {
                return e.isLasting() ? e.message() : QString();
            }
            return QString();
        };
        // The right password, 4567, is refused too, because the device lock ignores the password.
        QCOMPARE(refusal({kDealer3, u"BAYI3"_s, u"4567"_s}),
                 u"Bu bilgisayardan çok fazla hatalı giriş denemesi yapıldı; lütfen 5 dakika sonra tekrar deneyin."_s);
        // other devices of the address go on, until it has failed 20 times
        bool signedIn = false;
        // kDealer4 from the same address still signs in, so the lock on kDealer3 does not spread
        // to other devices.
        own.connect({kDealer4, u"BAYI4"_s, u"5678"_s}, &signedIn);
        QVERIFY(signedIn);
        // Fifteen more failures under new device names bring the address to twenty with the
        // earlier five, reaching its limit.
        for (int i = 0; i < 15; ++i)
            own.connect({u"TAHMIN-%1"_s.arg(i), u"X"_s, u"1"_s});
        // (a proof that held before is not taken again, so another user)
        QCOMPARE(refusal({kRep, u"TEMSILCI"_s, u"2345"_s}),
                 u"Bu adresten çok fazla hatalı giriş denemesi yapıldı; lütfen 1 dakika sonra tekrar deneyin."_s);
        // a connection already signed in keeps working
        QVERIFY(own.call(u"EnVer"_s, {Value::integer(1)}).ok);
    }

    // The store keeps salted slow hashes, the data folder is its owner's.
    void secretsAtRest()
    {
        Query q(f->server().store().database(), u"SELECT ADI, SIFREOZETI FROM KULLANICI ORDER BY SIRANO"_s);
        q.exec();
        QStringList hashes;
        int users = 0;
        while (q.next()) {
            // Finds the demo user with this name. An empty DemoUser is used when no name matches.
            const distributor::DemoUser u = [&] {
                for (const distributor::DemoUser &d : distributor::demoUsers())
                    if (d.name == q.text(0))
                        return d;
                return distributor::DemoUser{};
            }();
            const QString stored = q.text(1);
            // The prefix names the scheme and the iteration count.
            QVERIFY2(stored.startsWith(u"pbkdf2-sha256$100000$"_s), qPrintable(stored));
            QVERIFY(!stored.contains(u.password));
            QVERIFY(distributor::passwords::verify(u.password, stored));
            // The same password with one extra character must not verify.
            QVERIFY(!distributor::passwords::verify(u.password + u'5', stored));
            // The third '$'-separated part: in "pbkdf2-sha256$100000$X$…" it is X.
            hashes << stored.section(u'$', 2, 2);
            ++users;
        }
        QCOMPARE(users, distributor::demoUsers().size());
        // each with its own salt
        hashes.removeDuplicates();
        // No salt was removed as a duplicate, so every user's salt is distinct.
        QCOMPARE(hashes.size(), users);

        // the owner's, the group's and others' bits
        constexpr int kMode = 0x7077;
        const QFileDevice::Permissions ownerOnly = QFileDevice::ReadOwner | QFileDevice::WriteOwner;
        const QDir data(f->dataFolder());
        // The data folder must give its owner read, write and execute, and give the group and
        // others nothing.
        QCOMPARE(QFileInfo(data.path()).permissions() & kMode, ownerOnly | QFileDevice::ExeOwner);
        QCOMPARE(QFile::permissions(f->server().storeFile()) & kMode, ownerOnly);
        // The store file and server.key must give their owner read and write only.
        QCOMPARE(QFile::permissions(data.filePath(u"server.key"_s)) & kMode, ownerOnly);
    }

    // Plain TCP gets nothing; in TLS, a request before the opening ends
    // the connection.
    void noTlsOrNoOpeningGetsNothing()
    {
        // A client with no TLS connects to the server's port directly.
        wire::RpcClient plain;
        plain.connectTo(u"127.0.0.1"_s, f->server().port(), 5000);
        try {
            plain.call(DistributorFixture::request(u"EnVer"_s, {Value::integer(1)}), 5000);
            // Any answer at all to a plain request fails the test.
            QFAIL("a plain request must not be answered");
        } catch (const wire::WireError &e) {
            // Either the server closes the connection or the client finds the reply malformed;
            // both count as getting nothing.
            QVERIFY2(e.message().contains(u"bağlantıyı kapattı"_s) || e.message().contains(u"Bozuk"_s),
                     qPrintable(e.message()));
        }

        // The socket completes TLS but sends no opening.
        const std::unique_ptr<QSslSocket> s = f->tlsSocket();
        QVERIFY(s->isEncrypted());
        s->write(wire::encodeFrame(wire::frame::kRequest,
                                   wire::encodeRequest(DistributorFixture::request(u"EnVer"_s, {Value::integer(1)}))));
        wire::FrameReader reader;
        std::optional<wire::Frame> answer;
        QDeadlineTimer deadline(5000);
        // FrameReader gathers the bytes as they arrive and yields a frame only once one is
        // complete. Polling every 100 ms within five seconds leaves answer empty if nothing whole
        // arrives.
        while (!answer && !deadline.hasExpired()) {
            s->waitForReadyRead(100);
            reader.append(s->readAll());
            answer = reader.next();
        }
        QVERIFY(answer);
        // The server sends an error frame, not a response, and its text explains the missing
        // opening.
        QCOMPARE(answer->type, wire::frame::kError);
        QCOMPARE(wire::decodeResponse(answer->type, answer->payload).error,
                 u"Bağlantı açılmadan istek gönderildi; önce açılış gönderilmeli."_s);
    }

private:
    QString barcode()
    {
        Query q(f->server().store().database(), u"SELECT BARKOD FROM STOK WHERE STOKNO = ?"_s);
        q.bind(stock).exec();
        q.next();
        return q.text(0);
    }

    // the price the store lists for the stock, to which the dealer then
    // adds discounts of his own
    double listedPrice()
    {
        Query q(f->server().store().database(), u"SELECT LISTEFIYAT FROM STOK WHERE STOKNO = ?"_s);
        q.bind(stock).exec();
        q.next();
        return q.realValue(0);
    }

    // Only the third value (the user number) and the fourth (the customer) change between rows.
    // Rows pass either their own or someone else's number in each place.
    QList<Value> reportArgs(int userNo, int carino)
    {
        return {Value::integer(6), Value::integer(6), Value::integer(userNo), Value::integer(carino),
                Value::string(u"Ahmet Yılmaz"_s), Value::real(45000), Value::real(45000)};
    }
};

QTEST_MAIN(TestSecurity)
#include "tst_security.moc"
