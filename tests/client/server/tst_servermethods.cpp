/*
 * Checks TServerMethods1Client, the proxy that turns each server method into a call over an open
 * ServerConnection, against a FakeServer. A table holds one row per method: how to call it with
 * arguments derived from their ordinals, the parameters the server must receive written out as
 * text, and the text the decoded answer must give. The table is also matched against the method
 * catalogue. Further tests cover null session records and null object answers, stream answers with
 * their announced counts, server errors, answers of the wrong shape, and proxies over connections
 * that are not open. init and cleanup give each test function and each data row a new server and
 * an open connection, so the server's request list holds only that run's calls.
 */
#include "fakeserver.h"

#include "serverconnection.h"
#include "servermethods.h"

#include "wire/datapacket.h"
#include "wire/envelope.h"
#include "wire/methodcatalogue.h"
#include "wire/streamcopy.h"
#include "wire/wireerror.h"

#include <QTest>

#include <functional>

using namespace Qt::StringLiterals;

using C = TServerMethods1Client;
using Call = std::function<QString(C &)>;
using Params = QList<wire::Param>;

// These declarations let Call and Response travel in QTest data columns.
Q_DECLARE_METATYPE(Call)
Q_DECLARE_METATYPE(wire::Response)

namespace {

// distinct values per ordinal, so a swapped or shifted argument shows
int iv(int n) { return 1000 + n; }
// The non-ASCII letters check that text survives encoding both ways. For ordinal 3, sv gives
// "metin 3 ğüşİ", iv gives 1003 and dv gives 3.25.
QString sv(int n) { return u"metin %1 ğüşİ"_s.arg(n); }
// A fraction of .25 is exact in binary, so the value prints the same at 17 digits on both sides.
double dv(int n) { return n + 0.25; }

// The record has fixed content, so every marshalled copy is the same bytes. The expected O
// parameters and the unmarshal comparison depend on that.
wire::TSonucBilgisi session()
{
    wire::TSonucBilgisi b;
    b.setBILGISAYARID(u"DISK-1234"_s);
    b.setCARINO(4711);
    b.setADI(u"bayi"_s);
    b.setVarmi(true);
    b.setMusteriTipi(0);
    return b;
}

// Each builder makes one expected parameter: ordinal n with the value the call derives from n. For
// example, I(2) is {2, integer 1002}.
wire::Param I(quint16 n) { return {n, wire::Value::integer(iv(n))}; }
wire::Param S(quint16 n) { return {n, wire::Value::string(sv(n))}; }
wire::Param D(quint16 n) { return {n, wire::Value::real(dv(n))}; }
// A record argument is expected on the wire as an object holding the marshalled session.
wire::Param O(quint16 n) { return {n, wire::Value::object(wire::marshal(session()))}; }

// The ans overloads turn any result kind into tagged text, so a single QString comparison covers
// every method. For example, ans(77) gives "int:77".
QString ans(int v) { return u"int:%1"_s.arg(v); }
QString ans(bool v) { return v ? u"bool:true"_s : u"bool:false"_s; }
QString ans(const QString &v) { return u"text:"_s + v; }
// A table is shown as its row count and the first row's STOKADI value. The value is empty when the
// column is missing (indexOf below 0) or there are no rows. The canned two-row packet gives
// "table:2:Ayna".
QString ans(const wire::Table &t)
{
    const int col = t.indexOf(u"STOKADI");
    return u"table:%1:%2"_s.arg(t.rowCount()).arg(col >= 0 && t.rowCount() > 0 ? t.stringValue(0, col) : QString());
}
// A stream is shown as its count followed by its bytes in hex, so a wrong count or a wrong byte
// both show in the text.
QString ans(const QByteArray &bytes, qint64 count)
{
    return u"stream:%1:%2"_s.arg(count).arg(QString::fromLatin1(bytes.toHex()));
}
// For a record, field picks the one member to show; an empty optional gives "object:none".
template<class R, class F>
QString ans(const std::optional<R> &r, F field)
{
    return r ? u"object:"_s + field(*r) : u"object:none"_s;
}

// "ordinal kind value", readable in a failed comparison
QString describe(const wire::Param &p)
{
    const wire::Value &v = p.value;
    QString text;
    // Doubles are shown with 17 significant digits, so any difference shows. Kinds not listed,
    // such as objects, streams and packets, show their raw bytes read as UTF-8. A null shows empty
    // text.
    switch (v.kind()) {
    case wire::ValueKind::Integer: text = QString::number(v.toInteger()); break;
    case wire::ValueKind::String: text = v.toString(); break;
    case wire::ValueKind::Double: text = QString::number(v.toDouble(), 'g', 17); break;
    case wire::ValueKind::Boolean: text = v.toBoolean() ? u"true"_s : u"false"_s; break;
    case wire::ValueKind::Int64: text = QString::number(v.toInt64()); break;
    case wire::ValueKind::Null: break;
    default: text = QString::fromUtf8(v.bytes()); break;
    }
    return u"%1 %2 %3"_s.arg(p.ordinal).arg(wire::kindName(v.kind()), text);
}

QStringList describe(const Params &params)
{
    QStringList out;
    for (const wire::Param &p : params)
        out.append(describe(p));
    return out;
}

// One table line per method: the data row's name, the command text the server must see, the call
// made through the proxy, the parameters it must send, and the text its answer must decode to.
struct Row
{
    const char *name;
    QString command;
    Call call;
    Params expected;
    QString answer;
};

// These are the answer texts that the fake's canned values decode to: the integer 77, the canned
// text, the two-row packet, and a stream announced with count 7.
const QString kInt = u"int:77"_s;
const QString kText = u"text:yanıt ğüşİ"_s;
const QString kTable = u"table:2:Ayna"_s;
const QString kStream = u"stream:7:89504e470001ff"_s;

// One row per server method, in the server's order. Command texts,
// ordinals and kinds are written out here, not taken from the catalogue.
QList<Row> rows()
{
    // Every call gets a fresh optional holding the same record. Rows that pass a record capture s
    // by value.
    const auto s = [] { return std::optional<wire::TSonucBilgisi>(session()); };
    // Rows follow the catalogue's order. For example, KampanyaliVer2 must send integers 1000 and
    // 1001 at ordinals 0 and 1.
    return {
        {"EnVer", u"TServerMethods1.EnVer"_s, [](C &c) { return ans(c.EnVer(iv(0))); }, {I(0)}, kInt},
        {"SepetVer2", u"TServerMethods1.SepetVer2"_s, [](C &c) { return ans(c.SepetVer2(iv(0))); }, {I(0)}, kTable},
        {"OncekiSiparisler", u"TServerMethods1.OncekiSiparisler"_s,
         [](C &c) { return ans(c.OncekiSiparisler(iv(0))); }, {I(0)}, kTable},
        {"CariEkstreVer", u"TServerMethods1.CariEkstreVer"_s, [](C &c) { return ans(c.CariEkstreVer(iv(0))); },
         {I(0)}, kTable},
        {"KampanyaliVer2", u"TServerMethods1.KampanyaliVer2"_s,
         [](C &c) { return ans(c.KampanyaliVer2(iv(0), iv(1))); }, {I(0), I(1)}, kTable},
        {"BakiyelerVer2", u"TServerMethods1.BakiyelerVer2"_s, [](C &c) { return ans(c.BakiyelerVer2(iv(0))); },
         {I(0)}, kTable},
        {"BuyukGetir", u"TServerMethods1.BuyukGetir"_s,
         [](C &c) { return ans(c.BuyukGetir(sv(0)), [](const auto &r) { return r.ADI(); }); }, {S(0)},
         u"object:Ali Çelik"_s},
        {"SAnalPosPdfVer", u"TServerMethods1.SAnalPosPdfVer"_s,
         [](C &c) {
             // The count starts at -1, so if the proxy never writes it, the text shows -1 instead
             // of the announced 7.
             qint64 boy = -1;
             const QByteArray b = c.SAnalPosPdfVer(iv(0), boy);
             return ans(b, boy);
         },
         {I(0)}, kStream},
        {"StokAraGetirBelvo", u"TServerMethods1.StokAraGetirBelvo"_s,
         [s](C &c) { return ans(c.StokAraGetirBelvo(sv(0), s())); }, {S(0), O(1)}, kTable},
        {"StokAraIlkSayfa", u"TServerMethods1.StokAraIlkSayfa"_s,
         [s](C &c) { return ans(c.StokAraIlkSayfa(sv(0), s())); }, {S(0), O(1)}, kTable},
        {"YenilerVer2", u"TServerMethods1.YenilerVer2"_s, [](C &c) { return ans(c.YenilerVer2(iv(0))); }, {I(0)},
         kTable},
        {"TeslimVer", u"TServerMethods1.TeslimVer"_s, [](C &c) { return ans(c.TeslimVer()); }, {}, kTable},
        {"KargoVer", u"TServerMethods1.KargoVer"_s, [](C &c) { return ans(c.KargoVer()); }, {}, kTable},
        {"KargolarVer", u"TServerMethods1.KargolarVer"_s, [](C &c) { return ans(c.KargolarVer(iv(0))); }, {I(0)},
         kTable},
        {"SepetEkle2", u"TServerMethods1.SepetEkle2"_s,
         [s](C &c) {
             // Fourteen arguments sit at ordinals 0 to 13, with the record first. Neighbouring
             // kinds differ and every value differs by ordinal, so a swapped or shifted argument
             // changes the described parameters.
             return ans(c.SepetEkle2(s(), iv(1), iv(2), sv(3), sv(4), dv(5), dv(6), dv(7), dv(8), iv(9), iv(10),
                                     dv(11), dv(12), dv(13)));
         },
         {O(0), I(1), I(2), S(3), S(4), D(5), D(6), D(7), D(8), I(9), I(10), D(11), D(12), D(13)}, kInt},
        {"SepetGuncelle2", u"TServerMethods1.SepetGuncelle2"_s,
         [s](C &c) {
             return ans(c.SepetGuncelle2(s(), iv(1), iv(2), sv(3), sv(4), dv(5), dv(6), dv(7), dv(8), iv(9),
                                         iv(10), dv(11), dv(12), dv(13)));
         },
         {O(0), I(1), I(2), S(3), S(4), D(5), D(6), D(7), D(8), I(9), I(10), D(11), D(12), D(13)}, kInt},
        {"SepetHepsiniSil", u"TServerMethods1.SepetHepsiniSil"_s, [s](C &c) { return ans(c.SepetHepsiniSil(s())); },
         {O(0)}, kInt},
        {"SepetSatirSil", u"TServerMethods1.SepetSatirSil"_s,
         [s](C &c) { return ans(c.SepetSatirSil(s(), iv(1), sv(2))); }, {O(0), I(1), S(2)}, kInt},
        {"SiparisKaydet", u"TServerMethods1.SiparisKaydet"_s,
         [s](C &c) { return ans(c.SiparisKaydet(s(), iv(1), iv(2), iv(3), sv(4), iv(5), iv(6))); },
         {O(0), I(1), I(2), I(3), S(4), I(5), I(6)}, u"bool:true"_s},
        {"SiparisAyrintisi2", u"TServerMethods1.SiparisAyrintisi2"_s,
         [](C &c) { return ans(c.SiparisAyrintisi2(iv(0), iv(1))); }, {I(0), I(1)}, kTable},
        {"FaturaGetir", u"TServerMethods1.FaturaGetir"_s, [](C &c) { return ans(c.FaturaGetir(iv(0), iv(1))); },
         {I(0), I(1)}, kTable},
        {"FaturaAltGetir", u"TServerMethods1.FaturaAltGetir"_s, [](C &c) { return ans(c.FaturaAltGetir(iv(0))); },
         {I(0)}, kTable},
        {"Tahsilat", u"TServerMethods1.Tahsilat"_s, [](C &c) { return ans(c.Tahsilat(iv(0))); }, {I(0)}, kTable},
        {"SanalposSiranoVer", u"TServerMethods1.SanalposSiranoVer"_s,
         [](C &c) { return ans(c.SanalposSiranoVer(iv(0))); }, {I(0)}, kInt},
        {"BakiyeDuzenle", u"TServerMethods1.BakiyeDuzenle"_s,
         [s](C &c) { return ans(c.BakiyeDuzenle(s(), iv(1), iv(2), iv(3), dv(4), dv(5), sv(6))); },
         {O(0), I(1), I(2), I(3), D(4), D(5), S(6)}, kInt},
        {"BakiyeDegistir", u"TServerMethods1.BakiyeDegistir"_s,
         [s](C &c) { return ans(c.BakiyeDegistir(s(), iv(1), iv(2), iv(3), dv(4), dv(5), sv(6))); },
         {O(0), I(1), I(2), I(3), D(4), D(5), S(6)}, kInt},
        {"BakiyeFiyatDegistir", u"TServerMethods1.BakiyeFiyatDegistir"_s,
         [s](C &c) { return ans(c.BakiyeFiyatDegistir(s(), iv(1), iv(2), iv(3), dv(4), dv(5), sv(6), dv(7), dv(8))); },
         {O(0), I(1), I(2), I(3), D(4), D(5), S(6), D(7), D(8)}, kInt},
        {"SiparisAytintisiDip", u"TServerMethods1.SiparisAytintisiDip"_s,
         [](C &c) { return ans(c.SiparisAytintisiDip(iv(0), iv(1)), [](const auto &r) { return r.Durumu(); }); },
         {I(0), I(1)}, u"object:Onaylandı"_s},
        {"CariAra", u"TServerMethods1.CariAra"_s, [s](C &c) { return ans(c.CariAra(s(), sv(1))); }, {O(0), S(1)},
         kTable},
        {"SepetSayisi", u"TServerMethods1.SepetSayisi"_s, [s](C &c) { return ans(c.SepetSayisi(s())); }, {O(0)},
         kInt},
        {"TusSonuclariVer", u"TServerMethods1.TusSonuclariVer"_s,
         [s](C &c) {
             // Alindi is a number, so it is turned into text to fit the answer string.
             return ans(c.TusSonuclariVer(s()), [](const auto &r) { return QString::number(r.Alindi()); });
         },
         {O(0)}, u"object:7"_s},
        {"CariSepetVer", u"TServerMethods1.CariSepetVer"_s, [s](C &c) { return ans(c.CariSepetVer(s(), iv(1))); },
         {O(0), I(1)}, kTable},
        {"KayanYaziGetir", u"TServerMethods1.KayanYaziGetir"_s, [](C &c) { return ans(c.KayanYaziGetir()); }, {},
         kText},
        {"BannerResimVer", u"TServerMethods1.BannerResimVer"_s,
         [](C &c) {
             qint64 size = -1;
             const QByteArray b = c.BannerResimVer(size);
             return ans(b, size);
         },
         {}, kStream},
        {"BannerResimVer2", u"TServerMethods1.BannerResimVer2"_s,
         [](C &c) {
             qint64 size = -1;
             const QByteArray b = c.BannerResimVer2(size);
             return ans(b, size);
         },
         {}, kStream},
        {"BannerResimVer3", u"TServerMethods1.BannerResimVer3"_s,
         [](C &c) {
             qint64 size = -1;
             const QByteArray b = c.BannerResimVer3(size);
             return ans(b, size);
         },
         {}, kStream},
        {"RaporGetir", u"TServerMethods1.RaporGetir"_s,
         [](C &c) {
             qint64 size = -1;
             const QByteArray b = c.RaporGetir(iv(0), iv(1), iv(2), iv(3), sv(4), dv(5), dv(6), size);
             return ans(b, size);
         },
         {I(0), I(1), I(2), I(3), S(4), D(5), D(6)}, kStream},
        {"BalonGetir", u"TServerMethods1.BalonGetir"_s, [s](C &c) { return ans(c.BalonGetir(s())); }, {O(0)},
         kTable},
        {"TumSiparislerVer", u"TServerMethods1.TumSiparislerVer"_s,
         [](C &c) { return ans(c.TumSiparislerVer(iv(0), iv(1))); }, {I(0), I(1)}, kTable},
        {"SepetSecimGuncelle", u"TServerMethods1.SepetSecimGuncelle"_s,
         [](C &c) {
             // This method has no answer, so "void" stands in as its text to fit the Call type;
             // the two parameters it sends are still compared.
             c.SepetSecimGuncelle(iv(0), iv(1));
             return u"void"_s;
         },
         {I(0), I(1)}, u"void"_s},
        {"MailGonserCari", u"TServerMethods1.MailGonserCari"_s,
         [](C &c) {
             // Sixteen strings at ordinals 0 to 15; the Normal variant below takes seventeen.
             return ans(c.MailGonserCari(sv(0), sv(1), sv(2), sv(3), sv(4), sv(5), sv(6), sv(7), sv(8), sv(9),
                                         sv(10), sv(11), sv(12), sv(13), sv(14), sv(15)));
         },
         {S(0), S(1), S(2), S(3), S(4), S(5), S(6), S(7), S(8), S(9), S(10), S(11), S(12), S(13), S(14), S(15)},
         kInt},
        {"MailGonserCariNormal", u"TServerMethods1.MailGonserCariNormal"_s,
         [](C &c) {
             return ans(c.MailGonserCariNormal(sv(0), sv(1), sv(2), sv(3), sv(4), sv(5), sv(6), sv(7), sv(8),
                                               sv(9), sv(10), sv(11), sv(12), sv(13), sv(14), sv(15), sv(16)));
         },
         {S(0), S(1), S(2), S(3), S(4), S(5), S(6), S(7), S(8), S(9), S(10), S(11), S(12), S(13), S(14), S(15),
          S(16)},
         kInt},
        {"MobilCariBilgisiGetir", u"TServerMethods1.MobilCariBilgisiGetir"_s,
         [](C &c) { return ans(c.MobilCariBilgisiGetir(iv(0), sv(1)), [](const auto &r) { return r.CARIADI(); }); },
         {I(0), S(1)}, u"object:Varko Oto"_s},
        {"AcilisReklamAdet", u"TServerMethods1.AcilisReklamAdet"_s, [](C &c) { return ans(c.AcilisReklamAdet()); },
         {}, kInt},
        {"AcilisREklamVer", u"TServerMethods1.AcilisREklamVer"_s,
         [](C &c) { return ans(c.AcilisREklamVer(iv(0)), [](const auto &r) { return r.Baslik(); }); }, {I(0)},
         u"object:Kampanya"_s},
        {"AcilisEkranlarVer2", u"TServerMethods1.AcilisEkranlarVer2"_s,
         [](C &c) {
             // The titles of all screens in the record are joined with '|'; the canned record
             // holds two screens.
             return ans(c.AcilisEkranlarVer2(), [](const auto &r) {
                 QStringList titles;
                 for (const wire::TAcilisEkran &e : r.Ekranlar())
                     titles.append(e.Baslik());
                 return titles.join(u'|');
             });
         },
         {}, u"object:Birinci|İkinci"_s},
        {"RaporAlinanSiparisler", u"TServerMethods1.RaporAlinanSiparisler"_s,
         [s](C &c) { return ans(c.RaporAlinanSiparisler(s(), dv(1), dv(2))); }, {O(0), D(1), D(2)}, kTable},
        {"RaporEnCokSatilanStoklar", u"TServerMethods1.RaporEnCokSatilanStoklar"_s,
         [s](C &c) { return ans(c.RaporEnCokSatilanStoklar(s(), dv(1), dv(2))); }, {O(0), D(1), D(2)}, kTable},
        {"CariDurumVer", u"TServerMethods1.CariDurumVer"_s, [](C &c) { return ans(c.CariDurumVer(iv(0))); }, {I(0)},
         kText},
        {"CariVadeGunGecmismiBul", u"TServerMethods1.CariVadeGunGecmismiBul"_s,
         [](C &c) { return ans(c.CariVadeGunGecmismiBul(iv(0))); }, {I(0)}, kText},
        {"StokHareketVer", u"TServerMethods1.StokHareketVer"_s,
         [](C &c) { return ans(c.StokHareketVer(iv(0), iv(1))); }, {I(0), I(1)}, kTable},
    };
}

// Builds a Response holding only the given values, used to replace a method's canned answer on the
// fake.
wire::Response answerOf(std::initializer_list<wire::Param> values)
{
    wire::Response r;
    r.values = values;
    return r;
}

} // namespace

