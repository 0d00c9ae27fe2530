/*
 * Provides the parts a DataGrid is built from: an item delegate, a horizontal header, the tree
 * view and a summary footer. Each part holds the DataGrid and asks it for the model, the filter
 * proxy, footer lines and notifications. The delegate paints group and footer rows and each
 * column's presentation, with a fast path for plain one-line text. The view draws group bands,
 * grid lines and a row indicator strip, toggles groups and runs incremental search. The header
 * wraps long captions and draws filter buttons that open the grid's filter menu. The footer paints
 * summary lines under the header's visible sections.
 */
#include "gridparts.h"

#include "datagrid.h"
#include "datasetmodel.h"
#include "gridfilterproxy.h"
#include "groupingmodel.h"

#include <QApplication>
#include <QMouseEvent>
#include <QPainter>
#include <QPainterPath>
#include <QScrollBar>
#include <QStyleOptionHeader>
#include <QTextLayout>

namespace widgets {

namespace {

// An index without this role gives 0, which is RowKind::Data.
RowKind kindOf(const QModelIndex &index)
{
    return RowKind(index.data(RowKindRole).toInt());
}

// A cell whose text fits on one line, drawn as the style draws an item
// view item but with its text laid out once: the style lays it out three
// times (to place it, to elide it, to draw it), which was most of a grid's
// first paint after each load. False, with nothing drawn, for any other
// cell: with a check box or a picture, text on more lines or elided, an
// editor, or the focus frame.
bool drawOneLineText(QPainter *painter, const QStyleOptionViewItem &opt, const QStyle *style)
{
    // Check indicators and decorations have their own layout in the style, so cells with them
    // never take the fast path.
    constexpr auto kOwnParts = QStyleOptionViewItem::HasCheckIndicator | QStyleOptionViewItem::HasDecoration;
    if ((opt.features & kOwnParts) || (opt.state & (QStyle::State_HasFocus | QStyle::State_Editing))
        || opt.text.contains(u'\n') || opt.text.contains(QChar::LineSeparator))
        return false;
    // The text is inset on each side by the style's focus frame horizontal margin plus one pixel.
    const int margin = style->pixelMetric(QStyle::PM_FocusFrameHMargin, nullptr, opt.widget) + 1;
    const QRect textRect = opt.rect.adjusted(margin, 0, -margin, 0);
    QTextOption textOption;
    // With ManualWrap the whole text goes on the first line; with WordWrap the text breaks at the
    // line width, and the second createLine below detects that break.
    textOption.setWrapMode(opt.features & QStyleOptionViewItem::WrapText ? QTextOption::WordWrap
                                                                          : QTextOption::ManualWrap);
    textOption.setTextDirection(opt.direction);
    textOption.setAlignment(QStyle::visualAlignment(opt.direction, opt.displayAlignment));
    QTextLayout layout(opt.text, opt.font);
    layout.setTextOption(textOption);
    layout.beginLayout();
    QTextLine line = layout.createLine();
    bool oneLine = line.isValid();
    if (oneLine) {
        line.setLineWidth(textRect.width());
        line.setPosition(QPointF(0, 0));
        // A valid second line means the text wrapped, so the cell goes back to the style.
        oneLine = !layout.createLine().isValid(); // a wrapped text needs a second
    }
    layout.endLayout();
    const QSize size = layout.boundingRect().size().toSize();
    // the style elides or clips what does not fit; such a cell is left to it
    if (!oneLine || line.naturalTextWidth() > textRect.width() || size.height() > opt.rect.height())
        return false;

    style->drawPrimitive(QStyle::PE_PanelItemViewItem, &opt, painter, opt.widget);
    // Disabled cells use the Disabled colours, and enabled cells in an inactive window use
    // Inactive; this matches how the view's palette is chosen.
    QPalette::ColorGroup group = opt.state & QStyle::State_Enabled ? QPalette::Normal : QPalette::Disabled;
    if (group == QPalette::Normal && !(opt.state & QStyle::State_Active))
        group = QPalette::Inactive;
    const QPen pen = painter->pen();
    painter->setPen(opt.palette.color(group, opt.state & QStyle::State_Selected ? QPalette::HighlightedText
                                                                                 : QPalette::Text));
    // Only the vertical placement is taken from placed. The horizontal alignment is already
    // applied by the text option within the line width, so drawing starts at textRect.x().
    const QRect placed = QStyle::alignedRect(Qt::LayoutDirectionAuto, opt.displayAlignment, size, textRect);
    layout.draw(painter, QPointF(textRect.x(), placed.top()));
    painter->setPen(pen);
    return true;
}

} // namespace

// --- GridDelegate ---------------------------------------------------------

GridDelegate::GridDelegate(DataGrid *grid, QObject *parent)
    : QStyledItemDelegate(parent)
    , m_grid(grid)
{}

// Unselected rows alternate by dataset record, not by view row, so a record keeps its shade after
// sorting or filtering. Record 4 gets Base and record 5 gets AlternateBase. A group row's -1 gives
// AlternateBase.
QColor GridDelegate::rowBackground(const QStyleOptionViewItem &option, const QModelIndex &index) const
{
    if (option.state & QStyle::State_Selected)
        return option.palette.color(QPalette::Highlight);
    const int record = index.data(RecordRole).toInt();
    return record % 2 == 0 ? option.palette.color(QPalette::Base) : option.palette.color(QPalette::AlternateBase);
}

void GridDelegate::paint(QPainter *painter, const QStyleOptionViewItem &option, const QModelIndex &index) const
{
    const RowKind kind = kindOf(index);
    // A group header cell is bold display text on the group colour, with 4 pixels of inset.
    if (kind == RowKind::GroupHeader) {
        painter->save();
        painter->fillRect(option.rect, style::kGroupRow);
        QFont f = option.font;
        f.setBold(true);
        painter->setFont(f);
        painter->setPen(style::kText);
        painter->drawText(option.rect.adjusted(4, 0, -4, 0), Qt::AlignLeft | Qt::AlignVCenter,
                          index.data(Qt::DisplayRole).toString());
        painter->restore();
        return;
    }
    // A group footer has a line along its top, with the column's summaries right-aligned from
    // SummaryTextRole.
    if (kind == RowKind::GroupFooter) {
        painter->save();
        painter->fillRect(option.rect, style::kGroupFooter);
        painter->setPen(style::kGroupFooterLine);
        painter->drawLine(option.rect.topLeft(), option.rect.topRight());
        painter->setPen(style::kText);
        painter->drawText(option.rect.adjusted(4, 0, -4, 0), Qt::AlignRight | Qt::AlignVCenter,
                          index.data(SummaryTextRole).toString());
        painter->restore();
        return;
    }

    DataSetModel *model = m_grid->model();
    // Columns the model does not describe are painted the default way.
    if (!model || index.column() >= model->columnCount()) {
        QStyledItemDelegate::paint(painter, option, index);
        return;
    }
    const GridColumn &c = model->column(index.column());
    QStyleOptionViewItem opt(option);
    initStyleOption(&opt, index);
    // the indicator strip covers the left edge of the leftmost column
    if (const auto *view = qobject_cast<const QTreeView *>(opt.widget)) {
        const auto *gridView = static_cast<const GridView *>(view);
        if (gridView->indicatorWidth() > 0) {
            const QHeaderView *h = view->header();
            int first = -1;
            for (int v = 0; v < h->count() && first < 0; ++v) {
                if (!h->isSectionHidden(h->logicalIndex(v)))
                    first = h->logicalIndex(v);
            }
            if (index.column() == first && opt.rect.left() <= gridView->indicatorWidth())
                opt.rect.setLeft(opt.rect.left() + gridView->indicatorWidth());
        }
    }
    QStyle *style = opt.widget ? opt.widget->style() : QApplication::style();

    // Draws only the item panel (background and selection) by removing the text, icon and check
    // features from a copy of the option.
    auto drawPlainBackground = [&] {
        QStyleOptionViewItem bg(opt);
        bg.text.clear();
        bg.icon = QIcon();
        bg.features &= ~(QStyleOptionViewItem::HasCheckIndicator | QStyleOptionViewItem::HasDecoration
                         | QStyleOptionViewItem::HasDisplay);
        style->drawControl(QStyle::CE_ItemViewItem, &bg, painter, opt.widget);
    };

    switch (c.presentation) {
    // The check box is the style's indicator size, centred in the cell. It is always drawn
    // enabled, and its state comes from CheckStateRole.
    case Presentation::CheckBox: {
        drawPlainBackground();
        QStyleOptionButton box;
        const int side = style->pixelMetric(QStyle::PM_IndicatorWidth, nullptr, opt.widget);
        box.rect = QRect(0, 0, side, side);
        box.rect.moveCenter(opt.rect.center());
        box.state = QStyle::State_Enabled
                    | (index.data(Qt::CheckStateRole).toInt() == Qt::Checked ? QStyle::State_On : QStyle::State_Off);
        style->drawPrimitive(QStyle::PE_IndicatorCheckBox, &box, painter, opt.widget);
        return;
    }
    case Presentation::StatusImage:
    case Presentation::Image: {
        drawPlainBackground();
        const QVariant deco = index.data(Qt::DecorationRole);
        QPixmap pm = deco.value<QPixmap>();
        // An icon decoration is rendered at 24x24 when no pixmap is given.
        if (pm.isNull() && deco.canConvert<QIcon>())
            pm = deco.value<QIcon>().pixmap(24, 24);
        if (!pm.isNull()) {
            // Pictures bigger than the cell less one pixel on each side are scaled down, keeping
            // their aspect. A 40x40 picture in a 30x22 cell becomes 20x20. Smaller pictures keep
            // their own size, centred.
            const QSize room = opt.rect.size() - QSize(2, 2);
            if (pm.width() > room.width() || pm.height() > room.height())
                pm = pm.scaled(room, Qt::KeepAspectRatio, Qt::SmoothTransformation);
            QRect target(QPoint(0, 0), pm.size());
            target.moveCenter(opt.rect.center());
            painter->drawPixmap(target, pm);
        }
        return;
    }
    case Presentation::Custom:
        // The row background is filled first. The painter's state is saved around the column's
        // painter so its changes do not reach later cells. A Custom column without a painter falls
        // through to text drawing.
        if (c.paint) {
            CellPaintContext ctx;
            ctx.painter = painter;
            ctx.option = &opt;
            ctx.dataSet = model->dataSet();
            ctx.record = index.data(RecordRole).toInt();
            ctx.background = rowBackground(opt, index);
            painter->save();
            painter->fillRect(opt.rect, ctx.background);
            c.paint(ctx);
            painter->restore();
            return;
        }
        break;
    default: break;
    }
    if (c.wrap)
        opt.features |= QStyleOptionViewItem::WrapText;
    // The style draws whatever the fast path declines.
    if (!drawOneLineText(painter, opt, style))
        style->drawControl(QStyle::CE_ItemViewItem, &opt, painter, opt.widget);
}

QSize GridDelegate::sizeHint(const QStyleOptionViewItem &option, const QModelIndex &index) const
{
    // Footer height fits one line per summary plus 8 pixels. "Sum 5\nCount 3" with 16-pixel lines
    // needs 40.
    QSize s = QStyledItemDelegate::sizeHint(option, index);
    const RowKind kind = kindOf(index);
    if (kind == RowKind::GroupFooter) {
        const int lines = qMax(1, int(index.data(SummaryTextRole).toString().count(u'\n')) + 1);
        s.setHeight(qMax(s.height(), lines * option.fontMetrics.height() + 8));
        return s;
    }
    if (kind == RowKind::GroupHeader) {
        // A group header uses the fixed row height up to 32 pixels, but never less than the font
        // height plus 10.
        s.setHeight(qMax(m_rowHeight > 0 ? qMin(m_rowHeight, 32) : 0, option.fontMetrics.height() + 10));
        return s;
    }
    // A positive m_rowHeight pins every data row to that height; 0 keeps the default hint.
    if (m_rowHeight > 0)
        s.setHeight(m_rowHeight);
    return s;
}

bool GridDelegate::editorEvent(QEvent *event, QAbstractItemModel *model, const QStyleOptionViewItem &option,
                               const QModelIndex &index)
{
    // Only a left-button release inside a user-checkable data cell, with m_checksEditable set,
    // toggles the check, through setData on CheckStateRole. Everything else gets the default
    // handling. The view has no edit triggers, so this is how checks change.
    if (!m_checksEditable || event->type() != QEvent::MouseButtonRelease || kindOf(index) != RowKind::Data)
        return QStyledItemDelegate::editorEvent(event, model, option, index);
    auto *me = static_cast<QMouseEvent *>(event);
    if (me->button() != Qt::LeftButton || !option.rect.contains(me->position().toPoint())
        || !(model->flags(index) & Qt::ItemIsUserCheckable))
        return QStyledItemDelegate::editorEvent(event, model, option, index);
    const bool checked = index.data(Qt::CheckStateRole).toInt() == Qt::Checked;
    return model->setData(index, checked ? Qt::Unchecked : Qt::Checked, Qt::CheckStateRole);
}

// --- GridHeader -----------------------------------------------------------

GridHeader::GridHeader(DataGrid *grid, QWidget *parent)
    : QHeaderView(Qt::Horizontal, parent)
    , m_grid(grid)
{
    setSectionsClickable(true);
    setHighlightSections(false);
    setContextMenuPolicy(Qt::CustomContextMenu);
    setDefaultAlignment(Qt::AlignCenter);
    setStretchLastSection(false);
}

void GridHeader::setFilterButtons(bool on)
{
    m_filterButtons = on;
    viewport()->update();
}

void GridHeader::setFixedSectionHeight(int px)
{
    m_height = px;
    // A positive height pins the header. Zero or less lifts both limits, so sizeHint decides
    // again.
    if (px > 0)
        setFixedHeight(px);
    else {
        setMinimumHeight(0);
        setMaximumHeight(QWIDGETSIZE_MAX);
    }
    updateGeometry();
}

QSize GridHeader::sizeHint() const
{
    QSize s = QHeaderView::sizeHint();
    if (m_height > 0)
        s.setHeight(m_height);
    return s;
}

// The button is a 12-pixel square, 4 pixels inside the section's right edge and vertically
// centred, in viewport coordinates.
QRect GridHeader::filterButtonRect(int logical) const
{
    const int x = sectionViewportPosition(logical);
    const int w = sectionSize(logical);
    const int side = 12;
    return QRect(x + w - side - 4, (height() - side) / 2, side, side);
}

// A caption wider than its section goes on two lines when the header has
// the height for them, broken at the blank that leaves the longer line
// shortest; a single word, or a header one line high, stays as it is.
QString GridHeader::wrappedCaption(const QString &caption, const QRect &labelRect) const
{
    const QFontMetrics metrics = fontMetrics();
    // Captions that already fit, and headers too low for two lines, are left alone.
    if (metrics.horizontalAdvance(caption) <= labelRect.width() || 2 * metrics.height() > labelRect.height())
        return caption;
    QString best = caption;
    int bestWidth = metrics.horizontalAdvance(caption);
    // Every blank is tried as the break. For "Net Sales Total", breaking after "Net" costs the
    // width of "Sales Total", and breaking after "Sales" costs the width of "Net Sales"; the
    // narrower of these wins. A break is taken only when it is narrower than the whole caption.
    for (qsizetype blank = caption.indexOf(u' '); blank > 0; blank = caption.indexOf(u' ', blank + 1)) {
        const QString first = caption.left(blank).trimmed();
        const QString second = caption.mid(blank + 1).trimmed();
        const int width = qMax(metrics.horizontalAdvance(first), metrics.horizontalAdvance(second));
        if (width < bestWidth) {
            bestWidth = width;
            best = first + u'\n' + second;
        }
    }
    return best;
}

void GridHeader::paintSection(QPainter *painter, const QRect &rect, int logicalIndex) const
{
    // the style leaves the painter clipped to nothing; keep our own state
    painter->save();
    QStyleOptionHeader option;
    initStyleOption(&option);
    initStyleOptionForIndex(&option, logicalIndex);
    option.rect = rect;
    const QString wrapped =
        wrappedCaption(option.text, style()->subElementRect(QStyle::SE_HeaderLabel, &option, this));
    // Unchanged captions keep the base painting; a wrapped caption is drawn by the style with the
    // two-line text.
    if (wrapped == option.text) {
        QHeaderView::paintSection(painter, rect, logicalIndex);
    } else {
        option.text = wrapped;
        style()->drawControl(QStyle::CE_Header, &option, painter, this);
    }
    painter->restore();
    // Sections narrower than 24 pixels get no filter button.
    if (!m_filterButtons || rect.width() < 24)
        return;
    // The button rectangle is shifted by the gap between the rect being painted and the section's
    // viewport position, so it follows the painted section.
    const QRect b = filterButtonRect(logicalIndex).translated(rect.x() - sectionViewportPosition(logicalIndex), 0);
    // The button shows as active while the proxy holds a non-empty filter for the column.
    const bool active = m_grid->filterProxy() && !m_grid->filterProxy()->columnFilter(logicalIndex).isEmpty();
    painter->save();
    painter->setRenderHint(QPainter::Antialiasing);
    painter->setPen(style::kFilterButtonLine);
    painter->setBrush(active ? style::kFilterButtonActive : style::kFilterButton);
    painter->drawRoundedRect(b, 2, 2);
    QPainterPath tri;
    tri.moveTo(b.left() + 3, b.top() + 4);
    tri.lineTo(b.right() - 2, b.top() + 4);
    tri.lineTo(b.center().x() + 0.5, b.bottom() - 3);
    tri.closeSubpath();
    painter->fillPath(tri, style::kArrow);
    painter->restore();
}

void GridHeader::mousePressEvent(QMouseEvent *event)
{
    if (m_filterButtons && event->button() == Qt::LeftButton) {
        const QPoint pos = event->position().toPoint();
        const int logical = logicalIndexAt(pos);
        if (logical >= 0 && filterButtonRect(logical).contains(pos)) {
            // The press never reaches the base class, so its release is swallowed too; otherwise
            // the header would treat it as a section click.
            m_swallowRelease = true;
            m_grid->showFilterMenu(logical, mapToGlobal(pos));
            return;
        }
    }
    QHeaderView::mousePressEvent(event);
}

void GridHeader::mouseReleaseEvent(QMouseEvent *event)
{
    if (m_swallowRelease) {
        m_swallowRelease = false;
        return;
    }
    QHeaderView::mouseReleaseEvent(event);
}

// --- GridView -------------------------------------------------------------

GridView::GridView(DataGrid *grid)
    : QTreeView(grid)
    , m_grid(grid)
{
    setUniformRowHeights(true);
    setRootIsDecorated(false);
    setAllColumnsShowFocus(true);
    setSelectionBehavior(QAbstractItemView::SelectRows);
    // several rows with Shift or Ctrl, for Ctrl+C; actions take the focused one
    setSelectionMode(QAbstractItemView::ExtendedSelection);
    setEditTriggers(QAbstractItemView::NoEditTriggers);
    setAlternatingRowColors(true);
    setItemsExpandable(true);
    setExpandsOnDoubleClick(true);
    setHorizontalScrollMode(QAbstractItemView::ScrollPerPixel);
}

void GridView::setIndicatorWidth(int px)
{
    // Negative widths clamp to 0, which means no strip.
    m_indicatorWidth = qMax(0, px);
    viewport()->update();
}

void GridView::setIndicatorColour(const QColor &colour)
{
    m_indicatorColour = colour;
    viewport()->update();
}

void GridView::setGridLineColour(const QColor &colour)
{
    m_gridLine = colour;
    viewport()->update();
}

void GridView::scrollContentsBy(int dx, int dy)
{
    QTreeView::scrollContentsBy(dx, dy);
    if (dx != 0)
        m_grid->markFooterDirty(); // the footer follows the columns
}

void GridView::currentChanged(const QModelIndex &current, const QModelIndex &previous)
{
    QTreeView::currentChanged(current, previous);
    // the indicator marks the focused row
    if (m_indicatorWidth > 0)
        viewport()->update();
    // The base class has updated the current index before the grid is told.
    m_grid->onCurrentChanged(current, previous);
}

QRect GridView::groupToggleRect(const QRect &row) const
{
    // Both drawRow and mousePressEvent use this rect, so the drawn arrow and the clickable area
    // match. It is 16 pixels wide, 4 pixels right of the indicator strip, and the full row height.
    return QRect(row.left() + m_indicatorWidth + 4, row.top(), 16, row.height());
}

void GridView::drawRow(QPainter *painter, const QStyleOptionViewItem &option, const QModelIndex &index) const
{
    // Row decorations span the whole viewport width, not just the columns.
    const QRect row(0, option.rect.top(), viewport()->width(), option.rect.height());
    if (RowKind(index.data(RowKindRole).toInt()) == RowKind::GroupHeader) {
        // one band across every column: arrow, then "caption : value"
        painter->save();
        painter->fillRect(row, style::kGroupRow);
        painter->setPen(style::kGroupRowLine);
        painter->drawLine(row.bottomLeft(), row.bottomRight());
        const QRect arrow = groupToggleRect(row);
        const QPointF c = QRectF(arrow).center();
        QPainterPath tri;
        // An expanded group shows a downward triangle; a collapsed one shows a triangle pointing
        // right.
        if (isExpanded(index)) {
            tri.moveTo(c.x() - 5, c.y() - 3);
            tri.lineTo(c.x() + 5, c.y() - 3);
            tri.lineTo(c.x(), c.y() + 3);
        } else {
            tri.moveTo(c.x() - 3, c.y() - 5);
            tri.lineTo(c.x() + 3, c.y());
            tri.lineTo(c.x() - 3, c.y() + 5);
        }
        tri.closeSubpath();
        painter->setRenderHint(QPainter::Antialiasing);
        painter->fillPath(tri, style::kArrow);
        QFont f = option.font;
        f.setBold(true);
        painter->setFont(f);
        painter->setPen(style::kText);
        painter->drawText(row.adjusted(arrow.right() + 6, 0, -4, 0), Qt::AlignLeft | Qt::AlignVCenter,
                          index.data(Qt::DisplayRole).toString());
        painter->restore();
    } else {
        QTreeView::drawRow(painter, option, index);
        // Grid lines are a line under the row and a vertical line at the right edge of each
        // visible section, in visual order.
        if (m_gridLine.isValid()) {
            painter->save();
            painter->setPen(m_gridLine);
            painter->drawLine(row.bottomLeft(), row.bottomRight());
            const QHeaderView *h = header();
            for (int v = 0; v < h->count(); ++v) {
                const int logical = h->logicalIndex(v);
                if (h->isSectionHidden(logical))
                    continue;
                const int x = h->sectionViewportPosition(logical) + h->sectionSize(logical) - 1;
                painter->drawLine(x, row.top(), x, row.bottom());
            }
            painter->restore();
        }
    }
    if (m_indicatorWidth > 0) {
        const QRect strip(0, row.top(), m_indicatorWidth, row.height());
        painter->fillRect(strip, m_indicatorColour);
        // Every row gets the strip colour. The current row also gets an inset mark, matched by row
        // and parent, so a row with the same number in another group is not marked.
        if (currentIndex().isValid() && currentIndex().row() == index.row() && currentIndex().parent() == index.parent())
            painter->fillRect(strip.adjusted(1, 2, -1, -2), style::kRowIndicatorCurrent);
    }
}

void GridView::mousePressEvent(QMouseEvent *event)
{
    const QPoint pos = event->position().toPoint();
    const QModelIndex ix = indexAt(pos);
    if (ix.isValid() && event->button() == Qt::LeftButton
        && RowKind(ix.data(RowKindRole).toInt()) == RowKind::GroupHeader) {
        const QRect r = visualRect(ix);
        // A click on the arrow only toggles the group. The base class never sees it, so the
        // selection does not move.
        if (groupToggleRect(QRect(0, r.top(), viewport()->width(), r.height())).contains(pos)) {
            setExpanded(ix, !isExpanded(ix));
            return;
        }
    }
    QTreeView::mousePressEvent(event);
}

void GridView::keyboardSearch(const QString &search)
{
    if (!m_grid->incrementalSearch() || search.isEmpty() || !model() || !m_grid->model())
        return;
    // Keys typed within the platform's keyboard input interval extend the search text; a longer
    // pause starts a new search.
    if (!m_searchTimer.isValid() || m_searchTimer.elapsed() > QApplication::keyboardInputInterval())
        m_searchText.clear();
    m_searchTimer.restart();
    m_searchText += search;

    QModelIndex cur = currentIndex();
    // Without a current cell, the search uses the column at the left edge of the header.
    int column = cur.isValid() ? cur.column() : header()->logicalIndexAt(0);
    if (column < 0 || column >= m_grid->model()->columnCount())
        return;
    if (!m_grid->model()->column(column).searchable)
        return;

    // the data rows in the order shown
    QList<QModelIndex> grouped;
    const bool isGrouped = m_grid->isGrouped();
    int count = 0;
    if (isGrouped) {
        // Top-level rows are read two at a time, and children are gathered only from the even
        // ones. Each child is taken in the search column.
        for (int top = 0; top < model()->rowCount(); top += 2) {
            const QModelIndex parent = model()->index(top, 0);
            for (int r = 0; r < model()->rowCount(parent); ++r)
                grouped.append(model()->index(r, column, parent));
        }
        count = int(grouped.size());
    } else {
        count = model()->rowCount();
    }
    if (count == 0)
        return;
    auto at = [&](int pos) { return isGrouped ? grouped.at(pos) : model()->index(pos, column); };
    int start = 0;
    // The search starts at the current data row itself, so a longer prefix still matching it keeps
    // it. It wraps with the modulo: with 10 rows from 7 it checks 7, 8, 9, then 0 to 6.
    if (cur.isValid() && RowKind(cur.data(RowKindRole).toInt()) == RowKind::Data) {
        if (isGrouped) {
            for (int i = 0; i < count; ++i) {
                if (grouped[i].row() == cur.row() && grouped[i].parent() == cur.parent()) {
                    start = i;
                    break;
                }
            }
        } else {
            start = cur.row();
        }
    }
    // Turkish upper-casing maps i to İ and ı to I, so the typed text and the cell text fold the
    // same way.
    const QLocale tr(QLocale::Turkish, QLocale::Turkey);
    const QString wanted = tr.toUpper(m_searchText);
    for (int i = 0; i < count; ++i) {
        const QModelIndex ix = at((start + i) % count);
        if (tr.toUpper(filterText(ix)).startsWith(wanted)) {
            setCurrentIndex(ix);
            scrollTo(ix);
            return;
        }
    }
}

// --- GridFooter -----------------------------------------------------------

GridFooter::GridFooter(DataGrid *grid, QTreeView *view, QWidget *parent)
    : QWidget(parent)
    , m_grid(grid)
    , m_view(view)
{
    setSizePolicy(QSizePolicy::Preferred, QSizePolicy::Fixed);
}

int GridFooter::lineCount() const
{
    // The footer is at least one line high, and as tall as the column with the most summary lines.
    int lines = 1;
    const int n = m_view->header()->count();
    for (int c = 0; c < n; ++c)
        lines = qMax(lines, int(m_grid->footerLines(c).size()));
    return lines;
}

QSize GridFooter::sizeHint() const
{
    // Each line is the font height plus 2 pixels, with 10 pixels of margin; the width is only a
    // nominal 100.
    return QSize(100, lineCount() * (fontMetrics().height() + 2) + 10);
}

void GridFooter::relayout()
{
    updateGeometry();
    update();
}

void GridFooter::paintEvent(QPaintEvent *)
{
    QPainter p(this);
    p.fillRect(rect(), style::kFooter);
    p.setPen(style::kFooterLine);
    p.drawLine(rect().topLeft(), rect().topRight());
    const QHeaderView *h = m_view->header();
    // The view's viewport rectangle is shifted by the view's position. The clip keeps summaries of
    // scrolled-out columns from drawing outside the columns' area.
    const QRect vp = m_view->viewport()->geometry().translated(m_view->geometry().topLeft());
    p.setClipRect(QRect(vp.left(), 0, vp.width(), height()));
    const int lineHeight = fontMetrics().height() + 2;
    for (int logical = 0; logical < h->count(); ++logical) {
        if (h->isSectionHidden(logical))
            continue;
        const QStringList lines = m_grid->footerLines(logical);
        if (lines.isEmpty())
            continue;
        const int x = vp.left() + h->sectionViewportPosition(logical);
        // Cells are inset 2 pixels from their section and 5 pixels from the top and bottom, which
        // matches the 10 pixels of margin sizeHint adds.
        const QRect cell(x + 2, 5, h->sectionSize(logical) - 4, height() - 10);
        p.setPen(style::kFooterCellLine);
        p.drawRect(cell.adjusted(0, 0, -1, -1));
        p.setPen(style::kTextStrong);
        for (int i = 0; i < lines.size(); ++i)
            p.drawText(QRect(cell.left() + 3, cell.top() + i * lineHeight, cell.width() - 6, lineHeight),
                       Qt::AlignRight | Qt::AlignVCenter, lines.at(i));
    }
}

} // namespace widgets
