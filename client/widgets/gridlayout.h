#pragma once

#include <QHash>
#include <QJsonObject>
#include <QList>
#include <QString>
#include <QStringList>

namespace widgets {

// What a user made of a grid's columns. Everything is kept by column key,
// so that a layout outlives loads that bring other columns and program
// versions that add or drop some.
struct GridLayout
{
    QStringList order;               // keys in the order the user put them; empty: the declared order
    QHash<QString, bool> visibility; // the columns the user showed or hid in the column chooser
    QHash<QString, int> widths;      // empty: the widths follow the window's own rule
    QString sortKey;                 // empty: the dataset's own order
    Qt::SortOrder sortOrder = Qt::AscendingOrder;

    bool isEmpty() const { return order.isEmpty() && visibility.isEmpty() && widths.isEmpty() && sortKey.isEmpty(); }
    bool operator==(const GridLayout &other) const = default;

    QJsonObject toJson() const;
    // takes what it can read and passes over the rest (a value of the
    // wrong type, a width out of reason)
    static GridLayout fromJson(const QJsonObject &json);
};

// The visual order of the present columns (given by key, in their declared
// order): the keys of `saved` that are present take the places such keys
// hold in the declared order, in the saved order among themselves; a
// column the saved order does not name keeps its declared place. Returns
// indexes into present. Keys compare without regard to case.
QList<int> arrangedOrder(const QStringList &present, const QStringList &saved);

} // namespace widgets