class TestServerMethods : public QObject
{
    Q_OBJECT

private slots:
    void init();
    void cleanup();

    void everyServerMethodIsCovered();
    void methodSendsItsCommandAndDecodesItsAnswer_data();
    void methodSendsItsCommandAndDecodesItsAnswer();
    void irregularServerSpellingsAreKept();
    void missingSessionRecordSendsJsonNull();
    void callerKeepsItsSessionRecord();
    void nullObjectAnswerGivesNoRecord();
    void streamAnswerGivesBytesAndAnnouncedCount_data();
    void streamAnswerGivesBytesAndAnnouncedCount();
    void serverErrorBecomesWireErrorAndConnectionStaysUsable();
    void malformedAnswerRaises_data();
    void malformedAnswerRaises();
    void connectionThatIsNotOpenIsRefused_data();
    void connectionThatIsNotOpenIsRefused();
    void proxyCallsRepeatOnOneConnection();

private:
    std::unique_ptr<FakeServer> m_server;
    std::unique_ptr<ServerConnection> m_connection;
};

void TestServerMethods::init()
{
    m_server = std::make_unique<FakeServer>();
    // Port 0 would mean the fake did not start listening.
    QVERIFY(m_server->port() != 0);
    m_connection = std::make_unique<ServerConnection>();
    m_connection->setHostName(u"127.0.0.1"_s);
    m_connection->setPort(m_server->port());
    // Opening is recorded as an opening, not a request, so requests() starts empty in each test.
    m_connection->open();
    QVERIFY(m_connection->isOpen());
}

