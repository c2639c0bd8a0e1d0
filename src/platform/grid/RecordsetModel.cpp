#include "RecordsetModel.h"

#include "platform/ui/Messages.h"
#include "platform/ui/NumberRule.h"

#include <QBrush>
#include <QScopedValueRollback>
#include <QTimer>

#include <algorithm>
#include <cmath>
#include <utility>

RecordsetModel::RecordsetModel(QObject *parent) : QAbstractTableModel(parent) {}

bool RecordsetModel::setRecordset(std::shared_ptr<Recordset> rs, bool keepColumns)
{
    if (!storeBeforeReset())
        return false;
    beginResetModel();
    m_rs = std::move(rs);
    m_pendingRow = -1;
    m_pending.clear();
    m_pendingUnchecked.clear();
    m_cellRefusedRow = -1;
    m_unsaved.clear();
    if (!keepColumns) {
        m_columns.clear();
        if (m_rs) {
            for (const QString &f : m_rs->fieldNames()) {
                GridColumn c;
                c.caption = f;
                c.dataField = f;
                m_columns << c;
            }
        }
    }
    resolveColumns();
    rebuildPositions();
    endResetModel();
    return true;
}

bool RecordsetModel::close()
{
    if (!storeBeforeReset())
        return false;
    unbind();
    return true;
}

void RecordsetModel::letGo()
{
    // The open editor's text goes where the rows go.
    Q_EMIT resetComing();
    dropUnwritten();
    unbind();
}

void RecordsetModel::unbind()
{
    beginResetModel();
    m_rs.reset();
    m_positions.clear();
    m_pendingRow = -1;
    m_pending.clear();
    m_pendingUnchecked.clear();
    m_cellRefusedRow = -1;
    m_unsaved.clear();
    resolveColumns();
    endResetModel();
}

bool RecordsetModel::refresh()
{
    if (!storeBeforeReset())
        return false;
    beginResetModel();
    m_unsaved.clear();
    if (m_rs)
        m_rs->requery();
    rebuildPositions();
    endResetModel();
    return true;
}

bool RecordsetModel::storeBeforeReset()
{
    // The open editor's text first; one the file refused has been told, and
    // the rows are not asked again for it. Whatever the file refused keeps
    // the rows where they are, as typed: a reset would drop them unwritten.
    const int before = m_refusals;
    Q_EMIT resetComing();
    if (m_refusals != before)
        return false;
    return storeRows();
}

void RecordsetModel::rebuildPositions()
{
    m_positions.clear();
    if (!m_rs)
        return;
    // Binding or refreshing leaves the current row where it was.
    const int current = m_rs->position();
    for (m_rs->moveFirst(); !m_rs->eof(); m_rs->moveNext())
        m_positions.push_back(m_rs->position());
    m_rs->move(current);
}

void RecordsetModel::resolveColumns()
{
    m_fieldIndex.clear();
    for (const GridColumn &c : m_columns)
        m_fieldIndex << (m_rs ? m_rs->fieldIndex(c.dataField) : -1);
}

int RecordsetModel::columnIndex(const QString &dataField) const
{
    for (int i = 0; i < m_columns.size(); ++i)
        if (m_columns[i].dataField.compare(dataField, Qt::CaseInsensitive) == 0)
            return i;
    return -1;
}

void RecordsetModel::setColumns(const QVector<GridColumn> &columns)
{
    Q_EMIT resetComing();
    beginResetModel();
    m_columns = columns;
    resolveColumns();
    endResetModel();
}

void RecordsetModel::insertGridColumn(int at, const GridColumn &column)
{
    at = qBound(0, at, int(m_columns.size()));
    beginInsertColumns({}, at, at);
    m_columns.insert(at, column);
    resolveColumns();
    endInsertColumns();
}

void RecordsetModel::removeGridColumn(int index)
{
    if (index < 0 || index >= m_columns.size())
        return;
    beginRemoveColumns({}, index, index);
    m_columns.removeAt(index);
    resolveColumns();
    endRemoveColumns();
}

void RecordsetModel::columnsChanged()
{
    resolveColumns();
    Q_EMIT headerDataChanged(Qt::Horizontal, 0, qMax(0, int(m_columns.size()) - 1));
    if (rowCount() > 0 && !m_columns.isEmpty())
        Q_EMIT dataChanged(index(0, 0), index(rowCount() - 1, int(m_columns.size()) - 1));
}

