#pragma once

// The writer of one table's rows, shared by the import and the two-paper
// sums.

#include "FieldValue.h"
#include "ImportFieldPositions.h"

#include <QHash>
#include <QString>
#include <QStringList>
#include <memory>
#include <unordered_map>
#include <vector>

namespace importrows {

// An update kept for a later step that writes the same row: the fields of
// the row's updates, and their values (the last given), one per field in
// the order of their positions.
struct DeferredUpdate {
    Mask fields;
    std::vector<Value> values;

    // f(position, value) for each field.
    template <typename F> void forEach(F f) const
    {
        std::size_t i = 0;
        fields.forEach([&](std::size_t p) { f(p, values[i++]); });
    }
};

// Writes rows of one table, each with the fields it has values for. A
// statement is prepared for each set of fields when it first occurs (for
// most sheets one to update and one to insert) and rebound for every row.
// An update leaves a row that already holds every value as it is: the
// engine would otherwise rewrite the whole wide row to store the same.
class TableWriter {
public:
    // fields: the names of the positions of a Mask.
    TableWriter(const QString &table, const QString &rowKey, QStringList fields)
        : m_table(table), m_rowKey(rowKey), m_fields(std::move(fields))
    {}

    const QString &name() const { return m_table; }
    const QString &rowKey() const { return m_rowKey; }

    // The fields of mask from values, by position; the new row's key.
    qint64 insert(const Mask &mask, const std::vector<Value> &values);
    void update(qint64 rowid, const Mask &mask, const std::vector<Value> &values);

    // From now on updates are kept, by rowid, for the step that writes
    // the same rows next, so that each row is written once; inserts run.
    void deferUpdates() { m_defer = true; }
    bool defersUpdates() const { return m_defer; }
    QHash<qint64, DeferredUpdate> takeDeferred() { return std::move(m_deferred); }

private:
    Statement &statement(bool update, const Mask &mask);

    // Binds from parameter 1 on; gives the next parameter's number.
    static int bindFields(Statement &st, const Mask &mask, const std::vector<Value> &values);
    static void run(Statement &st);

    QString m_table, m_rowKey;
    QStringList m_fields;
    std::unordered_map<Mask, std::unique_ptr<Statement>, Mask::Hash> m_statements[2]; // insert, update
    bool m_defer = false;
    QHash<qint64, DeferredUpdate> m_deferred;
};

} // namespace importrows