void TestServerMethods::cleanup()
{
    // The connection is reset before the server, the reverse of the order they were made in.
    m_connection.reset();
    m_server.reset();
}

void TestServerMethods::everyServerMethodIsCovered()
{
    QStringList fromRows;
    for (const Row &r : rows())
        fromRows.append(r.command);
    QStringList fromCatalogue;
    for (const wire::MethodSpec &m : wire::methodCatalogue())
        fromCatalogue.append(m.commandText());
    // The count is pinned and the order is compared, so a method added to or moved in the
    // catalogue fails here until the table matches it.
    QCOMPARE(fromRows.size(), 51);
    QCOMPARE(fromRows, fromCatalogue);
}

void TestServerMethods::methodSendsItsCommandAndDecodesItsAnswer_data()
{
    QTest::addColumn<QString>("command");
    QTest::addColumn<Call>("call");
    QTest::addColumn<QStringList>("expected");
    QTest::addColumn<QString>("answer");
    for (const Row &r : rows())
        QTest::newRow(r.name) << r.command << r.call << describe(r.expected) << r.answer;
}

void TestServerMethods::methodSendsItsCommandAndDecodesItsAnswer()
{
    QFETCH(QString, command);
    QFETCH(Call, call);
    QFETCH(QStringList, expected);
    QFETCH(QString, answer);

    C proxy(m_connection.get());
    QCOMPARE(call(proxy), answer);

    const QList<wire::Request> sent = m_server->requests();
    // Exactly one request, because the proxy sends one request per call.
    QCOMPARE(sent.size(), 1);
    QCOMPARE(sent.first().command, command);
    // Ordinal, kind and value of each parameter are compared as text, in order.
    QCOMPARE(describe(sent.first().params), expected);
}

