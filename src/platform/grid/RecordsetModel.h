#pragma once

#include "platform/db/Recordset.h"

#include <QAbstractTableModel>
#include <QColor>
#include <QHash>
#include <QList>
#include <QPair>
#include <QString>
#include <QVariant>
#include <QVector>
#include <functional>
#include <limits>
#include <memory>

// One column of a bound grid: which field it shows and how.
struct GridColumn {
    QString caption;
    QString dataField;
    int width = 80;            // pixels
    bool visible = true;
    bool locked = false;       // not editable, painted in the locked colour
    bool headerButton = false; // a click on the header is a command
    bool allowSizing = true;
    bool checkBox = false;     // a Yes/No field shown as a tick box
    bool cellButton = false;   // the current cell shows a button (BoundGrid::onCellButton)
    // Stored value -> text shown; the editor offers the texts.
    QList<QPair<QVariant, QString>> valueItems;
    // What is typed into a number field's cell is read by the one number
    // rule and refused, named by the caption, when it does not read whole:
    // a sign only where the column takes one, a fraction in a whole-number
    // field only where the column rounds it (half to even).
    bool numberSigned = false;
    bool numberRounds = false;
    double numberMost = std::numeric_limits<double>::infinity();
};

// The rows of a Recordset as a table model, with the row buffer of a bound
// grid: edits collect in the current row and are written to the database
// when the row is committed (the grid does it when the cursor leaves the
// row). A write the database refuses is reported through onWriteError and
// the row returns to what is stored.
class RecordsetModel : public QAbstractTableModel {
    Q_OBJECT
public:
    explicit RecordsetModel(QObject *parent = nullptr);

    // Binds new rows; the pending row is committed first. Columns are kept
    // when keepColumns is set, otherwise one column per field. Rebinding,
    // closing and refreshing store what is typed first (storeRows): when
    // the file refuses it (told once) they return false and leave the rows
    // as they are, as typed, never dropping them unwritten.
    bool setRecordset(std::shared_ptr<Recordset> rs, bool keepColumns = false);
    std::shared_ptr<Recordset> recordset() const { return m_rs; }
    // Commits the pending row and shows no rows until the next binding.
    bool close();
    // Shows no rows, letting go of what is unwritten: for an end that cannot
    // wait, once the file's refusal was told.
    void letGo();
    // Reads the rows of the bound query again (rows added elsewhere appear).
    bool refresh();

    // Columns.
    QVector<GridColumn> &columns() { return m_columns; }
    const QVector<GridColumn> &columns() const { return m_columns; }
    GridColumn &column(int index) { return m_columns[index]; }
    int columnIndex(const QString &dataField) const; // case-insensitive, -1 if absent
    void setColumns(const QVector<GridColumn> &columns);
    void insertGridColumn(int at, const GridColumn &column);
    void removeGridColumn(int index);
    void columnsChanged(); // call after changing columns() in place

    bool allowAddNew = false;
    bool allowUpdate = true;
    bool allowDelete = true;
    QColor lockedColor = QColor(0xE8, 0xE8, 0xE8);

    // Rows: the stored rows, then the new-row line when allowAddNew.
    int storedRowCount() const { return int(m_positions.size()); }
    // The empty line at the end where a new row is typed.
    bool isNewRowLine(int row) const;

    // Cell values: the pending edit of the row when there is one.
    QVariant value(int row, int col) const;
    QString text(int row, int col) const;
    // How a column reads a text typed into it: a number field's by the
    // number rule (an empty text is Null), any other field's as it is.
    // False, with the refusal's message, for a text the rule refuses.
    bool readTyped(int col, QVariant &value, QString *why) const;
    // Sets a cell of a row through the row buffer, as typing would, but
    // without the edit hooks. Returns false for a row or column out of range.
    bool setValue(int row, int col, const QVariant &value);

    int pendingRow() const { return m_pendingRow; }
    bool hasPendingRow() const { return m_pendingRow >= 0; }
    // The columns whose fields the pending row writes, shown or hidden, in
    // column order; empty without a pending row.
    QList<int> pendingColumns() const;
    // A cell as stored, past any pending edit; nothing for a row not stored.
    QVariant storedCell(int row, int col) const;
    // Writes the pending row. False when nothing could be written (the row
    // then shows what is stored, or stays pending when beforeUpdate cancelled).
    bool commitRow();
    void cancelRow();
    // Writes the row when it is the pending one or holds what the file
    // refused for a passing cause (busy, say): what leaving a row does.
    // False when it stays unwritten.
    bool storeRow(int row);
    // The pending row and every row kept for a passing cause, each tried
    // once: what goes before the rows are replaced. False when the file
    // refused one of them now; that refusal has been told.
    bool storeRows();
    // Lets go of the pending row and of every row the file refused, all
    // unwritten: for an end that cannot wait, once the refusal was told.
    void dropUnwritten();
    // How many refusals of the file have been told so far: a caller sees
    // whether a step of its own (an editor's text stored) was refused.
    int refusals() const { return m_refusals; }
    // Deletes stored rows at once (no buffer).
    bool deleteRows(QList<int> rows);

