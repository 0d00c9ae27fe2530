/*
 * A dialog that requests a password change. It lays out the firm and user fields on a three-column
 * grid and prefills them from the session record and from a contact card fetched for this
 * workstation's device identity. On "Gönder" it checks the required fields and then sends all
 * fourteen values in one server call. Both server calls go through callAndWait, and their results
 * are used as soon as the call returns. Only "Kapat" closes the window.
 */
#include "kullanicikayit.h"

#include "client/app/messages.h"
#include "client/app/session.h"
#include "client/app/workstation.h"

#include <QGridLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>

using namespace Qt::StringLiterals;

namespace {

// Bold, centred section title, placed across all three grid columns.
QLabel *heading(const QString &text, QWidget *parent)
{
    auto *label = new QLabel(text, parent);
    label->setAlignment(Qt::AlignCenter);
    QFont f = label->font();
    f.setBold(true);
    label->setFont(f);
    return label;
}

} // namespace

Tkullanicikayit::Tkullanicikayit(Session &session, QWidget *owner)
    : QDialog(owner)
    , m_session(session)
    , m_bilgim(session.sbilgi())
    , m_idsi(CihazKimligiAl())
{
    setObjectName(u"kullanicikayit"_s);
    setFixedSize(705, 514);

    auto *grid = new QGridLayout(this);
    // Column 0 holds the captions, and columns 1 and 2 share the spare width equally, so a pair of
    // fields splits the line while a single field spans both.
    grid->setColumnStretch(1, 1);
    grid->setColumnStretch(2, 1);
    int row = 0;
    m_lblid = new QLabel(u"Bilgisayar ID: "_s + m_idsi, this);
    m_lblid->setObjectName(u"lblid"_s);
    m_lblid->setTextFormat(Qt::PlainText);
    grid->addWidget(m_lblid, row++, 0, 1, 3);
    // Both helpers capture row by reference and advance it after placing, so the fields appear in
    // call order, one per grid line.
    auto one = [&](const QString &caption, QLineEdit *edit) {
        grid->addWidget(new QLabel(caption, this), row, 0);
        grid->addWidget(edit, row++, 1, 1, 2);
    };
    auto two = [&](const QString &caption, QLineEdit *left, QLineEdit *right) {
        grid->addWidget(new QLabel(caption, this), row, 0);
        grid->addWidget(left, row, 1);
        grid->addWidget(right, row++, 2);
    };

    grid->addWidget(heading(u"Firma Bilgileri"_s, this), row++, 0, 1, 3);
    one(u"Firma Adı:"_s, m_firmaadi = addEdit(u"firmaadi"_s));
    one(u"Adres:"_s, m_adres1 = addEdit(u"adres1"_s));
    one(u"Adres2:"_s, m_adres2 = addEdit(u"adres2"_s));
    m_ilce = addEdit(u"ilce"_s);
    m_sehir = addEdit(u"sehir"_s);
    two(u"İlçe/Şehir:"_s, m_ilce, m_sehir);
    m_telefon = addEdit(u"telefon"_s);
    m_fax = addEdit(u"fax"_s);
    two(u"Telefon/Fax:"_s, m_telefon, m_fax);
    m_vd = addEdit(u"vd"_s);
    m_vn = addEdit(u"vn"_s);
    two(u"Vergi Dairesi / No:"_s, m_vd, m_vn);
    one(u"Yetkili:"_s, m_yetkili = addEdit(u"yetkili"_s));

    grid->addWidget(heading(u"Kullanıcı Bilgileri"_s, this), row++, 0, 1, 3);
    one(u"Kullanıcı Adı:"_s, m_kullaniciadi = addEdit(u"kullaniciadi"_s));
    // the wanted password, readable so that it is typed as meant
    one(u"Şifre:"_s, m_sifre = addEdit(u"sifre"_s));
    one(u"Mail:"_s, m_mail = addEdit(u"mail"_s));
    one(u"Kargo Ambar:"_s, m_kargoambar = addEdit(u"kargoambar"_s));
    // This stretch row below the last field pushes the buttons to the bottom of the fixed-size
    // window.
    grid->setRowStretch(row++, 1);

    auto *gonder = new QPushButton(u"Gönder"_s, this);
    gonder->setObjectName(u"gonder"_s);
    auto *kapat = new QPushButton(u"Kapat"_s, this);
    kapat->setObjectName(u"kapat"_s);
    auto *buttons = new QHBoxLayout;
    for (QPushButton *b : {gonder, kapat}) {
        // Not auto-default, so Enter in a line edit presses neither button.
        b->setAutoDefault(false);
        b->setMinimumSize(100, 30);
    }
    buttons->addWidget(gonder);
    buttons->addStretch();
    buttons->addWidget(kapat);
    grid->addLayout(buttons, row, 0, 1, 3);
    connect(gonder, &QPushButton::clicked, this, [this] {
        if (IstekKontrol())
            SifreIstegiGonder();
    });
    connect(kapat, &QPushButton::clicked, this, &QDialog::reject);

    // The user name and firm name come from the session record; the card fill below sets only the
    // address, phone, fax and tax fields and leaves these as they are.
    m_kullaniciadi->setText(m_bilgim.ADI());
    m_firmaadi->setText(m_bilgim.CariAdi());
    CariBilgisiDoldur();
    setWindowTitle(u"Şifre Değiştirme İsteği"_s);
}

