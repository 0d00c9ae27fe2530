/*
 * Fills a new store with a demo data set: settings, representatives, dealer accounts, users and
 * their devices, a stock catalogue, delivery and cargo choices, announcements, baskets, orders and
 * account statements. seedStore runs it all in one store write, and only when no schema exists
 * yet. Seeder::run calls the steps in an order they rely on: stock() fills the per-stock price,
 * KDV, name and code lists that baskets, orders and statements index, and statements reads back
 * account terms stored by customers(). Every random choice draws from one generator with a fixed
 * seed. Large catalogues go in through BulkInsert while a second thread makes the next batch.
 */
#include "demodata.h"

#include "media.h"
#include "passwords.h"
#include "pricing.h"
#include "store.h"
#include "textfold.h"

#include <wire/datapacket.h>
#include <wire/decimal.h>

#include <QDateTime>
#include <QRandomGenerator>
#include <QSqlDriver>

#include <sqlite3.h>

#include <cmath>
#include <exception>
#include <thread>
#include <vector>

using namespace Qt::StringLiterals;

namespace distributor {

namespace {

// The single generator's fixed seed. Given the same size and the same order of steps, each run
// draws the same sequence of choices.
constexpr quint32 kSeed = 20240917u;

// The one account with an overdue debt: the demo dealer's own, so that the
// basket shows the warning at the first sign-in. Its debts are at least
// kOverdueDays past due on the day the store is seeded.
constexpr int kOverdueCustomer = 1001;
constexpr int kOverdueDays = 20;
// Every other account stays clear of overdue debts for this many days
// after seeding.
constexpr int kSettledAhead = 10;

// One kind of part. `set` makes a stock's unit "Takım" instead of "Adet", and `box` becomes its
// box quantity. The brand is chosen from `brands` by makeStocks.
struct PartKind
{
    const char16_t *name;
    const char16_t *english;
    const char16_t *group;
    const char16_t *code;
    double basePrice;
    int box;
    bool set;
    QList<const char16_t *> brands;
};

// The 26 kinds cycle fastest through the catalogue: stock i is kind i mod 26.
const QList<PartKind> &partKinds()
{
    static const QList<PartKind> kinds = {
        {u"Fren Balatası Ön", u"Brake Pad Set Front", u"FREN", u"FRN", 1150, 1, true, {u"Bosch", u"TRW", u"Brembo", u"Textar", u"Ferodo"}},
        {u"Fren Balatası Arka", u"Brake Pad Set Rear", u"FREN", u"FRN", 980, 1, true, {u"Bosch", u"TRW", u"Brembo", u"Textar"}},
        {u"Fren Diski Ön", u"Brake Disc Front", u"FREN", u"FRN", 1650, 2, false, {u"Brembo", u"Bosch", u"TRW", u"Textar"}},
        {u"Yağ Filtresi", u"Oil Filter", u"FİLTRE", u"FLT", 185, 10, false, {u"Mann-Filter", u"Mahle", u"Bosch", u"Filtron"}},
        {u"Hava Filtresi", u"Air Filter", u"FİLTRE", u"FLT", 240, 5, false, {u"Mann-Filter", u"Mahle", u"Bosch", u"Filtron"}},
        {u"Polen Filtresi", u"Cabin Filter", u"FİLTRE", u"FLT", 210, 5, false, {u"Mann-Filter", u"Mahle", u"Bosch"}},
        {u"Yakıt Filtresi", u"Fuel Filter", u"FİLTRE", u"FLT", 420, 5, false, {u"Mann-Filter", u"Mahle", u"Bosch", u"Delphi"}},
        {u"Debriyaj Seti", u"Clutch Kit", u"DEBRİYAJ", u"DBR", 5400, 1, true, {u"Sachs", u"Luk", u"Valeo"}},
        {u"Debriyaj Rulmanı", u"Release Bearing", u"DEBRİYAJ", u"DBR", 950, 1, false, {u"Sachs", u"Luk", u"Valeo", u"SKF"}},
        {u"Amortisör Ön", u"Shock Absorber Front", u"SÜSPANSİYON", u"SSP", 2350, 2, false, {u"Sachs", u"Monroe", u"Bilstein", u"KYB"}},
        {u"Amortisör Arka", u"Shock Absorber Rear", u"SÜSPANSİYON", u"SSP", 1850, 2, false, {u"Sachs", u"Monroe", u"Bilstein", u"KYB"}},
        {u"Rotil", u"Ball Joint", u"SÜSPANSİYON", u"SSP", 640, 2, false, {u"Lemförder", u"TRW", u"Febi Bilstein", u"Moog"}},
        {u"Salıncak Ön Sol", u"Control Arm Front Left", u"SÜSPANSİYON", u"SSP", 1900, 1, false, {u"Lemförder", u"TRW", u"Febi Bilstein"}},
        {u"Rot Başı", u"Tie Rod End", u"SÜSPANSİYON", u"SSP", 520, 2, false, {u"Lemförder", u"TRW", u"Moog"}},
        {u"Triger Seti", u"Timing Belt Kit", u"MOTOR", u"MTR", 3200, 1, true, {u"Gates", u"Contitech", u"SKF", u"INA", u"Dayco"}},
        {u"Devirdaim Pompası", u"Water Pump", u"MOTOR", u"MTR", 1750, 1, false, {u"SKF", u"Gates", u"Graf", u"Febi Bilstein"}},
        {u"V Kayışı", u"V-Ribbed Belt", u"MOTOR", u"MTR", 380, 5, false, {u"Gates", u"Contitech", u"Dayco"}},
        {u"Üst Takım Conta", u"Head Gasket Set", u"MOTOR", u"MTR", 2100, 1, true, {u"Elring", u"Corteco", u"Victor Reinz"}},
        {u"Buji", u"Spark Plug", u"ATEŞLEME", u"ATS", 165, 4, false, {u"NGK", u"Bosch", u"Denso", u"Beru"}},
        {u"Ateşleme Bobini", u"Ignition Coil", u"ATEŞLEME", u"ATS", 1450, 1, false, {u"Bosch", u"Beru", u"Delphi", u"Valeo"}},
        {u"Silecek Süpürgesi", u"Wiper Blade", u"ELEKTRİK", u"ELK", 310, 2, true, {u"Bosch", u"Valeo", u"Hella"}},
        {u"Far Ampulü H7", u"Headlamp Bulb H7", u"ELEKTRİK", u"ELK", 120, 10, false, {u"Osram", u"Philips", u"Bosch", u"Hella"}},
        {u"Alternatör", u"Alternator", u"ELEKTRİK", u"ELK", 6900, 1, false, {u"Bosch", u"Valeo", u"Denso"}},
        {u"Termostat", u"Thermostat", u"SOĞUTMA", u"SGT", 560, 2, false, {u"Mahle", u"Wahler", u"Behr"}},
        {u"Radyatör", u"Radiator", u"SOĞUTMA", u"SGT", 3900, 1, false, {u"Behr", u"Valeo", u"Nissens", u"Mahle"}},
        {u"Teker Rulmanı Ön", u"Wheel Bearing Front", u"ŞASİ", u"SAS", 890, 1, true, {u"SKF", u"FAG", u"SNR"}},
    };
    return kinds;
}

// oemStyle picks one of the shapes in oemNumber. Values 0 to 3 have a case of their own; 4 takes
// the default.
struct CarModel
{
    const char16_t *make;
    const char16_t *model;
    const char16_t *engine;
    int oemStyle;
};

// A model advances once per full pass of the kinds, so 26 × 20 = 520 stocks name every kind for
// every model once per variant.
const QList<CarModel> &carModels()
{
    static const QList<CarModel> models = {
        {u"Fiat", u"Doblo", u"1.3 Multijet", 2}, {u"Fiat", u"Egea", u"1.3 Multijet", 2},
        {u"Renault", u"Clio IV", u"1.5 dCi", 1}, {u"Renault", u"Megane III", u"1.5 dCi", 1},
        {u"Dacia", u"Duster", u"1.5 dCi", 1}, {u"Ford", u"Focus III", u"1.6 TDCi", 3},
        {u"Ford", u"Transit Custom", u"2.2 TDCi", 3}, {u"Volkswagen", u"Passat B7", u"2.0 TDI", 0},
        {u"Volkswagen", u"Golf VII", u"1.6 TDI", 0}, {u"Skoda", u"Octavia III", u"1.6 TDI", 0},
        {u"Toyota", u"Corolla", u"1.4 D-4D", 4}, {u"Hyundai", u"Accent Era", u"1.5 CRDi", 4},
        {u"Hyundai", u"i20", u"1.4", 4}, {u"Kia", u"Rio", u"1.4 CRDi", 4},
        {u"Opel", u"Astra J", u"1.6", 3}, {u"Peugeot", u"301", u"1.6 HDi", 1},
        {u"Citroen", u"C-Elysee", u"1.6 HDi", 1}, {u"Mercedes", u"Sprinter", u"313 CDI", 0},
        {u"Honda", u"Civic", u"1.6 i-VTEC", 4}, {u"Tofaş", u"Şahin", u"1.6", 2},
    };
    return models;
}

const QStringList &yearRanges()
{
    // Indexed by variant mod 5. The first entry is empty, so variant 0 carries no year range in
    // its name.
    static const QStringList years = {QString(), u"2008-2012"_s, u"2012-2016"_s, u"2016-2020"_s, u"2020-"_s};
    return years;
}

double brandDiscount(const QString &brand)
{
    // The rate depends on the brand name alone, so every stock of one brand gets the same one of
    // the four rates.
    const quint32 h = stableHash(brand, 3u) % 4;
    static const double rates[] = {0.0, 2.0, 3.0, 5.0};
    return rates[h];
}

QString brandPrefix(const QString &brand)
{
    // The barcode prefix: at most the first three characters of the brand, folded and compacted.
    return compactCode(foldForSearch(brand)).left(3);
}

// Whole-lira prices with kuruş, as a price list would have them.
double plausiblePrice(double base, QRandomGenerator &rng)
{
    // The factor runs from 0.70 to 1.29, and the price is floored to whole lira plus 0.90. For
    // example, base 185 with factor 0.95 gives floor(175.75) + 0.9 = 175.90.
    const double factor = 0.7 + rng.bounded(60) / 100.0;
    return wire::round2(std::floor(base * factor) + 0.9);
}

QString oemNumber(int style, QRandomGenerator &rng)
{
    // Every digit and letter is a separate draw from rng, so the shape decides how many draws a
    // number consumes.
    auto digits = [&](int n) {
        QString s;
        for (int i = 0; i < n; ++i)
            s += QChar(u'0' + char16_t(rng.bounded(10)));
        return s;
    };
    auto letter = [&] { return QChar(u'A' + char16_t(rng.bounded(26))); };
    // Style 1 always begins "77 01" and style 2 is a 5 followed by seven digits. Every style above
    // 3 gives five digits, a dash, five digits and a letter.
    switch (style) {
    case 0: return u"%1%2%3 %4 %5 %6"_s.arg(digits(1), letter(), digits(1), digits(3), digits(3)).arg(letter());
    case 1: return u"77 01 %1 %2"_s.arg(digits(3), digits(3));
    case 2: return u"5%1"_s.arg(digits(7));
    case 3: return u"1 %1 %2"_s.arg(digits(3), digits(3));
    default: return u"%1-%2%3"_s.arg(digits(5), digits(5), letter());
    }
}

// The rows of one INSERT statement, a value at a time. On SQLite each row
// is bound straight into the driver's own connection, inside the seeding
// transaction: QtSql's binding of a million rows took minutes. Other
// engines get the rows through QtSql, kBatch to a statement.
class BulkInsert
{
public:
    // `head` is "INSERT INTO T (A, B, ...) VALUES "; `rows` how many follow
    BulkInsert(QSqlDatabase &db, const QString &head, int columns, int rows)
        : m_db(db)
        , m_head(head)
        , m_columns(columns)
        , m_rowsLeft(rows)
    {
        // The direct SQLite path is taken only when the driver hands out a raw sqlite3 handle.
        // Otherwise m_statement stays null and every add() queues its value for QtSql.
        const QVariant handle = db.driver()->handle();
        if (db.driver()->dbmsType() == QSqlDriver::SQLite && qstrcmp(handle.typeName(), "sqlite3*") == 0) {
            // The variant holds the sqlite3 pointer itself, read out once its type name has been
            // checked above.
            sqlite3 *connection = *static_cast<sqlite3 *const *>(handle.constData());
            const QByteArray sql = (head + rowPlaceholders(1)).toUtf8();
            // A single-row statement is prepared once and reused for every row, reset after each
            // step.
            if (sqlite3_prepare_v2(connection, sql.constData(), int(sql.size()), &m_statement, nullptr) != SQLITE_OK)
                throw Refusal(u"Veritabanı hatası: %1"_s.arg(QString::fromUtf8(sqlite3_errmsg(connection))));
        }
    }
    // sqlite3_finalize does nothing with a null statement, so the QtSql path needs no check here.
    ~BulkInsert() { sqlite3_finalize(m_statement); }
    // Not copyable: a copy would finalize the same statement twice.
    BulkInsert(const BulkInsert &) = delete;
    BulkInsert &operator=(const BulkInsert &) = delete;

