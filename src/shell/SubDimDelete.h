#pragma once

#include <QString>

class RecordsetModel;
class WriteRights;

// Asks "您确定要删除[科目]科目的定义记录吗?" and deletes the subject-limits
// row on Yes; the subject-limits page of 系统参数 and the subject table both
// delete this way. Nothing for a row without a subject; a row outside the
// user's rights is refused with the reason. True when the row went.
bool confirmDelSubDim(RecordsetModel &grid, int row);

// Why the user may not change a row of a grid of a grade's subjects (the
// subject limits, the overall evaluation's weights): its grade (a code in
// the field Grade) or its subject (总分 too) lies outside the rights, as
// stored or as being typed; empty when they may.
QString subDimRowRefusal(const RecordsetModel &grid, int row, const WriteRights &rights,
                         const QString &subjectField = QStringLiteral("Subject"));

// Binds that question to such a grid for the current user: those rows are
// read-only in the locked colour, and their commit is refused with the
// reason and the row shown as stored.
void guardSubDimRows(RecordsetModel &grid, const QString &subjectField = QStringLiteral("Subject"));

// Whether a default row such a page showed (PendingDefaults::mayKeep) may
// stay once the user has worked on the page: only a row of the user's
// grade and subject, as the grid's rows are guarded. The others are only
// shown, never left behind.
bool subjectRowMayStay(const QString &table, long long rowid, const QString &subjectField);
// The same for the subject limits (tsubdim).
bool subDimDefaultMayStay(const QString &table, long long rowid);
