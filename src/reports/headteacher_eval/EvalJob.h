#pragma once

// Menu: 综合报表 → 班主任工作质量评估 (mnu_ClsMasterZhiliang).

#include "EvalFigures.h"
#include "reports/framework/ReportJob.h"

#include <functional>

// The evaluation as the frame's outputs run it: the canvas layout and the
// document, each from one computation of the figures read in one unit of
// work, with "总分" as a working total (the ticked subjects summed in
// memory, never stored) when the settings list it and ask for "重新计算".
// options gives the dialog's choices when the output is made.
ReportJob headTeacherEvaluationJob(std::function<EvalOptions()> options);
