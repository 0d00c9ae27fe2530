#pragma once

#include "signin.h"
#include "store.h"

#include <wire/datapacket.h>
#include <wire/decimal.h>
#include <wire/message.h>
#include <wire/methodcatalogue.h>
#include <wire/records.h>
#include <wire/rpcserver.h>

#include <QHash>
#include <QString>

#include <array>
#include <functional>
#include <memory>
#include <optional>

namespace distributor {

// The application server's business side: one handler per server method.
// handle() looks the command up in the catalogue, checks the parameters
// against it and answers; a refused request changes nothing and gets an
// error answer with a Turkish text. Thread-safe: the store gives each
// thread its own connection and every write runs in one transaction.
//
// Who asks is the connection's business, never the request's: opening()
// proves the device, user and password a connection opens with, and every
// method but BuyukGetir answers only a connection whose user it proved,
// for what that user may see. A session record a request carries must
// agree with that user.
class Service
{
public:
    explicit Service(Store &store, const SignInLimits &signInLimits = {});
    ~Service();

    // the opening exchange of a connection (wire/opening.h)
    wire::OpeningAnswer opening(const wire::Opening &opening, wire::Caller &caller);

    // a connection's request; without a caller nothing is signed in
    wire::Response handle(const wire::Request &request, wire::Caller *caller = nullptr);

    // a stock's picture for the web server: its bytes and content type;
    // nothing for an unknown stock or one without a picture
    struct Picture
    {
        QByteArray bytes;
        QByteArray contentType;
    };
    std::optional<Picture> stockPicture(int stokno);
    // a request sent from the web request form, kept in the mail outbox;
    // refused when the workstation sends too often
    void storeWebRequest(const QString &device, const QString &body);
    // mails and web requests one workstation (device identifier) may send
    // per minute, 0 for no limit (the default)
    void setMailRatePerDevice(int perMinute);

    // Called between the steps of an order submission with the step's
    // name; a hook that throws makes the submission fail there. For tests
    // that prove the submission leaves nothing half done.
    void setOrderStepHook(std::function<void(const QString &step)> hook) { m_orderStepHook = std::move(hook); }

    // the signed-in user a session record stands for
    struct User
    {
        int sirano = 0;
        int type = 0;
        int carino = 0;   // the dealer's own account; 0 for a representative
        int saticino = 0; // the representative's number (dealers: their representative)
        QString name;
        bool isRepresentative() const { return type == 1 || type == 2; }
    };

    class Args;

private:
    using Handler = wire::Value (Service::*)(const Args &);

    QSqlDatabase db() { return m_store.database(); }
    // the connection's user; refused when the connection proved nobody,
    // or the user is inactive or no longer registered for the device
    User signedInUser(const wire::Caller *caller);
    // the connection's user, after checking that the session record at
    // `ordinal` is that user's, from that device
    User userOf(const Args &args, int ordinal);
    // a dealer acts for his own account, a representative for the
    // accounts the store gives him
    bool mayActFor(const User &user, int carino);
    // refuses a customer the user may not act for
    void requireCustomer(const User &user, int carino);
    // Refuses a numbered record (basket line, order, invoice, collection,
    // receipt) of a customer the user may not act for; `ownerSql` selects
    // its CARINO by the number. False when there is no such record.
    bool requireOwnerOf(const User &user, const QString &ownerSql, int number);
    // refuses a dealer: customer search, pipeline, reports
    static void requireRepresentative(const User &user,
                                      const QString &refusal = QStringLiteral("Bu işlem yalnız satış temsilcilerine açıktır."));
    // refuses a device identifier other than the one the connection opened with
    static void requireOwnDevice(const Args &args, const QString &device);
    QList<int> customersOf(const User &user);
    // the stock search's packet, at most `limit` rows
    QByteArray stockSearch(const Args &a, int limit);
    // the stock list's rows selected by `rest` with the customer's prices;
    // stock and order figures only for a representative
    QByteArray stockPacket(const QString &rest, const QVariantList &binds, int carino, bool withCampaigns,
                           const User &user);
    // What the stock lists give the user for one stock and customer: the
    // price a dealer must order at. Nothing for an unknown stock.
    struct ListedPrice
    {
        double price = 0;
        std::array<double, 4> rates{};
        double kdv = 0;
        int campaign = 0; // K
    };
    std::optional<ListedPrice> listedPrice(int stokno, int carino, const User &user);
    void orderStep(const QString &step);

