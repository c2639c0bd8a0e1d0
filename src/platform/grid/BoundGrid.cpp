#include "BoundGrid.h"

#include "platform/ui/Clipboard.h"

#include <QComboBox>
#include <QHeaderView>
#include <QKeyEvent>
#include <QLineEdit>
#include <QMouseEvent>
#include <QPainter>
#include <QPointer>
#include <QRubberBand>
#include <QScopedValueRollback>
#include <QScrollBar>
#include <QApplication>
#include <QStyle>
#include <QStyleOptionButton>
#include <QStyledItemDelegate>
#include <QVBoxLayout>

#include <utility>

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
            m_open = box;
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
        m_open = edit;
        return edit;
    }

    // The button of a cellButton column, at the right of its current cell.
    static QRect buttonRect(const QRect &cell)
    {
        const int w = std::min(cell.width() / 2, std::max(18, cell.height()));
        return QRect(cell.right() - w + 1, cell.top(), w, cell.height());
    }
    bool showsButton(const QModelIndex &index) const
    {
        return index.isValid() && index.column() < m_grid->columnCount() && m_grid->column(index.column()).cellButton
            && index == m_grid->view()->currentIndex();
    }

    void paint(QPainter *painter, const QStyleOptionViewItem &option, const QModelIndex &index) const override
    {
        if (!showsButton(index)) {
            QStyledItemDelegate::paint(painter, option, index);
            return;
        }
        QStyleOptionViewItem text = option;
        text.rect.setRight(buttonRect(option.rect).left() - 1);
        QStyledItemDelegate::paint(painter, text, index);
        QStyleOptionButton button;
        button.rect = buttonRect(option.rect);
        button.text = QStringLiteral("…");
        button.state = QStyle::State_Enabled | QStyle::State_Raised;
        QApplication::style()->drawControl(QStyle::CE_PushButton, &button, painter);
    }

    bool editorEvent(QEvent *event, QAbstractItemModel *model, const QStyleOptionViewItem &option,
                     const QModelIndex &index) override
    {
        if (showsButton(index) && (event->type() == QEvent::MouseButtonRelease || event->type() == QEvent::MouseButtonPress
                                   || event->type() == QEvent::MouseButtonDblClick)) {
            const auto *e = static_cast<QMouseEvent *>(event);
            if (e->button() == Qt::LeftButton && buttonRect(option.rect).contains(e->position().toPoint())) {
                if (event->type() == QEvent::MouseButtonRelease && m_grid->onCellButton)
                    m_grid->onCellButton(index.row(), index.column());
                return true;
            }
        }
        return QStyledItemDelegate::editorEvent(event, model, option, index);
    }

    void updateEditorGeometry(QWidget *editor, const QStyleOptionViewItem &option, const QModelIndex &index) const override
    {
        QStyledItemDelegate::updateEditorGeometry(editor, option, index);
        // The editor leaves the cell's button free to click.
        if (index.column() < m_grid->columnCount() && m_grid->column(index.column()).cellButton)
            editor->setGeometry(editor->geometry().adjusted(0, 0, -buttonRect(option.rect).width(), 0));
    }

    // The editor made last; null once it is gone.
    QWidget *openEditor() const { return m_open; }

    bool eventFilter(QObject *watched, QEvent *event) override
    {
        // A block of cells on the clipboard is the grid's to paste: in the
        // editor it would run together into one cell's text.
        if ((event->type() == QEvent::ShortcutOverride || event->type() == QEvent::KeyPress)
            && qobject_cast<QLineEdit *>(watched) && m_grid->onPasteKey
            && static_cast<QKeyEvent *>(event)->matches(QKeySequence::Paste) && isBlockText(clipboardText())) {
            event->accept();
            if (event->type() == QEvent::KeyPress)
                m_grid->onPasteKey();
            return true;
        }
        return QStyledItemDelegate::eventFilter(watched, event);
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
        // The edit hooks may show a message box; its event loop can close
        // this very editor, which the view still uses when the store returns.
        ++m_storing;
        store(editor, model, index);
        if (--m_storing == 0) {
            for (const QPointer<QWidget> &closed : std::exchange(m_closed, {}))
                if (closed)
                    closed->deleteLater();
        }
    }

    void destroyEditor(QWidget *editor, const QModelIndex &index) const override
    {
        if (m_storing > 0) {
            m_closed << editor; // goes once the store has returned
            return;
        }
        QStyledItemDelegate::destroyEditor(editor, index);
    }

