/*
 * Decides which stock of a search's answer table one typed code names. resolveCode compares the
 * code's codeKey with the codeKey of each code field, keeping one row per stock number. Without
 * such a row it falls back to the table's first rows. Each kept row becomes a StockChoice through
 * fromRow.
 */
#include "quickorderresolve.h"

#include "quickorderlist.h"

#include "wire/datapacket.h"

#include <QSet>

using namespace Qt::StringLiterals;

namespace {

// the fields that hold a code of the stock; names, groups and shelf codes
// do not identify one
const QStringList &codeFields()
{
    static const QStringList fields = {u"BARKOD"_s, u"BARKOD_BARKODNO"_s, u"OEM1"_s,        u"OEM2"_s,
                                       u"OEM3"_s,   u"OEM4"_s,            u"OEMNO"_s,       u"URETICIKODU"_s,
                                       u"FINISHKOD"_s};
    return fields;
}

} // namespace

StockChoice StockChoice::fromRow(const wire::Table &stocks, int row)
{
    // A column missing from the table reads as an invalid QVariant, so its number is 0 and its
    // text empty.
    auto field = [&](QStringView name) {
        const int col = stocks.indexOf(name);
        return col >= 0 ? stocks.value(row, col) : QVariant();
    };
    StockChoice c;
    c.line = lineToAdd(field, 0, field(u"FIYAT").toDouble(),
                       {field(u"IND1").toDouble(), field(u"IND2").toDouble(), field(u"IND3").toDouble(),
                        field(u"IND4").toDouble()});
    c.marka = field(u"MARKA").toString();
    c.model = field(u"MODEL").toString();
    c.netFiyat = field(u"NETFIYAT").toDouble();
    c.kdvDahil = field(u"KDVDAHIL").toDouble();
    const QVariant durum = field(u"DURUM");
    c.durum = durum.isValid() ? durum.toInt() : -1;
    return c;
}

CodeResolution resolveCode(const QString &code, const wire::Table &stocks)
{
    CodeResolution r;
    r.matches = stocks.rowCount();
    const QString key = codeKey(code);
    QList<int> columns;
    for (const QString &f : codeFields()) {
        const int col = stocks.indexOf(f);
        if (col >= 0)
            columns << col;
    }
    const int number = stocks.indexOf(u"STOK_STOKNO");
    QSet<int> seen;
    QList<int> exact;
    // A code with no letters or digits has an empty key and matches nothing, so it falls through
    // to the first rows.
    for (int row = 0; row < stocks.rowCount() && !key.isEmpty(); ++row) {
        for (int col : columns) {
            if (!stocks.isNull(row, col) && codeKey(stocks.stringValue(row, col)) == key) {
                // Rows are deduplicated by STOK_STOKNO; without that column the row number is
                // used, so no row is dropped. The break enters a row once even when several of its
                // fields match.
                const int stokno = number >= 0 ? stocks.intValue(row, number) : row;
                if (!seen.contains(stokno)) {
                    seen.insert(stokno);
                    exact << row;
                }
                break;
            }
        }
    }
    QList<int> rows = exact;
    if (rows.isEmpty()) {
        for (int row = 0; row < stocks.rowCount() && row < kQuickOrderMaxCandidates; ++row)
            rows << row;
    }
    if (rows.isEmpty()) {
        r.state = CodeResolution::NotFound;
        return r;
    }
    r.exact = !exact.isEmpty();
    // Example: a 3-row answer with no code match is Ambiguous with all 3 rows as candidates and
    // exact false; a 1-row answer is Found.
    r.state = rows.size() == 1 ? CodeResolution::Found : CodeResolution::Ambiguous;
    for (int i = 0; i < rows.size() && i < kQuickOrderMaxCandidates; ++i)
        r.stocks << StockChoice::fromRow(stocks, rows[i]);
    return r;
}