bool RecordsetModel::isNewRowLine(int row) const
{
    return allowAddNew && m_rs && m_rs->updatable() && row == rowCount() - 1;
}

int RecordsetModel::fieldOf(int col) const
{
    return col >= 0 && col < m_fieldIndex.size() ? m_fieldIndex[col] : -1;
}

FieldDef RecordsetModel::fieldDefOf(int col) const
{
    const int f = fieldOf(col);
    return f >= 0 && m_rs ? m_rs->fieldDef(f) : FieldDef();
}

QVariant RecordsetModel::storedValue(int row, int field) const
{
    if (!m_rs || row < 0 || row >= storedRowCount() || field < 0)
        return {};
    // Read by position: showing a row does not make it the current one.
    return m_rs->fieldAt(m_positions[size_t(row)], field);
}

QVariant RecordsetModel::value(int row, int col) const
{
    const int f = fieldOf(col);
    if (f < 0)
        return {};
    if (row == m_pendingRow && m_pending.contains(f))
        return m_pending.value(f);
    if (const auto unsaved = m_unsaved.constFind(row); unsaved != m_unsaved.cend() && unsaved->fields.contains(f))
        return unsaved->fields.value(f);
    if (row >= storedRowCount())
        return {};
    return storedValue(row, f);
}

QList<int> RecordsetModel::pendingColumns() const
{
    QList<int> out;
    if (m_pendingRow < 0)
        return out;
    for (int c = 0; c < m_columns.size(); ++c)
        if (m_pending.contains(fieldOf(c)))
            out << c;
    return out;
}

QVariant RecordsetModel::storedCell(int row, int col) const
{
    return storedValue(row, fieldOf(col));
}

QString RecordsetModel::displayText(const FieldDef &field, const QVariant &v)
{
    if (v.isNull())
        return {};
    switch (field.type) {
    case FieldType::Single:
        if (v.canConvert<double>() && v.typeId() != QMetaType::QString)
            return QString::number(double(float(v.toDouble())), 'g', 7);
        break;
    case FieldType::Double:
        if (v.canConvert<double>() && v.typeId() != QMetaType::QString)
            return QString::number(v.toDouble(), 'g', 15);
        break;
    case FieldType::Boolean:
        if (v.typeId() != QMetaType::QString)
            return v.toInt() != 0 ? QStringLiteral("True") : QStringLiteral("False");
        break;
    default:
        break;
    }
    return v.toString();
}

QString RecordsetModel::text(int row, int col) const
{
    const QVariant v = value(row, col);
    if (col >= 0 && col < m_columns.size()) {
        for (const auto &[stored, shown] : m_columns[col].valueItems)
            if (!v.isNull() && stored.toString() == v.toString())
                return shown;
    }
    return displayText(fieldDefOf(col), v);
}

QVariant RecordsetModel::toStored(const FieldDef &field, const QVariant &typed)
{
    if (typed.isNull())
        return {};
    switch (field.type) {
    case FieldType::Text:
    case FieldType::Memo:
        return typed.toString();
    case FieldType::Boolean: {
        if (typed.typeId() == QMetaType::Bool)
            return typed.toBool() ? 1 : 0;
        const QString t = typed.toString().trimmed();
        if (t.isEmpty())
            return {};
        if (t.compare(QLatin1String("true"), Qt::CaseInsensitive) == 0 || t == QLatin1String("-1") || t == QLatin1String("1"))
            return 1;
        if (t.compare(QLatin1String("false"), Qt::CaseInsensitive) == 0 || t == QLatin1String("0"))
            return 0;
        return t; // refused by the field's rule
    }
    case FieldType::Byte:
    case FieldType::Integer:
    case FieldType::Long:
    case FieldType::Counter:
    case FieldType::Single:
    case FieldType::Double: {
        if (typed.typeId() != QMetaType::QString)
            return typed;
        const QString t = typed.toString().trimmed();
        if (t.isEmpty())
            return {};
        bool ok = false;
        const double d = t.toDouble(&ok);
        if (!ok)
            return t; // refused by the field's rule, with its message
        // A whole-number field rounds as the database layer stores it.
        const bool whole = field.type != FieldType::Single && field.type != FieldType::Double;
        if (whole && std::fabs(d) < 9.0e18)
            return qlonglong(toWhole(d));
        return d;
    }
    case FieldType::DateTime:
        return typed;
    }
    return typed;
}