private:
    void store(QWidget *editor, QAbstractItemModel *model, const QModelIndex &index) const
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

    BoundGrid *m_grid;
    mutable QPointer<QWidget> m_open;
    mutable int m_storing = 0;
    mutable QList<QPointer<QWidget>> m_closed;
};

class GridView : public QTableView {
public:
    GridView(BoundGrid *grid, QWidget *parent) : QTableView(parent), m_grid(grid) {}
    bool editing() const { return state() == EditingState; }

protected:
    static bool isMoveKey(int key)
    {
        switch (key) {
        case Qt::Key_Up:
        case Qt::Key_Down:
        case Qt::Key_Left:
        case Qt::Key_Right:
        case Qt::Key_Home:
        case Qt::Key_End:
        case Qt::Key_PageUp:
        case Qt::Key_PageDown:
            return true;
        default:
            return false;
        }
    }
    QModelIndex moveCursor(CursorAction action, Qt::KeyboardModifiers modifiers) override
    {
        if (!m_toEdge)
            return QTableView::moveCursor(action, modifiers);
        // Ctrl with an arrow goes to the last row or column of that side, as
        // a spreadsheet does; Ctrl with Home or End keeps its own meaning.
        const QModelIndex cur = currentIndex();
        QHeaderView *h = horizontalHeader();
        switch (action) {
        case MoveUp:
        case MoveDown: {
            if (!cur.isValid())
                break;
            const int stored = m_grid->model()->storedRowCount();
            const int last = stored > 0 ? stored - 1 : model()->rowCount() - 1;
            return model()->index(action == MoveUp ? 0 : std::max(0, last), cur.column());
        }
        case MoveLeft:
        case MoveRight: {
            if (!cur.isValid())
                break;
            const bool left = action == MoveLeft;
            for (int v = left ? 0 : h->count() - 1; v >= 0 && v < h->count(); v += left ? 1 : -1)
                if (!isColumnHidden(h->logicalIndex(v)))
                    return model()->index(cur.row(), h->logicalIndex(v));
            break;
        }
        default:
            return QTableView::moveCursor(action, modifiers | Qt::ControlModifier);
        }
        return QTableView::moveCursor(action, modifiers);
    }
    void keyPressEvent(QKeyEvent *e) override
    {
        if (isMoveKey(e->key()) && state() != EditingState) {
            // Shift with a move key extends the block from where it began,
            // as Shift with a click does.
            if (e->modifiers() & Qt::ShiftModifier)
                m_grid->setSelectionMode(BoundGrid::SelectionMode::Extended);
            if (e->modifiers() & Qt::ControlModifier) {
                // The view would move the cursor alone under Ctrl; without
                // it the move selects (or extends with Shift) as usual.
                QKeyEvent plain(e->type(), e->key(), e->modifiers() & ~Qt::ControlModifier, e->text(),
                                e->isAutoRepeat(), ushort(e->count()));
                m_toEdge = true;
                QTableView::keyPressEvent(&plain);
                m_toEdge = false;
                e->setAccepted(plain.isAccepted());
                return;
            }
        }
        if (e->matches(QKeySequence::Paste) && state() != EditingState && m_grid->onPasteKey) {
            m_grid->onPasteKey();
            return;
        }
        if (e->key() == Qt::Key_Return || e->key() == Qt::Key_Enter) {
            // What was typed is stored before the cursor moves: typed into
            // the new-row line it makes a row, and Enter goes on below it
            // instead of staying where the next name would overwrite it.
            QWidget *editor = static_cast<GridDelegate *>(itemDelegate())->openEditor();
            if (state() == EditingState && editor && editor->parentWidget() == viewport()) {
                commitData(editor);
                closeEditor(editor, QAbstractItemDelegate::NoHint);
            }
            m_grid->moveAfterEnter();
            return;
        }
        if (e->key() == Qt::Key_Delete && state() != EditingState && !m_grid->selectedRows().isEmpty()) {
            if (m_grid->onDeleteKey) {
                // The choice is used up whatever the answers are.
                const QList<int> rows = m_grid->selectedRows();
                clearSelection();
                m_grid->m_selectedRows.clear();
                m_grid->onDeleteKey(rows);
            } else {
                m_grid->deleteSelectedRows();
            }
            return;
        }
        QTableView::keyPressEvent(e);
    }
    void mousePressEvent(QMouseEvent *e) override
    {
        Q_EMIT m_grid->cellMousePressed(e->button(), e->globalPosition().toPoint());
        if (e->button() == Qt::LeftButton)
            Q_EMIT m_grid->clicked();
        if (e->button() == Qt::LeftButton && (e->modifiers() & (Qt::ShiftModifier | Qt::ControlModifier)))
            m_grid->setSelectionMode(BoundGrid::SelectionMode::Extended);
        m_pressed = indexAt(e->position().toPoint());
        QTableView::mousePressEvent(e);
    }
    void mouseMoveEvent(QMouseEvent *e) override
    {
        // Dragging from one cell into another selects the block between.
        if ((e->buttons() & Qt::LeftButton) && m_grid->selectionMode() == BoundGrid::SelectionMode::Simple
            && m_pressed.isValid() && state() != EditingState) {
            const QModelIndex now = indexAt(e->position().toPoint());
            if (now.isValid() && now != m_pressed)
                m_grid->setSelectionMode(BoundGrid::SelectionMode::Extended);
        }
        QTableView::mouseMoveEvent(e);
    }
    void mouseReleaseEvent(QMouseEvent *e) override
    {
        m_pressed = QModelIndex();
        QTableView::mouseReleaseEvent(e);
    }

public:
    // Stores what the open editor holds and closes it.
    void finishEditing()
    {
        QWidget *editor = static_cast<GridDelegate *>(itemDelegate())->openEditor();
        if (state() != EditingState || !editor || editor->parentWidget() != viewport())
            return;
        commitData(editor);
        closeEditor(editor, QAbstractItemDelegate::NoHint);
    }

private:
    BoundGrid *m_grid;
    QPersistentModelIndex m_pressed;
    bool m_toEdge = false;
};

