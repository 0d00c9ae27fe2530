/*
 * Maps each proxy method onto one generic call. The method's name, prefixed with
 * wire::kCommandPrefix, selects a catalogue entry, and the arguments become a list of wire::Value
 * in the order that entry expects. invoke() checks the list, sends it and validates the answer
 * against the same entry. The typed wrappers then convert the checked result: table() decodes a
 * data packet, record<R>() unmarshals a record, and scalars use the Value's own conversion.
 * Session records pass through session(), which marshals a present record into an object and sends
 * a null object for std::nullopt.
 */
#include "servermethods.h"

#include "serverconnection.h"

#include "wire/envelope.h"
#include "wire/methodcatalogue.h"
#include "wire/wireerror.h"

using namespace Qt::StringLiterals;

using wire::Table;
using wire::TSonucBilgisi;
using wire::Value;

// The connection is checked only here, so it must outlive the proxy. Later, call() still throws if
// the connection has been closed since.
TServerMethods1Client::TServerMethods1Client(ServerConnection *connection)
    : m_connection(connection)
{
    if (!m_connection || !m_connection->isOpen())
        throw wire::WireError(u"Connection cannot be nil.  Make sure the connection has been opened."_s);
}

Value TServerMethods1Client::invoke(const QString &method, const QList<Value> &inputs, qint64 *count)
{
    // The catalogue is keyed by the full command name, so an unknown or differently spelled method
    // throws here, before anything is sent.
    const QString command = wire::kCommandPrefix + method;
    const wire::MethodSpec *spec = wire::findMethod(command);
    if (!spec)
        throw wire::WireError(u"Bilinmeyen sunucu yöntemi: %1"_s.arg(command));

    // The counts alone are compared first. SepetEkle2 passes fourteen values, so a catalogue entry
    // that declares a different input count fails with both numbers in the message.
    if (spec->inputCount() != inputs.size())
        throw wire::WireError(
            u"%1: %2 parametre bekleniyordu, %3 verildi."_s.arg(method).arg(spec->inputCount()).arg(inputs.size()));
    const wire::Request request = spec->request(inputs);
    // a proxy method out of step with the catalogue must fail here, not on the server
    const QString mismatch = wire::checkRequest(*spec, request);
    // checkRequest returns an empty string when the built request agrees with the entry, and
    // otherwise the text to throw.
    if (!mismatch.isEmpty())
        throw wire::WireError(mismatch);

    // A transport failure throws out of call() unchanged. An answer with ok false becomes a
    // WireError carrying the server's text, or a generic one naming the command when that text is
    // empty.
    const wire::Response response = m_connection->call(request);
    if (!response.ok)
        throw wire::WireError(response.error.isEmpty() ? u"%1: sunucu hata bildirdi."_s.arg(command)
                                                       : response.error);

    // Parameters are walked in catalogue order, and response.at() is indexed by the same ordinal,
    // so each out value must sit at its parameter's place in the answer. Each one must be present
    // and of its declared kind.
    for (int ordinal = 0; ordinal < spec->params.size(); ++ordinal) {
        const wire::ParamSpec &p = spec->params[ordinal];
        if (!p.out)
            continue;
        const Value *v = response.at(ordinal);
        if (!v)
            throw wire::WireError(u"%1: %2 çıkış parametresi yanıtta yok."_s.arg(command, p.name));
        if (v->kind() != p.kind)
            throw wire::WireError(u"%1: %2 çıkış parametresi %3 olmalı, %4 geldi."_s.arg(
                command, p.name, wire::kindName(p.kind), wire::kindName(v->kind())));
        // Only Int64 out parameters write *count, and only when the caller passed a pointer.
        // Methods without such a parameter leave the caller's variable as it was.
        if (count && p.kind == wire::ValueKind::Int64)
            *count = v->toInt64();
    }

    // The result has its own ordinal in the entry. For a method declared without a result, an
    // absent value and a Null one both pass and a default Value is returned; any other kind
    // throws.
    const Value *result = response.at(spec->resultOrdinal());
    if (spec->result == wire::ValueKind::Null) {
        if (result && result->kind() != wire::ValueKind::Null)
            throw wire::WireError(u"%1: yanıt beklenmiyordu, %2 geldi."_s.arg(command, wire::kindName(result->kind())));
        return Value();
    }
    if (!result)
        throw wire::WireError(u"%1: yanıt değeri yok."_s.arg(command));
    // A declared result must be present and exactly of the declared kind, so the caller's
    // conversion always reads a value of that kind.
    if (result->kind() != spec->result)
        throw wire::WireError(u"%1: yanıt %2 olmalı, %3 geldi."_s.arg(command, wire::kindName(spec->result),
                                                                       wire::kindName(result->kind())));
    return *result;
}

