#pragma once

#include <QString>
#include <QStringList>
#include <QVariantList>

class QSqlDatabase;

namespace distributor {

// The clauses that follow "FROM STOK S" in a query of the matching stocks
// (joins, conditions, order and limit), with their bound values in order.
struct StockMatch
{
    QString rest;
    QVariantList binds;
};

// Everything that differs between SQL engines, in one place. The store and
// the service write portable SQL (bound values, LIKE ... ESCAPE, LIMIT,
// RETURNING, ||) and take from here only what cannot be written portably.
// Names are never quoted: PostgreSQL folds them to lower case, SQLite
// ignores their case, so the upper-case names of the code meet both.
struct SqlDialect
{
    QString driver;            // Qt SQL driver name
    QString connectOptions;    // set on each new connection
    QString keyType;           // integer primary key that numbers itself
    QString realType;          // 64-bit float
    QString blobType;          // bytes
    // start a transaction that writes; it holds the store's one write lock
    // until it ends, so writers of every process take turns
    QStringList beginWrite;
    QStringList sessionSetup;  // statements run once per new connection
    // adds the engine's own SQL functions to a new connection, if any
    void (*addFunctions)(QSqlDatabase &db) = nullptr;

    // The stock search index over STOK.ARAMA, the stock's search words
    // (see searchWordLine): a word is found by any prefix.
    // adds one stock: binds its number, then its words; empty where the
    // engine keeps the index up to date itself
    QString searchIndexAdd;
    QStringList seedingBegin;      // run on the seeding connection before the stocks
    // Run after the stocks are in, in the same transaction: creates the
    // index and fills it from STOK.ARAMA in one pass. (An FTS5 table that
    // is part of a transaction writes out its lists at the end of every
    // statement of several rows, so it is made only now.)
    QStringList searchIndexBuild;
    // Drops the index a store of the schema version before this one has,
    // so that searchIndexBuild makes it anew; empty where that version's
    // index is this one's.
    QStringList searchIndexDrop;
    // The clauses over STOK S that keep the stocks having, for every term
    // (letters and digits only), a search word beginning with it: in
    // ascending stock number order, at most `limit` of them, answered by
    // the index.
    StockMatch (*matchingStocks)(const QStringList &terms, int limit) = nullptr;

    // Run for each table with a numbering key ({KEY}) after rows were
    // inserted with their numbers given (the demo data): %1 the table, %2
    // the key. Empty where the engine numbers on from the highest key.
    QString keyCatchUp;

    // replaces {KEY}, {REAL} and {BLOB} in a table definition
    QString ddl(const QString &statement) const;
};

const SqlDialect &sqliteDialect();
const SqlDialect &postgresqlDialect();

} // namespace distributor
