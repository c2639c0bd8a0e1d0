/*
 * Tells whether a student may be renamed, by looking for rows carrying the name that the current
 * user's rights do not cover. namesOutsideRights turns the rights of each table into an SQL
 * condition and gathers the places of the rows that meet it; renameRefusal asks it about one
 * student and puts the answer into words. Nothing is written here, so the check has to come before
 * the rename.
 */
#include "RenameRights.h"

#include "RightsModel.h"
#include "WriteRights.h"

#include "core/References.h"
#include "core/StudentNames.h"
#include "db/Globals.h"
#include "platform/db/Database.h"
#include "platform/db/Schema.h"

#include <QVariantList>

QHash<qint64, QStringList> namesOutsideRights(const QList<qint64> &students)
{
    QHash<qint64, QStringList> out;
    const RightsModel m = RightsModel::current();
    if (m.all || students.isEmpty())
        return out;
    const QStringList subjects = fileSubjects();
    // A few hundred students per statement, as the rename binds them.
    constexpr qsizetype kBatch = 400;
    for (const StudentNameCopy &copy : studentNameCopies()) {
        const QString table = gDB.tableName(copy.table);
        if (table.isEmpty())
            continue;
        QStringList columns;
        for (const FieldDef &f : gDB.columns(table))
            columns << f.name;
        const TableRights t = tableRights(table, columns, subjects, m);
        // The record (tStu) is outside with its roll rows, which name the places.
        QString outside;
        // "1" is true of each row: in a school-wide table any row of the student counts as
        // outside.
        if (t.kind == TableRights::SchoolWide)
            outside = QStringLiteral("1");
        else if (t.kind == TableRights::Rows)
            outside = rowOutsideSql(t, m, quoteName(table), QString());
        // No condition means that nothing in this table can be outside, so it is not queried.
        if (outside.isEmpty())
            continue;
        // A column the table lacks is selected as NULL, which keeps the four result positions the
        // same for every table.
        const auto column = [&](const char *name) {
            for (const QString &c : columns)
                if (c.compare(QLatin1String(name), Qt::CaseInsensitive) == 0)
                    return quoteName(c);
            return QStringLiteral("NULL");
        };
        const QString id = quoteName(copy.id);
        // 1000 students go in three statements, of 400, 400 and 200, each with as many marks as
        // bound values.
        for (qsizetype from = 0; from < students.size(); from += kBatch) {
            const QList<qint64> batch = students.mid(from, kBatch);
            QStringList marks;
            QVariantList values;
            for (const qint64 student : batch) {
                marks << QStringLiteral("?");
                values << student;
            }
            for (const QVariantList &r :
                 gDB.rows(QStringLiteral("SELECT DISTINCT %1,%2,%3,%4 FROM %5 WHERE %1 IN (%6) AND (%7) ORDER BY 2,3,4")
                              .arg(id, column("Year"), column("Grade"), column("Cls"), quoteName(table),
                                   marks.join(QLatin1Char(',')), outside),
                          values)) {
                // A Null class reads as 0 and so gets the label for no class; class 5 gives "5班"
                // after the year and the grade name. A Null grade adds nothing.
                const int cls = r[3].toInt();
                QString place = r[1].toString() + (r[2].isNull() ? QString() : getGradeName(r[2].toInt()));
                place += cls > 0 ? QStringLiteral("%1班").arg(cls) : withoutClassLabel();
                // The entry is made only when a row is found, so a student missing from the result
                // has no row outside.
                QStringList &places = out[r[0].toLongLong()];
                // DISTINCT works within one statement; the same place can still come from another
                // table.
                if (!places.contains(place))
                    places << place;
            }
        }
    }
    return out;
}

QString renameOutsideText(const QStringList &places)
{
    return QStringLiteral("改名要改到该学生的每一条记录，") + rightsRefusalText(places);
}

QString renameRefusal(qint64 id, const QString &held)
{
    // An id below 1 is answered with no refusal and without a query.
    if (id < 1)
        return QString();
    const QHash<qint64, QStringList> outside = namesOutsideRights({id});
    const auto it = outside.constFind(id);
    if (it == outside.cend())
        return QString();
    return QStringLiteral("姓名没有改，仍是“%1”：").arg(held) + renameOutsideText(*it);
}
