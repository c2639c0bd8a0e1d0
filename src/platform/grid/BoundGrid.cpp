#include "BoundGrid.h"

#include <QComboBox>
#include <QHeaderView>
#include <QKeyEvent>
#include <QLineEdit>
#include <QMouseEvent>
#include <QScrollBar>
#include <QStyledItemDelegate>
#include <QVBoxLayout>

// The editor of a cell: a line edit that reports every keystroke, or a
// list of the column's values.
class GridDelegate : public QStyledItemDelegate {
public:
    explicit GridDelegate(BoundGrid *grid) : QStyledItemDelegate(grid), m_grid(grid) {}

    QWidget *createEditor(QWidget *parent, const QStyleOptionViewItem &option, const QModelIndex &index) const override
    {
        const int col = index.column();
        RecordsetModel *model = m_grid->model();
        if (model->beforeColEdit && !model->beforeColEdit(col))
            return nullptr;
        Q_EMIT m_grid->editStarted(col);
        const GridColumn &c = model->column(col);
        if (!c.valueItems.isEmpty()) {
            auto *box = new QComboBox(parent);
            for (const auto &item : c.valueItems)
                box->addItem(item.second);
            return box;
        }
        auto *edit = qobject_cast<QLineEdit *>(QStyledItemDelegate::createEditor(parent, option, index));
        if (edit) {
            QObject::connect(edit, &QLineEdit::textEdited, edit, [this, edit, col](const QString &typed) {
                if (!m_grid->onCellTextChanged)
                    return;
                QString t = typed;
                m_grid->onCellTextChanged(col, t);
                if (t != typed)
                    edit->setText(t);
            });
        }
        return edit;
    }

    void setEditorData(QWidget *editor, const QModelIndex &index) const override
    {
        if (auto *box = qobject_cast<QComboBox *>(editor)) {
            box->setCurrentIndex(box->findText(index.data(Qt::EditRole).toString()));
            return;
        }
        QStyledItemDelegate::setEditorData(editor, index);
    }

    void setModelData(QWidget *editor, QAbstractItemModel *model, const QModelIndex &index) const override
    {
        if (auto *box = qobject_cast<QComboBox *>(editor)) {
            model->setData(index, box->currentText(), Qt::EditRole);
            return;
        }
        if (auto *edit = qobject_cast<QLineEdit *>(editor)) {
            // Only a changed cell is stored, as a grid does.
            if (edit->text() != index.data(Qt::EditRole).toString())
                model->setData(index, edit->text(), Qt::EditRole);
            return;
        }
        QStyledItemDelegate::setModelData(editor, model, index);
    }

private:
    BoundGrid *m_grid;
};

class GridView : public QTableView {
public:
    GridView(BoundGrid *grid, QWidget *parent) : QTableView(parent), m_grid(grid) {}
    bool editing() const { return state() == EditingState; }

protected:
    void keyPressEvent(QKeyEvent *e) override
    {
        if (e->key() == Qt::Key_Return || e->key() == Qt::Key_Enter) {
            m_grid->moveAfterEnter();
            return;
        }
        if (e->key() == Qt::Key_Delete && state() != EditingState && !m_grid->selectedRows().isEmpty()) {
            m_grid->deleteSelectedRows();
            return;
        }
        QTableView::keyPressEvent(e);
    }
    void mousePressEvent(QMouseEvent *e) override
    {
        Q_EMIT m_grid->cellMousePressed(e->button(), e->globalPosition().toPoint());
        if (e->button() == Qt::LeftButton)
            Q_EMIT m_grid->clicked();
        QTableView::mousePressEvent(e);
    }

private:
    BoundGrid *m_grid;
};

BoundGrid::BoundGrid(QWidget *parent) : QWidget(parent), m_model(new RecordsetModel(this))
{
    auto *layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    m_view = new GridView(this, this);
    layout->addWidget(m_view);
    m_view->setModel(m_model);
    m_view->setItemDelegate(new GridDelegate(this));
    m_view->setEditTriggers(QAbstractItemView::AnyKeyPressed | QAbstractItemView::DoubleClicked
                            | QAbstractItemView::EditKeyPressed | QAbstractItemView::SelectedClicked);
    m_view->horizontalHeader()->setSectionsMovable(true);
    m_view->verticalHeader()->setDefaultSectionSize(m_view->fontMetrics().height() + 8);
    setSelectionMode(SelectionMode::Simple);

    connect(m_view->horizontalHeader(), &QHeaderView::sectionClicked, this, [this](int logical) {
        if (logical >= 0 && logical < columnCount() && column(logical).headerButton)
            Q_EMIT headerClicked(logical);
    });
    connect(m_view->horizontalHeader(), &QHeaderView::sectionResized, this, [this](int logical, int, int size) {
        if (logical >= 0 && logical < columnCount() && size > 0)
            column(logical).width = size;
    });
    connect(m_model, &QAbstractItemModel::modelReset, this, [this] {
        m_selectedRows.clear();
        applyColumns();
    });
    connectSelection();
}

BoundGrid::~BoundGrid() = default;