    // catalogue
    wire::Value EnVer(const Args &);
    wire::Value StokAraGetirBelvo(const Args &);
    wire::Value StokAraIlkSayfa(const Args &);
    wire::Value YenilerVer2(const Args &);
    wire::Value KampanyaliVer2(const Args &);
    wire::Value StokHareketVer(const Args &);
    wire::Value KayanYaziGetir(const Args &);
    wire::Value BannerResimVer(const Args &);
    wire::Value BannerResimVer2(const Args &);
    wire::Value BannerResimVer3(const Args &);
    wire::Value AcilisReklamAdet(const Args &);
    wire::Value AcilisREklamVer(const Args &);
    wire::Value AcilisEkranlarVer2(const Args &);
    wire::Value BalonGetir(const Args &);
    // basket, orders, balances
    wire::Value SepetVer2(const Args &);
    wire::Value SepetEkle2(const Args &);
    wire::Value SepetGuncelle2(const Args &);
    wire::Value SepetHepsiniSil(const Args &);
    wire::Value SepetSatirSil(const Args &);
    wire::Value SepetSecimGuncelle(const Args &);
    wire::Value TeslimVer(const Args &);
    wire::Value KargoVer(const Args &);
    wire::Value KargolarVer(const Args &);
    wire::Value SiparisKaydet(const Args &);
    wire::Value OncekiSiparisler(const Args &);
    wire::Value SiparisAyrintisi2(const Args &);
    wire::Value SiparisAytintisiDip(const Args &);
    wire::Value BakiyelerVer2(const Args &);
    wire::Value BakiyeDuzenle(const Args &);
    wire::Value BakiyeDegistir(const Args &);
    wire::Value BakiyeFiyatDegistir(const Args &);
    wire::Value TumSiparislerVer(const Args &);
    // customer account
    wire::Value CariEkstreVer(const Args &);
    wire::Value FaturaGetir(const Args &);
    wire::Value FaturaAltGetir(const Args &);
    wire::Value Tahsilat(const Args &);
    wire::Value SanalposSiranoVer(const Args &);
    wire::Value SAnalPosPdfVer(const Args &);
    wire::Value CariDurumVer(const Args &);
    wire::Value CariVadeGunGecmismiBul(const Args &);
    // session, representative's desk, reports, mail
    wire::Value BuyukGetir(const Args &);
    wire::Value CariAra(const Args &);
    wire::Value SepetSayisi(const Args &);
    wire::Value TusSonuclariVer(const Args &);
    wire::Value CariSepetVer(const Args &);
    wire::Value RaporGetir(const Args &);
    wire::Value RaporAlinanSiparisler(const Args &);
    wire::Value RaporEnCokSatilanStoklar(const Args &);
    wire::Value MailGonserCari(const Args &);
    wire::Value MailGonserCariNormal(const Args &);
    wire::Value MobilCariBilgisiGetir(const Args &);

    wire::Value balanceChange(const Args &args, const QString &method);
    wire::Value orderLines(const User &user, int carino, const QString &where, const QVariantList &values,
                           bool reader);
    wire::Value customerRows(const User &user, const QString &condition, const QVariantList &values);
    // withText: the plain mail, whose last parameter is its text
    wire::Value storeMail(const Args &args, const QString &method, bool withText);
    void takeMailTurn(const QString &device);

    Store &m_store;
    std::unique_ptr<SignInGate> m_gate;
    QHash<QString, Handler> m_handlers;
    std::function<void(const QString &)> m_orderStepHook;
    std::unique_ptr<wire::RateLimiter> m_mailsPerDevice;
};

// The typed input values of one request, by ordinal, and who sent it.
class Service::Args
{
public:
    Args(const wire::Request &request, const wire::Caller *caller, const std::optional<User> &user)
        : m_request(request)
        , m_caller(caller)
        , m_user(user)
    {}
    qint32 integer(int ordinal) const;
    QString text(int ordinal) const;
    double real(int ordinal) const; // refuses NaN and infinities
    std::optional<wire::TSonucBilgisi> session(int ordinal) const;
    // the connection's signed-in user; every method but BuyukGetir has one
    const User &user() const;
    // the connection (nullptr in-process)
    const wire::Caller *caller() const { return m_caller; }

private:
    const wire::Value &at(int ordinal) const;
    const wire::Request &m_request;
    const wire::Caller *m_caller;
    const std::optional<User> &m_user;
};

// Column definitions, as the answers carry them.
inline wire::FieldDef intField(const QString &name) { return {name, wire::FieldType::Integer, 0}; }
inline wire::FieldDef floatField(const QString &name) { return {name, wire::FieldType::Float, 0}; }
inline wire::FieldDef dateField(const QString &name) { return {name, wire::FieldType::DateTime, 0}; }
inline wire::FieldDef textField(const QString &name, quint32 size) { return {name, wire::FieldType::String, size}; }

// The latest mails and requests of the outbox, oldest first, as a
// reviewer reads them; says so when there are none.
QString outboxText(Store &store, int latest);

// the pipeline states of an order, 2 to 7, as texts
QString orderStateText(int state);
// turkish money text: 12.345,67
QString moneyText(double amount);
double todayOle();

} // namespace distributor