// The split box at the lower left of the grid.
class SplitBox : public QWidget {
public:
    explicit SplitBox(BoundGrid *grid) : QWidget(grid), m_grid(grid)
    {
        setCursor(Qt::SplitHCursor);
        setToolTip(QStringLiteral("拖动以固定左边的列"));
        setFixedWidth(10);
    }

protected:
    void paintEvent(QPaintEvent *) override
    {
        QPainter p(this);
        p.fillRect(rect().adjusted(1, 1, -1, -1), Qt::black);
    }
    void mousePressEvent(QMouseEvent *e) override
    {
        if (e->button() != Qt::LeftButton)
            return;
        if (!m_band)
            m_band = new QRubberBand(QRubberBand::Line, m_grid);
        moveBand(e);
        m_band->show();
        m_band->raise();
    }
    void mouseMoveEvent(QMouseEvent *e) override
    {
        if (m_band && m_band->isVisible())
            moveBand(e);
    }
    void mouseReleaseEvent(QMouseEvent *e) override
    {
        if (!m_band || !m_band->isVisible())
            return;
        m_band->hide();
        m_grid->setFrozenColumns(m_grid->shownColumnsLeftOf(gridX(e) - m_grid->cellsLeft()));
    }

private:
    int gridX(QMouseEvent *e) const { return m_grid->mapFromGlobal(e->globalPosition().toPoint()).x(); }
    void moveBand(QMouseEvent *e)
    {
        m_band->setGeometry(std::max(m_grid->cellsLeft(), gridX(e)), 0, 2, m_grid->height());
    }

