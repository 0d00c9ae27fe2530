#include "textfold.h"

#include <QVarLengthArray>

#include <utility>

namespace distributor {

QString foldForSearch(QStringView text)
{
    // written in place: a million stocks are folded when the store is seeded
    QString out(text.size(), Qt::Uninitialized);
    char16_t *o = reinterpret_cast<char16_t *>(out.data());
    for (qsizetype i = 0; i < text.size(); ++i) {
        const char16_t c = text[i].unicode();
        if (c < 0x80) {
            o[i] = c == u'i' ? u'I' : (c >= u'a' && c <= u'z' ? char16_t(c - 32) : c);
            continue;
        }
        switch (c) {
        case 0x0131: // ı
        case 0x0130: o[i] = u'I'; break; // İ
        case 0x015F: case 0x015E: o[i] = u'S'; break; // ş Ş
        case 0x011F: case 0x011E: o[i] = u'G'; break; // ğ Ğ
        case 0x00FC: case 0x00DC: o[i] = u'U'; break; // ü Ü
        case 0x00F6: case 0x00D6: o[i] = u'O'; break; // ö Ö
        case 0x00E7: case 0x00C7: o[i] = u'C'; break; // ç Ç
        case 0x00E2: case 0x00C2: o[i] = u'A'; break; // â Â
        case 0x00EE: case 0x00CE: o[i] = u'I'; break; // î Î
        case 0x00FB: case 0x00DB: o[i] = u'U'; break; // û Û
        default: o[i] = QChar(c).toUpper().unicode(); break;
        }
    }
    return out;
}

namespace {

// Calls `take` with each letter-and-digit run of `folded`, in order.
template<typename Take>
void forEachRun(QStringView folded, Take take)
{
    qsizetype start = -1;
    for (qsizetype i = 0; i <= folded.size(); ++i) {
        const bool inRun = i < folded.size() && folded[i].isLetterOrNumber();
        if (inRun && start < 0) {
            start = i;
        } else if (!inRun && start >= 0) {
            take(folded.sliced(start, i - start));
            start = -1;
        }
    }
}

} // namespace

QStringList searchTerms(QStringView text)
{
    QStringList terms;
    forEachRun(foldForSearch(text), [&terms](QStringView run) { terms << run.toString(); });
    return terms;
}

QString searchWordLine(QStringView text)
{
    const QString folded = foldForSearch(text);
    // written straight into the line, repeats found by looking back over
    // the words already in it: a million stocks are given their line when
    // the store is seeded, and a list and a hash of words per stock cost
    // more than their indexing
    QString line;
    line.reserve(folded.size() + 1);
    QVarLengthArray<std::pair<qsizetype, qsizetype>, 64> words; // start and size in `line`
    forEachRun(folded, [&](QStringView run) {
        for (const auto &[start, size] : words) {
            if (size == run.size() && QStringView(line).sliced(start, size) == run)
                return;
        }
        line += u' ';
        words.append({line.size(), run.size()});
        line += run;
    });
    return line;
}

QString compactCode(QStringView code)
{
    QString out;
    out.reserve(code.size());
    for (QChar c : code) {
        if (c != u' ' && c != u'-' && c != u'.' && c != u'/')
            out += c;
    }
    return out;
}

QString likeEscaped(const QString &text)
{
    QString out;
    out.reserve(text.size() + 4);
    for (QChar c : text) {
        if (c == u'%' || c == u'_' || c == u'\\')
            out += u'\\';
        out += c;
    }
    return out;
}

quint32 stableHash(QStringView text, quint32 salt)
{
    quint32 h = 2166136261u ^ salt;
    for (QChar c : text) {
        h ^= c.unicode();
        h *= 16777619u;
    }
    return h;
}

} // namespace distributor