void TestServerMethods::irregularServerSpellingsAreKept()
{
    C proxy(m_connection.get());
    // The command texts are kept with these spellings as they stand. The empty arguments below are
    // enough, since only command texts are compared.
    proxy.SiparisAytintisiDip(1, 2);
    proxy.AcilisREklamVer(0);
    proxy.MailGonserCari({}, {}, {}, {}, {}, {}, {}, {}, {}, {}, {}, {}, {}, {}, {}, {});
    proxy.MailGonserCariNormal({}, {}, {}, {}, {}, {}, {}, {}, {}, {}, {}, {}, {}, {}, {}, {}, {});
    QStringList commands;
    for (const wire::Request &r : m_server->requests())
        commands.append(r.command);
    QCOMPARE(commands, QStringList({u"TServerMethods1.SiparisAytintisiDip"_s, u"TServerMethods1.AcilisREklamVer"_s,
                                    u"TServerMethods1.MailGonserCari"_s,
                                    u"TServerMethods1.MailGonserCariNormal"_s}));
}

void TestServerMethods::missingSessionRecordSendsJsonNull()
{
    C proxy(m_connection.get());
    // A missing record is sent at its ordinal as an Object whose bytes are the JSON text null:
    // ordinal 1 after the search text here, and ordinal 0 for SepetHepsiniSil.
    proxy.StokAraGetirBelvo(u"ayna"_s, std::nullopt);
    proxy.SepetHepsiniSil(std::nullopt);

    const QList<wire::Request> sent = m_server->requests();
    QCOMPARE(sent.size(), 2);
    QCOMPARE(sent[0].params.size(), 2);
    QCOMPARE(sent[0].params[1].ordinal, 1);
    QCOMPARE(sent[0].params[1].value.kind(), wire::ValueKind::Object);
    QCOMPARE(sent[0].params[1].value.bytes(), QByteArray("null"));
    QCOMPARE(sent[1].params.size(), 1);
    QCOMPARE(sent[1].params[0].ordinal, 0);
    QVERIFY(sent[1].params[0].value.isNullObject());
}

