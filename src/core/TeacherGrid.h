#pragma once

#include "platform/grid/RecordsetModel.h"

#include <QString>
#include <QVariant>

// The teacher grid over tte: the head teacher and one teacher per subject
// of every class of a school year and grade. The teacher table editor and
// the settings dialog lay out and bind their grids with these.

// Columns: 学年 and 年级 hidden, 班级 a third of column 0's old width,
// 班主任 1.2 times that, then one column per subject (caption subject +
// "老师"), newColumnWidth / 2 wide. Every header is a button.
void iniTeGridColumns(RecordsetModel &grid, int newColumnWidth);
// The subject columns from index 4 on, in place of any there were: every
// subject of tsubs, shown or hidden in the score grids, added or deleted,
// except one whose tte column is not made yet (a subject added since the
// main window last closed): a cell bound to no field would lose what is
// typed there.
void iniTeGridSubColumns(RecordsetModel &grid, int newColumnWidth);

// Binds the grid (its columns kept) to the class rows (cls > 0) of the
// year and grade, ordered by class. Nothing when the grade is unknown or the
// year empty: the grid keeps its rows.
void bindTteData(const QString &year, const QString &grade, RecordsetModel &grid);

// The class cell's text as it is stored: a text that is not a number
// becomes empty when shorter than 2 characters and its leading number
// otherwise; then a number becomes the absolute value of its nearest whole
// number, a half going to the even one ("-3" -> "3", "2.5" -> "2", "3a" ->
// "3"). What a user types is read whole by the number rule before it gets
// here and never rewritten while typed, so this only shapes what the grids
// store.
void teClassCellText(QString &text);

// The class cell being stored in a row: the typing rule, then, when both
// selectors have text, a class above 0 gives the row the year and grade; a
// text that is no number stores 0 and makes the row a placeholder
// ("空白记录").
void storeTeClassCell(RecordsetModel &grid, int row, QVariant &value, const QString &year, const QString &grade);

// The caption of a teacher grid: year, grade and "科任老师、班主任名单编辑".
QString teGridCaption(const QString &year, const QString &grade);
