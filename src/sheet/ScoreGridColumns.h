#pragma once

#include "platform/grid/RecordsetModel.h"

// The columns of a score grid: the fourteen student columns (id, year,
// semester, exam type, grade, student code, registration number, admission
// number, class, number, name, sex, arts/science, source) and one column per
// shown subject. The caller applies them to its view afterwards.

// Lays out the student columns, then (unless noSubjects) the subject
// columns in place of any there were. Missing columns are made
// newColumnWidth wide; the student columns from 学籍号 to 姓名 get a third of
// column 0's width.
void iniScoreGridColumns(RecordsetModel &grid, bool noSubjects, int newColumnWidth);

// One column per subject of tsubs that is shown (iVisible 1) and not deleted
// (a deleted subject's column goes when the main window closes, so scores
// typed there would be lost), from index 14 on, a third of newColumnWidth
// wide. A subject the user holds no right for is hidden and locked.
void iniGridSubColumns(RecordsetModel &grid, int newColumnWidth);

// Removes the subject columns (index 14 on).
void removeGridSubColumns(RecordsetModel &grid);

// Hides a column from view and from editing until the columns are laid out
// again (or shown through the column dialog).
void hideGridColumn(RecordsetModel &grid, int column);

// Shows a column for typing (shown, editable, resizable) or takes it away
// (hidden, locked, fixed width), as the score-entry modes set 性别 and 文理科.
void setGridColumnInUse(RecordsetModel &grid, int column, bool inUse);

// Locks a column against typing (painted in the locked colour) or unlocks it.
void setGridColumnLocked(RecordsetModel &grid, int column, bool locked);