bool RecordsetModel::startPending(int row)
{
    if (m_pendingRow == row)
        return true;
    commitRow();
    // A new row the file refused is still the row being typed: no other
    // row begins before it is written.
    if (m_pendingRow >= 0)
        return false;
    m_pendingRow = row;
    m_pendingIsNew = isNewRowLine(row);
    // A row the file did not take goes on from what was typed in it.
    m_pendingWasRefused = m_unsaved.contains(row);
    Unsaved kept = m_unsaved.take(row);
    m_pending = std::move(kept.fields);
    m_pendingUnchecked = std::move(kept.unchecked);
    if (m_pendingIsNew) {
        // The new-row line becomes a row of its own; a fresh line follows it.
        beginInsertRows({}, row + 1, row + 1);
        endInsertRows();
    }
    return true;
}

bool RecordsetModel::setValue(int row, int col, const QVariant &v)
{
    const int f = fieldOf(col);
    if (f < 0 || row < 0 || row >= rowCount() || !m_rs || !m_rs->updatable())
        return false;
    if (!startPending(row))
        return false;
    m_pending.insert(f, toStored(m_rs->fieldDef(f), v));
    Q_EMIT dataChanged(index(row, col), index(row, col));
    return true;
}

bool RecordsetModel::readTyped(int col, QVariant &value, QString *why) const
{
    const int f = fieldOf(col);
    if (f < 0 || !m_rs || value.typeId() != QMetaType::QString || !m_columns[col].valueItems.isEmpty())
        return true;
    const FieldType type = m_rs->fieldDef(f).type;
    const bool whole =
        type == FieldType::Byte || type == FieldType::Integer || type == FieldType::Long || type == FieldType::Counter;
    if (!whole && type != FieldType::Single && type != FieldType::Double)
        return true;
    const GridColumn &c = m_columns[col];
    const NumberReading r = readNumberText(value.toString(), c.caption.isEmpty() ? c.dataField : c.caption,
                                           !whole           ? NumberForm::Decimal
                                           : c.numberRounds ? NumberForm::RoundedInteger
                                                            : NumberForm::Integer,
                                           c.numberSigned ? NumberForm::Signed : NumberForm::Unsigned, c.numberMost);
    if (r.state == NumberReading::Refused) {
        if (why)
            *why = r.why;
        return false;
    }
    if (r.state == NumberReading::Empty)
        value = QVariant();
    else if (whole)
        value = qlonglong(r.value);
    else
        value = r.value;
    return true;
}

namespace {

// Whether a write was refused for the file rather than for the row: busy
// past the wait, moved or replaced, full, failing, unreadable. Such a row
// keeps what was typed. A row refused for its own values (a field's rule,
// the rights guard, a row gone) shows what is stored again.
bool refusedForTheFile(const DbError &e)
{
    if (e.isRefusal())
        return false;
    switch (e.code() & 0xff) {
    case 3:  // no permission
    case 4:  // aborted
    case 5:  // busy
    case 6:  // locked
    case 7:  // out of memory
    case 8:  // read-only, or moved under the connection
    case 9:  // interrupted
    case 10: // input or output failed
    case 11: // damaged
    case 13: // full
    case 14: // cannot open
    case 15: // lock protocol
    case 23: // not authorised
    case 26: // not a database
        return true;
    default:
        return false;
    }
}

} // namespace

