// The grid's selection, current cell and the blocks its clipboard commands
// copy and paste; the Enter move and the deletion of selected rows.
#include "GridViewParts.h"

#include "platform/ui/Messages.h"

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

bool BoundGrid::pasteIntoEditor(const QString &pasted)
{
    QLineEdit *edit = cellEditor();
    if (!edit)
        return false;
    // A cell copied alone ends with its line break.
    QString cell = pasted;
    while (cell.endsWith(u'\n') || cell.endsWith(u'\r'))
        cell.chop(1);
    if (!onCellText) {
        edit->insert(cell);
        return true;
    }
    // What the editor would hold: the text in place of the selection, or at the cursor.
    QString text = edit->text();
    qsizetype at = edit->cursorPosition();
    if (edit->hasSelectedText()) {
        at = edit->selectionStart();
        text.remove(at, edit->selectedText().size());
    }
    text.insert(at, cell);
    // Both views follow one current cell.
    const QModelIndex index = m_view->currentIndex();
    const QString why = onCellText(index.row(), index.column(), text);
    if (!why.isEmpty()) {
        // Closed first: a message over an open editor would store what it holds.
        m_view->cancelEditing();
        if (m_frozenView)
            m_frozenView->cancelEditing();
        msgError(why);
        return true;
    }
    edit->setText(text);
    return true;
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

void BoundGrid::deleteRowsAsked(QList<int> rows)
{
    if (beforeDeleteRows)
        beforeDeleteRows(rows);
    if (!rows.isEmpty())
        m_model->deleteRows(rows);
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