    // SQLite numbers parameters from 1, hence the pre-increment of m_bound. Integers are bound as
    // 64-bit values.
    BulkInsert &add(int v) { return m_statement ? bound(sqlite3_bind_int64(m_statement, ++m_bound, v)) : queued(v); }
    BulkInsert &add(double v) { return m_statement ? bound(sqlite3_bind_double(m_statement, ++m_bound, v)) : queued(v); }
    // a null text is stored as an empty one, as Query::bind does
    BulkInsert &add(const QString &v)
    {
        if (!m_statement)
            return queued(v);
        static const char16_t empty = 0;
        // The length is given in bytes, two per UTF-16 unit, so an empty text binds zero bytes
        // from the static character. SQLITE_TRANSIENT makes SQLite copy the text before add()
        // returns.
        const void *text = v.isEmpty() ? static_cast<const void *>(&empty) : static_cast<const void *>(v.utf16());
        return bound(sqlite3_bind_text16(m_statement, ++m_bound, text, int(v.size() * 2), SQLITE_TRANSIENT));
    }

    // ends the row begun by the add() calls before
    void endRow()
    {
        // A row with too few or too many values is refused before anything is stepped or queued.
        if (m_bound != m_columns)
            throw Refusal(u"Veritabanı hatası: satırda %1 değer var, %2 bekleniyor"_s.arg(m_bound).arg(m_columns));
        m_bound = 0;
        --m_rowsLeft;
        if (m_statement) {
            const int step = sqlite3_step(m_statement);
            // Reset right after the step, so the next row's binds start from a fresh statement.
            sqlite3_reset(m_statement);
            if (step != SQLITE_DONE)
                throw Refusal(u"Veritabanı hatası: %1"_s.arg(QString::fromUtf8(sqlite3_errmsg(sqlite3_db_handle(m_statement)))));
            return;
        }
        // On the QtSql path, rows collect until kBatch are queued or the last announced row
        // arrives. For example, 1500 rows make 46 statements of 32 rows and a last one of 28.
        if (++m_queuedRows < kBatch && m_rowsLeft > 0)
            return;
        // The statement has as many row groups as rows are queued, so the shorter last batch gets
        // a text of its own.
        Query q(m_db, m_head + rowPlaceholders(m_queuedRows));
        for (const QVariant &v : std::as_const(m_queued))
            q.bind(v);
        q.exec();
        m_queued.clear();
        m_queuedRows = 0;
    }

private:
    static constexpr int kBatch = 32;

    // For 3 columns and 2 rows this gives "(?, ?, ?), (?, ?, ?)".
    QString rowPlaceholders(int rows) const
    {
        QStringList marks(m_columns, u"?"_s);
        const QString row = u'(' + marks.join(u", "_s) + u')';
        return QStringList(rows, row).join(u", "_s);
    }

