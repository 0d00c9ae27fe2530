/*
 * Converts a GridLayout to and from JSON, and merges a saved column order with the columns a grid
 * has now. toJson writes only the parts that are set, so an empty layout becomes {}. fromJson
 * checks each value's type and range and keeps only the ones that pass.
 */
#include "gridlayout.h"

#include <QJsonArray>

using namespace Qt::StringLiterals;

namespace widgets {

namespace {

// a width nobody drags to: a hand-edited or damaged file
constexpr int kMinWidth = 8;
// Saved widths outside 8 to 4000 pixels are dropped on reading.
constexpr int kMaxWidth = 4000;

} // namespace

QJsonObject GridLayout::toJson() const
{
    QJsonObject out;
    if (!order.isEmpty())
        out.insert(u"order"_s, QJsonArray::fromStringList(order));
    if (!visibility.isEmpty()) {
        QJsonObject shown;
        for (auto it = visibility.begin(); it != visibility.end(); ++it)
            shown.insert(it.key(), it.value());
        out.insert(u"visible"_s, shown);
    }
    if (!widths.isEmpty()) {
        QJsonObject w;
        for (auto it = widths.begin(); it != widths.end(); ++it)
            w.insert(it.key(), it.value());
        out.insert(u"widths"_s, w);
    }
    if (!sortKey.isEmpty()) {
        out.insert(u"sort"_s, sortKey);
        // The direction is written only with a sort key; without a key there is no order to keep.
        out.insert(u"descending"_s, sortOrder == Qt::DescendingOrder);
    }
    return out;
}

GridLayout GridLayout::fromJson(const QJsonObject &json)
{
    GridLayout l;
    for (const QJsonValue v : json.value(u"order").toArray()) {
        // Entries that are not strings, or are empty strings, are skipped.
        if (v.isString() && !v.toString().isEmpty())
            l.order << v.toString();
    }
    const QJsonObject shown = json.value(u"visible").toObject();
    for (auto it = shown.begin(); it != shown.end(); ++it) {
        if (it.value().isBool())
            l.visibility.insert(it.key(), it.value().toBool());
    }
    const QJsonObject w = json.value(u"widths").toObject();
    for (auto it = w.begin(); it != w.end(); ++it) {
        // A value that is not a number reads as -1 and fails the range check. A fractional width
        // is truncated, so 120.7 becomes 120.
        const double px = it.value().toDouble(-1);
        if (px >= kMinWidth && px <= kMaxWidth)
            l.widths.insert(it.key(), int(px));
    }
    const QJsonValue sort = json.value(u"sort");
    if (sort.isString()) {
        l.sortKey = sort.toString();
        // A missing or non-boolean "descending" reads as false, which is ascending.
        l.sortOrder = json.value(u"descending").toBool() ? Qt::DescendingOrder : Qt::AscendingOrder;
    }
    return l;
}

// Take present [A,B,C,D] and saved [C,X,A]. named holds A(0) and C(2); sorted by saved position it
// becomes [2,0]. Filling the named places in turn gives [2,1,0,3], which is C,B,A,D. X is ignored.
// The stable sort keeps declared order among present keys that match the same saved key.
QList<int> arrangedOrder(const QStringList &present, const QStringList &saved)
{
    auto savedIndex = [&](const QString &key) {
        for (int i = 0; i < saved.size(); ++i) {
            if (saved[i].compare(key, Qt::CaseInsensitive) == 0)
                return i;
        }
        return -1;
    };
    QList<int> named; // present columns the saved order names, in the saved order
    for (int i = 0; i < present.size(); ++i) {
        if (savedIndex(present[i]) >= 0)
            named << i;
    }
    std::stable_sort(named.begin(), named.end(),
                     [&](int a, int b) { return savedIndex(present[a]) < savedIndex(present[b]); });
    QList<int> out;
    int next = 0;
    for (int i = 0; i < present.size(); ++i)
        out << (savedIndex(present[i]) >= 0 ? named[next++] : i);
    return out;
}

} // namespace widgets