void TestServerMethods::callerKeepsItsSessionRecord()
{
    // the long-lived record is passed straight in; the proxy works on its own copy
    const wire::TSonucBilgisi sbilgi = session();
    // A copy is passed in, then compared after both calls to show that the proxy left it
    // unchanged.
    wire::TSonucBilgisi kept = sbilgi;
    C proxy(m_connection.get());
    proxy.SepetHepsiniSil(kept);
    proxy.SepetSayisi(kept);
    QCOMPARE(kept, sbilgi);
    const QList<wire::Request> sent = m_server->requests();
    QCOMPARE(sent.size(), 2);
    // The record sent in the second request unmarshals back to the original record.
    QCOMPARE(wire::unmarshal<wire::TSonucBilgisi>(sent[1].params[0].value.bytes()), std::optional(sbilgi));
}

void TestServerMethods::nullObjectAnswerGivesNoRecord()
{
    // A null object at the answer's ordinal decodes to nullopt rather than raising. BuyukGetir
    // takes one parameter, so its answer sits at ordinal 1; AcilisEkranlarVer2 takes none, so its
    // answer sits at ordinal 0.
    m_server->setAnswer(u"TServerMethods1.BuyukGetir"_s, answerOf({{1, wire::Value::nullObject()}}));
    m_server->setAnswer(u"TServerMethods1.AcilisEkranlarVer2"_s, answerOf({{0, wire::Value::nullObject()}}));
    C proxy(m_connection.get());
    QCOMPARE(proxy.BuyukGetir(u"DISK-1"_s), std::nullopt);
    QCOMPARE(proxy.AcilisEkranlarVer2(), std::nullopt);
}