QLineEdit *Tkullanicikayit::addEdit(const QString &name)
{
    auto *edit = new QLineEdit(this);
    edit->setObjectName(name);
    return edit;
}

void Tkullanicikayit::CariBilgisiDoldur()
{
    // The device identity selects the card; a failed call and an empty answer are treated alike.
    Reply<std::optional<wire::TMobilCariBilgisi>> kart = m_session.callAndWait(
        [idsi = m_idsi](TServerMethods1Client &proxy) { return proxy.MobilCariBilgisiGetir(0, idsi); });
    // without a card the user fills the fields himself
    if (!kart.ok() || !kart.value())
        return;
    const wire::TMobilCariBilgisi &k = *kart.value();
    m_adres1->setText(k.ADRES1());
    m_adres2->setText(k.ADRES2());
    m_ilce->setText(k.ILCE());
    m_sehir->setText(k.SEHIR());
    m_telefon->setText(k.TEL1());
    m_fax->setText(k.FAX1());
    m_vd->setText(k.VERGIDAIRESI());
    m_vn->setText(k.VERGINO());
}

bool Tkullanicikayit::IstekKontrol()
{
    // Order matters: the first blank field in this list is the one reported, so with both firm
    // name and password blank only the firm name message appears. Second address, fax, tax office,
    // tax number and cargo depot are optional.
    const QList<QPair<QLineEdit *, QString>> required = {
        {m_firmaadi, u"Firma Adı boş olamaz !"_s},    {m_adres1, u"Adres boş olamaz !"_s},
        {m_ilce, u"İlçe Adı boş olamaz !"_s},         {m_sehir, u"Şehir Adı boş olamaz !"_s},
        {m_telefon, u"Telefon  boş olamaz !"_s},      {m_yetkili, u"Yetkili  boş olamaz !"_s},
        {m_kullaniciadi, u"Kullanıcı  boş olamaz !"_s}, {m_sifre, u"Şifre  boş olamaz !"_s},
        {m_mail, u"Mail  boş olamaz !"_s},
    };
    for (const auto &[edit, message] : required) {
        // Trimmed, so a field holding only blanks counts as empty.
        if (edit->text().trimmed().isEmpty()) {
            edit->selectAll();
            edit->setFocus();
            MesajGoster(message, MesajTipi::Uyari, kTamam, Dugme::OK, this);
            return false;
        }
    }
    return true;
}

void Tkullanicikayit::SifreIstegiGonder()
{
    // Values are copied so the lambda holds text, not widgets; their order must match
    // MailGonserCari's parameters: firm, two addresses, district, city, phone, fax, tax office,
    // tax number, official, user name, password, mail, cargo depot.
    const QString idsi = m_idsi;
    const QStringList f = {m_firmaadi->text(), m_adres1->text(),  m_adres2->text(),       m_ilce->text(),
                           m_sehir->text(),    m_telefon->text(), m_fax->text(),          m_vd->text(),
                           m_vn->text(),       m_yetkili->text(), m_kullaniciadi->text(), m_sifre->text(),
                           m_mail->text(),     m_kargoambar->text()};
    // a refused or failed call is reported by the session; no success then
    const Reply<int> sent = m_session.callAndWait([idsi, f](TServerMethods1Client &proxy) {
        return proxy.MailGonserCari(idsi, u"Şifre Değiştirme İsteği"_s, f[0], f[1], f[2], f[3], f[4], f[5], f[6],
                                    f[7], f[8], f[9], f[10], f[11], f[12], f[13]);
    });
    // The returned int is not inspected; any successful answer counts as sent.
    if (sent.ok())
        MesajGoster(u"İsteğiniz Gönderildi!"_s, MesajTipi::Bilgi, kTamam, Dugme::OK, this);
}

void SifreDegistirmeIstegiAc(Session &session, QWidget *owner)
{
    // A stack window, shown modally; the call returns once Kapat has closed it.
    Tkullanicikayit window(session, owner);
    window.exec();
}
