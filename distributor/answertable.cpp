#include "answertable.h"

#include <QSqlDriver>
#include <QSqlResult>

#include <sqlite3.h>

#include <algorithm>
#include <cstring>
#include <vector>

using namespace Qt::StringLiterals;

namespace distributor {

namespace {

Refusal tableError(const QString &what)
{
    return Refusal(u"Yanıt tablosu hatalı: %1"_s.arg(what));
}

void write(wire::PacketWriter &w, const wire::FieldDef &field, const QVariant &v, AnswerTable::Nulls nulls)
{
    if (v.isNull() && nulls == AnswerTable::Nulls::Kept) {
        w.null();
        return;
    }
    // the conversions of Query's typed reads: a NULL becomes 0, 0.0 or ""
    switch (field.type) {
    case wire::FieldType::Integer: w.integer(v.toInt()); return;
    case wire::FieldType::Float: w.real(v.toDouble()); return;
    case wire::FieldType::String: w.text(v.toString()); return;
    case wire::FieldType::DateTime: w.dateTime(v.toDouble()); return; // OLE dates, as stored
    default: w.value(v); return;
    }
}

// The statement under a query that Qt's SQLite driver executed, or null
// for another driver. Rows are then read from it directly: a QVariant made
// for every cell of a 5,000-row answer cost more than the query itself.
sqlite3_stmt *sqliteStatement(Query &query)
{
    const QSqlDriver *driver = query.raw().driver();
    // only a query just executed: its statement then stands on the first row
    if (!driver || driver->dbmsType() != QSqlDriver::SQLite || !query.raw().result() || !query.raw().isActive()
        || !query.raw().isSelect() || query.raw().at() != QSql::BeforeFirstRow)
        return nullptr;
    const QVariant handle = query.raw().result()->handle();
    if (!handle.isValid() || qstrcmp(handle.typeName(), "sqlite3_stmt*") != 0)
        return nullptr;
    return *static_cast<sqlite3_stmt *const *>(handle.constData());
}

// A cell as Qt's SQLite driver gives it, for the values computed fields
// read and for the conversions below that only QVariant makes.
QVariant cellVariant(sqlite3_stmt *stmt, int column)
{
    switch (sqlite3_column_type(stmt, column)) {
    case SQLITE_INTEGER: return QVariant(qint64(sqlite3_column_int64(stmt, column)));
    case SQLITE_FLOAT: return QVariant(sqlite3_column_double(stmt, column));
    case SQLITE_NULL: return QVariant(QMetaType::fromType<QString>());
    case SQLITE_BLOB:
        return QVariant(QByteArray(static_cast<const char *>(sqlite3_column_blob(stmt, column)),
                                   sqlite3_column_bytes(stmt, column)));
    default: break;
    }
    const auto *text = static_cast<const QChar *>(sqlite3_column_text16(stmt, column));
    return QVariant(QString(text, sqlite3_column_bytes16(stmt, column) / qsizetype(sizeof(QChar))));
}

// The common cells straight from the statement, with the same outcome as
// write() over cellVariant(); anything else goes through write(). The
// cell is read as a value: its accessors skip the connection's lock and
// error bookkeeping that every sqlite3_column_* call goes through, and the
// connection is this thread's alone while the answer is made.
void writeCell(wire::PacketWriter &w, const wire::FieldDef &field, sqlite3_stmt *stmt, int column,
               AnswerTable::Nulls nulls)
{
    sqlite3_value *cell = sqlite3_column_value(stmt, column);
    const int type = sqlite3_value_type(cell);
    if (type == SQLITE_NULL && nulls == AnswerTable::Nulls::Kept) {
        w.null();
        return;
    }
    const bool number = type == SQLITE_INTEGER || type == SQLITE_FLOAT;
    switch (field.type) {
    case wire::FieldType::Integer:
        if (type == SQLITE_INTEGER) {
            w.integer(qint32(sqlite3_value_int64(cell)));
            return;
        }
        break;
    case wire::FieldType::Float:
        if (number) {
            w.real(sqlite3_value_double(cell));
            return;
        }
        break;
    case wire::FieldType::DateTime:
        if (number) {
            w.dateTime(sqlite3_value_double(cell));
            return;
        }
        break;
    case wire::FieldType::String:
        if (type == SQLITE_TEXT) {
            const auto *text = reinterpret_cast<const char *>(sqlite3_value_text(cell));
            const int size = sqlite3_value_bytes(cell);
            // stored bytes that are no UTF-8 are mended by the UTF-16 read
            if (text && w.tryUtf8Text(text, size))
                return;
        }
        break;
    default: break;
    }
    write(w, field, cellVariant(stmt, column), nulls);
}

} // namespace

AnswerColumn sqlField(const wire::FieldDef &field, const QString &sql)
{
    AnswerColumn c;
    c.kind = AnswerColumn::Kind::Sql;
    c.field = field;
    c.sql = sql;
    return c;
}

AnswerColumn computedField(const wire::FieldDef &field, const QStringList &reads, Compute compute)
{
    AnswerColumn c;
    c.kind = AnswerColumn::Kind::Computed;
    c.field = field;
    c.reads = reads;
    c.compute = std::move(compute);
    return c;
}

AnswerColumn constantField(const wire::FieldDef &field, const QVariant &value)
{
    AnswerColumn c;
    c.kind = AnswerColumn::Kind::Constant;
    c.field = field;
    c.constant = value;
    return c;
}

AnswerColumn sqlValue(const QString &name, const QString &sql)
{
    AnswerColumn c;
    c.kind = AnswerColumn::Kind::SqlValue;
    c.field.name = name;
    c.sql = sql;
    return c;
}

AnswerColumn requestValue(const QString &name)
{
    AnswerColumn c;
    c.kind = AnswerColumn::Kind::Request;
    c.field.name = name;
    return c;
}

// ---------------------------------------------------------- AnswerTable

AnswerTable::AnswerTable(const QString &from, const QList<AnswerColumn> &columns, Nulls nulls)
    : m_from(from)
    , m_columns(columns)
    , m_nulls(nulls)
{
    for (const AnswerColumn &c : m_columns) {
        if (c.isSent())
            m_fields.append(c.field);
        QList<int> reads;
        for (const QString &name : c.reads)
            reads.append(indexOf(name));
        m_reads.append(reads);
    }
    m_isRead.fill(false, m_columns.size());
    for (const QList<int> &reads : std::as_const(m_reads)) {
        for (int read : reads) {
            if (read >= 0)
                m_isRead[read] = true;
        }
    }
    check();
    m_selectList = selectList({});
}

int AnswerTable::indexOf(QStringView name) const
{
    for (int i = 0; i < m_columns.size(); ++i) {
        if (name.compare(m_columns[i].name(), Qt::CaseInsensitive) == 0)
            return i;
    }
    return -1;
}

void AnswerTable::check() const
{
    for (int i = 0; i < m_columns.size(); ++i) {
        const AnswerColumn &c = m_columns[i];
        if (c.name().isEmpty() || c.name().contains(u'"'))
            throw tableError(u"geçersiz ad: \"%1\""_s.arg(c.name()));
        if (indexOf(c.name()) != i)
            throw tableError(u"%1 adı iki kez var"_s.arg(c.name()));
        if (c.isSelected() && c.sql.trimmed().isEmpty())
            throw tableError(u"%1 için SQL ifadesi yok"_s.arg(c.name()));
        if (c.kind == AnswerColumn::Kind::Computed && !c.compute)
            throw tableError(u"%1 hesaplanan alanının hesabı yok"_s.arg(c.name()));
        for (int k = 0; k < c.reads.size(); ++k) {
            const int read = m_reads[i][k];
            if (read < 0)
                throw tableError(u"%1 alanı tabloda olmayan %2 değerini okuyor"_s.arg(c.name(), c.reads[k]));
            if (read == i)
                throw tableError(u"%1 alanı kendini okuyor"_s.arg(c.name()));
        }
    }
    for (int i = 0; i < m_columns.size(); ++i) {
        if (!m_columns[i].isSent() && !m_isRead[i])
            throw tableError(u"%1 değerini hiçbir alan okumuyor"_s.arg(m_columns[i].name()));
    }
    // computed fields reading each other in a circle would never be made
    enum Mark { Unvisited, InProgress, Done };
    QList<Mark> marks(m_columns.size(), Unvisited);
    std::function<void(int)> visit = [&](int i) {
        if (marks[i] == Done)
            return;
        if (marks[i] == InProgress)
            throw tableError(u"%1 alanı dolaylı olarak kendini okuyor"_s.arg(m_columns[i].name()));
        marks[i] = InProgress;
        for (int read : m_reads[i])
            visit(read);
        marks[i] = Done;
    };
    for (int i = 0; i < m_columns.size(); ++i)
        visit(i);
}

QString AnswerTable::selectList(const QStringList &withheld) const
{
    QStringList selected;
    for (int i = 0; i < m_columns.size(); ++i) {
        const AnswerColumn &c = m_columns[i];
        if (!c.isSelected())
            continue;
        // a withheld value that a computed field reads is still selected
        const bool asNull = c.isSent() && !m_isRead[i] && withheld.contains(c.name(), Qt::CaseInsensitive);
        selected.append((asNull ? u"NULL"_s : c.sql) + u" AS \""_s + c.name() + u'"');
    }
    return u"SELECT "_s + selected.join(u", "_s);
}

QString AnswerTable::select(const QString &rest, const QStringList &withheld) const
{
    QStringList parts{withheld.isEmpty() ? m_selectList : selectList(withheld)};
    if (!m_from.isEmpty())
        parts.append(m_from);
    if (!rest.isEmpty())
        parts.append(rest);
    return parts.join(u' ');
}

// One row at a time of an executed query: a value is read from the result
// or made once per row, when first needed, and kept for the row's other
// reads. A stock list row has its prices read some thirty times by the
// fields computed from them, so numbers are also kept as doubles.
class AnswerTable::RowMaker
{
public:
    RowMaker(const AnswerTable &table, Query &query, const QVariantHash &request)
        : m_table(table)
        , m_query(query)
        , m_statement(sqliteStatement(query))
        , m_values(size_t(table.m_columns.size()))
        , m_previous(size_t(table.m_columns.size()))
        , m_reals(size_t(table.m_columns.size()))
        , m_made(size_t(table.m_columns.size()), 0)
        , m_readHints(size_t(table.m_columns.size()), 0)
    {
        for (const AnswerColumn &c : table.m_columns) {
            m_resultColumns.push_back(c.isSelected() ? query.column(c.name()) : -1);
            m_fixed.push_back(c.kind == AnswerColumn::Kind::Request ? request.value(c.name()) : c.constant);
        }
    }