void TestServerMethods::streamAnswerGivesBytesAndAnnouncedCount_data()
{
    QTest::addColumn<QByteArray>("bytes");
    QTest::addColumn<qint64>("announced");
    QTest::addColumn<bool>("taken");

    // The 3000 bytes follow an i * 7 pattern, so cut or shifted bytes do not compare equal.
    QByteArray picture(3000, '\0');
    for (int i = 0; i < picture.size(); ++i)
        picture[i] = char(i * 7);
    // takeStream gives the document only when the byte count equals the announced count and the
    // count is above 0. For example, 1000 bytes announced as 3000 give nothing, and 3000 bytes
    // announced as 1024 give nothing.
    QTest::newRow("length equals count") << picture << qint64(picture.size()) << true;
    QTest::newRow("exact multiple of the block") << picture.left(2048) << qint64(2048) << true;
    QTest::newRow("fewer bytes than announced") << picture.left(1000) << qint64(3000) << false;
    QTest::newRow("more bytes than announced") << picture << qint64(1024) << false;
    QTest::newRow("count 0 means no document") << QByteArray() << qint64(0) << false;
}

void TestServerMethods::streamAnswerGivesBytesAndAnnouncedCount()
{
    QFETCH(QByteArray, bytes);
    QFETCH(qint64, announced);
    QFETCH(bool, taken);

    // RaporGetir's seven parameters take ordinals 0 to 6, so the answer carries its count at 7 and
    // its stream at 8.
    m_server->setAnswer(u"TServerMethods1.RaporGetir"_s,
                        answerOf({{7, wire::Value::int64(announced)}, {8, wire::Value::stream(bytes)}}));
    C proxy(m_connection.get());
    qint64 size = -1;
    // The proxy hands back the bytes and the count as received, whatever they are; deciding
    // whether they form a document is left to takeStream.
    const QByteArray received = proxy.RaporGetir(1, 2, 3, 4, u"satıcı"_s, 45000.0, 45030.5, size);
    QCOMPARE(received, bytes);
    QCOMPARE(size, announced);
    const std::optional<QByteArray> document = wire::takeStream(received, size);
    QCOMPARE(document.has_value(), taken);
    if (taken)
        QCOMPARE(*document, bytes);
}

