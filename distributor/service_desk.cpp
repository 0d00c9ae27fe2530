// Sign-in record, the representative's desk (customers, pipeline, PDF
// reports), the tabular reports, the contact card and the mail outbox.

#include "answers.h"
#include "media.h"
#include "passwords.h"
#include "service.h"
#include "textfold.h"

#include <wire/envelope.h>

#include <QDateTime>

#include <cmath>
#include <iterator>

using namespace Qt::StringLiterals;

namespace distributor {

namespace {

const QString kReportsForRepresentatives = u"Raporlar yalnız satış temsilcilerine açıktır."_s;

QString dateText(double oleDate)
{
    return wire::fromOleDate(oleDate).date().toString(u"dd.MM.yyyy"_s);
}

// the number of the customer's orders in one pipeline state
QString ordersInState(int state)
{
    return u"(SELECT COUNT(*) FROM SIPARIS O WHERE O.CARINO = C.CARINO AND O.DURUM = %1)"_s.arg(state);
}

// the sum of one amount over an order's lines
QString orderLineSum(const QString &column)
{
    return u"(SELECT COALESCE(SUM(L.%1), 0) FROM SIPARISSATIR L WHERE L.IDNO = O.IDNO)"_s.arg(column);
}

} // namespace

namespace {

// What the session record carries as the password when the connection has
// not proved it: lower-case letters, which the sign-in window's edits can
// never produce, so the user sees the wrong-password message.
const QString kUnprovenPassword = u"doğrulanmadı"_s;

} // namespace

// The registered device's record. Its version and whether the device is
// known go to anyone; the rest only to a connection that proved this
// device's user and password, with the password as that connection typed it.
wire::Value Service::BuyukGetir(const Args &a)
{
    const QString device = a.text(0);
    wire::TSonucBilgisi r;
    r.setBILGISAYARID(device);
    Query q(db(), u"SELECT K.SIRANO, K.ADI, K.AKTIF, K.TIP, K.CARINO, K.SATICINO, K.MAIL, K.VERSIYON,"
                  " T.ADI AS SATICIADI, T.TELEFON AS SATICITELEFON, T.MAIL AS SATICIMAIL, C.CARIKOD, C.CARIADI"
                  " FROM CIHAZ D"
                  " JOIN KULLANICI K ON K.SIRANO = D.KULLANICI JOIN TEMSILCI T ON T.SATICINO = K.SATICINO"
                  " LEFT JOIN CARI C ON C.CARINO = K.CARINO WHERE D.BILGISAYARID = ?"_s);
    q.bind(device).exec();
    // an unknown device gets a record that says so; the client then
    // offers the request form (a null object would read as a failure)
    if (device.isEmpty() || !q.next())
        return wire::Value::object(wire::marshal(r));
    r.setVarmi(true);
    r.setVersion(q.intValue(u"VERSIYON"));
    const wire::Caller *caller = a.caller();
    // Proof needs every part: a caller, a nonzero signed-in user, that user being the one this
    // device is registered to, and the connection's own device being the one asked about. A
    // connection proved on one device that asks about another falls into this unproven branch.
    if (!caller || caller->user == 0 || caller->user != q.intValue(u"SIRANO") || caller->device != device) {
        r.setSIFRE(kUnprovenPassword);
        return wire::Value::object(wire::marshal(r));
    }
    // From here on, the caller is the device's own user, so the full record follows.
    r.setSirano(q.intValue(u"SIRANO"));
    r.setADI(q.text(u"ADI"));
    // The password sent back is the one this connection signed in with, not a value read from the
    // store.
    r.setSIFRE(caller->password);
    r.setAKTIF(q.intValue(u"AKTIF"));
    r.setMusteriTipi(q.intValue(u"TIP"));
    r.setCARINO(q.intValue(u"CARINO"));
    r.setSaticiNo(q.intValue(u"SATICINO"));
    r.setKullanicimail(q.text(u"MAIL"));
    r.setSaticiAdi(q.text(u"SATICIADI"));
    r.setSaticiTelefon(q.text(u"SATICITELEFON"));
    r.setSaticiMail(q.text(u"SATICIMAIL"));
    r.setcarikod(q.text(u"CARIKOD"));
    r.setCariAdi(q.text(u"CARIADI"));
    return wire::Value::object(wire::marshal(r));
}

// The customers of the representative's desk with their balance and how
// many orders each has in every pipeline state; DURUM says whether the
// balance is a debit (B) or a credit (A).
const AnswerTable &answers::customers()
{
    // The table is built once, by the lambda, on the first call. Local static initialisation is
    // thread-safe in C++, and every later call returns the same table.
    static const AnswerTable table = [] {
        // Columns reach the client in this order. HAZIRLANDI counts state 6 and PARCALIHAZIRLANDI
        // counts state 5, so the column order does not follow the state numbers.
        QList<AnswerColumn> c = {
            sqlField(intField(u"CARINO"_s), u"C.CARINO"_s),
            sqlField(textField(u"CARIKOD"_s, 25), u"C.CARIKOD"_s),
            sqlField(textField(u"CARIADI"_s, 100), u"C.CARIADI"_s),
            sqlField(textField(u"SATICISI"_s, 50), u"T.ADI"_s),
            computedField(floatField(u"TLBAKIYE"_s), {u"BAKIYE"_s},
                          [](const AnswerRow &r) { return wire::round2(r.real(u"BAKIYE")); }),
            computedField(textField(u"DURUM"_s, 10), {u"TLBAKIYE"_s}, [](const AnswerRow &r) {
                // DURUM reads the already rounded TLBAKIYE rather than BAKIYE, so it agrees with
                // the balance the client shows. A positive balance gives B, a negative one A, and
                // exactly zero an empty string.
                const double balance = r.real(u"TLBAKIYE");
                return balance > 0 ? u"B"_s : (balance < 0 ? u"A"_s : QString());
            }),
            sqlField(intField(u"SEPET"_s), u"(SELECT COUNT(*) FROM SEPET B WHERE B.CARINO = C.CARINO)"_s),
            sqlField(intField(u"ALINDI"_s), ordersInState(2)),
            sqlField(intField(u"ONAYLANDI"_s), ordersInState(3)),
            sqlField(intField(u"GORULDU"_s), ordersInState(4)),
            sqlField(intField(u"HAZIRLANDI"_s), ordersInState(6)),
            sqlField(intField(u"PARCALIHAZIRLANDI"_s), ordersInState(5)),
            sqlField(intField(u"SEVKEDILDI"_s), ordersInState(7)),
        };
        // These are sixteen customer text columns, each selected as C. plus its name and declared
        // 100 characters wide.
        for (const char16_t *name : {u"YETKILI", u"OZELKOD", u"ANAGRUP", u"ALTGRUP", u"ADRES1", u"ADRES2", u"ILCE",
                                     u"IL", u"VERGIDAIRESI", u"VERGINO", u"TEL1", u"TEL2", u"FAX1", u"FAX2", u"GSM",
                                     u"EMAIL"}) {
            const QString column = QString::fromUtf16(name);
            c.append(sqlField(textField(column, 100), u"C."_s + column));
        }
        c << sqlField(intField(u"VADE"_s), u"C.VADE"_s) << sqlField(floatField(u"INDIRIM"_s), u"C.IND1"_s);
        // KOD1 to KOD5 are always empty text columns.
        for (int i = 1; i <= 5; ++i)
            c.append(constantField(textField(u"KOD%1"_s.arg(i), 20), QString()));
        // VADEKONTROLGUN repeats C.VADE and VADEKONTROLAY is always 0. BAKIYE feeds TLBAKIYE: it
        // is debit minus credit over all of the customer's movements, and COALESCE makes it 0 when
        // there are none.
        c << sqlField(intField(u"VADEKONTROLGUN"_s), u"C.VADE"_s) << constantField(intField(u"VADEKONTROLAY"_s), 0)
          << sqlValue(u"BAKIYE"_s, u"(SELECT COALESCE(SUM(H.BORC - H.ALACAK), 0) FROM HAREKET H"
                                   " WHERE H.CARINO = C.CARINO)"_s);
        // The inner join drops any customer whose SATICINO matches no TEMSILCI row.
        return AnswerTable(u"FROM CARI C JOIN TEMSILCI T ON T.SATICINO = C.SATICINO"_s, c);
    }();
    return table;
}

// A representative sees the customers whose SATICINO is his; any other user sees only his own
// customer row.
wire::Value Service::customerRows(const User &user, const QString &condition, const QVariantList &values)
{
    const QString scope = user.isRepresentative() ? u"C.SATICINO = ?"_s : u"C.CARINO = ?"_s;
    // The condition is pasted after the scope, so the scope's placeholder is bound first and the
    // condition's values follow in the order given. Customers with the same name are ordered by
    // CARINO.
    Query q(db(), answers::customers().select(u"WHERE %1 AND %2 ORDER BY C.CARIADI, C.CARINO"_s.arg(scope, condition)));
    q.bind(user.isRepresentative() ? user.saticino : user.carino);
    for (const QVariant &v : values)
        q.bind(v);
    q.exec();
    return wire::Value::reader(answers::customers().packet(q));
}

wire::Value Service::CariAra(const Args &a)
{
    const User user = userOf(a, 0);
    requireRepresentative(user);
    // The search text is trimmed and folded by foldForSearch before it is matched against C.ARAMA.
    // If the text is empty after that, every customer in scope is listed.
    const QString text = foldForSearch(a.text(1).trimmed());
    if (text.isEmpty())
        return customerRows(user, u"1 = 1"_s, {});
    // The pattern names backslash as its escape character, and the text is wrapped in % so it
    // matches anywhere: ab becomes %ab%.
    return customerRows(user, u"C.ARAMA LIKE ? ESCAPE '\\'"_s, {u'%' + likeEscaped(text) + u'%'});
}

wire::Value Service::CariSepetVer(const Args &a)
{
    const User user = userOf(a, 0);
    requireRepresentative(user);
    // n picks a pipeline tab. 1 lists customers with a basket, 2 to 7 list customers with at least
    // one order in that state, and any other value is refused.
    const int n = a.integer(1);
    if (n == 1)
        return customerRows(user, u"EXISTS (SELECT 1 FROM SEPET B WHERE B.CARINO = C.CARINO)"_s, {});
    if (n >= 2 && n <= 7)
        return customerRows(user, u"EXISTS (SELECT 1 FROM SIPARIS O WHERE O.CARINO = C.CARINO AND O.DURUM = ?)"_s,
                            {n});
    throw Refusal(u"Sipariş durumu 1 ile 7 arasında olmalı."_s);
}

wire::Value Service::SepetSayisi(const Args &a)
{
    const User user = userOf(a, 0);
    requireRepresentative(user);
    // This counts customers, not baskets: a customer with several SEPET rows counts once.
    Query q(db(), user.isRepresentative()
                      ? u"SELECT COUNT(DISTINCT B.CARINO) FROM SEPET B JOIN CARI C ON C.CARINO = B.CARINO"
                        " WHERE C.SATICINO = ?"_s
                      : u"SELECT COUNT(DISTINCT B.CARINO) FROM SEPET B WHERE B.CARINO = ?"_s);
    q.bind(user.isRepresentative() ? user.saticino : user.carino).exec();
    // COUNT always yields exactly one row, so the result of next() needs no check.
    q.next();
    return wire::Value::integer(q.intValue(0));
}

wire::Value Service::TusSonuclariVer(const Args &a)
{
    const User user = userOf(a, 0);
    requireRepresentative(user);
    Query q(db(), user.isRepresentative()
                      ? u"SELECT O.DURUM, COUNT(*) AS ADET FROM SIPARIS O JOIN CARI C ON C.CARINO = O.CARINO"
                        " WHERE C.SATICINO = ? GROUP BY O.DURUM"_s
                      : u"SELECT O.DURUM, COUNT(*) AS ADET FROM SIPARIS O WHERE O.CARINO = ? GROUP BY O.DURUM"_s);
    q.bind(user.isRepresentative() ? user.saticino : user.carino).exec();
    // States with no orders are never set and keep the TTusSonuclari defaults. A DURUM outside 2
    // to 7 is ignored.
    wire::TTusSonuclari t;
    while (q.next()) {
        const int n = q.intValue(u"ADET");
        switch (q.intValue(u"DURUM")) {
        case 2: t.setAlindi(n); break;
        case 3: t.setOnaylandi(n); break;
        case 4: t.setGoruldu(n); break;
        case 5: t.setParcaliHazirlandi(n); break;
        case 6: t.setHazirlandi(n); break;
        case 7: t.setSevkEdildi(n); break;
        }
    }
    return wire::Value::object(wire::marshal(t));
}

namespace {

// A half-open range of OLE dates: from is the first day's midnight and to is the midnight after
// the last day.
struct Range
{
    double from;
    double to; // exclusive
};

Range dayRange(double t1, double t2)
{
    // Flooring both ends and adding one to the end covers whole days. For example, 45000.7 to
    // 45002.3 gives 45000 up to, but not including, 45003: three full days, whatever times were
    // sent.
    return {std::floor(t1), std::floor(t2) + 1};
}

} // namespace

// The orders of a date range by representative; a representative of
// type 2 sees every representative's orders.
const AnswerTable &answers::ordersTaken()
{
    // The inner joins drop any order whose customer, representative, delivery, cargo type or cargo
    // firm matches no row. Amounts are only in TL, so KUR is always TL and KURTL is 1.
    static const AnswerTable table(
        u"FROM SIPARIS O JOIN CARI C ON C.CARINO = O.CARINO JOIN TEMSILCI T ON T.SATICINO = C.SATICINO"
        " JOIN TESLIM TS ON TS.ID = O.TESLIMID JOIN KARGOTUR KT ON KT.ID = O.KARGOTURID"
        " JOIN KARGOFIRMA KF ON KF.SIRANO = O.KARGOFIRMAID"_s,
        {
            sqlField(textField(u"SATICIADI"_s, 50), u"T.ADI"_s),
            sqlField(floatField(u"IDNO"_s), u"O.IDNO"_s),
            sqlField(intField(u"CARINO"_s), u"O.CARINO"_s),
            sqlField(dateField(u"TARIH"_s), u"O.TARIH"_s),
            constantField(textField(u"KUR"_s, 5), u"TL"_s),
            constantField(floatField(u"KURTL"_s), 1.0),
            sqlField(intField(u"VERENIDNO"_s), u"O.VERENIDNO"_s),
            sqlField(textField(u"KARGO"_s, 50), u"KT.ADI"_s),
            sqlField(textField(u"TESLIM"_s, 50), u"TS.ADI"_s),
            sqlField(textField(u"VEREN"_s, 50), u"O.VEREN"_s),
            sqlField(textField(u"CARIKOD"_s, 25), u"C.CARIKOD"_s),
            sqlField(textField(u"CARIADI"_s, 100), u"C.CARIADI"_s),
            computedField(textField(u"DURUM"_s, 100), {u"DURUMNO"_s},
                          [](const AnswerRow &r) { return orderStateText(r.integer(u"DURUMNO")); }),
            sqlField(textField(u"KARGOADI"_s, 50), u"KF.ADI"_s),
            computedField(floatField(u"VERGI"_s), {u"VERGITOPLAMI"_s},
                          [](const AnswerRow &r) { return wire::round2(r.real(u"VERGITOPLAMI")); }),
            computedField(floatField(u"NETTUTAR"_s), {u"NETTOPLAMI"_s},
                          [](const AnswerRow &r) { return wire::round2(r.real(u"NETTOPLAMI")); }),
            computedField(floatField(u"TUTAR"_s), {u"TUTARTOPLAMI"_s},
                          [](const AnswerRow &r) { return wire::round2(r.real(u"TUTARTOPLAMI")); }),
            sqlValue(u"DURUMNO"_s, u"O.DURUM"_s),
            sqlValue(u"VERGITOPLAMI"_s, orderLineSum(u"VERGITUTARI"_s)),
            sqlValue(u"NETTOPLAMI"_s, orderLineSum(u"NETTUTAR"_s)),
            sqlValue(u"TUTARTOPLAMI"_s, orderLineSum(u"TUTAR"_s)),
        });
    return table;
}

wire::Value Service::RaporAlinanSiparisler(const Args &a)
{
    const User user = userOf(a, 0);
    // Only representatives may ask. Both ends of the range are widened to whole days.
    requireRepresentative(user, kReportsForRepresentatives);
    const Range r = dayRange(a.real(1), a.real(2));
    // Placeholders bind in the order from, to, user type, SATICINO. A type 2 user makes the OR
    // true and sees every representative's orders; any other user sees only his own customers'
    // orders.
    Query q(db(), answers::ordersTaken().select(u"WHERE O.TARIH >= ? AND O.TARIH < ? AND (? = 2 OR C.SATICINO = ?)"
                                                " ORDER BY T.ADI, O.TARIH, O.IDNO"_s));
    q.bind(r.from).bind(r.to).bind(user.type).bind(user.saticino).exec();
    return wire::Value::reader(answers::ordersTaken().packet(q));
}

// The stocks sold most in a date range, by quantity.
const AnswerTable &answers::bestSellers()
{
    // MIKTAR and the sums are aggregates, so this table's query is valid only with the GROUP BY
    // that the caller's condition supplies.
    static const AnswerTable table(
        u"FROM SIPARISSATIR L JOIN SIPARIS O ON O.IDNO = L.IDNO JOIN STOK S ON S.STOKNO = L.STOKNO"
        " JOIN CARI C ON C.CARINO = O.CARINO"_s,
        {
            sqlField(textField(u"BARKOD"_s, 50), u"S.BARKOD"_s),
            sqlField(textField(u"KOD"_s, 50), u"S.URETICIKODU"_s),
            computedField(textField(u"ADI"_s, 100), {u"STOKADI"_s},
                          [](const AnswerRow &r) { return r.text(u"STOKADI").left(100); }),
            sqlField(textField(u"DEPARTMAN"_s, 50), u"S.ANAGRUP"_s),
            sqlField(floatField(u"MIKTAR"_s), u"SUM(L.MIKTAR)"_s),
            computedField(floatField(u"NETTUTAR"_s), {u"NETTOPLAMI"_s},
                          [](const AnswerRow &r) { return wire::round2(r.real(u"NETTOPLAMI")); }),
            computedField(floatField(u"TLVERGI"_s), {u"VERGITOPLAMI"_s},
                          [](const AnswerRow &r) { return wire::round2(r.real(u"VERGITOPLAMI")); }),
            computedField(floatField(u"TUTAR"_s), {u"TUTARTOPLAMI"_s},
                          [](const AnswerRow &r) { return wire::round2(r.real(u"TUTARTOPLAMI")); }),
            sqlValue(u"STOKADI"_s, u"S.ADI"_s),
            sqlValue(u"NETTOPLAMI"_s, u"SUM(L.NETTUTAR)"_s),
            sqlValue(u"VERGITOPLAMI"_s, u"SUM(L.VERGITUTARI)"_s),
            sqlValue(u"TUTARTOPLAMI"_s, u"SUM(L.TUTAR)"_s),
        });
    return table;
}

wire::Value Service::RaporEnCokSatilanStoklar(const Args &a)
{
    const User user = userOf(a, 0);
    requireRepresentative(user, kReportsForRepresentatives);
    const Range r = dayRange(a.real(1), a.real(2));
    // Rows are grouped per stock, ordered by total quantity descending with STOKNO breaking ties,
    // and cut to 500 rows.
    Query q(db(), answers::bestSellers().select(u"WHERE O.TARIH >= ? AND O.TARIH < ? AND (? = 2 OR C.SATICINO = ?)"
                                                " GROUP BY S.STOKNO, S.BARKOD, S.URETICIKODU, S.ADI, S.ANAGRUP"
                                                " ORDER BY SUM(L.MIKTAR) DESC, S.STOKNO LIMIT 500"_s));
    q.bind(r.from).bind(r.to).bind(user.type).bind(user.saticino).exec();
    return wire::Value::reader(answers::bestSellers().packet(q));
}

// The three PDF reports of the representative's desk: 6 with a customer
// is that customer's summary, 6 without one the receivables due dates of
// the representative's customers, 7 the customer's purchase and sales
// table by month.
wire::Value Service::RaporGetir(const Args &a)
{
    const int report = a.integer(0);
    const int userNo = a.integer(2);
    const int carino = a.integer(3);
    const QString repText = a.text(4);
    const Range r = dayRange(a.real(5), a.real(6));
    // The user comes from the connection. The requested user number must match its SIRANO, so
    // nobody can ask in another user's name.
    const User &user = a.user();
    requireRepresentative(user, kReportsForRepresentatives);
    if (userNo != user.sirano)
        throw Refusal(u"Rapor yalnız oturum açan kullanıcı adına istenebilir."_s);
    if (report != 6 && report != 7)
        throw Refusal(u"Bilinmeyen rapor numarası: %1"_s.arg(report));
    // A nonzero customer must be one this user may see. Report 7 needs a customer; report 6
    // without one becomes the receivables list.
    if (carino != 0)
        requireCustomer(user, carino);
    else if (report == 7)
        throw Refusal(u"Rapor için cari seçilmedi."_s);

    // Returns the customer's code and name joined by a space, for the header.
    auto customerName = [&](int no) {
        Query c(db(), u"SELECT CARIKOD, CARIADI FROM CARI WHERE CARINO = ?"_s);
        c.bind(no).exec();
        c.next();
        return c.text(u"CARIKOD") + u' ' + c.text(u"CARIADI");
    };
    // Returns the balance of all movements strictly before until. Passing r.to gives the balance
    // at the end of the range's last day.
    auto balanceUntil = [&](int no, double until) {
        Query b(db(), u"SELECT COALESCE(SUM(BORC - ALACAK), 0) FROM HAREKET WHERE CARINO = ? AND TARIH < ?"_s);
        b.bind(no).bind(until).exec();
        b.next();
        return wire::round2(b.realValue(0));
    };

    media::PdfTable table;
    QStringList header{u"Temsilci: %1"_s.arg(repText)};
    QStringList footer;
    QString title;
    // The summary lists the last 20 movements before the end of the range, newest first, with IDNO
    // ordering movements of the same date.
    if (report == 6 && carino != 0) {
        title = u"Cari Özeti"_s;
        header << u"Cari: %1"_s.arg(customerName(carino)) << u"Tarih: %1"_s.arg(dateText(r.from));
        Query q(db(), u"SELECT TARIH, TUR, EVRAKNO, BORC, ALACAK FROM HAREKET WHERE CARINO = ? AND TARIH < ?"
                      " ORDER BY TARIH DESC, IDNO DESC LIMIT 20"_s);
        q.bind(carino).bind(r.to).exec();
        table.columns = {u"Tarih"_s, u"Tür"_s, u"Evrak No"_s, u"Borç"_s, u"Alacak"_s};
        table.widths = {2, 3, 3, 2, 2};
        // The list is indexed by TUR, where 1 to 4 name a movement kind. Index 0, or a TUR past
        // the list, gives an empty string, since QList::value returns a default for a bad index.
        static const QStringList kinds = {QString(), u"Satış Faturası"_s, u"Tahsilat"_s, u"Tediye"_s,
                                          u"İade Faturası"_s};
        while (q.next())
            table.rows.append({dateText(q.realValue(u"TARIH")), kinds.value(q.intValue(u"TUR")), q.text(u"EVRAKNO"),
                               moneyText(q.realValue(u"BORC")), moneyText(q.realValue(u"ALACAK"))});
        footer << u"Bakiye: %1 TL"_s.arg(moneyText(balanceUntil(carino, r.to)));
    } else if (report == 6) {
        title = u"Cari Toplu Alacak Vadeleri"_s;
        header << u"Tarih: %1"_s.arg(dateText(r.from));
        // "." asks for every customer the user may see; a representative
        // of type 1 sees only his own
        Query q(db(), u"SELECT C.CARINO, C.CARIKOD, C.CARIADI, C.VADE, T.ADI AS SATICIADI FROM CARI C"
                      " JOIN TEMSILCI T ON T.SATICINO = C.SATICINO WHERE (? = 2 OR C.SATICINO = ?)"
                      " ORDER BY T.ADI, C.CARIADI"_s);
        q.bind(user.type).bind(user.saticino).exec();
        table.columns = {u"Cari Kod"_s, u"Cari Adı"_s, u"Temsilci"_s, u"Vade (Gün)"_s, u"Bakiye"_s};
        table.widths = {2, 5, 3, 1, 2};
        // The total is rounded after each addition, so it stays in step with the rounded balances
        // printed per row.
        double total = 0;
        while (q.next()) {
            // This runs one balance query per listed customer.
            const double b = balanceUntil(q.intValue(u"CARINO"), r.to);
            total = wire::round2(total + b);
            table.rows.append({q.text(u"CARIKOD"), q.text(u"CARIADI"), q.text(u"SATICIADI"), q.text(u"VADE"), moneyText(b)});
        }
        footer << u"Toplam Alacak: %1 TL"_s.arg(moneyText(total));
    } else {
        title = u"Cari Alış Satış Tablosu (Satıcılı)"_s;
        header << u"Cari: %1"_s.arg(customerName(carino))
               << u"Tarihler: %1 - %2"_s.arg(dateText(r.from), dateText(r.to - 1));
        Query q(db(), u"SELECT TARIH, TUR, BORC, ALACAK FROM HAREKET WHERE CARINO = ? AND TARIH >= ? AND TARIH < ?"
                      " ORDER BY TARIH"_s);
        q.bind(carino).bind(r.from).bind(r.to).exec();
        // The slot is TUR minus one: sales (1) go to slot 0, collections (2) to 1, payments (3) to
        // 2 and returns (4) to 3. QMap keeps its yyyy-MM keys sorted, so months come out in
        // calendar order.
        QMap<QString, std::array<double, 4>> months; // yyyy-MM: sales, returns, collections, payments
        while (q.next()) {
            const QString key = wire::fromOleDate(q.realValue(u"TARIH")).date().toString(u"yyyy-MM"_s);
            auto &m = months[key];
            const int kind = q.intValue(u"TUR");
            // Sales (1) and payments (3) are read from the debit column; any other kind is read
            // from credit. Each addition is rounded.
            const double amount = kind == 1 || kind == 3 ? q.realValue(u"BORC") : q.realValue(u"ALACAK");
            m[kind - 1] = wire::round2(m[kind - 1] + amount);
        }
        table.columns = {u"Ay"_s, u"Satış"_s, u"İade"_s, u"Tahsilat"_s, u"Tediye"_s};
        table.widths = {2, 2, 2, 2, 2};
        // Each row reads slots 0, 3, 1, 2 to match the column order sales, returns, collections,
        // payments. A month with no movements gets no row.
        for (auto it = months.cbegin(); it != months.cend(); ++it)
            table.rows.append({it.key(), moneyText(it.value()[0]), moneyText(it.value()[3]),
                               moneyText(it.value()[1]), moneyText(it.value()[2])});
        footer << u"Dönem Sonu Bakiye: %1 TL"_s.arg(moneyText(balanceUntil(carino, r.to)));
    }
    return wire::Value::stream(media::pdfDocument(title, header, table, footer));
}

wire::Value Service::MobilCariBilgisiGetir(const Args &a)
{
    const QString device = a.text(1);
    // Argument 0 only has to be zero or more; this method makes no other use of it.
    if (a.integer(0) < 0)
        throw Refusal(u"Sıra numarası sıfırdan küçük olamaz."_s);
    // The connection must belong to the device it asks about.
    requireOwnDevice(a, device);
    Query q(db(), u"SELECT K.ADI, K.MAIL, K.CARINO, T.ADI AS SATICIADI, T.MAIL AS SATICIMAIL,"
                  " T.TELEFON AS SATICITELEFON FROM CIHAZ D"
                  " JOIN KULLANICI K ON K.SIRANO = D.KULLANICI JOIN TEMSILCI T ON T.SATICINO = K.SATICINO"
                  " WHERE D.BILGISAYARID = ?"_s);
    q.bind(device).exec();
    // Unlike BuyukGetir, an unknown device gets a null object here, not a record.
    if (device.isEmpty() || !q.next())
        return wire::Value::nullObject();
    wire::TMobilCariBilgisi card;
    card.setBILGISAYARID(device);
    card.setKULLANICIADI(q.text(u"ADI"));
    // the store keeps no password to give, and the card answers only the
    // workstation's own connection: it never carries a password
    card.setMAIL(q.text(u"MAIL"));
    card.setSATICIADI(q.text(u"SATICIADI"));
    card.setSATICIMAIL(q.text(u"SATICIMAIL"));
    card.setSATICITELEFON(q.text(u"SATICITELEFON"));
    const int carino = q.intValue(u"CARINO");
    // CARINO 0 marks a user with no customer of his own. His card is fixed text, with the
    // representative as the contact person and no balance fields set.
    if (carino == 0) {
        // a representative's workstation: the distributor's own card
        card.setCARIADI(u"Varko Otomotiv Yedek Parça San. ve Tic. A.Ş."_s);
        card.setCARIKOD(u"VARKO"_s);
        card.setADRES1(u"İkitelli OSB Oto Sanayi Sitesi 12. Blok No: 4"_s);
        card.setILCE(u"Başakşehir"_s);
        card.setSEHIR(u"İstanbul"_s);
        card.setULKE(u"Türkiye"_s);
        card.setTEL1(u"0212 671 00 00"_s);
        card.setEMAIL(u"bilgi@varko.com.tr"_s);
        card.setYETKILI(q.text(u"SATICIADI"));
        return wire::Value::object(wire::marshal(card));
    }
    // Debit and credit are summed by separate subqueries over all of the customer's movements.
    Query c(db(), u"SELECT C.CARIKOD, C.CARIADI, C.IL, C.FAX1, C.FAX2, C.EMAIL, C.VERGIDAIRESI, C.VERGINO,"
                  " C.YETKILI, C.ANAGRUP, C.ALTGRUP, C.TEL1, C.TEL2, C.GSM, C.ADRES1, C.ADRES2, C.ULKE, C.OZELKOD,"
                  " C.ILCE, (SELECT COALESCE(SUM(H.BORC), 0) FROM HAREKET H WHERE H.CARINO = C.CARINO) AS BORC,"
                  " (SELECT COALESCE(SUM(H.ALACAK), 0) FROM HAREKET H WHERE H.CARINO = C.CARINO) AS ALACAK"
                  " FROM CARI C WHERE C.CARINO = ?"_s);
    c.bind(carino).exec();
    if (!c.next())
        return wire::Value::nullObject();
    card.setCARINO(carino);
    card.setCARIKOD(c.text(u"CARIKOD"));
    card.setCARIADI(c.text(u"CARIADI"));
    card.setSEHIR(c.text(u"IL"));
    card.setFAX1(c.text(u"FAX1"));
    card.setFAX2(c.text(u"FAX2"));
    card.setEMAIL(c.text(u"EMAIL"));
    card.setVERGIDAIRESI(c.text(u"VERGIDAIRESI"));
    card.setVERGINO(c.text(u"VERGINO"));
    card.setYETKILI(c.text(u"YETKILI"));
    card.setAnaGrup(c.text(u"ANAGRUP"));
    card.setAltGrup(c.text(u"ALTGRUP"));
    card.setTEL1(c.text(u"TEL1"));
    card.setTEL2(c.text(u"TEL2"));
    card.setGSM(c.text(u"GSM"));
    card.setADRES1(c.text(u"ADRES1"));
    card.setADRES2(c.text(u"ADRES2"));
    card.setULKE(c.text(u"ULKE"));
    card.setOzelKod(c.text(u"OZELKOD"));
    card.setILCE(c.text(u"ILCE"));
    // Both totals are rounded before the balance is taken. For example, 1200.50 debit and 800.25
    // credit give a balance of 400.25.
    const double debit = wire::round2(c.realValue(u"BORC"));
    const double credit = wire::round2(c.realValue(u"ALACAK"));
    card.setTLBORC(debit);
    card.setTLALACAK(credit);
    card.setTLBAKIYE(wire::round2(debit - credit));
    return wire::Value::object(wire::marshal(card));
}

// No mail leaves the machine: mails and requests are kept in the outbox
// table, where `distributor --show-outbox` reads them.
namespace {

// what one mail may carry, in characters
constexpr int kMaxDevice = 100;
// Lengths are counted in QString units and checked by requireAtMost.
constexpr int kMaxSubject = 200;
constexpr int kMaxField = 250;
constexpr int kMaxText = 20000;

// the form fields of both mail methods, from their third parameter on
const char16_t *const kFormLabels[] = {u"Firma Adı", u"Adres", u"Adres2", u"İlçe", u"Şehir", u"Telefon", u"Fax",
                                       u"Vergi Dairesi", u"Vergi No", u"Yetkili", u"Kullanıcı Adı", u"Şifre",
                                       u"Mail", u"Kargo Ambar"};
// There are 14 fields, read from arguments 2 to 15. A plain mail's free text follows at argument
// 16.
constexpr int kFormFields = int(std::size(kFormLabels));
// This is the index in kFormLabels of the password label, the twelfth entry.
constexpr int kPasswordField = 11;

// A text longer than the limit is refused with a message naming the field; exactly the limit
// passes.
void requireAtMost(const QString &text, int limit, const QString &what)
{
    if (text.size() > limit)
        throw Refusal(u"%1 en fazla %2 karakter olabilir."_s.arg(what).arg(limit));
}

} // namespace

// This replaces any earlier limiter, so the counts kept so far start over. Until it is called,
// m_mailsPerDevice is empty and takeMailTurn lets every mail through.
void Service::setMailRatePerDevice(int perMinute)
{
    m_mailsPerDevice = std::make_unique<wire::RateLimiter>(perMinute);
}

void Service::takeMailTurn(const QString &device)
{
    // the workstation's own bucket; the address's is the application server's
    if (m_mailsPerDevice && !m_mailsPerDevice->allow(device.trimmed().toUpper()))
        throw Refusal(u"Bu bilgisayardan çok sık ileti gönderildi (dakikada en fazla %1); lütfen biraz sonra tekrar "
                      "deneyin."_s.arg(m_mailsPerDevice->perMinute()));
}

wire::Value Service::storeMail(const Args &a, const QString &method, bool withText)
{
    const QString device = a.text(0);
    const QString subject = a.text(1);
    // Device and subject must hold more than spaces. Their lengths are checked on the untrimmed
    // text.
    if (device.trimmed().isEmpty())
        throw Refusal(u"Bilgisayar kimliği boş olamaz."_s);
    if (subject.trimmed().isEmpty())
        throw Refusal(u"Konu boş olamaz."_s);
    requireAtMost(device, kMaxDevice, u"Bilgisayar kimliği"_s);
    requireAtMost(subject, kMaxSubject, u"Konu"_s);
    // The connection must belong to that device before any form field is read.
    requireOwnDevice(a, device);
    QString body;
    for (int i = 0; i < kFormFields; ++i) {
        const QString label = QString::fromUtf16(kFormLabels[i]);
        const QString value = a.text(i + 2);
        // Each field is checked before it joins the body, so one overlong field refuses the whole
        // mail.
        requireAtMost(value, kMaxField, label);
        // a plain mail carries the sender's current password only because
        // it shares the form: it is not kept. A password change request
        // keeps the wanted one as the hash the store would keep, which is
        // also what the operator puts in for the user.
        QString kept = value;
        if (i == kPasswordField)
            kept = withText ? u"(saklanmadı)"_s : value.isEmpty() ? QString() : passwords::hash(value);
        body += label + u": "_s + kept + u'\n';
    }
    // withText is true only for MailGonserCariNormal, which carries free text after the form.
    if (withText) {
        const QString text = a.text(16);
        requireAtMost(text, kMaxText, u"Mail metni"_s);
        body += u"\n"_s + text + u'\n';
    }
    // The rate turn is taken only after every check has passed, so a refused mail costs no turn.
    takeMailTurn(device);

    // The recipient is the mail of the representative of the user registered to the device. When
    // no row matches, a fixed default address is used.
    Query r(db(), u"SELECT T.MAIL FROM CIHAZ D JOIN KULLANICI K ON K.SIRANO = D.KULLANICI"
                  " JOIN TEMSILCI T ON T.SATICINO = K.SATICINO WHERE D.BILGISAYARID = ?"_s);
    r.bind(device).exec();
    const QString to = r.next() ? r.text(0) : u"bilgi@varko.com.tr"_s;
    // The insert runs inside the store's write call, on the database that call hands over rather
    // than db().
    m_store.write([&](QSqlDatabase &db) {
        Query(db, u"INSERT INTO GIDENMAIL (TARIH, YONTEM, BILGISAYARID, ALICI, KONU, GOVDE)"
                  " VALUES (?, ?, ?, ?, ?, ?)"_s)
            .bind(wire::toOleDate(QDateTime::currentDateTime())).bind(method).bind(device).bind(to).bind(subject)
            .bind(body).exec();
    });
    // Returning 1 tells the client the mail was stored.
    return wire::Value::integer(1);
}

wire::Value Service::MailGonserCari(const Args &a)
{
    return storeMail(a, u"MailGonserCari"_s, false);
}

wire::Value Service::MailGonserCariNormal(const Args &a)
{
    return storeMail(a, u"MailGonserCariNormal"_s, true);
}

} // namespace distributor

