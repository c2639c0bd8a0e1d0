#pragma once

// How the import finds a student's rows: the student's place as a key, the
// first row of each place in a table, and the name of a table's row key.

#include "db/Globals.h"
#include "platform/db/Database.h"

#include <QHash>
#include <QString>
#include <QVariant>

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

// The first row (by row key) of each class and number among the rows of
// one grade that a query gives (row key, class, number, then what take()
// keeps): the row an import finds for a student. A class that is none is
// the student without a class.
template <typename Entry, typename Take>
void loadFirstRows(QHash<qint64, Entry> &rows, qint64 grade, const QString &sql, const QVariantList &params, Take take)
{
    Statement st(gDB, sql);
    st.bindAll(params);
    while (st.step()) {
        if (st.isNull(2))
            continue;
        const qint64 key = keyOf(grade, st.isNull(1) ? 0 : st.integer(1), st.integer(2));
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
