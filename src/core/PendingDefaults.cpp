#include "PendingDefaults.h"

#include "db/Globals.h"
#include "platform/db/Database.h"
#include "platform/db/Recordset.h"

#include <algorithm>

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
    m_held->write = nullptr;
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

void PendingDefaults::hold(std::function<void()> write)
{
    settle();
    std::vector<std::pair<QString, long long>> added;
    gDB.setRowWriteWatcher([&](char op, const QString &table, qint64 rowid) {
        if (op == 'I')
            added.emplace_back(table, rowid);
    });
    auto held = std::make_shared<Held>();
    try {
        Transaction unit(gDB);
        write();
        for (const auto &[table, rowid] : added) {
            Statement row(gDB, QStringLiteral("SELECT * FROM %1 WHERE rowid=?").arg(quoteName(table)));
            row.bind(1, rowid);
            if (!row.step())
                continue;
            Held::Shown shown{table, {}, {}};
            for (int i = 0; i < row.columnCount(); ++i) {
                shown.fields << row.columnName(i);
                shown.values << row.value(i);
            }
            held->rows.push_back(std::move(shown));
        }
        unit.rollback();
    } catch (...) {
        gDB.setRowWriteWatcher(nullptr);
        throw;
    }
    gDB.setRowWriteWatcher(nullptr);
    held->write = std::move(write);
    m_held = std::move(held);
}

void PendingDefaults::showIn(Recordset &rs)
{
    std::vector<QVariantList> rows;
    const QStringList fields = rs.fieldNames();
    for (const Held::Shown &r : m_held->rows) {
        if (r.table.compare(rs.table(), Qt::CaseInsensitive) != 0)
            continue;
        QVariantList values;
        for (const QString &f : fields) {
            const auto at = std::find_if(r.fields.begin(), r.fields.end(),
                                         [&](const QString &g) { return g.compare(f, Qt::CaseInsensitive) == 0; });
            values << (at == r.fields.end() ? QVariant() : r.values[at - r.fields.begin()]);
        }
        rows.push_back(std::move(values));
    }
    if (rows.empty())
        return;
    rs.showUnstored(std::move(rows), [weak = std::weak_ptr<Held>(m_held), table = rs.table(), mayKeep = mayKeep] {
        std::vector<qint64> ids;
        const auto held = weak.lock();
        if (!held)
            return ids;
        storeHeld(*held, mayKeep);
        for (const auto &[t, stored] : held->stored)
            if (t.compare(table, Qt::CaseInsensitive) == 0)
                ids.assign(stored.begin(), stored.end());
        return ids;
    });
}

void PendingDefaults::store()
{
    storeHeld(*m_held, mayKeep);
}

void PendingDefaults::storeHeld(Held &held, const std::function<bool(const QString &, long long)> &mayKeep)
{
    if (!held.write)
        return;
    std::vector<std::pair<QString, long long>> added;
    gDB.setRowWriteWatcher([&](char op, const QString &table, qint64 rowid) {
        if (op == 'I')
            added.emplace_back(table, rowid);
    });
    try {
        Transaction unit(gDB);
        held.write();
        gDB.setRowWriteWatcher(nullptr);
        held.stored.clear();
        for (const auto &[table, rowid] : added) {
            const bool refused = mayKeep && !mayKeep(table, rowid);
            // Outside the user's rights: never left behind.
            if (refused)
                gDB.exec(QStringLiteral("DELETE FROM %1 WHERE rowid=?").arg(quoteName(table)), {rowid});
            auto it =
                std::find_if(held.stored.begin(), held.stored.end(), [&](const auto &s) { return s.first == table; });
            if (it == held.stored.end())
                it = held.stored.insert(held.stored.end(), {table, {}});
            it->second.push_back(refused ? 0 : rowid); // no row: a write to it is refused
        }
        unit.commit();
    } catch (...) {
        gDB.setRowWriteWatcher(nullptr);
        throw;
    }
    held.write = nullptr;
}

void PendingDefaults::keep()
{
    store();
    const std::vector<Row> rows = std::move(m_rows);
    m_rows.clear();
    if (gDB.isOpen())
        remove(rows, true);
}

void PendingDefaults::settle()
{
    m_held->write = nullptr;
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
