#include "GridViewParts.h"

#include "platform/ui/EndRequests.h"

BoundGrid::BoundGrid(QWidget *parent) : QWidget(parent), m_model(new RecordsetModel(this))
{
    // Frozen columns, when there are any, stand in a view of their own on
    // the left; the main view then hides them and scrolls the rest.
    auto *layout = new QHBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(0);
    m_frozenBox = new QWidget(this);
    m_frozenBox->hide();
    auto *frozenLayout = new QVBoxLayout(m_frozenBox);
    frozenLayout->setContentsMargins(0, 0, 0, 0);
    frozenLayout->setSpacing(0);
    m_frozenSpacer = new QWidget(m_frozenBox);
    m_frozenSpacer->setFixedHeight(0);
    layout->addWidget(m_frozenBox);
    m_view = new GridView(this, this);
    layout->addWidget(m_view, 1);
    m_view->setModel(m_model);
    m_view->setItemDelegate(new GridDelegate(this));
    // A click selects, as in a spreadsheet, also inside the selected block:
    // editing starts on a keystroke, F2 or a double click.
    m_view->setEditTriggers(QAbstractItemView::AnyKeyPressed | QAbstractItemView::DoubleClicked
                            | QAbstractItemView::EditKeyPressed);
    m_view->horizontalHeader()->setSectionsMovable(true);
    m_view->verticalHeader()->setDefaultSectionSize(m_view->fontMetrics().height() + 8);
    setSelectionMode(SelectionMode::Simple);

    connect(m_view->horizontalHeader(), &QHeaderView::sectionClicked, this, [this](int logical) {
        if (logical >= 0 && logical < columnCount() && column(logical).headerButton)
            Q_EMIT headerClicked(logical);
    });
    connect(m_view->horizontalHeader(), &QHeaderView::sectionResized, this, [this](int logical, int, int size) {
        // A section shown again takes the size it had when hidden; the
        // column's own width is set right after.
        if (m_applyingColumns)
            return;
        if (logical >= 0 && logical < columnCount() && size > 0)
            column(logical).width = size;
    });
    // A reset closes the open editor without storing it: what is typed
    // there is stored (or refused) first.
    connect(m_model, &RecordsetModel::resetComing, this, &BoundGrid::finishEditing);
    connect(m_model, &QAbstractItemModel::modelReset, this, [this] {
        m_selectedRows.clear();
        applyColumns();
    });
    connectSelection();
    // A column hidden while the grid is scrolled to its right end shortens
    // the scroll range; the header then scrolls without repainting and shows
    // captions over the wrong columns.
    connect(m_view->horizontalScrollBar(), &QScrollBar::rangeChanged, m_view->horizontalHeader()->viewport(),
            qOverload<>(&QWidget::update));
    // A press on a record selector with Shift or Ctrl picks several rows.
    m_view->verticalHeader()->viewport()->installEventFilter(this);
}

bool BoundGrid::eventFilter(QObject *watched, QEvent *event)
{
    const bool selectors = watched == m_view->verticalHeader()->viewport()
        || (m_frozenView && watched == m_frozenView->verticalHeader()->viewport());
    if (selectors && event->type() == QEvent::MouseButtonPress) {
        const auto *e = static_cast<QMouseEvent *>(event);
        if (e->modifiers() & (Qt::ShiftModifier | Qt::ControlModifier)) {
            setSelectionMode(SelectionMode::Extended);
        } else if (m_selectionMode == SelectionMode::Simple && e->button() == Qt::LeftButton) {
            // Simple selection: each click on a record selector adds or
            // removes that one row, which the view of single cells would not.
            auto *header = static_cast<QHeaderView *>(static_cast<QWidget *>(watched)->parentWidget());
            const int row = header->logicalIndexAt(e->position().toPoint());
            if (row >= 0 && row < m_model->rowCount()) {
                QItemSelectionModel *sel = m_view->selectionModel();
                const int col = std::max(0, currentColumn());
                sel->setCurrentIndex(m_model->index(row, col), QItemSelectionModel::NoUpdate);
                const bool chosen = sel->isRowSelected(row, {});
                sel->select(m_model->index(row, col),
                            (chosen ? QItemSelectionModel::Deselect : QItemSelectionModel::Select) | QItemSelectionModel::Rows);
                m_toggledBySelector = true;
                return true;
            }
        }
    }
    // The rest of a click that toggled a row is not the header's.
    if (selectors && m_toggledBySelector
        && (event->type() == QEvent::MouseButtonRelease || event->type() == QEvent::MouseButtonDblClick
            || event->type() == QEvent::MouseMove)) {
        if (event->type() == QEvent::MouseButtonRelease)
            m_toggledBySelector = false;
        return true;
    }
    return QWidget::eventFilter(watched, event);
}

void BoundGrid::setSplitBoxVisible(bool visible)
{
    if (visible && !m_splitBox) {
        m_splitBox = new SplitBox(this);
        m_view->addScrollBarWidget(m_splitBox, Qt::AlignLeft);
    }
    if (m_splitBox) {
        m_splitBox->setVisible(visible);
        // The box lives on the scroll bar, which must stay to reach it.
        m_view->setHorizontalScrollBarPolicy(visible ? Qt::ScrollBarAlwaysOn : Qt::ScrollBarAsNeeded);
        syncFrozen();
    }
}

