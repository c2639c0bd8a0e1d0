#include "PendingDefaults.h"

#include "db/Globals.h"
#include "platform/db/Database.h"

namespace {

QVariantList rowValues(const QString &table, long long rowid)
{
    const auto rows = gDB.rows(QStringLiteral("SELECT * FROM %1 WHERE rowid=?").arg(quoteName(table)), {rowid});
    return rows.empty() ? QVariantList() : rows.front();
}

} // namespace

PendingDefaults::PendingDefaults() = default;

PendingDefaults::~PendingDefaults()
{
    try {
        settle();
    } catch (...) {
        // The defaults stay: stored rows, harmless.
    }
}

void PendingDefaults::write(const std::function<void()> &write)
{
    settle();
    std::vector<Row> added;
    bool changedOthers = false;
    gDB.setRowWriteWatcher([&](char op, const QString &table, qint64 rowid) {
        if (op == 'I')
            added.push_back({table, rowid, {}});
        else
            changedOthers = true;
    });
    try {
        Transaction unit(gDB);
        write();
        unit.commit();
    } catch (...) {
        gDB.setRowWriteWatcher(nullptr);
        throw;
    }
    gDB.setRowWriteWatcher(nullptr);
    if (changedOthers)
        return;
    for (Row &r : added)
        r.values = rowValues(r.table, r.rowid);
    m_rows = std::move(added);
    m_written = gDB.totalChanges();
}

void PendingDefaults::keep()
{
    const std::vector<Row> rows = std::move(m_rows);
    m_rows.clear();
    if (gDB.isOpen())
        remove(rows, true);
}

void PendingDefaults::settle()
{
    if (m_rows.empty())
        return;
    const std::vector<Row> rows = std::move(m_rows);
    m_rows.clear();
    if (gDB.isOpen())
        remove(rows, gDB.totalChanges() != m_written);
}

void PendingDefaults::remove(const std::vector<Row> &rows, bool kept)
{
    if (kept && !mayKeep)
        return;
    std::vector<const Row *> going;
    for (const Row &r : rows)
        if (!r.values.isEmpty() && (!kept || !mayKeep(r.table, r.rowid)))
            going.push_back(&r);
    if (going.empty())
        return;
    Transaction unit(gDB);
    for (const Row *r : going)
        if (rowValues(r->table, r->rowid) == r->values)
            gDB.exec(QStringLiteral("DELETE FROM %1 WHERE rowid=?").arg(quoteName(r->table)), {r->rowid});
    unit.commit();
}
