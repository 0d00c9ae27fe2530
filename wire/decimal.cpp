#include "decimal.h"

#include <QVarLengthArray>

#include <algorithm>
#include <charconv>
#include <cmath>
#include <iterator>
#include <optional>

using namespace Qt::StringLiterals;

namespace wire {

namespace {

// digits of |v| split at the decimal point, from the shortest round-trip text
void splitDigits(double v, QString &intPart, QString &fracPart)
{
    QString s = QString::number(std::fabs(v), 'f', QLocale::FloatingPointShortest);
    const qsizetype dot = s.indexOf(u'.');
    intPart = dot < 0 ? s : s.left(dot);
    fracPart = dot < 0 ? QString() : s.mid(dot + 1);
}

// adds one to a string of decimal digits; returns the carry-out digit string
QString incrementDigits(QString digits)
{
    for (qsizetype i = digits.size() - 1; i >= 0; --i) {
        if (digits[i] == u'9') {
            digits[i] = u'0';
        } else {
            digits[i] = QChar(digits[i].unicode() + 1);
            return digits;
        }
    }
    return u'1' + digits;
}

constexpr double kPowersOfTen[] = {1.0, 10.0, 100.0, 1e3, 1e4, 1e5, 1e6};
constexpr quint64 kIntPowersOfTen[] = {1, 10, 100, 1000, 10000, 100000, 1000000};

// The common case, exactly: when |v| * 10^decimals stays below 1e9 the
// binary value and its shortest text lie within 2e-7 of each other after
// scaling, so any value whose fraction is not that close to a half rounds
// the same way either way. Near-ties take the text path.
// |v| × 10^decimals rounded half away from zero, when the double alone
// decides it: below 10^9 and not within 10^-6 of a half, where the decimal
// text could round the other way. Empty for any other value.
std::optional<quint64> roundedScaled(double v, int decimals)
{
    if (decimals < 0 || decimals > 6)
        return std::nullopt;
    const double scaled = std::fabs(v) * kPowersOfTen[decimals];
    if (!(scaled < 1e9))
        return std::nullopt;
    const double whole = std::floor(scaled);
    const double fraction = scaled - whole;
    if (std::fabs(fraction - 0.5) < 1e-6)
        return std::nullopt;
    return quint64(whole) + (fraction > 0.5 ? 1 : 0);
}

// The same as roundedScaled() for the values it leaves out, as the text
// path rounds them: on the shortest round-trip text, made with
// std::to_chars instead of a QString. Empty beyond 10^15 after scaling,
// where the scaled value no longer fits a double's integers exactly.
std::optional<quint64> roundedScaledByText(double v, int decimals)
{
    if (decimals < 0 || decimals > 6 || !std::isfinite(v) || !(std::fabs(v) * kPowersOfTen[decimals] < 1e15))
        return std::nullopt;
    char text[64];
    const std::to_chars_result r = std::to_chars(text, text + sizeof text, std::fabs(v), std::chars_format::fixed);
    if (r.ec != std::errc())
        return std::nullopt;
    quint64 n = 0;
    int fractionDigits = -1; // -1 until the decimal point
    for (const char *p = text; p != r.ptr; ++p) {
        if (*p == '.') {
            fractionDigits = 0;
            continue;
        }
        if (fractionDigits == decimals)
            return n + (*p >= '5' ? 1 : 0);
        n = n * 10 + quint64(*p - '0');
        if (fractionDigits >= 0)
            ++fractionDigits;
    }
    for (int i = std::max(fractionDigits, 0); i < decimals; ++i)
        n *= 10;
    return n;
}

bool roundedDigitsFast(double v, int decimals, QString &intPart, QString &fracPart)
{
    const std::optional<quint64> rounded = roundedScaled(v, decimals);
    if (!rounded)
        return false;
    const quint64 n = *rounded;
    intPart = QString::number(n / kIntPowersOfTen[decimals]);
    fracPart = decimals == 0 ? QString()
                             : QString::number(n % kIntPowersOfTen[decimals]).rightJustified(decimals, u'0');
    return true;
}

// rounds |v| to `decimals` places; returns integer and fraction digits
void roundedDigits(double v, int decimals, QString &intPart, QString &fracPart)
{
    if (roundedDigitsFast(v, decimals, intPart, fracPart))
        return;
    splitDigits(v, intPart, fracPart);
    if (fracPart.size() <= decimals) {
        fracPart = fracPart.leftJustified(decimals, u'0');
        return;
    }
    const bool up = fracPart[decimals] >= u'5';
    fracPart.truncate(decimals);
    if (!up)
        return;
    QString all = incrementDigits(intPart + fracPart);
    intPart = all.left(all.size() - decimals);
    fracPart = all.right(decimals);
}

bool isZeroDigits(const QString &a, const QString &b)
{
    for (QChar c : a + b) {
        if (c != u'0')
            return false;
    }
    return true;
}

} // namespace

QString roundedDecimalText(double v, int decimals)
{
    if (!std::isfinite(v))
        return u"0"_s;
    QString intPart, fracPart;
    roundedDigits(v, decimals, intPart, fracPart);
    QString s = intPart;
    if (decimals > 0)
        s += u'.' + fracPart;
    if (v < 0 && !isZeroDigits(intPart, fracPart))
        s.prepend(u'-');
    return s;
}

double round2(double v)
{
    // every computed price passes here: the common case without making
    // and reading a text; n / 100.0 is the double nearest to the decimal,
    // as reading it gives
    std::optional<quint64> n = roundedScaled(v, 2);
    if (!n)
        n = roundedScaledByText(v, 2);
    if (n) {
        const double rounded = double(*n) / 100.0;
        return v < 0 && *n != 0 ? -rounded : rounded;
    }
    return roundedDecimalText(v, 2).toDouble();
}

FloatFormat::FloatFormat(const QString &pattern, const QLocale &locale)
    : m_pattern(pattern)
    , m_group(locale.groupSeparator())
    , m_decimal(locale.decimalPoint())
    , m_minus(locale.negativeSign())
{
    // only the first section of a "pos;neg;zero" pattern is honoured
    const QString section = pattern.section(u';', 0, 0);
    const qsizetype dot = section.indexOf(u'.');
    const QString intPattern = dot < 0 ? section : section.left(dot);
    const QString fracPattern = dot < 0 ? QString() : section.mid(dot + 1);
    m_grouping = intPattern.contains(u',');
    m_minIntDigits = int(intPattern.count(u'0'));
    m_requiredDecimals = int(fracPattern.count(u'0'));
    m_maxDecimals = m_requiredDecimals + int(fracPattern.count(u'#'));
    m_singleCharSeparators = m_group.size() == 1 && m_decimal.size() == 1 && m_minus.size() == 1;
}

const char16_t *FloatFormat::writeCommon(char16_t *end, double v) const
{
    if (!m_singleCharSeparators || m_minIntDigits > kMaxFastIntDigits)
        return nullptr;
    const int decimals = m_maxDecimals;
    const std::optional<quint64> rounded = roundedScaled(v, decimals);
    if (!rounded)
        return nullptr;
    const quint64 n = *rounded;

    char16_t *p = end;
    quint64 integer = n / kIntPowersOfTen[decimals];
    quint64 fraction = n % kIntPowersOfTen[decimals];
    int fracCount = decimals;
    while (fracCount > m_requiredDecimals && fraction % 10 == 0) {
        fraction /= 10;
        --fracCount;
    }
    if (fracCount > 0) {
        for (int i = 0; i < fracCount; ++i, fraction /= 10)
            *--p = char16_t(u'0' + fraction % 10);
        *--p = m_decimal.front().unicode();
    }
    int shown = 0;
    while (integer != 0 || shown < m_minIntDigits) {
        if (m_grouping && shown > 0 && shown % 3 == 0)
            *--p = m_group.front().unicode();
        *--p = char16_t(u'0' + integer % 10);
        integer /= 10;
        ++shown;
    }
    if (shown == 0 && fracCount == 0)
        *--p = u'0';
    // trimming drops zeros only, so a value whose digits are not all zero
    // still shows one
    if (v < 0 && n != 0)
        *--p = m_minus.front().unicode();
    return p;
}

QString FloatFormat::format(double v) const
{
    QString out;
    appendTo(out, v);
    return out;
}

void FloatFormat::appendTo(QString &out, double v) const
{
    char16_t text[kCommonChars];
    if (const char16_t *first = writeCommon(std::end(text), v)) {
        out.append(reinterpret_cast<const QChar *>(first), std::end(text) - first);
        return;
    }
    if (!std::isfinite(v))
        v = 0.0;
    const int decimals = m_maxDecimals;

    // the rounded digits of |v|, integer part and fraction
    QVarLengthArray<char16_t, 32> intDigits;
    QVarLengthArray<char16_t, 32> fracDigits;
    if (const std::optional<quint64> rounded = roundedScaled(v, decimals)) {
        // the common case with separators of several characters
        const quint64 n = *rounded;
        quint64 integer = n / kIntPowersOfTen[decimals];
        quint64 fraction = n % kIntPowersOfTen[decimals];
        fracDigits.resize(decimals);
        for (int i = decimals - 1; i >= 0; --i, fraction /= 10)
            fracDigits[i] = char16_t(u'0' + fraction % 10);
        do {
            intDigits.append(char16_t(u'0' + integer % 10));
            integer /= 10;
        } while (integer != 0);
        std::reverse(intDigits.begin(), intDigits.end());
    } else {
        QString intPart, fracPart;
        roundedDigits(v, decimals, intPart, fracPart);
        for (QChar c : intPart)
            intDigits.append(c.unicode());
        for (QChar c : fracPart)
            fracDigits.append(c.unicode());
    }
    const int intCount = int(intDigits.size());
    int fracCount = int(fracDigits.size());

    while (fracCount > m_requiredDecimals && fracDigits[fracCount - 1] == u'0')
        --fracCount;
    bool allZero = true;
    for (int i = 0; i < intCount && allZero; ++i)
        allZero = intDigits[i] == u'0';
    for (int i = 0; i < fracCount && allZero; ++i)
        allZero = fracDigits[i] == u'0';
    const bool negative = v < 0 && !allZero;

    // strip leading zeros, then pad to the pattern's required digits
    int first = 0;
    while (first < intCount && intDigits[first] == u'0')
        ++first;
    const int significant = intCount - first;
    const int shown = qMax(significant, m_minIntDigits);
    const int groups = m_grouping && shown > 3 ? (shown - 1) / 3 : 0;

    // the text is written once into room of its exact length
    const qsizetype length = (negative ? m_minus.size() : 0) + shown + groups * m_group.size()
                             + (fracCount > 0 ? m_decimal.size() + fracCount : 0)
                             + (shown == 0 && fracCount == 0 ? 1 : 0);
    const qsizetype start = out.size();
    out.resize(start + length);
    QChar *o = out.data() + start;
    auto put = [&o](const QString &s) {
        for (QChar c : s)
            *o++ = c;
    };
    if (negative)
        put(m_minus);
    for (int i = 0; i < shown; ++i) {
        if (groups > 0 && i > 0 && (shown - i) % 3 == 0)
            put(m_group);
        const int digit = i - (shown - significant);
        *o++ = QChar(digit < 0 ? u'0' : intDigits[first + digit]);
    }
    if (fracCount > 0) {
        put(m_decimal);
        for (int i = 0; i < fracCount; ++i)
            *o++ = QChar(fracDigits[i]);
    }
    if (shown == 0 && fracCount == 0)
        *o++ = QChar(u'0');
}

// grids format thousands of cells with one pattern: prepare it once per thread
QString formatFloat(double v, const QString &pattern, const QLocale &locale)
{
    thread_local FloatFormat last;
    thread_local QLocale lastLocale;
    if (last.pattern() != pattern || pattern.isEmpty() || !(lastLocale == locale)) {
        last = FloatFormat(pattern, locale);
        lastLocale = locale;
    }
    return last.format(v);
}

} // namespace wire
