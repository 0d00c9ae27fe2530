// Customer account: statement, invoices, collections, card receipts and
// the balance and overdue texts.

#include "answers.h"
#include "media.h"
#include "service.h"

#include <QDateTime>

#include <cmath>

using namespace Qt::StringLiterals;

namespace distributor {

namespace {

// Maps a HAREKET movement kind to the Turkish label the statement and the invoice lines show;
// kinds 1 and 4 are the two that FaturaGetir accepts as invoices.
QString movementKindText(int kind)
{
    switch (kind) {
    case 1: return u"Satış Faturası"_s;
    case 2: return u"Tahsilat"_s;
    case 3: return u"Tediye"_s;
    case 4: return u"İade Faturası"_s;
    }
    // Any other kind, 0 included, gets an empty label instead of a refusal, so a movement of an
    // unexpected kind still appears in the statement.
    return QString();
}

// Keeps only the calendar date of an OLE date, as day.month.year, for the card receipt's header;
// the time of day is dropped.
QString dateText(double oleDate)
{
    return wire::fromOleDate(oleDate).date().toString(u"dd.MM.yyyy"_s);
}

// What overdueOf finds; both figures stay 0 when nothing is past due, and CariVadeGunGecmismiBul
// reads an amount of 0 as no warning.
struct Overdue
{
    double amount = 0; // unpaid debit past its due date
    int days = 0;      // age of the oldest overdue debit, in days past due
};

// Collections pay the oldest debits first; what is left of debits whose
// due date (date + term) lies before `asOf` is overdue.
Overdue overdueOf(QSqlDatabase db, int carino, double asOf)
{
    // Movements dated after asOf are left out; ordering by date and then IDNO decides which of two
    // debits on the same date counts as the older one.
    Query q(db, u"SELECT TARIH, BORC, ALACAK, VADE FROM HAREKET WHERE CARINO = ? AND TARIH <= ?"
                " ORDER BY TARIH, IDNO"_s);
    q.bind(carino).bind(asOf).exec();
    struct Debit { double date; double due; double open; };
    QList<Debit> debits;
    // Every credit up to asOf is pooled before any debit is settled, so a collection received late
    // still pays off the oldest debit first.
    double credit = 0;
    while (q.next()) {
        const double date = q.realValue(u"TARIH");
        if (q.realValue(u"BORC") > 0)
            debits.append({date, date + q.intValue(u"VADE"), q.realValue(u"BORC")});
        credit += q.realValue(u"ALACAK");
    }
    Overdue o;
    // Example: debits of 100 due on day 30 and 50 due on day 40, credits of 120, asOf day 50: the
    // first debit is paid in full, 30 of the second stays open 10 days past due, giving amount 30
    // and days 10.
    for (Debit &d : debits) {
        const double paid = std::min(credit, d.open);
        d.open -= paid;
        credit -= paid;
        // Less than half a kuruş left counts as paid, and a debit due exactly on asOf is not yet
        // overdue.
        if (d.open > 0.005 && d.due < asOf) {
            o.amount = wire::round2(o.amount + d.open);
            // Keeps the largest gap over all overdue debits; the int conversion drops any part of
            // a day.
            o.days = std::max(o.days, int(asOf - d.due));
        }
    }
    return o;
}

} // namespace

// The customer's movements in date order with the running balance; D says
// whether it is a debit (B) or a credit (A) balance.
const AnswerTable &answers::statement()
{
    // Built once on first use and shared by every later call; a function-local static is
    // initialised only once even when several threads reach it.
    static const AnswerTable table(u"FROM HAREKET H"_s, {
        sqlField(intField(u"CARINO"_s), u"H.CARINO"_s),
        sqlField(dateField(u"TARIH"_s), u"H.TARIH"_s),
        computedField(textField(u"TURADI"_s, 30), {u"TUR"_s},
                      [](const AnswerRow &r) { return movementKindText(r.integer(u"TUR")); }),
        sqlField(textField(u"EVRAK"_s, 30), u"H.EVRAKNO"_s),
        sqlField(floatField(u"BORC"_s), u"H.BORC"_s),
        sqlField(floatField(u"ALACAK"_s), u"H.ALACAK"_s),
        constantField(textField(u"KUR"_s, 5), u"TL"_s),
        // rounded after every addition, as money is
        computedField(floatField(u"BAKIYE"_s), {u"BORC"_s, u"ALACAK"_s}, [](const AnswerRow &r) {
            // Adds this row's debit minus its credit to the value previous() gives. Example: 100,
            // then BORC 50 and ALACAK 20, gives 130; rounding every row keeps a long statement
            // from drifting by fractions of a kuruş.
            return wire::round2(r.previous().toDouble() + r.real(u"BORC") - r.real(u"ALACAK"));
        }),
        computedField(textField(u"D"_s, 1), {u"BAKIYE"_s}, [](const AnswerRow &r) {
            const double balance = r.real(u"BAKIYE");
            // A positive balance is the customer's debt (B), a negative one a credit (A), and
            // exactly 0 leaves the column blank.
            return balance > 0 ? u"B"_s : (balance < 0 ? u"A"_s : u" "_s);
        }),
        sqlField(intField(u"IDNO"_s), u"H.IDNO"_s),
        sqlField(textField(u"ACIKLAMA"_s, 100), u"H.ACIKLAMA"_s),
        sqlValue(u"TUR"_s, u"H.TUR"_s),
    });
    return table;
}

namespace {

// whose a statement movement (invoice, collection) is
const QString kMovementOwner = u"SELECT CARINO FROM HAREKET WHERE IDNO = ?"_s;

} // namespace

// requireCustomer throws before anything is read, so a customer the user may not act for gets no
// rows at all.
wire::Value Service::CariEkstreVer(const Args &a)
{
    const int carino = a.integer(0);
    requireCustomer(a.user(), carino);
    // Date then IDNO is the order the running balance must be built in, so each row's BAKIYE is
    // the balance right after that movement.
    Query q(db(), answers::statement().select(u"WHERE H.CARINO = ? ORDER BY H.TARIH, H.IDNO"_s));
    q.bind(carino).exec();
    return wire::Value::reader(answers::statement().packet(q));
}

// An invoice's lines. The distributor keeps no delivery notes, currencies,
// batches or expenses: their fields go out as the invoice's own date and
// number, "TL", 0 or empty.
const AnswerTable &answers::invoiceLines()
{
    // Made by a lambda that runs at once, because the column list is still extended in loops
    // before the table is built from it.
    static const AnswerTable table = [] {
        QList<AnswerColumn> c = {
            sqlField(textField(u"OEMNO"_s, 40), u"S.OEMNO"_s),
            sqlField(textField(u"STOKADI"_s, 150), u"S.ADI"_s),
            sqlField(textField(u"FINISHKOD"_s, 30), u"S.FINISHKOD"_s),
            sqlField(textField(u"MARKA"_s, 50), u"S.MARKA"_s),
            sqlField(textField(u"MODEL"_s, 80), u"S.MODEL"_s),
            sqlField(textField(u"ANAGRUP"_s, 40), u"S.ANAGRUP"_s),
            sqlField(textField(u"BIRIM"_s, 10), u"S.BIRIM"_s),
            sqlField(floatField(u"STOKHAR_MIKTAR"_s), u"F.MIKTAR"_s),
            sqlField(floatField(u"STOKHAR_TLBIRIMFIYATI"_s), u"F.BIRIMFIYAT"_s),
            sqlField(floatField(u"STOKHAR_TLTUTAR"_s), u"F.TUTAR"_s),
            sqlField(floatField(u"STOKHAR_INDIRIM1"_s), u"F.IND1"_s),
            sqlField(floatField(u"STOKHAR_INDIRIM2"_s), u"F.IND2"_s),
            sqlField(floatField(u"KDV"_s), u"F.KDV"_s),
            sqlField(floatField(u"STOKHAR_TOPLAMINDIRIM"_s), u"F.INDIRIMTUTAR"_s),
            constantField(floatField(u"STOKHAR_TOPLAMMASRAF"_s), 0.0),
            sqlField(floatField(u"STOKHAR_NETTLBIRIMFIYATI"_s), u"F.NETBIRIMFIYAT"_s),
            sqlField(floatField(u"STOKHAR_NETTLTUTAR"_s), u"F.NETTUTAR"_s),
            sqlField(textField(u"OZELKOD"_s, 20), u"S.OZELKOD"_s),
            sqlField(textField(u"BARKOD"_s, 50), u"S.BARKOD"_s),
            sqlField(dateField(u"STOKHAR_HAREKETTARIHI"_s), u"H.TARIH"_s),
            computedField(textField(u"STOKHAR_HAREKETTIPI2"_s, 30), {u"TUR"_s},
                          [](const AnswerRow &r) { return movementKindText(r.integer(u"TUR")); }),
            sqlField(textField(u"EVRAKNO"_s, 30), u"H.EVRAKNO"_s),
            sqlField(floatField(u"STOKHAR_TLVERGI"_s), u"F.VERGI"_s),
            // the delivery note is numbered after the invoice: FTR000123 → IRS000123
            computedField(textField(u"IRSALIYEEVRAKNO"_s, 30), {u"EVRAKNO"_s},
                          [](const AnswerRow &r) { return u"IRS"_s + r.text(u"EVRAKNO").mid(3); }),
            sqlField(dateField(u"STOKHAR_IRSTARIHI"_s), u"H.TARIH"_s),
            constantField(textField(u"SATIRACIKLMASI"_s, 100), QString()),
            constantField(textField(u"STOKHAR_SAAT"_s, 8), u"10:00"_s),
            sqlField(intField(u"STOKHAR_VADE"_s), u"H.VADE"_s),
            constantField(textField(u"SIPARISEVRAKNO"_s, 30), QString()),
            sqlField(dateField(u"SIPARISTARIHI"_s), u"H.TARIH"_s),
            constantField(textField(u"IRSALIYETIP2"_s, 30), u"Satış İrsaliyesi"_s),
        };
        // Adds discount rates 3 to 8 as constant zeros; the invoice lines only fill IND1 and IND2.
        for (int i = 3; i <= 8; ++i)
            c.append(constantField(floatField(u"STOKHAR_INDIRIM%1"_s.arg(i)), 0.0));
        for (const char16_t *name : {u"STOKHAR_DOVIZBIRIMFIYATI", u"STOKHAR_DOVIZVERGI", u"STOKHAR_DOVIZTUTAR"})
            c.append(constantField(floatField(QString::fromUtf16(name)), 0.0));
        for (const char16_t *name : {u"STOKHAR_PARTI", u"STOKHAR_BEDEN", u"STOKHAR_RENK"})
            c.append(constantField(textField(QString::fromUtf16(name), 20), QString()));
        for (const char16_t *name : {u"STOKHAR_MASRAF1", u"STOKHAR_MASRAF2", u"STOKHAR_DOVIZTOPLAMINDIRIM",
                                     u"STOKHAR_DOVIZTOPLAMMASRAF", u"STOKHAR_NETDOVIZBIRIMFIYATI",
                                     u"STOKHAR_NETDOVIZTUTAR"})
            c.append(constantField(floatField(QString::fromUtf16(name)), 0.0));
        c << constantField(floatField(u"STOKHAR_KURTL"_s), 1.0)
          << sqlField(textField(u"SATICIADI"_s, 50), u"T.ADI"_s)
          << constantField(textField(u"SIPARISTIPI"_s, 20), u"Normal"_s)
          << constantField(intField(u"IRSALIYETIPINO"_s), 1)
          << sqlField(textField(u"STOKCARIKOD"_s, 25), u"C.CARIKOD"_s)
          << constantField(intField(u"SUBE_NO"_s), 1)
          << sqlField(intField(u"STOKHAR_CARINO"_s), u"H.CARINO"_s)
          << constantField(textField(u"KUR_KURSIMGE"_s, 5), u"TL"_s)
          << sqlField(textField(u"URETICIKODU"_s, 40), u"S.URETICIKODU"_s)
          << sqlField(textField(u"DPKOD"_s, 10), u"S.DPKOD"_s)
          << sqlField(textField(u"ENADI"_s, 150), u"S.DIGERADI"_s)
          << sqlField(textField(u"PKOD"_s, 20), u"S.PKOD"_s)
          << sqlField(textField(u"BELGENO"_s, 30), u"H.EVRAKNO"_s)
          << sqlField(intField(u"IDNO"_s), u"H.IDNO"_s)
          << sqlValue(u"TUR"_s, u"H.TUR"_s);
        // All joins are inner joins: a line whose stock, customer or representative row is missing
        // is left out of the answer.
        return AnswerTable(u"FROM FATURASATIR F JOIN HAREKET H ON H.IDNO = F.IDNO JOIN STOK S ON S.STOKNO = F.STOKNO"
                           " JOIN CARI C ON C.CARINO = H.CARINO JOIN TEMSILCI T ON T.SATICINO = H.SATICINO"_s,
                           c);
    }();
    return table;
}

wire::Value Service::FaturaGetir(const Args &a)
{
    const int carino = a.integer(0);
    const int idno = a.integer(1);
    requireCustomer(a.user(), carino);
    Query h(db(), u"SELECT CARINO, TUR FROM HAREKET WHERE IDNO = ?"_s);
    h.bind(idno).exec();
    // An unknown number and a movement that is not an invoice, such as a collection, get the same
    // not-found refusal.
    if (!h.next() || (h.intValue(u"TUR") != 1 && h.intValue(u"TUR") != 4))
        throw Refusal(u"Fatura bulunamadı: %1"_s.arg(idno));
    // Checked only after the invoice is known to exist, so another customer's invoice gets its own
    // refusal text.
    if (h.intValue(u"CARINO") != carino)
        throw Refusal(u"Fatura %1 bu cariye ait değil."_s.arg(idno));
    Query q(db(), answers::invoiceLines().select(u"WHERE F.IDNO = ? ORDER BY F.SIRANO"_s));
    q.bind(idno).exec();
    return wire::Value::reader(answers::invoiceLines().packet(q));
}

// An invoice's totals; no row for an invoice without lines.
const AnswerTable &answers::invoiceFooter()
{
    static const AnswerTable table(u"FROM FATURASATIR F"_s, {
        computedField(floatField(u"TOPLAM"_s), {u"TUTARTOPLAMI"_s},
                      [](const AnswerRow &r) { return wire::round2(r.real(u"TUTARTOPLAMI")); }),
        computedField(floatField(u"TOPLAMINDIRIM"_s), {u"INDIRIMTOPLAMI"_s},
                      [](const AnswerRow &r) { return wire::round2(r.real(u"INDIRIMTOPLAMI")); }),
        computedField(floatField(u"MATRAH"_s), {u"NETTOPLAMI"_s},
                      [](const AnswerRow &r) { return wire::round2(r.real(u"NETTOPLAMI")); }),
        computedField(floatField(u"KDVTUTAR"_s), {u"VERGITOPLAMI"_s},
                      [](const AnswerRow &r) { return wire::round2(r.real(u"VERGITOPLAMI")); }),
        computedField(floatField(u"KDVDAHIL"_s), {u"MATRAH"_s, u"KDVTUTAR"_s},
                      [](const AnswerRow &r) { return wire::round2(r.real(u"MATRAH") + r.real(u"KDVTUTAR")); }),
        sqlValue(u"TUTARTOPLAMI"_s, u"SUM(F.TUTAR)"_s),
        sqlValue(u"INDIRIMTOPLAMI"_s, u"SUM(F.INDIRIMTUTAR)"_s),
        sqlValue(u"NETTOPLAMI"_s, u"SUM(F.NETTUTAR)"_s),
        sqlValue(u"VERGITOPLAMI"_s, u"SUM(F.VERGI)"_s),
    });
    return table;
}

wire::Value Service::FaturaAltGetir(const Args &a)
{
    // Its result is not read: for a number with no movement it gives false, the grouped query
    // below then finds no lines, and the answer is an empty packet.
    requireOwnerOf(a.user(), kMovementOwner, a.integer(0));
    // grouped, so that an invoice without lines has no row at all
    Query q(db(), answers::invoiceFooter().select(u"WHERE F.IDNO = ? GROUP BY F.IDNO"_s));
    q.bind(a.integer(0)).exec();
    return wire::Value::reader(answers::invoiceFooter().packet(q));
}

// A collection's lines, in Turkish as the client shows them.
const AnswerTable &answers::collectionLines()
{
    static const AnswerTable table(u"FROM TAHSILATSATIR T"_s, {
        sqlField(dateField(u"Tarih"_s), u"T.TARIH"_s),
        sqlField(textField(u"Türü"_s, 20), u"T.TURU"_s),
        sqlField(textField(u"Cins"_s, 20), u"T.CINS"_s),
        sqlField(textField(u"EvrakNo"_s, 30), u"T.EVRAKNO"_s),
        sqlField(dateField(u"Vade"_s), u"T.VADE"_s),
        sqlField(floatField(u"Tutar"_s), u"T.TUTAR"_s),
        constantField(textField(u"Kur"_s, 5), u"TL"_s),
        constantField(floatField(u"KurTL"_s), 1.0),
        sqlField(textField(u"Açıklama"_s, 100), u"T.ACIKLAMA"_s),
        constantField(floatField(u"Döviz Tutar"_s), 0.0),
        sqlField(textField(u"Ref"_s, 30), u"T.REF"_s),
        sqlField(textField(u"Saat"_s, 8), u"T.SAAT"_s),
    });
    return table;
}

wire::Value Service::Tahsilat(const Args &a)
{
    // A collection is named by its HAREKET IDNO like an invoice, so the same owner query guards
    // it; its lines come in TAHSILATSATIR SIRANO order.
    requireOwnerOf(a.user(), kMovementOwner, a.integer(0));
    Query q(db(), answers::collectionLines().select(u"WHERE T.IDNO = ? ORDER BY T.SIRANO"_s));
    q.bind(a.integer(0)).exec();
    return wire::Value::reader(answers::collectionLines().packet(q));
}

wire::Value Service::SanalposSiranoVer(const Args &a)
{
    requireOwnerOf(a.user(), kMovementOwner, a.integer(0));
    Query q(db(), u"SELECT SANALPOSNO FROM HAREKET WHERE IDNO = ?"_s);
    q.bind(a.integer(0)).exec();
    // Answers 0 when the movement has no row.
    return wire::Value::integer(q.next() ? q.intValue(0) : 0);
}

wire::Value Service::SAnalPosPdfVer(const Args &a)
{
    // The receipt is named by its SANALPOS number, so its owner is found through the movement the
    // payment belongs to.
    requireOwnerOf(a.user(), u"SELECT H.CARINO FROM SANALPOS P JOIN HAREKET H ON H.IDNO = P.IDNO WHERE P.SIRANO = ?"_s,
                   a.integer(0));
    Query q(db(), u"SELECT P.SIRANO, P.KARTNO, P.KARTSAHIBI, P.TUTAR, P.TARIH, P.ONAYKODU, H.EVRAKNO, C.CARIKOD,"
                  " C.CARIADI FROM SANALPOS P JOIN HAREKET H ON H.IDNO = P.IDNO"
                  " JOIN CARI C ON C.CARINO = H.CARINO WHERE P.SIRANO = ?"_s);
    q.bind(a.integer(0)).exec();
    if (!q.next())
        return wire::Value::stream(QByteArray()); // count 0: no document
    // Header lines above a one-row table: the receipt number, the customer's code and name, the
    // collection's document number and the transaction date.
    const QStringList header = {
        u"Varko Otomotiv Yedek Parça San. ve Tic. A.Ş."_s,
        u"Dekont No: %1"_s.arg(q.intValue(u"SIRANO")),
        u"Cari: %1 %2"_s.arg(q.text(u"CARIKOD"), q.text(u"CARIADI")),
        u"Tahsilat Evrak No: %1"_s.arg(q.text(u"EVRAKNO")),
        u"İşlem Tarihi: %1"_s.arg(dateText(q.realValue(u"TARIH"))),
    };
    media::PdfTable table;
    table.columns = {u"Kart No"_s, u"Kart Sahibi"_s, u"Onay Kodu"_s, u"Tutar (TL)"_s};
    // Relative widths, one for each column, in the order of the columns above.
    table.widths = {3, 4, 2, 2};
    table.rows = {{q.text(u"KARTNO"), q.text(u"KARTSAHIBI"), q.text(u"ONAYKODU"), moneyText(q.realValue(u"TUTAR"))}};
    return wire::Value::stream(media::pdfDocument(u"Sanal Pos Ödeme Dekontu"_s, header, table,
                                                  {u"Ödemeniz için teşekkür ederiz."_s}));
}

wire::Value Service::CariDurumVer(const Args &a)
{
    const int carino = a.integer(0);
    requireCustomer(a.user(), carino);
    // BORC minus ALACAK, so a positive result is what the customer owes; COALESCE turns a customer
    // with no movements into 0 instead of NULL.
    Query q(db(), u"SELECT COALESCE(SUM(BORC - ALACAK), 0) FROM HAREKET WHERE CARINO = ?"_s);
    q.bind(carino).exec();
    // An aggregate without GROUP BY always yields one row, so next() needs no check here.
    q.next();
    // never empty: the client takes an empty text for a failure
    return wire::Value::string(moneyText(wire::round2(q.realValue(0))));
}

wire::Value Service::CariVadeGunGecmismiBul(const Args &a)
{
    const int carino = a.integer(0);
    requireCustomer(a.user(), carino);
    // Measured against today, as todayOle gives it.
    const Overdue o = overdueOf(db(), carino, todayOle());
    // Nothing overdue gives an empty text, unlike CariDurumVer, which always answers with a
    // figure.
    if (o.amount <= 0)
        return wire::Value::string(QString());
    return wire::Value::string(u"Vadesi %1 gün geçmiş %2 TL bakiyeniz bulunmaktadır. Lütfen ödemenizi yapınız."_s
                                   .arg(o.days)
                                   .arg(moneyText(o.amount)));
}

} // namespace distributor