    BoundGrid *m_grid;
    QRubberBand *m_band = nullptr;
};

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
        if (before.isValid() && before.row() == m_model->pendingRow())
            m_model->commitRow();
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

void BoundGrid::setRecordset(std::shared_ptr<Recordset> rs, bool keepColumns)
{
    m_model->setRecordset(std::move(rs), keepColumns);
    if (m_model->rowCount() > 0 && columnCount() > 0)
        setCurrentCell(0, std::max(0, currentColumn()));
}

void BoundGrid::close()
{
    // Leaving the cell commits the open editor, in the frozen columns too:
    // both views follow one current cell.
    if (m_view->editing() || (m_frozenView && m_frozenView->editing()))
        m_view->setCurrentIndex(QModelIndex());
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

void BoundGrid::setSelectionMode(SelectionMode mode)
{
    m_selectionMode = mode;
    for (QTableView *view : {static_cast<QTableView *>(m_view), static_cast<QTableView *>(m_frozenView)}) {
        if (!view)
            continue;
        view->setSelectionMode(mode == SelectionMode::Simple ? QAbstractItemView::SingleSelection
                                                             : QAbstractItemView::ExtendedSelection);
        view->setSelectionBehavior(QAbstractItemView::SelectItems);
    }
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
    // The cell alone is selected, whatever keys are held meanwhile, and a
    // block extended by keys later starts there.
    const auto mode = m_view->selectionMode();
    m_view->setSelectionMode(QAbstractItemView::SingleSelection);
    m_view->setCurrentIndex(m_model->index(row, col));
    m_view->setSelectionMode(mode);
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

GridBlock BoundGrid::clipboardBlock() const
{
    GridBlock block;
    const QRect cells = selectedBlock();
    if (cells.isNull() || cells.isEmpty())
        return block;
    block.firstColumn = cells.left();
    block.lastColumn = cells.right();
    if (!m_selectedRows.isEmpty()) {
        block.rows = m_selectedRows;
    } else {
        for (int r = cells.top(); r <= cells.bottom(); ++r)
            block.rows << r;
    }
    return block;
}

void BoundGrid::finishEditing()
{
    m_view->finishEditing();
    if (m_frozenView)
        m_frozenView->finishEditing();
}

QLineEdit *BoundGrid::cellEditor() const
{
    const bool editing = m_view->editing() || (m_frozenView && m_frozenView->editing());
    auto *delegate = static_cast<GridDelegate *>(m_view->itemDelegate());
    return editing ? qobject_cast<QLineEdit *>(delegate->openEditor()) : nullptr;
}

void BoundGrid::selectPasteBlock(const QString &text)
{
    QItemSelectionModel *sel = m_view->selectionModel();
    const QModelIndexList cells = sel->selectedIndexes();
    if (cells.size() != 1 || !m_selectedRows.isEmpty())
        return;
    const QSize size = clipboardTextSize(text);
    if (size.width() <= 1 && size.height() <= 1)
        return;
    const QModelIndex from = cells.first();
    const int lastRow = std::min(from.row() + size.height(), m_model->storedRowCount()) - 1;
    if (lastRow < from.row())
        return;
    // The shown columns from the cell rightwards, in the order they are shown.
    QHeaderView *h = m_view->horizontalHeader();
    QItemSelection block;
    int taken = 0;
    for (int v = h->visualIndex(from.column()); v < h->count() && taken < size.width(); ++v) {
        const int logical = h->logicalIndex(v);
        if (logical >= columnCount() || !column(logical).visible)
            continue;
        block.select(m_model->index(from.row(), logical), m_model->index(lastRow, logical));
        ++taken;
    }
    setSelectionMode(SelectionMode::Extended);
    sel->select(block, QItemSelectionModel::ClearAndSelect);
    sel->setCurrentIndex(from, QItemSelectionModel::NoUpdate);
}

void BoundGrid::deleteSelectedRows()
{
    QList<int> rows = m_selectedRows;
    if (beforeDeleteRows)
        beforeDeleteRows(rows);
    if (!rows.isEmpty())
        m_model->deleteRows(rows);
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