    bool next()
    {
        // the finished row becomes the previous one; what m_values then
        // holds is stale until made again, as m_made says
        if (m_started)
            m_previous.swap(m_values);
        const bool first = !m_started;
        m_started = true;
        std::fill(m_made.begin(), m_made.end(), 0);
        if (!m_statement)
            return m_query.next();
        // the driver's exec() has stepped onto the first row already, or
        // reset the statement when there was none
        if (first)
            return sqlite3_stmt_busy(m_statement) != 0;
        const int step = sqlite3_step(m_statement);
        if (step == SQLITE_ROW)
            return true;
        if (step != SQLITE_DONE)
            throw Refusal(u"Veritabanı hatası: %1"_s.arg(QString::fromUtf8(sqlite3_errmsg(sqlite3_db_handle(m_statement)))));
        // the query forgets the rows read past it, so it cannot hand them out again
        m_query.raw().finish();
        return false;
    }

    const QVariant &value(int column)
    {
        const AnswerColumn &c = m_table.m_columns[column];
        if (c.kind == AnswerColumn::Kind::Constant || c.kind == AnswerColumn::Kind::Request)
            return m_fixed[size_t(column)];
        if (!(m_made[size_t(column)] & ValueMade)) {
            m_values[size_t(column)] = make(column);
            m_made[size_t(column)] |= ValueMade;
        }
        return m_values[size_t(column)];
    }

