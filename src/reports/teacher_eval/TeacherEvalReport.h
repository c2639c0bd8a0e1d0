#pragma once

// Menu: 综合报表 → 教师教学质量评价表 (mnu_TeJiaoXue).

#include "TeacherEvalModel.h"

class ReportCanvas;

// "教师教学质量评估表" on the canvas, its page already set up: the titles,
// the outer frame and one block per subject of PH / S, each with the
// subject line, the two-level heading over 18 columns and the rows of the
// model.
void buildJiaoShiPingGuRpt(ReportCanvas &rpt, const RptSettings &s, const TeacherEvalOptions &o,
                           const Progress &progress);

// The same model written as a word-processor document: the title line and
// one table per subject. Throws AppError when the file cannot be written.
void writeJiaoShiPingGuWord(const QString &file, const RptSettings &s, const TeacherEvalOptions &o,
                            const Progress &progress);