Value TServerMethods1Client::session(const std::optional<TSonucBilgisi> &record)
{
    // Each call marshals the record afresh. std::nullopt becomes Value::nullObject(), not an empty
    // object.
    return record ? Value::object(wire::marshal(*record)) : Value::nullObject();
}

Table TServerMethods1Client::table(const Value &result)
{
    // The result's bytes are decoded as a data packet into a Table that the caller owns.
    return Table::fromPacket(result.bytes());
}

template<class R>
std::optional<R> TServerMethods1Client::record(const Value &result)
{
    // The template is defined only in this file, so only the record types used below instantiate
    // it.
    return wire::unmarshal<R>(result.bytes());
}

int TServerMethods1Client::EnVer(int stokno)
{
    // toInteger runs only after invoke has matched the result's kind against the catalogue.
    return invoke(u"EnVer"_s, {Value::integer(stokno)}).toInteger();
}

Table TServerMethods1Client::SepetVer2(int carino)
{
    // The table wrappers differ only in the name and the input list. The list's order must follow
    // the parameters of the catalogue entry.
    return table(invoke(u"SepetVer2"_s, {Value::integer(carino)}));
}

Table TServerMethods1Client::OncekiSiparisler(int carino)
{
    return table(invoke(u"OncekiSiparisler"_s, {Value::integer(carino)}));
}

Table TServerMethods1Client::CariEkstreVer(int carino)
{
    return table(invoke(u"CariEkstreVer"_s, {Value::integer(carino)}));
}

Table TServerMethods1Client::KampanyaliVer2(int cario, int satici)
{
    return table(invoke(u"KampanyaliVer2"_s, {Value::integer(cario), Value::integer(satici)}));
}

Table TServerMethods1Client::BakiyelerVer2(int carino)
{
    return table(invoke(u"BakiyelerVer2"_s, {Value::integer(carino)}));
}

std::optional<TSonucBilgisi> TServerMethods1Client::BuyukGetir(const QString &idsi)
{
    return record<TSonucBilgisi>(invoke(u"BuyukGetir"_s, {Value::string(idsi)}));
}

QByteArray TServerMethods1Client::SAnalPosPdfVer(int sirano, qint64 &boy)
{
    // boy is written only when the catalogue gives this method an Int64 out parameter. Otherwise
    // it keeps the caller's value.
    return invoke(u"SAnalPosPdfVer"_s, {Value::integer(sirano)}, &boy).bytes();
}

Table TServerMethods1Client::StokAraGetirBelvo(const QString &kod, std::optional<TSonucBilgisi> bilgi)
{
    // Here the session record goes second, after kod. In the basket calls below it goes first;
    // each list follows its own entry.
    return table(invoke(u"StokAraGetirBelvo"_s, {Value::string(kod), session(bilgi)}));
}

Table TServerMethods1Client::StokAraIlkSayfa(const QString &kod, std::optional<TSonucBilgisi> bilgi)
{
    return table(invoke(u"StokAraIlkSayfa"_s, {Value::string(kod), session(bilgi)}));
}

Table TServerMethods1Client::YenilerVer2(int carino)
{
    return table(invoke(u"YenilerVer2"_s, {Value::integer(carino)}));
}

Table TServerMethods1Client::TeslimVer()
{
    // An empty input list is still checked: the entry must declare no inputs, or invoke throws
    // before sending.
    return table(invoke(u"TeslimVer"_s, {}));
}

Table TServerMethods1Client::KargoVer()
{
    return table(invoke(u"KargoVer"_s, {}));
}

Table TServerMethods1Client::KargolarVer(int gn)
{
    return table(invoke(u"KargolarVer"_s, {Value::integer(gn)}));
}

