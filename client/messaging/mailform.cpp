/*
 * A dialog that mails a subject and free text, with helpers that turn the text into comma text. On
 * "Gönder" the fields are checked and the button is disabled to mark a send in progress. An
 * asynchronous session call then fetches this workstation's contact card and sends the mail with
 * the card's details. The answer callback reports the outcome and enables the button again. While
 * the button is disabled, Kapat and Escape are ignored through reject.
 */
#include "mailform.h"

#include "client/app/messages.h"
#include "client/app/session.h"
#include "client/app/workstation.h"

#include "wire/wireerror.h"

#include <QGridLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QPushButton>

using namespace Qt::StringLiterals;

namespace {

const QString kGonderimHatasi = u"Mail Göndermede Hata\r\nLütfen Tekrar Deneyin !"_s;

bool needsQuotes(const QString &line)
{
    for (const QChar c : line) {
        if (c == u' ' || c.category() == QChar::Other_Control || c == u',' || c == u'"')
            return true;
    }
    return false;
}

} // namespace

QStringList MemoSatirlari(const QString &text)
{
    // Empty text yields no lines, and a final newline adds no empty last line: "a\nb\n" gives a
    // and b, while "\n" gives one empty line.
    if (text.isEmpty())
        return {};
    QStringList lines = text.split(u'\n');
    if (lines.last().isEmpty())
        lines.removeLast();
    return lines;
}

QString VirgulluMetin(const QStringList &lines)
{
    QStringList written;
    written.reserve(lines.size());
    // Example: the lines a b, x"y, c and an empty line give "a b","x""y",c, where the inner quote
    // is doubled and the empty line leaves a trailing comma.
    for (const QString &line : lines) {
        if (needsQuotes(line))
            written << u'"' + QString(line).replace(u'"', u"\"\""_s) + u'"';
        else
            written << line;
    }
    return written.join(u',');
}

Tmailform::Tmailform(Session &session, QWidget *owner)
    : QDialog(owner)
    , m_session(session)
    , m_con(session.ownConnection())
    , m_idsi(CihazKimligiAl())
{
    setObjectName(u"mailform"_s);
    setWindowTitle(u"Mail Gönder"_s);
    setFixedSize(671, 451);

    auto *grid = new QGridLayout(this);
    auto *konuCaption = new QLabel(u"Konu:"_s, this);
    auto *mailCaption = new QLabel(u"Mail:"_s, this);
    m_baslik = new QLineEdit(this);
    m_baslik->setObjectName(u"baslik"_s);
    m_konu = new QPlainTextEdit(this);
    m_konu->setObjectName(u"konu"_s);
    m_konu->setLineWrapMode(QPlainTextEdit::NoWrap);
    m_konu->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOn);
    m_konu->setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOn);
    grid->addWidget(konuCaption, 0, 0);
    grid->addWidget(m_baslik, 0, 1);
    grid->addWidget(mailCaption, 1, 0, Qt::AlignTop);
    grid->addWidget(m_konu, 1, 1);
    grid->setRowStretch(1, 1);

    m_button2 = new QPushButton(u"Gönder"_s, this);
    m_button2->setObjectName(u"Button2"_s);
    m_button1 = new QPushButton(u"Kapat"_s, this);
    m_button1->setObjectName(u"Button1"_s);
    for (QPushButton *b : {m_button2, m_button1}) {
        b->setAutoDefault(false);
        b->setMinimumSize(100, 30);
    }
    auto *buttons = new QHBoxLayout;
    buttons->addWidget(m_button2);
    buttons->addStretch();
    buttons->addWidget(m_button1);
    grid->addLayout(buttons, 2, 0, 1, 2);

    connect(m_button2, &QPushButton::clicked, this, &Tmailform::Button2Click);
    connect(m_button1, &QPushButton::clicked, this, &Tmailform::reject);
    m_baslik->setFocus();
}

Tmailform::~Tmailform() = default;

bool Tmailform::sending() const
{
    // A send in progress is marked only by Gönder being disabled; Button2Click disables it and the
    // answer callback enables it again.
    return !m_button2->isEnabled();
}

void Tmailform::reject()
{
    // Kapat and Escape both come here, so the window cannot close while an answer is pending.
    if (sending())
        return;
    QDialog::reject();
}

bool Tmailform::MailKontrol()
{
    // The subject is checked first, then the text; the first field that is blank after trimming is
    // selected, focused and reported.
    if (m_baslik->text().trimmed().isEmpty()) {
        m_baslik->selectAll();
        m_baslik->setFocus();
        MesajGoster(u"Lütfen Başlık Giriniz !"_s, MesajTipi::Uyari, kTamam, Dugme::OK, this);
        return false;
    }
    if (m_konu->toPlainText().trimmed().isEmpty()) {
        m_konu->selectAll();
        m_konu->setFocus();
        MesajGoster(u"Lütfen Konu Giriniz !"_s, MesajTipi::Uyari, kTamam, Dugme::OK, this);
        return false;
    }
    return true;
}

void Tmailform::Button2Click()
{
    // Also guards against a direct repeat call while a send is still pending.
    if (sending() || !MailKontrol())
        return;
    m_button2->setEnabled(false);

    // the subject as typed, blanks and all; the text as comma text of its lines
    const QString baslik = m_baslik->text();
    const QString konu = VirgulluMetin(MemoSatirlari(m_konu->toPlainText()));
    CallOptions options = CallOptions::withRetries();
    options.reportFailure = false; // the window says it failed
    m_session.call(
        m_con, this,
        [idsi = m_idsi, baslik, konu](TServerMethods1Client &proxy) {
            // the sender is the account registered for this workstation
            const std::optional<wire::TMobilCariBilgisi> kart = proxy.MobilCariBilgisiGetir(0, idsi);
            // With no card there are no sender details; the thrown error ends the call before any
            // mail is sent.
            if (!kart)
                throw wire::WireError(u"Bu bilgisayarın cari bilgisi bulunamadı."_s);
            return proxy.MailGonserCariNormal(idsi, baslik, kart->CARIADI(), kart->ADRES1(), kart->ADRES2(),
                                              kart->ILCE(), kart->SEHIR(), kart->TEL1(), kart->FAX1(),
                                              kart->VERGIDAIRESI(), kart->VERGINO(), kart->YETKILI(),
                                              kart->KULLANICIADI(), kart->SIFRE(), kart->MAIL(), QString(), konu);
        },
        [this](Reply<int> sent) {
            // the result code is not looked at: an answer means it was sent
            if (sent.ok()) {
                MesajGoster(u"Mail Gönderildi !"_s, MesajTipi::Bilgi, kTamam, Dugme::OK, this);
            } else {
                // the server's reason (a refusal, a lost connection) after
                // the window's own words; the connection check has spoken
                // for itself
                QString text = kGonderimHatasi;
                // Only a failure of kind Call adds the server's text; any other kind shows just
                // the window's own message.
                if (sent.failure().kind == CallFailure::Kind::Call && !sent.error().isEmpty())
                    text += u"\r\n\r\n"_s + sent.error();
                MesajGoster(text, MesajTipi::Hata, kTamam, Dugme::OK, this);
            }
            // Enabled again on either outcome, so the user can send again or close the window.
            m_button2->setEnabled(true);
        },
        options);
}

void MailFormuAc(Session &session, QWidget *owner)
{
    // A stack window, shown modally until closed.
    Tmailform window(session, owner);
    window.exec();
}
