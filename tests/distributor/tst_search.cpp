// The stock search's rules on its index: Turkish letters and letter case,
// word order, codes with and without separators, prefixes only, the order
// of the answer and its cap. A few stocks of our own (numbers from 900001,
// with words the demo catalogue does not use) are added to the small demo
// store, and every answer is read for those stocks alone.

#include "fixture.h"

#include <QGuiApplication>

#include <distributor/demodata.h>
#include <distributor/textfold.h>

using namespace Qt::StringLiterals;
using wire::Value;

namespace {

constexpr int kFirstOwn = 900001;
// stocks sharing one word, more than the answer may hold; the first of
// them have a long word that only begins as the others' does
constexpr int kCapStocks = 5150;
constexpr int kFirstCapStock = 910001;
constexpr int kLookalikeStocks = 100;

struct OwnStock
{
    int stokno;
    QStringList texts; // name, brand, model
    QStringList codes; // code and OEM numbers
};

const QList<OwnStock> &ownStocks()
{
    static const QList<OwnStock> stocks = {
        {900001, {u"Şanzıman Yağı Filtresi"_s, u"Mann-Filter"_s, u"Fiat Doblo"_s},
         {u"MAN900001"_s, u"77 01 206 918"_s, u"0 986 452 041"_s}},
        {900002, {u"Fren Balatası Ön"_s, u"Brembo"_s, u"Ford Focus"_s}, {u"BRE900002"_s, u"1 234 567"_s}},
        {900003, {u"Çamurluk İç Davlumbaz"_s, u"Öztürk"_s, u"Tofaş Şahin"_s}, {u"OZT900003"_s, u"5Q0.615.301-F"_s}},
        {900004, {u"Işık Ünitesi Arka"_s, u"Hella"_s, u"Renault Clio"_s}, {u"HEL900004"_s, u"26550-1234R"_s}},
        {900005, {u"Kalorifer Radyatörü"_s, u"Valeo"_s, u"Citroën C3"_s}, {u"VAL900005"_s}},
        {900006, {u"Direksiyon Kutusu"_s, u"ZF"_s, u"Renault Megane"_s}, {u"ZFL900006"_s}},
    };
    return stocks;
}

void insertStock(QSqlDatabase &db, const distributor::SqlDialect &dialect, int stokno, const QStringList &texts,
                 const QStringList &codes)
{
    const QString words = distributor::stockSearchWords(texts, codes);
    Query(db, u"INSERT INTO STOK (STOKNO, BARKOD, ADI, MARKA, MODEL, KALAN, VERILENSIPARIS, DURUM, RESIM, YENI,"
              " KAMPANYA, KDV, LISTEFIYAT, KAMPFIYAT, MARKAIND, KOLIADET, ARAMA)"
              " VALUES (?, ?, ?, ?, ?, 5, 0, 1, 0, 0, 0, 20, 100, 0, 0, 1, ?)"_s)
        .bind(stokno)
        .bind(codes.value(0))
        .bind(texts.value(0))
        .bind(texts.value(1))
        .bind(texts.value(2))
        .bind(words)
        .exec();
    if (!dialect.searchIndexAdd.isEmpty())
        Query(db, dialect.searchIndexAdd).bind(stokno).bind(words).exec();
}

} // namespace

class TestSearch : public QObject
{
    Q_OBJECT

    std::unique_ptr<DistributorFixture> f;
    wire::TSonucBilgisi dealer;

    // the stock numbers of the answer, in its order
    QList<int> search(const QString &text)
    {
        const wire::Table t = f->table(u"StokAraGetirBelvo"_s, {Value::string(text), DistributorFixture::object(dealer)});
        QList<int> found;
        const int col = t.indexOf(u"STOK_STOKNO");
        for (int r = 0; r < t.rowCount(); ++r)
            found << t.intValue(r, col);
        return found;
    }