bool RecordsetModel::setData(const QModelIndex &idx, const QVariant &typed, int role)
{
    if (!idx.isValid() || !m_rs || !m_rs->updatable())
        return false;
    const int col = idx.column();
    const GridColumn &c = m_columns[col];
    QVariant v = typed;
    if (role == Qt::CheckStateRole && c.checkBox) {
        v = typed.toInt() == Qt::Checked ? 1 : 0;
    } else if (role == Qt::EditRole) {
        for (const auto &[stored, shown] : c.valueItems)
            if (typed.toString() == shown) {
                v = stored;
                break;
            }
    } else {
        return false;
    }
    QString why;
    if (role == Qt::EditRole && !readTyped(col, v, &why)) {
        msgInfo(why);
        return false;
    }
    const int row = idx.row();
    // While a refusal is being told, the editor that lost the focus to the
    // message commits again: its text waits with the row, unasked.
    if (m_telling) {
        keepUnchecked(row, col, v);
        return false;
    }
    // The cell's hooks read the file (a full mark, the exam's keys): a file
    // gone or busy under them refuses the cell, and the row says so once,
    // as its write would. A file only busy or failing keeps what was typed,
    // its checks to be run when the row is written.
    const QVariant typedValue = v;
    try {
        return editCell(idx, col, std::move(v));
    } catch (const DbError &e) {
        const bool keep = refusedForTheFile(e) && !Database::isMovedFile(e)
            && (row == m_pendingRow || row < storedRowCount());
        if (keep)
            keepUnchecked(row, col, typedValue);
        if (m_pendingRow == row) {
            refuseRow(e, m_pendingIsNew ? 0 : rowidOf(row), false);
        } else {
            ++m_refusals;
            tell(QStringLiteral("这一行没有保存：%1").arg(e.message()));
        }
        if (keep)
            markCellRefused(row);
        return false;
    }
}

void RecordsetModel::keepUnchecked(int row, int col, const QVariant &typed)
{
    const int f = fieldOf(col);
    if (f < 0 || row < 0 || row >= rowCount())
        return;
    const QVariant shown = toStored(m_rs->fieldDef(f), typed);
    if (row == m_pendingRow) {
        m_pending.insert(f, shown);
        m_pendingUnchecked.insert(col, typed);
    } else if (row < storedRowCount()) {
        Unsaved &kept = m_unsaved[row];
        kept.fields.insert(f, shown);
        kept.unchecked.insert(col, typed);
        kept.retry = true;
    }
    Q_EMIT dataChanged(index(row, col), index(row, col));
}

void RecordsetModel::markCellRefused(int row)
{
    // The row is left right after (the key or click that committed the
    // cell moves on): asking the file again at once would only wait as
    // long again and tell the same. The next leave asks it.
    m_cellRefusedRow = row;
    QTimer::singleShot(0, this, [this] { m_cellRefusedRow = -1; });
}

void RecordsetModel::checkKeptCells(int row)
{
    // Cells typed while the file could not be read are judged now, as
    // their typing would have judged them; one at a time, so that a file
    // refusing again leaves the rest still to judge.
    const QList<int> cols = m_pendingUnchecked.keys();
    for (const int col : cols) {
        const bool taken = fieldOf(col) >= 0 && editCell(index(row, col), col, m_pendingUnchecked.value(col));
        m_pendingUnchecked.remove(col);
        if (!taken && fieldOf(col) >= 0) {
            // Refused by its check: the cell shows what is stored.
            m_pending.remove(fieldOf(col));
            Q_EMIT dataChanged(index(row, col), index(row, col));
        }
    }
}

bool RecordsetModel::editCell(const QModelIndex &idx, int col, QVariant v)
{
    struct EditRow {
        int &row;
        int before;
        ~EditRow() { row = before; }
    } editing{m_editRow, m_editRow};
    m_editRow = idx.row();
    bool cancel = false;
    if (beforeColUpdate)
        beforeColUpdate(col, v, cancel);
    if (cancel)
        return false;
    if (!setValue(idx.row(), col, v))
        return false;
    if (afterColUpdate)
        afterColUpdate(col);
    return true;
}

