/*
 * Finds a usable row key name for a table and words the refusal of a file row whose place fits
 * several students, looking up their names in tStu.
 */
#include "ImportKeys.h"

#include "ExchangeError.h"
#include "ImportNames.h"

#include "platform/db/Schema.h"

namespace importrows {

QString rowKeyOf(const QString &table)
{
    const TableDef def = gDB.tableDef(table);
    // In SQLite a real column hides the key name spelled like it, so a table with a field rowid
    // gives _rowid_ here.
    for (const char *name : {"rowid", "_rowid_", "oid"})
        if (!def.field(QString::fromLatin1(name)))
            return QString::fromLatin1(name);
    throw ExchangeError(QStringLiteral("数据表%1中有名为rowid、_rowid_和oid的字段，成绩无法导入。").arg(table));
}

QString sharedPlaceRefusal(const QString &place, const QString &where, const QList<qint64> &ids)
{
    if (ids.size() < 2)
        return {};
    // Named with their IDs: two students may share a name as well.
    QStringList students;
    Statement st(gDB, QStringLiteral("SELECT [StName] FROM [tStu] WHERE [ID]=?"));
    for (const qint64 id : ids) {
        st.reset();
        st.bindInt(1, id);
        // A student whose row is not found, or whose name is null or empty, is still listed, by ID
        // alone.
        const QString name = st.step() && !st.isNull(0) ? st.text(0) : QString();
        students << (name.isEmpty() ? QStringLiteral("学生ID %1").arg(id)
                                    : QStringLiteral("%1（学生ID %2）").arg(shownStudentName(name)).arg(id));
    }
    return QStringLiteral("%1在%2有%3个学生：%4，无法确定是哪一个学生，这一行没有导入")
        .arg(place, where)
        .arg(ids.size())
        .arg(students.join(QStringLiteral("、")));
}

} // namespace importrows
