/*
 * Dispatches remote calls by name to member handlers. Each request is first checked against the
 * wire method catalogue, the signed-in user is resolved, and the handler's value is turned into a
 * wire response. Handlers read parameters through Args, which finds them by ordinal and throws
 * Refusal when one is missing or unusable. The access helpers here — user lookup by user and
 * device, session-record matching, customer and record ownership, and device and representative
 * checks — also throw Refusal. handle catches Refusal and WireError and turns them into failure
 * responses carrying their message.
 */
#include "service.h"

#include "media.h"

#include <wire/decimal.h>
#include <wire/envelope.h>
#include <wire/wireerror.h>

#include <QDateTime>
#include <QLocale>

#include <cmath>

using namespace Qt::StringLiterals;

namespace distributor {

// Codes 2–7 have Turkish labels; any other code gives an empty string.
QString orderStateText(int state)
{
    switch (state) {
    case 2: return u"Alındı"_s;
    case 3: return u"Onaylandı"_s;
    case 4: return u"Görüldü"_s;
    case 5: return u"Parçalı Hazırlandı"_s;
    case 6: return u"Hazırlandı"_s;
    case 7: return u"Sevk Edildi"_s;
    }
    return QString();
}

QString moneyText(double amount)
{
    // Two decimals with Turkish digit grouping and separators.
    return wire::formatFloat(amount, u"#,###,##0.00"_s, QLocale(QLocale::Turkish, QLocale::Turkey));
}

double todayOle()
{
    // floor drops the fractional day, leaving today's date with no time of day.
    return std::floor(wire::toOleDate(QDateTime::currentDateTime()));
}

// ----------------------------------------------------------------- Args

const wire::Value &Service::Args::at(int ordinal) const
{
    // A linear search in which the first parameter with that ordinal wins. The refusal numbers
    // parameters from 1, so ordinal 0 is reported as "1.".
    for (const wire::Param &p : m_request.params) {
        if (p.ordinal == ordinal)
            return p.value;
    }
    throw Refusal(u"%1. parametre eksik."_s.arg(ordinal + 1));
}

qint32 Service::Args::integer(int ordinal) const
{
    return at(ordinal).toInteger();
}

QString Service::Args::text(int ordinal) const
{
    return at(ordinal).toString();
}

double Service::Args::real(int ordinal) const
{
    const double v = at(ordinal).toDouble();
    // NaN and infinities are refused here, so handlers only see finite numbers.
    if (!std::isfinite(v))
        throw Refusal(u"%1. parametre geçerli bir sayı değil."_s.arg(ordinal + 1));
    return v;
}

std::optional<wire::TSonucBilgisi> Service::Args::session(int ordinal) const
{
    // userOf treats an empty result as no session record sent.
    return wire::unmarshal<wire::TSonucBilgisi>(at(ordinal).bytes());
}

const Service::User &Service::Args::user() const
{
    // The user is absent when handle skipped sign-in, which happens only for BuyukGetir.
    if (!m_user)
        throw Refusal(u"Oturum açılmadı."_s);
    return *m_user;
}

// -------------------------------------------------------------- Service

Service::Service(Store &store, const SignInLimits &signInLimits)
    : m_store(store)
    , m_gate(std::make_unique<SignInGate>(store, signInLimits))
{
    // Maps each catalogue method name to its member handler. handle looks handlers up by the
    // catalogue name, so a spelling here must match the catalogue exactly.
    m_handlers = {
        {u"EnVer"_s, &Service::EnVer},
        {u"SepetVer2"_s, &Service::SepetVer2},
        {u"OncekiSiparisler"_s, &Service::OncekiSiparisler},
        {u"CariEkstreVer"_s, &Service::CariEkstreVer},
        {u"KampanyaliVer2"_s, &Service::KampanyaliVer2},
        {u"BakiyelerVer2"_s, &Service::BakiyelerVer2},
        {u"BuyukGetir"_s, &Service::BuyukGetir},
        {u"SAnalPosPdfVer"_s, &Service::SAnalPosPdfVer},
        {u"StokAraGetirBelvo"_s, &Service::StokAraGetirBelvo},
        {u"StokAraIlkSayfa"_s, &Service::StokAraIlkSayfa},
        {u"YenilerVer2"_s, &Service::YenilerVer2},
        {u"TeslimVer"_s, &Service::TeslimVer},
        {u"KargoVer"_s, &Service::KargoVer},
        {u"KargolarVer"_s, &Service::KargolarVer},
        {u"SepetEkle2"_s, &Service::SepetEkle2},
        {u"SepetGuncelle2"_s, &Service::SepetGuncelle2},
        {u"SepetHepsiniSil"_s, &Service::SepetHepsiniSil},
        {u"SepetSatirSil"_s, &Service::SepetSatirSil},
        {u"SiparisKaydet"_s, &Service::SiparisKaydet},
        {u"SiparisAyrintisi2"_s, &Service::SiparisAyrintisi2},
        {u"FaturaGetir"_s, &Service::FaturaGetir},
        {u"FaturaAltGetir"_s, &Service::FaturaAltGetir},
        {u"Tahsilat"_s, &Service::Tahsilat},
        {u"SanalposSiranoVer"_s, &Service::SanalposSiranoVer},
        {u"BakiyeDuzenle"_s, &Service::BakiyeDuzenle},
        {u"BakiyeDegistir"_s, &Service::BakiyeDegistir},
        {u"BakiyeFiyatDegistir"_s, &Service::BakiyeFiyatDegistir},
        {u"SiparisAytintisiDip"_s, &Service::SiparisAytintisiDip},
        {u"CariAra"_s, &Service::CariAra},
        {u"SepetSayisi"_s, &Service::SepetSayisi},
        {u"TusSonuclariVer"_s, &Service::TusSonuclariVer},
        {u"CariSepetVer"_s, &Service::CariSepetVer},
        {u"KayanYaziGetir"_s, &Service::KayanYaziGetir},
        {u"BannerResimVer"_s, &Service::BannerResimVer},
        {u"BannerResimVer2"_s, &Service::BannerResimVer2},
        {u"BannerResimVer3"_s, &Service::BannerResimVer3},
        {u"RaporGetir"_s, &Service::RaporGetir},
        {u"BalonGetir"_s, &Service::BalonGetir},
        {u"TumSiparislerVer"_s, &Service::TumSiparislerVer},
        {u"SepetSecimGuncelle"_s, &Service::SepetSecimGuncelle},
        {u"MailGonserCari"_s, &Service::MailGonserCari},
        {u"MailGonserCariNormal"_s, &Service::MailGonserCariNormal},
        {u"MobilCariBilgisiGetir"_s, &Service::MobilCariBilgisiGetir},
        {u"AcilisReklamAdet"_s, &Service::AcilisReklamAdet},
        {u"AcilisREklamVer"_s, &Service::AcilisREklamVer},
        {u"AcilisEkranlarVer2"_s, &Service::AcilisEkranlarVer2},
        {u"RaporAlinanSiparisler"_s, &Service::RaporAlinanSiparisler},
        {u"RaporEnCokSatilanStoklar"_s, &Service::RaporEnCokSatilanStoklar},
        {u"CariDurumVer"_s, &Service::CariDurumVer},
        {u"CariVadeGunGecmismiBul"_s, &Service::CariVadeGunGecmismiBul},
        {u"StokHareketVer"_s, &Service::StokHareketVer},
    };
    Q_ASSERT(m_handlers.size() == wire::methodCatalogue().size());
}

Service::~Service() = default;

wire::OpeningAnswer Service::opening(const wire::Opening &opening, wire::Caller &caller)
{
    return m_gate->open(opening, caller);
}

wire::Response Service::handle(const wire::Request &request, wire::Caller *caller)
{
    // The order matters: the method must be catalogued and the request must fit its specification
    // before any handler or database work runs.
    const wire::MethodSpec *method = wire::findMethod(request.command);
    if (!method)
        return wire::Response::failure(u"Sunucuda böyle bir yöntem yok: %1"_s.arg(request.command));
    const QString mismatch = wire::checkRequest(*method, request);
    if (!mismatch.isEmpty())
        return wire::Response::failure(mismatch);
    const Handler handler = m_handlers.value(method->name);
    // A catalogued name with no entry in the table gives a null handler and a failure response.
    if (!handler)
        return wire::Response::failure(u"Yöntem bu sunucuda çalışmıyor: %1"_s.arg(method->name));
    try {
        // only the session record itself is answered before a sign-in:
        // the update and the request form need its version and whether
        // the device is known
        std::optional<User> user;
        if (method->name != u"BuyukGetir"_s)
            user = signedInUser(caller);
        const wire::Value result = (this->*handler)(Args(request, caller, user));
        wire::Response response;
        for (int i = 0; i < method->params.size(); ++i) {
            // every output parameter is the byte count of the stream answer
            if (method->params[i].out)
                response.values.append({quint16(i), wire::Value::int64(result.bytes().size())});
        }
        // A result of the wrong kind becomes a failure, so the client never receives a value it
        // would decode wrongly. The result is placed at the catalogue's result ordinal.
        if (method->result != wire::ValueKind::Null) {
            if (result.kind() != method->result)
                return wire::Response::failure(u"%1: sunucu yanlış türde yanıt üretti."_s.arg(method->name));
            response.values.append({quint16(method->resultOrdinal()), result});
        }
        return response;
    } catch (const Refusal &e) {
        return wire::Response::failure(e.message());
    } catch (const wire::WireError &e) {
        return wire::Response::failure(e.message());
    }
}

Service::User Service::signedInUser(const wire::Caller *caller)
{
    // A user number of 0 means no sign-in. The join requires the user to still be registered to
    // the calling device, and AKTIF must be 1.
    if (!caller || caller->user == 0)
        throw Refusal(u"Oturum açılmadı: kullanıcı adı ve şifre doğrulanmadan bu işlem yapılamaz."_s);
    Query q(db(), u"SELECT K.SIRANO, K.TIP, K.CARINO, K.SATICINO, K.ADI, K.AKTIF FROM KULLANICI K"
                  " JOIN CIHAZ C ON C.KULLANICI = K.SIRANO WHERE K.SIRANO = ? AND C.BILGISAYARID = ?"_s);
    q.bind(caller->user).bind(caller->device).exec();
    if (!q.next())
        throw Refusal(u"Oturum geçersiz: bu bilgisayar artık bu kullanıcıya kayıtlı değil."_s);
    if (q.intValue(u"AKTIF") != 1)
        throw Refusal(u"Kullanıcı etkin değil."_s);
    User u;
    u.sirano = q.intValue(u"SIRANO");
    u.type = q.intValue(u"TIP");
    u.carino = q.intValue(u"CARINO");
    u.saticino = q.intValue(u"SATICINO");
    u.name = q.text(u"ADI");
    return u;
}

// The session record the client sends must match the signed-in user's number and name, and the
// connection's device and password. Any difference refuses.
Service::User Service::userOf(const Args &args, int ordinal)
{
    const std::optional<wire::TSonucBilgisi> record = args.session(ordinal);
    if (!record)
        throw Refusal(u"Oturum bilgisi gönderilmedi."_s);
    const User &user = args.user();
    const QString device = args.caller() ? args.caller()->device : QString();
    // the record the sign-in received carries the password the connection proved
    const QString password = args.caller() ? args.caller()->password : QString();
    if (record->Sirano() != user.sirano || record->ADI() != user.name || record->BILGISAYARID() != device
        || record->SIFRE() != password)
        throw Refusal(u"Oturum bilgisi geçersiz: bu bağlantıda oturum açan kullanıcıya ya da bilgisayara ait değil."_s);
    return user;
}

// A customer account may act only for its own CARINO. A representative may act for any CARI row
// whose SATICINO is theirs. An unknown CARINO gives false.
bool Service::mayActFor(const User &user, int carino)
{
    if (!user.isRepresentative())
        return carino == user.carino;
    Query q(db(), u"SELECT SATICINO FROM CARI WHERE CARINO = ?"_s);
    q.bind(carino).exec();
    return q.next() && q.intValue(0) == user.saticino;
}

// The refusal text depends on the user's role.
void Service::requireCustomer(const User &user, int carino)
{
    if (mayActFor(user, carino))
        return;
    if (!user.isRepresentative())
        throw Refusal(u"Bu cari hesap (%1) sizin hesabınız değil."_s.arg(carino));
    throw Refusal(u"Bu cari hesap (%1) sizin müşteriniz değil."_s.arg(carino));
}

// ownerSql must take the number as its one bound value and select the owner's CARINO first. A
// missing record gives false; a record owned by someone else throws.
bool Service::requireOwnerOf(const User &user, const QString &ownerSql, int number)
{
    Query q(db(), ownerSql);
    q.bind(number).exec();
    if (!q.next())
        return false;
    // whose record it is stays unsaid
    if (!mayActFor(user, q.intValue(0)))
        throw Refusal(u"Bu kayıt (%1) sizin hesabınıza ya da müşterinize ait değil."_s.arg(number));
    return true;
}

// A representative gets every customer assigned to them, ordered by CARINO; anyone else gets their
// own account only.
QList<int> Service::customersOf(const User &user)
{
    if (!user.isRepresentative())
        return {user.carino};
    QList<int> out;
    Query q(db(), u"SELECT CARINO FROM CARI WHERE SATICINO = ? ORDER BY CARINO"_s);
    q.bind(user.saticino).exec();
    while (q.next())
        out.append(q.intValue(0));
    return out;
}

void Service::requireOwnDevice(const Args &args, const QString &device)
{
    // The device must equal the one recorded for this connection; with no caller it always
    // refuses.
    if (!args.caller() || device != args.caller()->device)
        throw Refusal(u"Bilgisayar kimliği bu bağlantıyı açan bilgisayarınki değil."_s);
}

void Service::requireRepresentative(const User &user, const QString &refusal)
{
    if (!user.isRepresentative())
        throw Refusal(refusal);
}

void Service::orderStep(const QString &step)
{
    // The hook is optional; without one this does nothing.
    if (m_orderStepHook)
        m_orderStepHook(step);
}

// An unknown stock or a RESIM of 0 gives nullopt. Png gives image/png, and any other non-zero
// value gives image/jpeg, which matches the JPEG that media::stockPicture produces for those
// values.
std::optional<Service::Picture> Service::stockPicture(int stokno)
{
    Query q(db(), u"SELECT ADI, MARKA, RESIM FROM STOK WHERE STOKNO = ?"_s);
    q.bind(stokno).exec();
    if (!q.next())
        return std::nullopt;
    const auto kind = media::PictureKind(q.intValue(u"RESIM"));
    if (kind == media::PictureKind::None)
        return std::nullopt;
    Picture p;
    p.bytes = media::stockPicture(stokno, q.text(u"ADI"), q.text(u"MARKA"), kind);
    p.contentType = kind == media::PictureKind::Png ? "image/png" : "image/jpeg";
    return p;
}

} // namespace distributor
