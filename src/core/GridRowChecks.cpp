#include "GridRowChecks.h"

#include "core/ScoreText.h"
#include "db/Globals.h"
#include "platform/db/Database.h"
#include "platform/grid/RecordsetModel.h"

namespace {

// Older files hold classes and numbers of 0 and -1: a stored one left as
// it is passes, one given now must be at least 1.
bool holdsOwnNumber(const RecordsetModel &grid, int row, int column)
{
    const bool given = grid.pendingRow() == row && grid.pendingColumns().contains(column);
    if (!given && isNumericText(grid.storedCell(row, column).toString()))
        return true;
    const QString value = grid.value(row, column).toString();
    return isNumericText(value) && scoreValue(value) >= 1;
}

} // namespace

void watchRowsDeletedElsewhere(RecordsetModel &grid)
{
    grid.rowStillStored = [](const QString &table, qint64 rowid) {
        return gDB.scalar(QStringLiteral("SELECT EXISTS (SELECT 1 FROM ") + quoteName(table)
                              + QStringLiteral(" WHERE rowid=?)"),
                          {rowid})
                   .toInt()
               != 0;
    };
}

QString rollRowRefusal(const RecordsetModel &grid, int row, int clsColumn, int numColumn)
{
    if (grid.isRowGone(row))
        return RecordsetModel::rowGoneMessage();
    if (!holdsOwnNumber(grid, row, clsColumn))
        return QStringLiteral("请您输入班级(正整数),当前记录才能被自动保存");
    if (!holdsOwnNumber(grid, row, numColumn))
        return QStringLiteral("请您输入编号(正整数),当前记录才能被自动保存");
    return QString();
}
