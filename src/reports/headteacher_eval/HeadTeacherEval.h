#pragma once

// Menu: 综合报表 → 班主任工作质量评估 (mnu_ClsMasterZhiliang).

#include "EvalFigures.h"

#include "platform/document/DocxWriter.h"

class ReportCanvas;

// The evaluation on the canvas (its page already set up): one page filling
// the printable area, a column per class and "合计", four header rows, a
// block of seven item rows and the used segment rows per subject, and the
// eight rows "班级评估" at the bottom.
void layoutHeadTeacherEvaluation(ReportCanvas &rpt, const RptSettings &settings, const HeadTeacherEvaluation &model,
                                 EvalForm form);

// The evaluation as a word-processor document: the school's name and the
// title centred in the data font, then one table of 13 S + 12 rows and
// N + 3 columns, every cell centred in the data font, on the chosen paper.
DocxWriter headTeacherEvaluationDocument(const RptSettings &settings, const HeadTeacherEvaluation &model);

// The figures computed and the document saved under file (".docx" added
// where the name lacks it); returns the path written. Any failure throws
// with its cause, and no file is left.
QString writeTeAndBanZhurenWord(const QString &file, const RptSettings &settings, const EvalOptions &options,
                                const Progress &progress);
QString writeTeAndBanZhurenWordEX(const QString &file, const RptSettings &settings, const EvalOptions &options,
                                  const Progress &progress);