int TServerMethods1Client::SepetEkle2(std::optional<TSonucBilgisi> bilgim, int carino, int stokno,
                                      const QString &barkod, const QString &stokadi, double miktar, double kdv,
                                      double fiyat, double ind1, int verenid, int k, double ind2, double ind3,
                                      double ind4)
{
    // Fourteen values: the session record first, then the rest in parameter order, with k as the
    // eleventh value, an integer.
    return invoke(u"SepetEkle2"_s,
                  {session(bilgim), Value::integer(carino), Value::integer(stokno), Value::string(barkod),
                   Value::string(stokadi), Value::real(miktar), Value::real(kdv), Value::real(fiyat),
                   Value::real(ind1), Value::integer(verenid), Value::integer(k), Value::real(ind2),
                   Value::real(ind3), Value::real(ind4)})
        .toInteger();
}

int TServerMethods1Client::SepetGuncelle2(std::optional<TSonucBilgisi> bilgim, int carino, int stokno,
                                          const QString &barkod, const QString &stokadi, double miktar,
                                          double kdv, double fiyat, double ind1, int verenid, int _sepetsirano,
                                          double ind2, double ind3, double ind4)
{
    // The same fourteen-value layout as SepetEkle2, with _sepetsirano in the place of k.
    return invoke(u"SepetGuncelle2"_s,
                  {session(bilgim), Value::integer(carino), Value::integer(stokno), Value::string(barkod),
                   Value::string(stokadi), Value::real(miktar), Value::real(kdv), Value::real(fiyat),
                   Value::real(ind1), Value::integer(verenid), Value::integer(_sepetsirano), Value::real(ind2),
                   Value::real(ind3), Value::real(ind4)})
        .toInteger();
}

int TServerMethods1Client::SepetHepsiniSil(std::optional<TSonucBilgisi> bilgi)
{
    return invoke(u"SepetHepsiniSil"_s, {session(bilgi)}).toInteger();
}

int TServerMethods1Client::SepetSatirSil(std::optional<TSonucBilgisi> bilgi, int satirno, const QString &aciklamam)
{
    return invoke(u"SepetSatirSil"_s, {session(bilgi), Value::integer(satirno), Value::string(aciklamam)})
        .toInteger();
}

bool TServerMethods1Client::SiparisKaydet(std::optional<TSonucBilgisi> BB, int _carino, int _teslim, int _kargo,
                                          const QString &_aciklama, int _verenid, int _kargoyeni)
{
    // The result is read with toBoolean, the only boolean conversion in this proxy.
    return invoke(u"SiparisKaydet"_s,
                  {session(BB), Value::integer(_carino), Value::integer(_teslim), Value::integer(_kargo),
                   Value::string(_aciklama), Value::integer(_verenid), Value::integer(_kargoyeni)})
        .toBoolean();
}

Table TServerMethods1Client::SiparisAyrintisi2(int carino, int idnosu)
{
    return table(invoke(u"SiparisAyrintisi2"_s, {Value::integer(carino), Value::integer(idnosu)}));
}

Table TServerMethods1Client::FaturaGetir(int carino, int idnosu)
{
    return table(invoke(u"FaturaGetir"_s, {Value::integer(carino), Value::integer(idnosu)}));
}

Table TServerMethods1Client::FaturaAltGetir(int idnosu)
{
    return table(invoke(u"FaturaAltGetir"_s, {Value::integer(idnosu)}));
}

Table TServerMethods1Client::Tahsilat(int idnosu)
{
    return table(invoke(u"Tahsilat"_s, {Value::integer(idnosu)}));
}

int TServerMethods1Client::SanalposSiranoVer(int idnosu)
{
    return invoke(u"SanalposSiranoVer"_s, {Value::integer(idnosu)}).toInteger();
}

int TServerMethods1Client::BakiyeDuzenle(std::optional<TSonucBilgisi> k, int stokno, int sepetsirano,
                                         int siparissirano, double Adet, double Bakiye, const QString &barkod)
{
    // BakiyeDuzenle and BakiyeDegistir send the same seven values in the same order. Only the
    // method name differs, and so the catalogue entry that checks them.
    return invoke(u"BakiyeDuzenle"_s,
                  {session(k), Value::integer(stokno), Value::integer(sepetsirano), Value::integer(siparissirano),
                   Value::real(Adet), Value::real(Bakiye), Value::string(barkod)})
        .toInteger();
}

int TServerMethods1Client::BakiyeDegistir(std::optional<TSonucBilgisi> k, int stokno, int sepetsirano,
                                          int siparissirano, double Adet, double Bakiye, const QString &barkod)
{
    return invoke(u"BakiyeDegistir"_s,
                  {session(k), Value::integer(stokno), Value::integer(sepetsirano), Value::integer(siparissirano),
                   Value::real(Adet), Value::real(Bakiye), Value::string(barkod)})
        .toInteger();
}