bool RecordsetModel::commitRow()
{
    if (m_pendingRow < 0 || !m_rs)
        return true;
    const int row = m_pendingRow;
    if (m_pending.isEmpty()) {
        cancelRow();
        return true;
    }
    const qint64 rowid = m_pendingIsNew ? 0 : rowidOf(row);
    // Inside a caller's unit the write is not the file's until that unit
    // commits: the caller tells the outcome then.
    const bool ownUnit = m_rs->database().transactionDepth() == 0;
    bool rowWritten = false;
    try {
        checkKeptCells(row);
        if (m_pending.isEmpty()) {
            cancelRow();
            return true;
        }
        // A file that cannot say whether the row is still there refuses
        // the row at once, rather than again at its write.
        if (!m_pendingIsNew && lookUpGone(row, true)) {
            cancelRow();
            tell(rowGoneMessage());
            return false;
        }
        // The owner's check reads the file as the write does: a file gone
        // under it is answered here, once, like a refused write.
        bool cancel = false;
        if (beforeUpdate)
            beforeUpdate(row, cancel);
        if (cancel)
            return false;
        const auto writeRow = [this, row] {
            if (m_pendingIsNew) {
                m_rs->addNew();
            } else {
                m_rs->move(m_positions[size_t(row)]);
                m_rs->edit();
            }
            for (auto it = m_pending.cbegin(); it != m_pending.cend(); ++it)
                m_rs->setField(m_rs->fieldNames().at(it.key()), it.value());
            m_rs->update();
        };
        if (writeWithRow) {
            Transaction unit(m_rs->database());
            writeWithRow(row, [&] {
                if (!rowWritten)
                    writeRow();
                rowWritten = true;
            });
            if (!rowWritten)
                writeRow();
            unit.commit();
        } else {
            writeRow();
        }
    } catch (const DbError &e) {
        refuseRow(e, rowid, rowWritten);
        return false;
    }
    if (m_pendingIsNew) {
        // The keyset has the new row at its end.
        m_rs->moveLast();
        m_positions.push_back(m_rs->position());
    }
    const bool refusedBefore = std::exchange(m_pendingWasRefused, false);
    m_pendingRow = -1;
    m_pendingIsNew = false;
    m_pending.clear();
    Q_EMIT dataChanged(index(row, 0), index(row, qMax(0, columnCount() - 1)));
    // The user was told this row was not saved: the later write is told
    // too, or a saved row would be believed lost.
    if (refusedBefore && ownUnit)
        msgInfo(QStringLiteral("第%1行先前没有保存，现在已经保存。").arg(row + 1));
    if (afterUpdate)
        afterUpdate(row);
    Q_EMIT rowCommitted(row);
    return true;
}

void RecordsetModel::refuseRow(const DbError &e, qint64 rowid, bool rowWritten)
{
    m_rs->cancelUpdate();
    const bool keep = refusedForTheFile(e);
    const bool wasNew = m_pendingIsNew;
    const QHash<int, QVariant> typed = m_pending;
    const QHash<int, QVariant> unchecked = m_pendingUnchecked;
    int row = m_pendingRow;
    if (rowWritten) {
        // The unit took the row's write back: the set reads the rows as
        // they stand again (a row it added is gone). A file that cannot be
        // read keeps the rows it had.
        cancelRow();
        beginResetModel();
        try {
            m_rs->requery();
        } catch (const DbError &again) {
            logPassed(again, "grid rows not read again");
        }
        rebuildPositions();
        endResetModel();
        row = -1;
        if (wasNew) {
            row = storedRowCount();
        } else {
            for (int r = 0; r < storedRowCount() && row < 0; ++r)
                if (rowidOf(r) == rowid)
                    row = r;
        }
    }
    if (!keep || row < 0) {
        cancelRow();
    } else if (wasNew) {
        // A new row stays the row being typed, to be written when it is
        // left again (and typing elsewhere waits for it).
        if (m_pendingRow < 0) {
            m_pendingRow = row;
            m_pendingIsNew = true;
            m_pending = typed;
            m_pendingUnchecked = unchecked;
            beginInsertRows({}, row + 1, row + 1);
            endInsertRows();
        }
        m_pendingWasRefused = true;
    } else {
        // A stored row keeps what was typed aside, so that the rows typed
        // after it keep theirs too. It is written again when it is left,
        // unless the file went away under the connection: that takes
        // nothing until it is opened again, and leaving the row would only
        // ask it again.
        cancelRow();
        m_unsaved[row] = {typed, !Database::isMovedFile(e), unchecked};
        Q_EMIT dataChanged(index(row, 0), index(row, qMax(0, columnCount() - 1)));
    }
    ++m_refusals;
    tell(QStringLiteral("这一行没有保存：%1").arg(e.message()));
}

void RecordsetModel::tell(const QString &message)
{
    const QScopedValueRollback<bool> telling(m_telling, true);
    if (onWriteError)
        onWriteError(message);
    else
        msgError(message);
}

