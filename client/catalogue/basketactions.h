#pragma once

namespace widgets {
class DataSet;
}

// What the stock lists need of the basket: its lines (to find the line
// that already holds a stock), its load, and the add and change operations
// that the quantity dialog's result goes to. The basket page implements
// it; the catalogue never depends on the basket's windows.
class BasketActions
{
public:
    virtual ~BasketActions() = default;

    virtual const widgets::DataSet &sepetVerisi() const = 0;
    // reloads the basket from the server; the lines are there on return
    virtual void SepetGetir() = 0;
    // the stock is row `record` of kaynak
    virtual void SepeteEkle(const widgets::DataSet &kaynak, int record, double miktar, double fiyat, double ind1,
                            double ind2, double ind3, double ind4) = 0;
    virtual void SepetSatirGuncelle(int sirano, double miktar, double fiyat) = 0;
};
