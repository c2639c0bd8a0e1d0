#include "GridRowChecks.h"

#include "core/ScoreText.h"
#include "db/Globals.h"
#include "platform/db/Database.h"
#include "platform/grid/RecordsetModel.h"

namespace {

// A stored row keeps the class and number it has, whatever they are: older
// files hold 0 and -1, and generation, the by-room entry and the imports
// store students without a class (Null) as they store those of class 0,
// so the two are one case here. One given now, or a new row's, must be a
// whole one of at least 1.
bool holdsOwnNumber(const RecordsetModel &grid, int row, int column)
{
    const bool given = grid.pendingRow() == row && grid.pendingColumns().contains(column);
    if (!given && row < grid.storedRowCount())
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