    // the stocks the store's index gives for a text
    static QList<int> matching(distributor::Store &store, const QString &text)
    {
        const distributor::StockMatch m = store.dialect().matchingStocks(distributor::searchTerms(text), 100);
        Query q(store.database(), u"SELECT S.STOKNO FROM STOK S "_s + m.rest);
        for (const QVariant &v : m.binds)
            q.bind(v);
        q.exec();
        QList<int> found;
        while (q.next())
            found << q.intValue(0);
        return found;
    }

private slots:
    void initTestCase()
    {
        f = std::make_unique<DistributorFixture>();
        distributor::Store &store = f->server().store();
        store.write([&](QSqlDatabase &db) {
            for (const OwnStock &s : ownStocks())
                insertStock(db, store.dialect(), s.stokno, s.texts, s.codes);
            for (int i = 0; i < kCapStocks; ++i)
                insertStock(db, store.dialect(), kFirstCapStock + i,
                            {i < kLookalikeStocks ? u"Kapaklı Kutucuklax"_s : u"Kapaklı Kutucuklar"_s, u"Varko"_s,
                             QString()},
                            {u"KPK%1"_s.arg(i)});
        });
        dealer = f->session(kDealer);
    }

    void rules_data()
    {
        QTest::addColumn<QString>("text");
        QTest::addColumn<QList<int>>("own"); // our stocks in the answer

        QTest::newRow("one word") << u"SANZIMAN"_s << QList<int>{900001};
        QTest::newRow("Turkish letters, lower case") << u"şanzıman yağı"_s << QList<int>{900001};
        QTest::newRow("Turkish capitals") << u"ŞANZIMAN YAĞI"_s << QList<int>{900001};
        QTest::newRow("dotted and dotless i") << u"ışık ÜNİTESİ"_s << QList<int>{900004};
        QTest::newRow("Ç and İ") << u"İÇ ÇAMURLUK"_s << QList<int>{900003};
        QTest::newRow("brand with a Turkish letter") << u"oztur"_s << QList<int>{900003};
        QTest::newRow("model") << u"tofas sahin"_s << QList<int>{900003};
        QTest::newRow("other accents are kept") << u"citroë radyatör"_s << QList<int>{900005};
        QTest::newRow("and not folded away") << u"CITROE"_s << QList<int>{};
        QTest::newRow("word prefixes") << u"FREN BAL"_s << QList<int>{900002};
        QTest::newRow("any word order") << u"BAL FREN"_s << QList<int>{900002};
        QTest::newRow("name, brand and model together") << u"fren ön brembo ford"_s << QList<int>{900002};
        QTest::newRow("one letter") << u"Ş"_s << QList<int>{900001, 900003};
        QTest::newRow("long word, exact") << u"FILTRESI"_s << QList<int>{900001};
        QTest::newRow("past the letters of a word alike") << u"FILTR"_s << QList<int>{900001}; // FILTER, FILTRESI
        QTest::newRow("past the letters of a code alike") << u"MANN"_s << QList<int>{900001};  // MAN900001, MANN
        QTest::newRow("long word beyond the text") << u"FILTRESIZ"_s << QList<int>{};
        QTest::newRow("long word, same first letters") << u"SANZIMX"_s << QList<int>{};
        QTest::newRow("inside a word is no prefix") << u"LUMBAZ"_s << QList<int>{};
        QTest::newRow("word past nine letters") << u"DIREKSIYON KUTU"_s << QList<int>{900006};
        QTest::newRow("past nine letters, same first nine") << u"DIREKSIYOX"_s << QList<int>{};
        QTest::newRow("letters a code begins with") << u"ZFL"_s << QList<int>{900006};
        QTest::newRow("code fragment, four") << u"ZFL9"_s << QList<int>{900006};
        QTest::newRow("code fragment, five") << u"ZFL90"_s << QList<int>{900006};
        QTest::newRow("code fragment past nine") << u"ZFL9000060"_s << QList<int>{};
        QTest::newRow("one word of two missing") << u"FREN XYZQ"_s << QList<int>{};
        QTest::newRow("code") << u"MAN900001"_s << QList<int>{900001};
        QTest::newRow("code fragment") << u"bre9000"_s << QList<int>{900002};
        QTest::newRow("code with separators") << u"0 986 452 041"_s << QList<int>{900001};
        QTest::newRow("code without separators") << u"0986452041"_s << QList<int>{900001};
        QTest::newRow("code, other separators") << u"0986-452.041"_s << QList<int>{900001};
        QTest::newRow("code without separators, prefix") << u"098645"_s << QList<int>{900001};
        QTest::newRow("code, four digits") << u"0986"_s << QList<int>{900001};
        QTest::newRow("code, one digit wrong") << u"0986452042"_s << QList<int>{};
        QTest::newRow("OEM number with separators") << u"77 01 206"_s << QList<int>{900001};
        QTest::newRow("OEM number without separators") << u"7701206918"_s << QList<int>{900001};
        QTest::newRow("OEM with a hyphen") << u"26550-1234R"_s << QList<int>{900004};
        QTest::newRow("OEM with a hyphen, joined") << u"265501234r"_s << QList<int>{900004};
        QTest::newRow("OEM with dots") << u"5Q0615301F"_s << QList<int>{900003};
        QTest::newRow("empty text") << QString() << QList<int>{};
        QTest::newRow("blanks only") << u"   "_s << QList<int>{};
        QTest::newRow("signs only") << u"% - _"_s << QList<int>{};
    }

