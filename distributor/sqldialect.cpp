#include "sqldialect.h"

#include "store.h"
#include "textfold.h"

#include <QSqlDriver>

#include <sqlite3.h>

#include <algorithm>
#include <string>
#include <string_view>
#include <vector>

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

// The SQLite index holds, for each search word, a token per prefix of up
// to kIndexedPrefix characters, spelled "_" + length + prefix ("_3FIL"),
// so that a term of that length is one exact lookup whose stocks come in
// ascending order, and the limit ends the walk early. FTS5's own prefix
// indexes would do the same for every word, but the codes and OEM numbers
// are mostly unique: their prefixes of five characters and more are millions
// of one-stock lists, which made up most of the time to build the index.
// So a prefix with a digit is held only up to kIndexedCodePrefix
// characters, and a longer word with a digit is held whole as well: a
// longer term with a digit is looked up as a prefix of whole words, which
// for codes are few.
constexpr int kIndexedPrefix = 9;
constexpr int kIndexedCodePrefix = 4;

template<typename Char>
bool isDigitUnit(Char c)
{
    return c >= Char('0') && c <= Char('9');
}

QString prefixToken(QStringView word, int length)
{
    QString token;
    token.reserve(length + 2);
    token += u'_';
    token += QChar(u'0' + length);
    token += word.left(length);
    return token;
}

// The search words' tokens in the index (see above), blank-separated, in
// the code units of the word line (bytes of an ASCII line, or UTF-16).
// Each token goes in once: words sharing their first letters would give
// the same short prefixes again and again (one token in six), and
// the index would only have to find and drop them. Sorted, a word shares
// with every earlier word at most the prefix it shares with the one just
// before it; so it adds only its longer prefixes.
template<typename Char>
std::basic_string<Char> indexTokens(std::basic_string_view<Char> wordLine)
{
    using View = std::basic_string_view<Char>;
    std::vector<View> words;
    for (size_t start = 0; start < wordLine.size();) {
        const size_t end = std::min(wordLine.find(Char(' '), start), wordLine.size());
        if (end > start)
            words.push_back(wordLine.substr(start, end - start));
        start = end + 1;
    }
    std::sort(words.begin(), words.end());
    std::basic_string<Char> out;
    out.reserve(wordLine.size() * 5);
    View previous;
    for (const View word : words) {
        if (word == previous)
            continue;
        const size_t shared =
            size_t(std::mismatch(word.begin(), word.end(), previous.begin(), previous.end()).first - word.begin());
        const size_t longest = std::min<size_t>(word.size(), kIndexedPrefix);
        bool digitSeen = false;
        for (size_t length = 1; length <= longest; ++length) {
            digitSeen = digitSeen || isDigitUnit(word[length - 1]);
            if (digitSeen && length > kIndexedCodePrefix)
                break;
            if (length <= shared)
                continue; // the word before gave it
            out += Char(' ');
            out += Char('_');
            out += Char('0' + length);
            out += word.substr(0, length);
        }
        // a word of up to four characters is its own last prefix token
        if (word.size() > size_t(kIndexedCodePrefix)
            && std::any_of(word.begin(), word.end(), [](Char c) { return isDigitUnit(c); })) {
            out += Char(' ');
            out += word;
        }
        previous = word;
    }
    return out;
}

StockMatch fts5MatchingStocks(const QStringList &terms, int limit)
{
    QStringList lookups;
    QStringList checks;
    StockMatch m;
    for (const QString &t : terms) {
        const bool hasDigit = std::any_of(t.begin(), t.end(), [](QChar c) { return isDigitUnit(c.unicode()); });
        QString lookup;
        if (t.size() <= (hasDigit ? kIndexedCodePrefix : kIndexedPrefix)) {
            lookup = u'"' + prefixToken(t, int(t.size())) + u'"';
        } else if (hasDigit) {
            lookup = u'"' + t + u"\"*"_s;
        } else {
            // a longer word is looked up by its first letters and checked
            // against the stock's search words
            lookup = u'"' + prefixToken(t, kIndexedPrefix) + u'"';
            checks << u" AND instr(S.ARAMA, ?) > 0"_s;
            m.binds << QVariant(u' ' + t);
        }
        if (!lookups.contains(lookup))
            lookups << lookup;
    }
    m.binds.prepend(lookups.join(u" AND "_s));
    // The index drives the join: it gives its stock numbers in ascending
    // order, each stock row is read once (for the checks and the answer
    // alike), and the limit ends the walk. Ordered by the index's own
    // number: ordered by S.STOKNO, SQLite would sort every row again.
    m.rest = u"JOIN STOKARA A ON A.rowid = S.STOKNO WHERE A.STOKARA MATCH ?"_s + checks.join(QString())
             + u" ORDER BY A.rowid LIMIT %1"_s.arg(limit);
    return m;
}

// search_tokens(words): the index's tokens of a stock's search words.
// The folded words are ASCII but for rare letters: an ASCII line is cut
// in its own bytes, without a detour through UTF-16.
void searchTokensFunction(sqlite3_context *context, int, sqlite3_value **args)
{
    const auto *text = reinterpret_cast<const char *>(sqlite3_value_text(args[0]));
    const size_t bytes = size_t(sqlite3_value_bytes(args[0]));
    const std::string_view line(text ? text : "", text ? bytes : 0);
    if (std::all_of(line.begin(), line.end(), [](char c) { return quint8(c) < 0x80; })) {
        const std::string tokens = indexTokens(line);
        sqlite3_result_text(context, tokens.data(), int(tokens.size()), SQLITE_TRANSIENT);
        return;
    }
    const QString wide = QString::fromUtf8(line.data(), qsizetype(line.size()));
    const std::u16string_view wideLine(reinterpret_cast<const char16_t *>(wide.utf16()), size_t(wide.size()));
    const std::u16string tokens = indexTokens(wideLine);
    const QByteArray utf8 = QStringView(tokens.data(), qsizetype(tokens.size())).toUtf8();
    sqlite3_result_text(context, utf8.constData(), int(utf8.size()), SQLITE_TRANSIENT);
}