void TestServerMethods::serverErrorBecomesWireErrorAndConnectionStaysUsable()
{
    const QString text = u"Stok bulunamadı: ĞÜŞ 42"_s;
    // The failure answer carries the server's text, with non-ASCII letters included.
    m_server->setAnswer(u"TServerMethods1.EnVer"_s, wire::Response::failure(text));
    C proxy(m_connection.get());
    try {
        proxy.EnVer(42);
        QFAIL("an error answer must raise");
    } catch (const wire::WireError &e) {
        // The message arrives unchanged.
        QCOMPARE(e.message(), text);
    }
    // An error answer leaves the connection open, and the same proxy and a new proxy can both go
    // on calling.
    QVERIFY(m_connection->isOpen());
    QCOMPARE(proxy.KayanYaziGetir(), u"yanıt ğüşİ"_s);
    C another(m_connection.get());
    // 77 is the fake's canned integer.
    QCOMPARE(another.AcilisReklamAdet(), 77);
}

void TestServerMethods::malformedAnswerRaises_data()
{
    using V = wire::Value;
    QTest::addColumn<QString>("command");
    QTest::addColumn<wire::Response>("response");
    QTest::addColumn<Call>("call");

    // These calls are shared by several rows below.
    const Call enVer = [](C &c) { return ans(c.EnVer(1)); };
    const Call buyukGetir = [](C &c) { return ans(c.BuyukGetir(u"x"_s), [](const auto &r) { return r.ADI(); }); };
    const Call banner = [](C &c) {
        qint64 size = 0;
        return ans(c.BannerResimVer(size), size);
    };

    // The type name inside the marshalled bytes is replaced, so the object names a type that the
    // record decoder does not expect.
    QByteArray unknownType = wire::marshal(session());
    unknownType.replace("baglantiu.TSonucBilgisi", "baglantiu.TBilinmeyen");

    // EnVer's result belongs at ordinal 1 as an Integer. These three rows change its kind, leave
    // it out, or move it to another ordinal.
    QTest::newRow("integer answered as text")
        << u"TServerMethods1.EnVer"_s << answerOf({{1, V::string(u"77"_s)}}) << enVer;
    QTest::newRow("result missing") << u"TServerMethods1.EnVer"_s << answerOf({}) << enVer;
    QTest::newRow("result at another ordinal")
        << u"TServerMethods1.EnVer"_s << answerOf({{0, V::integer(77)}}) << enVer;
    // SiparisKaydet's seven parameters take ordinals 0 to 6, so its Boolean answer is read at 7.
    QTest::newRow("Boolean answered as integer")
        << u"TServerMethods1.SiparisKaydet"_s << answerOf({{7, V::integer(1)}})
        << Call([](C &c) { return ans(c.SiparisKaydet(session(), 1, 2, 3, u"a"_s, 4, 5)); });
    QTest::newRow("unknown object type")
        << u"TServerMethods1.BuyukGetir"_s << answerOf({{1, V::object(unknownType)}}) << buyukGetir;
    QTest::newRow("object of another record")
        << u"TServerMethods1.BuyukGetir"_s << answerOf({{1, V::object(wire::marshal(wire::TTusSonuclari()))}})
        << buyukGetir;
    QTest::newRow("object that is not JSON")
        << u"TServerMethods1.BuyukGetir"_s << answerOf({{1, V::object("{\"type\":")}}) << buyukGetir;
    QTest::newRow("corrupt data packet")
        << u"TServerMethods1.SepetVer2"_s << answerOf({{1, V::dataPacket("not a packet")}})
        << Call([](C &c) { return ans(c.SepetVer2(1)); });
    // A data packet is sent where this method expects an answer of another kind.
    QTest::newRow("reader answered as data packet")
        << u"TServerMethods1.OncekiSiparisler"_s << answerOf({{1, V::dataPacket(FakeServer::cannedPacket())}})
        << Call([](C &c) { return ans(c.OncekiSiparisler(1)); });
    // BannerResimVer takes no parameters, so its count sits at 0 and its stream at 1. A missing
    // count, or a count that is an Integer instead of an Int64, raises.
    QTest::newRow("stream without its count")
        << u"TServerMethods1.BannerResimVer"_s << answerOf({{1, V::stream("abc")}}) << banner;
    QTest::newRow("stream count of the wrong kind")
        << u"TServerMethods1.BannerResimVer"_s << answerOf({{0, V::integer(3)}, {1, V::stream("abc")}}) << banner;
    // SepetSecimGuncelle takes two parameters, so ordinal 2 is where an answer would go. The
    // method has no answer, so any value there raises.
    QTest::newRow("value for a method without an answer")
        << u"TServerMethods1.SepetSecimGuncelle"_s << answerOf({{2, V::integer(1)}})
        << Call([](C &c) {
               c.SepetSecimGuncelle(1, 1);
               return u"void"_s;
           });
}

