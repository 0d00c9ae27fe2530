#include "basketcalls.h"

#include "client/server/servermethods.h"
#include "client/widgets/dataset.h"
#include "wire/records.h"

BasketLine lineToAdd(const StockField &stock, double miktar, double fiyat, const std::array<double, 4> &oranlar)
{
    BasketLine line;
    line.stokno = stock(u"STOK_STOKNO").toInt();
    line.barkod = stock(u"BARKOD").toString();
    line.stokadi = stock(u"ADI").toString();
    line.miktar = miktar;
    line.kdv = double(stock(u"KDV").toInt());
    line.fiyat = fiyat;
    line.oranlar = oranlar;
    line.kampanya = stock(u"K").toInt();
    return line;
}

BasketLine lineToAdd(const widgets::DataSet &kaynak, int record, double miktar, double fiyat,
                     const std::array<double, 4> &oranlar)
{
    return lineToAdd([&](QStringView field) { return kaynak.value(record, field); }, miktar, fiyat, oranlar);
}

BasketLine lineToChange(const widgets::DataSet &sepet, int line, double miktar, double fiyat)
{
    BasketLine out;
    out.barkod = sepet.displayText(line, u"BARKOD");
    out.stokadi = sepet.displayText(line, u"STOKADI");
    out.miktar = miktar;
    out.kdv = double(sepet.value(line, u"KDV").toInt());
    out.fiyat = fiyat;
    out.oranlar = {sepet.value(line, u"INDIRIMORANI1").toDouble(), sepet.value(line, u"INDIRIMORANI2").toDouble(),
                   sepet.value(line, u"INDIRIMORANI3").toDouble(), sepet.value(line, u"INDIRIMORANI4").toDouble()};
    return out;
}

int sendAdd(TServerMethods1Client &proxy, const wire::TSonucBilgisi &bilgi, const BasketLine &l)
{
    return proxy.SepetEkle2(bilgi, bilgi.CARINO(), l.stokno, l.barkod, l.stokadi, l.miktar, l.kdv, l.fiyat,
                            l.oranlar[0], bilgi.Sirano(), l.kampanya, l.oranlar[1], l.oranlar[2], l.oranlar[3]);
}

int sendChange(TServerMethods1Client &proxy, const wire::TSonucBilgisi &bilgi, int sirano, const BasketLine &l)
{
    return proxy.SepetGuncelle2(bilgi, bilgi.CARINO(), l.stokno, l.barkod, l.stokadi, l.miktar, l.kdv, l.fiyat,
                                l.oranlar[0], bilgi.Sirano(), sirano, l.oranlar[1], l.oranlar[2], l.oranlar[3]);
}
