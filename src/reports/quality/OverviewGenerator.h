#pragma once

// Menu: 综合报表 → 教学质量一览表(交叉统计)① and (分段统计)② (mnu_JiaoXueZhiLiang,
//   mnu_JiaoXueZhiLiangEX).

#include "reports/framework/OverviewTexts.h"
#include "reports/framework/QualityOptions.h"
#include "reports/framework/RptSettings.h"
#include "platform/ui/Progress.h"

#include <utility>

class CanvasLabel;
class CanvasLine;
class CanvasSection;
class CanvasShape;
class ReportCanvas;

// The teaching-quality overview of one exam laid out on the canvas (its page
// already set up): a column per ticked class and the grade column "合计", a
// block of rows per subject, four head rows and eight failed-subject rows,
// filling the printable area. The two counting forms differ only in the
// second to fourth level rows: the cross form counts every score at or
// above a line, the segment form each score in its own band.
//
// With settings.calcAgain the failed-subject counts of the exam are counted
// afresh in memory, over the subjects of the table without "总分"; the
// stored counts stay as they are. Every figure
// of a class column comes from the statistics library; the grade column
// adds up what the classes kept. Failures (a database error, an overflow)
// rise as they came; what was laid out so far stays on the canvas.
enum class OverviewForm { Cross, Segment };

// The cross form (教学质量一览表①).
void buildJiaoxueZhiliangRpt(ReportCanvas &rpt, const RptSettings &settings, const QualityExtras &extras,
                             const Progress &progress);
// The segment form (教学质量一览表②).
void buildJiaoxueZhiliangRptEX(ReportCanvas &rpt, const RptSettings &settings, const QualityExtras &extras,
                               const Progress &progress);