    void rules()
    {
        QFETCH(QString, text);
        QFETCH(QList<int>, own);
        QList<int> found;
        for (int stokno : search(text)) {
            if (stokno >= kFirstOwn && stokno < kFirstCapStock)
                found << stokno;
        }
        QCOMPARE(found, own);
    }

    // A stock's search words: folded, each once, in the order they first
    // come, codes also without their separators.
    void wordLine_data()
    {
        QTest::addColumn<QStringList>("texts");
        QTest::addColumn<QStringList>("codes");
        QTest::addColumn<QString>("line");

        QTest::newRow("folded, a repeat dropped") << QStringList{u"Fren Balatası Ön"_s, u"fren"_s} << QStringList{}
                                                  << u" FREN BALATASI ON"_s;
        QTest::newRow("a longer word is no repeat, nor a shorter")
            << QStringList{u"FRENLER FREN FRENLER FRE"_s} << QStringList{} << u" FRENLER FREN FRE"_s;
        QTest::newRow("code with its separators and without")
            << QStringList{u"Şanzıman Yağı"_s} << QStringList{u"0 986-452"_s, u"MAN1"_s}
            << u" SANZIMAN YAGI 0 986 452 0986452 MAN1"_s;
        QTest::newRow("signs and blanks only") << QStringList{u" - / . "_s} << QStringList{QString()} << QString();
    }

    void wordLine()
    {
        QFETCH(QStringList, texts);
        QFETCH(QStringList, codes);
        QFETCH(QString, line);
        QCOMPARE(distributor::stockSearchWords(texts, codes), line);
    }

    // A store of the schema version before this one (SQLite: FTS5's own
    // prefix indexes) gets the index of this one at start and finds what
    // a new store finds.
    void olderStoreGetsTheNewIndex()
    {
        const TestStore older;
        const QStringList texts = {u"FREN BAL"_s, u"FILTRESI"_s, u"0986"_s, u"098645"_s, u"BOS0000"_s, u"ALTERNATOR"_s};
        QList<QList<int>> expected;
        {
            distributor::Store store(older.location());
            distributor::seedStore(store, distributor::DataSize::Small);
            for (const QString &text : texts)
                expected << matching(store, text);
            store.write([&](QSqlDatabase &db) {
                if (!store.dialect().searchIndexDrop.isEmpty()) {
                    Query(db, u"DROP TABLE STOKARA"_s).exec();
                    Query(db, u"CREATE VIRTUAL TABLE STOKARA USING fts5(ARAMA, content='', detail=none,"
                              " prefix='1 2 3 4 5 6 7 8 9', tokenize='ascii')"_s)
                        .exec();
                    Query(db, u"INSERT INTO STOKARA (rowid, ARAMA) SELECT STOKNO, ARAMA FROM STOK"_s).exec();
                }
                Query(db, u"DELETE FROM SURUM"_s).exec();
                Query(db, u"INSERT INTO SURUM (SURUM) VALUES (?)"_s).bind(distributor::Store::kSchemaVersion - 1).exec();
            });
        }
        distributor::Store store(older.location());
        store.upgrade();
        QCOMPARE(store.schemaVersion(), distributor::Store::kSchemaVersion);
        for (int i = 0; i < texts.size(); ++i) {
            QVERIFY2(!expected[i].isEmpty(), qPrintable(texts[i]));
            QCOMPARE(matching(store, texts[i]), expected[i]);
        }
        // a store of this version is left as it is
        store.upgrade();
        QCOMPARE(store.schemaVersion(), distributor::Store::kSchemaVersion);
    }

