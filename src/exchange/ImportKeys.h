#pragma once

// How the import finds a student's rows: the student's place as a key, the
// first row of each place in a table, and the name of a table's row key.

#include "db/Globals.h"
#include "platform/db/Database.h"

#include <QHash>
#include <QList>
#include <QString>
#include <QVariant>

#include <algorithm>

namespace importrows {

// A place as a key: grade code, then two numbers (room and seat).
inline qint64 placeKeyOf(qint64 grade, qint64 first, qint64 second)
{
    return (grade << 48) | ((first & 0xFFFF) << 32) | quint32(second);
}

// A student's place: grade code, class and number. A class below 1 is a
// student without a class, whether stored as none or as 0: a file's class 0
// finds him as either, one place for all of them.
inline qint64 keyOf(qint64 grade, qint64 cls, qint64 num)
{
    return placeKeyOf(grade, cls < 1 ? 0 : cls, num);
}

// The students (by ID) whose rows stand at one place. A place that holds
// two students names neither: the import cannot tell which of them a file
// row means, and the first row found would take the other's scores or name.
class SharedPlaces {
public:
    void add(qint64 key, qint64 id)
    {
        const auto first = m_first.constFind(key);
        if (first == m_first.cend()) {
            m_first.insert(key, id);
        } else if (*first != id) {
            QList<qint64> &ids = m_shared[key];
            if (ids.isEmpty())
                ids << *first;
            if (!ids.contains(id))
                ids << id;
        }
    }
    // The students of the place by ID, when it holds more than one.
    QList<qint64> of(qint64 key) const
    {
        QList<qint64> ids = m_shared.value(key);
        std::sort(ids.begin(), ids.end());
        return ids;
    }

private:
    QHash<qint64, qint64> m_first;
    QHash<qint64, QList<qint64>> m_shared;
};

// Why a file row is refused whose place (said as the file says it, with
// where: "花名册中") holds the students ids; empty when it holds one.
QString sharedPlaceRefusal(const QString &place, const QString &where, const QList<qint64> &ids);

// The first row (by row key) of each class and number among the rows of
// one grade that a query gives (row key, class, number, ID, then what
// take() keeps): the row an import finds for a student. A class that is
// none is the student without a class. The IDs of every row go into shared.
template <typename Entry, typename Take>
void loadFirstRows(QHash<qint64, Entry> &rows, qint64 grade, const QString &sql, const QVariantList &params, Take take,
                   SharedPlaces *shared = nullptr)
{
    Statement st(gDB, sql);
    st.bindAll(params);
    while (st.step()) {
        if (st.isNull(2))
            continue;
        const qint64 key = keyOf(grade, st.isNull(1) ? 0 : st.integer(1), st.integer(2));
        if (shared && !st.isNull(3))
            shared->add(key, st.integer(3));
        const qint64 rowid = st.integer(0);
        if (const auto it = rows.constFind(key); it != rows.cend() && it->rowid < rowid)
            continue;
        Entry e;
        e.rowid = rowid;
        take(st, e);
        rows.emplace(key, std::move(e)); // insert() would copy every value
    }
}

// The name by which the engine's row key of a table is reached: a column
// named rowid (one made before such subject names were refused) hides that
// name, and matching rows by it would write into other students' rows.
QString rowKeyOf(const QString &table);

} // namespace importrows
