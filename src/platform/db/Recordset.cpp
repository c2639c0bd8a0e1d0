/*
 * Turns a SELECT or a table name into a list of row keys with a movable position, and reads and
 * writes rows through those keys. The constructor decides once whether the query is simple enough
 * to write to. If so, requery() collects rowids and valuesAt() fetches a row when it is asked for;
 * otherwise requery() copies the whole result into memory. Edits gather in m_pending between
 * addNew() or edit() and update(), which builds the SQL. The position, the deleted flags and the
 * one-row cache all refer to the key list, so code that changes that list must keep them in step.
 */
#include "Recordset.h"

#include <QRegularExpression>
#include <algorithm>
#include <optional>

namespace {

// Splits "SELECT <list> FROM <table> [WHERE ...] [ORDER BY ...]" when it reads
// one table without grouping; anything else is read-only.
bool splitSimpleSelect(const QString &sql, QString &list, QString &table, QString &rest)
{
    // The lazy list stops at the first "from" that a table name can follow. For "select a from
    // [Order Items] where b=1" the parts are "a", "Order Items" once the brackets are cut, and "
    // where b=1".
    static const QRegularExpression re(
        QStringLiteral("^\\s*select\\s+(.*?)\\s+from\\s+(\\[[^\\]]+\\]|[^\\s,;()\\[\\]]+)(.*)$"),
        QRegularExpression::CaseInsensitiveOption | QRegularExpression::DotMatchesEverythingOption);
    const auto m = re.match(sql);
    if (!m.hasMatch())
        return false;
    list = m.captured(1).trimmed();
    table = m.captured(2);
    rest = m.captured(3);
    if (table.startsWith(QLatin1Char('[')))
        table = table.mid(1, table.size() - 2);
    if (list.startsWith(QLatin1String("distinct"), Qt::CaseInsensitive)
        || list.startsWith(QLatin1String("top "), Qt::CaseInsensitive))
        return false;
    // What follows the table must be a WHERE, an ORDER BY, a semicolon or nothing. An alias or a
    // second table, as in "FROM a, b", leaves ", b" here and makes the set read-only.
    static const QRegularExpression plainRest(
        QStringLiteral("^\\s*(where\\b|order\\s+by\\b|;|$)"), QRegularExpression::CaseInsensitiveOption);
    static const QRegularExpression grouped(
        QStringLiteral("\\b(group\\s+by|union|join|having)\\b"), QRegularExpression::CaseInsensitiveOption);
    return plainRest.match(rest).hasMatch() && !grouped.match(rest).hasMatch();
}

} // namespace

FieldDef Recordset::fieldDef(int index) const
{
    if (index >= 0 && size_t(index) < m_defs.size())
        return m_defs[size_t(index)];
    // Read-only sets fill no m_defs, so their fields get a definition made from the name alone. An
    // index out of range gives an empty name, not an error.
    FieldDef f;
    f.name = m_fields.value(index);
    f.allowZeroLength = true;
    return f;
}

Recordset::Recordset(Database &db, const QString &sqlOrTable, const QVariantList &params)
    : m_db(db), m_generation(db.generation()), m_params(params)
{
    QString sql = sqlOrTable.trimmed();
    // One word without blanks, or one bracketed name, counts as a table: "Orders" becomes "SELECT
    // * FROM [Orders]". Brackets are removed first because quoteName() adds its own and refuses a
    // name that holds "]".
    static const QRegularExpression bare(QStringLiteral("^(\\[[^\\]]+\\]|[^\\s\\[\\]]+)$"));
    if (bare.match(sql).hasMatch()) {
        QString name = sql;
        if (name.startsWith(QLatin1Char('[')))
            name = name.mid(1, name.size() - 2);
        sql = QStringLiteral("SELECT * FROM ") + quoteName(name);
    }
    m_sql = sql;
    QString list, table, rest;
    if (splitSimpleSelect(sql, list, table, rest) && db.hasTable(table)) {
        // A non-empty m_table is what updatable() tests, so setting it here makes the set
        // writable.
        m_table = db.tableName(table);
        m_selectList = list;
        m_fetch = std::make_unique<Statement>(db, QStringLiteral("SELECT ") + list + QStringLiteral(" FROM ")
                                                     + quoteName(m_table) + QStringLiteral(" WHERE rowid=?"));
        const TableDef def = db.tableDef(m_table);
        if (list == QLatin1String("*")) {
            // Named columns: after a column is dropped the fetch fails
            // instead of reading the next column under the dropped name.
            QStringList named;
            for (int i = 0; i < m_fetch->columnCount(); ++i)
                named << quoteName(m_fetch->columnName(i));
            m_fetch = std::make_unique<Statement>(db, QStringLiteral("SELECT ") + named.join(QLatin1Char(','))
                                                         + QStringLiteral(" FROM ") + quoteName(m_table)
                                                         + QStringLiteral(" WHERE rowid=?"));
        }
        // m_fields and m_defs grow together, so one index serves both and also the columns of
        // m_fetch.
        for (int i = 0; i < m_fetch->columnCount(); ++i) {
            m_fields << m_fetch->columnName(i);
            // A plain column keeps its declared type; an expression reads as text.
            if (const FieldDef *f = def.field(m_fields.back()); f && !m_fetch->columnDeclType(i).isEmpty()) {
                m_defs.push_back(*f);
            } else {
                FieldDef text;
                text.name = m_fields.back();
                text.allowZeroLength = true;
                m_defs.push_back(text);
            }
        }
    }
    // Must come last: it relies on m_table, m_sql and, for a writable set, the field names found
    // above.
    requery();
}

