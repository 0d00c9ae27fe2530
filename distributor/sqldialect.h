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
    QString searchIndexAdd;        // adds one stock: binds its number, then its words
    QStringList seedingBegin;      // run on the seeding connection before the stocks
    // Run after the stocks are in, in the same transaction: creates the
    // index and fills it from STOK.ARAMA in one pass. (An FTS5 table that
    // is part of a transaction writes out its lists at the end of every
    // statement of several rows, so it is made only now.)
    QStringList searchIndexBuild;
    // A query of the stock numbers that have, for every term (letters and
    // digits only), a search word beginning with it: in ascending order, at
    // most `limit` of them, answered by the index.
    StockMatch (*matchingStocks)(const QStringList &terms, int limit) = nullptr;

    // replaces {KEY}, {REAL} and {BLOB} in a table definition
    QString ddl(const QString &statement) const;
};

const SqlDialect &sqliteDialect();

} // namespace distributor
