#pragma once

#include <QByteArray>
#include <QImage>
#include <QString>

class BasketActions;
class PageHost;

// The tags an announcement or an opening advertisement leads by; any
// other text is a stock search.
inline const QString kKampanyaEtiketi = QStringLiteral("#KAMPANYA#");
inline const QString kYeniEtiketi = QStringLiteral("#YENİ#");

// Where an announcement's or advertisement's search text leads: "#KAMPANYA#"
// to the campaign list, "#YENİ#" to the new stocks (each reloads as it is
// shown), any other text, untrimmed, to a stock search as by "Ara". A text
// of blanks leads nowhere, and neither does "#KAMPANYA#" for a dealer
// without campaigns, whose campaign page is never shown.
void followAnnouncement(PageHost &host, const QString &arama);

// FResim of an announcement record: pairs of hexadecimal digits, one byte
// each; the picture is a JPEG. Null when there is none or it does not
// decode. Safe on any thread.
QImage announcementPicture(const QString &resim);

// The shop window's pages (new stocks, campaign stocks, announcements) and
// the opening advertisements after the start-up loads.
void installShopWindow(PageHost &host, BasketActions &basket);
