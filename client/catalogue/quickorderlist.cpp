#include "quickorderlist.h"

#include <QRegularExpression>

#include <cmath>
#include <optional>

using namespace Qt::StringLiterals;

namespace {

constexpr auto kOptions = QRegularExpression::CaseInsensitiveOption | QRegularExpression::UseUnicodePropertiesOption;

// "1.000" (Turkish thousands), "4", "2,5"
const QString kNumber = u"(\\d{1,3}(?:\\.\\d{3})+|\\d+(?:[.,]\\d+)?)"_s;
const QString kWord = u"(?:adet|ad\\.?)"_s;

const QRegularExpression &pattern(const QString &text)
{
    // one compiled expression per pattern text, kept for the program's life
    static thread_local QHash<QString, QRegularExpression> compiled;
    auto it = compiled.find(text);
    if (it == compiled.end())
        it = compiled.insert(text, QRegularExpression(text, kOptions));
    return *it;
}

// A quantity as written; nullopt when the text is no number.
struct Quantity
{
    int value = 0;
    QString problem;
};

Quantity quantityOf(const QString &written)
{
    QString digits = written;
    if (pattern(u"^\\d{1,3}(?:\\.\\d{3})+$"_s).match(digits).hasMatch())
        digits.remove(u'.');
    else
        digits.replace(u',', u'.');
    bool ok = false;
    const double v = digits.toDouble(&ok);
    if (!ok)
        return {0, u"Miktar okunamadı: "_s + written};
    if (v != std::floor(v))
        return {0, u"Miktar tam sayı olmalı: "_s + written};
    if (v < 1)
        return {0, u"Miktar sıfırdan büyük olmalı."_s};
    if (v > kQuickOrderMaxQuantity)
        return {0, u"Miktar en fazla %1 olabilir."_s.arg(kQuickOrderMaxQuantity)};
    return {int(v), QString()};
}

bool hasDigit(QStringView text)
{
    for (QChar c : text) {
        if (c.isDigit())
            return true;
    }
    return false;
}

bool hasLetterOrDigit(QStringView text)
{
    for (QChar c : text) {
        if (c.isLetterOrNumber())
            return true;
    }
    return false;
}

// A piece that is a quantity and nothing else: "4", "4 adet", "x4", "4x".
// A bare number counts only when it looks like a count (no leading zero,
// at most five digits); a longer one is a code.
std::optional<QString> quantityAlone(const QString &piece)
{
    for (const QString &p : {u"^"_s + kNumber + u"\\s*"_s + kWord + u"$"_s,
                             u"^[x×*]\\s*"_s + kNumber + u"$"_s,
                             u"^"_s + kNumber + u"\\s*[x×*]$"_s}) {
        const QRegularExpressionMatch m = pattern(p).match(piece);
        if (m.hasMatch())
            return m.captured(1);
    }
    if (pattern(u"^[1-9]\\d{0,4}$"_s).match(piece).hasMatch())
        return piece;
    return std::nullopt;
}

// A code with its quantity written after or before it. Returns the code
// part and the written quantity (empty when there is none).
QPair<QString, QString> splitCodeAndQuantity(const QString &piece)
{
    // after the code: "CODE x4", "CODE x 4", "CODE*4", "CODE 4 adet", "CODE 4x"
    static const QStringList after = {
        u"^(.*?\\S)\\s+[x×*]\\s*"_s + kNumber + u"$"_s,
        u"^(.*?\\S)\\s*[×*]\\s*"_s + kNumber + u"$"_s,
        u"^(.*?\\S)\\s+"_s + kNumber + u"\\s*"_s + kWord + u"$"_s,
        u"^(.*?\\S)\\s+"_s + kNumber + u"\\s*[x×]$"_s,
    };
    for (const QString &p : after) {
        const QRegularExpressionMatch m = pattern(p).match(piece);
        if (m.hasMatch())
            return {m.captured(1), m.captured(2)};
    }
    // before it: "4x CODE", "4 x CODE", "4 adet CODE", "x4 CODE"
    static const QStringList before = {
        u"^"_s + kNumber + u"\\s*[x×*]\\s+(.+)$"_s,
        u"^"_s + kNumber + u"\\s*"_s + kWord + u"\\s+(.+)$"_s,
        u"^[x×*]\\s*"_s + kNumber + u"\\s+(.+)$"_s,
    };
    for (const QString &p : before) {
        const QRegularExpressionMatch m = pattern(p).match(piece);
        if (m.hasMatch())
            return {m.captured(2), m.captured(1)};
    }
    return {piece, QString()};
}

// list bullets and numbering ("- ", "• ", "3) ", "12. ") and the quotes
// and trailing punctuation around a code
QString cleanCode(QString code)
{
    const QRegularExpressionMatch bullet = pattern(u"^(?:[-–•·*]|\\d{1,3}[.)])\\s+(.*)$"_s).match(code);
    if (bullet.hasMatch() && hasDigit(bullet.captured(1)))
        code = bullet.captured(1);
    code = code.simplified();
    static const QString quotes = u"\"'“”‘’`"_s;
    while (!code.isEmpty() && quotes.contains(code.front()))
        code.remove(0, 1);
    while (!code.isEmpty() && (quotes.contains(code.back()) || u":;.,"_s.contains(code.back())))
        code.chop(1);
    return code.trimmed();
}

// A line's pieces: parted by tabs, semicolons, runs of two or more blanks
// and commas, except a comma between two digits (a decimal "2,5").
QStringList piecesOf(const QString &line)
{
    QStringList pieces;
    QString current;
    auto flush = [&] {
        const QString p = current.trimmed();
        if (!p.isEmpty())
            pieces << p;
        current.clear();
    };
    for (int i = 0; i < line.size(); ++i) {
        const QChar c = line.at(i);
        if (c == u'\t' || c == u';') {
            flush();
        } else if (c == u',') {
            const bool decimal = i > 0 && i + 1 < line.size() && line.at(i - 1).isDigit() && line.at(i + 1).isDigit();
            if (decimal)
                current += c;
            else
                flush();
        } else if (c == u' ' && i + 1 < line.size() && line.at(i + 1) == u' ') {
            flush();
            while (i + 1 < line.size() && line.at(i + 1) == u' ')
                ++i;
        } else {
            current += c;
        }
    }
    flush();
    return pieces;
}

void setQuantity(QuickOrderLine &line, const QString &written)
{
    const Quantity q = quantityOf(written);
    line.quantity = q.value;
    line.quantityGiven = true;
    line.problem = q.problem;
}

} // namespace

