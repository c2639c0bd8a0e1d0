/*
 * Writes rows through prepared statements cached by kind of write and set of fields, so rows with
 * the same fields differ only in what is bound. The SQL and the binding walk the mask in the same
 * order, which is what matches each parameter to its column. Deferred updates are merged by rowid
 * in memory instead and run no SQL here.
 */
#include "TableWriter.h"

#include "db/Globals.h"
#include "platform/db/Schema.h"

namespace importrows {

qint64 TableWriter::insert(const Mask &mask, const std::vector<Value> &values)
{
    Statement &st = statement(false, mask);
    bindFields(st, mask, values);
    run(st);
    return gDB.lastInsertRowid();
}

void TableWriter::update(qint64 rowid, const Mask &mask, const std::vector<Value> &values)
{
    // A row with no field to write (every cell of it refused) changes nothing.
    if (!mask.any())
        return;
    if (m_defer) {
        DeferredUpdate &kept = m_deferred[rowid];
        // A row updated again (a sheet that lists it twice): the later values.
        std::vector<Value> earlier = std::move(kept.values);
        // The kept values are packed one per field, while values is indexed by position, so i
        // advances only past fields kept before. With 3 and 7 kept and 7 and 9 given, 3 takes
        // earlier[0] and the others take the new values.
        std::size_t i = 0;
        const Mask before = kept.fields;
        kept.fields |= mask;
        kept.values.reserve(earlier.size() + 16);
        kept.fields.forEach([&](std::size_t f) {
            const bool was = before.test(f);
            kept.values.push_back(mask.test(f) ? values[f] : earlier[i]);
            i += was ? 1 : 0;
        });
        return;
    }
    Statement &st = statement(true, mask);
    st.bindInt(bindFields(st, mask, values), rowid);
    run(st);
}

Statement &TableWriter::statement(bool update, const Mask &mask)
{
    std::unique_ptr<Statement> &slot = m_statements[update ? 1 : 0][mask];
    if (slot)
        return *slot;
    QString sql, marks, same;
    if (update)
        sql = QStringLiteral("UPDATE ") + quoteName(m_table) + QStringLiteral(" SET ");
    else
        sql = QStringLiteral("INSERT INTO ") + quoteName(m_table) + QLatin1Char('(');
    int at = 0;
    mask.forEach([&](std::size_t f) {
        const QString name = quoteName(m_fields[int(f)]), param = QStringLiteral("?%1").arg(++at);
        if (at > 1) {
            sql += QLatin1Char(',');
            marks += QLatin1Char(',');
            same += QStringLiteral(" AND ");
        }
        sql += name;
        if (update)
            sql += QLatin1Char('=') + param;
        marks += param;
        // The same value of the same type: texts compared byte for
        // byte, since the fields' own collation ignores letter case.
        same += name + QStringLiteral(" IS ") + param + QStringLiteral(" COLLATE BINARY");
    });
    // Numbered parameters serve both SET and the comparison, so each value is bound once: two
    // fields use ?1 and ?2, and the key is ?3. IS counts two NULLs as equal, where = would give
    // NULL and skip a row that needs writing.
    if (update)
        sql += QStringLiteral(" WHERE ") + m_rowKey + QStringLiteral("=?%1 AND NOT (").arg(at + 1) + same
               + QLatin1Char(')');
    else
        sql += QStringLiteral(") VALUES(") + marks + QLatin1Char(')');
    slot = std::make_unique<Statement>(gDB, sql);
    return *slot;
}

int TableWriter::bindFields(Statement &st, const Mask &mask, const std::vector<Value> &values)
{
    // A cached statement was already stepped for an earlier row and must be reset before it takes
    // new bindings.
    st.reset();
    int at = 0;
    mask.forEach([&](std::size_t f) { values[f].bind(st, ++at); });
    return at + 1;
}

void TableWriter::run(Statement &st)
{
    while (st.step()) {
    }
}

} // namespace importrows
