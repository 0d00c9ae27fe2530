#include "textchunkcache.h"

#include "client/widgets/dataset.h"

namespace widgets {

namespace {

// a QString over part of a shared buffer: it holds a reference to the
// whole buffer, and writing to it copies first as for any shared QString.
// The text must be followed by a NUL, which QString promises its readers.
QString sharedPart(const QString &buffer, qsizetype from, qsizetype length)
{
    if (length == 0)
        return QString();
    QStringPrivate &whole = const_cast<QString &>(buffer).data_ptr();
    QStringPrivate part(whole.d_ptr(), whole.data() + from, length);
    part.ref();
    return QString(std::move(part));
}

} // namespace

QString TextChunkCache::text(const DataSet &dataSet, int row, int field) const
{
    const Chunk &c = chunkFor(dataSet, row, field);
    const int i = row - c.firstRow;
    const int from = c.starts[size_t(i)];
    return sharedPart(c.texts, from, c.starts[size_t(i) + 1] - from - 1);
}

TextChunkCache::Chunk &TextChunkCache::chunkFor(const DataSet &dataSet, int row, int field) const
{
    const size_t slotCount = size_t(dataSet.fieldCount()) * 2;
    if (m_chunks.size() != slotCount)
        m_chunks.assign(slotCount, Chunk());
    const int firstRow = row - row % kRows;
    Chunk &c = m_chunks[size_t(field) * 2 + size_t(firstRow / kRows % 2)];
    if (c.firstRow == firstRow && c.field == field && c.generation == dataSet.textGeneration())
        return c;

    c.generation = dataSet.textGeneration();
    c.field = field;
    c.firstRow = firstRow;
    // the buffer is reused unless a cell handed out still shares it
    c.texts.resize(0);
    const int rows = std::min(kRows, dataSet.recordCount() - firstRow);
    for (int i = 0; i < rows; ++i) {
        c.starts[size_t(i)] = int(c.texts.size());
        dataSet.appendDisplayText(c.texts, firstRow + i, field);
        c.texts.append(QChar(u'\0'));
    }
    c.starts[size_t(rows)] = int(c.texts.size());
    return c;
}

void TextChunkCache::clear()
{
    m_chunks.clear();
}

} // namespace widgets