QWidget *BoundGrid::splitBox() const
{
    return m_splitBox;
}

void BoundGrid::setColumnSelectionByHeader(bool on)
{
    m_headerSelects = on;
    applyHeaderSelection(m_view);
    if (m_frozenView)
        applyHeaderSelection(m_frozenView);
}

void BoundGrid::applyHeaderSelection(QTableView *view)
{
    QHeaderView *h = view->horizontalHeader();
    // The view selects through its own connections to these two signals.
    disconnect(h, &QHeaderView::sectionPressed, nullptr, nullptr);
    disconnect(h, &QHeaderView::sectionEntered, nullptr, nullptr);
    if (m_headerSelects) {
        connect(h, &QHeaderView::sectionPressed, view, &QTableView::selectColumn);
        connect(h, &QHeaderView::sectionEntered, view, &QTableView::selectColumn);
    }
}

int BoundGrid::cellsLeft() const
{
    const QTableView *left = m_frozen > 0 && m_frozenView ? static_cast<QTableView *>(m_frozenView) : m_view;
    const QWidget *box = m_frozen > 0 && m_frozenView ? m_frozenBox : static_cast<QWidget *>(m_view);
    return box->x() + left->frameWidth() + left->verticalHeader()->width();
}

int BoundGrid::shownColumnsLeftOf(int x) const
{
    QHeaderView *h = m_view->horizontalHeader();
    int left = 0, count = 0;
    for (int v = 0; v < h->count(); ++v) {
        const int logical = h->logicalIndex(v);
        if (logical >= columnCount() || !m_model->column(logical).visible)
            continue;
        const int width = m_model->column(logical).width;
        if (left + width / 2 >= x)
            break;
        left += width;
        ++count;
    }
    return count;
}

BoundGrid::~BoundGrid() = default;

void BoundGrid::connectSelection()
{
    // A row left with changes is written to the database. The view keeps
    // its selection model while its model stays the same.
    QItemSelectionModel *sel = m_view->selectionModel();
    connect(sel, &QItemSelectionModel::currentRowChanged, this, [this](const QModelIndex &now, const QModelIndex &before) {
        if (before.isValid())
            m_model->storeRow(before.row());
        Q_EMIT currentRowChanged(now.isValid() ? now.row() : -1);
    });
    // A cell button follows the current cell.
    connect(sel, &QItemSelectionModel::currentChanged, this, [this] { repaintRows(); });
    connect(sel, &QItemSelectionModel::selectionChanged, this, [this](const QItemSelection &on, const QItemSelection &off) {
        QItemSelectionModel *s = m_view->selectionModel();
        for (const QModelIndex &i : off.indexes())
            if (!s->isRowSelected(i.row(), {}))
                m_selectedRows.removeAll(i.row());
        for (const QModelIndex &i : on.indexes())
            if (s->isRowSelected(i.row(), {}) && !m_selectedRows.contains(i.row()))
                m_selectedRows << i.row();
    });
}

QTableView *BoundGrid::view() const
{
    return m_view;
}

bool BoundGrid::setRecordset(std::shared_ptr<Recordset> rs, bool keepColumns)
{
    if (!m_model->setRecordset(std::move(rs), keepColumns))
        return false;
    if (m_model->rowCount() > 0 && columnCount() > 0)
        setCurrentCell(0, std::max(0, currentColumn()));
    return true;
}

bool BoundGrid::close()
{
    // The model's reset stores the open editor first, then the rows, once.
    return m_model->close();
}

bool BoundGrid::refresh()
{
    return m_model->refresh();
}

bool BoundGrid::leave()
{
    if (m_model->close())
        return true;
    if (!endRequested())
        return false;
    m_model->letGo();
    return true;
}

bool BoundGrid::commit()
{
    finishEditing();
    return m_model->commitRow();
}

bool BoundGrid::storeRows()
{
    const int before = m_model->refusals();
    finishEditing();
    // An editor's text the file refused has told it: the rows wait.
    if (m_model->refusals() != before)
        return false;
    return m_model->storeRows();
}

void BoundGrid::setColumns(const QVector<GridColumn> &columns)
{
    m_model->setColumns(columns);
    applyColumns();
}

void BoundGrid::insertColumn(int at, const GridColumn &c)
{
    m_model->insertGridColumn(at, c);
    applyColumns();
}

void BoundGrid::removeColumn(int index)
{
    m_model->removeGridColumn(index);
    applyColumns();
}

void BoundGrid::applyColumns()
{
    m_model->columnsChanged();
    QHeaderView *h = m_view->horizontalHeader();
    {
        const QScopedValueRollback<bool> applying(m_applyingColumns, true);
        for (int i = 0; i < columnCount(); ++i) {
            const GridColumn &c = column(i);
            m_view->setColumnHidden(i, !c.visible);
            if (c.width > 0)
                m_view->setColumnWidth(i, c.width);
            h->setSectionResizeMode(i, c.allowSizing ? QHeaderView::Interactive : QHeaderView::Fixed);
        }
    }
    syncFrozen();
}

