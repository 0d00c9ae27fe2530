#pragma once

#include <wire/decimal.h>

#include <QString>
#include <QStringList>

#include <array>
#include <cmath>

namespace distributor {

// Money of one line, every amount rounded to two decimals (halves away
// from zero) as it is stored: the four rates compound, each applying to
// what the ones before it left.
struct LineAmounts
{
    double tutar = 0;         // quantity × unit price
    double indirimTutar = 0;  // tutar − netTutar
    double netTutar = 0;      // after the discounts
    double netBirimFiyat = 0; // netTutar ÷ quantity
    double vergiTutari = 0;   // VAT on netTutar
};

using Rates = std::array<double, 4>;

inline double discounted(double amount, const Rates &rates)
{
    double x = amount;
    for (double r : rates) {
        if (r > 0)
            x -= x * r / 100.0;
    }
    return x;
}

inline LineAmounts lineAmounts(double quantity, double unitPrice, double kdv, const Rates &rates)
{
    LineAmounts a;
    a.tutar = wire::round2(quantity * unitPrice);
    a.netTutar = wire::round2(discounted(a.tutar, rates));
    a.indirimTutar = wire::round2(a.tutar - a.netTutar);
    a.netBirimFiyat = quantity != 0 ? wire::round2(a.netTutar / quantity) : 0.0;
    a.vergiTutari = wire::round2(a.netTutar * kdv / 100.0);
    return a;
}

// the rate as a person writes it: 10, 12.5 (six significant digits). A
// rate of whole hundredths below 10 000, which is every rate the office
// keys in, is written without QString::number: a stock list writes one
// per row.
inline QString rateText(double r)
{
    const double hundredths = std::round(r * 100.0);
    if (!(r > 0 && r < 10000 && hundredths / 100.0 == r))
        return QString::number(r, 'g', 6);
    const auto whole = int(hundredths) / 100;
    const auto fraction = int(hundredths) % 100;
    char16_t digits[8];
    int n = 0;
    for (int w = whole; w > 0 || n == 0; w /= 10)
        digits[n++] = char16_t(u'0' + w % 10);
    QString text;
    text.reserve(n + 3);
    while (n > 0)
        text += QChar(digits[--n]);
    if (fraction != 0) {
        text += u'.';
        text += QChar(u'0' + fraction / 10);
        if (fraction % 10 != 0)
            text += QChar(u'0' + fraction % 10);
    }
    return text;
}

// "10+5+3" for the rates above zero; "0" without a discount
inline QString discountText(const Rates &rates)
{
    QString text;
    text.reserve(24); // four rates and their signs: one allocation
    for (double r : rates) {
        if (r <= 0)
            continue;
        if (!text.isEmpty())
            text += u'+';
        text += rateText(r);
    }
    return text.isEmpty() ? QStringLiteral("0") : text;
}

// the one rate that the compounded rates amount to, in percent
inline double effectiveRate(const Rates &rates)
{
    return wire::round2(100.0 - discounted(100.0, rates));
}

} // namespace distributor
