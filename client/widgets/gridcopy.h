#pragma once

#include <QString>

namespace widgets {

class DataGrid;

// The selected rows (the focused row when none is selected) as a
// spreadsheet takes them from the clipboard: a line of the visible
// columns' captions, then a line per row in the order shown; the visible
// columns in their visible order, each cell as the grid shows it (a
// picture or check box column gives its value), separated by tabs. Line
// breaks and tabs inside a cell become blanks.
QString selectedRowsText(const DataGrid &grid);

// Ctrl+C: that text to the clipboard; nothing when no row is selected
void copySelectedRows(const DataGrid &grid);

} // namespace widgets
