#pragma once

#include "platform/grid/RecordsetModel.h"

#include <QString>

// What a user typed into a row of a student grid goes back to the student
// tables: the name record (tStu), the class roll (tXNCN) and the score row
// (tHSR). The grid's columns are found by data field, whatever its case; a
// grid without one of the columns writes nothing for it. Each writer saves
// its row at once; database errors rise to the caller.

// The student's name record: the row of tStu with that ID gets the name, or
// a new row is added when there is none. Gives the record's ID (the new one
// for an added row); 0, with nothing written, for an empty name.
qint32 saveTstuName(const QString &name, qint32 id);

// The name of the grid row into tStu; the row's ID cell takes the record's
// ID. A row whose name is empty keeps its ID.
void saveGridStName(RecordsetModel &grid, int row);

// The grid row into its class-roll row of the row's year and the grade
// (added when missing).
void saveGridRowToXncn(RecordsetModel &grid, int row, const QString &grade);

// The grid row into its score row of the exam (added when missing); when
// field is not empty, the value of the grid's column of that field too.
void saveGridRowToHsr(RecordsetModel &grid, int row, const QString &grade, const QString &xueqi,
                      const QString &testt, const QString &field);
