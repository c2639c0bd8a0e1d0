#pragma once

class RecordsetModel;

// Asks "您确定要删除[科目]科目的定义记录吗?" and deletes the subject-limits
// row on Yes; the subject-limits page of 系统参数 and the subject table both
// delete this way. Nothing for a row without a subject. True when the row
// went.
bool confirmDelSubDim(RecordsetModel &grid, int row);