bool RecordsetModel::storeRow(int row)
{
    if (std::exchange(m_cellRefusedRow, -1) == row)
        return false;
    if (row == m_pendingRow)
        return commitRow();
    const auto unsaved = m_unsaved.constFind(row);
    if (unsaved == m_unsaved.cend() || !unsaved->retry)
        return true;
    if (!startPending(row))
        return false;
    return commitRow();
}

bool RecordsetModel::storeRows()
{
    // One try each: a row refused now is not asked again at once, which
    // would only wait as long again and tell the same, or store it unsaid.
    QList<int> kept;
    for (auto it = m_unsaved.cbegin(); it != m_unsaved.cend(); ++it)
        if (it->retry)
            kept << it.key();
    const int before = m_refusals;
    m_cellRefusedRow = -1;
    commitRow();
    for (const int row : kept)
        if (m_refusals == before)
            storeRow(row);
    return m_refusals == before;
}

void RecordsetModel::dropUnwritten()
{
    cancelRow();
    if (m_unsaved.isEmpty())
        return;
    const QList<int> rows = m_unsaved.keys();
    m_unsaved.clear();
    for (const int row : rows)
        if (row < rowCount())
            Q_EMIT dataChanged(index(row, 0), index(row, qMax(0, columnCount() - 1)));
}

void RecordsetModel::cancelRow()
{
    if (m_pendingRow < 0)
        return;
    const int row = m_pendingRow;
    const bool wasNew = m_pendingIsNew;
    m_pendingRow = -1;
    m_pendingIsNew = false;
    m_pendingWasRefused = false;
    m_pending.clear();
    m_pendingUnchecked.clear();
    if (wasNew) {
        // The line that followed the abandoned new row goes again.
        beginRemoveRows({}, row + 1, row + 1);
        endRemoveRows();
    }
    if (row < rowCount())
        Q_EMIT dataChanged(index(row, 0), index(row, qMax(0, columnCount() - 1)));
}

bool RecordsetModel::writeStoredCell(int row, int col, const QVariant &stored)
{
    const int f = fieldOf(col);
    if (!m_rs || !m_rs->updatable() || f < 0 || row < 0 || row >= storedRowCount())
        return false;
    if (writeWithRow) {
        // The owner writes what goes with its rows (a student's name into
        // every table that carries it, say): past its writer the copies
        // would stay behind. The cell goes as a row of its own, through the
        // row buffer, with the owner's checks and writer.
        if (!startPending(row))
            return false;
        m_pending.insert(f, stored);
        if (commitRow())
            return true;
        // A row its owner kept back is not left half pasted.
        if (m_pendingRow == row)
            cancelRow();
        return false;
    }
    try {
        m_rs->move(m_positions[size_t(row)]);
        m_rs->edit();
        m_rs->setField(m_rs->fieldNames().at(f), stored);
        m_rs->update();
    } catch (const DbError &) {
        m_rs->cancelUpdate();
        return false;
    }
    Q_EMIT dataChanged(index(row, col), index(row, col));
    return true;
}

qint64 RecordsetModel::rowidOf(int row) const
{
    if (!m_rs || !m_rs->updatable() || row < 0 || row >= storedRowCount())
        return 0;
    // The rowid is the current row's: the current row is put back after.
    const int current = m_rs->position();
    qint64 id = 0;
    try {
        m_rs->move(m_positions[size_t(row)]);
        id = m_rs->rowid();
    } catch (const DbError &) {
        id = 0;
    }
    m_rs->move(current);
    return std::max<qint64>(id, 0);
}

bool RecordsetModel::isRowGone(int row) const
{
    return lookUpGone(row, false);
}

bool RecordsetModel::lookUpGone(int row, bool throwForTheFile) const
{
    if (!rowStillStored)
        return false;
    // A row shown before it is stored has no rowid of its own yet.
    const qint64 id = rowidOf(row);
    if (id <= 0)
        return false;
    try {
        return !rowStillStored(m_rs->table(), id);
    } catch (const DbError &e) {
        if (throwForTheFile && refusedForTheFile(e))
            throw;
        logPassed(e, "grid row not looked up");
        return false;
    }
}

