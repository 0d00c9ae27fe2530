#pragma once

#include "client/widgets/datagrid.h"
#include "client/widgets/datasetmodel.h"

#include <QAbstractButton>
#include <QAbstractItemModel>
#include <QFontMetrics>
#include <QHeaderView>
#include <QLabel>
#include <QRegularExpression>
#include <QStyle>
#include <QTreeView>

// What the person at the screen cannot read: numbers, quantities and dates
// whose text does not fit the place they are drawn in. The widths are asked
// of the fonts the texts are drawn with, not read off pixels.
namespace screenfit {

// money, quantities, percentages, discount chains and dates
inline bool looksNumeric(const QString &text)
{
    static const QRegularExpression numeric(QStringLiteral(R"(^\s*[-+]?[\d.,:/% +]*\d[\d.,:/% +]*\s*$)"));
    return numeric.match(text).hasMatch();
}

inline QString headerOf(const QTreeView *view, int column)
{
    return view->model()->headerData(column, Qt::Horizontal).toString().simplified();
}

// the cells of the rows in view whose numeric text is wider than the room
// the item delegate gives it
inline QStringList clippedCells(const QString &where, const widgets::DataGrid &grid)
{
    QStringList out;
    const QTreeView *view = grid.view();
    const QAbstractItemModel *model = view->model();
    if (!model)
        return out;
    // the room the style leaves beside a cell's text, on each side
    const int margin = view->style()->pixelMetric(QStyle::PM_FocusFrameHMargin, nullptr, view) + 1;
    const QRect shown = view->viewport()->rect();
    for (int row = 0; row < model->rowCount(); ++row) {
        for (int column = 0; column < model->columnCount(); ++column) {
            if (view->isColumnHidden(column))
                continue;
            const QModelIndex index = model->index(row, column);
            const QRect cell = view->visualRect(index);
            if (!cell.isValid() || !shown.intersects(cell))
                continue;
            // a code of digits (an OEM number) is text: a field's own type
            // says whether it holds figures; a computed column is judged by
            // its text
            const widgets::DataSetModel *cells = grid.model();
            if (column < cells->columnCount() && cells->fieldColumn(column) >= 0 && !cells->holdsFigures(column))
                continue;
            const QString text = index.data(Qt::DisplayRole).toString();
            if (text.isEmpty() || !looksNumeric(text))
                continue;
            const QVariant fontData = index.data(Qt::FontRole);
            const QFont font = fontData.isValid() ? fontData.value<QFont>() : view->font();
            const int needed = QFontMetrics(font).horizontalAdvance(text) + 2 * margin;
            if (needed > cell.width())
                out << QStringLiteral("%1, \"%2\": \"%3\" needs %4 px, has %5")
                           .arg(where, headerOf(view, column), text)
                           .arg(needed)
                           .arg(cell.width());
        }
    }
    return out;
}

// labels showing a number and buttons whose caption is wider than they are
inline QStringList clippedTexts(const QString &where, const QWidget &window)
{
    QStringList out;
    for (const QLabel *label : window.findChildren<QLabel *>()) {
        if (!label->isVisibleTo(&window) || label->wordWrap() || !looksNumeric(label->text()))
            continue;
        const int needed = label->fontMetrics().horizontalAdvance(label->text());
        if (needed > label->contentsRect().width())
            out << QStringLiteral("%1, label %2: \"%3\" needs %4 px, has %5")
                       .arg(where, label->objectName(), label->text())
                       .arg(needed)
                       .arg(label->contentsRect().width());
    }
    for (const QAbstractButton *button : window.findChildren<QAbstractButton *>()) {
        if (!button->isVisibleTo(&window) || button->text().isEmpty())
            continue;
        if (button->sizeHint().width() > button->width())
            out << QStringLiteral("%1, button \"%2\" needs %3 px, has %4")
                       .arg(where, button->text())
                       .arg(button->sizeHint().width())
                       .arg(button->width());
    }
    return out;
}

// everything above, for every grid shown in the window
inline QStringList clipped(const QString &where, const QWidget &window)
{
    QStringList out;
    for (const widgets::DataGrid *grid : window.findChildren<widgets::DataGrid *>()) {
        if (grid->isVisibleTo(&window))
            out << clippedCells(where, *grid);
    }
    out << clippedTexts(where, window);
    return out;
}

} // namespace screenfit