    // value(column).toDouble(), kept for the row
    double real(int column)
    {
        if (!(m_made[size_t(column)] & RealMade)) {
            m_reals[size_t(column)] = makeReal(column);
            m_made[size_t(column)] |= RealMade;
        }
        return m_reals[size_t(column)];
    }

    // writes a sent field's cell of the current row
    void write(wire::PacketWriter &w, int column)
    {
        const AnswerColumn &c = m_table.m_columns[column];
        if (m_statement && c.kind == AnswerColumn::Kind::Sql)
            writeCell(w, c.field, m_statement, m_resultColumns[size_t(column)], m_table.m_nulls);
        else
            distributor::write(w, c.field, value(column), m_table.m_nulls);
    }

    QVariant previous(int column) const { return m_previous[size_t(column)]; }
    // where AnswerRow looks first for the next read of this column
    qsizetype &readHint(int column) { return m_readHints[size_t(column)]; }
    const AnswerTable &table() const { return m_table; }

private:
    enum Made : quint8 { ValueMade = 1, RealMade = 2 };

    QVariant make(int column)
    {
        const AnswerColumn &c = m_table.m_columns[column];
        if (c.kind == AnswerColumn::Kind::Computed)
            return c.compute(AnswerRow(*this, column));
        const int result = m_resultColumns[size_t(column)];
        return m_statement ? cellVariant(m_statement, result) : m_query.value(result);
    }