int TServerMethods1Client::BakiyeFiyatDegistir(std::optional<TSonucBilgisi> k, int stokno, int sepetsirano,
                                               int siparissirano, double Adet, double Bakiye,
                                               const QString &barkod, double fiyat, double ind)
{
    // The same seven values as BakiyeDuzenle, followed by fiyat and ind, nine in all.
    return invoke(u"BakiyeFiyatDegistir"_s,
                  {session(k), Value::integer(stokno), Value::integer(sepetsirano), Value::integer(siparissirano),
                   Value::real(Adet), Value::real(Bakiye), Value::string(barkod), Value::real(fiyat),
                   Value::real(ind)})
        .toInteger();
}

std::optional<wire::TSiparisDipAyrinti> TServerMethods1Client::SiparisAytintisiDip(int carino, int siranosu)
{
    // The command is built from this exact text, so the catalogue entry must carry the same
    // spelling.
    return record<wire::TSiparisDipAyrinti>(
        invoke(u"SiparisAytintisiDip"_s, {Value::integer(carino), Value::integer(siranosu)}));
}

Table TServerMethods1Client::CariAra(std::optional<TSonucBilgisi> bil, const QString &aranan)
{
    return table(invoke(u"CariAra"_s, {session(bil), Value::string(aranan)}));
}

int TServerMethods1Client::SepetSayisi(std::optional<TSonucBilgisi> bil)
{
    return invoke(u"SepetSayisi"_s, {session(bil)}).toInteger();
}

std::optional<wire::TTusSonuclari> TServerMethods1Client::TusSonuclariVer(std::optional<TSonucBilgisi> bil)
{
    return record<wire::TTusSonuclari>(invoke(u"TusSonuclariVer"_s, {session(bil)}));
}

Table TServerMethods1Client::CariSepetVer(std::optional<TSonucBilgisi> bil, int n)
{
    return table(invoke(u"CariSepetVer"_s, {session(bil), Value::integer(n)}));
}

QString TServerMethods1Client::KayanYaziGetir()
{
    return invoke(u"KayanYaziGetir"_s, {}).toString();
}

QByteArray TServerMethods1Client::BannerResimVer(qint64 &size)
{
    // Each banner variant is a separate server method with its own catalogue entry. size is
    // written only from an Int64 out parameter of that entry.
    return invoke(u"BannerResimVer"_s, {}, &size).bytes();
}

QByteArray TServerMethods1Client::BannerResimVer2(qint64 &size)
{
    return invoke(u"BannerResimVer2"_s, {}, &size).bytes();
}

QByteArray TServerMethods1Client::BannerResimVer3(qint64 &size)
{
    return invoke(u"BannerResimVer3"_s, {}, &size).bytes();
}

QByteArray TServerMethods1Client::RaporGetir(int raporno, int bolum, int idno, int carino,
                                             const QString &saticiadi, double tarih1, double tarih2,
                                             qint64 &size)
{
    // Seven inputs, with tarih1 and tarih2 sent as reals. size receives the byte count announced
    // through the Int64 out parameter.
    return invoke(u"RaporGetir"_s,
                  {Value::integer(raporno), Value::integer(bolum), Value::integer(idno), Value::integer(carino),
                   Value::string(saticiadi), Value::real(tarih1), Value::real(tarih2)},
                  &size)
        .bytes();
}

Table TServerMethods1Client::BalonGetir(std::optional<TSonucBilgisi> bil)
{
    return table(invoke(u"BalonGetir"_s, {session(bil)}));
}

Table TServerMethods1Client::TumSiparislerVer(int carino, int stokno)
{
    return table(invoke(u"TumSiparislerVer"_s, {Value::integer(carino), Value::integer(stokno)}));
}

void TServerMethods1Client::SepetSecimGuncelle(int sirano, int secim)
{
    // The returned Value is dropped. A failing call still throws, so a normal return means the
    // server answered with ok.
    invoke(u"SepetSecimGuncelle"_s, {Value::integer(sirano), Value::integer(secim)});
}

