/*
 * Holds a wire::Table with a hash of single-cell local edits on top, and turns cells into display
 * text for grids and exports. Reads go through value() or appendDisplayText(), which look in
 * m_edits first (keyed by key(row, col)) and fall back to the table. Text for unedited cells is
 * written straight from the table's stored values by local integer, date and UTF-8 writers, which
 * leave unusual cases to QDateTime, QStringDecoder or the prepared FloatFormat. Each change to
 * content, edits, formats or locale raises m_textGeneration. Content changes are announced by
 * reset or valueChanged, or held back as one pending reset while controls are disabled.
 */
#include "dataset.h"

#include "wire/decimal.h"
#include "wire/wireerror.h"

#include <QStringDecoder>

#include <algorithm>
#include <cmath>
#include <cstring>
#include <iterator>

using namespace Qt::StringLiterals;

namespace widgets {

using wire::FieldType;
using wire::Table;
using wire::WireError;
using wire::formatFloat;
using wire::fromOleDate;
using wire::oleDateAsUtc;

DataSet::DataSet(QObject *parent)
    : QObject(parent)
{}

void DataSet::setTable(Table table)
{
    // m_floatFormats is emptied rather than rebuilt: with m_formats cleared there is no pattern to
    // prepare, and appendDisplayText() checks its size before indexing it.
    ++m_textGeneration;
    m_table = std::move(table);
    m_edits.clear();
    m_formats.clear();
    m_floatFormats.clear();
    m_active = true;
    announceReset();
}

void DataSet::loadPacket(const QByteArray &packet)
{
    // Table::fromPacket runs before setTable() is entered, so if it throws, none of this object's
    // state has changed.
    setTable(Table::fromPacket(packet));
}

void DataSet::close()
{
    ++m_textGeneration;
    m_table = Table();
    m_edits.clear();
    m_formats.clear();
    m_floatFormats.clear();
    // Unlike setTable(), this leaves the dataset inactive, so hasRows() is false even for a later
    // check of an empty table.
    m_active = false;
    announceReset();
}

void DataSet::announceReset()
{
    // While controls are disabled the reset is only remembered; enableControls() emits a single
    // one, however many resets or posts came in between.
    if (m_disabled > 0) {
        m_resetPending = true;
        return;
    }
    emit reset();
}

int DataSet::locate(QStringView fieldName, const QVariant &wanted) const
{
    const int col = fieldIndex(fieldName);
    if (col < 0)
        return -1;
    // only a value that really is a number is compared as one: a text
    // like "abc" would otherwise read as 0 and match every zero
    bool wantedIsNumber = false;
    const double wantedNumber = wanted.toDouble(&wantedIsNumber);
    // Only fields other than String and Blob take part in the numeric comparison, so a String cell
    // "5" matches a wanted 5 only if QVariant::compare already calls them equivalent.
    const bool numericField = field(col).type != FieldType::String && field(col).type != FieldType::Blob;
    for (int row = 0; row < m_table.rowCount(); ++row) {
        const QVariant v = value(row, col);
        // An invalid (null) cell never matches, so a null cannot be located. Rows are scanned from
        // 0, so the first of several equal values wins.
        if (v.isValid() && QVariant::compare(v, wanted) == QPartialOrdering::Equivalent)
            return row;
        // numbers of different widths (int against double) still match
        bool cellIsNumber = false;
        if (v.isValid() && wantedIsNumber && numericField && v.toDouble(&cellIsNumber) == wantedNumber
            && cellIsNumber)
            return row;
    }
    return -1;
}

QVariant DataSet::value(int row, int col) const
{
    if (row < 0 || row >= m_table.rowCount() || col < 0 || col >= m_table.fieldCount())
        return QVariant();
    // An edit overrides the table even when it holds an invalid QVariant, so posting null hides a
    // table value. The isEmpty test skips the hash lookup for an unedited dataset.
    if (!m_edits.isEmpty()) {
        const auto it = m_edits.constFind(key(row, col));
        if (it != m_edits.constEnd())
            return *it;
    }
    return m_table.value(row, col);
}

bool DataSet::isNull(int row, int col) const
{
    return !value(row, col).isValid();
}

void DataSet::post(int row, int col, const QVariant &v)
{
    // Unlike value(), a cell out of range is an error here, not an empty result.
    if (row < 0 || row >= m_table.rowCount() || col < 0 || col >= m_table.fieldCount())
        throw WireError(u"Düzenlenecek hücre yok: satır %1, sütun %2."_s.arg(row).arg(col));
    QVariant converted;
    // An invalid or null input skips conversion and stores an invalid QVariant, which value() then
    // reports as a null cell.
    if (v.isValid() && !v.isNull()) {
        // ok starts true because the Boolean, String and Blob conversions never set it.
        bool ok = true;
        switch (field(col).type) {
        // An empty text becomes a null Integer instead of failing toInt(); "abc" still fails and
        // throws below. LargeInt has no such case, so an empty text throws there.
        case FieldType::Integer: converted = v.toString().isEmpty() ? QVariant() : QVariant(v.toInt(&ok)); break;
        case FieldType::LargeInt: converted = QVariant(v.toLongLong(&ok)); break;
        case FieldType::Float: converted = QVariant(v.toDouble(&ok)); break;
        case FieldType::Boolean: converted = QVariant(v.toBool()); break;
        case FieldType::String: converted = QVariant(v.toString()); break;
        case FieldType::DateTime:
            converted = v.canConvert<QDateTime>() ? QVariant(v.toDateTime()) : QVariant(fromOleDate(v.toDouble(&ok)));
            break;
        case FieldType::Blob: converted = QVariant(v.toByteArray()); break;
        }
        if (!ok)
            throw WireError(u"%1 alanına \"%2\" yazılamaz."_s.arg(field(col).name, v.toString()));
    }
    // Inserting replaces an earlier edit of the same cell; edits last until setTable() or close()
    // clears them.
    m_edits.insert(key(row, col), converted);
    ++m_textGeneration;
    // While disabled, the single-cell signal is folded into the pending reset, so a view gets one
    // reset rather than a burst of valueChanged.
    if (m_disabled > 0)
        m_resetPending = true;
    else
        emit valueChanged(row, col);
}

void DataSet::setDisplayFormat(int col, const QString &pattern)
{
    ++m_textGeneration;
    // The pattern is kept even for a column outside the current table; prepareFloatFormats()
    // rebuilds the prepared form of every column, not just this one.
    m_formats.insert(col, pattern);
    prepareFloatFormats();
}

void DataSet::setFloatDisplayFormat(const QString &pattern)
{
    ++m_textGeneration;
    // Only the current table's Float columns get the pattern, and setTable() clears m_formats, so
    // a later load starts without it.
    for (int col = 0; col < fieldCount(); ++col) {
        if (field(col).type == FieldType::Float)
            m_formats.insert(col, pattern);
    }
    prepareFloatFormats();
}

void DataSet::setLocale(const QLocale &locale)
{
    ++m_textGeneration;
    m_locale = locale;
    // Each FloatFormat is built with the locale, so a locale change rebuilds them all.
    prepareFloatFormats();
}

void DataSet::prepareFloatFormats()
{
    // Every slot is first reset to a default FloatFormat, so a column whose pattern was set to
    // empty loses its old prepared form; the vector ends with exactly fieldCount() entries.
    m_floatFormats.assign(size_t(fieldCount()), wire::FloatFormat());
    for (auto it = m_formats.constBegin(); it != m_formats.constEnd(); ++it) {
        if (it.key() >= 0 && it.key() < fieldCount() && !it.value().isEmpty())
            m_floatFormats[size_t(it.key())] = wire::FloatFormat(it.value(), m_locale);
    }
}

namespace {

// days since 1 January 1970 to a calendar date (H. Hinnant's algorithm)
void civilFromDays(qint64 z, qint64 &year, int &month, int &day)
{
    z += 719468;
    // For negative z the subtraction makes the division round toward minus infinity, so days
    // before the epoch fall into the earlier era. For z = 0 the result is year 1970, month 1, day
    // 1.
    const qint64 era = (z >= 0 ? z : z - 146096) / 146097;
    const qint64 doe = z - era * 146097;
    const qint64 yoe = (doe - doe / 1460 + doe / 36524 - doe / 146096) / 365;
    const qint64 doy = doe - (365 * yoe + yoe / 4 - yoe / 100);
    const qint64 mp = (5 * doy + 2) / 153;
    day = int(doy - (153 * mp + 2) / 5 + 1);
    month = int(mp < 10 ? mp + 3 : mp - 9);
    // month ends up 1 to 12; January and February of the shifted count belong to the next calendar
    // year, hence the +1.
    year = yoe + era * 400 + (month <= 2 ? 1 : 0);
}

void putDigits(char16_t *&out, qint64 value, int width)
{
    // Writes right to left with zero padding, so putDigits(out, 5, 2) writes "05"; digits beyond
    // width are dropped. out is then moved past the field.
    for (int i = width - 1; i >= 0; --i, value /= 10)
        out[i] = char16_t(u'0' + value % 10);
    out += width;
}

constexpr int kIntegerChars = 20; // "-9223372036854775808"

// the digits written backwards into a buffer on the stack, then copied
char16_t *writeInteger(char16_t *out, qint64 value)
{
    char16_t digits[kIntegerChars];
    char16_t *first = std::end(digits);
    // Negating in unsigned arithmetic keeps the smallest qint64 from overflowing; its 19 digits
    // and sign still fit kIntegerChars.
    quint64 magnitude = value < 0 ? 0 - quint64(value) : quint64(value);
    do {
        *--first = char16_t(u'0' + magnitude % 10);
        magnitude /= 10;
    } while (magnitude != 0);
    if (value < 0)
        *--first = u'-';
    // Returns the position after the last unit written; for -42 that is three units, "-42".
    return std::copy(first, std::end(digits), out);
}

void appendInteger(QString &out, qint64 value)
{
    char16_t text[kIntegerChars];
    out.append(reinterpret_cast<const QChar *>(text), writeInteger(text, value) - text);
}

// Decoded into out, which has room for utf8.size() code units: UTF-8 never
// takes fewer bytes than UTF-16 takes code units. A table's texts were
// checked when it was read, so well-formed sequences are decoded here
// directly, which is several times faster than a general decoder on short
// cells; anything else is left to Qt's decoder from there on, which
// replaces what it cannot read.
char16_t *writeUtf8(char16_t *o, QByteArrayView utf8)
{
    const auto *b = reinterpret_cast<const uchar *>(utf8.data());
    const uchar *const e = b + utf8.size();
    auto continues = [](uchar c) { return (c & 0xC0) == 0x80; };
    while (b < e) {
        // eight plain ASCII bytes at a time: most of a stock's name
        if (e - b >= 8) {
            quint64 word;
            std::memcpy(&word, b, sizeof word);
            if ((word & 0x8080808080808080ULL) == 0) {
                for (int i = 0; i < 8; ++i)
                    o[i] = b[i];
                o += 8;
                b += 8;
                continue;
            }
        }
        const uchar c = *b;
        if (c < 0x80) {
            *o++ = c;
            ++b;
        } else if ((c & 0xE0) == 0xC0 && c >= 0xC2 && e - b >= 2 && continues(b[1])) {
            *o++ = char16_t(((c & 0x1F) << 6) | (b[1] & 0x3F));
            b += 2;
        } else if ((c & 0xF0) == 0xE0 && e - b >= 3 && continues(b[1]) && continues(b[2])) {
            const char16_t unit = char16_t(((c & 0x0F) << 12) | ((b[1] & 0x3F) << 6) | (b[2] & 0x3F));
            if (unit < 0x800 || QChar::isSurrogate(unit))
                break; // overlong or a surrogate: the general decoder's case
            *o++ = unit;
            b += 3;
        } else {
            break; // four bytes or anything unexpected
        }
    }
    if (b < e) {
        // Everything from the first sequence the loop declined goes to a stateless decoder, which
        // writes on from o in the same room.
        QStringDecoder decoder(QStringDecoder::Utf8, QStringDecoder::Flag::Stateless);
        o = reinterpret_cast<char16_t *>(
            decoder.appendToBuffer(reinterpret_cast<QChar *>(o), QByteArrayView(b, e - b)));
    }
    return o;
}

void appendUtf8(QString &out, QByteArrayView utf8)
{
    const qsizetype start = out.size();
    // The string first grows by the byte count, the most units the text can need, then truncate()
    // cuts it to what writeUtf8 actually wrote.
    out.resize(start + utf8.size());
    char16_t *const room = reinterpret_cast<char16_t *>(out.data()) + start;
    out.truncate(start + (writeUtf8(room, utf8) - room));
}

QString dateTimeText(const QDateTime &dt)
{
    // Exact midnight shows the date alone, the same rule dateChars() follows.
    if (dt.time() == QTime(0, 0))
        return dt.date().toString(u"dd.MM.yyyy");
    return dt.toString(u"dd.MM.yyyy HH:mm:ss");
}

constexpr int kDateChars = 19; // "dd.MM.yyyy HH:mm:ss"

// A DateTime cell's text for the years 1000 to 9999, written into text;
// its length, 0 for a value no date can hold, -1 for another year (which
// QDateTime writes).
int dateChars(double oleDate, char16_t (&text)[kDateChars])
{
    constexpr qint64 kMsPerDay = 86400000;
    constexpr qint64 kOleEpochFromUnix = -25569; // 30 December 1899
    // A NaN, an infinity or a value past this bound gives length 0, so appendDateText() appends
    // nothing and dateText() returns an empty string.
    if (!std::isfinite(oleDate) || std::fabs(oleDate) > 3.0e6)
        return 0;
    // the same millisecond as oleDateAsUtc, without building a QDateTime
    const qint64 ms = qint64(std::llround(oleDate * 86400000.0));
    // Division is floored so msOfDay is never negative: oleDate -0.25 gives ms -21,600,000, days
    // -1 and msOfDay 64,800,000, which is 18:00:00.
    const qint64 days = ms >= 0 ? ms / kMsPerDay : -((-ms + kMsPerDay - 1) / kMsPerDay);
    const qint64 msOfDay = ms - days * kMsPerDay;
    qint64 year = 0;
    int month = 0, day = 0;
    // Adding the offset turns OLE days into days since 1970: 25569.5 gives days 25569 and msOfDay
    // 43,200,000, written as "01.01.1970 12:00:00", 19 units.
    civilFromDays(days + kOleEpochFromUnix, year, month, day);
    // A year needing other than four digits returns -1, so the caller falls back to QDateTime's
    // formatting.
    if (year < 1000 || year > 9999)
        return -1;
    char16_t *end = text;
    putDigits(end, day, 2);
    *end++ = u'.';
    putDigits(end, month, 2);
    *end++ = u'.';
    putDigits(end, year, 4);
    // Exact midnight writes only the 10-unit date; milliseconds below a whole second are cut off,
    // not rounded.
    if (msOfDay != 0) {
        const qint64 seconds = msOfDay / 1000;
        *end++ = u' ';
        putDigits(end, seconds / 3600, 2);
        *end++ = u':';
        putDigits(end, seconds / 60 % 60, 2);
        *end++ = u':';
        putDigits(end, seconds % 60, 2);
    }
    return int(end - text);
}

void appendDateText(QString &out, double oleDate)
{
    char16_t text[kDateChars];
    const int length = dateChars(oleDate, text);
    // A length of 0 falls to the else branch and appends nothing.
    if (length < 0)
        out += dateTimeText(oleDateAsUtc(oleDate));
    else
        out.append(reinterpret_cast<const QChar *>(text), length);
}

} // namespace

QString DataSet::dateText(double oleDate)
{
    QString out;
    appendDateText(out, oleDate);
    return out;
}

QString DataSet::editedDisplayText(int row, int col, const QVariant &v) const
{
    Q_UNUSED(row);
    if (!v.isValid())
        return QString();
    switch (field(col).type) {
    case FieldType::Float: {
        // Edited Float cells use the raw pattern through formatFloat, not the prepared FloatFormat
        // that unedited cells use.
        const QString pattern = m_formats.value(col);
        if (!pattern.isEmpty())
            return formatFloat(v.toDouble(), pattern, m_locale);
        return m_locale.toString(v.toDouble(), 'g', 15);
    }
    case FieldType::Integer:
    case FieldType::LargeInt: return QString::number(v.toLongLong());
    case FieldType::Boolean: return v.toBool() ? u"True"_s : u"False"_s;
    case FieldType::DateTime: return dateTimeText(v.toDateTime());
    case FieldType::String: return v.toString();
    case FieldType::Blob: return QString();
    }
    return QString();
}

// Read straight from the packet: a grid asks for every visible cell on
// every paint, and an export for every cell.
QString DataSet::displayText(int row, int col) const
{
    QString out;
    appendDisplayText(out, row, col);
    return out;
}

void DataSet::appendDisplayText(QString &out, int row, int col) const
{
    if (row < 0 || row >= m_table.rowCount() || col < 0 || col >= m_table.fieldCount())
        return;
    // An edited cell takes the slower path through editedDisplayText(), which builds a QString for
    // each call.
    if (!m_edits.isEmpty()) {
        const auto it = m_edits.constFind(key(row, col));
        if (it != m_edits.constEnd()) {
            out += editedDisplayText(row, col, *it);
            return;
        }
    }
    // A null cell appends nothing, so its text is empty.
    if (m_table.isNull(row, col))
        return;
    switch (field(col).type) {
    case FieldType::Float: {
        const double v = m_table.floatValue(row, col);
        // The size check covers the time after setTable(), when m_floatFormats is empty until a
        // format or locale is set.
        if (size_t(col) < m_floatFormats.size() && !m_floatFormats[size_t(col)].pattern().isEmpty())
            m_floatFormats[size_t(col)].appendTo(out, v);
        else
            out += m_locale.toString(v, 'g', 15);
        return;
    }
    case FieldType::Integer: appendInteger(out, m_table.intValue(row, col)); return;
    case FieldType::LargeInt: appendInteger(out, m_table.int64Value(row, col)); return;
    case FieldType::Boolean: out += m_table.boolValue(row, col) ? u"True"_s : u"False"_s; return;
    case FieldType::DateTime: appendDateText(out, m_table.floatValue(row, col)); return;
    case FieldType::String: appendUtf8(out, m_table.utf8View(row, col)); return;
    case FieldType::Blob: return;
    }
}

void DataSet::appendFieldTexts(QString &out, int col, int firstRow, int count, int *starts) const
{
    const FieldType type = field(col).type;
    // money is the prepared format of a Float column with a pattern; a Float column without one
    // has no direct writer, since its fallback goes through QLocale.
    const wire::FloatFormat *money = type == FieldType::Float && size_t(col) < m_floatFormats.size()
                                             && !m_floatFormats[size_t(col)].pattern().isEmpty()
                                         ? &m_floatFormats[size_t(col)]
                                         : nullptr;
    // An edit anywhere in the dataset, or a Boolean, Blob or unformatted Float column, sends each
    // row through appendDisplayText() instead, with the same starts and NUL layout.
    const bool direct = m_edits.isEmpty()
                        && (type == FieldType::String || type == FieldType::Integer
                            || type == FieldType::LargeInt || type == FieldType::DateTime || money);
    if (!direct) {
        for (int i = 0; i < count; ++i) {
            starts[i] = int(out.size());
            appendDisplayText(out, firstRow + i, col);
            out.append(QChar(u'\0'));
        }
        starts[count] = int(out.size());
        return;
    }

    // the texts are written straight into out, grown when a cell needs
    // more room than is left, and cut to what was written at the end
    qsizetype used = out.size();
    // 16 units per row is only a starting size; room() grows the string when a cell needs more.
    out.resize(used + qsizetype(count) * 16);
    auto room = [&out, &used](qsizetype needed) {
        if (used + needed > out.size())
            out.resize(std::max(used + needed, out.size() * 2));
        return reinterpret_cast<char16_t *>(out.data()) + used;
    };
    auto copied = [&room](const char16_t *first, const char16_t *last) {
        // The extra unit leaves space for the NUL written after each cell.
        return std::copy(first, last, room(last - first + 1));
    };
    // a value the direct writers leave to the general formatting
    auto copiedText = [&copied](const QString &text) {
        const auto *first = reinterpret_cast<const char16_t *>(text.constData());
        return copied(first, first + text.size());
    };
    for (int i = 0; i < count; ++i) {
        const int row = firstRow + i;
        // For rows "ab", null, "12" written into an empty out, the text is "ab\0", "\0", "12\0"
        // and starts becomes {0, 3, 4, 7}.
        starts[i] = int(used);
        char16_t *p = nullptr;
        if (m_table.isNull(row, col)) {
            // A null cell gets only its NUL.
            p = room(1);
        } else if (type == FieldType::String) {
            const QByteArrayView utf8 = m_table.utf8View(row, col);
            p = writeUtf8(room(utf8.size() + 1), utf8);
        } else if (type == FieldType::Integer) {
            p = writeInteger(room(kIntegerChars + 1), m_table.intValue(row, col));
        } else if (type == FieldType::LargeInt) {
            p = writeInteger(room(kIntegerChars + 1), m_table.int64Value(row, col));
        } else if (type == FieldType::DateTime) {
            char16_t text[kDateChars];
            const double v = m_table.floatValue(row, col);
            const int length = dateChars(v, text);
            p = length >= 0 ? copied(text, text + length) : copiedText(dateTimeText(oleDateAsUtc(v)));
        } else {
            char16_t text[wire::FloatFormat::kCommonChars];
            const double v = m_table.floatValue(row, col);
            // writeCommon writes backwards so that the text ends at the end of the buffer, and
            // returns its first unit, or null when the value needs the general format().
            const char16_t *first = money->writeCommon(std::end(text), v);
            p = first ? copied(first, std::end(text)) : copiedText(money->format(v));
        }
        *p++ = u'\0';
        // used is measured from the buffer's start after writing, since room() may have moved it
        // during this row.
        used = p - reinterpret_cast<const char16_t *>(out.constData());
    }
    starts[count] = int(used);
    // Drops whatever of the growth was not written.
    out.truncate(used);
}

QString DataSet::displayText(int row, QStringView fieldName) const
{
    const int col = fieldIndex(fieldName);
    // A missing field or a row out of range returns an empty string before the (int, int) overload
    // is reached.
    if (row < 0 || row >= recordCount() || col < 0)
        return QString();
    return displayText(row, col);
}

void DataSet::disableControls()
{
    // Calls nest, and each needs a matching enableControls().
    ++m_disabled;
}

void DataSet::enableControls()
{
    // An unmatched call is ignored, so the counter never goes negative.
    if (m_disabled == 0)
        return;
    if (--m_disabled == 0 && m_resetPending) {
        m_resetPending = false;
        // Only the outermost enable emits, and only if a reset or a post arrived while disabled.
        emit reset();
    }
}

} // namespace widgets