    double makeReal(int column)
    {
        const AnswerColumn &c = m_table.m_columns[column];
        // a stored number is read as one, without a QVariant; a text goes
        // through QVariant, whose reading of it SQLite's would not match
        if (m_statement && c.isSelected() && !(m_made[size_t(column)] & ValueMade)) {
            sqlite3_value *cell = sqlite3_column_value(m_statement, m_resultColumns[size_t(column)]);
            switch (sqlite3_value_type(cell)) {
            case SQLITE_INTEGER:
            case SQLITE_FLOAT: return sqlite3_value_double(cell);
            case SQLITE_NULL: return 0.0;
            default: break;
            }
        }
        return value(column).toDouble();
    }

    const AnswerTable &m_table;
    Query &m_query;
    sqlite3_stmt *m_statement; // not owned; null: rows come through m_query
    std::vector<int> m_resultColumns; // -1 for what is not selected
    std::vector<QVariant> m_fixed;    // constants and request values
    std::vector<QVariant> m_values;   // of the current row, as m_made says
    std::vector<QVariant> m_previous; // of the row before
    std::vector<double> m_reals;      // of the current row, as m_made says
    std::vector<quint8> m_made;       // Made flags per column
    std::vector<qsizetype> m_readHints;
    bool m_started = false;
};

QByteArray AnswerTable::packet(Query &query, const QVariantHash &request, const QStringList &withheld) const
{
    QList<bool> blank(m_columns.size(), false);
    for (const QString &name : withheld) {
        const int i = indexOf(name);
        if (i < 0 || !m_columns[i].isSent())
            throw tableError(u"tabloda gönderilen %1 alanı yok"_s.arg(name));
        blank[i] = true;
    }
    int expected = 0;
    for (const AnswerColumn &c : m_columns) {
        if (c.kind != AnswerColumn::Kind::Request)
            continue;
        ++expected;
        if (!request.contains(c.name()))
            throw tableError(u"%1 istek değeri verilmedi"_s.arg(c.name()));
    }
    if (request.size() != expected) {
        for (auto it = request.cbegin(); it != request.cend(); ++it) {
            const int i = indexOf(it.key());
            if (i < 0 || m_columns[i].kind != AnswerColumn::Kind::Request)
                throw tableError(u"tabloda %1 istek değeri yok"_s.arg(it.key()));
        }
    }
    RowMaker row(*this, query, request);
    wire::PacketWriter w(m_fields);
    while (row.next()) {
        for (int i = 0; i < m_columns.size(); ++i) {
            if (!m_columns[i].isSent())
                continue;
            if (blank[i])
                distributor::write(w, m_columns[i].field, QVariant(), m_nulls);
            else
                row.write(w, i);
        }
    }
    return w.finish();
}

// ------------------------------------------------------------ AnswerRow

int AnswerRow::readIndex(QStringView name) const
{
    const AnswerColumn &c = m_maker.table().m_columns[m_column];
    // a computed field reads the same literals row after row: the read
    // that was asked last is tried first
    qsizetype &hint = m_maker.readHint(m_column);
    qsizetype at = hint;
    // compared inline: an out-of-line string compare per read was a
    // noticeable part of a stock list's pricing
    const auto sameName = [&name](const QString &read) {
        return read.size() == name.size()
               && std::memcmp(read.constData(), name.data(), size_t(name.size()) * sizeof(QChar)) == 0;
    };
    if (at >= c.reads.size() || !sameName(c.reads[at])) {
        at = c.reads.indexOf(name);
        if (at < 0)
            throw tableError(u"%1 alanı bildirmediği %2 değerini okuyor"_s.arg(c.name(), name));
    }
    hint = at + 1 < c.reads.size() ? at + 1 : 0;
    return m_maker.table().m_reads[m_column][at];
}

QVariant AnswerRow::value(QStringView name) const
{
    return m_maker.value(readIndex(name));
}

double AnswerRow::real(QStringView name) const
{
    return m_maker.real(readIndex(name));
}

QVariant AnswerRow::previous() const
{
    return m_maker.previous(m_column);
}

} // namespace distributor