void TestServerMethods::malformedAnswerRaises()
{
    QFETCH(QString, command);
    QFETCH(wire::Response, response);
    QFETCH(Call, call);

    m_server->setAnswer(command, response);
    C proxy(m_connection.get());
    try {
        const QString got = call(proxy);
        // The text that was decoded goes into the failure message.
        QFAIL(qPrintable(u"no error, answer decoded as "_s + got));
    } catch (const wire::WireError &e) {
        QVERIFY(!e.message().isEmpty());
    }
    // The call was sent once, and the error comes from decoding the answer.
    QCOMPARE(m_server->requests().size(), 1);
}

void TestServerMethods::connectionThatIsNotOpenIsRefused_data()
{
    QTest::addColumn<int>("state");
    QTest::newRow("no connection") << 0;
    QTest::newRow("never opened") << 1;
    QTest::newRow("closed after use") << 2;
}

void TestServerMethods::connectionThatIsNotOpenIsRefused()
{
    QFETCH(int, state);
    // In row 0 the pointer stays null.
    ServerConnection *connection = nullptr;
    std::unique_ptr<ServerConnection> fresh;
    if (state == 1) {
        // A clone starts closed, which gives a connection that was never opened.
        fresh = m_connection->clone();
        connection = fresh.get();
    } else if (state == 2) {
        // One call succeeds on the connection before it is closed.
        C(m_connection.get()).EnVer(1);
        m_connection->close();
        connection = m_connection.get();
    }
    // Only what the proxy's constructor might send should be counted after this point.
    m_server->clearRequests();

    try {
        // The constructor itself throws, with a fixed message that is compared whole.
        C proxy(connection);
        QFAIL("a proxy over a connection that is not open must be refused");
    } catch (const wire::WireError &e) {
        QCOMPARE(e.message(), u"Connection cannot be nil.  Make sure the connection has been opened."_s);
    }
    // The refusal happens before any request reaches the server.
    QCOMPARE(m_server->requests().size(), 0);
}

void TestServerMethods::proxyCallsRepeatOnOneConnection()
{
    // a proxy serves a few calls in a row, and one object answer does not spoil the next
    C proxy(m_connection.get());
    // Two calls with different arguments get the same canned record. Their equality shows that the
    // first object answer did not affect how the second was decoded.
    const auto first = proxy.BuyukGetir(u"A"_s);
    const auto second = proxy.BuyukGetir(u"B"_s);
    QVERIFY(first && second);
    QCOMPARE(first->ADI(), u"Ali Çelik"_s);
    QCOMPARE(*first, *second);
    QCOMPARE(proxy.SepetVer2(5).rowCount(), 2);
    // Three requests in all: both BuyukGetir calls and one SepetVer2, all on one connection.
    QCOMPARE(m_server->requests().size(), 3);
}

QTEST_MAIN(TestServerMethods)
#include "tst_servermethods.moc"
