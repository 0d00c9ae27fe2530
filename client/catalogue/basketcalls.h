#pragma once

#include <QString>
#include <QVariant>

#include <array>
#include <functional>

class TServerMethods1Client;

namespace widgets {
class DataSet;
}
namespace wire {
class TSonucBilgisi;
}

// One basket line as the add (SepetEkle2) and the change (SepetGuncelle2)
// send it. Every way into the basket builds its line here, so that the
// quantity dialog and the quick order send the same values.
struct BasketLine
{
    int stokno = 0;
    QString barkod;
    QString stokadi;
    double miktar = 0;
    double kdv = 0; // a whole rate, sent as a floating-point value
    double fiyat = 0;
    std::array<double, 4> oranlar{};
    int kampanya = 0; // the stock row's K: greater than 0 for a campaign price
};

// reads one field of one stock row ("STOK_STOKNO", "KDV" ...)
using StockField = std::function<QVariant(QStringView field)>;

// An add from a stock row: its number, code, name, VAT rate (read as a
// whole number) and campaign mark, with the quantity, price and rates the
// user confirmed.
BasketLine lineToAdd(const StockField &stock, double miktar, double fiyat, const std::array<double, 4> &oranlar);
BasketLine lineToAdd(const widgets::DataSet &kaynak, int record, double miktar, double fiyat,
                     const std::array<double, 4> &oranlar);
// A change of basket line `line`: stock number 0, code and name as shown,
// the VAT rate and the four rates the line has stored; only quantity and
// price are new.
BasketLine lineToChange(const widgets::DataSet &sepet, int line, double miktar, double fiyat);

// The server calls; 1 means done. The giver is the signed-in user.
int sendAdd(TServerMethods1Client &proxy, const wire::TSonucBilgisi &bilgi, const BasketLine &line);
int sendChange(TServerMethods1Client &proxy, const wire::TSonucBilgisi &bilgi, int sirano, const BasketLine &line);
