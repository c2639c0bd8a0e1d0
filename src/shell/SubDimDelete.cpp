/*
 * Decides whether the current user may change, keep or delete a row belonging to a grade and a
 * subject, and applies that answer to a grid. The grid guards and the delete question share one
 * refusal text, while the check on default rows asks the database directly by rowid. Users with
 * full rights leave early in each check.
 */
#include "SubDimDelete.h"
#include "WriteRights.h"

#include "core/References.h"
#include "core/GridRowChecks.h"
#include "core/SubDimEdits.h"
#include "db/Globals.h"
#include "platform/db/Database.h"
#include "platform/grid/RecordsetModel.h"
#include "platform/ui/Messages.h"

#include <memory>

QString subDimRowRefusal(const RecordsetModel &grid, int row, const WriteRights &rights, const QString &subjectField)
{
    if (rights.all())
        return QString();
    const int gradeCol = grid.columnIndex(QStringLiteral("Grade"));
    const int subjectCol = grid.columnIndex(subjectField);
    QStringList grades, subjects;
    // Both the shown and the stored value count: a row changed from grade 7 to 8 needs rights to
    // both. Null or 0 names no grade and is left out.
    for (const QVariant &v : {grid.value(row, gradeCol), grid.storedCell(row, gradeCol)})
        if (!v.isNull() && v.toInt() > 0)
            grades << getGradeName(v.toInt());
    // 总分's lines are the grade's, a right of its own like any subject.
    for (const QVariant &v : {grid.value(row, subjectCol), grid.storedCell(row, subjectCol)})
        subjects << v.toString();
    return rights.refusalOfAll(grades, {}, subjects);
}

bool subjectRowMayStay(const QString &table, long long rowid, const QString &subjectField)
{
    const WriteRights rights;
    if (rights.all())
        return true;
    const auto row = gDB.rows(
        QStringLiteral("SELECT [Grade],%1 FROM %2 WHERE rowid=?").arg(quoteName(subjectField), quoteName(table)),
        {rowid});
    // A row that no longer exists may not stay either.
    return !row.empty() && rights.refusal(getGradeName(row[0][0].toInt()), 0, row[0][1].toString()).isEmpty();
}

bool subDimDefaultMayStay(const QString &table, long long rowid)
{
    return subjectRowMayStay(table, rowid, QStringLiteral("Subject"));
}

void guardSubDimRows(RecordsetModel &grid, const QString &subjectField)
{
    // A row another copy deleted is answered as such before its rights.
    watchRowsDeletedElsewhere(grid);
    // Both callbacks share this one object, so the rights are those held when the grid was bound.
    const auto rights = std::make_shared<const WriteRights>();
    if (rights->all())
        return;
    guardGridRows(
        grid,
        [&grid, rights, subjectField](int row) {
            return !subDimRowRefusal(grid, row, *rights, subjectField).isEmpty();
        },
        [&grid, rights, subjectField](int row) { return subDimRowRefusal(grid, row, *rights, subjectField); });
}

bool confirmDelSubDim(RecordsetModel &grid, int row)
{
    const QString question = subDimDeleteQuestion(grid, row);
    if (question.isEmpty())
        return false;
    // Asked before the question, so nobody confirms a deletion that is then refused.
    if (const QString why = subDimRowRefusal(grid, row, WriteRights()); !why.isEmpty()) {
        msgError(why);
        return false;
    }
    if (!msgYesNo(question))
        return false;
    return grid.deleteRows({row});
}