    // Writes one field of a stored row at once (a paste does): past the
    // row buffer, or, for a grid whose owner writes its rows (writeWithRow),
    // as a row of that one cell committed through the buffer, so that the
    // owner's checks and writer see it as they see a typed cell. False, with
    // the field as it was, when the row is not a stored one or the database
    // (or the owner) refuses the value.
    bool writeStoredCell(int row, int col, const QVariant &stored);

    // The declared type of a column's field; Text of no size when unbound.
    FieldDef fieldDefOf(int col) const;

    // Edit hooks.
    std::function<bool(int col)> beforeColEdit;                             // false: no editing
    std::function<void(int col, QVariant &value, bool &cancel)> beforeColUpdate;
    std::function<void(int col)> afterColUpdate;
    std::function<void(int row, bool &cancel)> beforeUpdate;
    std::function<void(int row)> afterUpdate;
    // The owner's writer of a row that goes to other tables along with its
    // own: called when the row is written, in one transaction with it, it
    // calls writeRow() where the row's own write belongs (after a record
    // that gives the row its key, say). A DbError it throws takes back
    // everything the row wrote, which is then refused as a failing write.
    std::function<void(int row, const std::function<void()> &writeRow)> writeWithRow;
    std::function<void(const QString &message)> onWriteError;               // default: the error box
    std::function<QColor(int row)> rowBackground;                           // per-row style, empty: none
    // A stored row the user may not edit: read-only, painted in the locked
    // colour. The new-row line is never asked.
    std::function<bool(int row)> rowLocked;
    // Whether the row of that rowid is still in the table: another copy of
    // the program may have deleted it. Asked first when a changed stored
    // row is written, so that such a row is answered as deleted before any
    // hook judges what it reads as empty. Empty: the write finds out.
    std::function<bool(const QString &table, qint64 rowid)> rowStillStored;
    // A stored row that rowStillStored says is gone.
    bool isRowGone(int row) const;
    // The rowid of a stored row; 0 for a row not stored (or shown before
    // it is stored).
    qint64 rowidOf(int row) const;
    static QString rowGoneMessage() { return QStringLiteral("当前记录已被删除，修改没有保存"); }
    // The row whose cell beforeColUpdate and afterColUpdate are handling;
    // -1 outside them.
    int editRow() const { return m_editRow; }
    bool isRowLocked(int row) const;

    // QAbstractTableModel
    int rowCount(const QModelIndex &parent = {}) const override;
    int columnCount(const QModelIndex &parent = {}) const override;
    QVariant data(const QModelIndex &index, int role) const override;
    bool setData(const QModelIndex &index, const QVariant &value, int role) override;
    Qt::ItemFlags flags(const QModelIndex &index) const override;
    QVariant headerData(int section, Qt::Orientation orientation, int role) const override;

    // The stored form of what was typed into a field.
    static QVariant toStored(const FieldDef &field, const QVariant &typed);
    // What a stored value looks like in a cell.
    static QString displayText(const FieldDef &field, const QVariant &stored);

Q_SIGNALS:
    void rowCommitted(int row);
    // Before the rows or columns are replaced (which closes any editor a
    // view holds open) and the pending row is written: a view stores or
    // refuses what its open editor holds, as leaving the cell does.
    void resetComing();

private:
    int fieldOf(int col) const;
    QVariant storedValue(int row, int field) const;
    QVariant cellData(const QModelIndex &index, int role) const;
    void resolveColumns();
    bool storeBeforeReset();
    void unbind();
    void rebuildPositions();
    bool startPending(int row);
    bool editCell(const QModelIndex &index, int col, QVariant v);
    void refuseRow(const DbError &e, qint64 rowid, bool rowWritten);
    void keepUnchecked(int row, int col, const QVariant &typed);
    void markCellRefused(int row);
    void checkKeptCells(int row);
    // With throwForTheFile, a file busy or failing under the look-up throws.
    bool lookUpGone(int row, bool throwForTheFile) const;
    void tell(const QString &message);

    std::shared_ptr<Recordset> m_rs;
    QVector<GridColumn> m_columns;
    QVector<int> m_fieldIndex;      // column -> recordset field, -1 when unbound
    std::vector<int> m_positions;   // model row -> recordset position
    int m_pendingRow = -1;
    int m_editRow = -1;
    bool m_pendingIsNew = false;
    // The pending row holds what the file refused before, as told: its
    // write is told too.
    bool m_pendingWasRefused = false;
    int m_refusals = 0;
    QHash<int, QVariant> m_pending; // recordset field -> value
    // Cells of the pending row typed while the file could not be read:
    // column -> value as typed, its checks (beforeColUpdate) still to run.
    QHash<int, QVariant> m_pendingUnchecked;
    // A row whose cell the file refused just now, in the leave going on.
    int m_cellRefusedRow = -1;
    bool m_telling = false;
    // Rows the file did not take, as typed, for as long as the rows are
    // shown: model row -> recordset field -> value; retry when leaving the
    // row writes it again (not for a file moved away).
    struct Unsaved {
        QHash<int, QVariant> fields;
        bool retry = false;
        QHash<int, QVariant> unchecked; // as m_pendingUnchecked
    };
    QHash<int, Unsaved> m_unsaved;
};
