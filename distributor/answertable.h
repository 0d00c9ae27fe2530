#pragma once

#include "store.h"

#include <wire/datapacket.h>

#include <QList>
#include <QString>
#include <QStringList>
#include <QVariant>
#include <QVariantHash>

#include <functional>

namespace distributor {

class AnswerRow;

using Compute = std::function<QVariant(const AnswerRow &row)>;

// One entry of an answer table: a packet field and where its value comes
// from, or a value that only computed fields read.
struct AnswerColumn
{
    enum class Kind {
        Sql,      // packet field: the SQL expression, selected under the field's name
        Computed, // packet field: made in C++ from the values named in `reads`
        Constant, // packet field: the same value on every row
        SqlValue, // not sent: selected under its name for computed fields
        Request,  // not sent: a value of the request, handed to packet() by name
    };

    Kind kind = Kind::Sql;
    wire::FieldDef field; // only the name for values that are not sent
    QString sql;
    QStringList reads;
    Compute compute;
    QVariant constant;

    const QString &name() const { return field.name; }
    bool isSent() const { return kind == Kind::Sql || kind == Kind::Computed || kind == Kind::Constant; }
    bool isSelected() const { return kind == Kind::Sql || kind == Kind::SqlValue; }
};

AnswerColumn sqlField(const wire::FieldDef &field, const QString &sql);
AnswerColumn computedField(const wire::FieldDef &field, const QStringList &reads, Compute compute);
AnswerColumn constantField(const wire::FieldDef &field, const QVariant &value);
AnswerColumn sqlValue(const QString &name, const QString &sql);
AnswerColumn requestValue(const QString &name);

// The columns of one tabular answer, in packet order. Both the SELECT list
// and the packet's column definitions are generated from it, and every
// value is read from the result by its name, so the two cannot drift apart
// when a column is added, moved or removed.
//
// A table that names a value twice, reads a name it does not hold, or
// whose computed fields read each other in a circle is refused when it is
// made; a computed field reading a name it did not declare is refused when
// it runs.
class AnswerTable
{
public:
    // What a NULL of the store becomes in the packet. Most answers send an
    // empty value (0, 0.0, an empty text); the stock list sends a null cell.
    enum class Nulls { AsEmpty, Kept };

    // `from` is the SELECT's FROM clause with its joins
    AnswerTable(const QString &from, const QList<AnswerColumn> &columns, Nulls nulls = Nulls::AsEmpty);

    const QList<AnswerColumn> &columns() const { return m_columns; }
    // the packet's column definitions: the fields that are sent, in order
    const QList<wire::FieldDef> &fields() const { return m_fields; }
    Nulls nulls() const { return m_nulls; }

    // "SELECT <each selected column AS its name> <from> <rest>"; `rest`
    // holds the conditions, grouping and order. The fields named in
    // `withheld` are selected as NULL: packet() sends them empty anyway.
    QString select(const QString &rest = QString(), const QStringList &withheld = {}) const;

    // Every row of the executed query as a data packet. `request` holds
    // exactly the table's request values, by name. The fields named in
    // `withheld` go out empty (a null cell where nulls are kept): figures
    // this user may not see keep their column, so the client binds as ever.
    QByteArray packet(Query &query, const QVariantHash &request = {}, const QStringList &withheld = {}) const;

private:
    friend class AnswerRow;
    class RowMaker;

    int indexOf(QStringView name) const;
    void check() const;
    QString selectList(const QStringList &withheld) const;

    QString m_from;
    QList<AnswerColumn> m_columns;
    Nulls m_nulls;
    QList<wire::FieldDef> m_fields;
    QString m_selectList; // SELECT and each selected column AS its name
    QList<QList<int>> m_reads; // per column: the columns its reads name
    QList<bool> m_isRead;      // per column: whether a computed field reads it
};

// What a computed field sees of its row: the values it declared, by name.
// A selected value comes as the store gave it (a NULL is a null variant);
// a computed one as its field made it.
class AnswerRow
{
public:
    QVariant value(QStringView name) const;
    int integer(QStringView name) const { return value(name).toInt(); }
    double real(QStringView name) const;
    QString text(QStringView name) const { return value(name).toString(); }
    // this field's value on the row before; a null variant on the first row
    QVariant previous() const;

private:
    friend class AnswerTable::RowMaker;
    AnswerRow(AnswerTable::RowMaker &maker, int column)
        : m_maker(maker)
        , m_column(column)
    {}

    // the column of the declared read `name`
    int readIndex(QStringView name) const;

    AnswerTable::RowMaker &m_maker; // not owned
    int m_column;
};

} // namespace distributor
