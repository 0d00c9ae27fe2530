#pragma once

#include <QString>

// The three process-wide addresses every connection and web address is
// built from, and the two sets they are taken from: the distributor's
// public host and its in-house host.
//
// The public set and the address-lookup service have compiled-in defaults
// that these environment variables replace (for development and the demo
// against the local reference distributor):
//   VARKO_SUNUCU      application server host, optionally "host:port"
//   VARKO_WEB         web server base address, ending in "/" (also the
//                     payment page's, unless VARKO_ODEME names another)
//   VARKO_ODEME       base address of the card-payment page (HTTPS)
//   VARKO_IP_SERVISI  address of the what-is-my-address service's "/ip"
//   VARKO_GUNCELLEME  base address of the update download server, ending
//                     in "/"

namespace adresler {

struct AdresSeti
{
    QString sunucu;  // host name of the application server
    quint16 port;    // its port (9090)
    QString web;     // base address of the web server, ending in "/"
    // base address of the card-payment page, ending in "/": HTTPS on the
    // public host, plain HTTP in-house; VARKO_ODEME (or else VARKO_WEB)
    // replaces it as it is, scheme included
    QString odeme;
};

AdresSeti genelSet();   // public
AdresSeti icSet();      // in-house
// the external address whose lookup selects the in-house set; no lookup
// ever answers it (it has letters in it), so the public set stays in force
QString icDisAdres();
QString ipServisiAdresi();
// the installer on the update download server: a fixed plain-HTTP address
// of its own, whatever set is in use
QString guncellemeAdresi();

// the public host name, as the general menu shows it
QString genelWebSunucuAdi();

void GenelAdresleriKullan();
void IcAdresleriKullan();

// safe to read from any thread
QString sunucuadresi();
quint16 sunucuportu();
QString webadresi();
QString resimadresi(); // webadresi() + "resimgoster.ashx?id="
QString odemeadresi(); // the payment page's base of the set in use

} // namespace adresler