void Recordset::requireConnection() const
{
    // Reading the old file and writing the new one would mix two databases.
    if (m_generation != m_db.generation())
        throw DbError(QStringLiteral("数据库已经关闭或者换成了另一个文件，这些记录不能再读写，请重新打开"));
}

void Recordset::requery()
{
    requireConnection();
    // Everything tied to the old key list goes, including a pending edit and rows not yet stored.
    // m_lastModified survives.
    m_rowids.clear();
    m_snapshot.clear();
    m_mode = Mode::None;
    m_pending.clear();
    m_cachedRowid = kNoRow;
    m_unstored.clear();
    m_store = nullptr;
    if (updatable()) {
        QString list, table, rest;
        splitSimpleSelect(m_sql, list, table, rest);
        // Parameters in the column list would shift; the keyset query keeps
        // the list so that every '?' stays in place.
        Statement st(m_db, QStringLiteral("SELECT rowid, ") + list + QStringLiteral(" FROM ")
                               + quoteName(m_table) + rest);
        st.bindAll(m_params);
        while (st.step())
            m_rowids.push_back(st.value(0).toLongLong());
    } else {
        Statement st(m_db, m_sql);
        st.bindAll(m_params);
        m_fields.clear();
        for (int i = 0; i < st.columnCount(); ++i)
            m_fields << st.columnName(i);
        while (st.step()) {
            QVariantList row;
            for (int i = 0; i < st.columnCount(); ++i)
                row << st.value(i);
            // In a read-only set the key is the row's index in m_snapshot, taken before the push:
            // 0 for the first row. rowid() returns that index for such a set.
            m_rowids.push_back(qint64(m_snapshot.size()));
            m_snapshot.push_back(std::move(row));
        }
    }
    // A deleted row keeps its slot and is only flagged, so the positions of the other rows hold
    // until the next requery().
    m_deleted.assign(m_rowids.size(), 0);
    m_deletedCount = 0;
    m_pos = 0;
}

int Recordset::fieldIndex(const QString &name) const
{
    for (int i = 0; i < m_fields.size(); ++i)
        if (m_fields[i].compare(name, Qt::CaseInsensitive) == 0)
            return i;
    return -1;
}

// Steps by 1 or -1 over flagged rows and stops at a live row, at -1 or at the size. With rows 1
// and 2 deleted, moveNext() from 0 goes to 1 and this carries it on to 3.
void Recordset::skipDeleted(int step)
{
    while (m_pos >= 0 && m_pos < int(m_rowids.size()) && m_deleted[m_pos])
        m_pos += step;
}

void Recordset::moveFirst()
{
    m_pos = 0;
    skipDeleted(1);
}

void Recordset::moveLast()
{
    m_pos = int(m_rowids.size()) - 1;
    skipDeleted(-1);
    // No live row was found, so the set ends at eof, just as moveFirst() does in that case.
    if (m_pos < 0)
        m_pos = int(m_rowids.size());
}

void Recordset::moveNext()
{
    if (m_pos < int(m_rowids.size()))
        ++m_pos;
    skipDeleted(1);
}

void Recordset::movePrevious()
{
    if (m_pos >= 0)
        --m_pos;
    skipDeleted(-1);
}

// Both ends, -1 and the size, are valid targets and mean bof and eof. Deleted rows are not skipped
// here; reading a field after landing on one throws.
void Recordset::move(int position)
{
    m_pos = qBound(-1, position, int(m_rowids.size()));
}

void Recordset::requireRow() const
{
    if (m_pos < 0 || m_pos >= int(m_rowids.size()))
        throw DbError(QStringLiteral("没有当前记录"));
    if (m_deleted[m_pos])
        throw DbError(QStringLiteral("当前记录已被删除"));
}

qint64 Recordset::rowid() const
{
    requireRow();
    return m_rowids[m_pos];
}

