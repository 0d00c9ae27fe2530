// Catalogue: stock search, new and campaign lists, movements, marquee,
// banners, announcements and the tab counters.

#include "answers.h"
#include "media.h"
#include "pricing.h"
#include "service.h"
#include "textfold.h"

#include <wire/envelope.h>

using namespace Qt::StringLiterals;

namespace distributor {

namespace {

// enough for a broad search ("FİLTRE") on the whole catalogue, bounded so
// that a one-letter search cannot ask for every stock
constexpr int kMaxSearchRows = 5000;
constexpr int kMaxSearchTerms = 12;
// the rows of a search's first page: more than the tallest screen shows
constexpr int kFirstPageRows = 100;

const QStringList kRateNames = {u"IND1"_s, u"IND2"_s, u"IND3"_s, u"IND4"_s};

// stock on hand and the open order figures: for representatives only
const QStringList kStockFigures = {u"KALAN"_s, u"ALINANSIPARIS"_s, u"VERILENSIPARIS"_s};

Rates ratesOf(const AnswerRow &row)
{
    return {row.real(u"IND1"), row.real(u"IND2"), row.real(u"IND3"), row.real(u"IND4")};
}

bool isCampaign(const AnswerRow &row)
{
    return row.integer(u"K") == 1;
}

} // namespace

// The stock list, the new-stock list and the campaign list. Prices carry
// the customer's own discounts: IND1 and IND2 are the customer's general
// and additional rates, IND3 the brand's rate. A campaign price is already
// net and gets no further discount; a dealer without campaigns (type 4)
// gets list prices.
const AnswerTable &answers::stockList()
{
    static const AnswerTable table(u"FROM STOK S"_s, {
        sqlField(intField(u"STOK_STOKNO"_s), u"S.STOKNO"_s),
        sqlField(intField(u"DURUM"_s), u"S.DURUM"_s),
        sqlField(textField(u"BARKOD"_s, 50), u"S.BARKOD"_s),
        sqlField(textField(u"ADI"_s, 150), u"S.ADI"_s),
        sqlField(textField(u"MARKA"_s, 50), u"S.MARKA"_s),
        sqlField(textField(u"MODEL"_s, 80), u"S.MODEL"_s),
        sqlField(textField(u"FINISHKOD"_s, 30), u"S.FINISHKOD"_s),
        sqlField(textField(u"OEM1"_s, 40), u"S.OEM1"_s),
        sqlField(textField(u"OEM2"_s, 40), u"S.OEM2"_s),
        sqlField(textField(u"OEM3"_s, 40), u"S.OEM3"_s),
        sqlField(textField(u"OEM4"_s, 40), u"S.OEM4"_s),
        sqlField(textField(u"OEMNO"_s, 40), u"S.OEMNO"_s),
        sqlField(textField(u"URETICIKODU"_s, 40), u"S.URETICIKODU"_s),
        sqlField(textField(u"DIGERADI"_s, 150), u"S.DIGERADI"_s),
        sqlField(textField(u"OZELKOD"_s, 20), u"S.OZELKOD"_s),
        sqlField(textField(u"ANAGRUP"_s, 40), u"S.ANAGRUP"_s),
        sqlField(textField(u"BIRIM"_s, 10), u"S.BIRIM"_s),
        sqlField(textField(u"DPKOD"_s, 10), u"S.DPKOD"_s),
        sqlField(textField(u"PKOD"_s, 20), u"S.PKOD"_s),
        sqlField(textField(u"BARKOD_BARKODNO"_s, 50), u"S.BARKOD"_s),
        sqlField(floatField(u"KALAN"_s), u"S.KALAN"_s), // stock on hand
        // open customer orders
        sqlField(floatField(u"ALINANSIPARIS"_s),
                 u"(SELECT COALESCE(SUM(L.MIKTAR - L.TESLIMEDILEN), 0) FROM SIPARISSATIR L"
                 " WHERE L.STOKNO = S.STOKNO)"_s),
        sqlField(floatField(u"VERILENSIPARIS"_s), u"S.VERILENSIPARIS"_s), // open purchase orders
        sqlField(intField(u"RESIM"_s), u"CASE WHEN S.RESIM > 0 THEN 1 ELSE 0 END"_s),
        sqlField(intField(u"Y"_s), u"S.YENI"_s),
        computedField(intField(u"K"_s), {u"KAMPANYA"_s, u"KAMPANYALI"_s}, [](const AnswerRow &r) {
            return r.integer(u"KAMPANYALI") == 1 && r.integer(u"KAMPANYA") == 1 ? 1 : 0;
        }),
        sqlField(floatField(u"KDV"_s), u"S.KDV"_s),
        computedField(floatField(u"FIYAT"_s), {u"K"_s, u"STOKKAMPFIYAT"_s, u"LISTEFIYAT1"_s}, [](const AnswerRow &r) {
            return isCampaign(r) ? r.real(u"STOKKAMPFIYAT") : r.real(u"LISTEFIYAT1");
        }),
        sqlField(floatField(u"LISTEFIYAT1"_s), u"S.LISTEFIYAT"_s),
        computedField(floatField(u"KAMPFIYAT"_s), {u"K"_s, u"STOKKAMPFIYAT"_s}, [](const AnswerRow &r) {
            return isCampaign(r) ? r.real(u"STOKKAMPFIYAT") : 0.0;
        }),
        sqlField(floatField(u"ESKIFIYAT"_s), u"S.LISTEFIYAT"_s),
        computedField(floatField(u"NETFIYAT"_s), QStringList{u"FIYAT"_s} + kRateNames, [](const AnswerRow &r) {
            return wire::round2(discounted(r.real(u"FIYAT"), ratesOf(r)));
        }),
        computedField(floatField(u"KDVDAHIL"_s), {u"NETFIYAT"_s, u"KDV"_s}, [](const AnswerRow &r) {
            return wire::round2(r.real(u"NETFIYAT") * (1.0 + r.real(u"KDV") / 100.0));
        }),
        computedField(floatField(u"IND1"_s), {u"K"_s, u"CARIIND1"_s}, [](const AnswerRow &r) {
            return isCampaign(r) ? 0.0 : r.real(u"CARIIND1");
        }),
        computedField(floatField(u"IND2"_s), {u"K"_s, u"CARIIND2"_s}, [](const AnswerRow &r) {
            return isCampaign(r) ? 0.0 : r.real(u"CARIIND2");
        }),
        computedField(floatField(u"IND3"_s), {u"K"_s, u"MARKAIND"_s}, [](const AnswerRow &r) {
            return isCampaign(r) ? 0.0 : r.real(u"MARKAIND");
        }),
        constantField(floatField(u"IND4"_s), 0.0),
        computedField(floatField(u"INDIRIM"_s), kRateNames, [](const AnswerRow &r) {
            return effectiveRate(ratesOf(r));
        }),
        computedField(textField(u"INDIRIMYAZI"_s, 30), kRateNames, [](const AnswerRow &r) {
            return discountText(ratesOf(r));
        }),
        sqlValue(u"KAMPANYA"_s, u"S.KAMPANYA"_s),
        sqlValue(u"STOKKAMPFIYAT"_s, u"S.KAMPFIYAT"_s),
        sqlValue(u"MARKAIND"_s, u"S.MARKAIND"_s),
        requestValue(u"KAMPANYALI"_s), // 1: the user gets campaign prices
        requestValue(u"CARIIND1"_s),
        requestValue(u"CARIIND2"_s),
    }, AnswerTable::Nulls::Kept);
    return table;
}

// The stock list's rows that `rest` selects (conditions and order, with
// `binds` for its placeholders), priced for the customer. The figures the
// user may not see are selected as NULL: their open-orders sum is the
// dearest part of a row and would be sent empty anyway.
QByteArray Service::stockPacket(const QString &rest, const QVariantList &binds, int carino, bool withCampaigns,
                                const User &user)
{
    double custInd1 = 0, custInd2 = 0;
    if (carino > 0) {
        Query c(db(), u"SELECT IND1, IND2 FROM CARI WHERE CARINO = ?"_s);
        c.bind(carino).exec();
        if (c.next()) {
            custInd1 = c.realValue(u"IND1");
            custInd2 = c.realValue(u"IND2");
        }
    }
    const QStringList withheld = user.isRepresentative() ? QStringList() : kStockFigures;
    Query q(db(), answers::stockList().select(rest, withheld));
    for (const QVariant &v : binds)
        q.bind(v);
    q.exec();
    return answers::stockList().packet(
        q, {{u"KAMPANYALI"_s, withCampaigns ? 1 : 0}, {u"CARIIND1"_s, custInd1}, {u"CARIIND2"_s, custInd2}},
        withheld);
}

std::optional<Service::ListedPrice> Service::listedPrice(int stokno, int carino, const User &user)
{
    const wire::Table t =
        wire::Table::fromPacket(stockPacket(u"WHERE S.STOKNO = ?"_s, {stokno}, carino, user.type != 4, user));
    if (t.rowCount() == 0)
        return std::nullopt;
    auto real = [&t](QStringView name) { return t.floatValue(0, t.indexOf(name)); };
    ListedPrice p;
    p.price = real(u"FIYAT");
    p.rates = {real(u"IND1"), real(u"IND2"), real(u"IND3"), real(u"IND4")};
    p.kdv = real(u"KDV");
    p.campaign = t.intValue(0, t.indexOf(u"K"));
    return p;
}

wire::Value Service::EnVer(const Args &a)
{
    Query q(db(), u"SELECT KOLIADET FROM STOK WHERE STOKNO = ?"_s);
    q.bind(a.integer(0)).exec();
    if (!q.next())
        throw Refusal(u"Stok bulunamadı: %1"_s.arg(a.integer(0)));
    return wire::Value::integer(qMax(1, q.intValue(0)));
}

// Every letter-and-digit run of the text must begin a word of the stock's
// search text (name, brand, model, codes, OEM numbers with and without
// separators), in any order. The empty text finds nothing: the catalogue
// is never sent whole.
wire::Value Service::StokAraGetirBelvo(const Args &a)
{
    return wire::Value::dataPacket(stockSearch(a, kMaxSearchRows));
}

// The first rows of the same search, in the same order: the program shows
// them while the whole answer is still being priced and sent.
wire::Value Service::StokAraIlkSayfa(const Args &a)
{
    return wire::Value::dataPacket(stockSearch(a, kFirstPageRows));
}

QByteArray Service::stockSearch(const Args &a, int limit)
{
    const User user = userOf(a, 1);
    const int carino = a.session(1)->CARINO();
    if (carino != 0)
        requireCustomer(user, carino);
    const QStringList terms = searchTerms(a.text(0)).mid(0, kMaxSearchTerms);
    // the index gives the first stock numbers that match; only those rows
    // are read and priced, in stock number order
    StockMatch match{u"WHERE 1 = 0"_s, {}};
    if (!terms.isEmpty())
        match = m_store.dialect().matchingStocks(terms, limit);
    return stockPacket(match.rest, match.binds, carino, user.type != 4, user);
}

wire::Value Service::YenilerVer2(const Args &a)
{
    const int carino = a.integer(0);
    requireCustomer(a.user(), carino);
    // a dealer without campaigns gets list prices here as in the search
    return wire::Value::dataPacket(
        stockPacket(u"WHERE S.YENI = 1 ORDER BY S.STOKNO DESC"_s, {}, carino, a.user().type != 4, a.user()));
}

wire::Value Service::KampanyaliVer2(const Args &a)
{
    const int carino = a.integer(0);
    const User &user = a.user();
    requireCustomer(user, carino);
    // the client sends its user type; the server's own is what counts
    if (a.integer(1) != user.type)
        throw Refusal(u"Kullanıcı tipi (%1) oturumdaki kullanıcınınkiyle uyuşmuyor."_s.arg(a.integer(1)));
    // a dealer without campaigns gets an empty list
    return wire::Value::dataPacket(stockPacket(
        user.type == 4 ? u"WHERE 1 = 0"_s : u"WHERE S.KAMPANYA = 1 ORDER BY S.STOKNO"_s, {}, carino, true, user));
}

// A stock's invoice lines for one customer. Only two discounts and no
// expenses are kept; the other rates go out as 0.
const AnswerTable &answers::stockMovements()
{
    static const AnswerTable table = [] {
        QList<AnswerColumn> c = {
            sqlField(textField(u"BARKOD"_s, 50), u"S.BARKOD"_s),
            sqlField(dateField(u"TARIH"_s), u"H.TARIH"_s),
            computedField(textField(u"TURU"_s, 30), {u"TUR"_s}, [](const AnswerRow &r) {
                return r.integer(u"TUR") == 4 ? u"Satış İade Faturası"_s : u"Satış Faturası"_s;
            }),
            // the document number is its series (3 letters) and its number
            computedField(textField(u"EVRAKSERI"_s, 10), {u"EVRAKNO"_s},
                          [](const AnswerRow &r) { return r.text(u"EVRAKNO").left(3); }),
            computedField(textField(u"EVRAKSIRA"_s, 20), {u"EVRAKNO"_s},
                          [](const AnswerRow &r) { return r.text(u"EVRAKNO").mid(3); }),
            sqlField(floatField(u"MIKTAR"_s), u"F.MIKTAR"_s),
            sqlField(floatField(u"TLBIRIMFIYAT"_s), u"F.BIRIMFIYAT"_s),
            sqlField(floatField(u"TLVERGI"_s), u"F.VERGI"_s),
            sqlField(floatField(u"TLTUTAR"_s), u"F.TUTAR"_s),
            sqlField(floatField(u"INDIRIM1"_s), u"F.IND1"_s),
            sqlField(floatField(u"INDIRIM2"_s), u"F.IND2"_s),
        };
        for (int i = 3; i <= 8; ++i)
            c.append(constantField(floatField(u"INDIRIM%1"_s.arg(i)), 0.0));
        c << sqlField(floatField(u"TOPLAMINDIRIM"_s), u"F.INDIRIMTUTAR"_s)
          << constantField(floatField(u"MASRAF1"_s), 0.0) << constantField(floatField(u"MASRAF2"_s), 0.0)
          << constantField(floatField(u"TOPLAMMASRAF"_s), 0.0)
          << sqlField(floatField(u"NETBIRIMFIYAT"_s), u"F.NETBIRIMFIYAT"_s)
          << sqlField(floatField(u"NETTLTUTAR"_s), u"F.NETTUTAR"_s)
          << sqlField(intField(u"VADE"_s), u"H.VADE"_s)
          << sqlField(textField(u"STOKCARIKOD"_s, 25), u"C.CARIKOD"_s)
          << computedField(floatField(u"KDVDAHILBIRIMFIYAT"_s), {u"NETBIRIMFIYAT"_s, u"KDV"_s},
                           [](const AnswerRow &r) {
                               return wire::round2(r.real(u"NETBIRIMFIYAT") * (1 + r.real(u"KDV") / 100.0));
                           })
          << computedField(floatField(u"KDVDAHILTUTAR"_s), {u"NETTLTUTAR"_s, u"TLVERGI"_s},
                           [](const AnswerRow &r) { return wire::round2(r.real(u"NETTLTUTAR") + r.real(u"TLVERGI")); })
          << sqlField(textField(u"SATICI"_s, 50), u"T.ADI"_s)
          << sqlValue(u"TUR"_s, u"H.TUR"_s) << sqlValue(u"EVRAKNO"_s, u"H.EVRAKNO"_s) << sqlValue(u"KDV"_s, u"F.KDV"_s);
        return AnswerTable(u"FROM FATURASATIR F JOIN HAREKET H ON H.IDNO = F.IDNO JOIN STOK S ON S.STOKNO = F.STOKNO"
                           " JOIN CARI C ON C.CARINO = H.CARINO JOIN TEMSILCI T ON T.SATICINO = H.SATICINO"_s,
                           c);
    }();
    return table;
}

wire::Value Service::StokHareketVer(const Args &a)
{
    const int carino = a.integer(0);
    const int stokno = a.integer(1);
    requireCustomer(a.user(), carino);
    Query q(db(), answers::stockMovements().select(u"WHERE H.CARINO = ? AND F.STOKNO = ? ORDER BY H.TARIH, F.SIRANO"_s));
    q.bind(carino).bind(stokno).exec();
    return wire::Value::dataPacket(answers::stockMovements().packet(q));
}

wire::Value Service::KayanYaziGetir(const Args &)
{
    Query q(db(), u"SELECT DEGER FROM AYAR WHERE ANAHTAR = ?"_s);
    q.bind(u"kayanyazi"_s).exec();
    return wire::Value::string(q.next() ? q.text(0) : QString());
}

wire::Value Service::BannerResimVer(const Args &)
{
    return wire::Value::stream(media::headerBanner());
}

wire::Value Service::BannerResimVer2(const Args &)
{
    return wire::Value::stream(media::upperBanner());
}

wire::Value Service::BannerResimVer3(const Args &)
{
    return wire::Value::stream(media::lowerBanner());
}

namespace {

wire::TAcilisEkran entryOf(Query &q)
{
    wire::TAcilisEkran e;
    e.setSiraNo(q.intValue(u"SIRA"));
    e.setBaslik(q.text(u"BASLIK"));
    e.setArama(q.text(u"ARAMA"));
    e.setResim(media::toHexText(q.value(u"RESIM").toByteArray()));
    return e;
}

} // namespace

// Opening advertisements are entries of kind 1, announcements of kind 2.
wire::Value Service::AcilisReklamAdet(const Args &)
{
    Query q(db(), u"SELECT COUNT(*) FROM DUYURU WHERE TUR = 1"_s);
    q.exec();
    q.next();
    return wire::Value::integer(q.intValue(0));
}

wire::Value Service::AcilisREklamVer(const Args &a)
{
    const int position = a.integer(0);
    Query q(db(), u"SELECT SIRA, BASLIK, ARAMA, RESIM FROM DUYURU WHERE TUR = 1 ORDER BY SIRA LIMIT 1 OFFSET ?"_s);
    if (position < 0)
        throw Refusal(u"Reklam sırası sıfırdan küçük olamaz."_s);
    q.bind(position).exec();
    if (!q.next())
        throw Refusal(u"Bu sırada açılış reklamı yok: %1"_s.arg(position));
    return wire::Value::object(wire::marshal(entryOf(q)));
}

wire::Value Service::AcilisEkranlarVer2(const Args &)
{
    Query q(db(), u"SELECT SIRA, BASLIK, ARAMA, RESIM FROM DUYURU WHERE TUR = 2 ORDER BY SIRA"_s);
    q.exec();
    wire::TAcilisEkranlariki all;
    QList<wire::TAcilisEkran> entries;
    while (q.next())
        entries.append(entryOf(q));
    all.setEkranlar(entries);
    return wire::Value::object(wire::marshal(all));
}

// The tab counters. The request's customer and user type come in as a
// one-row table the counts refer to (typed: PostgreSQL takes an untyped
// value for a text).
const AnswerTable &answers::tabCounters()
{
    static const AnswerTable table(u"FROM (SELECT CAST(? AS INTEGER) AS CARINO, CAST(? AS INTEGER) AS TIP) R"_s, {
        sqlField(intField(u"SEPET"_s), u"(SELECT COUNT(*) FROM SEPET B WHERE B.CARINO = R.CARINO)"_s),
        sqlField(intField(u"YENI"_s), u"(SELECT COUNT(*) FROM STOK S WHERE S.YENI = 1)"_s),
        // a dealer without campaigns (type 4) has none
        sqlField(intField(u"KAMPANYA"_s),
                 u"CASE WHEN R.TIP = 4 THEN 0 ELSE (SELECT COUNT(*) FROM STOK S WHERE S.KAMPANYA = 1) END"_s),
        sqlField(intField(u"DUYURU"_s), u"(SELECT COUNT(*) FROM DUYURU D WHERE D.TUR = 2)"_s),
        // the number of open order lines
        sqlField(floatField(u"BAKIYE"_s),
                 u"(SELECT COUNT(*) FROM SIPARISSATIR L JOIN SIPARIS O ON O.IDNO = L.IDNO"
                 " WHERE O.CARINO = R.CARINO AND L.MIKTAR - L.TESLIMEDILEN > 0)"_s),
    });
    return table;
}

wire::Value Service::BalonGetir(const Args &a)
{
    const User user = userOf(a, 0);
    const int carino = a.session(0)->CARINO();
    requireCustomer(user, carino);
    Query q(db(), answers::tabCounters().select());
    q.bind(carino).bind(user.type).exec();
    return wire::Value::reader(answers::tabCounters().packet(q));
}

} // namespace distributor