QList<QuickOrderLine> parseQuickOrder(const QString &text)
{
    QString normalised = text;
    // blanks that web pages and mail programs put in
    normalised.replace(QChar(0x00A0), u' ').replace(QChar(0x202F), u' ').replace(QChar(0x2007), u' ');
    normalised.replace(u"\r\n"_s, u"\n"_s).replace(u'\r', u'\n');
    const QStringList lines = normalised.split(u'\n');

    QList<QuickOrderLine> out;
    for (int lineNo = 0; lineNo < lines.size(); ++lineNo) {
        // the line's codes, and the quantities standing alone before or
        // after them
        const int firstOfLine = int(out.size());
        QString pendingQuantity;   // seen before the next code
        QList<bool> takenAfter;    // per code of this line: a quantity after it was given
        for (const QString &piece : piecesOf(lines.at(lineNo))) {
            if (!hasLetterOrDigit(piece))
                continue;
            if (const std::optional<QString> alone = quantityAlone(piece)) {
                // the code before it on the line, unless that one already has one
                const int last = int(out.size()) - 1;
                if (last >= firstOfLine && !takenAfter[last - firstOfLine]) {
                    setQuantity(out[last], *alone);
                    takenAfter[last - firstOfLine] = true;
                } else {
                    pendingQuantity = *alone;
                }
                continue;
            }
            const auto [codePart, written] = splitCodeAndQuantity(piece);
            const QString code = cleanCode(codePart);
            // a text without digits is a description or a greeting, unless
            // a quantity was written with it: then it was meant as an item
            if (code.isEmpty() || (!hasDigit(code) && written.isEmpty()))
                continue;
            QuickOrderLine line;
            line.sourceLine = lineNo;
            line.text = piece;
            line.code = code;
            if (!written.isEmpty())
                setQuantity(line, written);
            else if (!pendingQuantity.isEmpty())
                setQuantity(line, pendingQuantity);
            pendingQuantity.clear();
            out << line;
            takenAfter << !written.isEmpty();
        }
    }
    return out;
}

QString codeKey(QStringView code)
{
    QString key;
    key.reserve(code.size());
    for (QChar c : code) {
        switch (c.unicode()) {
        case u'ı': case u'i': case u'İ': key += u'I'; continue;
        case u'ş': case u'Ş': key += u'S'; continue;
        case u'ğ': case u'Ğ': key += u'G'; continue;
        case u'ü': case u'Ü': key += u'U'; continue;
        case u'ö': case u'Ö': key += u'O'; continue;
        case u'ç': case u'Ç': key += u'C'; continue;
        default: break;
        }
        if (c.isLetterOrNumber())
            key += c.toUpper();
    }
    return key;
}
