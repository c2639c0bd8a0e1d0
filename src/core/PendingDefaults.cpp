#include "PendingDefaults.h"

#include "db/Globals.h"
#include "platform/db/Database.h"
#include "platform/db/Recordset.h"
#include "platform/db/TakenBackUnit.h"

#include <algorithm>
#include <stdexcept>

PendingDefaults::PendingDefaults() = default;

PendingDefaults::~PendingDefaults()
{
    // Record sets still showing the rows store nothing after this.
    m_held->write = nullptr;
}

void PendingDefaults::hold(std::function<void()> write, QStringList key)
{
    // Without a key no shown row finds its stored one: a write through it
    // would go nowhere. Refused before what is held now is dropped.
    if (key.isEmpty() || std::any_of(key.cbegin(), key.cend(), [](const QString &f) { return f.trimmed().isEmpty(); }))
        throw std::logic_error("PendingDefaults::hold: the defaults are held without the key fields that tell "
                               "their rows apart");
    settle();
    m_held->write = std::move(write);
    m_held->key = std::move(key);
}

namespace {

QString keyWhere(const QStringList &key)
{
    QStringList terms;
    for (const QString &field : key)
        terms << quoteName(field) + QStringLiteral(" IS ?");
    return terms.join(QStringLiteral(" AND "));
}

} // namespace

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
        const TakenBackUnit unit(gDB);
        m_held->write();
        gDB.setRowWriteWatcher(nullptr);
        // Each row shown is known by its key: by the time it is stored,
        // another copy may have stored some of the rows, and this store
        // adds only the others, so the order of the rows added says nothing.
        std::vector<QVariantList> keys;
        const QString keyOf =
            QStringLiteral("SELECT %1 FROM %2 WHERE rowid=?").arg(quoteNames(m_held->key), quoteName(table));
        for (const qint64 rowid : added)
            keys.push_back(gDB.rows(keyOf, {rowid}).at(0));
        rs.requery();
        rs.showUnstored(added, [weak = std::weak_ptr<Held>(m_held), table, keys, mayKeep = mayKeep] {
            std::vector<qint64> ids;
            const auto held = weak.lock();
            if (!held)
                return ids;
            storeHeld(*held, mayKeep);
            const QString find = QStringLiteral("SELECT rowid FROM %1 WHERE %2 ORDER BY rowid LIMIT 1")
                                     .arg(quoteName(table), keyWhere(held->key));
            for (const QVariantList &key : keys) {
                // No such row: a write to it is refused.
                const QVariant id = gDB.scalar(find, key);
                ids.push_back(id.isNull() ? 0 : id.toLongLong());
            }
            return ids;
        });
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
        // The rows the writer adds are first looked at in a unit taken
        // back; only those the user may keep are then stored, row by row,
        // so that no row outside the user's rights is written even for a
        // moment (the connection's guard would refuse it).
        struct Kept {
            QString table;
            QStringList columns;
            QVariantList values;
        };
        std::vector<Kept> kept;
        {
            const TakenBackUnit look(gDB);
            held.write();
            gDB.setRowWriteWatcher(nullptr);
            for (const auto &[table, rowid] : added) {
                if (mayKeep && !mayKeep(table, rowid))
                    continue;
                Kept k{table, {}, {}};
                for (const FieldDef &f : gDB.tableDef(table).fields)
                    if (f.type != FieldType::Counter)
                        k.columns << f.name;
                const auto rows = gDB.rows(QStringLiteral("SELECT %1 FROM %2 WHERE rowid=?")
                                               .arg(quoteNames(k.columns), quoteName(table)),
                                           {rowid});
                if (rows.empty())
                    continue;
                k.values = rows.front();
                kept.push_back(std::move(k));
            }
        }
        for (const Kept &k : kept)
            gDB.insertRows(k.table, k.columns, {k.values});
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