void addSqliteFunctions(QSqlDatabase &db)
{
    const QVariant handle = db.driver()->handle();
    if (!handle.isValid() || qstrcmp(handle.typeName(), "sqlite3*") != 0)
        throw Refusal(u"SQLite bağlantısına erişilemedi."_s);
    sqlite3 *connection = *static_cast<sqlite3 *const *>(handle.constData());
    if (sqlite3_create_function_v2(connection, "search_tokens", 1, SQLITE_UTF8 | SQLITE_DETERMINISTIC, nullptr,
                                   &searchTokensFunction, nullptr, nullptr, nullptr)
        != SQLITE_OK)
        throw Refusal(u"SQLite işlevi eklenemedi: %1"_s.arg(QString::fromUtf8(sqlite3_errmsg(connection))));
}

// Over a trigram index of STOK.ARAMA: the rule itself, a blank and then
// the term, is the condition, so the answer is the same as SQLite's. The
// planner walks the index for rare terms and the stock numbers in order
// for common ones, where the limit ends the walk early.
StockMatch trigramMatchingStocks(const QStringList &terms, int limit)
{
    StockMatch m;
    QStringList conditions;
    for (const QString &t : terms) {
        conditions << u"ARAMA LIKE ? ESCAPE '\\'"_s;
        m.binds << QVariant(u"% "_s + likeEscaped(t) + u'%');
    }
    m.rest = u"WHERE S.STOKNO IN (SELECT STOKNO FROM STOK WHERE "_s + conditions.join(u" AND "_s)
             + u" ORDER BY STOKNO LIMIT %1) ORDER BY S.STOKNO"_s.arg(limit);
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
        {u"BEGIN IMMEDIATE"_s},
        {u"PRAGMA journal_mode=WAL"_s, u"PRAGMA synchronous=NORMAL"_s, u"PRAGMA foreign_keys=ON"_s,
         // pages read through the shared mapping instead of a read call each
         u"PRAGMA mmap_size=1073741824"_s},
        &addSqliteFunctions,
        u"INSERT INTO STOKARA (rowid, ARAMA) VALUES (?, search_tokens(?))"_s,
        // a million stocks: the pages stay in memory until the commit
        {u"PRAGMA cache_size=-262144"_s},
        // a contentless full-text index of stock numbers only (no
        // positions: no phrase is ever searched) over the search words'
        // tokens (see indexTokens), filled by one statement over the whole
        // table and merged into one segment at the end. FTS5 gathers the
        // lists in memory up to its own default of 1 MiB before it writes
        // them out: over the million stocks a 256 MiB buffer took 31 s, one
        // of 1 to 8 MiB 17 s, because millions of codes' lists no longer
        // fitted the processor's caches. The words are folded and split
        // already: the ascii tokenizer takes them as they are (unicode61
        // would also strip accents that the rule and PostgreSQL's search keep)
        {u"CREATE VIRTUAL TABLE STOKARA USING fts5(ARAMA, content='', detail=none, tokenize=\"ascii tokenchars '_'\")"_s,
         u"INSERT INTO STOKARA (STOKARA, rank) VALUES ('automerge', 0)"_s,
         u"INSERT INTO STOKARA (rowid, ARAMA) SELECT STOKNO, search_tokens(ARAMA) FROM STOK ORDER BY STOKNO"_s,
         u"INSERT INTO STOKARA (STOKARA) VALUES ('optimize')"_s,
         u"INSERT INTO STOKARA (STOKARA, rank) VALUES ('automerge', 4)"_s, u"PRAGMA cache_size=-2000"_s},
        // a store of schema version 4 has FTS5's prefix indexes instead
        {u"DROP TABLE IF EXISTS STOKARA"_s},
        &fts5MatchingStocks,
        QString(),
    };
    return d;
}

const SqlDialect &postgresqlDialect()
{
    static const SqlDialect d{
        u"QPSQL"_s,
        // a server that is down is reported instead of waited for
        u"connect_timeout=10"_s,
        u"INTEGER GENERATED BY DEFAULT AS IDENTITY PRIMARY KEY"_s,
        u"DOUBLE PRECISION"_s,
        u"BYTEA"_s,
        // One lock for every writer of every instance, held to the end of
        // the transaction, as SQLite's write lock is: a write that reads
        // (the basket of an order, the lines of a return) reads what the
        // writer before it committed, so two instances cannot both turn
        // the same basket into an order. Writes are short; reads never wait.
        {u"BEGIN"_s, u"SELECT pg_advisory_xact_lock(7210519)"_s},
        {},
        nullptr,
        QString(),
        {},
        // pg_trgm ships with PostgreSQL and may be added by the owner of
        // the database; ANALYZE lets the planner know how common words are
        {u"CREATE EXTENSION IF NOT EXISTS pg_trgm"_s,
         u"CREATE INDEX STOK_ARAMA ON STOK USING gin (ARAMA gin_trgm_ops)"_s, u"ANALYZE STOK"_s},
        // the trigram index of schema version 4 is this one's
        {},
        &trigramMatchingStocks,
        // the sequence's names are of the folded, lower-case table and column
        u"SELECT setval(pg_get_serial_sequence(lower('%1'), lower('%2')), COALESCE(MAX(%2), 0) + 1, false) FROM %1"_s,
    };
    return d;
}

} // namespace distributor
