#pragma once

// Menu: 综合报表 → 教学质量一览表(交叉统计)① and (分段统计)② (mnu_JiaoXueZhiLiang,
//   mnu_JiaoXueZhiLiangEX).

#include "OverviewGenerator.h"
#include "reports/framework/ReportJob.h"

#include <functional>

// The overview as the frame's outputs run it. The layout step reads the
// dialog's extras when the report is made, takes a working total when the
// total is a block of the table and "重新计算" is ticked, and lays the
// overview out, all in one unit of work: a layout that fails leaves the
// stored failed-subject counts as they were.
ReportJob overviewJob(OverviewForm form, std::function<QualityExtras()> extras);

// The writers of the overview's documents, installed by the subsystem that
// brings them; until then the dialogs' "Word报表" stays disabled.
using OverviewDocumentWriter = std::function<void(const QString &file, const RptSettings &settings,
                                                  const QualityExtras &extras, const Progress &progress)>;
void setOverviewDocumentWriter(OverviewForm form, OverviewDocumentWriter writer);
const OverviewDocumentWriter &overviewDocumentWriter(OverviewForm form);

// The document step: the working total where the settings ask for one,
// then the form's writer. Throws AppError when no writer is installed.
void writeOverviewDocument(OverviewForm form, const QString &file, const RptSettings &settings,
                           const QualityExtras &extras, const Progress &progress);
