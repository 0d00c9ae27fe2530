/*
 * Builds clipboard text from a grid's selection. Selected rows, or the current row when none is
 * selected, are reduced to data rows by RowKindRole and sorted into view order with shownAt. Each
 * row is then read through filterText in the grid's visual column order. cellText flattens every
 * caption and cell so that tabs and line breaks stay separators only.
 */
#include "gridcopy.h"

#include "datagrid.h"
#include "gridcolumn.h"
#include "gridfilterproxy.h"

#include <QClipboard>
#include <QGuiApplication>
#include <QItemSelectionModel>
#include <QTreeView>

#include <algorithm>

using namespace Qt::StringLiterals;

namespace widgets {

namespace {

QString cellText(QString text)
{
    // "\r\n" is replaced before the single characters, so a Windows line break becomes one blank
    // rather than two.
    text.replace(u"\r\n"_s, u" "_s).replace(u'\r', u' ').replace(u'\n', u' ').replace(u'\t', u' ');
    return text.trimmed();
}

// where a row stands in the view: a grouped view's rows by their group first
QPair<int, int> shownAt(const QModelIndex &row)
{
    // A child row sorts by its group's top-level row, then its own row. A top-level row sorts by
    // its row with -1. Row 3 under group 2 gives (2,3); an ungrouped row 5 gives (5,-1).
    return row.parent().isValid() ? qMakePair(row.parent().row(), row.row()) : qMakePair(row.row(), -1);
}

} // namespace

QString selectedRowsText(const DataGrid &grid)
{
    const QTreeView *view = grid.view();
    const QAbstractItemModel *model = view->model();
    if (!model || !view->selectionModel())
        return QString();
    // selectedRows returns one index per fully selected row, in column 0.
    QModelIndexList rows = view->selectionModel()->selectedRows();
    if (rows.isEmpty() && view->currentIndex().isValid())
        rows << view->currentIndex().siblingAtColumn(0);
    rows.erase(std::remove_if(rows.begin(), rows.end(),
                              [](const QModelIndex &r) {
                                  return RowKind(r.data(RowKindRole).toInt()) != RowKind::Data;
                              }),
               rows.end());
    if (rows.isEmpty())
        return QString();
    std::sort(rows.begin(), rows.end(),
              [](const QModelIndex &a, const QModelIndex &b) { return shownAt(a) < shownAt(b); });

    const QList<int> columns = grid.visualColumns();
    QStringList lines;
    QStringList captions;
    for (int c : columns)
        captions << cellText(model->headerData(c, Qt::Horizontal).toString());
    lines << captions.join(u'\t');
    for (const QModelIndex &row : std::as_const(rows)) {
        QStringList cells;
        for (int c : columns)
            cells << cellText(filterText(row.siblingAtColumn(c)));
        lines << cells.join(u'\t');
    }
    // The text ends with a line break after the last row too.
    return lines.join(u'\n') + u'\n';
}

void copySelectedRows(const DataGrid &grid)
{
    const QString text = selectedRowsText(grid);
    // Empty text means no data row was picked, and the clipboard is left as it was.
    if (!text.isEmpty())
        QGuiApplication::clipboard()->setText(text);
}

} // namespace widgets
