#pragma once

#include "platform/grid/RecordsetModel.h"

#include <QStringList>
#include <QVariant>

// Edits of a subject-limits grid (laid out by iniSubDimGrid), shared by the
// subject limits editor and the settings dialog.

// A cell of the coefficient, the full mark or a level line being stored:
// a text becomes its leading number (0 without one); the full mark and the
// lines become their absolute value, the coefficient keeps its sign. When
// autoConvert is set and the cell is the full mark, each line whose
// percentage (es, liang, jige, lows in that order) is not empty becomes
// percentage × full mark × 0.01, computed in double precision.
void convertSubDimLines(RecordsetModel &grid, int row, int column, QVariant &value, bool autoConvert,
                        const QStringList &percentages);

// The question asked before a row is deleted: "您确定要删除[科目]科目的定义
// 记录吗?"; empty for a row without a subject, which is not deleted.
QString subDimDeleteQuestion(const RecordsetModel &grid, int row);

// The caption of the limits grid: year, grade and "科目定义表".
QString subDimGridCaption(const QString &year, const QString &grade);