const QVariantList &Recordset::currentValues() const
{
    requireConnection();
    requireRow();
    return valuesAt(m_pos);
}

// Does not check the connection; callers do that first. The reference may point into m_cached,
// which the next fetch of another row overwrites, so copy what must outlast it.
const QVariantList &Recordset::valuesAt(int position) const
{
    if (position < 0 || position >= int(m_rowids.size()))
        throw DbError(QStringLiteral("没有当前记录"));
    if (m_deleted[size_t(position)])
        throw DbError(QStringLiteral("当前记录已被删除"));
    if (!updatable())
        return m_snapshot[size_t(m_rowids[size_t(position)])];
    const qint64 id = m_rowids[size_t(position)];
    // Key -1 is m_unstored[0], -2 is m_unstored[1]. A negative key beyond that list goes on to the
    // fetch.
    if (id < 0 && size_t(-id) <= m_unstored.size())
        return m_unstored[size_t(-id - 1)];
    if (id != m_cachedRowid) {
        // Nothing is cached until the row is read whole: a read that fails
        // (the file gone under the connection) must not leave the emptied
        // list standing for the row cached before.
        m_cachedRowid = kNoRow;
        m_cached.clear();
        m_fetch->reset();
        m_fetch->bind(1, id);
        if (m_fetch->step()) {
            for (int i = 0; i < m_fields.size(); ++i)
                m_cached << m_fetch->value(i);
        } else {
            // Deleted by another statement: every field reads as Null.
            for (int i = 0; i < m_fields.size(); ++i)
                m_cached << QVariant();
        }
        // The values are copied by now; an SQLite statement left standing on a row would keep its
        // read open.
        m_fetch->reset();
        m_cachedRowid = id;
    }
    return m_cached;
}

QVariant Recordset::field(int index) const
{
    if (index < 0 || index >= m_fields.size())
        throw DbError(QStringLiteral("字段序号 %1 超出范围").arg(index));
    // Pending values hide stored ones. During AddNew a field not yet set reads as Null, whereas
    // during Edit it falls through to the current row.
    if (m_mode != Mode::None && m_pending.contains(index))
        return m_pending.value(index);
    if (m_mode == Mode::AddNew)
        return {};
    return currentValues().at(index);
}

QVariant Recordset::fieldAt(int position, int index) const
{
    requireConnection();
    if (index < 0 || index >= m_fields.size())
        throw DbError(QStringLiteral("字段序号 %1 超出范围").arg(index));
    return valuesAt(position).at(index);
}

QVariant Recordset::field(const QString &name) const
{
    const int i = fieldIndex(name);
    if (i < 0)
        throw DbError(QStringLiteral("找不到字段“%1”").arg(name));
    return field(i);
}

void Recordset::setField(const QString &name, const QVariant &value)
{
    if (m_mode == Mode::None)
        throw DbError(QStringLiteral("修改字段“%1”之前没有调用 AddNew 或 Edit").arg(name));
    const int i = fieldIndex(name);
    if (i < 0)
        throw DbError(QStringLiteral("找不到字段“%1”").arg(name));
    m_pending.insert(i, value);
}

void Recordset::addNew()
{
    requireConnection();
    if (!updatable())
        throw DbError(QStringLiteral("该记录集是只读的"));
    m_pending.clear();
    m_mode = Mode::AddNew;
}

// The row itself is not remembered: update() writes to whichever row is current by then, so the
// position must stay put between the two calls.
void Recordset::edit()
{
    requireConnection();
    if (!updatable())
        throw DbError(QStringLiteral("该记录集是只读的"));
    requireRow();
    m_pending.clear();
    m_mode = Mode::Edit;
}

void Recordset::cancelUpdate()
{
    m_pending.clear();
    m_mode = Mode::None;
}

