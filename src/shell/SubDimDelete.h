#pragma once

class RecordsetModel;
class WriteRights;
class QString;

// Asks "您确定要删除[科目]科目的定义记录吗?" and deletes the subject-limits
// row on Yes; the subject-limits page of 系统参数 and the subject table both
// delete this way. Nothing for a row without a subject; a row outside the
// user's rights is refused with the reason. True when the row went.
bool confirmDelSubDim(RecordsetModel &grid, int row);

// Why the user may not change a row of a subject-limits grid: its grade or
// its subject (总分 too) lies outside the rights, as stored or as being
// typed; empty when they may.
QString subDimRowRefusal(const RecordsetModel &grid, int row, const WriteRights &rights);

// Binds that question to a subject-limits grid for the current user: such
// rows are read-only in the locked colour, and their commit is refused
// with the reason and the row shown as stored.
void guardSubDimRows(RecordsetModel &grid);

// Whether a default limits row a page showed (PendingDefaults::mayKeep)
// may stay once the user has worked on the page: only a row of the user's
// grade and subject, as the grid's rows are guarded. The others are only
// shown, never left behind.
bool subDimDefaultMayStay(const QString &table, long long rowid);
