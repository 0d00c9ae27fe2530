/*
 * DataGrid wraps a tree view over a chain of models. DataSetModel exposes a DataSet's declared
 * columns, GridFilterProxy filters and sorts it, and a GroupingModel can sit on top to nest rows
 * under group headers; the view shows either the proxy or the grouping model. Visibility, widths
 * and customisability are kept per declared column and put back onto header sections by
 * applyColumnState after each reset. Guard flags stop header signals caused by that re-application
 * from counting as user actions. Footer summaries are computed lazily once marked dirty, and
 * exportTable turns the visible rows, groups and summaries into a table.
 */
#include "datagrid.h"

#include "columnlayout.h"
#include "datasetmodel.h"
#include "gridcopy.h"
#include "gridfilterproxy.h"
#include "gridparts.h"
#include "gridsummary.h"
#include "groupingmodel.h"
#include "xlswriter.h"

#include "client/widgets/dataset.h"

#include <QAction>
#include <QActionGroup>
#include <QHBoxLayout>
#include <QLabel>
#include <QMenu>
#include <QResizeEvent>
#include <QScopedValueRollback>
#include <QScrollBar>
#include <QToolButton>
#include <QVBoxLayout>

#include <numeric>

using namespace Qt::StringLiterals;

namespace widgets {

DataGrid::DataGrid(QWidget *parent)
    : QWidget(parent)
{
    auto *layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(0);

    // The group bar stays hidden until setGroupByBoxVisible shows it; updateGroupBox fills its
    // label and button text.
    m_groupBox = new QWidget(this);
    auto *gl = new QHBoxLayout(m_groupBox);
    gl->setContentsMargins(6, 4, 6, 4);
    m_groupLabel = new QLabel(m_groupBox);
    m_groupButton = new QToolButton(m_groupBox);
    m_groupButton->setToolButtonStyle(Qt::ToolButtonTextOnly);
    gl->addWidget(m_groupLabel);
    gl->addWidget(m_groupButton);
    gl->addStretch(1);
    m_groupBox->setAutoFillBackground(true);
    QPalette gp = m_groupBox->palette();
    gp.setColor(QPalette::Window, style::kGroupBox);
    m_groupBox->setPalette(gp);
    m_groupBox->hide();
    connect(m_groupButton, &QToolButton::clicked, this, &DataGrid::ungroup);
    layout->addWidget(m_groupBox);

    m_view = new GridView(this);
    // The header is created before sorting is enabled, because setSortingEnabled clears the
    // header's sort indicator.
    m_header = new GridHeader(this, m_view);
    m_view->setHeader(m_header);
    // the header learns a new column count only after our reset handlers
    // ran: hide and size the sections again once it has them
    connect(m_header, &QHeaderView::sectionCountChanged, this, &DataGrid::applyColumnState);
    m_delegate = new GridDelegate(this, m_view);
    m_view->setItemDelegate(m_delegate);
    layout->addWidget(m_view, 1);

    m_header->setSectionsMovable(true);
    setSortingEnabled(true);

    m_footer = new GridFooter(this, m_view, this);
    m_footer->hide();
    layout->addWidget(m_footer);

    connect(m_header, &QHeaderView::customContextMenuRequested, this, &DataGrid::onHeaderMenu);
    connect(m_header, &QHeaderView::sectionResized, this, &DataGrid::onSectionResized);
    // A move always repaints the footer, whose cells follow the visual order. Only moves made
    // outside layout or column-state application are recorded as the user's order.
    connect(m_header, &QHeaderView::sectionMoved, this, [this] {
        m_footer->update();
        if (!m_applyingLayout && !m_applyingColumnState)
            takeOrderAsUsers();
    });
    connect(m_header, &QHeaderView::sortIndicatorChanged, this, [this](int logical, Qt::SortOrder order) {
        // only a click; not a load that takes the columns away for a while
        if (m_applyingLayout || m_applyingColumnState || !m_model || !m_model->isAttached())
            return;
        // The sort is stored by column key rather than index so it can be applied again after a
        // load reorders the columns; an index outside the model's columns stores an empty key.
        m_userSortKey = logical >= 0 && logical < m_model->columnCount() ? m_model->column(logical).key() : QString();
        m_userSortOrder = order;
        emit userLayoutChanged();
    });
    // a drag on a section's edge is the user sizing columns
    m_header->viewport()->installEventFilter(this);
    connect(m_view->horizontalScrollBar(), &QScrollBar::valueChanged, m_footer, qOverload<>(&QWidget::update));
    connect(m_view, &QTreeView::doubleClicked, this, [this](const QModelIndex &ix) {
        const int record = ix.data(RecordRole).toInt();
        // Only data rows with a non-negative record emit; group headers and other row kinds do
        // nothing.
        if (ix.isValid() && RowKind(ix.data(RowKindRole).toInt()) == RowKind::Data && record >= 0)
            emit recordDoubleClicked(record);
    });
    connect(m_view, &QTreeView::collapsed, this, [this](const QModelIndex &ix) {
        // Expansion is remembered by the group's display text, so it survives resets that rebuild
        // indexes. Groups with the same text share one state.
        const QString t = ix.data(Qt::DisplayRole).toString();
        m_expandedGroups.remove(t);
        m_collapsedGroups.insert(t);
    });
    connect(m_view, &QTreeView::expanded, this, [this](const QModelIndex &ix) {
        const QString t = ix.data(Qt::DisplayRole).toString();
        m_collapsedGroups.remove(t);
        m_expandedGroups.insert(t);
    });
    updateGroupBox();

    // Ctrl+C: the selected rows as a spreadsheet takes them
    auto *copy = new QAction(this);
    copy->setShortcut(QKeySequence::Copy);
    // With this context the shortcut fires whenever focus is in the grid or any child, including
    // the tree view.
    copy->setShortcutContext(Qt::WidgetWithChildrenShortcut);
    addAction(copy);
    connect(copy, &QAction::triggered, this, [this] { copySelectedRows(*this); });
}

DataGrid::~DataGrid() = default;

QTreeView *DataGrid::view() const
{
    return m_view;
}

void DataGrid::setDataSet(DataSet *dataSet, const QList<GridColumn> &columns)
{
    // The view is detached before the old models it points at are deleted. Deleting grouping, then
    // proxy, then model removes each consumer before its source; on the first call all three are
    // null.
    m_view->setModel(nullptr);
    delete m_grouping;
    delete m_proxy;
    delete m_model;
    m_dataSet = dataSet;
    m_columns = columns;
    // Per-column state is rebuilt from the declarations, one entry per declared column, indexed by
    // declaration order.
    m_visible.clear();
    m_customisable.clear();
    m_widths.clear();
    for (const GridColumn &c : columns) {
        m_visible.append(c.visible);
        m_customisable.append(c.customisable);
        m_widths.append(c.initialWidth);
    }
    m_groupKey.clear();

    // Checks are editable only when the grid is not read-only; setReadOnly may have run before any
    // model existed.
    m_model = new DataSetModel(dataSet, columns, this);
    m_model->setChecksEditable(!m_readOnly);
    connect(m_model, &DataSetModel::checkToggled, this, &DataGrid::checkToggled);
    m_proxy = new GridFilterProxy(this);
    m_proxy->setSourceModel(m_model);
    m_grouping = new GroupingModel(this);
    m_grouping->setSource(m_proxy, dataSet);

    // header filters are kept across loads by column key, since a load may
    // bring the columns in another order or without some of them
    connect(m_model, &QAbstractItemModel::modelAboutToBeReset, this, [this] {
        m_savedFilters.clear();
        for (int c : m_proxy->filteredColumns()) {
            // Only filters on columns the model still has are saved, each paired with its column's
            // key.
            if (c < m_model->columnCount())
                m_savedFilters.append({m_model->column(c).key(), m_proxy->columnFilter(c)});
        }
    });
    connect(m_model, &QAbstractItemModel::modelReset, this, [this] {
        if (m_savedFilters.isEmpty())
            return;
        // std::exchange empties the saved list for the next load. Keys that no longer exist are
        // dropped quietly, because setColumnFilter ignores unknown keys.
        const auto saved = std::exchange(m_savedFilters, {});
        m_proxy->clearFilters();
        for (const auto &[key, values] : saved)
            setColumnFilter(key, values);
    });
    auto dirty = [this] { markFooterDirty(); };
    // While grouped, column state waits for the grouping model's reset, so it is applied against
    // the model the view actually shows.
    connect(m_proxy, &QAbstractItemModel::modelReset, this, [this] {
        if (!isGrouped())
            onModelReset();
        markFooterDirty();
    });
    connect(m_proxy, &QAbstractItemModel::rowsInserted, this, dirty);
    connect(m_proxy, &QAbstractItemModel::rowsRemoved, this, dirty);
    connect(m_proxy, &QAbstractItemModel::layoutChanged, this, dirty);
    connect(m_proxy, &QAbstractItemModel::dataChanged, this, dirty);
    connect(m_proxy, &GridFilterProxy::filtersChanged, m_header->viewport(), qOverload<>(&QWidget::update));
    connect(m_grouping, &QAbstractItemModel::modelReset, this, [this] {
        if (isGrouped())
            onModelReset();
    });

    // A new dataset always starts ungrouped, on the flat proxy, with no branch decoration.
    m_view->setModel(m_proxy);
    m_view->setRootIsDecorated(false);
    m_view->setUniformRowHeights(true);
    applyColumnState();
    updateGroupBox();
    markFooterDirty();
}

// --- options ---------------------------------------------------------------

void DataGrid::setReadOnly(bool on)
{
    m_readOnly = on;
    // The model may not exist yet; setDataSet reads m_readOnly when it creates one.
    if (m_model)
        m_model->setChecksEditable(!on);
    m_delegate->setChecksEditable(!on);
}

void DataGrid::setRowHeight(int px)
{
    m_rowHeight = px;
    m_delegate->setRowHeight(px);
    // uniform heights are measured once; make the view ask again
    m_view->setUniformRowHeights(false);
    // Uniform heights stay off while grouped, matching what groupBy and ungroup set.
    m_view->setUniformRowHeights(!isGrouped());
    m_view->doItemsLayout();
}

void DataGrid::setHeaderHeight(int px)
{
    m_headerHeight = px;
    m_header->setFixedSectionHeight(px);
}

void DataGrid::setGridFont(const QFont &font)
{
    m_view->setFont(font);
    m_footer->setFont(font);
    m_footer->relayout();
}

void DataGrid::setRowColours(const QColor &even, const QColor &odd)
{
    m_even = even;
    m_odd = odd;
    updatePalette();
}

void DataGrid::setSelectionColours(const QColor &background, const QColor &text)
{
    m_selBg = background;
    m_selFg = text;
    updatePalette();
}

void DataGrid::setGridLineColour(const QColor &colour)
{
    m_gridLine = colour;
    m_view->setGridLineColour(colour);
}

void DataGrid::updatePalette()
{
    QPalette p = m_view->palette();
    // Qt paints row 0 with Base and row 1 with AlternateBase
    if (m_even.isValid())
        p.setColor(QPalette::Base, m_even);
    if (m_odd.isValid())
        p.setColor(QPalette::AlternateBase, m_odd);
    if (m_selBg.isValid()) {
        p.setColor(QPalette::Active, QPalette::Highlight, m_selBg);
        p.setColor(QPalette::Inactive, QPalette::Highlight, m_selBg);
    }
    if (m_selFg.isValid()) {
        p.setColor(QPalette::Active, QPalette::HighlightedText, m_selFg);
        p.setColor(QPalette::Inactive, QPalette::HighlightedText, m_selFg);
    }
    m_view->setPalette(p);
}

void DataGrid::setHeaderStyle(const QColor &background, const QColor &text, const QFont &font)
{
    m_headerBg = background;
    m_headerFg = text;
    m_headerFont = font;
    m_headerStyled = true;
    updateHeaderStyle();
}

void DataGrid::updateHeaderStyle()
{
    // Until setHeaderStyle has been called once, the header keeps its default look.
    if (!m_headerStyled)
        return;
    m_header->setFont(m_headerFont);
    m_header->setStyleSheet(u"QHeaderView::section { background-color: %1; color: %2; border: 0px;"
                            " border-right: 1px solid %3; padding: 2px 18px 2px 4px; }"_s
                                .arg(m_headerBg.name(), m_headerFg.name(),
                                     m_headerBg.lighter(160).name()));
}

void DataGrid::setRowIndicator(int width, const QColor &colour)
{
    m_view->setIndicatorColour(colour);
    m_view->setIndicatorWidth(width);
}

void DataGrid::setIncrementalSearch(bool on)
{
    m_incrementalSearch = on;
}

void DataGrid::setFilterButtons(bool on)
{
    m_filterButtons = on;
    m_header->setFilterButtons(on);
}

void DataGrid::setColumnCustomisation(bool on)
{
    m_customisation = on;
}

void DataGrid::setSortingEnabled(bool on)
{
    // switching sorting on would sort by the header's current indicator
    // (the first column); rows stay in the dataset's order until a click
    const QScopedValueRollback applying(m_applyingLayout, true);
    if (on && !m_view->isSortingEnabled())
        m_header->setSortIndicator(-1, Qt::AscendingOrder);
    m_view->setSortingEnabled(on);
    if (!on) {
        m_header->setSortIndicatorShown(false);
        if (m_proxy)
            m_proxy->sort(-1); // back to the dataset's order
    }
}

void DataGrid::setFooterVisible(bool on)
{
    m_footer->setVisible(on);
    m_footer->relayout();
}

bool DataGrid::isFooterVisible() const
{
    return !m_footer->isHidden();
}

void DataGrid::setGroupByBoxVisible(bool on)
{
    m_groupBox->setVisible(on);
    updateGroupBox();
}

bool DataGrid::isGroupByBoxVisible() const
{
    return !m_groupBox->isHidden();
}

void DataGrid::setAutoWidth(bool on)
{
    m_autoWidth = on;
    // Stretch shares the view's width among the sections and stops the user resizing them;
    // Interactive lets widths be dragged.
    m_header->setSectionResizeMode(on ? QHeaderView::Stretch : QHeaderView::Interactive);
}

// --- columns ---------------------------------------------------------------

int DataGrid::declaredIndexOf(QStringView key) const
{
    // Linear, case-insensitive search over the declarations; with duplicate keys the first wins,
    // and -1 means none.
    for (int i = 0; i < m_columns.size(); ++i) {
        if (m_columns[i].key().compare(key, Qt::CaseInsensitive) == 0)
            return i;
    }
    return -1;
}

int DataGrid::modelColumnOf(QStringView key) const
{
    return m_model ? m_model->modelColumn(key) : -1;
}

bool DataGrid::hasColumn(QStringView key) const
{
    return modelColumnOf(key) >= 0;
}

bool DataGrid::isColumnVisible(QStringView key) const
{
    const int d = declaredIndexOf(key);
    // A column is visible only if it is declared, shown by default or by the user's choice, and
    // present in the current model.
    return d >= 0 && shownByDefaultOrChoice(d) && hasColumn(key);
}

void DataGrid::updateSection(int d)
{
    const QString key = m_columns[d].key();
    const int c = modelColumnOf(key);
    if (c >= 0) {
        const bool shown = shownByDefaultOrChoice(d);
        // While grouped, the grouping column's section is hidden.
        m_header->setSectionHidden(c, !shown || (isGrouped() && m_groupKey.compare(key, Qt::CaseInsensitive) == 0));
        // A width of 0 or less leaves the section at the header's own size.
        if (shown && m_widths[d] > 0)
            m_header->resizeSection(c, m_widths[d]);
    }
    m_footer->relayout();
}

void DataGrid::setColumnVisible(QStringView key, bool visible)
{
    const int d = declaredIndexOf(key);
    if (d < 0)
        return;
    m_visible[d] = visible;
    updateSection(d);
}

void DataGrid::setColumnCustomisable(QStringView key, bool on)
{
    const int d = declaredIndexOf(key);
    if (d < 0)
        return;
    m_customisable[d] = on;
    // a choice the chooser no longer offers no longer counts
    updateSection(d);
}

int DataGrid::columnWidth(QStringView key) const
{
    const int c = modelColumnOf(key);
    return c >= 0 ? m_header->sectionSize(c) : 0;
}

void DataGrid::setColumnWidth(QStringView key, int px)
{
    const int d = declaredIndexOf(key);
    if (d < 0 || m_userSizedKeys.contains(m_columns[d].key()))
        return; // the user's own width stands
    m_widths[d] = px;
    const int c = modelColumnOf(key);
    if (c >= 0)
        m_header->resizeSection(c, px);
}

QStringList DataGrid::customisableColumns() const
{
    QStringList out;
    if (!m_model || !m_customisation)
        return out;
    // Goes in model column order, so the chooser lists columns as the model arranges them; the
    // list is empty when customisation is off.
    for (int c = 0; c < m_model->columnCount(); ++c) {
        const int d = m_model->declaredIndex(c);
        if (m_customisable[d])
            out << m_columns[d].key();
    }
    return out;
}

void DataGrid::setContextMenu(QMenu *menu)
{
    m_view->setContextMenuPolicy(Qt::CustomContextMenu);
    connect(m_view, &QWidget::customContextMenuRequested, menu,
            [this, menu](const QPoint &pos) { menu->popup(m_view->viewport()->mapToGlobal(pos)); });
}

QMenu *DataGrid::createColumnMenu(int logicalColumn, QWidget *parent)
{
    auto *menu = new QMenu(parent);
    if (!m_model)
        return menu;
    for (const QString &key : customisableColumns()) {
        const int d = declaredIndexOf(key);
        QAction *a = menu->addAction(m_columns[d].headerText());
        a->setCheckable(true);
        a->setChecked(shownByDefaultOrChoice(d));
        a->setData(key);
        // Each entry carries its column key, not an index, so it still refers to the right column
        // if a load reorders them.
        connect(a, &QAction::toggled, this, [this, key](bool on) { chooseColumnVisible(key, on); });
    }
    if (!menu->isEmpty())
        menu->addSeparator();
    if (isGroupByBoxVisible()) {
        if (logicalColumn >= 0 && logicalColumn < m_model->columnCount()) {
            const QString key = m_model->column(logicalColumn).key();
            menu->addAction(u"Bu Sütuna Göre Grupla"_s, this, [this, key] { groupBy(key); });
        }
        if (isGrouped()) {
            menu->addAction(u"Gruplamayı Kaldır"_s, this, &DataGrid::ungroup);
            menu->addAction(u"Tümünü Aç"_s, this, &DataGrid::expandAll);
            menu->addAction(u"Tümünü Kapat"_s, this, &DataGrid::collapseAll);
        }
    }
    if (m_proxy && m_proxy->hasFilter())
        menu->addAction(u"Filtreyi Temizle"_s, this, &DataGrid::clearFilters);
    menu->addAction(u"En Uygun Genişlik"_s, this, [this] {
        // The fitted widths are then taken as the user's own, so later automatic layouts leave
        // them until "Varsayılan Düzen".
        fitToContents();
        takeWidthsAsUsers();
    });
    QAction *byDefault = menu->addAction(u"Varsayılan Düzen"_s, this, &DataGrid::restoreDefaultLayout);
    // Restoring the default layout is offered only while the user has a layout of their own.
    byDefault->setEnabled(hasUserLayout());
    return menu;
}

void DataGrid::onHeaderMenu(const QPoint &pos)
{
    QMenu *menu = createColumnMenu(m_header->logicalIndexAt(pos), this);
    // Each popup deletes itself on close, so repeated right-clicks do not pile up menus.
    menu->setAttribute(Qt::WA_DeleteOnClose);
    menu->popup(m_header->mapToGlobal(pos));
}

void DataGrid::showFilterMenu(int logicalColumn, const QPoint &globalPos)
{
    if (!m_model || logicalColumn < 0 || logicalColumn >= m_model->columnCount())
        return;
    const QString key = m_model->column(logicalColumn).key();
    auto *menu = new QMenu(this);
    menu->setAttribute(Qt::WA_DeleteOnClose);
    // Values are compared through valueKey, so a value of another QVariant type with the same key
    // still shows as checked.
    QSet<QString> current;
    for (const QVariant &v : columnFilter(key))
        current.insert(GridFilterProxy::valueKey(v));
    menu->addAction(u"(Tümü)"_s, this, [this, key] { setColumnFilter(key, {}); });
    menu->addSeparator();
    const QList<FilterValue> values = filterValues(key);
    // Only the first 500 distinct values get an entry.
    const int shown = qMin(int(values.size()), 500); // a menu of thousands helps nobody
    for (int i = 0; i < shown; ++i) {
        const FilterValue fv = values[i];
        QAction *a = menu->addAction(fv.text.isEmpty() ? u"(Boş)"_s : fv.text);
        a->setCheckable(true);
        a->setChecked(current.contains(GridFilterProxy::valueKey(fv.value)));
        connect(a, &QAction::triggered, this, [this, key, fv](bool on) {
            // Each toggle rebuilds the whole filter list: the value is removed and added back only
            // if checked. With filter [A, B], unchecking B leaves [A].
            QVariantList now = columnFilter(key);
            const QString k = GridFilterProxy::valueKey(fv.value);
            now.erase(std::remove_if(now.begin(), now.end(),
                                     [&](const QVariant &v) { return GridFilterProxy::valueKey(v) == k; }),
                      now.end());
            if (on)
                now.append(fv.value);
            setColumnFilter(key, now);
        });
    }
    menu->popup(globalPos);
}

void DataGrid::onSectionResized(int logical, int, int newSize)
{
    if (!m_model || logical < 0 || logical >= m_model->columnCount())
        return;
    // A hidden section's resize is not stored, so the width remembered for it survives hiding.
    if (!m_header->isSectionHidden(logical))
        m_widths[m_model->declaredIndex(logical)] = newSize;
    // A resize that did not come from the weighted layout stops the columns following the window's
    // width.
    if (!m_applyingWeights)
        m_followsWidth = false;
    // m_headerPressed is set by the event filter on the header's viewport; only then does the
    // resize count as sizing by hand.
    if (m_headerPressed && !m_applyingColumnState)
        m_sizedByHand = true;
    m_footer->update();
}

void DataGrid::applyColumnState()
{
    // setting the resize mode lays out the header's sections anew, which
    // announces their count and would call this again without end
    if (!m_model || m_applyingColumnState)
        return;
    const QScopedValueRollback applying(m_applyingColumnState, true);
    if (m_autoWidth)
        m_header->setSectionResizeMode(QHeaderView::Stretch);
    const int groupColumn = isGrouped() ? modelColumnOf(m_groupKey) : -1;
    const int n = m_model->columnCount();
    // The header may still hold the old section count here. sectionCountChanged calls this again
    // once the counts agree, so the loop stops at the smaller one.
    for (int c = 0; c < n && c < m_header->count(); ++c) {
        const int d = m_model->declaredIndex(c);
        m_header->setSectionHidden(c, !shownByDefaultOrChoice(d) || c == groupColumn);
        if (m_widths[d] > 0)
            m_header->resizeSection(c, m_widths[d]);
    }
    // Order and sort are restored only when the model is attached and the header has a section for
    // every column.
    if (m_model->isAttached() && m_header->count() == n) {
        applyUserOrder();
        applyUserSort();
    }
    if (isGrouped()) {
        restoreExpansion();
    }
    m_footer->relayout();
}

void DataGrid::onModelReset()
{
    if (isGrouped() && m_grouping->groupColumn() != modelColumnOf(m_groupKey)) {
        // a load brought other columns; regroup (or ungroup when the field
        // is gone) once this reset has been delivered to everyone
        QMetaObject::invokeMethod(this, [this] {
            if (!isGrouped())
                return;
            const int c = modelColumnOf(m_groupKey);
            if (c < 0)
                ungroup();
            else if (m_grouping->groupColumn() != c)
                m_grouping->setGroupColumn(c);
        }, Qt::QueuedConnection);
        return;
    }
    applyColumnState();
}

// --- layouts ---------------------------------------------------------------

QList<int> DataGrid::visualColumns() const
{
    QList<int> out;
    if (!m_model)
        return out;
    // Walks visual positions and returns logical indexes of the shown sections, in the order the
    // user sees them.
    for (int v = 0; v < m_header->count(); ++v) {
        const int logical = m_header->logicalIndex(v);
        if (logical >= 0 && !m_header->isSectionHidden(logical))
            out << logical;
    }
    return out;
}

bool DataGrid::applyWeightedLayout()
{
    if (m_userWidths)
        return true; // the user's own widths stand until "Varsayılan Düzen"
    const QList<int> cols = visualColumns();
    QList<int> weights;
    for (int c : cols)
        weights << m_model->column(c).layoutWeight();
    // An empty result means no weighted layout fits this width; the caller then falls back to
    // fitting contents.
    QList<int> widths = widgets::KolonYerlesimi(width(), weights);
    if (widths.isEmpty())
        return false;
    giveFiguresTheirWidth(cols, widths);
    m_view->setUpdatesEnabled(false);
    {
        // While this flag is set, onSectionResized does not clear m_followsWidth for these
        // resizes.
        const QScopedValueRollback applying(m_applyingWeights, true);
        for (int i = 0; i < cols.size(); ++i)
            m_header->resizeSection(cols[i], widths[i]);
    }
    m_view->setUpdatesEnabled(true);
    // Set after the resizes so resizeEvent redoes the layout when the window's width changes.
    m_followsWidth = true;
    m_footer->update();
    return true;
}

// A figure is read whole or misread: a column of numbers, amounts or dates
// narrower than its widest text in view takes what it lacks from the widest
// text columns, which elide their descriptions instead.
void DataGrid::giveFiguresTheirWidth(const QList<int> &columns, QList<int> &widths) const
{
    constexpr int kNarrowestTextColumn = 40;
    int lacking = 0;
    for (int i = 0; i < columns.size(); ++i) {
        if (!m_model->holdsFigures(columns[i]))
            continue;
        const int needed = figureWidth(columns[i]);
        if (needed > widths[i]) {
            // If a figure needs 90 px but has 70, it takes 90 and 20 px are owed. With text
            // columns of 200 and 150, the widest loses one pixel at a time: 200 drops to 180. When
            // two are equally wide, the first takes the cut.
            lacking += needed - widths[i];
            widths[i] = needed;
        }
    }
    while (lacking > 0) {
        int widest = -1;
        for (int i = 0; i < columns.size(); ++i) {
            // Text columns never shrink below 40 px through this.
            if (!m_model->holdsFigures(columns[i]) && widths[i] > kNarrowestTextColumn
                && (widest < 0 || widths[i] > widths[widest]))
                widest = i;
        }
        if (widest < 0)
            return; // nothing left to give: the grid scrolls sideways
        --widths[widest];
        --lacking;
    }
}

// The width the widest figure of a column needs, among the rows the view
// would measure (those in view and around them, as many as the header's
// precision). Only the longest texts are laid out: digits are equally wide,
// so the widest figure is among them, and laying out every row's text
// would hold the UI thread for tens of milliseconds after each load.
int DataGrid::figureWidth(int column) const
{
    const auto *view = static_cast<const QAbstractItemView *>(m_view);
    // grouped rows nest under their groups: the view walks them itself
    if (m_view->model() != m_proxy)
        return view->sizeHintForColumn(column);
    const int rows = m_proxy->rowCount();
    const int precision = m_header->resizeContentsPrecision();
    // A precision above 0 caps how many rows are measured; otherwise every row is measured.
    const int count = precision > 0 ? qMin(rows, precision) : rows;
    const int firstInView = qMax(0, m_view->indexAt(QPoint(0, 0)).row());
    // The window starts at the first visible row but slides back so it ends at the last row. With
    // 100 rows, a count of 20 and row 95 at the top, measuring starts at row 80.
    const int first = qMax(0, qMin(firstInView, rows - count));
    constexpr int kMeasured = 8; // distinct texts of the longest length
    qsizetype longest = -1;
    QStringList texts;
    QList<int> measuredRows;
    for (int r = first; r < first + count; ++r) {
        const QString text = m_proxy->index(r, column).data(Qt::DisplayRole).toString();
        // A longer text resets the candidates; texts of equal length are kept up to eight distinct
        // ones, and only those are laid out.
        if (text.size() > longest) {
            longest = text.size();
            texts = {text};
            measuredRows = {r};
        } else if (text.size() == longest && measuredRows.size() < kMeasured && !texts.contains(text)) {
            texts << text;
            measuredRows << r;
        }
    }
    int width = 0;
    for (int r : std::as_const(measuredRows))
        width = qMax(width, view->sizeHintForIndex(m_proxy->index(r, column)).width());
    return width;
}

void DataGrid::bestFit()
{
    // Widths the user has set are left alone.
    if (!m_userWidths)
        fitToContents();
}

void DataGrid::fitToContents()
{
    m_view->setUpdatesEnabled(false);
    for (int c : visualColumns())
        m_view->resizeColumnToContents(c);
    m_view->setUpdatesEnabled(true);
    m_footer->update();
}

void DataGrid::KolonYerlesimi(int screenWidth)
{
    if (m_userWidths)
        return;
    // A wide screen tries the weighted layout first and falls back to fitting contents when it
    // yields nothing.
    if (isWideLayout(screenWidth) && applyWeightedLayout())
        return;
    bestFit();
}

void DataGrid::resizeEvent(QResizeEvent *event)
{
    QWidget::resizeEvent(event);
    // a layout made before the window had its final size (a window
    // maximised at start) is made again for the size it has now
    if (m_followsWidth && event->size().width() != event->oldSize().width())
        applyWeightedLayout();
    // Emitted after any relayout, so listeners see the new column widths.
    emit resized();
}

// --- footer and groups -----------------------------------------------------

QList<QPair<int, GridSummary>> DataGrid::resolvedSummaries(const QList<GridSummary> &in) const
{
    QList<QPair<int, GridSummary>> out;
    for (GridSummary s : in) {
        // An empty column key resolves to -1, which the footer places under the first visible
        // column. A missing field is taken from the column's declaration.
        const int col = s.column.isEmpty() ? -1 : modelColumnOf(s.column);
        if (s.field.isEmpty()) {
            const int d = declaredIndexOf(s.column);
            s.field = d >= 0 ? m_columns[d].field : QString();
        }
        out.append({col, s});
    }
    return out;
}

void DataGrid::setSummaries(const QList<GridSummary> &summaries)
{
    m_summaries = summaries;
    markFooterDirty();
}

void DataGrid::setGroupSummaries(const QList<GridSummary> &summaries)
{
    m_groupSummaries = summaries;
    if (m_grouping)
        m_grouping->setSummaries(resolvedSummaries(summaries));
}

void DataGrid::markFooterDirty()
{
    m_footerDirty = true;
    // A relayout, because the number of summary lines under a column can change with the values.
    m_footer->relayout();
}

QList<int> DataGrid::visibleRecords() const
{
    QList<int> out;
    if (!m_proxy || !m_model || !m_model->isAttached())
        return out;
    const int rows = m_proxy->rowCount();
    out.reserve(rows);
    // without columns, filters or a sort order the grid shows the records
    // as they are: no need to ask the proxy for each of thousands of rows
    if (m_model->columnCount() == 0 || (!m_proxy->hasFilter() && m_proxy->sortColumn() < 0)) {
        for (int r = 0; r < m_model->rowCount(); ++r)
            out.append(r);
        return out;
    }
    for (int r = 0; r < rows; ++r)
        out.append(m_proxy->mapToSource(m_proxy->index(r, 0)).row());
    return out;
}

int DataGrid::visibleRecordCount() const
{
    if (!m_proxy || !m_model)
        return 0;
    // Without columns the proxy has no rows to count, so the model's row count stands in.
    return m_model->columnCount() == 0 ? m_model->rowCount() : m_proxy->rowCount();
}

void DataGrid::computeFooter() const
{
    if (!m_footerDirty)
        return;
    m_footerDirty = false;
    // Values are appended in summary order, so m_footerValues[i] belongs to m_summaries[i].
    m_footerValues.clear();
    if (!m_dataSet || !m_model)
        return;
    const QList<int> records = visibleRecords();
    for (const auto &[col, s] : resolvedSummaries(m_summaries))
        m_footerValues.append(widgets::summaryValue(*m_dataSet, records, s.kind, s.field));
}

QVariant DataGrid::summaryValue(int index) const
{
    computeFooter();
    return m_footerValues.value(index);
}

QStringList DataGrid::footerLines(int modelColumn) const
{
    QStringList lines;
    if (!m_dataSet || !m_model)
        return lines;
    computeFooter();
    const QList<int> visible = visualColumns();
    const int first = visible.isEmpty() ? -1 : visible.first();
    const auto resolved = resolvedSummaries(m_summaries);
    for (int i = 0; i < resolved.size(); ++i) {
        const int col = resolved[i].first;
        // A summary lands under its own column, or under the first visible column when it names
        // none. With visible columns [3, 1], an unnamed summary shows under column 3.
        const bool here = col == modelColumn || (resolved[i].second.column.isEmpty() && modelColumn == first);
        if (here)
            lines << summaryText(*m_dataSet, resolved[i].second.kind, resolved[i].second.field, m_footerValues.value(i));
    }
    return lines;
}

QString DataGrid::footerText(QStringView columnKey) const
{
    const int c = modelColumnOf(columnKey);
    return c < 0 ? QString() : footerLines(c).join(u'\n');
}

void DataGrid::groupBy(QStringView key)
{
    if (!m_model)
        return;
    const int c = modelColumnOf(key);
    if (c < 0)
        return;
    m_groupKey.clear(); // the grouping model resets twice below; nothing to react to yet
    m_collapsedGroups.clear();
    m_expandedGroups.clear();
    m_collapsedByDefault = false;
    m_grouping->setSummaries(resolvedSummaries(m_groupSummaries));
    m_grouping->setGroupColumn(c);
    // The key is stored as the model spells it, not as the caller wrote it.
    m_groupKey = m_model->column(c).key();
    // The view switches to the grouping model only after its column is set, so it never shows the
    // flat grouping model.
    m_view->setModel(m_grouping);
    m_view->setUniformRowHeights(false);
    applyColumnState();
    updateGroupBox();
}

void DataGrid::ungroup()
{
    if (!isGrouped())
        return;
    m_groupKey.clear();
    // The view leaves the grouping model before the grouping column is cleared, so the view does
    // not receive that model's reset.
    m_view->setModel(m_proxy);
    m_grouping->setGroupColumn(-1);
    m_view->setRootIsDecorated(false);
    m_view->setUniformRowHeights(true);
    applyColumnState();
    updateGroupBox();
}

void DataGrid::restoreExpansion()
{
    if (!isGrouped())
        return;
    for (int g = 0; g < m_grouping->groupCount(); ++g) {
        const QModelIndex ix = m_grouping->groupIndex(g);
        const QString t = m_grouping->groupText(g);
        // In the default-open mode only groups the user collapsed stay closed; after collapseAll,
        // only groups the user opened are open.
        const bool open = m_collapsedByDefault ? m_expandedGroups.contains(t) : !m_collapsedGroups.contains(t);
        m_view->setExpanded(ix, open);
    }
}

void DataGrid::expandAll()
{
    // The user's per-group choices are forgotten, and the new default covers groups that appear
    // later.
    m_collapsedByDefault = false;
    m_collapsedGroups.clear();
    m_expandedGroups.clear();
    if (isGrouped())
        m_view->expandAll();
}

void DataGrid::collapseAll()
{
    m_collapsedByDefault = true;
    m_collapsedGroups.clear();
    m_expandedGroups.clear();
    if (isGrouped())
        m_view->collapseAll();
}

void DataGrid::updateGroupBox()
{
    if (isGrouped()) {
        const int d = declaredIndexOf(m_groupKey);
        m_groupLabel->setText(u"Gruplanan sütun:"_s);
        // Falls back to the raw key when the grouped column has no declaration.
        m_groupButton->setText((d >= 0 ? m_columns[d].headerText() : m_groupKey) + u"  \u2715"_s);
        m_groupButton->setToolTip(u"Gruplamayı kaldır"_s);
        m_groupButton->show();
    } else {
        m_groupLabel->setText(u"Gruplamak için sütun başlığına sağ tıklayıp \"Bu Sütuna Göre Grupla\" seçin"_s);
        m_groupButton->hide();
    }
}

// --- filters ---------------------------------------------------------------

void DataGrid::setColumnFilter(QStringView key, const QVariantList &values)
{
    const int c = modelColumnOf(key);
    // An unknown key is ignored, and the filter stays as it was.
    if (c >= 0)
        m_proxy->setColumnFilter(c, values);
}

QVariantList DataGrid::columnFilter(QStringView key) const
{
    const int c = modelColumnOf(key);
    return c >= 0 ? m_proxy->columnFilter(c) : QVariantList();
}

QList<FilterValue> DataGrid::filterValues(QStringView key) const
{
    const int c = modelColumnOf(key);
    return c >= 0 ? m_proxy->distinctValues(c) : QList<FilterValue>();
}

void DataGrid::clearFilters()
{
    if (m_proxy)
        m_proxy->clearFilters();
}

// --- focus -----------------------------------------------------------------

int DataGrid::focusedRecord() const
{
    const QModelIndex cur = m_view->currentIndex();
    if (!cur.isValid())
        return -1;
    // The record comes from the row itself, so it is correct in both the flat and the grouped
    // view.
    return cur.data(RecordRole).toInt();
}

QString DataGrid::focusedColumn() const
{
    const QModelIndex cur = m_view->currentIndex();
    if (!cur.isValid() || !m_model || cur.column() >= m_model->columnCount())
        return QString();
    return m_model->column(cur.column()).key();
}

QString DataGrid::focusedCaption() const
{
    const int d = declaredIndexOf(focusedColumn());
    return d >= 0 ? m_columns[d].headerText() : QString();
}

QModelIndex DataGrid::viewIndexOfRecord(int record, int column) const
{
    if (!m_model || record < 0 || record >= m_model->rowCount() || column < 0)
        return QModelIndex();
    // An invalid flat index means the record is filtered out, and the result is then invalid too.
    const QModelIndex flat = m_proxy->mapFromSource(m_model->index(record, column));
    if (!isGrouped() || !flat.isValid())
        return flat;
    // While grouped, the record's position within its group's record list is its row under that
    // group's header index.
    for (int g = 0; g < m_grouping->groupCount(); ++g) {
        const int pos = m_grouping->groupRecords(g).indexOf(record);
        if (pos >= 0)
            return m_grouping->index(pos, column, m_grouping->groupIndex(g));
    }
    return QModelIndex();
}

void DataGrid::setFocusedRecord(int record)
{
    const QModelIndex cur = m_view->currentIndex();
    // The current column is kept; without a current index the first visible column is used, or 0
    // when none is visible.
    int column = cur.isValid() ? cur.column() : (visualColumns().isEmpty() ? 0 : visualColumns().first());
    const QModelIndex ix = viewIndexOfRecord(record, column);
    if (ix.isValid()) {
        m_view->setCurrentIndex(ix);
        m_view->scrollTo(ix);
    }
}

void DataGrid::setFocusedColumn(QStringView key)
{
    const int c = modelColumnOf(key);
    if (c < 0)
        return;
    const QModelIndex cur = m_view->currentIndex();
    if (cur.isValid())
        m_view->setCurrentIndex(cur.siblingAtColumn(c));
    else if (m_view->model() && m_view->model()->rowCount() > 0)
        m_view->setCurrentIndex(m_view->model()->index(0, c));
}

void DataGrid::onCurrentChanged(const QModelIndex &current, const QModelIndex &)
{
    const int record = current.isValid() ? current.data(RecordRole).toInt() : -1;
    const QString column = focusedColumn();
    // Record and column are compared separately with the last ones seen, so each signal fires only
    // when its own value changes.
    if (record != m_lastFocusedRecord) {
        m_lastFocusedRecord = record;
        emit focusedRecordChanged(record);
    }
    if (column != m_lastFocusedColumn) {
        m_lastFocusedColumn = column;
        emit focusedColumnChanged(column);
    }
}

bool DataGrid::toggleCheck(int record, QStringView key)
{
    const int c = modelColumnOf(key);
    // Returns false for an unknown key or an out-of-range record; otherwise the model decides
    // whether the check flips.
    if (c < 0 || record < 0 || record >= m_model->rowCount())
        return false;
    return m_model->toggleCheck(m_model->index(record, c));
}

// --- loads -----------------------------------------------------------------

void DataGrid::beginUpdate()
{
    // Calls nest, and only the outermost pair detaches and reattaches the model and stops
    // repainting.
    if (m_updateDepth++ == 0) {
        m_view->setUpdatesEnabled(false);
        if (m_model)
            m_model->setAttached(false);
    }
}

void DataGrid::endUpdate()
{
    // An extra endUpdate without a matching beginUpdate is ignored, so the counter never goes
    // below zero.
    if (m_updateDepth == 0)
        return;
    if (--m_updateDepth == 0) {
        if (m_model)
            m_model->setAttached(true);
        m_view->setUpdatesEnabled(true);
        markFooterDirty();
    }
}

// --- export ----------------------------------------------------------------

namespace {

QVariant exportValue(const DataSet &ds, const GridColumn &c, int fieldColumn, int record)
{
    // A column without a field exports its computed text, or nothing when it has no textOf.
    if (fieldColumn < 0)
        return c.textOf ? QVariant(c.textOf(ds, record)) : QVariant();
    const QVariant v = ds.value(record, fieldColumn);
    if (!v.isValid())
        return QVariant();
    // Numbers and dates keep their type so a spreadsheet can compute with them; blobs export
    // empty, and other types export their display text.
    switch (ds.field(fieldColumn).type) {
    case wire::FieldType::Integer:
    case wire::FieldType::LargeInt:
    case wire::FieldType::Float: return v.toDouble();
    case wire::FieldType::DateTime: return v.toDateTime();
    case wire::FieldType::Blob: return QVariant();
    default: break;
    }
    return ds.displayText(record, fieldColumn);
}

} // namespace

GridTable DataGrid::exportTable() const
{
    GridTable t;
    // Empty while detached by beginUpdate, because the rows may be changing.
    if (!m_model || !m_dataSet || !m_model->isAttached())
        return t;
    const QList<int> cols = visualColumns();
    for (int c : cols) {
        t.headers << m_model->column(c).headerText();
        t.widths << m_header->sectionSize(c);
        const int f = m_model->fieldColumn(c);
        t.formats << (f >= 0 ? excelNumberFormat(m_dataSet->displayFormat(f)) : QString());
    }
    auto dataRow = [&](int record) {
        QList<QVariant> row;
        for (int c : cols)
            row << exportValue(*m_dataSet, m_model->column(c), m_model->fieldColumn(c), record);
        t.rows << row;
        t.kinds << GridTable::Data;
    };
    // summaries under one column stack up; one export row per level
    auto summaryRows = [&](const QList<QPair<int, GridSummary>> &resolved, const QList<QVariant> &values,
                           GridTable::Kind kind) {
        if (resolved.isEmpty())
            return;
        QList<QList<QVariant>> rows;
        for (int i = 0; i < resolved.size(); ++i) {
            int pos = cols.indexOf(resolved[i].first);
            // A summary without a column goes into the first exported column.
            if (pos < 0 && resolved[i].second.column.isEmpty())
                pos = 0;
            if (pos < 0 || cols.isEmpty())
                continue;
            int level = 0;
            // Each summary takes the lowest level whose cell in its column is still free. Two
            // summaries under the same column fill levels 0 and 1, and a third under another
            // column fills level 0.
            while (level < rows.size() && rows[level][pos].isValid())
                ++level;
            if (level == rows.size())
                rows.append(QList<QVariant>(cols.size()));
            rows[level][pos] = values.value(i);
        }
        for (const auto &r : rows) {
            t.rows << r;
            t.kinds << kind;
        }
    };

    if (isGrouped()) {
        const auto resolved = resolvedSummaries(m_groupSummaries);
        for (int g = 0; g < m_grouping->groupCount(); ++g) {
            // The group header row has at least one cell, so the group text has a place even with
            // no visible columns.
            QList<QVariant> header(qMax(1, int(cols.size())));
            header[0] = m_grouping->groupText(g);
            t.rows << header;
            t.kinds << GridTable::GroupHeader;
            for (int record : m_grouping->groupRecords(g))
                dataRow(record);
            QList<QVariant> values;
            for (int i = 0; i < resolved.size(); ++i)
                values << m_grouping->groupSummary(g, i);
            summaryRows(resolved, values, GridTable::GroupFooter);
        }
    } else {
        for (int record : visibleRecords())
            dataRow(record);
    }
    // The grand footer goes last, after every group's rows and group footers.
    computeFooter();
    summaryRows(resolvedSummaries(m_summaries), m_footerValues, GridTable::Footer);
    return t;
}

} // namespace widgets
