#include "PendingDefaults.h"

#include "db/Globals.h"
#include "platform/db/Database.h"
#include "platform/db/Recordset.h"

#include <algorithm>

PendingDefaults::PendingDefaults() = default;

PendingDefaults::~PendingDefaults()
{
    // Record sets still showing the rows store nothing after this.
    m_held->write = nullptr;
}

void PendingDefaults::hold(std::function<void()> write)
{
    settle();
    m_held->write = std::move(write);
}

void PendingDefaults::showIn(Recordset &rs)
{
    if (!held())
        return;
    // The rows are written in a unit that is taken back, so that the set
    // reads them in its own order, then holds them in memory.
    std::vector<qint64> added;
    const QString table = rs.table();
    gDB.setRowWriteWatcher([&](char op, const QString &t, qint64 rowid) {
        if (op == 'I' && t.compare(table, Qt::CaseInsensitive) == 0)
            added.push_back(rowid);
    });
    try {
        Transaction unit(gDB);
        m_held->write();
        gDB.setRowWriteWatcher(nullptr);
        rs.requery();
        rs.showUnstored(added, [weak = std::weak_ptr<Held>(m_held), table, mayKeep = mayKeep] {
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
        unit.rollback();
    } catch (...) {
        gDB.setRowWriteWatcher(nullptr);
        throw;
    }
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
        // Nothing added: stored by an earlier run (the rowids stand), or by
        // another copy (none: a write to a row shown is refused).
        if (!added.empty())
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
}

void PendingDefaults::settle()
{
    // What was held is dropped whole: its rows belong to what was shown
    // before (another exam or grade), never beside what is shown next.
    m_held->write = nullptr;
    m_held = std::make_shared<Held>();
}