void BoundGrid::connectSelection()
{
    // A row left with changes is written to the database. The view keeps
    // its selection model while its model stays the same.
    QItemSelectionModel *sel = m_view->selectionModel();
    connect(sel, &QItemSelectionModel::currentRowChanged, this, [this](const QModelIndex &now, const QModelIndex &before) {
        if (before.isValid() && before.row() == m_model->pendingRow())
            m_model->commitRow();
        Q_EMIT currentRowChanged(now.isValid() ? now.row() : -1);
    });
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

void BoundGrid::setRecordset(std::shared_ptr<Recordset> rs, bool keepColumns)
{
    m_model->setRecordset(std::move(rs), keepColumns);
    if (m_model->rowCount() > 0 && columnCount() > 0)
        setCurrentCell(0, std::max(0, currentColumn()));
}

void BoundGrid::close()
{
    if (m_view->editing())
        m_view->setCurrentIndex(QModelIndex()); // commits the open editor
    m_model->close();
}

void BoundGrid::refresh()
{
    m_model->refresh();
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
    for (int i = 0; i < columnCount(); ++i) {
        const GridColumn &c = column(i);
        m_view->setColumnHidden(i, !c.visible);
        if (c.width > 0)
            m_view->setColumnWidth(i, c.width);
        h->setSectionResizeMode(i, c.allowSizing ? QHeaderView::Interactive : QHeaderView::Fixed);
    }
    syncFrozen();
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
    if (m_frozen == 0) {
        delete m_frozenView;
        m_frozenView = nullptr;
        return;
    }
    if (!m_frozenView) {
        // A second view over the same rows lies on the left of the first and
        // keeps its columns in place while the rest scrolls sideways.
        m_frozenView = new GridView(this, m_view);
        m_frozenView->setModel(m_model);
        m_frozenView->setSelectionModel(m_view->selectionModel());
        m_frozenView->setItemDelegate(m_view->itemDelegate());
        m_frozenView->setFocusPolicy(Qt::NoFocus);
        m_frozenView->verticalHeader()->hide();
        m_frozenView->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
        m_frozenView->setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
        m_frozenView->setStyleSheet(QStringLiteral("QTableView { border: none; }"));
        connect(m_view->verticalScrollBar(), &QAbstractSlider::valueChanged, m_frozenView->verticalScrollBar(),
                &QAbstractSlider::setValue);
        connect(m_frozenView->verticalScrollBar(), &QAbstractSlider::valueChanged, m_view->verticalScrollBar(),
                &QAbstractSlider::setValue);
        connect(m_view->horizontalHeader(), &QHeaderView::sectionResized, this, [this] { syncFrozen(); });
        m_frozenView->show();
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
    if (!m_frozenView)
        return;
    int width = 0, shown = 0;
    QHeaderView *h = m_view->horizontalHeader();
    for (int v = 0; v < h->count(); ++v) {
        const int logical = h->logicalIndex(v);
        const bool frozen = !m_view->isColumnHidden(logical) && shown < m_frozen;
        if (!m_view->isColumnHidden(logical) && shown < m_frozen) {
            ++shown;
            width += m_view->columnWidth(logical);
            m_frozenView->setColumnWidth(logical, m_view->columnWidth(logical));
        }
        m_frozenView->setColumnHidden(logical, !frozen);
    }
    for (int r = 0; r < m_model->rowCount(); ++r)
        m_frozenView->setRowHeight(r, m_view->rowHeight(r));
    m_frozenView->setGeometry(m_view->verticalHeader()->width() + m_view->frameWidth(), m_view->frameWidth(), width,
                              m_view->viewport()->height() + h->height());
}

void BoundGrid::setSelectionMode(SelectionMode mode)
{
    m_selectionMode = mode;
    m_view->setSelectionMode(mode == SelectionMode::Simple ? QAbstractItemView::SingleSelection
                                                           : QAbstractItemView::ExtendedSelection);
    m_view->setSelectionBehavior(QAbstractItemView::SelectItems);
}

int BoundGrid::currentRow() const
{
    const QModelIndex i = m_view->currentIndex();
    return i.isValid() ? i.row() : -1;
}

int BoundGrid::currentColumn() const
{
    const QModelIndex i = m_view->currentIndex();
    return i.isValid() ? i.column() : -1;
}

void BoundGrid::setCurrentCell(int row, int col)
{
    m_view->setCurrentIndex(m_model->index(row, col));
}

QRect BoundGrid::selectedBlock() const
{
    const QModelIndexList cells = m_view->selectionModel()->selectedIndexes();
    if (cells.isEmpty())
        return {};
    int top = cells.first().row(), bottom = top, left = cells.first().column(), right = left;
    for (const QModelIndex &i : cells) {
        top = std::min(top, i.row());
        bottom = std::max(bottom, i.row());
        left = std::min(left, i.column());
        right = std::max(right, i.column());
    }
    return QRect(QPoint(left, top), QPoint(right, bottom));
}

void BoundGrid::deleteSelectedRows()
{
    m_model->deleteRows(m_selectedRows);
    m_selectedRows.clear();
}

void BoundGrid::repaintRows()
{
    m_view->viewport()->update();
    if (m_frozenView)
        m_frozenView->viewport()->update();
}

void BoundGrid::moveAfterEnter()
{
    const QModelIndex cur = m_view->currentIndex();
    if (!cur.isValid())
        return;
    int row = cur.row(), col = cur.column();
    if (enterDirection == EnterDirection::Down) {
        row = std::min(row + 1, m_model->rowCount() - 1);
    } else {
        // The next shown column to the right, or the first of the next row.
        QHeaderView *h = m_view->horizontalHeader();
        int v = h->visualIndex(col) + 1;
        while (v < h->count() && m_view->isColumnHidden(h->logicalIndex(v)))
            ++v;
        if (v < h->count()) {
            col = h->logicalIndex(v);
        } else if (row + 1 < m_model->rowCount()) {
            ++row;
            v = 0;
            while (v < h->count() && m_view->isColumnHidden(h->logicalIndex(v)))
                ++v;
            col = h->logicalIndex(std::min(v, h->count() - 1));
        }
    }
    m_view->setCurrentIndex(m_model->index(row, col));
}
