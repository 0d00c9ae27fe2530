#pragma once

#include <QLocale>
#include <QString>

namespace wire {

// The decimal text of v rounded to `decimals` places, halves away from
// zero, with '.' as the separator ("1234.57"). Rounding works on the
// shortest text that reads back as v, so 1234.565 rounds up as a person
// expects although its binary value lies a hair below.
QString roundedDecimalText(double v, int decimals);

// Money rounding: two decimals, halves away from zero.
double round2(double v);

// Formats v with a display pattern such as "#,###,##0.00": '0' is a
// required digit, '#' an optional one, a ',' before the decimal point
// switches on digit grouping, '.' marks the decimal point. Separators and
// the minus sign come from the locale (Turkish: 1.234,57).
QString formatFloat(double v, const QString &pattern, const QLocale &locale);

// One display pattern prepared with its locale's separators, for
// formatting many values the same way (a grid column): formats exactly as
// formatFloat, without asking the locale or parsing the pattern again.
class FloatFormat
{
public:
    FloatFormat() = default;
    FloatFormat(const QString &pattern, const QLocale &locale);

    const QString &pattern() const { return m_pattern; }
    QString format(double v) const;
    // the same text, written at the end of out
    void appendTo(QString &out, double v) const;

    // The common case a grid meets (separators of one character, a value
    // of a few digits away from a half): the text written backwards so that
    // it ends just before end, with room for kCommonChars before it; returns
    // its first character, or nullptr for any other value or pattern.
    static constexpr int kCommonChars = 64;
    const char16_t *writeCommon(char16_t *end, double v) const;

private:
    // the integer digits the common case has room for
    static constexpr int kMaxFastIntDigits = 24;

    QString m_pattern;
    QString m_group;
    QString m_decimal;
    QString m_minus;
    bool m_grouping = false;
    bool m_singleCharSeparators = false;
    int m_minIntDigits = 0;
    int m_requiredDecimals = 0;
    int m_maxDecimals = 0;
};

} // namespace wire