bool RecordsetModel::isRowLocked(int row) const
{
    if (!rowLocked || row < 0 || row >= storedRowCount())
        return false;
    // Asked while the view paints or a row is being deleted: a row that
    // cannot be read is not edited.
    try {
        return rowLocked(row);
    } catch (const DbError &e) {
        logPassed(e, "grid row not read");
        return true;
    }
}

bool RecordsetModel::deleteRows(QList<int> rows)
{
    if (!m_rs || !m_rs->updatable() || !allowDelete)
        return false;
    commitRow();
    m_cellRefusedRow = -1;
    std::sort(rows.begin(), rows.end(), std::greater<int>());
    rows.erase(std::unique(rows.begin(), rows.end()), rows.end());
    bool all = true;
    for (int row : rows) {
        if (row < 0 || row >= storedRowCount())
            continue;
        try {
            m_rs->move(m_positions[size_t(row)]);
            m_rs->deleteRow();
        } catch (const DbError &e) {
            all = false;
            tell(QStringLiteral("没有删除这一行：%1").arg(e.message()));
            continue;
        }
        beginRemoveRows({}, row, row);
        m_positions.erase(m_positions.begin() + row);
        QHash<int, Unsaved> unsaved;
        for (auto it = m_unsaved.cbegin(); it != m_unsaved.cend(); ++it)
            if (it.key() != row)
                unsaved.insert(it.key() > row ? it.key() - 1 : it.key(), it.value());
        m_unsaved = std::move(unsaved);
        endRemoveRows();
    }
    return all;
}

int RecordsetModel::rowCount(const QModelIndex &parent) const
{
    if (parent.isValid())
        return 0;
    int n = storedRowCount();
    if (allowAddNew && m_rs && m_rs->updatable())
        n += 1;
    if (m_pendingIsNew)
        n += 1; // the pending new row and a fresh new-row line
    return n;
}

int RecordsetModel::columnCount(const QModelIndex &parent) const
{
    return parent.isValid() ? 0 : int(m_columns.size());
}

QVariant RecordsetModel::data(const QModelIndex &idx, int role) const
{
    if (!idx.isValid())
        return {};
    // The view asks while it paints, where a throw would end the program: a
    // row that cannot be read shows empty, and the failure is reported when
    // the program itself reads or writes it.
    try {
        return cellData(idx, role);
    } catch (const DbError &e) {
        logPassed(e, "grid cell not read");
        return {};
    }
}

QVariant RecordsetModel::cellData(const QModelIndex &idx, int role) const
{
    const int row = idx.row(), col = idx.column();
    const GridColumn &c = m_columns[col];
    switch (role) {
    case Qt::DisplayRole:
    case Qt::EditRole:
        if (c.checkBox)
            return {};
        return text(row, col);
    case Qt::CheckStateRole:
        if (c.checkBox) {
            const QVariant v = value(row, col);
            return v.toInt() != 0 ? Qt::Checked : Qt::Unchecked;
        }
        return {};
    case Qt::BackgroundRole:
        if (rowBackground) {
            const QColor bg = rowBackground(row);
            if (bg.isValid())
                return QBrush(bg);
        }
        if (c.locked || isRowLocked(row))
            return QBrush(lockedColor);
        return {};
    default:
        return {};
    }
}

Qt::ItemFlags RecordsetModel::flags(const QModelIndex &idx) const
{
    if (!idx.isValid())
        return Qt::NoItemFlags;
    Qt::ItemFlags f = Qt::ItemIsEnabled | Qt::ItemIsSelectable;
    const GridColumn &c = m_columns[idx.column()];
    const bool editable = m_rs && m_rs->updatable() && !c.locked && fieldOf(idx.column()) >= 0
        && (allowUpdate || idx.row() >= storedRowCount()) && !isRowLocked(idx.row());
    if (editable)
        f |= c.checkBox ? Qt::ItemIsUserCheckable : Qt::ItemIsEditable;
    return f;
}

QVariant RecordsetModel::headerData(int section, Qt::Orientation orientation, int role) const
{
    if (role != Qt::DisplayRole)
        return {};
    if (orientation == Qt::Horizontal)
        return section >= 0 && section < m_columns.size() ? m_columns[section].caption : QString();
    if (isNewRowLine(section))
        return QStringLiteral("*");
    return section + 1;
}
