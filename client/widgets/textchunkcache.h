#pragma once

#include <QString>

#include <array>
#include <vector>

namespace widgets {

class DataSet;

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
    // what dataSet.displayText(row, field) returns, for a row and field
    // in range
    QString text(const DataSet &dataSet, int row, int field) const;
    void clear();

    static constexpr int kRows = 64;

private:
    struct Chunk
    {
        quint64 generation = 0;
        int field = -1;
        int firstRow = -1;
        QString texts; // each text followed by a NUL, as QString keeps its own
        std::array<int, kRows + 1> starts{};
    };

    Chunk &chunkFor(const DataSet &dataSet, int row, int field) const;

    mutable std::vector<Chunk> m_chunks;
};

} // namespace widgets
