#include "SubDimDelete.h"
#include "WriteRights.h"

#include "core/References.h"
#include "core/SubDimEdits.h"
#include "db/Globals.h"
#include "platform/db/Database.h"
#include "platform/grid/RecordsetModel.h"
#include "platform/ui/Messages.h"

#include <memory>

QString subDimRowRefusal(const RecordsetModel &grid, int row, const WriteRights &rights)
{
    if (rights.all())
        return QString();
    const int gradeCol = grid.columnIndex(QStringLiteral("Grade"));
    const int subjectCol = grid.columnIndex(QStringLiteral("Subject"));
    QStringList grades, subjects;
    for (const QVariant &v : {grid.value(row, gradeCol), grid.storedCell(row, gradeCol)})
        if (!v.isNull() && v.toInt() > 0)
            grades << getGradeName(v.toInt());
    // 总分's lines are the grade's, a right of its own like any subject.
    for (const QVariant &v : {grid.value(row, subjectCol), grid.storedCell(row, subjectCol)})
        subjects << v.toString();
    return rights.refusalOfAll(grades, {}, subjects);
}

bool subDimDefaultMayStay(const QString &table, long long rowid)
{
    const WriteRights rights;
    if (rights.all())
        return true;
    const auto row =
        gDB.rows(QStringLiteral("SELECT [Grade],[Subject] FROM %1 WHERE rowid=?").arg(quoteName(table)), {rowid});
    return !row.empty() && rights.refusal(getGradeName(row[0][0].toInt()), 0, row[0][1].toString()).isEmpty();
}

void guardSubDimRows(RecordsetModel &grid)
{
    const auto rights = std::make_shared<const WriteRights>();
    if (rights->all())
        return;
    guardGridRows(
        grid, [&grid, rights](int row) { return !subDimRowRefusal(grid, row, *rights).isEmpty(); },
        [&grid, rights](int row) { return subDimRowRefusal(grid, row, *rights); });
}

bool confirmDelSubDim(RecordsetModel &grid, int row)
{
    const QString question = subDimDeleteQuestion(grid, row);
    if (question.isEmpty())
        return false;
    if (const QString why = subDimRowRefusal(grid, row, WriteRights()); !why.isEmpty()) {
        msgError(why);
        return false;
    }
    if (!msgYesNo(question))
        return false;
    return grid.deleteRows({row});
}
