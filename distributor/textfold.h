#pragma once

#include <QString>
#include <QStringList>

namespace distributor {

// The form in which texts are searched: upper case, Turkish letters folded
// to their plain Latin capitals (ı, i, İ → I; ş → S; ğ → G; ü → U; ö → O;
// ç → C), so that "şanzıman", "SANZIMAN" and "ŞANZIMAN" all meet.
QString foldForSearch(QStringView text);

// The search's terms: the letter-and-digit runs of the folded text.
QStringList searchTerms(QStringView text);

// The words a stock is found by: the terms of its search text, each once,
// each with a blank before it: " FREN BALATASI ON". A term begins one of
// the words exactly when the line contains a blank followed by the term.
QString searchWordLine(QStringView text);

// a code without its separators: "0 986-452.041" → "0986452041"
QString compactCode(QStringView code);

// Escapes %, _ and the escape character itself for LIKE ... ESCAPE '\'.
QString likeEscaped(const QString &text);

// The same number for the same text in every process (FNV-1a over UTF-16):
// qHash is seeded per process, so demo data drawn from it would differ
// between two seedings.
quint32 stableHash(QStringView text, quint32 salt = 0);

} // namespace distributor
