#pragma once

#include "client/widgets/dataset.h"

#include <QString>

#include <array>
#include <vector>

namespace widgets {

// The display texts of a dataset's cells, formatted a chunk of rows of one
// field at a time into one buffer that every cell's QString shares (one
// reference more, no allocation of its own). A view repainting, a filter,
// a best fit or an export reading every cell then costs one allocation per
// chunk instead of one per cell. Two chunks per field are kept, the one
// read and the one before it, so the memory does not grow with the rows and
// reading a row across all fields never evicts a chunk still being read.
//
// A chunk is valid for the dataset's text generation it was formatted in;
// any change of content, edits, formats or locale makes it be formatted
// again when next read.
class TextChunkCache
{
public:
    static constexpr int kRows = 64; // a power of two

    // what dataSet.displayText(row, field) returns, for a row and field
    // in range; inline, as views and exports ask for every cell
    QString text(const DataSet &dataSet, int row, int field) const
    {
        const int firstRow = row & ~(kRows - 1);
        const size_t slot = slotOf(firstRow, field);
        if (slot < m_chunks.size()) {
            const Chunk &c = m_chunks[slot];
            if (c.firstRow == firstRow && c.field == field && c.generation == dataSet.textGeneration())
                return c.cellText(row - firstRow);
        }
        return format(dataSet, firstRow, field).cellText(row - firstRow);
    }
    void clear();

private:
    struct Chunk
    {
        quint64 generation = 0;
        int field = -1;
        int firstRow = -1;
        QString texts; // each text followed by a NUL, as QString keeps its own
        std::array<int, kRows + 1> starts{};

        QString cellText(int i) const;
    };

    static size_t slotOf(int firstRow, int field) { return size_t(field) * 2 + size_t(firstRow / kRows % 2); }
    const Chunk &format(const DataSet &dataSet, int firstRow, int field) const;

    mutable std::vector<Chunk> m_chunks;
};

} // namespace widgets
