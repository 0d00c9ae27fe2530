/*
 * Each showing of the payment tab fetches the customer's balance synchronously through CariDurumAl
 * and builds the page address with odemeSayfasiAdresi. The address opens in an embedded
 * QWebEngineView when IESurumuAl reports at least kGomuluTarayiciSurumu, otherwise in the Chrome
 * that ChromeYoluBul finds. m_status and m_lastAddress are cleared at the start of every showing
 * and set again only when a page was opened. The web view is created once and reused on later
 * showings.
 */
#include "sanalpos.h"

#include "client/app/errorreport.h"
#include "client/app/helpers.h"
#include "client/app/messages.h"
#include "client/app/session.h"
#include "client/server/webaddresses.h"
#include "client/widgets/style.h"

#include <QDir>
#include <QLabel>
#include <QLayout>
#include <QUrl>
#include <QWebEngineView>

using namespace Qt::StringLiterals;

namespace {

const QString kBaglantiHatasi = u"Bağlantı Hatası \r\nLütfen Sonra Tekrar Deneyiniz !"_s;
const QString kTarayiciYok = u"Sisteminiz Güvenli Değil\r\nÖdeme Alamıyoruz !\r\nLütfen Windows'u güncelleyiniz"_s;

// the browser control is fit from this major version on
constexpr int kGomuluTarayiciSurumu = 150;

QString queryValue(const QString &value)
{
    // toPercentEncoding keeps only letters, digits and "-._~" and encodes the rest as UTF-8 bytes:
    // "A&B Ltd" becomes "A%26B%20Ltd" and "Ş" becomes "%C5%9E".
    return QString::fromLatin1(QUrl::toPercentEncoding(value));
}

} // namespace

QString odemeSayfasiAdresi(int carino, const QString &cariAdi, const QString &bakiye)
{
    // For customer 42 this reads the payment base + "velkart.html?carino=42&sube=MERKEZ&firmasi="
    // + the encoded name + "&bakiye=" + the encoded balance.
    return adresler::odemeadresi() + u"velkart.html?carino="_s + queryValue(QString::number(carino))
        + u"&sube=MERKEZ&firmasi="_s + queryValue(cariAdi) + u"&bakiye="_s + queryValue(bakiye);
}

PaymentPage::PaymentPage(PageHost &host)
    : QObject(&host)
    , m_host(host)
{
    QWidget *page = host.pageWidget(PageHost::Payment);
    m_status = new QLabel(page);
    m_status->setObjectName(u"odemeDurumu"_s);
    m_status->setAlignment(Qt::AlignCenter);
    m_status->setWordWrap(true);
    m_status->setFont(style::tahoma(16, true));
    m_status->setStyleSheet(style::textColour(style::kLegendText));
    page->layout()->addWidget(m_status);

    connect(&host, &PageHost::pageShown, this, [this](PageHost::Page shown) {
        if (shown == PageHost::Payment)
            ssShow();
    });
}

QString PaymentPage::CariDurumAl()
{
    // retries with their boxes, but no final message: the tab says what failed
    const Reply<QString> balance = m_host.session().callAndWait(
        [](TServerMethods1Client &proxy, const wire::TSonucBilgisi &bilgi) { return proxy.CariDurumVer(bilgi.CARINO()); },
        CallOptions::withRetries().quiet());
    // A failed call and an empty answer both come back as an empty string, which ssShow treats as
    // a connection error.
    return balance.valueOr(QString());
}

void PaymentPage::ssShow()
{
    m_status->clear();
    m_lastAddress.clear();
    const QString bakiye = CariDurumAl();
    QWidget *owner = m_host.dialogOwner();
    // never a payment page without a balance
    if (bakiye.isEmpty()) {
        MesajGoster(kBaglantiHatasi, MesajTipi::Hata, kTamam, Dugme::OK, owner);
        // After the error the host switches to the stock list, so the payment tab is left behind.
        m_host.showPage(PageHost::StockList);
        return;
    }
    const wire::TSonucBilgisi &bilgi = m_host.session().sbilgi();
    const QString address = odemeSayfasiAdresi(bilgi.CARINO(), bilgi.CariAdi(), bakiye);
    if (IESurumuAl() >= kGomuluTarayiciSurumu) {
        showEmbedded(address);
        return;
    }
    const QString chrome = ChromeYoluBul().trimmed();
    // With no Chrome path the tab stays on its cleared label and m_lastAddress stays empty.
    if (chrome.isEmpty()) {
        MesajGoster(kTarayiciYok, MesajTipi::Uyari, kTamam, Dugme::OK, owner);
        return;
    }
    // UrlKodla is applied only for the external browser; the embedded view receives the address as
    // built.
    if (!startBrowser(chrome, UrlKodla(address), owner)) {
        errorreport::show(u"Ödeme sayfası için tarayıcı başlatılamadı: %1"_s.arg(QDir::toNativeSeparators(chrome)));
        return;
    }
    m_lastAddress = address;
    m_status->setText(u"Ödeme sayfası tarayıcınızda açıldı.\nCari bakiyeniz: %1"_s.arg(bakiye));
}

void PaymentPage::showEmbedded(const QString &address)
{
    // The QPointer is null on the first embedded showing, and also if the view has been destroyed
    // since; the status label is hidden from then on.
    if (!m_sitem) {
        QWidget *page = m_host.pageWidget(PageHost::Payment);
        m_sitem = new QWebEngineView(page);
        m_sitem->setObjectName(u"sitem"_s);
        page->layout()->addWidget(m_sitem);
        m_status->hide();
    }
    m_sitem->setUrl(QUrl(address));
    m_lastAddress = address;
}