void Recordset::update()
{
    requireConnection();
    if (m_mode == Mode::None)
        throw DbError(QStringLiteral("没有调用 AddNew 或 Edit 就调用了 Update"));
    // Unstored rows are stored with the first write, in its unit.
    std::optional<Transaction> unit;
    if (m_store)
        unit.emplace(m_db);
    // Must run before rowid() is read below, since it swaps negative keys for stored ones: a
    // current key of -1 may become 57, and the UPDATE then goes to 57.
    storeUnstored();
    QStringList cols;
    QVariantList values;
    // The hash has no fixed order; filling both lists in one loop keeps each value beside its
    // column.
    for (auto it = m_pending.cbegin(); it != m_pending.cend(); ++it) {
        cols << quoteName(m_fields[it.key()]);
        values << it.value();
    }
    if (m_mode == Mode::AddNew) {
        // SQLite has no INSERT with an empty column list, so a new row with no field set needs its
        // own form.
        if (cols.isEmpty()) {
            m_db.exec(QStringLiteral("INSERT INTO ") + quoteName(m_table) + QStringLiteral(" DEFAULT VALUES"));
        } else {
            QStringList marks;
            for (int i = 0; i < cols.size(); ++i)
                marks << QStringLiteral("?");
            m_db.exec(QStringLiteral("INSERT INTO ") + quoteName(m_table) + QLatin1Char('(') + cols.join(QLatin1Char(','))
                          + QStringLiteral(") VALUES (") + marks.join(QLatin1Char(',')) + QLatin1Char(')'),
                      values);
        }
        // Taken before the list grows. With 3 rows, eof is position 3, which after the push would
        // be the new row; it is moved to 4 instead. The new row goes at the end whatever the ORDER
        // BY, until requery().
        const bool wasEof = m_pos >= int(m_rowids.size());
        m_lastModified = m_db.lastInsertRowid();
        m_rowids.push_back(m_lastModified);
        m_deleted.push_back(0);
        // The row that was current stays current, as after any AddNew.
        if (wasEof)
            m_pos = int(m_rowids.size());
    } else {
        const qint64 id = rowid();
        if (id < 0) // shown, never stored
            throw DbError(QStringLiteral("当前记录已被删除，修改没有保存"));
        if (!cols.isEmpty()) {
            QStringList sets;
            for (const QString &c : cols)
                sets << c + QStringLiteral("=?");
            // The key goes last to match the order of the marks: "SET [a]=?,[b]=? WHERE rowid=?"
            // takes a, b, id.
            values << id;
            m_db.exec(QStringLiteral("UPDATE ") + quoteName(m_table) + QStringLiteral(" SET ")
                          + sets.join(QLatin1Char(',')) + QStringLiteral(" WHERE rowid=?"),
                      values);
            // Deleted by another statement: nothing was stored.
            if (m_db.changes() == 0)
                throw DbError(QStringLiteral("当前记录已被删除，修改没有保存"));
        }
        m_lastModified = id;
        if (m_cachedRowid == id)
            m_cachedRowid = kNoRow;
    }
    if (unit)
        unit->commit();
    // Reached only when the write succeeded; any throw above leaves the mode and the pending
    // values as they were.
    m_pending.clear();
    m_mode = Mode::None;
}

void Recordset::showUnstored(const std::vector<qint64> &rowids, std::function<std::vector<qint64>()> store)
{
    requireConnection();
    if (!updatable())
        throw DbError(QStringLiteral("该记录集是只读的"));
    m_unstored.assign(rowids.size(), QVariantList());
    for (size_t p = 0; p < m_rowids.size(); ++p) {
        const auto at = std::find(rowids.begin(), rowids.end(), m_rowids[p]);
        if (at == rowids.end())
            continue;
        const size_t k = size_t(at - rowids.begin());
        // Values are read while the key is still the real rowid and the row still exists. With
        // rowids {40, 41}, keys {7, 40, 41} become {7, -1, -2}.
        m_unstored[k] = valuesAt(int(p));
        m_rowids[p] = -qint64(k + 1);
    }
    // The cache may hold a row under a rowid that is about to be taken back and could later belong
    // to another row.
    m_cachedRowid = kNoRow;
    m_store = std::move(store);
}

void Recordset::storeUnstored()
{
    if (!m_store)
        return;
    const std::vector<qint64> stored = m_store();
    // Cleared only after the call returns, so a store that throws stays in place.
    m_store = nullptr;
    // A row the store left out (one the user may not keep) stays as it was
    // shown, values and all, and is never written: a write to it is
    // refused as to a deleted row.
    for (qint64 &id : m_rowids)
        if (id < 0 && size_t(-id) <= stored.size() && stored[size_t(-id - 1)] > 0)
            id = stored[size_t(-id - 1)];
    m_cachedRowid = kNoRow;
}

void Recordset::deleteRow()
{
    requireConnection();
    if (!updatable())
        throw DbError(QStringLiteral("该记录集是只读的"));
    // Unstored rows are stored with the first write, in its unit.
    std::optional<Transaction> unit;
    if (m_store)
        unit.emplace(m_db);
    storeUnstored();
    const qint64 id = rowid();
    if (id < 0)
        throw DbError(QStringLiteral("当前记录已被删除"));
    // The count of changed rows is not checked, so a row already removed by another statement is
    // simply flagged as deleted here too.
    m_db.exec(QStringLiteral("DELETE FROM ") + quoteName(m_table) + QStringLiteral(" WHERE rowid=?"), {id});
    if (unit)
        unit->commit();
    // Flagged only after the commit. The position stays on the deleted row, and reading it throws
    // until the caller moves.
    m_deleted[m_pos] = 1;
    ++m_deletedCount;
    if (m_cachedRowid == id)
        m_cachedRowid = kNoRow;
}