    BulkInsert &bound(int result)
    {
        // Any bind result other than SQLITE_OK becomes a Refusal carrying SQLite's text for that
        // code.
        if (result != SQLITE_OK)
            throw Refusal(u"Veritabanı hatası: %1"_s.arg(QString::fromUtf8(sqlite3_errstr(result))));
        return *this;
    }

    BulkInsert &queued(const QVariant &v)
    {
        ++m_bound;
        m_queued.append(v);
        return *this;
    }

    QSqlDatabase &m_db;
    QString m_head;
    int m_columns;
    // Counts down from the total given to the constructor; when it reaches zero the last queued
    // batch is sent.
    int m_rowsLeft;
    sqlite3_stmt *m_statement = nullptr;
    // Values added to the row in progress, checked against m_columns at endRow().
    int m_bound = 0;
    // Values of every queued row, in order; used on the QtSql path only.
    QVariantList m_queued;
    int m_queuedRows = 0;
};

// One stock as it is stored, made by makeStocks() away from the store.
struct StockRow
{
    int stokno = 0;
    QString barkod, name, brand, model, finish, oem1, oem2, oem3, maker, english, special, group, unit, dpkod, pkod;
    // kalan is the quantity on hand and is never negative. campaignPrice is 0 for a stock outside
    // the campaign.
    double kalan = 0, verilenSiparis = 0, kdv = 0, price = 0, campaignPrice = 0, brandRate = 0;
    int durum = 0, resim = 0, yeni = 0, kampanya = 0, box = 0;
    QString words;
};

// The state the seeding steps share: the generator every random choice draws from, today as a
// whole day number, the stock count, and the per-stock lists that stock() fills and later steps
// index by stock number minus one.
struct Seeder
{
    Store &store;
    QSqlDatabase &db;
    DataSize size;
    // Seeded once, so the order of steps in run() decides which draws each step gets.
    QRandomGenerator rng{kSeed};
    // Midnight of the seeding day as a whole OLE day. Every date seeded is counted back from it.
    double today = 0;
    int stocks = 0;
    // braces: the seeder is made by naming its first three members only
    QList<double> listPrices{}; // by stock number - 1
    QList<double> kdvs{};
    QList<QString> names{};
    QList<QString> codes{};
    // Running numbers of sale, collection and refund documents, kept across all accounts, so each
    // document number is used once per seeding.
    int invoiceSerial = 0;
    int collectionSerial = 0;
    int paymentSerial = 0;

    // Each call prepares a new Query on the seeding connection.
    Query prepare(const QString &sql) { return Query(db, sql); }

