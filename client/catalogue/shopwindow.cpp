/*
 * Turns an announcement's search text into a page change or a stock search, decodes an
 * announcement picture from hexadecimal text, and creates the shop window's pages on the host,
 * showing the opening advertisements when the host signals they are due.
 */
#include "shopwindow.h"

#include "acilisreklam.h"
#include "announcementspage.h"
#include "offerlistpage.h"

#include "client/app/pagehost.h"
#include "client/app/session.h"
#include "client/widgets/serverhtml.h"


void followAnnouncement(PageHost &host, const QString &arama)
{
    if (arama.trimmed().isEmpty())
        return;
    if (arama == kKampanyaEtiketi) {
        if (host.session().sbilgi().MusteriTipi() != 4)
            host.showPage(PageHost::CampaignStocks);
    } else if (arama == kYeniEtiketi) {
        host.showPage(PageHost::NewStocks);
    } else {
        host.searchFor(arama);
    }
}

QImage announcementPicture(const QString &resim)
{
    if (resim.isEmpty())
        return {};
    // Each two hex digits become one byte, e.g. "A1B2" gives 0xA1 0xB2.
    return widgets::decodePicture(QByteArray::fromHex(resim.toLatin1()), "jpeg");
}

void installShopWindow(PageHost &host, BasketActions &basket)
{
    new OfferListPage(host, basket, OfferListPage::NewStocks);
    new OfferListPage(host, basket, OfferListPage::CampaignStocks);
    new AnnouncementsPage(host);
    QObject::connect(&host, &PageHost::openingAdvertisementsDue, &host, [&host] { AcilisReklamlariGoster(host); });
}