namespace distributor {

// Stores a request form under a fixed method name, recipient and subject. It applies the same
// device length check and per-device rate turn as the mail methods, and cuts the body to 100000
// characters.
void Service::storeWebRequest(const QString &device, const QString &body)
{
    requireAtMost(device, kMaxDevice, u"Bilgisayar kimliği"_s);
    takeMailTurn(device);
    m_store.write([&](QSqlDatabase &db) {
        Query(db, u"INSERT INTO GIDENMAIL (TARIH, YONTEM, BILGISAYARID, ALICI, KONU, GOVDE)"
                  " VALUES (?, ?, ?, ?, ?, ?)"_s)
            .bind(wire::toOleDate(QDateTime::currentDateTime())).bind(u"formmailgonder.aspx"_s).bind(device)
            .bind(u"bilgi@varko.com.tr"_s).bind(u"Yeni kullanıcı isteği"_s).bind(body.left(100000)).exec();
    });
}

} // namespace distributor

namespace distributor {

// Prints the latest stored mails as text, oldest first, each headed by its number, time, method,
// sender device, recipient and subject.
QString outboxText(Store &store, int latest)
{
    Query q(store.database(), u"SELECT SIRANO, TARIH, YONTEM, BILGISAYARID, ALICI, KONU, GOVDE FROM GIDENMAIL"
                              " ORDER BY SIRANO DESC LIMIT ?"_s);
    // latest caps the row count. Ordering by SIRANO descending makes the cap keep the newest
    // mails.
    q.bind(latest).exec();
    QStringList mails;
    while (q.next()) {
        const QString when = wire::fromOleDate(q.realValue(u"TARIH")).toString(u"dd.MM.yyyy HH:mm:ss"_s);
        // Prepending reverses the newest-first rows: rows 9, 8, 7 print as 7, 8, 9.
        mails.prepend(u"--- %1 · %2 · %3\nKimden: %4\nKime: %5\nKonu: %6\n\n%7"_s.arg(q.text(u"SIRANO"), when,
                                                                                      q.text(u"YONTEM"),
                                                                                      q.text(u"BILGISAYARID"),
                                                                                      q.text(u"ALICI"), q.text(u"KONU"),
                                                                                      q.text(u"GOVDE")));
    }
    // An empty outbox gives a one-line notice instead of an empty string.
    if (mails.isEmpty())
        return u"Giden kutusu boş: programdan henüz mail ya da istek gönderilmedi.\n"_s;
    return mails.join(u'\n') + u'\n';
}

} // namespace distributor
