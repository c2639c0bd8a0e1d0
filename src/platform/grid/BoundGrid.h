#pragma once

#include "GridClipboard.h"
#include "RecordsetModel.h"

#include <QList>
#include <QPoint>
#include <QRect>
#include <QTableView>
#include <QWidget>
#include <functional>
#include <memory>

class GridView;
class QLineEdit;
class SplitBox;

// A data-bound grid: a table view over a RecordsetModel with what the
// program's dialogs use of a grid: columns by index and field name, hidden,
// locked and fixed-width columns, value lists and tick boxes, frozen left
// columns, Enter moving right or down, rows selected in selection order, a
// per-row style, a new-row line, and the edit hooks of the model. The row
// being edited is written when the cursor leaves it.
class BoundGrid : public QWidget {
    Q_OBJECT
public:
    enum class EnterDirection { Right = 1, Down = 2 };
    enum class SelectionMode { Simple = 1, Extended = 2 };

    explicit BoundGrid(QWidget *parent = nullptr);
    ~BoundGrid() override;

    RecordsetModel *model() const { return m_model; }
    QTableView *view() const;

    // Binds rows (the data control's record set and refresh); columns are
    // kept when keepColumns is set. Each stores what is typed first and,
    // when the file refuses it, returns false with the rows left as typed.
    bool setRecordset(std::shared_ptr<Recordset> rs, bool keepColumns = false);
    // Writes the pending row and shows no rows until the next binding.
    bool close();
    bool refresh();
    // What a window that owns the grid asks as it closes: true once the rows
    // are stored and let go; false, the refusal told, while the window is to
    // stay with the rows as typed. At the desktop's end nothing can wait: the
    // refused rows are let go and the window closes.
    bool leave();
    // Shows no rows, letting go of what is unwritten: an end that cannot
    // wait, the refusal told.
    void letGo() { m_model->letGo(); }
    // Writes what the open editor holds and the pending row.
    bool commit();
    // What a door that replaces or closes the rows asks first: the open
    // editor's text, the pending row and every row the file refused for a
    // passing cause are written, each tried once. False when the file
    // refused any of it now, told once: the door then stays where it is,
    // the rows as typed, so that "try later" holds.
    bool storeRows();

    // Columns; call applyColumns() after changing them in place.
    int columnCount() const { return int(m_model->columns().size()); }
    GridColumn &column(int index) { return m_model->column(index); }
    int columnIndex(const QString &dataField) const { return m_model->columnIndex(dataField); }
    void setColumns(const QVector<GridColumn> &columns);
    void insertColumn(int at, const GridColumn &column);
    void removeColumn(int index);
    void applyColumns();
    // Widens every column whose caption would not fit its header.
    void fitCaptions();
    // The place a column is shown at, after the user moved columns.
    int displayIndex(int column) const;
    void setDisplayIndex(int column, int place);
    void setFrozenColumns(int count);
    int frozenColumns() const { return m_frozen; }

    // The split box: a small black square left of the horizontal scroll
    // bar; dragging it to the right freezes the columns left of where it is
    // let go, dragging it back to the left edge frees them.
    void setSplitBoxVisible(bool visible);
    QWidget *splitBox() const;
    // The number of shown columns (in display order) that lie left of x,
    // counted from the left edge of the cells up to the last whose middle
    // is left of x.
    int shownColumnsLeftOf(int x) const;
    // Where the cells begin, in the grid's coordinates (right of the record
    // selectors).
    int cellsLeft() const;

    // Whether pressing a column header selects the column (on by default);
    // a grid whose headers are buttons turns it off.
    void setColumnSelectionByHeader(bool on);

    EnterDirection enterDirection = EnterDirection::Down;
    // Simple selection keeps one cell; extended selects blocks. A press with
    // Shift or Ctrl (on a cell or a record selector) or a drag across cells
    // switches a simple grid to extended selection.
    void setSelectionMode(SelectionMode mode);
    SelectionMode selectionMode() const { return m_selectionMode; }