    void run();
    void settings();
    void representatives();
    void customers(int count);
    void users();
    void stock();
    std::vector<StockRow> makeStocks(int first, int count);
    void logistics();
    void announcements();
    void baskets(int customerCount);
    void orders(int customerCount);
    void statements(int customerCount);
};

// The scrolling line, in the simple HTML the client shows: every kind of
// markup it knows, and a picture carried inline.
QString marqueeText()
{
    // The icon's bytes in base64, placed in a data: URL inside the markup.
    const QString icon = QString::fromLatin1(media::marqueeIcon().toBase64());
    return u"<img src=\"data:image/png;base64,"_s + icon
           + u"\"> <b><font face=\"Arial\" color=\"#C8102E\">Varko B2B</font></b> &nbsp; Saat <b>16:00</b>'a "
             "kadar verilen siparişler <span style=\"background-color:#FFE066\">aynı gün kargoda</span>. &nbsp; "
             "<i>Fren balatalarında <font size=\"5\" color=\"#C8102E\">%15</font> kampanya sürüyor!</i> &nbsp; "
             "<u>Yeni gelen ürünler</u> için Yeni Stoklar sayfasına bakınız. &nbsp; "
             "<s>Eski fiyat listesi</s> <big>yeni liste</big> <small>1 Eylül'den beri</small> geçerlidir. &nbsp; "
             "H<sub>2</sub>O bazlı antifriz, 5 m<sup>2</sup> kaplama. &nbsp; "
             "<a href=\"https://www.varko.com.tr/\">www.varko.com.tr</a>"_s;
}

void Seeder::settings()
{
    Query q = prepare(u"INSERT INTO AYAR (ANAHTAR, DEGER) VALUES (?, ?)"_s);
    q.bind(u"kayanyazi"_s).bind(marqueeText()).exec();
    // Six decimals, although today is a whole day number. The size goes in under the name
    // dataSizeName gives it.
    q.bind(u"tohum_tarihi"_s).bind(QString::number(today, 'f', 6)).exec();
    q.bind(u"boyut"_s).bind(dataSizeName(size)).exec();
}

void Seeder::representatives()
{
    // Representative numbers 1 to 3 are the SATICINO values that customers() and users() refer to.
    Query q = prepare(u"INSERT INTO TEMSILCI (SATICINO, ADI, TELEFON, MAIL) VALUES (?, ?, ?, ?)"_s);
    q.bind(1).bind(u"Ahmet Yılmaz"_s).bind(u"0532 411 22 33"_s).bind(u"ahmet.yilmaz@varko.com.tr"_s).exec();
    q.bind(2).bind(u"Elif Kaya"_s).bind(u"0533 512 44 55"_s).bind(u"elif.kaya@varko.com.tr"_s).exec();
    q.bind(3).bind(u"Murat Demir"_s).bind(u"0535 613 66 77"_s).bind(u"murat.demir@varko.com.tr"_s).exec();
}

void Seeder::customers(int count)
{
    static const char16_t *const firms[] = {
        u"Özgür Oto Yedek Parça Ltd. Şti.", u"Karadeniz Otomotiv San. Tic.", u"Ege Rulman ve Yedek Parça",
        u"Başkent Fren Sistemleri", u"Anadolu Motor Parçaları A.Ş.", u"Çukurova Oto San. Tic. Ltd. Şti.",
        u"Marmara Filtre Dünyası", u"Güneydoğu Oto Elektrik", u"Trakya Amortisör Merkezi",
        u"İç Anadolu Debriyaj Ltd. Şti.", u"Akdeniz Oto Aksesuar", u"Yıldız Otomotiv A.Ş.",
    };
    struct Place { const char16_t *city, *district, *taxOffice; };
    static const Place places[] = {
        {u"İstanbul", u"Kadıköy", u"Kadıköy"}, {u"Trabzon", u"Ortahisar", u"Karadeniz"},
        {u"İzmir", u"Bornova", u"Bornova"}, {u"Ankara", u"Yenimahalle", u"Ostim"},
        {u"Konya", u"Karatay", u"Selçuk"}, {u"Adana", u"Seyhan", u"Seyhan"},
        {u"Bursa", u"Nilüfer", u"Nilüfer"}, {u"Gaziantep", u"Şehitkamil", u"Şehitkamil"},
        {u"Edirne", u"Merkez", u"Edirne"}, {u"Kayseri", u"Melikgazi", u"Erciyes"},
        {u"Antalya", u"Muratpaşa", u"Muratpaşa"}, {u"Samsun", u"İlkadım", u"19 Mayıs"},
    };
    static const char16_t *const people[] = {u"Mehmet Öztürk", u"Ayşe Şahin", u"Mustafa Çelik", u"Fatma Arslan",
                                             u"Hasan Koç", u"Zeynep Aydın", u"Hüseyin Kılıç", u"Emine Doğan"};
    static const double ind1[] = {10, 5, 0, 12.5, 15};
    static const double ind2[] = {3, 0, 0, 5};
    static const int terms[] = {30, 45, 60, 90};
    Query q = prepare(
        u"INSERT INTO CARI (CARINO, CARIKOD, CARIADI, SATICINO, YETKILI, OZELKOD, ANAGRUP, ALTGRUP, ADRES1,"
        " ADRES2, ILCE, IL, ULKE, VERGIDAIRESI, VERGINO, TEL1, TEL2, FAX1, FAX2, GSM, EMAIL, VADE, IND1, IND2,"
        " ARAMA) VALUES (?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?)"_s);
    // Accounts are numbered from 1001. Firms and places repeat every 12, and from the thirteenth
    // account on the name gets a branch number: i = 25 is the second firm with " 3. Şube".
    for (int i = 0; i < count; ++i) {
        const int carino = 1001 + i;
        const Place &pl = places[i % 12];
        QString name = QString::fromUtf16(firms[i % 12]);
        if (i >= 12)
            name += u" %1. Şube"_s.arg(i / 12 + 1);
        // Zero-padded to three digits: i = 4 gives "120.01.005".
        const QString code = u"120.01.%1"_s.arg(i + 1, 3, 10, QChar(u'0'));
        const QString phone = u"0%1 %2 %3 %4"_s.arg(212 + (i * 37) % 300).arg(300 + i * 7 % 600).arg(10 + i % 80).arg(20 + i % 70);
        // The mail name is the firm's first word, folded, compacted and lower-cased.
        const QString mailName = compactCode(foldForSearch(name.section(u' ', 0, 0))).toLower();
        // Representatives 1, 2 and 3 take turns, and every fourth account is coded "A+". Terms and
        // both discount rates cycle through their tables: i = 6 gets term 60, IND1 5 and IND2 0.
        // The last value is the folded search text of code, name and city.
        q.bind(carino)
            .bind(code)
            .bind(name)
            .bind(i % 3 + 1)
            .bind(QString::fromUtf16(people[i % 8]))
            .bind(i % 4 == 0 ? u"A+"_s : u"B"_s)
            .bind(u"BAYİ"_s)
            .bind(QString::fromUtf16(pl.city).toUpper())
            .bind(u"Sanayi Sitesi %1. Blok No: %2"_s.arg(i % 9 + 1).arg(10 + i))
            .bind(i % 2 ? u"Oto Yedek Parça Çarşısı"_s : QString())
            .bind(QString::fromUtf16(pl.district))
            .bind(QString::fromUtf16(pl.city))
            .bind(u"Türkiye"_s)
            .bind(QString::fromUtf16(pl.taxOffice))
            .bind(u"%1"_s.arg(1234567890LL + qint64(i) * 7919))
            .bind(phone)
            .bind(i % 3 ? QString() : phone.left(phone.size() - 2) + u"99"_s)
            .bind(phone.left(phone.size() - 2) + u"98"_s)
            .bind(QString())
            .bind(u"05%1 %2 %3 %4"_s.arg(30 + i % 9).arg(100 + i * 13 % 800).arg(10 + i % 89).arg(10 + i * 3 % 89))
            .bind(u"info@%1oto.com.tr"_s.arg(mailName))
            .bind(terms[i % 4])
            .bind(ind1[i % 5])
            .bind(ind2[i % 4])
            .bind(foldForSearch(code + u' ' + name + u' ' + QString::fromUtf16(pl.city)))
            .exec();
    }
}

void Seeder::users()
{
    // customer 1001 .. 1005 belong to the demo dealers; representatives
    // 1 and 2 are the demo representatives (type 1 and type 2)
    struct U { int sirano; int type; int carino; int saticino; int active; int version; };
    // Rows pair by index with demoUsers() and demoPasswordHashes(): the same index gives the name,
    // hash and device. Both lists must keep this order and length of seven.
    static const U rows[] = {
        {1, 0, 1001, 1, 1, 1}, {2, 1, 0, 1, 1, 1}, {3, 2, 0, 2, 1, 1}, {4, 3, 1002, 2, 1, 1},
        {5, 4, 1003, 3, 1, 1}, {6, 0, 1004, 1, 0, 1}, {7, 0, 1005, 2, 1, 2},
    };
    Query q = prepare(u"INSERT INTO KULLANICI (SIRANO, ADI, SIFREOZETI, AKTIF, TIP, CARINO, SATICINO, MAIL, VERSIYON)"
                      " VALUES (?, ?, ?, ?, ?, ?, ?, ?, ?)"_s);
    // Each user is registered with the device identifier of its demo entry.
    Query d = prepare(u"INSERT INTO CIHAZ (BILGISAYARID, KULLANICI) VALUES (?, ?)"_s);
    const QList<DemoUser> &demo = demoUsers();
    const QStringList &hashes = demoPasswordHashes();
    for (int i = 0; i < int(std::size(rows)); ++i) {
        const U &u = rows[i];
        q.bind(u.sirano)
            .bind(demo[i].name)
            .bind(hashes[i])
            .bind(u.active)
            .bind(u.type)
            .bind(u.carino)
            .bind(u.saticino)
            .bind(demo[i].name.toLower() + u"@varko-demo.com.tr"_s)
            .bind(u.version)
            .exec();
        d.bind(demo[i].device).bind(u.sirano).exec();
    }
}

// `count` stocks from the one numbered `first` + 1, drawn from rng in
// stock number order: called for one batch after another, the catalogue
// is the same whichever thread makes it.
std::vector<StockRow> Seeder::makeStocks(int first, int count)
{
    const QList<PartKind> &kinds = partKinds();
    const QList<CarModel> &models = carModels();
    // New and campaign stocks are spread evenly. With 1500 stocks, newEvery is 62, and the new
    // ones are i = 3, 65, 127 and so on. campaignEvery is 83, starting at i = 7.
    const int newCount = size == DataSize::Small ? 24 : 120;
    const int campaignCount = size == DataSize::Small ? 18 : 100;
    const int newEvery = qMax(1, stocks / newCount);
    const int campaignEvery = qMax(1, stocks / campaignCount);
    std::vector<StockRow> rows(static_cast<size_t>(count));
    for (int n = 0; n < count; ++n) {
        const int i = first + n;
        StockRow &r = rows[size_t(n)];
        r.stokno = i + 1;
        // Stock i takes kind i mod 26 and model (i / 26) mod 20. variant counts completed passes
        // over all 520 pairs, so i = 999 is kind 11, model 18, variant 1.
        const PartKind &kind = kinds[i % kinds.size()];
        const CarModel &car = models[(i / kinds.size()) % models.size()];
        const int variant = i / int(kinds.size() * models.size());
        // The brand shifts every three stocks and with each variant, so the brands of one kind
        // rotate through the catalogue.
        r.brand = QString::fromUtf16(kind.brands[(i / 3 + variant) % kind.brands.size()]);
        const QString years = yearRanges()[variant % yearRanges().size()];
        r.name = u"%1 %2 %3 %4"_s.arg(QString::fromUtf16(kind.name), QString::fromUtf16(car.make),
                                      QString::fromUtf16(car.model), QString::fromUtf16(car.engine));
        if (!years.isEmpty())
            r.name += u' ' + years;
        // Once the five year ranges are used up, the name also gets a type number: variant 7 ends
        // in "2012-2016 Tip 2".
        if (variant >= yearRanges().size())
            r.name += u" Tip %1"_s.arg(variant / yearRanges().size() + 1);
        r.model = QString::fromUtf16(car.make) + u' ' + QString::fromUtf16(car.model);
        // The brand prefix followed by the stock number padded to six digits, so no two stocks
        // share a barcode.
        r.barkod = brandPrefix(r.brand) + u"%1"_s.arg(r.stokno, 6, 10, QChar(u'0'));
        r.oem1 = oemNumber(car.oemStyle, rng);
        // A second OEM number for about one stock in three, a third for about one in eight.
        r.oem2 = rng.bounded(3) == 0 ? oemNumber(car.oemStyle, rng) : QString();
        r.oem3 = rng.bounded(8) == 0 ? oemNumber(car.oemStyle, rng) : QString();
        r.finish = u"F%1"_s.arg(10000 + int(rng.bounded(89999)));
        // One brand's maker codes have a pattern of their own. The rest get two digits, a dot and
        // five zero-padded digits.
        r.maker = r.brand == u"Bosch"_s
            ? u"0 986 %1 %2"_s.arg(400 + rng.bounded(99), 3, 10, QChar(u'0')).arg(rng.bounded(999), 3, 10, QChar(u'0'))
            : u"%1.%2"_s.arg(10 + rng.bounded(89)).arg(rng.bounded(99999), 5, 10, QChar(u'0'));
        r.english = QString::fromUtf16(kind.english);
        r.special = QString::fromUtf16(kind.code);
        // Stock starts between -12 and 47. Above 30 it gains up to 299 more, and below 0 it is
        // clamped to 0, so about 13 stocks in 60 are empty.
        int kalan = int(rng.bounded(60)) - 12;
        if (kalan > 30)
            kalan += int(rng.bounded(300));
        kalan = qMax(0, kalan);
        // Status 1 as a rule, 2 when five or fewer remain. An empty stock draws from {0, 0, 3, 5,
        // 4}, which makes 0 twice as likely as the others.
        r.durum = 1;
        if (kalan == 0) {
            static const int out[] = {0, 0, 3, 5, 4};
            r.durum = out[rng.bounded(5)];
        } else if (kalan <= 5) {
            r.durum = 2;
        }
        r.kalan = kalan;
        const int pic = int(rng.bounded(20));
        // Picture code 0 for 3 draws in 20, 1 for 9 in 20, and 2 for 8 in 20.
        r.resim = pic < 3 ? 0 : (pic < 12 ? 1 : 2);
        r.yeni = (i % newEvery == 3 % newEvery) ? 1 : 0;
        r.kampanya = (i % campaignEvery == 7 % campaignEvery) ? 1 : 0;
        r.price = plausiblePrice(kind.basePrice, rng);
        // Campaign stocks sell at 85 % of the list price, rounded to two decimals.
        r.campaignPrice = r.kampanya ? wire::round2(r.price * 0.85) : 0.0;
        r.kdv = 20.0;
        r.words = stockSearchWords({r.name, r.brand, r.model, r.english, r.special},
                                   {r.barkod, r.oem1, r.oem2, r.oem3, r.maker, r.finish});
        r.group = QString::fromUtf16(kind.group);
        r.unit = kind.set ? u"Takım"_s : u"Adet"_s;
        r.dpkod = u"D%1"_s.arg(1 + i % 3);
        // Shelf codes cycle on i: i = 10 gives "C-11-5".
        r.pkod = u"%1-%2-%3"_s.arg(QChar(u'A' + char16_t(i % 8))).arg(1 + i % 40).arg(1 + i % 6);
        // A quarter of stocks already have 10 to 50 on order.
        r.verilenSiparis = double(rng.bounded(4) == 0 ? 10 * (1 + rng.bounded(5)) : 0);
        r.brandRate = brandDiscount(r.brand);
        r.box = kind.box;
    }
    return rows;
}

void Seeder::stock()
{
    // Dialect statements run before the load. The search index is built only once every row is in.
    for (const QString &statement : store.dialect().seedingBegin)
        prepare(statement).exec();
    // 30 values per row, matching the column list. Every stock is announced, so the last QtSql
    // batch is sent at its final row.
    BulkInsert insert(db,
        u"INSERT INTO STOK (STOKNO, BARKOD, ADI, MARKA, MODEL, FINISHKOD, OEM1, OEM2, OEM3, OEM4, OEMNO,"
        " URETICIKODU, DIGERADI, OZELKOD, ANAGRUP, BIRIM, DPKOD, PKOD, KALAN, VERILENSIPARIS, DURUM, RESIM,"
        " YENI, KAMPANYA, KDV, LISTEFIYAT, KAMPFIYAT, MARKAIND, KOLIADET, ARAMA) VALUES "_s,
        30, stocks);
    listPrices.reserve(stocks);
    // Half of a large catalogue's seeding is making its texts: the next
    // batch is made on a thread of its own while this one is stored.
    constexpr int kBatch = 1024;
    // The first batch is made on this thread. Each pass of the loop then starts the next batch on
    // a jthread while it stores the current one.
    std::vector<StockRow> batch = makeStocks(0, qMin(kBatch, stocks));
    for (int first = 0; first < stocks; first += kBatch) {
        const int nextFirst = first + kBatch;
        std::vector<StockRow> next;
        std::exception_ptr failure;
        std::jthread maker;
        // The last batch starts no thread, so next stays empty and the loop ends after storing.
        if (nextFirst < stocks) {
            // While the thread runs, this thread touches neither rng nor next, so the generator is
            // used by one thread at a time. Batches are still drawn in stock number order.
            maker = std::jthread([&, nextFirst] {
                try {
                    next = makeStocks(nextFirst, qMin(kBatch, stocks - nextFirst));
                } catch (...) {
                    // An exception may not leave a thread function, so it is carried out here and
                    // rethrown after the join.
                    failure = std::current_exception();
                }
            });
        }
        // OEM4 is stored empty, and OEMNO repeats OEM1.
        for (const StockRow &r : batch) {
            insert.add(r.stokno)
                .add(r.barkod)
                .add(r.name)
                .add(r.brand)
                .add(r.model)
                .add(r.finish)
                .add(r.oem1)
                .add(r.oem2)
                .add(r.oem3)
                .add(QString())
                .add(r.oem1)
                .add(r.maker)
                .add(r.english)
                .add(r.special)
                .add(r.group)
                .add(r.unit)
                .add(r.dpkod)
                .add(r.pkod)
                .add(r.kalan)
                .add(r.verilenSiparis)
                .add(r.durum)
                .add(r.resim)
                .add(r.yeni)
                .add(r.kampanya)
                .add(r.kdv)
                .add(r.price)
                .add(r.campaignPrice)
                .add(r.brandRate)
                .add(r.box)
                .add(r.words);
            insert.endRow();
            // These lists grow in stock number order, so index stokno - 1 finds a stock's values.
            listPrices.append(r.price);
            kdvs.append(r.kdv);
            names.append(r.name);
            codes.append(r.barkod);
        }
        // maker is declared after next and failure. If storing throws, maker is destroyed first,
        // and jthread joins on destruction, so the thread never writes into destroyed variables.
        if (maker.joinable())
            maker.join();
        if (failure)
            std::rethrow_exception(failure);
        batch = std::move(next);
    }
    for (const QString &statement : store.dialect().searchIndexBuild)
        prepare(statement).exec();
}

void Seeder::logistics()
{
    // Delivery and cargo kinds are numbered 1 to 3. Each cargo firm names its kind by TURID, and
    // orders() picks firms by kind through firmsOfType.
    Query t = prepare(u"INSERT INTO TESLIM (ID, ADI) VALUES (?, ?)"_s);
    t.bind(1).bind(u"Depodan Teslim"_s).exec();
    t.bind(2).bind(u"Kargo ile Gönderim"_s).exec();
    t.bind(3).bind(u"Servis Aracı ile Teslim"_s).exec();
    Query k = prepare(u"INSERT INTO KARGOTUR (ID, ADI) VALUES (?, ?)"_s);
    k.bind(1).bind(u"Alıcı Ödemeli"_s).exec();
    k.bind(2).bind(u"Gönderici Ödemeli"_s).exec();
    k.bind(3).bind(u"Anlaşmalı Ambar"_s).exec();
    Query f = prepare(u"INSERT INTO KARGOFIRMA (SIRANO, TURID, ADI, UYARI) VALUES (?, ?, ?, ?)"_s);
    f.bind(1).bind(1).bind(u"Yurtiçi Kargo"_s).bind(u"Saat 16:00'dan sonraki siparişler ertesi gün çıkar."_s).exec();
    f.bind(2).bind(1).bind(u"Aras Kargo"_s).bind(QString()).exec();
    f.bind(3).bind(1).bind(u"MNG Kargo"_s).bind(u"Adrese teslim ücretlidir."_s).exec();
    f.bind(4).bind(2).bind(u"Yurtiçi Kargo"_s).bind(u"Gönderici ödemeli gönderiler 2.000 TL üzeri siparişlerde geçerlidir."_s).exec();
    f.bind(5).bind(2).bind(u"Sürat Kargo"_s).bind(u"Hafta sonu dağıtım yapılmaz."_s).exec();
    f.bind(6).bind(3).bind(u"Varko Anlaşmalı Ambar"_s).bind(u"Ambar teslimi ilçe merkezlerine 2 iş günüdür."_s).exec();
}

void Seeder::announcements()
{
    Query q = prepare(u"INSERT INTO DUYURU (TUR, SIRA, BASLIK, ARAMA, RESIM) VALUES (?, ?, ?, ?, ?)"_s);
    struct A { int type; const char16_t *title; const char16_t *line; const char16_t *search; QColor colour; bool picture; };
    const A rows[] = {
        {1, u"Fren Sistemlerinde %15 İndirim", u"Kampanyalı ürünleri görmek için tıklayın", u"#KAMPANYA#", QColor(200, 16, 32), true},
        {1, u"Yeni Gelen Ürünler", u"Bu ay kataloğa eklenen parçalar", u"#YENİ#", QColor(10, 31, 78), true},
        {1, u"Bosch Silecek Süpürgeleri", u"Kış öncesi stoklarınızı tamamlayın", u"SILECEK BOSCH", QColor(0, 110, 60), true},
        {2, u"Kampanya Dönemi Başladı", u"Seçili ürünlerde net fiyatlar", u"#KAMPANYA#", QColor(180, 80, 0), true},
        {2, u"Yeni Stoklar Listede", u"Yeni ürünleri inceleyin", u"#YENİ#", QColor(60, 60, 140), true},
        {2, u"Triger Setleri", u"Gates ve Contitech triger setleri stokta", u"TRIGER", QColor(90, 20, 90), true},
        {2, u"Bayram Tatili Duyurusu", u"Depomuz bayramın ilk günü kapalıdır", u" ", QColor(0, 0, 0), false},
    };
    // SIRA counts from 0 within each type. Index 0 stays unused because the types are 1 and 2.
    int position[3] = {0, 0, 0};
    for (const A &a : rows) {
        const QString title = QString::fromUtf16(a.title);
        q.bind(a.type).bind(position[a.type]++).bind(title).bind(QString::fromUtf16(a.search));
        if (a.picture)
            q.bind(media::announcementJpeg(title, QString::fromUtf16(a.line), a.colour));
        else
            q.bind(QVariant(QMetaType(QMetaType::QByteArray)));
        q.exec();
    }
}

LineAmounts amountsOf(double qty, double price, double kdv, const double rates[4])
{
    // Turns the four-element rate array into the Rates that lineAmounts takes.
    return lineAmounts(qty, price, kdv, Rates{rates[0], rates[1], rates[2], rates[3]});
}

void Seeder::baskets(int customerCount)
{
    Query q = prepare(
        u"INSERT INTO SEPET (CARINO, STOKNO, BARKOD, STOKADI, MIKTAR, BIRIMFIYAT, KDV, IND1, IND2, IND3, IND4, K,"
        " SEC, VERENIDNO, VERILISTARIHI, TUTAR, INDIRIMTUTAR, NETTUTAR, NETBIRIMFIYAT, VERGITUTARI)"
        " VALUES (?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?)"_s);
    for (int c = 0; c < customerCount; ++c) {
        const int carino = 1001 + c;
        // the demo dealer starts with two lines; every third other customer has a basket
        if (carino != 1001 && c % 3 != 1)
            continue;
        // The demo dealer gets two lines, other baskets one to three. Only the first line of each
        // basket has SEC set.
        const int lines = carino == 1001 ? 2 : 1 + int(rng.bounded(3));
        for (int l = 0; l < lines; ++l) {
            // Stock numbers run from 1 to stocks, and the per-stock lists are read at stokno - 1.
            const int stokno = 1 + int(rng.bounded(quint32(stocks)));
            const double qty = 1 + rng.bounded(4);
            // Only IND1 varies, as (c mod 5) × 2.5: c = 4 gives 10.
            const double rates[4] = {double(c % 5) * 2.5, 0, 0, 0};
            const double price = listPrices[stokno - 1];
            const LineAmounts a = amountsOf(qty, price, kdvs[stokno - 1], rates);
            // Lines are dated one and two days before today. They are given by user 1 for the demo
            // dealer and by user 2 otherwise.
            q.bind(carino).bind(stokno).bind(codes[stokno - 1]).bind(names[stokno - 1]).bind(qty).bind(price)
                .bind(kdvs[stokno - 1]).bind(rates[0]).bind(0.0).bind(0.0).bind(0.0).bind(0).bind(l == 0 ? 1 : 0)
                .bind(carino == 1001 ? 1 : 2).bind(today - 1 - l).bind(a.tutar).bind(a.indirimTutar).bind(a.netTutar)
                .bind(a.netBirimFiyat).bind(a.vergiTutari).exec();
        }
    }
}

void Seeder::orders(int customerCount)
{
    static const char16_t *const notes[] = {u"", u"Acil lütfen", u"Faturayı şube adına kesiniz.", u"",
                                            u"Kargo ile gönderiniz", u""};
    static const char16_t *const replies[] = {u"", u"Siparişiniz hazırlanıyor.", u"", u"Eksik ürün tedarikte.", u""};
    Query order = prepare(
        u"INSERT INTO SIPARIS (CARINO, TARIH, VERENIDNO, VEREN, TESLIMID, KARGOTURID, KARGOFIRMAID, VERENINNOTU,"
        " ALANNOTU, SATICINOTU, DURUM) VALUES (?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?) RETURNING IDNO"_s);
    Query line = prepare(
        u"INSERT INTO SIPARISSATIR (IDNO, SEPETSIRANO, STOKNO, BARKOD, STOKADI, MIKTAR, ILKMIKTAR, TESLIMEDILEN,"
        " BIRIMFIYAT, ILKFIYAT, KDV, IND1, IND2, IND3, IND4, K, TUTAR, INDIRIMTUTAR, NETTUTAR, NETBIRIMFIYAT,"
        " VERGITUTARI, VERILISTARIHI, VERENIDNO, VEREN)"
        " VALUES (?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?)"_s);
    // Cargo firms by cargo kind. Row 0 is unused, kind 1 picks firm 1, 2 or 3, kind 2 picks firm 4
    // or 5, and kind 3 always picks firm 6.
    static const int firmsOfType[4][3] = {{0, 0, 0}, {1, 2, 3}, {4, 5, 4}, {6, 6, 6}};
    int basketSerial = 100;
    for (int c = 0; c < customerCount; ++c) {
        const int carino = 1001 + c;
        const int count = 3 + int(rng.bounded(4));
        for (int o = 0; o < count; ++o) {
            // Three to six orders per account, stepping back 3 to 11 days each. For o = 2 with a
            // step of 5, the order lands 12 or 13 days back.
            const double date = today - 2 - o * (3 + rng.bounded(9)) - rng.bounded(2);
            int state = 2 + int(rng.bounded(6));
            if (date < today - 25)
                state = 7; // old orders have been shipped
            const int cargoType = 1 + int(rng.bounded(3));
            const int by = rng.bounded(3) == 0 ? 2 : 1;
            const QString byName = by == 1 ? u"Ahmet Yılmaz"_s : u"Bayi Kullanıcısı"_s;
            order.bind(carino).bind(date).bind(by).bind(byName).bind(1 + int(rng.bounded(3))).bind(cargoType)
                .bind(firmsOfType[cargoType][rng.bounded(3)]).bind(QString::fromUtf16(notes[rng.bounded(6)]))
                .bind(QString::fromUtf16(replies[rng.bounded(5)]))
                .bind(rng.bounded(4) == 0 ? u"Müşteri ile görüşüldü, fiyat onaylandı."_s : QString())
                .bind(state).exec();
            // RETURNING IDNO hands back the new order's number, which its lines need.
            order.next();
            const int idno = order.intValue(0);
            const int lines = 2 + int(rng.bounded(5));
            for (int l = 0; l < lines; ++l) {
                const int stokno = 1 + int(rng.bounded(quint32(stocks)));
                const double qty = 1 + rng.bounded(6);
                // IND1 is (c mod 5) × 2.5, plus 5 for an odd c, and IND2 is c mod 3: c = 3 gives
                // 12.5 and 0.
                const double rates[4] = {double((c % 5) * 2.5 + (c % 2) * 5), double(c % 3), 0, 0};
                const double price = listPrices[stokno - 1];
                const LineAmounts a = amountsOf(qty, price, kdvs[stokno - 1], rates);
                double delivered = 0;
                // Only shipped orders have deliveries. About one line in four was half delivered,
                // rounded down.
                if (state == 7)
                    delivered = rng.bounded(4) == 0 ? std::floor(qty / 2) : qty;
                // Quantity and price are each bound twice, as current and first values.
                // basketSerial numbers lines across all orders from 101.
                line.bind(idno).bind(++basketSerial).bind(stokno).bind(codes[stokno - 1]).bind(names[stokno - 1])
                    .bind(qty).bind(qty).bind(delivered).bind(price).bind(price).bind(kdvs[stokno - 1])
                    .bind(rates[0]).bind(rates[1]).bind(0.0).bind(0.0).bind(0).bind(a.tutar).bind(a.indirimTutar)
                    .bind(a.netTutar).bind(a.netBirimFiyat).bind(a.vergiTutari).bind(date).bind(by).bind(byName).exec();
            }
        }
    }
}

void Seeder::statements(int customerCount)
{
    Query move = prepare(
        u"INSERT INTO HAREKET (CARINO, TARIH, TUR, EVRAKNO, BORC, ALACAK, VADE, ACIKLAMA, SATICINO, SANALPOSNO)"
        " VALUES (?, ?, ?, ?, ?, ?, ?, ?, ?, ?) RETURNING IDNO"_s);
    Query invoiceLine = prepare(
        u"INSERT INTO FATURASATIR (IDNO, STOKNO, MIKTAR, BIRIMFIYAT, IND1, IND2, KDV, TUTAR, INDIRIMTUTAR,"
        " NETTUTAR, NETBIRIMFIYAT, VERGI, SIPARISIDNO) VALUES (?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?)"_s);
    Query payment = prepare(
        u"INSERT INTO TAHSILATSATIR (IDNO, TARIH, TURU, CINS, EVRAKNO, VADE, TUTAR, ACIKLAMA, REF, SAAT)"
        " VALUES (?, ?, ?, ?, ?, ?, ?, ?, ?, ?)"_s);
    Query card = prepare(
        u"INSERT INTO SANALPOS (IDNO, KARTNO, KARTSAHIBI, TUTAR, TARIH, ONAYKODU) VALUES (?, ?, ?, ?, ?, ?)"
        " RETURNING SIRANO"_s);
    // The card receipt's number exists only once the receipt is inserted, so the collection is
    // linked to it by a later update.
    Query setCard = prepare(u"UPDATE HAREKET SET SANALPOSNO = ? WHERE IDNO = ?"_s);
    Query terms = prepare(u"SELECT VADE, SATICINO, IND1, CARIADI FROM CARI WHERE CARINO = ?"_s);
    // Document numbers carry the current year and a six-digit serial.
    const int year = QDate::currentDate().year();
    static const char16_t *const kinds[] = {u"Nakit", u"Çek", u"Kredi Kartı", u"Sanal Pos", u"Havale"};
    const QString sanalPos = u"Sanal Pos"_s;

    // One collection with its payment lines (and, paid by card, its receipt).
    auto collect = [&](int carino, int rep, const QString &firm, double date, double amount, const QString &kind) {
        move.bind(carino).bind(date).bind(2)
            .bind(u"THS%1%2"_s.arg(year).arg(++collectionSerial, 6, 10, QChar(u'0')))
            .bind(0.0).bind(amount).bind(0).bind(kind + u" tahsilatı"_s).bind(rep).bind(0).exec();
        move.next();
        const int idno = move.intValue(0);
        // A cheque of 1000 or more is split in two: the first half floored, the rest rounded. 1351
        // gives 675 and 676, due 30 and 60 days on.
        const bool split = kind == u"Çek"_s && amount >= 1000;
        const double first = split ? std::floor(amount / 2) : amount;
        for (int part = 0; part < (split ? 2 : 1); ++part) {
            const double value = part == 0 ? first : wire::round2(amount - first);
            payment.bind(idno).bind(date).bind(u"Tahsilat"_s).bind(kind)
                .bind(u"%1-%2"_s.arg(collectionSerial).arg(part + 1))
                .bind(kind == u"Çek"_s ? date + 30 * (part + 1) : date).bind(value)
                .bind(kind == u"Çek"_s ? u"Müşteri çeki"_s : QString())
                .bind(kind == sanalPos ? u"POS%1"_s.arg(700000 + collectionSerial) : QString())
                .bind(u"%1:%2"_s.arg(9 + part + int(rng.bounded(8)), 2, 10, QChar(u'0'))
                          .arg(int(rng.bounded(60)), 2, 10, QChar(u'0')))
                .exec();
        }
        // Only a collection of kind sanalPos gets a card receipt, and the receipt's SIRANO is
        // written back to its movement.
        if (kind == sanalPos) {
            card.bind(idno).bind(u"5401 **** **** %1"_s.arg(1000 + int(rng.bounded(8999))))
                .bind(firm).bind(amount).bind(date)
                .bind(u"%1"_s.arg(100000 + int(rng.bounded(899999)))).exec();
            card.next();
            setCard.bind(card.intValue(0)).bind(idno).exec();
        }
    };

    for (int c = 0; c < customerCount; ++c) {
        const int carino = 1001 + c;
        // The account's term, representative, first discount rate and name are read back from what
        // customers() stored.
        terms.bind(carino).exec();
        terms.next();
        const int term = terms.intValue(u"VADE");
        const int rep = terms.intValue(u"SATICINO");
        const double rate = terms.realValue(u"IND1");
        const QString firm = terms.text(u"CARIADI");
        const bool overdue = carino == kOverdueCustomer;
        double balance = 0;
        double credit = 0;
        bool collected = false;
        struct Debit { double due; double amount; };
        QList<Debit> debits; // in statement order
        QList<int> sold;     // stocks invoiced to this customer
        bool returned = false;
        // Movements start 169 to 175 days back, offset by c mod 7, and step 6 to 15 days while the
        // date is before yesterday.
        for (double date = today - 175 + c % 7; date < today - 1; date += 6 + rng.bounded(10)) {
            const int dice = int(rng.bounded(100));
            // the overdue account has bought without paying since before
            // its last invoices fell due, so its oldest debts stay open
            const bool unpaid = overdue && date >= today - term - kOverdueDays;
            // every account has paid at least once, the first time by card
            const bool mustCollect = !collected && !unpaid && balance >= 500 && date >= today - 120;
            // now and then goods come back: a return invoice, on the credit side
            // (every account once, so that each one has stock moving both ways)
            const bool isReturn = !mustCollect && !unpaid && balance > 2000 && !sold.isEmpty()
                                  && (dice >= 96 || !returned);
            returned = returned || isReturn;
            // An invoice when it is a return, or when no collection is due and the dice fall below
            // 68, the balance is under 500, or the account is in its unpaid stretch. Otherwise a
            // collection when one is due or the dice fall below 97, and a refund of overpayment in
            // the rest.
            if (isReturn || (!mustCollect && (dice < 68 || balance < 500 || unpaid))) {
                move.bind(carino).bind(date).bind(isReturn ? 4 : 1)
                    .bind(u"VRK%1%2"_s.arg(year).arg(++invoiceSerial, 6, 10, QChar(u'0')))
                    .bind(0.0).bind(0.0).bind(term)
                    .bind(isReturn ? u"Hasarlı ürün iadesi"_s : u"Satış"_s).bind(rep).bind(0).exec();
                move.next();
                const int idno = move.intValue(0);
                double total = 0;
                // A return has one line of one or two pieces, drawn from the stocks this account
                // has been sold.
                const int lines = isReturn ? 1 : 2 + int(rng.bounded(5));
                for (int l = 0; l < lines; ++l) {
                    // what comes back is something this customer bought
                    const int stokno = isReturn && !sold.isEmpty() ? sold[int(rng.bounded(quint32(sold.size())))]
                                                                   : 1 + int(rng.bounded(quint32(stocks)));
                    if (!isReturn)
                        sold.append(stokno);
                    const double qty = 1 + rng.bounded(isReturn ? 2 : 8);
                    const double rates[4] = {rate, 0, 0, 0};
                    const LineAmounts a = amountsOf(qty, listPrices[stokno - 1], kdvs[stokno - 1], rates);
                    invoiceLine.bind(idno).bind(stokno).bind(qty).bind(listPrices[stokno - 1]).bind(rate).bind(0.0)
                        .bind(kdvs[stokno - 1]).bind(a.tutar).bind(a.indirimTutar).bind(a.netTutar).bind(a.netBirimFiyat)
                        .bind(a.vergiTutari).bind(0).exec();
                    total = wire::round2(total + a.netTutar + a.vergiTutari);
                }
                // The movement is inserted with zero amounts first, since its lines need its IDNO.
                // The total then goes to ALACAK for a return or to BORC for a sale.
                Query(db, isReturn ? u"UPDATE HAREKET SET ALACAK = ? WHERE IDNO = ?"_s
                                   : u"UPDATE HAREKET SET BORC = ? WHERE IDNO = ?"_s)
                    .bind(total).bind(idno).exec();
                balance = wire::round2(balance + (isReturn ? -total : total));
                if (isReturn)
                    credit = wire::round2(credit + total);
                else
                    debits.append({date + term, total});
            } else if (mustCollect || dice < 97) {
                // never more than is owed, so that no collection runs ahead of the invoices
                const double amount = std::max(100.0, std::floor(balance * (0.3 + rng.bounded(50) / 100.0) / 50) * 50);
                QString kind = QString::fromUtf16(kinds[rng.bounded(5)]);
                if (!collected)
                    kind = sanalPos;
                collect(carino, rep, firm, date, amount, kind);
                collected = true;
                balance = wire::round2(balance - amount);
                credit = wire::round2(credit + amount);
            } else {
                // A refund of 250 to 1000 raises the balance and counts as a debit due on its own
                // date.
                const double amount = 250.0 * (1 + rng.bounded(4));
                move.bind(carino).bind(date).bind(3)
                    .bind(u"TDY%1%2"_s.arg(year).arg(++paymentSerial, 6, 10, QChar(u'0')))
                    .bind(amount).bind(0.0).bind(0).bind(u"Fazla ödeme iadesi"_s).bind(rep).bind(0).exec();
                move.next();
                payment.bind(move.intValue(0)).bind(date).bind(u"Tediye"_s).bind(u"Havale"_s)
                    .bind(u"TDY-%1"_s.arg(paymentSerial)).bind(date).bind(amount).bind(u"İade ödemesi"_s)
                    .bind(QString()).bind(u"11:30"_s).exec();
                balance = wire::round2(balance + amount);
                debits.append({date, amount});
            }
        }
        // The overdue account keeps its open debts.
        if (overdue)
            continue;
        // Every other account is settled up to its last debit that falls due
        // within kSettledAhead days: collections pay the oldest debits first,
        // so paying the debits up to that one in statement order leaves
        // nothing overdue for that long after the store was seeded.
        double owed = 0;
        double settledUpTo = 0;
        for (const Debit &d : debits) {
            owed = wire::round2(owed + d.amount);
            if (d.due < today + kSettledAhead)
                settledUpTo = owed;
        }
        // For debits of 1000 due in 5 days and 500 due in 40, with 300 already credited:
        // settledUpTo is 1000, so 700 is collected the day before seeding.
        const double settle = wire::round2(settledUpTo - credit);
        if (settle > 0)
            collect(carino, rep, firm, today - 1, settle, u"Havale"_s);
    }
}

void Seeder::run()
{
    // Midnight of the current day as an OLE date, floored to a whole day number.
    today = std::floor(wire::toOleDate(QDateTime(QDate::currentDate(), QTime(0, 0))));
    stocks = stockCountFor(size);
    // 12 accounts for the small size, 60 for any other.
    const int customerCount = size == DataSize::Small ? 12 : 60;
    settings();
    representatives();
    customers(customerCount);
    users();
    // Must come before baskets, orders and statements, which index the per-stock lists that
    // stock() fills.
    stock();
    logistics();
    announcements();
    baskets(customerCount);
    orders(customerCount);
    statements(customerCount);
}

} // namespace

const QList<DemoUser> &demoUsers()
{
    static const QList<DemoUser> users = {
        {u"VARKO-DEMO-BAYI"_s, u"BAYI"_s, u"1234"_s, 0, u"bayi (tip 0), cari 1001"_s},
        {u"VARKO-DEMO-TEMSILCI"_s, u"TEMSILCI"_s, u"2345"_s, 1, u"satış temsilcisi (tip 1), Ahmet Yılmaz"_s},
        {u"VARKO-DEMO-YONETICI"_s, u"YONETICI"_s, u"3456"_s, 2, u"fiyat değiştirebilen temsilci (tip 2), Elif Kaya"_s},
        {u"VARKO-DEMO-BAYI3"_s, u"BAYI3"_s, u"4567"_s, 3, u"durum sütunsuz bayi (tip 3), cari 1002"_s},
        {u"VARKO-DEMO-BAYI4"_s, u"BAYI4"_s, u"5678"_s, 4, u"kampanyasız bayi (tip 4), cari 1003"_s},
        {u"VARKO-DEMO-PASIF"_s, u"PASIF"_s, u"6789"_s, 0, u"etkin olmayan kullanıcı, cari 1004"_s},
        {u"VARKO-DEMO-GUNCELLE"_s, u"ESKI"_s, u"7890"_s, 0, u"sürüm 2 bildiren kayıt (güncelleme), cari 1005"_s},
    };
    return users;
}

const QStringList &demoPasswordHashes()
{
    // made once per process: the slow hash would otherwise cost every new
    // store (the tests make many) a noticeable part of a second
    static const QStringList hashes = [] {
        QStringList out;
        for (const DemoUser &u : demoUsers())
            out << passwords::hash(u.password);
        return out;
    }();
    return hashes;
}

QString demoUsersText()
{
    QString text;
    for (const DemoUser &u : demoUsers())
        text += u"  %1  %2 / %3  %4\n"_s.arg(u.device, -22).arg(u.name, -9).arg(u.password, -5).arg(u.role);
    text += u"  any other identifier: unknown device (FVarmi false, request form)\n"_s;
    return text;
}

int stockCountFor(DataSize size)
{
    switch (size) {
    case DataSize::Small: return 1500;
    case DataSize::Large: return 200000;
    case DataSize::Huge: return 1000000;
    }
    // Reached only for a value outside the three sizes, which falls back to the small count.
    return 1500;
}

QString stockSearchWords(const QStringList &texts, const QStringList &codes)
{
    // Each code is added both as written and as compactCode gives it, so either form is among the
    // search words.
    QStringList all = texts;
    for (const QString &code : codes)
        all << code << compactCode(code);
    return searchWordLine(all.join(u' '));
}

QString dataSizeName(DataSize size)
{
    switch (size) {
    case DataSize::Small: return u"small"_s;
    case DataSize::Large: return u"large"_s;
    case DataSize::Huge: return u"huge"_s;
    }
    return QString();
}

void seedStore(Store &store, DataSize size)
{
    // Everything from creating the tables to catching up the keys happens inside this one write,
    // and the schema check is repeated inside it.
    store.write([&](QSqlDatabase &db) {
        // another instance on the same server may have seeded it meanwhile
        if (store.hasSchema())
            return;
        store.createTables(db);
        Seeder seeder{store, db, size};
        seeder.run();
        // Runs after every row has been inserted, within the same write.
        store.catchUpKeys(db);
    });
}

} // namespace distributor
