// The grid's user layout: what the user made of its columns, kept by
// column key (see DataGrid::userLayout in datagrid.h).

#include "datagrid.h"

#include "datasetmodel.h"
#include "gridfilterproxy.h"
#include "gridparts.h"

#include <QMouseEvent>
#include <QScopedValueRollback>
#include <QStyle>

namespace widgets {

namespace {

// A function-local static, so a single hook is shared by every grid and stays empty until
// setFirstShownHook stores one.
DataGrid::FirstShown &firstShownHook()
{
    static DataGrid::FirstShown hook;
    return hook;
}

} // namespace

// Replaces the shared hook; a grid that has already been shown is not called again, because
// showEvent calls the hook only on that grid's first show.
void DataGrid::setFirstShownHook(FirstShown hook)
{
    firstShownHook() = std::move(hook);
}

// The chooser's choice wins only while customisation is on for both the grid and this column, and
// a choice is kept for its key; otherwise the window's m_visible decides. For example, a
// customisable column the window hides but the user chose to show is shown.
bool DataGrid::shownByDefaultOrChoice(int d) const
{
    if (m_customisation && m_customisable[d]) {
        const auto chosen = m_chosenVisible.constFind(m_columns[d].key());
        if (chosen != m_chosenVisible.constEnd())
            return *chosen;
    }
    return m_visible[d];
}

void DataGrid::chooseColumnVisible(const QString &key, bool visible)
{
    // An undeclared key is ignored; the choice is stored under the declared column's own key.
    const int d = declaredIndexOf(key);
    if (d < 0)
        return;
    m_chosenVisible.insert(m_columns[d].key(), visible);
    updateSection(d);
    emit userLayoutChanged();
}

bool DataGrid::eventFilter(QObject *watched, QEvent *event)
{
    // Only presses on the header's viewport matter here; every event still goes on to
    // QWidget::eventFilter.
    if (watched == m_header->viewport()) {
        switch (event->type()) {
        case QEvent::MouseButtonPress:
        case QEvent::MouseButtonDblClick: {
            // where the header starts sizing a section: its edge, within
            // the style's grip margin
            const auto *press = static_cast<QMouseEvent *>(event);
            const int x = press->position().toPoint().x();
            const int visual = m_header->visualIndexAt(x);
            const int logical = visual >= 0 ? m_header->logicalIndex(visual) : -1;
            const int grip = m_header->style()->pixelMetric(QStyle::PM_HeaderGripMargin, nullptr, m_header);
            const int start = logical >= 0 ? m_header->sectionViewportPosition(logical) : 0;
            // True only for a left press within the grip margin of either edge of a section. With
            // a grip of 4 and a section starting at 100 that is 80 wide, x below 104 or above 176
            // counts.
            m_headerPressed = press->button() == Qt::LeftButton && logical >= 0
                              && (x < start + grip || x > start + m_header->sectionSize(logical) - grip);
            break;
        }
        case QEvent::MouseButtonRelease:
            // a drag ends, or a double click on an edge fitted a column
            m_headerPressed = false;
            // std::exchange reads the flag and clears it, so widths are taken as the user's once
            // per press and the next press starts clean.
            if (std::exchange(m_sizedByHand, false))
                takeWidthsAsUsers();
            break;
        default: break;
        }
    }
    return QWidget::eventFilter(watched, event);
}

// Every column with a width above 0 becomes user-sized, and the columns stop following the grid's
// width.
void DataGrid::takeWidthsAsUsers()
{
    m_userWidths = true;
    m_followsWidth = false;
    m_userSizedKeys.clear();
    for (int d = 0; d < m_columns.size(); ++d) {
        if (m_widths[d] > 0)
            m_userSizedKeys.insert(m_columns[d].key());
    }
    emit userLayoutChanged();
}

void DataGrid::takeOrderAsUsers()
{
    if (!m_model)
        return;
    // Builds the keys in the header's visual order, skipping indices outside the model.
    QStringList order;
    for (int v = 0; v < m_header->count(); ++v) {
        const int logical = m_header->logicalIndex(v);
        if (logical >= 0 && logical < m_model->columnCount())
            order << m_model->column(logical).key();
    }
    // columns this load lacks keep their place in the user's order
    for (const QString &key : std::as_const(m_userOrder)) {
        if (!order.contains(key, Qt::CaseInsensitive))
            order << key;
    }
    m_userOrder = order;
    emit userLayoutChanged();
}

void DataGrid::applyUserOrder()
{
    if (m_userOrder.isEmpty() || !m_model)
        return;
    QStringList present;
    for (int c = 0; c < m_model->columnCount(); ++c)
        present << m_model->column(c).key();
    // The result gives, for each visual position, the logical column that should stand there.
    const QList<int> target = arrangedOrder(present, m_userOrder);
    // m_applyingLayout stays true for these moves and is restored when the function returns.
    const QScopedValueRollback applying(m_applyingLayout, true);
    // Sections are placed one position at a time, so after step v, positions 0 to v already match
    // the target.
    for (int v = 0; v < target.size(); ++v) {
        const int from = m_header->visualIndex(target[v]);
        if (from != v)
            m_header->moveSection(from, v);
    }
}

void DataGrid::applyUserSort()
{
    if (m_userSortKey.isEmpty() || !m_view->isSortingEnabled())
        return;
    const int c = modelColumnOf(m_userSortKey);
    // Sorting is skipped when the key is undeclared, or when the header and the proxy already sort
    // column c in the user's order.
    if (c < 0 || (m_header->sortIndicatorSection() == c && m_header->sortIndicatorOrder() == m_userSortOrder
                  && m_proxy->sortColumn() == c))
        return;
    const QScopedValueRollback applying(m_applyingLayout, true);
    m_view->sortByColumn(c, m_userSortOrder);
}

GridLayout DataGrid::userLayout() const
{
    GridLayout l;
    l.order = m_userOrder;
    l.visibility = m_chosenVisible;
    // Widths belong to the layout only once the user has sized columns by hand.
    if (m_userWidths) {
        for (int d = 0; d < m_columns.size(); ++d) {
            if (m_widths[d] > 0)
                l.widths.insert(m_columns[d].key(), m_widths[d]);
        }
    }
    l.sortKey = m_userSortKey;
    l.sortOrder = m_userSortOrder;
    return l;
}

bool DataGrid::hasUserLayout() const
{
    // The whole layout is built just to ask whether any part of it is set.
    return !userLayout().isEmpty();
}

void DataGrid::applyUserLayout(const GridLayout &layout)
{
    // what this version of the window does not declare is passed over
    auto declared = [this](const QString &key) {
        const int d = declaredIndexOf(key);
        return d >= 0 ? m_columns[d].key() : QString();
    };
    m_chosenVisible.clear();
    for (auto it = layout.visibility.begin(); it != layout.visibility.end(); ++it) {
        if (const QString key = declared(it.key()); !key.isEmpty())
            m_chosenVisible.insert(key, it.value());
    }
    m_userOrder.clear();
    for (const QString &key : layout.order) {
        // Duplicate keys keep only their first place.
        if (const QString k = declared(key); !k.isEmpty() && !m_userOrder.contains(k))
            m_userOrder << k;
    }
    m_userSizedKeys.clear();
    for (auto it = layout.widths.begin(); it != layout.widths.end(); ++it) {
        const int d = declaredIndexOf(it.key());
        if (d < 0)
            continue;
        // A kept width overrides the declared column's width as given.
        m_widths[d] = it.value();
        m_userSizedKeys.insert(m_columns[d].key());
    }
    m_userWidths = !m_userSizedKeys.isEmpty();
    if (m_userWidths)
        m_followsWidth = false;
    // An undeclared sort key becomes empty, and applyUserSort then does nothing.
    m_userSortKey = declared(layout.sortKey);
    m_userSortOrder = layout.sortOrder;
    // The choices are only stored above; applyColumnState puts them on the view.
    applyColumnState();
}

void DataGrid::restoreDefaultLayout()
{
    m_chosenVisible.clear();
    m_userOrder.clear();
    m_userWidths = false;
    m_userSizedKeys.clear();
    m_userSortKey.clear();
    // Each column goes back to its declared initial width.
    for (int d = 0; d < m_columns.size(); ++d)
        m_widths[d] = m_columns[d].initialWidth;
    {
        const QScopedValueRollback applying(m_applyingLayout, true);
        // visualIndex(v) is where logical column v stands now; moving it to v leaves the visual
        // order equal to the model order.
        for (int v = 0; v < m_header->count(); ++v) {
            const int from = m_header->visualIndex(v);
            if (from != v)
                m_header->moveSection(from, v);
        }
        if (m_view->isSortingEnabled()) {
            // Section -1 clears both the header's sort indicator and the proxy's sort.
            m_header->setSortIndicator(-1, Qt::AscendingOrder);
            if (m_proxy)
                m_proxy->sort(-1);
        }
    }
    applyColumnState();
    fitToContents();
    // the window lays its columns out again, as after a resize
    emit resized();
    emit userLayoutChanged();
}

void DataGrid::showEvent(QShowEvent *event)
{
    QWidget::showEvent(event);
    // The flag makes the hook run at most once per grid, however often the grid is hidden and
    // shown again.
    if (!m_firstShown) {
        m_firstShown = true;
        if (firstShownHook())
            firstShownHook()(*this);
    }
}

} // namespace widgets
