#include "sqldialect.h"

using namespace Qt::StringLiterals;

namespace distributor {

QString SqlDialect::ddl(const QString &statement) const
{
    QString s = statement;
    s.replace(u"{KEY}"_s, keyType);
    s.replace(u"{REAL}"_s, realType);
    s.replace(u"{BLOB}"_s, blobType);
    return s;
}

namespace {

// Terms up to this length are looked up in FTS5's prefix indexes, which
// list their stocks in ascending order, so the limit ends the walk early.
// A longer term would make FTS5 merge the lists of every word it begins;
// it is looked up by its first letters instead and checked against the
// stock's search words.
constexpr int kIndexedPrefix = 6;

StockMatch fts5MatchingStocks(const QStringList &terms, int limit)
{
    QStringList prefixes;
    QStringList checks;
    StockMatch m;
    for (const QString &t : terms) {
        const QString prefix = t.left(kIndexedPrefix);
        if (!prefixes.contains(prefix))
            prefixes << prefix;
        if (t.size() > kIndexedPrefix) {
            checks << u" AND instr(V.ARAMA, ?) > 0"_s;
            m.binds << QVariant(u' ' + t);
        }
    }
    QStringList pattern;
    for (const QString &p : prefixes)
        pattern << u'"' + p + u"\"*"_s;
    m.binds.prepend(pattern.join(u" AND "_s));
    if (checks.isEmpty()) {
        m.sql = u"SELECT rowid FROM STOKARA WHERE STOKARA MATCH ? ORDER BY rowid LIMIT %1"_s.arg(limit);
    } else {
        m.sql = u"SELECT A.rowid FROM STOKARA A JOIN STOK V ON V.STOKNO = A.rowid WHERE STOKARA MATCH ?"_s
                + checks.join(QString()) + u" ORDER BY A.rowid LIMIT %1"_s.arg(limit);
    }
    return m;
}

} // namespace

const SqlDialect &sqliteDialect()
{
    static const SqlDialect d{
        u"QSQLITE"_s,
        u"QSQLITE_BUSY_TIMEOUT=10000"_s,
        u"INTEGER PRIMARY KEY"_s,
        u"REAL"_s,
        u"BLOB"_s,
        // IMMEDIATE takes the write lock at once: a deferred transaction
        // that reads first and writes later can fail without waiting
        u"BEGIN IMMEDIATE"_s,
        {u"PRAGMA journal_mode=WAL"_s, u"PRAGMA synchronous=NORMAL"_s, u"PRAGMA foreign_keys=ON"_s,
         // pages read through the shared mapping instead of a read call each
         u"PRAGMA mmap_size=1073741824"_s},
        u"INSERT INTO STOKARA (rowid, ARAMA) VALUES (?, ?)"_s,
        // a million stocks: the pages stay in memory until the commit
        {u"PRAGMA cache_size=-262144"_s},
        // a contentless full-text index of stock numbers only (no
        // positions: no phrase is ever searched), with prefix indexes for
        // short terms, filled by one statement over the whole table: FTS5
        // gathers its lists in memory and merges them once
        {u"CREATE VIRTUAL TABLE STOKARA USING fts5(ARAMA, content='', detail=none, prefix='1 2 3 4 5 6')"_s,
         u"INSERT INTO STOKARA (STOKARA, rank) VALUES ('automerge', 0)"_s,
         u"INSERT INTO STOKARA (STOKARA, rank) VALUES ('hashsize', 268435456)"_s,
         u"INSERT INTO STOKARA (rowid, ARAMA) SELECT STOKNO, ARAMA FROM STOK ORDER BY STOKNO"_s,
         u"INSERT INTO STOKARA (STOKARA) VALUES ('optimize')"_s,
         u"INSERT INTO STOKARA (STOKARA, rank) VALUES ('automerge', 4)"_s, u"PRAGMA cache_size=-2000"_s},
        &fts5MatchingStocks,
    };
    return d;
}

} // namespace distributor
