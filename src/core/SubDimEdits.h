#pragma once

#include "platform/grid/RecordsetModel.h"

#include <QStringList>
#include <QVariant>

// Edits of a subject-limits grid (laid out by iniSubDimGrid), shared by the
// subject limits editor and the settings dialog.

// A cell of the coefficient, the full mark or a level line being stored,
// as the grid's number rule read it (an emptied cell stores 0). When
// autoConvert is set and the cell is the full mark, each line whose
// percentage (es, liang, jige, lows in that order) is not empty becomes
// percentage × full mark × 0.01, computed in double precision; the caller
// has taken the percentage boxes first (subDimConverts says when).
void convertSubDimLines(RecordsetModel &grid, int row, int column, QVariant &value, bool autoConvert,
                        const QStringList &percentages);

// Whether storing that column converts the level lines from the boxes.
bool subDimConverts(const RecordsetModel &grid, int column, bool autoConvert);

// The question asked before a row is deleted: "您确定要删除[科目]科目的定义
// 记录吗?"; empty for a row without a subject, which is not deleted.
QString subDimDeleteQuestion(const RecordsetModel &grid, int row);

// The caption of the limits grid: year, grade and "科目定义表".
QString subDimGridCaption(const QString &year, const QString &grade);
