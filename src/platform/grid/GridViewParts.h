#pragma once

// The views a bound grid is made of, for its own files only: the table view
// with the grid's keys and mouse, the cell editor's delegate, and the box
// that splits off the frozen columns.

#include "BoundGrid.h"

#include "platform/base/AppError.h"
#include "platform/ui/Clipboard.h"
#include "platform/ui/Messages.h"

#include <QComboBox>
#include <QHeaderView>
#include <QInputMethodEvent>
#include <QKeyEvent>
#include <QLineEdit>
#include <QMenu>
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

// Runs one step of the grid's event handling. A failure thrown there would
// end the program inside Qt: the user is told its cause and the grid stays
// usable.
template <typename Handle> bool guardGridEvent(Handle &&handle)
{
    try {
        return handle();
    } catch (const AppError &e) {
        showError(e);
    } catch (const std::exception &e) {
        msgError(QString::fromUtf8(e.what()));
    }
    return true;
}

// The paste of a line edit's own context menu, whatever its language.
inline bool isEditorPasteAction(const QAction *action)
{
    if (action->objectName() == QLatin1String("edit-paste"))
        return true;
    const QString text = action->text().section(u'\t', 0, 0);
    return !text.isEmpty() && text == QLineEdit::tr("&Paste");
}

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
            // The menu's paste goes the way the keys' paste goes.
            edit->setContextMenuPolicy(Qt::CustomContextMenu);
            QObject::connect(edit, &QWidget::customContextMenuRequested, edit, [this, edit](const QPoint &at) {
                QMenu *menu = edit->createStandardContextMenu();
                menu->setAttribute(Qt::WA_DeleteOnClose);
                for (QAction *paste : menu->actions()) {
                    if (!isEditorPasteAction(paste) || !m_grid->onCellText)
                        continue;
                    QObject::disconnect(paste, &QAction::triggered, nullptr, nullptr);
                    QObject::connect(paste, &QAction::triggered, m_grid,
                                     [grid = m_grid] { grid->pasteIntoEditor(clipboardText()); });
                }
                menu->popup(edit->mapToGlobal(at));
            });
            QObject::connect(edit, &QLineEdit::textEdited, edit, [this, edit, col](const QString &typed) {
                if (!m_grid->onCellTextChanged || !m_typing)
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
        return guardGridEvent([&] { return filterEditorEvent(watched, event); });
    }

    bool filterEditorEvent(QObject *watched, QEvent *event)
    {
        auto *edit = qobject_cast<QLineEdit *>(watched);
        if ((event->type() == QEvent::ShortcutOverride || event->type() == QEvent::KeyPress) && edit
            && (m_grid->onPasteKey || m_grid->onCellText)
            && static_cast<QKeyEvent *>(event)->matches(QKeySequence::Paste)) {
            const QString text = clipboardText();
            // A block of cells on the clipboard is the grid's to paste: in
            // the editor it would run together into one cell's text. One
            // cell's text is read as the grid reads a pasted cell.
            const bool block = m_grid->onPasteKey && isBlockText(text);
            if (block || m_grid->onCellText) {
                event->accept();
                if (event->type() == QEvent::KeyPress) {
                    if (block)
                        m_grid->onPasteKey();
                    else
                        m_grid->pasteIntoEditor(text);
                }
                return true;
            }
        }
        if (edit && event->type() == QEvent::KeyPress && !m_typing && isTypedKey(*static_cast<QKeyEvent *>(event))) {
            if (QStyledItemDelegate::eventFilter(watched, event))
                return true;
            // Delivered here, so that the editor's change is known to come
            // from this one key.
            const QScopedValueRollback<bool> typing(m_typing, true);
            return static_cast<QObject *>(edit)->event(event);
        }
        return QStyledItemDelegate::eventFilter(watched, event);
    }

    // A key that types its own text: not a paste, an edit key or a command.
    static bool isTypedKey(const QKeyEvent &key)
    {
        const QString text = key.text();
        return !text.isEmpty() && text.at(0).isPrint() && !key.matches(QKeySequence::Paste)
               && !(key.modifiers() & (Qt::ControlModifier | Qt::AltModifier | Qt::MetaModifier));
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
        guardGridEvent([&] {
            store(editor, model, index);
            return true;
        });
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
            // Only a changed cell is stored, as a grid does; what the text
            // becomes is the cell's rule, whatever brought the text.
            const QString shown = index.data(Qt::EditRole).toString();
            QString text = edit->text();
            if (text == shown)
                return;
            if (m_grid->onCellText) {
                if (const QString why = m_grid->onCellText(index.row(), index.column(), text); !why.isEmpty()) {
                    edit->setText(shown);
                    msgError(why);
                    return;
                }
                if (text == shown)
                    return;
            }
            model->setData(index, text, Qt::EditRole);
            return;
        }
        QStyledItemDelegate::setModelData(editor, model, index);
    }

    BoundGrid *m_grid;
    mutable QPointer<QWidget> m_open;
    mutable int m_storing = 0;
    bool m_typing = false; // a key's own text is going into the editor
    mutable QList<QPointer<QWidget>> m_closed;
};

class GridView : public QTableView {
public:
    GridView(BoundGrid *grid, QWidget *parent) : QTableView(parent), m_grid(grid) {}
    bool editing() const { return state() == EditingState; }

protected:
    bool event(QEvent *e) override
    {
        return guardGridEvent([&] { return QTableView::event(e); });
    }
    bool viewportEvent(QEvent *e) override
    {
        return guardGridEvent([&] { return QTableView::viewportEvent(e); });
    }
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
    // A key typed on a cell that cannot be edited does nothing: the view
    // would jump to a row whose text begins with it, and the next key would
    // be typed into that other student's cell.
    void keyboardSearch(const QString &) override {}
    void inputMethodEvent(QInputMethodEvent *e) override
    {
        // What an input method commits on a cell not being typed opens its
        // editor and goes into it, as a key's text does; the view alone
        // would drop it.
        if (state() != EditingState && !e->commitString().isEmpty() && currentIndex().isValid()
            && edit(currentIndex(), AnyKeyPressed, e)) {
            if (QWidget *editor = static_cast<GridDelegate *>(itemDelegate())->openEditor())
                QApplication::sendEvent(editor, e);
            return;
        }
        QTableView::inputMethodEvent(e);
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
            // Only the dialog deletes rows; the grid alone deletes none.
            if (m_grid->onDeleteKey) {
                // The choice is used up whatever the answers are.
                const QList<int> rows = m_grid->selectedRows();
                clearSelection();
                m_grid->m_selectedRows.clear();
                m_grid->onDeleteKey(rows);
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
    // Stores what the open editor holds and closes it. Asked of the editor
    // itself, not of the view's state, which a dialog or menu opened over
    // the grid may have changed while the editor stays open.
    void finishEditing()
    {
        QWidget *editor = openEditor();
        if (!editor)
            return;
        commitData(editor);
        closeEditor(editor, QAbstractItemDelegate::NoHint);
    }
    // Closes the open editor without storing what it holds.
    void cancelEditing()
    {
        if (QWidget *editor = openEditor())
            closeEditor(editor, QAbstractItemDelegate::NoHint);
    }

private:
    // This view's editor while it is open for a cell; null otherwise.
    QWidget *openEditor() const
    {
        // A closed editor is hidden at once and deleted later.
        QWidget *editor = static_cast<GridDelegate *>(itemDelegate())->openEditor();
        return editor && editor->parentWidget() == viewport() && !editor->isHidden() ? editor : nullptr;
    }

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
