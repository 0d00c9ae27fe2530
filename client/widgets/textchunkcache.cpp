#include "textchunkcache.h"

namespace widgets {

// a QString over part of the shared buffer: it holds a reference to the
// whole buffer, and writing to it copies first as for any shared QString.
// The text is followed by a NUL, which QString promises its readers.
QString TextChunkCache::Chunk::cellText(int i) const
{
    const int from = starts[size_t(i)];
    const qsizetype length = starts[size_t(i) + 1] - from - 1;
    if (length == 0)
        return QString();
    QStringPrivate &whole = const_cast<QString &>(texts).data_ptr();
    QStringPrivate part(whole.d_ptr(), whole.data() + from, length);
    part.ref();
    return QString(std::move(part));
}

const TextChunkCache::Chunk &TextChunkCache::format(const DataSet &dataSet, int firstRow, int field) const
{
    const size_t slotCount = size_t(dataSet.fieldCount()) * 2;
    if (m_chunks.size() != slotCount)
        m_chunks.assign(slotCount, Chunk());
    Chunk &c = m_chunks[slotOf(firstRow, field)];
    c.generation = dataSet.textGeneration();
    c.field = field;
    c.firstRow = firstRow;
    // the buffer is reused unless a cell handed out still shares it
    c.texts.resize(0);
    const int rows = std::min(kRows, dataSet.recordCount() - firstRow);
    dataSet.appendFieldTexts(c.texts, field, firstRow, rows, c.starts.data());
    return c;
}

void TextChunkCache::clear()
{
    m_chunks.clear();
}

} // namespace widgets
