/*
 * Stores a table column by column in one byte array. A 12-byte header of four magic bytes, a
 * column count and a row count comes first, then one record per column with its name, type tag and
 * size. After that, each column has a null bitmap of one bit per row, a values area and, for texts
 * and blobs, a bytes area. PacketWriter fills per-column buffers cell by cell, row by row, and
 * finish joins them. Table::fromPacket checks a whole packet once, so its typed getters can read
 * cells straight from the packet's bytes, which the Table keeps. Dates travel as OLE day numbers
 * counted from the epoch below.
 */
#include "datapacket.h"

#include "bytes.h"
#include "utf8check.h"
#include "wireerror.h"

#include <QTimeZone>
#include <QtEndian>

#include <algorithm>
#include <cmath>
#include <cstring>

using namespace Qt::StringLiterals;

namespace wire {

namespace {

// Every packet must begin with these four bytes; fromPacket refuses any other start.
constexpr char kPacketMagic[4] = {'V', 'D', 'P', '\x02'};
// Four magic bytes plus the two u32 counts: 4 + 4 + 4.
constexpr int kHeaderSize = 12;
constexpr int kMaxColumns = 4096;
// Bounds the rows × columns a reader's callers may walk: a packet of all
// null cells spends one bit per cell.
constexpr quint64 kMaxCells = 50'000'000;

// Only tags 1 to 7 are accepted as column types.
bool isKnownFieldType(quint8 tag) { return tag >= 1 && tag <= 7; }

const QDateTime &oleEpoch()
{
    // A function-local static is built once, on first use, in a thread-safe way. OLE day 0 is this
    // midnight, so day 1.5 is noon of the next day.
    static const QDateTime epoch(QDate(1899, 12, 30), QTime(0, 0), Qt::UTC);
    return epoch;
}

} // namespace

QString fieldTypeName(FieldType type)
{
    switch (type) {
    case FieldType::Integer: return u"Integer"_s;
    case FieldType::LargeInt: return u"LargeInt"_s;
    case FieldType::Float: return u"Float"_s;
    case FieldType::Boolean: return u"Boolean"_s;
    case FieldType::String: return u"String"_s;
    case FieldType::DateTime: return u"DateTime"_s;
    case FieldType::Blob: return u"Blob"_s;
    }
    return u"?"_s;
}

// Dates are wall-clock values without a zone: they are computed in UTC so
// that no daylight-saving shift can move them.
double toOleDate(const QDateTime &dateTime)
{
    // The date and time are relabelled as UTC, not converted. Noon on the epoch day gives 43200000
    // ms, and 43200000 / 86400000 = 0.5.
    const QDateTime wall(dateTime.date(), dateTime.time(), Qt::UTC);
    const qint64 ms = oleEpoch().msecsTo(wall);
    return double(ms) / 86400000.0;
}

QDateTime oleDateAsUtc(double oleDate)
{
    // NaN, infinities and values beyond ±3 million days (about 8200 years) give an invalid
    // QDateTime instead of an overflowing millisecond count.
    if (!std::isfinite(oleDate) || std::fabs(oleDate) > 3.0e6)
        return QDateTime();
    const qint64 ms = qint64(std::llround(oleDate * 86400000.0));
    return oleEpoch().addMSecs(ms);
}

QDateTime fromOleDate(double oleDate)
{
    const QDateTime utc = oleDateAsUtc(oleDate);
    if (!utc.isValid())
        return utc;
    // Built with no zone argument, so the result is local time with the same wall-clock reading,
    // undoing toOleDate's relabelling.
    return QDateTime(utc.date(), utc.time());
}

// ---------------------------------------------------------------- Table

namespace {

// bytes of one cell of a fixed-width type; 0 for texts and blobs
int fixedWidth(FieldType type)
{
    switch (type) {
    case FieldType::Integer: return 4;
    case FieldType::LargeInt:
    case FieldType::Float:
    case FieldType::DateTime: return 8;
    case FieldType::Boolean: return 1;
    case FieldType::String:
    case FieldType::Blob: return 0;
    }
    return 0;
}

quint32 loadU32(const char *p)
{
    return qFromLittleEndian<quint32>(p);
}

// calls fn(row) for every row whose null bit is set
template<class Fn>
void forEachNull(const uchar *nulls, qsizetype bitmapBytes, Fn fn)
{
    // bits &= bits - 1 clears the lowest set bit, so the inner loop runs once per null, not once
    // per row. Byte 0x05 at index 2 calls fn(16) and fn(18).
    for (qsizetype i = 0; i < bitmapBytes; ++i) {
        for (uint bits = nulls[i]; bits != 0; bits &= bits - 1)
            fn(int(i * 8 + qCountTrailingZeroBits(bits)));
    }
}

bool allZero(const char *p, int n)
{
    for (int i = 0; i < n; ++i) {
        if (p[i] != 0)
            return false;
    }
    return true;
}

} // namespace

Table Table::fromPacket(const QByteArray &packet)
{
    ByteReader r(packet.constData(), packet.size(), u"veri paketi"_s);
    const char *magic = r.take(4);
    if (std::memcmp(magic, kPacketMagic, 4) != 0)
        r.fail(u"tanınmayan başlık"_s);
    const quint32 columns = r.u32();
    const quint32 rows = r.u32();
    if (columns > quint32(kMaxColumns))
        r.fail(u"çok fazla sütun (%1)"_s.arg(columns));
    // With no columns, the bitmap test below multiplies by zero and would let any row count pass.
    if (columns == 0 && rows != 0)
        r.fail(u"sütunsuz satır"_s);

    Table t;
    t.m_fields.reserve(columns);
    for (quint32 c = 0; c < columns; ++c) {
        FieldDef f;
        f.name = r.text16();
        if (f.name.isEmpty())
            r.fail(u"boş sütun adı"_s);
        const quint8 type = r.u8();
        if (!isKnownFieldType(type))
            r.fail(u"bilinmeyen sütun türü %1"_s.arg(type));
        f.type = FieldType(type);
        f.size = r.u32();
        // indexOf ignores case, so names that differ only in case are refused as duplicates.
        if (t.indexOf(f.name) >= 0)
            r.fail(u"yinelenen sütun adı %1"_s.arg(f.name));
        t.m_fields.append(f);
    }

    // every column needs at least its null bitmap: a row count the
    // remaining bytes cannot hold is refused before any column is read
    const qsizetype bitmap = qsizetype((quint64(rows) + 7) / 8);
    if (quint64(bitmap) * columns > quint64(r.remaining()))
        r.fail(u"satır sayısı (%1) veriyle uyuşmuyor"_s.arg(rows));
    if (quint64(rows) * quint64(columns) > kMaxCells)
        r.fail(u"çok fazla hücre (%1 satır × %2 sütun)"_s.arg(rows).arg(columns));
    if (quint64(packet.size()) >= 0xFFFFFFFFull)
        r.fail(u"paket çok büyük"_s);

    // The value fits in an int: with columns present, rows is at most kMaxCells, and with none it
    // is zero.
    const int n = int(rows);
    t.m_columns.resize(columns);
    for (quint32 c = 0; c < columns; ++c) {
        Column &col = t.m_columns[c];
        const FieldType type = t.m_fields[int(c)].type;
        // Each column's parts are read in the order finish writes them: bitmap, values, then the
        // bytes area for texts and blobs.
        col.nulls = reinterpret_cast<const uchar *>(r.take(bitmap));
        // unused bits of the bitmap must be clear, so that every packet
        // has exactly one reading
        if (rows % 8 != 0 && (col.nulls[bitmap - 1] >> (rows % 8)) != 0)
            r.fail(u"boş hücre işaretinde fazladan bit"_s);

        if (const int width = fixedWidth(type); width > 0) {
            // Rows is bounded by kMaxCells and width is at most 8, so the product cannot overflow;
            // take throws if fewer bytes remain.
            col.values = r.take(qsizetype(rows) * width);
            // a null cell's slot holds zeros, for the same reason
            bool nullsClear = true;
            forEachNull(col.nulls, bitmap, [&](int row) {
                nullsClear = nullsClear && allZero(col.values + qsizetype(row) * width, width);
            });
            if (!nullsClear)
                r.fail(u"boş hücrenin yeri sıfır olmalı"_s);
            if (type == FieldType::Boolean) {
                // OR-ing the upper seven bits of every byte lets one test after the loop catch any
                // value other than 0 or 1.
                uchar high = 0;
                for (int i = 0; i < n; ++i)
                    high |= uchar(col.values[i]) & 0xFE;
                if (high != 0)
                    r.fail(u"mantıksal değer 0 ya da 1 olmalı"_s);
            }
            continue;
        }

        // texts and blobs: one u32 end offset per row, then the bytes
        col.values = r.take(qsizetype(rows) * 4);
        // Ends may repeat but never fall. Ends 3, 3, 7 give cells of 3, 0 and 4 bytes.
        bool descending = false;
        if (n > 0) {
            for (int i = 1; i < n; ++i)
                descending |= loadU32(col.values + 4 * i) < loadU32(col.values + 4 * (i - 1));
        }
        if (descending)
            r.fail(u"hücre sonları sırasız"_s);
        // Because ends never fall, the last end is the size of the bytes area, and every end lies
        // within it. So variableCell never reads past the area.
        const quint32 total = n > 0 ? loadU32(col.values + 4 * (n - 1)) : 0;
        bool nullsEmpty = true;
        forEachNull(col.nulls, bitmap, [&](int row) {
            // A null cell must be empty, so its end equals the end before it.
            const quint32 begin = row > 0 ? loadU32(col.values + 4 * (row - 1)) : 0;
            nullsEmpty = nullsEmpty && loadU32(col.values + 4 * row) == begin;
        });
        if (!nullsEmpty)
            r.fail(u"boş hücrenin uzunluğu sıfır olmalı"_s);
        col.bytes = r.take(qsizetype(total));
        if (type == FieldType::String) {
            // the column's bytes are valid as a whole, and no cell begins
            // inside a character: then every cell is valid on its own
            if (!isValidUtf8Bulk(col.bytes, qsizetype(total)))
                r.fail(u"geçersiz UTF-8 metin"_s);
            bool splitsCharacter = false;
            // Only the n - 1 inner boundaries are checked, and an end equal to total has no byte
            // after it. A byte of form 10xxxxxx at a cell's start would split a character, such as
            // C4 9F cut between its two bytes.
            for (int i = 0; i + 1 < n; ++i) {
                const quint32 end = loadU32(col.values + 4 * i);
                splitsCharacter |= end < total && (uchar(col.bytes[end]) & 0xC0) == 0x80;
            }
            if (splitsCharacter)
                r.fail(u"geçersiz UTF-8 metin"_s);
        }
    }
    // Any byte left after the last column makes the packet invalid.
    r.expectEnd();
    t.m_rows = n;
    // The columns' pointers lead into this packet's data, so the Table keeps the packet to keep
    // them valid.
    t.m_packet = packet;
    return t;
}

// Searched one by one, ignoring case; -1 when no field matches.
int Table::indexOf(QStringView name) const
{
    for (int i = 0; i < m_fields.size(); ++i) {
        if (m_fields[i].name.compare(name, Qt::CaseInsensitive) == 0)
            return i;
    }
    return -1;
}

QByteArrayView Table::variableCell(int row, int col) const
{
    // Does no checks of its own. In this file it is reached only for String or Blob columns.
    const Column &c = m_columns[size_t(col)];
    const quint32 end = loadU32(c.values + 4 * qsizetype(row));
    const quint32 begin = row > 0 ? loadU32(c.values + 4 * qsizetype(row - 1)) : 0;
    return QByteArrayView(c.bytes + begin, qsizetype(end - begin));
}

QVariant Table::value(int row, int col) const
{
    // A null cell gives an invalid QVariant; non-null cells go through the typed getters below.
    if (isNull(row, col))
        return QVariant();
    switch (m_fields[col].type) {
    case FieldType::Integer: return intValue(row, col);
    case FieldType::LargeInt: return int64Value(row, col);
    case FieldType::Float: return floatValue(row, col);
    case FieldType::Boolean: return boolValue(row, col);
    case FieldType::String: return stringValue(row, col);
    case FieldType::DateTime: return fromOleDate(floatValue(row, col));
    case FieldType::Blob: return blobValue(row, col);
    }
    return QVariant();
}

qint32 Table::intValue(int row, int col) const
{
    if (isNull(row, col))
        return 0;
    switch (m_fields[col].type) {
    case FieldType::Integer: return qFromLittleEndian<qint32>(fixedCell(row, col, 4));
    case FieldType::LargeInt: return qint32(int64Value(row, col));
    // lround rounds halves away from zero, so 2.5 gives 3 and -2.5 gives -3.
    case FieldType::Float: return qint32(std::lround(floatValue(row, col)));
    case FieldType::Boolean: return boolValue(row, col) ? 1 : 0;
    // String, DateTime and Blob go through QVariant's conversion, which gives 0 for text that is
    // not a number.
    default: return value(row, col).toInt();
    }
}

qint64 Table::int64Value(int row, int col) const
{
    if (isNull(row, col))
        return 0;
    if (m_fields[col].type == FieldType::LargeInt)
        return qFromLittleEndian<qint64>(fixedCell(row, col, 8));
    // Every other type goes through intValue's 32-bit conversions.
    return intValue(row, col);
}

double Table::floatValue(int row, int col) const
{
    if (isNull(row, col))
        return 0.0;
    switch (m_fields[col].type) {
    case FieldType::Float:
    case FieldType::DateTime: {
        const quint64 bits = qFromLittleEndian<quint64>(fixedCell(row, col, 8));
        double v;
        std::memcpy(&v, &bits, sizeof v);
        return v;
    }
    case FieldType::Integer: return intValue(row, col);
    case FieldType::LargeInt: return double(int64Value(row, col));
    case FieldType::Boolean: return boolValue(row, col) ? 1.0 : 0.0;
    default: return value(row, col).toDouble();
    }
}

bool Table::boolValue(int row, int col) const
{
    if (isNull(row, col))
        return false;
    if (m_fields[col].type == FieldType::Boolean)
        return *fixedCell(row, col, 1) != 0;
    return intValue(row, col) != 0;
}

QByteArrayView Table::utf8View(int row, int col) const
{
    // The view points into the packet without copying or converting, so it is valid only while the
    // Table's packet is.
    if (m_fields[col].type != FieldType::String || isNull(row, col))
        return QByteArrayView();
    return variableCell(row, col);
}

QString Table::stringValue(int row, int col) const
{
    if (isNull(row, col))
        return QString();
    // No check is needed here: fromPacket validated every String column's bytes and cell
    // boundaries.
    if (m_fields[col].type == FieldType::String)
        return QString::fromUtf8(variableCell(row, col));
    // 'g' with 15 significant digits prints 0.1 as 0.1 rather than its longer exact binary
    // expansion.
    if (m_fields[col].type == FieldType::Float)
        return QString::number(floatValue(row, col), 'g', 15);
    return value(row, col).toString();
}

QByteArray Table::blobValue(int row, int col) const
{
    if (isNull(row, col))
        return QByteArray();
    if (m_fields[col].type == FieldType::Blob || m_fields[col].type == FieldType::String)
        return variableCell(row, col).toByteArray();
    return stringValue(row, col).toUtf8();
}

qsizetype Table::memoryBytes() const
{
    // Adds the packet's size to the reserved capacity of the two lists; heap memory owned by the
    // field names is not counted.
    return m_packet.size() + qsizetype(m_columns.capacity() * sizeof(Column))
           + qsizetype(m_fields.capacity() * sizeof(FieldDef));
}

// --------------------------------------------------------- PacketWriter

namespace {

// a fixed-width value as the packet stores it, little-endian
template<typename T>
void appendLittleEndian(std::string &out, T value)
{
    // memcpy then a reverse on big-endian hosts gives little-endian bytes on both. if constexpr
    // drops the reverse from little-endian builds.
    char bytes[sizeof(T)];
    std::memcpy(bytes, &value, sizeof(T));
    if constexpr (QSysInfo::ByteOrder == QSysInfo::BigEndian)
        std::reverse(bytes, bytes + sizeof(T));
    out.append(bytes, sizeof(T));
}

} // namespace

PacketWriter::PacketWriter(const QList<FieldDef> &fields)
    : m_fields(fields)
{
    if (fields.size() > kMaxColumns)
        throw WireError(u"Çok fazla sütun: %1."_s.arg(fields.size()));
    // names are checked here, so that a bad one is refused at once
    QByteArray header;
    ByteWriter w(header);
    for (const FieldDef &f : fields)
        w.text16(f.name);
    m_columns.resize(size_t(fields.size()));
}

void PacketWriter::beginCell(FieldType expected)
{
    // Checked first, because m_fields[m_col] would otherwise index an empty list.
    if (m_fields.isEmpty())
        throw WireError(u"Sütunsuz pakete değer eklenemez."_s);
    // refuse before writing anything, so a refused value leaves no trace
    const FieldDef &f = m_fields[m_col];
    // A wrong type throws before any byte is appended, so the writer stays on the same cell and
    // can take a correct value.
    if (f.type != expected)
        throw WireError(u"%1 sütunu %2 türünde; %3 değeri yazılamaz."_s
                            .arg(f.name, fieldTypeName(f.type), fieldTypeName(expected)));
}

void PacketWriter::endCell(bool isNull)
{
    std::string &nulls = m_columns[size_t(m_col)].nulls;
    // Each column starts a new bitmap byte every eighth row. Row 9 sets bit 1 of the column's
    // second byte.
    if (m_rows % 8 == 0)
        nulls.push_back('\0');
    if (isNull)
        nulls.back() = char(nulls.back() | char(1 << (m_rows & 7)));
    // Columns fill left to right, and the row count rises only when a row's last column is
    // written.
    if (++m_col == m_fields.size()) {
        m_col = 0;
        ++m_rows;
    }
}

void PacketWriter::appendVariable(const char *data, qsizetype size)
{
    ColumnBuffer &c = m_columns[size_t(m_col)];
    // The end offset is stored as a u32, so a column's bytes must stay below 4 GiB.
    if (quint64(c.bytes.size()) + quint64(size) >= 0xFFFFFFFFull)
        throw WireError(u"Değer 4 GiB sınırını aşıyor."_s);
    if (size > 0)
        c.bytes.append(data, size_t(size));
    // The end offset is written after the bytes are appended. A null or empty value therefore
    // repeats the previous end, the form fromPacket requires.
    appendLittleEndian(c.values, quint32(c.bytes.size()));
}

PacketWriter &PacketWriter::null()
{
    // Passing the column's own type lets a null go into any column; with no columns beginCell
    // throws.
    beginCell(m_fields.isEmpty() ? FieldType::String : m_fields[m_col].type);
    // Fixed-width nulls fill their slot with zeros, as fromPacket requires.
    if (const int width = fixedWidth(m_fields[m_col].type); width > 0)
        m_columns[size_t(m_col)].values.append(width, '\0');
    else
        appendVariable(nullptr, 0);
    endCell(true);
    return *this;
}

PacketWriter &PacketWriter::integer(qint32 v)
{
    beginCell(FieldType::Integer);
    appendLittleEndian(m_columns[size_t(m_col)].values, v);
    endCell();
    return *this;
}

PacketWriter &PacketWriter::largeInt(qint64 v)
{
    beginCell(FieldType::LargeInt);
    appendLittleEndian(m_columns[size_t(m_col)].values, v);
    endCell();
    return *this;
}

PacketWriter &PacketWriter::real(double v)
{
    beginCell(FieldType::Float);
    appendLittleEndian(m_columns[size_t(m_col)].values, v);
    endCell();
    return *this;
}

PacketWriter &PacketWriter::boolean(bool v)
{
    beginCell(FieldType::Boolean);
    m_columns[size_t(m_col)].values.push_back(char(v ? 1 : 0));
    endCell();
    return *this;
}

PacketWriter &PacketWriter::text(const QString &v)
{
    beginCell(FieldType::String);
    const QByteArray utf8 = v.toUtf8();
    appendVariable(utf8.constData(), utf8.size());
    endCell();
    return *this;
}

// Unlike the chained methods, a bad text returns false and leaves the writer on the same cell, so
// the caller can write null or another value there.
bool PacketWriter::tryUtf8Text(const char *data, qsizetype size)
{
    beginCell(FieldType::String);
    // a reader refuses the whole packet over one bad text
    if (!isValidUtf8Bulk(data, size))
        return false;
    appendVariable(data, size);
    endCell();
    return true;
}

PacketWriter &PacketWriter::dateTime(double oleDate)
{
    beginCell(FieldType::DateTime);
    appendLittleEndian(m_columns[size_t(m_col)].values, oleDate);
    endCell();
    return *this;
}

PacketWriter &PacketWriter::blob(const QByteArray &v)
{
    beginCell(FieldType::Blob);
    appendVariable(v.constData(), v.size());
    endCell();
    return *this;
}

PacketWriter &PacketWriter::value(const QVariant &v)
{
    if (m_fields.isEmpty())
        throw WireError(u"Sütunsuz pakete değer eklenemez."_s);
    // Both null and invalid QVariants become a null cell, whatever the column's type.
    if (v.isNull() || !v.isValid())
        return null();
    switch (m_fields[m_col].type) {
    case FieldType::Integer: return integer(v.toInt());
    case FieldType::LargeInt: return largeInt(v.toLongLong());
    case FieldType::Float: return real(v.toDouble());
    case FieldType::Boolean: return boolean(v.toBool());
    case FieldType::String: return text(v.toString());
    case FieldType::DateTime:
        // Dates, date-times and strings are passed on as a QDateTime. Any other type is taken as
        // an OLE day number, so 0.5 means noon on the epoch day.
        if (v.metaType().id() == QMetaType::QDateTime || v.metaType().id() == QMetaType::QDate
            || v.metaType().id() == QMetaType::QString)
            return dateTime(v.toDateTime());
        return dateTime(v.toDouble());
    case FieldType::Blob: return blob(v.toByteArray());
    }
    return *this;
}

QByteArray PacketWriter::finish()
{
    // A partly written last row would leave columns of different lengths.
    if (m_col != 0)
        throw WireError(u"Veri paketinin son satırı eksik."_s);
    qsizetype size = kHeaderSize;
    for (const ColumnBuffer &c : m_columns)
        size += c.nulls.size() + c.values.size() + c.bytes.size();
    QByteArray out;
    // The 64 bytes per field are room for the field records, which size does not count.
    out.reserve(size + 64 * m_fields.size());
    ByteWriter w(out);
    w.raw(kPacketMagic, 4);
    w.u32(quint32(m_fields.size()));
    w.u32(quint32(m_rows));
    for (const FieldDef &f : m_fields) {
        w.text16(f.name);
        w.u8(quint8(f.type));
        w.u32(f.size);
    }
    // Each column's bitmap, values and bytes follow one another, the order fromPacket reads them
    // in.
    for (const ColumnBuffer &c : m_columns) {
        for (const std::string *part : {&c.nulls, &c.values, &c.bytes})
            out.append(part->data(), qsizetype(part->size()));
    }
    return out;
}

} // namespace wire