    // The answer comes in stock number order, and a text every stock
    // matches brings the first 5 000 of them.
    void orderAndCap()
    {
        const QList<int> all = search(u"KAPAKLI"_s);
        QCOMPARE(all.size(), 5000);
        for (int i = 0; i < all.size(); ++i)
            QCOMPARE(all[i], kFirstCapStock + i);

        // a word past nine letters is checked before the cap counts: the
        // stocks whose word only begins alike are neither sent nor counted
        const QList<int> checked = search(u"KUTUCUKLAR"_s);
        QCOMPARE(checked.size(), 5000);
        for (int i = 0; i < checked.size(); ++i)
            QCOMPARE(checked[i], kFirstCapStock + kLookalikeStocks + i);

        const QList<int> broad = search(u"F"_s);
        QVERIFY(broad.size() > 1);
        QVERIFY(std::is_sorted(broad.begin(), broad.end()));
        QCOMPARE(QSet<int>(broad.begin(), broad.end()).size(), broad.size());
    }

    // The first page is the whole answer's beginning, cell for cell, for a
    // dealer (figures withheld) and a representative (figures sent alike).
    void firstPageIsTheAnswersBeginning_data()
    {
        QTest::addColumn<QString>("text");
        QTest::addColumn<QString>("device");
        QTest::addColumn<int>("rows"); // of the first page; -1: all of a short answer
        QTest::newRow("more hits than a page") << u"KAPAKLI KUTU"_s << kDealer << 100;
        QTest::newRow("more hits than a page, representative") << u"KAPAKLI"_s << kRep << 100;
        QTest::newRow("fewer hits than a page") << u"ŞANZIMAN YAĞI"_s << kDealer << -1;
        QTest::newRow("no hit") << u"ZZQQXX"_s << kDealer << 0;
        QTest::newRow("empty text") << QString() << kDealer << 0;
    }
    void firstPageIsTheAnswersBeginning()
    {
        QFETCH(QString, text);
        QFETCH(QString, device);
        QFETCH(int, rows);
        const QList<Value> args{Value::string(text), DistributorFixture::object(f->session(device))};
        const wire::Table whole = f->table(u"StokAraGetirBelvo"_s, args);
        const wire::Table page = f->table(u"StokAraIlkSayfa"_s, args);
        QCOMPARE(page.fields(), whole.fields());
        if (rows < 0) {
            QVERIFY(whole.rowCount() > 0 && whole.rowCount() < 100);
            QCOMPARE(page.rowCount(), whole.rowCount());
        } else {
            QCOMPARE(page.rowCount(), rows);
            QVERIFY(whole.rowCount() >= rows);
        }
        for (int r = 0; r < page.rowCount(); ++r) {
            for (int c = 0; c < page.fieldCount(); ++c)
                QVERIFY2(page.value(r, c) == whole.value(r, c), qPrintable(page.field(c).name));
        }
        dealer = f->session(kDealer); // the other tests' user
    }
};

// seeding draws pictures with fonts
QTEST_MAIN(TestSearch)
#include "tst_search.moc"
