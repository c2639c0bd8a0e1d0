#pragma once

#include <QString>
#include <QStringList>
#include <QVariant>

class RecordsetModel;
class WriteRights;

// The rights question of a teacher grid over tte (系统参数's 科任老师 page
// and the 科任教师名单 window): a cell is its row's class's and, from the
// first subject column on, its column's subject's, in the grid's grade.

// The subject of a teacher grid's column; empty for the year, grade, class
// and head-teacher columns.
QString teColumnSubject(const RecordsetModel &grid, int col);

// Locks the subject columns outside the rights (read-only, in the locked
// colour) and unlocks the others; the caller applies the columns.
void lockTeSubjectColumns(RecordsetModel &grid, const WriteRights &rights);

// Why the user may not write a row: the grade, or the row's class as stored
// or as typed (typedCls, when given), lies outside the rights; empty when
// they may. A row without a class is not asked about by class.
QString teRowRefusal(const RecordsetModel &grid, int row, const QString &grade, const WriteRights &rights,
                     const QVariant &typedCls = {});
// The same for one cell: its row, and its column's subject.
QString teCellRefusal(const RecordsetModel &grid, int row, int col, const QString &grade, const WriteRights &rights);
// The same for storing a row: its row and the subject of every column it
// writes.
QString teCommitRefusal(const RecordsetModel &grid, int row, const QString &grade, const WriteRights &rights);
// The same for deleting a row: its row and every subject whose teacher it
// holds.
QString teDeleteRefusal(const RecordsetModel &grid, int row, const QString &grade, const WriteRights &rights);
// What that refusal names.
QStringList teDeleteOutside(const RecordsetModel &grid, int row, const QString &grade, const WriteRights &rights);
