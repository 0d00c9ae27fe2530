#pragma once

#include <QString>
#include <QStringList>
#include <QVariantList>

namespace distributor {

// A query with its bound values, in order.
struct StockMatch
{
    QString sql;
    QVariantList binds;
};

// Everything that differs between SQL engines, in one place. The store and
// the service write portable SQL (bound values, LIKE ... ESCAPE, LIMIT,
// RETURNING, ||) and take from here only what cannot be written portably.
// A move to PostgreSQL adds a dialect with driver "QPSQL" and its types.
struct SqlDialect
{
    QString driver;            // Qt SQL driver name
    QString connectOptions;    // set on each new connection
    QString keyType;           // integer primary key that numbers itself
    QString realType;          // 64-bit float
    QString blobType;          // bytes
    QString beginWrite;        // starts a transaction that writes
    QStringList sessionSetup;  // statements run once per new connection

    // The stock search index over STOK.ARAMA, the stock's search words
    // (see searchWordLine): a word is found by any prefix.
    QStringList searchIndexTables; // created with the other tables
    QString searchIndexInsert;     // up to VALUES; then rows of searchIndexRow
    QString searchIndexRow;        // binds the stock number, then the search words
    QStringList seedingBegin;      // run on the seeding connection before the stocks
    QStringList seedingEnd;        // and after them, in the same transaction
    // A query of the stock numbers that have, for every term (letters and
    // digits only), a search word beginning with it: in ascending order, at
    // most `limit` of them, answered by the index.
    StockMatch (*matchingStocks)(const QStringList &terms, int limit) = nullptr;

    // one statement that adds `rows` stocks to the index
    QString searchIndexInsertRows(int rows) const;

    // replaces {KEY}, {REAL} and {BLOB} in a table definition
    QString ddl(const QString &statement) const;
};

const SqlDialect &sqliteDialect();

} // namespace distributor
