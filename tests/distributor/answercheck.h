#pragma once

// Whether an answer packet says what its answer table says: the same
// fields in the same order, and every packet row a row of the table's own
// SELECT, with each SQL field holding the value of its column read by
// alias and each constant field its constant. A value that landed in a
// neighbouring field makes its row a row the SELECT never gave.
//
// Computed fields are not compared: what they compute is for the tests
// of prices, amounts and texts.

#include <distributor/answertable.h>

#include <wire/datapacket.h>

#include <QHash>
#include <QSqlQuery>
#include <QSqlRecord>
#include <QStringList>

#include <bit>

struct AnswerMismatch
{
    QString field; // empty when the field lists differ
    QString detail;
};

namespace answercheck {

// a cell as text, so that rows compare as lists: type, then the value
// exactly (a float by its bits)
inline QString cellText(wire::FieldType type, const QVariant &v)
{
    switch (type) {
    case wire::FieldType::Integer: return QStringLiteral("i") + QString::number(v.toInt());
    case wire::FieldType::Float:
    case wire::FieldType::DateTime: {
        const double d = v.toDouble();
        return QStringLiteral("f") + QString::number(std::bit_cast<quint64>(d), 16);
    }
    default: return QStringLiteral("s") + v.toString();
    }
}

// what the packet must carry for a value of the store or a constant
inline QString expectedCell(const wire::FieldDef &field, const QVariant &v, distributor::AnswerTable::Nulls nulls)
{
    if (v.isNull() && nulls == distributor::AnswerTable::Nulls::Kept)
        return QStringLiteral("null");
    return cellText(field.type, v);
}

inline QString packetCell(const wire::Table &t, int row, int col)
{
    if (t.isNull(row, col))
        return QStringLiteral("null");
    switch (t.field(col).type) {
    case wire::FieldType::Integer: return cellText(wire::FieldType::Integer, t.intValue(row, col));
    case wire::FieldType::Float:
    case wire::FieldType::DateTime: return cellText(wire::FieldType::Float, t.floatValue(row, col));
    default: return cellText(wire::FieldType::String, t.stringValue(row, col));
    }
}

inline QString shown(const QString &cell)
{
    if (cell == QStringLiteral("null"))
        return cell;
    if (cell.startsWith(u'f'))
        return QStringLiteral("float 0x") + cell.mid(1);
    return u'\'' + cell.mid(1) + u'\'';
}

} // namespace answercheck

// `select` is the table's SELECT, executed and positioned before its first
// row; it is read by alias only. At most three wrong rows are described.
inline QList<AnswerMismatch> answerMismatches(const distributor::AnswerTable &table, const wire::Table &answer,
                                              QSqlQuery &select)
{
    using Kind = distributor::AnswerColumn::Kind;
    if (answer.fields() != table.fields()) {
        QStringList got, want;
        for (const wire::FieldDef &f : answer.fields())
            got << f.name;
        for (const wire::FieldDef &f : table.fields())
            want << f.name;
        return {{QString(), QStringLiteral("packet fields %1, table fields %2").arg(got.join(u' '), want.join(u' '))}};
    }
    // the compared entries and their columns in the packet
    QList<const distributor::AnswerColumn *> compared;
    QList<int> packetColumns;
    int col = 0;
    for (const distributor::AnswerColumn &c : table.columns()) {
        if (!c.isSent())
            continue;
        if (c.kind == Kind::Sql || c.kind == Kind::Constant) {
            compared << &c;
            packetColumns << col;
        }
        ++col;
    }
    for (const distributor::AnswerColumn *c : std::as_const(compared)) {
        if (c->kind == Kind::Sql && select.record().indexOf(c->name()) < 0)
            return {{c->name(), QStringLiteral("the SELECT has no column named %1").arg(c->name())}};
    }

    QList<QStringList> rows;
    QHash<QStringList, int> unmatched;
    while (select.next()) {
        QStringList cells;
        for (const distributor::AnswerColumn *c : std::as_const(compared)) {
            const QVariant v = c->kind == Kind::Sql ? select.value(c->name()) : c->constant;
            cells << answercheck::expectedCell(c->field, v, table.nulls());
        }
        ++unmatched[cells];
        rows << cells;
    }

    QList<AnswerMismatch> out;
    int wrongRows = 0;
    for (int r = 0; r < answer.rowCount() && wrongRows < 3; ++r) {
        QStringList cells;
        for (int k = 0; k < compared.size(); ++k)
            cells << answercheck::packetCell(answer, r, packetColumns[k]);
        auto it = unmatched.find(cells);
        if (it != unmatched.end() && it.value() > 0) {
            --it.value();
            continue;
        }
        ++wrongRows;
        // describe the row against the SELECT row it is closest to
        const QStringList *closest = nullptr;
        int best = -1;
        for (const QStringList &row : std::as_const(rows)) {
            int same = 0;
            for (int k = 0; k < row.size(); ++k)
                same += row[k] == cells[k] ? 1 : 0;
            if (same > best) {
                best = same;
                closest = &row;
            }
        }
        if (!closest) {
            out.append({QString(), QStringLiteral("packet row %1: the SELECT gave no rows").arg(r)});
            continue;
        }
        if (best == cells.size()) {
            out.append({QString(), QStringLiteral("packet row %1 comes more often than the SELECT gave it").arg(r)});
            continue;
        }
        for (int k = 0; k < cells.size(); ++k) {
            if (cells[k] != (*closest)[k])
                out.append({compared[k]->name(), QStringLiteral("packet row %1: %2 holds %3, its column %4").arg(r).arg(
                                                     compared[k]->name(), answercheck::shown(cells[k]),
                                                     answercheck::shown((*closest)[k]))});
        }
    }
    return out;
}