    // Current cell, -1 when none.
    int currentRow() const;
    int currentColumn() const;
    void setCurrentCell(int row, int column);
    QString text(int row, int column) const { return m_model->text(row, column); }
    QVariant value(int row, int column) const { return m_model->value(row, column); }
    bool setValue(int row, int column, const QVariant &v) { return m_model->setValue(row, column, v); }
    // Rows chosen in the record selectors, in the order they were chosen.
    QList<int> selectedRows() const { return m_selectedRows; }
    // The block of selected cells (rows and columns in model order); empty
    // when nothing is selected.
    QRect selectedBlock() const;
    // The block that copy and paste act on: the rows chosen in the record
    // selectors in their order, or else the rows of the selected cells from
    // the top; the columns of the selected cells. Empty without a selection.
    GridBlock clipboardBlock() const;
    // Before a paste of text: when the selection is one cell, selects the
    // block of the text's size from it (shown columns to the right, stored
    // rows below), as a spreadsheet pastes. Any other selection stays.
    void selectPasteBlock(const QString &text);
    // Stores what an open cell editor holds and closes it, whatever the
    // view's state and focus.
    void finishEditing();
    // The text editor of the cell being typed; null when none is open.
    QLineEdit *cellEditor() const;
    // Pastes one cell's text into the open cell editor, as onCellText
    // reads it; false when no editor is open.
    bool pasteIntoEditor(const QString &text);
    // Deletes the given rows, less those beforeDeleteRows takes out: what a
    // dialog's onDeleteKey calls when the key deletes rows as they are.
    void deleteRowsAsked(QList<int> rows);
    void repaintRows();

    // The Delete key on rows chosen in the record selectors calls it with
    // those rows. Unset, the key deletes nothing: only the grid's dialog
    // knows who may delete which row and what to ask first.
    std::function<void(const QList<int> &rows)> onDeleteKey;
    // Ctrl+V on the grid, and in a cell editor when the clipboard holds a
    // block of cells; unset, the grid leaves the key alone.
    std::function<void()> onPasteKey;
    // While a cell is typed key by key: the text so far, rewritable. A text
    // that arrives whole (an input method's commit, a paste, a drop) is left
    // as it came, for onCellText to read.
    std::function<void(int column, QString &text)> onCellTextChanged;
    // The rule of a cell's text, met where the editor's text is stored and
    // at once by a paste into the open editor (its keys, its menu, the
    // grid's paste command), whatever brought the text: text is what the
    // cell would hold, rewritable. A message returned refuses it: the editor
    // closes, the cell keeps what is stored and the message is shown.
    std::function<QString(int row, int column, QString &text)> onCellText;
    // A click on the button of a cell of a cellButton column.
    std::function<void(int row, int column)> onCellButton;
    // Before deleteRowsAsked deletes: may take rows out of the list (an
    // empty list deletes nothing).
    std::function<void(QList<int> &rows)> beforeDeleteRows;

Q_SIGNALS:
    void headerClicked(int column);
    void cellMousePressed(Qt::MouseButton button, const QPoint &globalPos);
    void clicked();
    void editStarted(int column);
    void currentRowChanged(int row);

protected:
    void resizeEvent(QResizeEvent *e) override;

private:
    friend class GridView;
    friend class GridDelegate;
    friend class SplitBox;
    bool eventFilter(QObject *watched, QEvent *event) override;
    void moveAfterEnter();
    void syncFrozen();
    void connectSelection();

    RecordsetModel *m_model;
    GridView *m_view;
    GridView *m_frozenView = nullptr;
    QWidget *m_frozenBox = nullptr;
    QWidget *m_frozenSpacer = nullptr;
    SplitBox *m_splitBox = nullptr;
    int m_frozen = 0;
    bool m_headerSelects = true;
    void applyHeaderSelection(QTableView *view);
    SelectionMode m_selectionMode = SelectionMode::Simple;
    bool m_toggledBySelector = false;
    bool m_applyingColumns = false;
    QList<int> m_selectedRows;
};