int TServerMethods1Client::MailGonserCari(const QString &idsi, const QString &baslik, const QString &firmaadi,
                                          const QString &adres1, const QString &adres2, const QString &ilce,
                                          const QString &sehir, const QString &telefon, const QString &fax,
                                          const QString &vd, const QString &vn, const QString &yetkili,
                                          const QString &kullaniciadi, const QString &sifre, const QString &mail,
                                          const QString &kargoambar)
{
    // Sixteen values, all strings, in declaration order. Any change to this list must be matched
    // in the catalogue entry.
    return invoke(u"MailGonserCari"_s,
                  {Value::string(idsi), Value::string(baslik), Value::string(firmaadi), Value::string(adres1),
                   Value::string(adres2), Value::string(ilce), Value::string(sehir), Value::string(telefon),
                   Value::string(fax), Value::string(vd), Value::string(vn), Value::string(yetkili),
                   Value::string(kullaniciadi), Value::string(sifre), Value::string(mail),
                   Value::string(kargoambar)})
        .toInteger();
}

int TServerMethods1Client::MailGonserCariNormal(const QString &idsi, const QString &baslik,
                                                const QString &firmaadi, const QString &adres1,
                                                const QString &adres2, const QString &ilce, const QString &sehir,
                                                const QString &telefon, const QString &fax, const QString &vd,
                                                const QString &vn, const QString &yetkili,
                                                const QString &kullaniciadi, const QString &sifre,
                                                const QString &mail, const QString &kargoambar,
                                                const QString &konu)
{
    // Seventeen values: MailGonserCari's sixteen strings with konu appended last.
    return invoke(u"MailGonserCariNormal"_s,
                  {Value::string(idsi), Value::string(baslik), Value::string(firmaadi), Value::string(adres1),
                   Value::string(adres2), Value::string(ilce), Value::string(sehir), Value::string(telefon),
                   Value::string(fax), Value::string(vd), Value::string(vn), Value::string(yetkili),
                   Value::string(kullaniciadi), Value::string(sifre), Value::string(mail),
                   Value::string(kargoambar), Value::string(konu)})
        .toInteger();
}

std::optional<wire::TMobilCariBilgisi> TServerMethods1Client::MobilCariBilgisiGetir(int sirano,
                                                                                    const QString &_idsi)
{
    // An integer, then a string. The answer is unmarshalled as a TMobilCariBilgisi, not a
    // TSonucBilgisi.
    return record<wire::TMobilCariBilgisi>(
        invoke(u"MobilCariBilgisiGetir"_s, {Value::integer(sirano), Value::string(_idsi)}));
}

int TServerMethods1Client::AcilisReklamAdet()
{
    // No inputs. The integer comes back as the result, not through an out parameter.
    return invoke(u"AcilisReklamAdet"_s, {}).toInteger();
}

std::optional<wire::TAcilisEkran> TServerMethods1Client::AcilisREklamVer(int sira)
{
    return record<wire::TAcilisEkran>(invoke(u"AcilisREklamVer"_s, {Value::integer(sira)}));
}

std::optional<wire::TAcilisEkranlariki> TServerMethods1Client::AcilisEkranlarVer2()
{
    return record<wire::TAcilisEkranlariki>(invoke(u"AcilisEkranlarVer2"_s, {}));
}

Table TServerMethods1Client::RaporAlinanSiparisler(std::optional<TSonucBilgisi> bilgi, double tarih1,
                                                   double tarih2)
{
    // The session record first, then tarih1 and tarih2 as reals. RaporEnCokSatilanStoklar below
    // uses the same layout.
    return table(invoke(u"RaporAlinanSiparisler"_s, {session(bilgi), Value::real(tarih1), Value::real(tarih2)}));
}

Table TServerMethods1Client::RaporEnCokSatilanStoklar(std::optional<TSonucBilgisi> bilgi, double tarih1,
                                                      double tarih2)
{
    return table(
        invoke(u"RaporEnCokSatilanStoklar"_s, {session(bilgi), Value::real(tarih1), Value::real(tarih2)}));
}

QString TServerMethods1Client::CariDurumVer(int carino)
{
    // Both string-returning calls here take only carino and read the result with toString.
    return invoke(u"CariDurumVer"_s, {Value::integer(carino)}).toString();
}

QString TServerMethods1Client::CariVadeGunGecmismiBul(int carino)
{
    return invoke(u"CariVadeGunGecmismiBul"_s, {Value::integer(carino)}).toString();
}

Table TServerMethods1Client::StokHareketVer(int carino, int stokno)
{
    // Two integers, carino then stokno, the same inputs as TumSiparislerVer.
    return table(invoke(u"StokHareketVer"_s, {Value::integer(carino), Value::integer(stokno)}));
}