void BoundGrid::fitCaptions()
{
    const QFontMetrics metrics(m_view->horizontalHeader()->font());
    for (int i = 0; i < columnCount(); ++i) {
        GridColumn &c = column(i);
        const int need = metrics.horizontalAdvance(c.caption) + 3 * metrics.averageCharWidth();
        if (c.width < need)
            c.width = need;
    }
    applyColumns();
}

int BoundGrid::displayIndex(int col) const
{
    return m_view->horizontalHeader()->visualIndex(col);
}

void BoundGrid::setDisplayIndex(int col, int place)
{
    QHeaderView *h = m_view->horizontalHeader();
    h->moveSection(h->visualIndex(col), place);
}

void BoundGrid::setFrozenColumns(int count)
{
    m_frozen = std::max(0, count);
    if (m_frozen > 0 && !m_frozenView) {
        m_frozenView = new GridView(this, m_frozenBox);
        m_frozenBox->layout()->addWidget(m_frozenView);
        m_frozenBox->layout()->addWidget(m_frozenSpacer);
        m_frozenView->setModel(m_model);
        m_frozenView->setSelectionModel(m_view->selectionModel());
        m_frozenView->setItemDelegate(m_view->itemDelegate());
        m_frozenView->setEditTriggers(m_view->editTriggers());
        m_frozenView->setSelectionMode(m_view->selectionMode());
        m_frozenView->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
        m_frozenView->setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
        m_frozenView->verticalHeader()->setDefaultSectionSize(m_view->verticalHeader()->defaultSectionSize());
        m_frozenView->verticalHeader()->viewport()->installEventFilter(this);
        if (!m_headerSelects)
            applyHeaderSelection(m_frozenView);
        connect(m_view->verticalScrollBar(), &QAbstractSlider::valueChanged, m_frozenView->verticalScrollBar(),
                &QAbstractSlider::setValue);
        connect(m_frozenView->verticalScrollBar(), &QAbstractSlider::valueChanged, m_view->verticalScrollBar(),
                &QAbstractSlider::setValue);
        connect(m_frozenView->horizontalHeader(), &QHeaderView::sectionClicked, this, [this](int logical) {
            if (logical >= 0 && logical < columnCount() && column(logical).headerButton)
                Q_EMIT headerClicked(logical);
        });
        connect(m_frozenView->horizontalHeader(), &QHeaderView::sectionResized, this, [this](int logical, int, int size) {
            if (m_applyingColumns)
                return;
            if (logical >= 0 && logical < columnCount() && size > 0 && column(logical).width != size) {
                column(logical).width = size;
                syncFrozen();
            }
        });
    }
    syncFrozen();
}

void BoundGrid::resizeEvent(QResizeEvent *e)
{
    QWidget::resizeEvent(e);
    syncFrozen();
}

void BoundGrid::syncFrozen()
{
    const QScopedValueRollback<bool> applying(m_applyingColumns, true);
    // The first shown columns in display order are the frozen ones.
    QHeaderView *h = m_view->horizontalHeader();
    int width = 0, taken = 0;
    for (int v = 0; v < h->count(); ++v) {
        const int logical = h->logicalIndex(v);
        if (logical >= columnCount())
            continue;
        const GridColumn &c = column(logical);
        const bool frozen = c.visible && taken < m_frozen;
        if (frozen) {
            ++taken;
            width += c.width;
        }
        m_view->setColumnHidden(logical, !c.visible || frozen);
        if (c.visible && !frozen && c.width > 0 && m_view->columnWidth(logical) != c.width)
            m_view->setColumnWidth(logical, c.width);
        if (m_frozenView) {
            m_frozenView->setColumnHidden(logical, !frozen);
            if (frozen && c.width > 0)
                m_frozenView->setColumnWidth(logical, c.width);
            m_frozenView->horizontalHeader()->setSectionResizeMode(
                logical, c.allowSizing ? QHeaderView::Interactive : QHeaderView::Fixed);
        }
    }
    const bool on = taken > 0 && m_frozenView;
    if (m_frozenView) {
        // The record selectors go with the frozen columns and come back.
        m_frozenBox->setVisible(on);
        m_view->verticalHeader()->setVisible(!on);
    }
    if (!on)
        return;
    for (int r = 0; r < m_model->rowCount(); ++r)
        m_frozenView->setRowHeight(r, m_view->rowHeight(r));
    // The frozen view ends where the main view's cells end, above its
    // horizontal scroll bar.
    QScrollBar *bar = m_view->horizontalScrollBar();
    m_frozenSpacer->setFixedHeight(bar->isVisibleTo(m_view) ? bar->height() : 0);
    m_frozenBox->setFixedWidth(width + m_frozenView->verticalHeader()->width() + 2 * m_frozenView->frameWidth());
    m_frozenView->verticalScrollBar()->setValue(m_view->verticalScrollBar()->value());
}
