// Basket, order submission, previous orders, open balances.

#include "answers.h"
#include "pricing.h"
#include "service.h"

#include <wire/envelope.h>

#include <QDateTime>

#include <cmath>

using namespace Qt::StringLiterals;

namespace distributor {

namespace {

// Upper bounds for one line's quantity and unit price, the basket's size per customer and the
// length of a note in QString characters.
constexpr double kMaxQuantity = 100000;
constexpr double kMaxPrice = 10000000;
constexpr int kMaxBasketLines = 500;
constexpr int kMaxNoteLength = 2000;

void checkQuantity(double q)
{
    // Written as a negation so that 0, negative values and NaN all fail the same test.
    if (!(q > 0))
        throw Refusal(u"Miktar sıfırdan büyük olmalı."_s);
    if (q > kMaxQuantity)
        throw Refusal(u"Miktar en fazla %1 olabilir."_s.arg(kMaxQuantity));
}

void checkPrice(double p)
{
    if (!(p > 0))
        throw Refusal(u"Birim fiyat sıfırdan büyük olmalı."_s);
    if (p > kMaxPrice)
        throw Refusal(u"Birim fiyat çok büyük."_s);
}

void checkRate(double r)
{
    // 100 itself is refused here, so a full discount is impossible, while checkKdv still lets a
    // VAT rate of exactly 100 through.
    if (r < 0 || r >= 100)
        throw Refusal(u"İndirim oranı 0 ile 100 arasında olmalı."_s);
}

void checkKdv(double k)
{
    if (k < 0 || k > 100)
        throw Refusal(u"KDV oranı 0 ile 100 arasında olmalı."_s);
}

// the figures of a basket line, as added or changed
void checkLine(double miktar, double kdv, double fiyat, const Rates &rates)
{
    // Checked in this order, so a line with several bad figures is refused for its quantity first,
    // then VAT, price and rates.
    checkQuantity(miktar);
    checkKdv(kdv);
    checkPrice(fiyat);
    for (double r : rates)
        checkRate(r);
}

// a price or rate that differs from another by less than a kuruş's half
bool sameFigure(double a, double b)
{
    // Example: 99.996 and 100 differ by 0.004 and count as the same; 99.99 and 100 differ by 0.01
    // and do not.
    return std::fabs(a - b) < 0.005;
}

// The price and all four rates must match; a single rate that drifted is enough to refuse the
// line.
bool sameFigures(double price, const Rates &rates, double otherPrice, const Rates &otherRates)
{
    if (!sameFigure(price, otherPrice))
        return false;
    for (int i = 0; i < 4; ++i) {
        if (!sameFigure(rates[size_t(i)], otherRates[size_t(i)]))
            return false;
    }
    return true;
}

// the refusal of a dealer's own price, with the figures the store holds
Refusal priceRefused(double price, const Rates &rates)
{
    // The text carries the figures the store holds, through moneyText and discountText, so the
    // client can show what the line should have had.
    return Refusal(u"Fiyat ya da iskontolar güncel değil: bu satırın fiyatı %1 TL, iskontosu %2. Satır "
                   "kaydedilmedi; listeyi yenileyip tekrar deneyin."_s.arg(moneyText(price), discountText(rates)));
}

// what a line's basket and order figures are: the stock on hand and the
// open order figures go to representatives only
const QStringList kStockFigures = {u"KALAN"_s};
// Columns SepetVer2 and orderLines leave out of the answer for a dealer; a representative gets
// every column.
const QStringList kOrderLineFigures = {u"ELDEKI"_s, u"ALINANSIPARIS"_s, u"VERILENSIPARIS"_s};

// whose a basket line or an order is
const QString kBasketLineOwner = u"SELECT CARINO FROM SEPET WHERE SIRANO = ?"_s;
// Used by SiparisAytintisiDip when the customer number is 0 and only the order's own customer can
// decide.
const QString kOrderOwner = u"SELECT CARINO FROM SIPARIS WHERE IDNO = ?"_s;

QString timeText(double oleDate)
{
    // The time part of an OLE date in 24-hour hours and minutes, shown as SAAT next to the date a
    // line was given.
    return wire::fromOleDate(oleDate).time().toString(u"HH:mm"_s);
}

// "10+5" of the four rates a line's fields name
QString discountTextOf(const AnswerRow &row, const QStringList &rateNames)
{
    // Reads the four rates in the order the names list them, IND1 first, and hands them to
    // discountText.
    return discountText({row.real(rateNames[0]), row.real(rateNames[1]), row.real(rateNames[2]), row.real(rateNames[3])});
}

const QStringList kLineRates = {u"INDIRIMORANI1"_s, u"INDIRIMORANI2"_s, u"INDIRIMORANI3"_s, u"INDIRIMORANI4"_s};

// the sum of one amount over an order's lines
QString orderLineSum(const QString &column)
{
    // A subquery tied to the outer alias O, so the answer's FROM must name SIPARIS as O; an order
    // with no lines sums to 0.
    return u"(SELECT COALESCE(SUM(L.%1), 0) FROM SIPARISSATIR L WHERE L.IDNO = O.IDNO)"_s.arg(column);
}

void updateLineAmounts(QSqlDatabase &db, const QString &table, const QString &key, int id, double quantity,
                       double price, double kdv, const Rates &rates)
{
    // Recomputes all of a line's amounts from quantity, price, VAT and rates via lineAmounts and
    // writes them in one UPDATE; the KDV column itself is not written here, so a caller that
    // changes VAT must set it too.
    const LineAmounts a = lineAmounts(quantity, price, kdv, rates);
    Query(db, u"UPDATE %1 SET MIKTAR = ?, BIRIMFIYAT = ?, IND1 = ?, IND2 = ?, IND3 = ?, IND4 = ?, TUTAR = ?,"
              " INDIRIMTUTAR = ?, NETTUTAR = ?, NETBIRIMFIYAT = ?, VERGITUTARI = ? WHERE %2 = ?"_s.arg(table, key))
        .bind(quantity).bind(price).bind(rates[0]).bind(rates[1]).bind(rates[2]).bind(rates[3]).bind(a.tutar)
        .bind(a.indirimTutar).bind(a.netTutar).bind(a.netBirimFiyat).bind(a.vergiTutari).bind(id).exec();
}

} // namespace

// The customer's basket. A basket line is not yet an order: the order
// fields go out empty, and the line's own number stands for its IDNO.
const AnswerTable &answers::basket()
{
    // STOK and CARI are inner joins, so a line without its stock or customer row is not listed;
    // KULLANICI is a left join, so a line whose giver has no user row still lists with an empty
    // VEREN.
    static const AnswerTable table(
        u"FROM SEPET B JOIN STOK S ON S.STOKNO = B.STOKNO JOIN CARI C ON C.CARINO = B.CARINO"
        " LEFT JOIN KULLANICI K ON K.SIRANO = B.VERENIDNO"_s,
        {
            sqlField(intField(u"SIRANO"_s), u"B.SIRANO"_s),
            sqlField(intField(u"SEC"_s), u"B.SEC"_s),
            sqlField(intField(u"STOKNO"_s), u"B.STOKNO"_s),
            sqlField(intField(u"STOK_STOKNO"_s), u"B.STOKNO"_s),
            sqlField(textField(u"BARKOD"_s, 50), u"B.BARKOD"_s),
            sqlField(textField(u"STOKADI"_s, 150), u"B.STOKADI"_s),
            sqlField(textField(u"MARKA"_s, 50), u"S.MARKA"_s),
            sqlField(textField(u"FINISHKOD"_s, 30), u"S.FINISHKOD"_s),
            sqlField(textField(u"MODEL"_s, 80), u"S.MODEL"_s),
            sqlField(textField(u"OEMNO"_s, 40), u"S.OEMNO"_s),
            sqlField(floatField(u"MIKTAR"_s), u"B.MIKTAR"_s),
            sqlField(floatField(u"BIRIMFIYAT"_s), u"B.BIRIMFIYAT"_s),
            sqlField(floatField(u"TUTAR"_s), u"B.TUTAR"_s),
            sqlField(floatField(u"INDIRIMORANI1"_s), u"B.IND1"_s),
            sqlField(floatField(u"INDIRIMORANI2"_s), u"B.IND2"_s),
            sqlField(floatField(u"INDIRIMORANI3"_s), u"B.IND3"_s),
            sqlField(floatField(u"INDIRIMORANI4"_s), u"B.IND4"_s),
            computedField(textField(u"INDIRIMYAZI"_s, 30), kLineRates,
                          [](const AnswerRow &r) { return discountTextOf(r, kLineRates); }),
            sqlField(floatField(u"INDIRIMTUTAR"_s), u"B.INDIRIMTUTAR"_s),
            sqlField(floatField(u"NETBIRIMFIYAT"_s), u"B.NETBIRIMFIYAT"_s),
            sqlField(floatField(u"KDV"_s), u"B.KDV"_s),
            sqlField(floatField(u"VERGITUTARI"_s), u"B.VERGITUTARI"_s),
            sqlField(floatField(u"NETTUTAR"_s), u"B.NETTUTAR"_s),
            sqlField(dateField(u"VERILISTARIHI"_s), u"B.VERILISTARIHI"_s),
            sqlField(textField(u"VEREN"_s, 50), u"K.ADI"_s),
            sqlField(intField(u"DURUM"_s), u"S.DURUM"_s),
            constantField(intField(u"SIPARISNO"_s), 0),
            sqlField(intField(u"CARINO"_s), u"B.CARINO"_s),
            sqlField(dateField(u"TARIH"_s), u"B.VERILISTARIHI"_s),
            constantField(intField(u"AKTAR"_s), 0),
            constantField(textField(u"KUR"_s, 5), u"TL"_s),
            constantField(floatField(u"KURTL"_s), 1.0),
            sqlField(intField(u"VERENIDNO"_s), u"B.VERENIDNO"_s),
            computedField(textField(u"SAAT"_s, 8), {u"VERILISTARIHI"_s},
                          [](const AnswerRow &r) { return timeText(r.real(u"VERILISTARIHI")); }),
            constantField(intField(u"TESLIMID"_s), 0),
            constantField(intField(u"KARGOID"_s), 0),
            constantField(textField(u"ACIKLAMA"_s, 200), QString()),
            sqlField(intField(u"IDNO"_s), u"B.SIRANO"_s),
            sqlField(intField(u"VERENSIRANO"_s), u"B.VERENIDNO"_s),
            sqlField(textField(u"CARIKOD"_s, 25), u"C.CARIKOD"_s),
            sqlField(textField(u"CARIADI"_s, 100), u"C.CARIADI"_s),
            sqlField(textField(u"OEM1"_s, 40), u"S.OEM1"_s),
            sqlField(textField(u"OEM2"_s, 40), u"S.OEM2"_s),
            sqlField(textField(u"OEM3"_s, 40), u"S.OEM3"_s),
            sqlField(textField(u"OEM4"_s, 40), u"S.OEM4"_s),
            sqlField(textField(u"URETICIKODU"_s, 40), u"S.URETICIKODU"_s),
            sqlField(textField(u"DIGERADI"_s, 150), u"S.DIGERADI"_s),
            sqlField(textField(u"DPKOD"_s, 10), u"S.DPKOD"_s),
            sqlField(textField(u"ANAGRUP"_s, 40), u"S.ANAGRUP"_s),
            sqlField(textField(u"OZELKOD"_s, 20), u"S.OZELKOD"_s),
            sqlField(textField(u"PKOD"_s, 20), u"S.PKOD"_s),
            sqlField(floatField(u"KALAN"_s), u"S.KALAN"_s),
        });
    return table;
}

wire::Value Service::SepetVer2(const Args &a)
{
    const int carino = a.integer(0);
    requireCustomer(a.user(), carino);
    Query q(db(), answers::basket().select(u"WHERE B.CARINO = ? ORDER BY B.SIRANO"_s));
    q.bind(carino).exec();
    // The packet leaves out KALAN, the stock on hand, when the user is a dealer.
    return wire::Value::dataPacket(
        answers::basket().packet(q, {}, a.user().isRepresentative() ? QStringList() : kStockFigures));
}

wire::Value Service::SepetEkle2(const Args &a)
{
    // The session record at ordinal 0 must be the connection's own user from its device; userOf
    // refuses otherwise, before any other parameter matters.
    const User user = userOf(a, 0);
    const int carino = a.integer(1);
    const int stokno = a.integer(2);
    const QString barkod = a.text(3);
    const double miktar = a.real(5);
    double kdv = a.real(6);
    double fiyat = a.real(7);
    // The four rates come from ordinals 8, 11, 12 and 13, in that order; ordinal 10 holds the
    // campaign figure.
    Rates rates{a.real(8), a.real(11), a.real(12), a.real(13)};
    int k = a.integer(10);
    requireCustomer(user, carino);
    // The giver sent at ordinal 9 must be the signed-in user, so nobody adds a line in another
    // user's name.
    if (a.integer(9) != user.sirano)
        throw Refusal(u"Satırı veren kullanıcı oturumdaki kullanıcı değil."_s);
    checkLine(miktar, kdv, fiyat, rates);
    if (k < 0)
        throw Refusal(u"Kampanya işareti sıfırdan küçük olamaz."_s);
    Query s(db(), u"SELECT BARKOD, ADI FROM STOK WHERE STOKNO = ?"_s);
    s.bind(stokno).exec();
    if (!s.next())
        throw Refusal(u"Stok bulunamadı: %1"_s.arg(stokno));
    // The barcode sent must be the one the store holds for that stock number, so a stale or
    // mismatched row adds nothing.
    if (s.text(u"BARKOD") != barkod)
        throw Refusal(u"Stok kodu (%1) stok numarasıyla (%2) uyuşmuyor."_s.arg(barkod).arg(stokno));
    // a dealer orders at the price the store lists for him; only a
    // representative sets price and discounts
    if (!user.isRepresentative()) {
        const std::optional<ListedPrice> listed = listedPrice(stokno, carino, user);
        if (!listed)
            throw Refusal(u"Stok bulunamadı: %1"_s.arg(stokno));
        // Example: listed 120.00 with rates 10, 5, 0, 0; a dealer sending 119.997 and the same
        // rates passes, and the line is then written at 120.00.
        if (!sameFigures(fiyat, rates, listed->price, listed->rates))
            throw priceRefused(listed->price, listed->rates);
        // the store's own figures, not the ones that came close enough
        fiyat = listed->price;
        rates = listed->rates;
        kdv = listed->kdv;
        k = listed->campaign;
    }
    const QString name = s.text(u"ADI");
    // Amounts are worked out from the final figures, after a dealer's have been replaced by the
    // store's.
    const LineAmounts amounts = lineAmounts(miktar, fiyat, kdv, rates);
    m_store.write([&](QSqlDatabase &db) {
        // Counted inside the same write as the insert, so the limit holds in that transaction: a
        // customer with 500 lines is refused the 501st.
        Query c(db, u"SELECT COUNT(*) FROM SEPET WHERE CARINO = ?"_s);
        c.bind(carino).exec();
        c.next();
        if (c.intValue(0) >= kMaxBasketLines)
            throw Refusal(u"Sepette en fazla %1 satır olabilir."_s.arg(kMaxBasketLines));
        // SEC is written as 0, so a new line is not part of the next order until
        // SepetSecimGuncelle selects it.
        Query(db, u"INSERT INTO SEPET (CARINO, STOKNO, BARKOD, STOKADI, MIKTAR, BIRIMFIYAT, KDV, IND1, IND2, IND3,"
                  " IND4, K, SEC, VERENIDNO, VERILISTARIHI, TUTAR, INDIRIMTUTAR, NETTUTAR, NETBIRIMFIYAT,"
                  " VERGITUTARI) VALUES (?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?)"_s)
            .bind(carino).bind(stokno).bind(barkod).bind(name).bind(miktar).bind(fiyat).bind(kdv).bind(rates[0])
            .bind(rates[1]).bind(rates[2]).bind(rates[3]).bind(k).bind(0).bind(user.sirano)
            .bind(wire::toOleDate(QDateTime::currentDateTime())).bind(amounts.tutar).bind(amounts.indirimTutar)
            .bind(amounts.netTutar).bind(amounts.netBirimFiyat).bind(amounts.vergiTutari).exec();
    });
    return wire::Value::integer(1);
}

wire::Value Service::SepetGuncelle2(const Args &a)
{
    const User user = userOf(a, 0);
    const int carino = a.integer(1);
    const QString barkod = a.text(3);
    const double miktar = a.real(5);
    double kdv = a.real(6);
    double fiyat = a.real(7);
    const int line = a.integer(10);
    Rates rates{a.real(8), a.real(11), a.real(12), a.real(13)};
    requireCustomer(user, carino);
    if (a.integer(9) != user.sirano)
        throw Refusal(u"Satırı değiştiren kullanıcı oturumdaki kullanıcı değil."_s);
    checkLine(miktar, kdv, fiyat, rates);
    // The stored line is read inside the same write that updates it, so the figures compared and
    // the row changed are the same.
    m_store.write([&](QSqlDatabase &db) {
        Query q(db, u"SELECT CARINO, BARKOD, STOKNO, BIRIMFIYAT, KDV, IND1, IND2, IND3, IND4 FROM SEPET"
                    " WHERE SIRANO = ?"_s);
        q.bind(line).exec();
        // A missing line and another customer's line get the same refusal, so the answer does not
        // tell which it was.
        if (!q.next() || q.intValue(u"CARINO") != carino)
            throw Refusal(u"Sepette böyle bir satır yok: %1"_s.arg(line));
        if (q.text(u"BARKOD") != barkod)
            throw Refusal(u"Stok kodu (%1) sepet satırıyla uyuşmuyor."_s.arg(barkod));
        const int stokno = a.integer(2);
        // A stock number of 0 skips this check; the barcode check above still applies.
        if (stokno != 0 && stokno != q.intValue(u"STOKNO"))
            throw Refusal(u"Stok numarası sepet satırıyla uyuşmuyor."_s);
        // a dealer changes the quantity; the line keeps its price
        if (!user.isRepresentative()) {
            const Rates stored{q.realValue(u"IND1"), q.realValue(u"IND2"), q.realValue(u"IND3"), q.realValue(u"IND4")};
            // A dealer is compared against the line's own stored figures, not the current list
            // price, so a price list change after the line was added does not block a quantity
            // change.
            if (!sameFigures(fiyat, rates, q.realValue(u"BIRIMFIYAT"), stored))
                throw priceRefused(q.realValue(u"BIRIMFIYAT"), stored);
            fiyat = q.realValue(u"BIRIMFIYAT");
            rates = stored;
            kdv = q.realValue(u"KDV");
        }
        // KDV and the changing user are set in a separate statement because updateLineAmounts
        // writes neither; the last user to change the line becomes its VERENIDNO.
        Query(db, u"UPDATE SEPET SET KDV = ?, VERENIDNO = ? WHERE SIRANO = ?"_s)
            .bind(kdv).bind(user.sirano).bind(line).exec();
        updateLineAmounts(db, u"SEPET"_s, u"SIRANO"_s, line, miktar, fiyat, kdv, rates);
    });
    return wire::Value::integer(1);
}

wire::Value Service::SepetHepsiniSil(const Args &a)
{
    const User user = userOf(a, 0);
    // The customer comes from the session record itself, which userOf above has already checked,
    // not from a separate parameter.
    const int carino = a.session(0)->CARINO();
    requireCustomer(user, carino);
    const int removed = m_store.write([&](QSqlDatabase &db) {
        const double now = wire::toOleDate(QDateTime::currentDateTime());
        // Every line is copied to SEPETSILINEN with a fixed reason, the deleting user and the time
        // before the delete, in the same transaction as the delete.
        Query(db, u"INSERT INTO SEPETSILINEN (SEPETSIRANO, CARINO, STOKNO, MIKTAR, ACIKLAMA, SILENID, TARIH)"
                  " SELECT SIRANO, CARINO, STOKNO, MIKTAR, ?, ?, ? FROM SEPET WHERE CARINO = ?"_s)
            .bind(u"Tüm sepet silindi"_s).bind(user.sirano).bind(now).bind(carino).exec();
        Query del(db, u"DELETE FROM SEPET WHERE CARINO = ?"_s);
        del.bind(carino).exec();
        return del.rowsAffected();
    });
    // An empty basket deletes 0 rows and still answers 1.
    return wire::Value::integer(removed >= 0 ? 1 : 0);
}

wire::Value Service::SepetSatirSil(const Args &a)
{
    const User user = userOf(a, 0);
    const int carino = a.session(0)->CARINO();
    const int line = a.integer(1);
    // A long reason is cut to kMaxNoteLength characters, unlike SiparisKaydet's note, which is
    // refused.
    const QString reason = a.text(2).left(kMaxNoteLength);
    requireCustomer(user, carino);
    m_store.write([&](QSqlDatabase &db) {
        Query q(db, u"SELECT CARINO FROM SEPET WHERE SIRANO = ?"_s);
        q.bind(line).exec();
        // A missing line and another customer's line get the same refusal, inside the write,
        // before anything is copied or deleted.
        if (!q.next() || q.intValue(0) != carino)
            throw Refusal(u"Sepette böyle bir satır yok: %1"_s.arg(line));
        Query(db, u"INSERT INTO SEPETSILINEN (SEPETSIRANO, CARINO, STOKNO, MIKTAR, ACIKLAMA, SILENID, TARIH)"
                  " SELECT SIRANO, CARINO, STOKNO, MIKTAR, ?, ?, ? FROM SEPET WHERE SIRANO = ?"_s)
            .bind(reason).bind(user.sirano).bind(wire::toOleDate(QDateTime::currentDateTime())).bind(line).exec();
        // Deleted only after the copy above, so the SEPETSILINEN row always carries the line's
        // figures.
        Query(db, u"DELETE FROM SEPET WHERE SIRANO = ?"_s).bind(line).exec();
    });
    return wire::Value::integer(1);
}

wire::Value Service::SepetSecimGuncelle(const Args &a)
{
    const int line = a.integer(0);
    const int selected = a.integer(1);
    // Any selection other than 0 or 1 is refused before ownership is looked at.
    if (selected != 0 && selected != 1)
        throw Refusal(u"Seçim 0 ya da 1 olmalı."_s);
    // For an unknown line this gives false instead of throwing; the update below then changes no
    // row and that refusal covers it.
    requireOwnerOf(a.user(), kBasketLineOwner, line);
    m_store.write([&](QSqlDatabase &db) {
        Query q(db, u"UPDATE SEPET SET SEC = ? WHERE SIRANO = ?"_s);
        q.bind(selected).bind(line).exec();
        if (q.rowsAffected() != 1)
            throw Refusal(u"Sepette böyle bir satır yok: %1"_s.arg(line));
    });
    // An empty value: the answer carries no result.
    return wire::Value();
}

const AnswerTable &answers::deliveryKinds()
{
    static const AnswerTable table(u"FROM TESLIM T"_s, {
        sqlField(intField(u"ID"_s), u"T.ID"_s),
        sqlField(textField(u"ADI"_s, 50), u"T.ADI"_s),
    });
    return table;
}

const AnswerTable &answers::cargoKinds()
{
    static const AnswerTable table(u"FROM KARGOTUR T"_s, {
        sqlField(intField(u"ID"_s), u"T.ID"_s),
        sqlField(textField(u"ADI"_s, 50), u"T.ADI"_s),
    });
    return table;
}

const AnswerTable &answers::cargoFirms()
{
    static const AnswerTable table(u"FROM KARGOFIRMA F"_s, {
        sqlField(intField(u"SIRANO"_s), u"F.SIRANO"_s),
        sqlField(textField(u"ADI"_s, 50), u"F.ADI"_s),
        sqlField(textField(u"UYARI"_s, 200), u"F.UYARI"_s),
        sqlField(intField(u"TURID"_s), u"F.TURID"_s),
    });
    return table;
}

wire::Value Service::TeslimVer(const Args &)
{
    // No customer or user filter: every signed-in user gets the same list of delivery kinds.
    Query q(db(), answers::deliveryKinds().select(u"ORDER BY T.ID"_s));
    q.exec();
    return wire::Value::reader(answers::deliveryKinds().packet(q));
}

wire::Value Service::KargoVer(const Args &)
{
    Query q(db(), answers::cargoKinds().select(u"ORDER BY T.ID"_s));
    q.exec();
    return wire::Value::reader(answers::cargoKinds().packet(q));
}

wire::Value Service::KargolarVer(const Args &a)
{
    // Cargo firms of one cargo kind, given at ordinal 0; an unknown kind yields an empty list, not
    // a refusal.
    Query q(db(), answers::cargoFirms().select(u"WHERE F.TURID = ? ORDER BY F.SIRANO"_s));
    q.bind(a.integer(0)).exec();
    return wire::Value::reader(answers::cargoFirms().packet(q));
}

// The selected lines of the customer's basket become one order and leave
// the basket, in one transaction: either all of it happens or nothing.
wire::Value Service::SiparisKaydet(const Args &a)
{
    // Parameters: session record at 0, customer at 1, delivery kind at 2, cargo kind at 3, note at
    // 4, giver at 5 and cargo firm at 6.
    const User user = userOf(a, 0);
    const int carino = a.integer(1);
    const int teslim = a.integer(2);
    const int kargo = a.integer(3);
    const QString note = a.text(4);
    const int firm = a.integer(6);
    requireCustomer(user, carino);
    if (a.integer(5) != user.sirano)
        throw Refusal(u"Siparişi veren kullanıcı oturumdaki kullanıcı değil."_s);
    if (note.size() > kMaxNoteLength)
        throw Refusal(u"Sipariş notu en fazla %1 karakter olabilir."_s.arg(kMaxNoteLength));
    {
        // The delivery kind and the firm are checked on the ordinary connection before the write
        // starts, so a bad choice never opens a transaction.
        Query t(db(), u"SELECT 1 FROM TESLIM WHERE ID = ?"_s);
        t.bind(teslim).exec();
        if (!t.next())
            throw Refusal(u"Teslim durumu bulunamadı: %1"_s.arg(teslim));
        Query f(db(), u"SELECT TURID FROM KARGOFIRMA WHERE SIRANO = ?"_s);
        f.bind(firm).exec();
        if (!f.next())
            throw Refusal(u"Kargo firması bulunamadı: %1"_s.arg(firm));
        // The chosen firm's TURID must equal the cargo kind sent, so a firm cannot be paired with
        // a kind it does not serve.
        if (f.intValue(0) != kargo)
            throw Refusal(u"Kargo firması seçilen kargo türüne ait değil."_s);
    }
    m_store.write([&](QSqlDatabase &db) {
        // Counted inside the transaction; the insert and the delete below must each touch exactly
        // this many rows.
        Query c(db, u"SELECT COUNT(*) FROM SEPET WHERE CARINO = ? AND SEC = 1"_s);
        c.bind(carino).exec();
        c.next();
        const int lines = c.intValue(0);
        if (lines == 0)
            throw Refusal(u"Sepette seçili satır yok."_s);
        // A new order starts in state 2 with empty receiver and representative notes; RETURNING
        // IDNO yields the new order's number for its lines.
        Query o(db, u"INSERT INTO SIPARIS (CARINO, TARIH, VERENIDNO, VEREN, TESLIMID, KARGOTURID, KARGOFIRMAID,"
                    " VERENINNOTU, ALANNOTU, SATICINOTU, DURUM) VALUES (?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?)"
                    " RETURNING IDNO"_s);
        o.bind(carino).bind(wire::toOleDate(QDateTime::currentDateTime())).bind(user.sirano).bind(user.name)
            .bind(teslim).bind(kargo).bind(firm).bind(note).bind(QString()).bind(QString()).bind(2).exec();
        if (!o.next())
            throw Refusal(u"Sipariş kaydedilemedi."_s);
        const int idno = o.intValue(0);
        // The hook runs after the header, after the lines and after the basket delete; one that
        // throws at any of these steps makes the whole write fail.
        orderStep(u"siparis"_s);
        // Copies each selected basket line; ILKMIKTAR and ILKFIYAT keep the first quantity and
        // price, TESLIMEDILEN starts at 0, and a giver without a user row gets an empty name.
        Query l(db, u"INSERT INTO SIPARISSATIR (IDNO, SEPETSIRANO, STOKNO, BARKOD, STOKADI, MIKTAR, ILKMIKTAR,"
                    " TESLIMEDILEN, BIRIMFIYAT, ILKFIYAT, KDV, IND1, IND2, IND3, IND4, K, TUTAR, INDIRIMTUTAR,"
                    " NETTUTAR, NETBIRIMFIYAT, VERGITUTARI, VERILISTARIHI, VERENIDNO, VEREN)"
                    " SELECT ?, B.SIRANO, B.STOKNO, B.BARKOD, B.STOKADI, B.MIKTAR, B.MIKTAR, 0, B.BIRIMFIYAT,"
                    " B.BIRIMFIYAT, B.KDV, B.IND1, B.IND2, B.IND3, B.IND4, B.K, B.TUTAR, B.INDIRIMTUTAR,"
                    " B.NETTUTAR, B.NETBIRIMFIYAT, B.VERGITUTARI, B.VERILISTARIHI, B.VERENIDNO,"
                    " COALESCE(K.ADI, '') FROM SEPET B LEFT JOIN KULLANICI K ON K.SIRANO = B.VERENIDNO"
                    " WHERE B.CARINO = ? AND B.SEC = 1 ORDER BY B.SIRANO"_s);
        l.bind(idno).bind(carino).exec();
        // Any count other than the one taken above refuses the whole submission, so no order holds
        // fewer lines than were selected.
        if (l.rowsAffected() != lines)
            throw Refusal(u"Sipariş satırları kaydedilemedi."_s);
        orderStep(u"satirlar"_s);
        // Only the selected lines leave the basket; unselected ones stay for a later order.
        Query d(db, u"DELETE FROM SEPET WHERE CARINO = ? AND SEC = 1"_s);
        d.bind(carino).exec();
        if (d.rowsAffected() != lines)
            throw Refusal(u"Sepet güncellenemedi."_s);
        orderStep(u"sepet"_s);
    });
    // Answers true only after the write has finished without throwing.
    return wire::Value::boolean(true);
}

// The customer's orders, newest first. At order level TUTAR is the sum of
// the lines before discount, NETTUTAR and VERGI the sums of their net
// amounts and VAT.
const AnswerTable &answers::previousOrders()
{
    // TESLIM, KARGOTUR and KARGOFIRMA are inner joins, so an order whose delivery kind, cargo kind
    // or firm row is missing is not listed.
    static const AnswerTable table(
        u"FROM SIPARIS O JOIN CARI C ON C.CARINO = O.CARINO JOIN TESLIM T ON T.ID = O.TESLIMID"
        " JOIN KARGOTUR KT ON KT.ID = O.KARGOTURID JOIN KARGOFIRMA KF ON KF.SIRANO = O.KARGOFIRMAID"_s,
        {
            sqlField(intField(u"CARINO"_s), u"O.CARINO"_s),
            sqlField(intField(u"IDNO"_s), u"O.IDNO"_s),
            sqlField(dateField(u"TARIH"_s), u"O.TARIH"_s),
            constantField(textField(u"KUR"_s, 5), u"TL"_s),
            constantField(floatField(u"KURTL"_s), 1.0),
            sqlField(intField(u"VERENIDNO"_s), u"O.VERENIDNO"_s),
            sqlField(textField(u"KARGO"_s, 50), u"KT.ADI"_s),
            sqlField(textField(u"TESLIM"_s, 50), u"T.ADI"_s),
            sqlField(textField(u"VEREN"_s, 50), u"O.VEREN"_s),
            sqlField(textField(u"CARIKOD"_s, 25), u"C.CARIKOD"_s),
            sqlField(textField(u"CARIADI"_s, 100), u"C.CARIADI"_s),
            computedField(floatField(u"VERGI"_s), {u"VERGITOPLAMI"_s},
                          [](const AnswerRow &r) { return wire::round2(r.real(u"VERGITOPLAMI")); }),
            computedField(floatField(u"NETTUTAR"_s), {u"NETTOPLAMI"_s},
                          [](const AnswerRow &r) { return wire::round2(r.real(u"NETTOPLAMI")); }),
            computedField(floatField(u"TUTAR"_s), {u"TUTARTOPLAMI"_s},
                          [](const AnswerRow &r) { return wire::round2(r.real(u"TUTARTOPLAMI")); }),
            computedField(textField(u"DURUM"_s, 100), {u"DURUMNO"_s},
                          [](const AnswerRow &r) { return orderStateText(r.integer(u"DURUMNO")); }),
            sqlField(textField(u"KARGOADI"_s, 50), u"KF.ADI"_s),
            sqlField(textField(u"VERENINNOTU"_s, 250), u"O.VERENINNOTU"_s),
            sqlField(textField(u"ALANNOTU"_s, 250), u"O.ALANNOTU"_s),
            sqlValue(u"VERGITOPLAMI"_s, orderLineSum(u"VERGITUTARI"_s)),
            sqlValue(u"NETTOPLAMI"_s, orderLineSum(u"NETTUTAR"_s)),
            sqlValue(u"TUTARTOPLAMI"_s, orderLineSum(u"TUTAR"_s)),
            sqlValue(u"DURUMNO"_s, u"O.DURUM"_s),
        });
    return table;
}

wire::Value Service::OncekiSiparisler(const Args &a)
{
    const int carino = a.integer(0);
    requireCustomer(a.user(), carino);
    // Newest first by order number, not by date.
    Query q(db(), answers::previousOrders().select(u"WHERE O.CARINO = ? ORDER BY O.IDNO DESC"_s));
    q.bind(carino).exec();
    return wire::Value::reader(answers::previousOrders().packet(q));
}

// The lines of the customer's orders, newest order first; `where` picks
// them. KALAN is the open quantity, ELDEKI the stock on hand.
const AnswerTable &answers::orderLines()
{
    static const AnswerTable table(
        u"FROM SIPARISSATIR L JOIN SIPARIS O ON O.IDNO = L.IDNO JOIN STOK S ON S.STOKNO = L.STOKNO"
        " JOIN CARI C ON C.CARINO = O.CARINO JOIN TESLIM T ON T.ID = O.TESLIMID"
        " JOIN KARGOTUR KT ON KT.ID = O.KARGOTURID"_s,
        {
            sqlField(intField(u"SIRANO"_s), u"L.SEPETSIRANO"_s),
            sqlField(intField(u"STOKHAR_NO"_s), u"L.STOKHAR_NO"_s),
            sqlField(intField(u"STOK_STOKNO"_s), u"L.STOKNO"_s),
            sqlField(intField(u"STOKNO"_s), u"L.STOKNO"_s),
            sqlField(intField(u"IDNO"_s), u"L.IDNO"_s),
            sqlField(intField(u"SIPARISNO"_s), u"L.IDNO"_s),
            sqlField(textField(u"BARKOD"_s, 50), u"L.BARKOD"_s),
            sqlField(textField(u"ACIKLAMA"_s, 150), u"L.STOKADI"_s),
            sqlField(textField(u"STOKADI"_s, 150), u"L.STOKADI"_s),
            sqlField(textField(u"FINISHKOD"_s, 30), u"S.FINISHKOD"_s),
            sqlField(textField(u"MARKA"_s, 50), u"S.MARKA"_s),
            sqlField(textField(u"MODEL"_s, 80), u"S.MODEL"_s),
            sqlField(textField(u"OEMNO"_s, 40), u"S.OEMNO"_s),
            sqlField(floatField(u"MIKTAR"_s), u"L.MIKTAR"_s),
            sqlField(floatField(u"TESLIMEDILEN"_s), u"L.TESLIMEDILEN"_s),
            computedField(floatField(u"KALAN"_s), {u"MIKTAR"_s, u"TESLIMEDILEN"_s}, [](const AnswerRow &r) {
                // Never negative. Example: 5 ordered and 7 delivered gives 0, not −2.
                return qMax(0.0, r.real(u"MIKTAR") - r.real(u"TESLIMEDILEN"));
            }),
            sqlField(floatField(u"ELDEKI"_s), u"S.KALAN"_s),
            sqlField(floatField(u"BIRIMFIYAT"_s), u"L.BIRIMFIYAT"_s),
            sqlField(floatField(u"ILKFIYAT"_s), u"L.ILKFIYAT"_s),
            sqlField(floatField(u"INDIRIMORANI1"_s), u"L.IND1"_s),
            sqlField(floatField(u"INDIRIMORANI2"_s), u"L.IND2"_s),
            sqlField(floatField(u"INDIRIMORANI3"_s), u"L.IND3"_s),
            sqlField(floatField(u"INDIRIMORANI4"_s), u"L.IND4"_s),
            computedField(textField(u"INDIRIMYAZI"_s, 30), kLineRates,
                          [](const AnswerRow &r) { return discountTextOf(r, kLineRates); }),
            sqlField(floatField(u"TUTAR"_s), u"L.TUTAR"_s),
            sqlField(floatField(u"INDIRIMTUTAR"_s), u"L.INDIRIMTUTAR"_s),
            sqlField(floatField(u"NETBIRIMFIYAT"_s), u"L.NETBIRIMFIYAT"_s),
            sqlField(floatField(u"KDV"_s), u"L.KDV"_s),
            sqlField(floatField(u"VERGITUTARI"_s), u"L.VERGITUTARI"_s),
            sqlField(floatField(u"NETTUTAR"_s), u"L.NETTUTAR"_s),
            sqlField(dateField(u"VERILISTARIHI"_s), u"L.VERILISTARIHI"_s),
            sqlField(textField(u"VEREN"_s, 50), u"L.VEREN"_s),
            sqlField(intField(u"DURUM"_s), u"S.DURUM"_s),
            // open customer orders of the stock, over every customer
            sqlField(floatField(u"ALINANSIPARIS"_s),
                     u"(SELECT COALESCE(SUM(A.MIKTAR - A.TESLIMEDILEN), 0) FROM SIPARISSATIR A"
                     " WHERE A.STOKNO = L.STOKNO)"_s),
            sqlField(floatField(u"VERILENSIPARIS"_s), u"S.VERILENSIPARIS"_s),
            sqlField(textField(u"TESLIM"_s, 50), u"T.ADI"_s),
            sqlField(textField(u"KARGO"_s, 50), u"KT.ADI"_s),
            sqlField(intField(u"CARINO"_s), u"O.CARINO"_s),
            sqlField(dateField(u"TARIH"_s), u"O.TARIH"_s),
            constantField(textField(u"KUR"_s, 5), u"TL"_s),
            constantField(floatField(u"KURTL"_s), 1.0),
            sqlField(intField(u"VERENIDNO"_s), u"O.VERENIDNO"_s),
            // a line of an order has left the basket
            constantField(intField(u"AKTAR"_s), 1),
            sqlField(intField(u"TESLIMID"_s), u"O.TESLIMID"_s),
            sqlField(intField(u"KARGOID"_s), u"O.KARGOTURID"_s),
            sqlField(intField(u"VERENSIRANO"_s), u"L.VERENIDNO"_s),
            computedField(textField(u"SAAT"_s, 8), {u"VERILISTARIHI"_s},
                          [](const AnswerRow &r) { return timeText(r.real(u"VERILISTARIHI")); }),
            sqlField(textField(u"CARIKOD"_s, 25), u"C.CARIKOD"_s),
            sqlField(textField(u"CARIADI"_s, 100), u"C.CARIADI"_s),
            sqlField(textField(u"OEM1"_s, 40), u"S.OEM1"_s),
            sqlField(textField(u"OEM2"_s, 40), u"S.OEM2"_s),
            sqlField(textField(u"OEM3"_s, 40), u"S.OEM3"_s),
            sqlField(textField(u"OEM4"_s, 40), u"S.OEM4"_s),
            sqlField(textField(u"URETICIKODU"_s, 40), u"S.URETICIKODU"_s),
            sqlField(textField(u"DIGERADI"_s, 150), u"S.DIGERADI"_s),
            sqlField(textField(u"DPKOD"_s, 10), u"S.DPKOD"_s),
            sqlField(textField(u"ANAGRUP"_s, 40), u"S.ANAGRUP"_s),
            sqlField(textField(u"OZELKOD"_s, 20), u"S.OZELKOD"_s),
            sqlField(textField(u"PKOD"_s, 20), u"S.PKOD"_s),
        });
    return table;
}

wire::Value Service::orderLines(const User &user, int carino, const QString &where, const QVariantList &values,
                                bool reader)
{
    // The caller's condition is added after the customer test; the customer is the first
    // placeholder, then the values in the order the condition names them.
    Query q(db(), answers::orderLines().select(u"WHERE O.CARINO = ? AND %1 ORDER BY L.IDNO DESC, L.STOKHAR_NO"_s.arg(where)));
    q.bind(carino);
    for (const QVariant &v : values)
        q.bind(v);
    q.exec();
    const QByteArray packet =
        answers::orderLines().packet(q, {}, user.isRepresentative() ? QStringList() : kOrderLineFigures);
    // Every caller in this file asks for the reader form.
    return reader ? wire::Value::reader(packet) : wire::Value::dataPacket(packet);
}

wire::Value Service::SiparisAyrintisi2(const Args &a)
{
    const int carino = a.integer(0);
    const int idno = a.integer(1);
    requireCustomer(a.user(), carino);
    // The same two steps as FaturaGetir: an unknown order and another customer's order get
    // different refusals.
    Query q(db(), u"SELECT CARINO FROM SIPARIS WHERE IDNO = ?"_s);
    q.bind(idno).exec();
    if (!q.next())
        throw Refusal(u"Sipariş bulunamadı: %1"_s.arg(idno));
    if (q.intValue(0) != carino)
        throw Refusal(u"Sipariş %1 bu cariye ait değil."_s.arg(idno));
    return orderLines(a.user(), carino, u"L.IDNO = ?"_s, {idno}, true);
}

wire::Value Service::SiparisAytintisiDip(const Args &a)
{
    const int carino = a.integer(0);
    const int idno = a.integer(1);
    // customer 0 asks for any order: whose it is decides
    if (carino != 0)
        requireCustomer(a.user(), carino);
    else
        requireOwnerOf(a.user(), kOrderOwner, idno);
    Query q(db(), u"SELECT O.VERENINNOTU, O.DURUM, O.VEREN, KF.ADI AS KARGOFIRMA, O.ALANNOTU, T.ADI AS TESLIM,"
                  " KT.ADI AS KARGOTUR, O.SATICINOTU, O.CARINO FROM SIPARIS O JOIN TESLIM T ON T.ID = O.TESLIMID"
                  " JOIN KARGOTUR KT ON KT.ID = O.KARGOTURID JOIN KARGOFIRMA KF ON KF.SIRANO = O.KARGOFIRMAID"
                  " WHERE O.IDNO = ?"_s);
    q.bind(idno).exec();
    // customer number 0 asks for any order; another one must match
    if (!q.next() || (carino != 0 && q.intValue(u"CARINO") != carino))
        return wire::Value::nullObject();
    // The order's notes, state, giver, firm, delivery and cargo kinds go out as one record, with
    // the state turned into text by orderStateText.
    wire::TSiparisDipAyrinti d;
    d.setSizinMesaj(q.text(u"VERENINNOTU"));
    d.setDurumu(orderStateText(q.intValue(u"DURUM")));
    d.setVeren(q.text(u"VEREN"));
    d.setKargo(q.text(u"KARGOFIRMA"));
    d.setBizimMesaj(q.text(u"ALANNOTU"));
    d.setTeslimCinsi(q.text(u"TESLIM"));
    d.setKargoCinsi(q.text(u"KARGOTUR"));
    d.setSaticiNotu(q.text(u"SATICINOTU"));
    return wire::Value::object(wire::marshal(d));
}

wire::Value Service::BakiyelerVer2(const Args &a)
{
    const int carino = a.integer(0);
    requireCustomer(a.user(), carino);
    // Only lines with a quantity still to deliver, newest order first.
    return orderLines(a.user(), carino, u"L.MIKTAR - L.TESLIMEDILEN > 0"_s, {}, true);
}

wire::Value Service::TumSiparislerVer(const Args &a)
{
    const int carino = a.integer(0);
    const int stokno = a.integer(1);
    requireCustomer(a.user(), carino);
    // A stock number of 0 lists every line of the customer's orders; any other lists only that
    // stock's lines.
    if (stokno == 0)
        return orderLines(a.user(), carino, u"1 = 1"_s, {}, true);
    return orderLines(a.user(), carino, u"L.STOKNO = ?"_s, {stokno}, true);
}

// The three changes of an open balance: the balance is named by its order
// line (siparissirano) and checked against the basket line number, the
// stock and its code as the client listed them, so a stale or forged row
// changes nothing.
wire::Value Service::balanceChange(const Args &a, const QString &method)
{
    // The customer comes from the session record, which userOf has checked; the other parameters
    // name the line as the client listed it.
    const User user = userOf(a, 0);
    const int carino = a.session(0)->CARINO();
    const int stokno = a.integer(1);
    const int basketLine = a.integer(2);
    const int orderLine = a.integer(3);
    const double adet = a.real(4);
    const double bakiye = a.real(5);
    const QString barkod = a.text(6);
    requireCustomer(user, carino);
    const bool priceChange = method == u"BakiyeFiyatDegistir"_s;
    // Only a type 2 representative may change prices; type 1 representatives and dealers are
    // refused before the line is read.
    if (priceChange && user.type != 2)
        throw Refusal(u"Fiyat değiştirme yetkiniz yok."_s);
    m_store.write([&](QSqlDatabase &db) {
        Query q(db, u"SELECT O.CARINO, L.SEPETSIRANO, L.STOKNO, L.BARKOD, L.MIKTAR, L.TESLIMEDILEN, L.BIRIMFIYAT,"
                    " L.KDV, L.IND1, L.IND2, L.IND3, L.IND4 FROM SIPARISSATIR L JOIN SIPARIS O ON O.IDNO = L.IDNO"
                    " WHERE L.STOKHAR_NO = ?"_s);
        q.bind(orderLine).exec();
        // The order line must exist, belong to the session's customer and still carry the basket
        // line number the client listed.
        if (!q.next() || q.intValue(u"CARINO") != carino || q.intValue(u"SEPETSIRANO") != basketLine)
            throw Refusal(u"Böyle bir sipariş bakiyesi yok: %1"_s.arg(orderLine));
        if (q.text(u"BARKOD") != barkod || (stokno != 0 && stokno != q.intValue(u"STOKNO")))
            throw Refusal(u"Stok bilgisi sipariş bakiyesiyle uyuşmuyor."_s);
        // A missing stock number is accepted only for a price change; the quantity changes refuse
        // it here.
        if (!priceChange && stokno == 0)
            throw Refusal(u"Stok numarası eksik."_s);
        const double ordered = q.realValue(u"MIKTAR");
        const double delivered = q.realValue(u"TESLIMEDILEN");
        const double open = ordered - delivered;
        // A line already fully delivered, or delivered beyond its quantity, cannot be changed.
        if (open <= 0)
            throw Refusal(u"Bu satırın açık bakiyesi yok."_s);
        double price = q.realValue(u"BIRIMFIYAT");
        const double kdv = q.realValue(u"KDV");
        Rates rates{q.realValue(u"IND1"), q.realValue(u"IND2"), q.realValue(u"IND3"), q.realValue(u"IND4")};
        double quantity = ordered;
        // Example with 10 ordered and 4 delivered (6 open): the client must send 10 and 6, and the
        // line's quantity becomes 4, so nothing stays open.
        if (method == u"BakiyeDuzenle"_s) {
            if (std::fabs(adet - ordered) > 1e-9 || std::fabs(bakiye - open) > 1e-9)
                throw Refusal(u"Sipariş bakiyesi değişmiş; listeyi yenileyip tekrar deneyin."_s);
            quantity = delivered; // the open quantity is cancelled
        } else if (method == u"BakiyeDegistir"_s) {
            checkQuantity(bakiye);
            if (std::fabs(adet - bakiye) > 1e-9)
                throw Refusal(u"Yeni miktar iki kez aynı gönderilmeli."_s);
            // Example with 10 ordered and 4 delivered: a new balance of 3, sent twice, makes the
            // quantity 7, so 3 stays open.
            quantity = delivered + bakiye;
        } else {
            const double fiyat = a.real(7);
            const double ind = a.real(8);
            checkPrice(fiyat);
            checkRate(ind);
            // For a price change the quantity stays as ordered; the client's listed quantity must
            // still match it.
            if (std::fabs(adet - ordered) > 1e-9)
                throw Refusal(u"Sipariş bakiyesi değişmiş; listeyi yenileyip tekrar deneyin."_s);
            price = fiyat;
            // Only the first discount rate is replaced; rates 2 to 4 keep their stored values.
            rates[0] = ind;
        }
        // The stored VAT is kept; every amount is recomputed from the new quantity, price and
        // rates in the same transaction as the checks above.
        updateLineAmounts(db, u"SIPARISSATIR"_s, u"STOKHAR_NO"_s, orderLine, quantity, price, kdv, rates);
    });
    return wire::Value::integer(1);
}

wire::Value Service::BakiyeDuzenle(const Args &a)
{
    return balanceChange(a, u"BakiyeDuzenle"_s);
}

wire::Value Service::BakiyeDegistir(const Args &a)
{
    return balanceChange(a, u"BakiyeDegistir"_s);
}

wire::Value Service::BakiyeFiyatDegistir(const Args &a)
{
    return balanceChange(a, u"BakiyeFiyatDegistir"_s);
}

} // namespace distributor
