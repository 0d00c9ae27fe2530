#pragma once

#include "sqldialect.h"

#include <QMutex>
#include <QSqlDatabase>
#include <QSqlQuery>
#include <QHash>
#include <QString>
#include <QVariant>

#include <stdexcept>

namespace distributor {

// A request the distributor refuses, or a store failure; the text is shown
// to the user as the error answer, so it is Turkish and says what is wrong.
class Refusal : public std::runtime_error
{
public:
    explicit Refusal(const QString &message)
        : std::runtime_error(message.toStdString())
        , m_message(message)
    {}
    const QString &message() const { return m_message; }

private:
    QString m_message;
};

// One prepared statement with positional bound values. Every failure
// raises a Refusal carrying the driver's text.
//
// Read a row by column name (the alias in the SELECT list): a column added
// to the list then cannot move values into the wrong place. Reading by
// number is for single-column answers such as COUNT(*).
class Query
{
public:
    Query(const QSqlDatabase &db, const QString &sql);

    Query &bind(const QVariant &value);
    Query &exec();
    bool next() { return m_query.next(); }
    QVariant value(int column) const { return m_query.value(column); }
    int intValue(int column) const { return m_query.value(column).toInt(); }
    double realValue(int column) const { return m_query.value(column).toDouble(); }
    QString text(int column) const { return m_query.value(column).toString(); }

    // the number of the result column with this name, ignoring letter case
    // as SQL does; refuses a name the result lacks or holds twice
    int column(QStringView name) const;
    QVariant value(QStringView name) const { return value(column(name)); }
    int intValue(QStringView name) const { return intValue(column(name)); }
    double realValue(QStringView name) const { return realValue(column(name)); }
    QString text(QStringView name) const { return text(column(name)); }

    int rowsAffected() const { return m_query.numRowsAffected(); }
    QSqlQuery &raw() { return m_query; }

private:
    QSqlQuery m_query;
    QString m_sql;
    bool m_direct; // run unprepared: a statement that takes no values
    // result column by case-folded name, -1 for a name held twice; made
    // on the first read by name after exec()
    mutable QHash<QString, int> m_columns;
    mutable bool m_columnsKnown = false;
};

// Where a PostgreSQL store is: postgresql://user[:password]@host[:port]/db,
// options of the connection (sslmode=require, ...) as query items. Without
// a password libpq looks in PGPASSWORD and ~/.pgpass.
struct ServerAddress
{
    QString host;     // empty: the local server's Unix socket
    int port = 5432;
    QString user;
    QString password;
    QString database;
    QString options;  // key=value;key=value

    // true for a postgresql:// or postgres:// address
    static bool isServerAddress(const QString &location);
    // refuses an address it cannot read, saying why
    static ServerAddress parse(const QString &location);
    // the address without its password, for messages
    QString shown() const;
};

// The distributor's database: an SQLite file, or a PostgreSQL database that
// several distributor processes may share. One connection per thread and
// use (a Qt SQL connection belongs to the thread that opened it).
class Store
{
public:
    static constexpr int kSchemaVersion = 5;

    // location: an SQLite file path or a postgresql:// address
    explicit Store(const QString &location);
    ~Store();
    Store(const Store &) = delete;
    Store &operator=(const Store &) = delete;

    // the file, or the server address without its password
    QString location() const;
    const SqlDialect &dialect() const { return m_dialect; }

    // the calling thread's connection, opened on first use
    QSqlDatabase database() { return connection(false); }

    // true when the tables exist (the store was seeded before)
    bool hasSchema();
    // the version the store was made with; 0 without tables
    int schemaVersion();
    // Brings a store of the schema version before this one up to this
    // one: version 5 has another SQLite search index, made anew here (under
    // a minute for a million stocks). Other versions are left as they are.
    void upgrade();
    // creates every table; called inside the write that seeds the store
    void createTables(QSqlDatabase &db);
    // after rows were inserted with their keys given: new rows are
    // numbered on from the highest key
    void catchUpKeys(QSqlDatabase &db);

    // Runs fn in one write transaction: committed when fn returns, rolled
    // back when it throws. Writers are serialised in this process; the
    // dialect's begin statements make other processes wait for the lock.
    template<class F>
    auto write(F &&fn) -> decltype(fn(std::declval<QSqlDatabase &>()))
    {
        QMutexLocker lock(&m_writeMutex);
        // A connection of its own: a statement still open on the reading
        // connection holds an old snapshot, and a write begun on top of it
        // would fail at once instead of waiting for the lock.
        QSqlDatabase db = connection(true);
        try {
            for (const QString &statement : m_dialect.beginWrite)
                Query(db, statement).exec();
            if constexpr (std::is_void_v<decltype(fn(db))>) {
                fn(db);
                Query(db, QStringLiteral("COMMIT")).exec();
            } else {
                auto result = fn(db);
                Query(db, QStringLiteral("COMMIT")).exec();
                return result;
            }
        } catch (...) {
            QSqlQuery rollback(db);
            rollback.exec(QStringLiteral("ROLLBACK"));
            throw;
        }
    }

private:
    QSqlDatabase connection(bool forWriting);

    QString m_filePath;     // SQLite
    ServerAddress m_server; // PostgreSQL
    const SqlDialect &m_dialect;
    QString m_connectionPrefix;
    QMutex m_writeMutex;
};

} // namespace distributor
