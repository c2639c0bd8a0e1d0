#pragma once

// Menu: 综合报表 → 教学质量一览表(交叉统计)① and (分段统计)②, button Word报表.

#include "platform/document/DocxWriter.h"
#include "platform/ui/Progress.h"
#include "reports/framework/RptSettings.h"
#include "reports/quality/OverviewGenerator.h"
#include "reports/framework/QualityOptions.h"

#include <QString>

// The teaching-quality overview as a word-processor document: a centred
// title in the title box's font and one table of 14 S + 12 rows and C + 3
// columns (two caption columns, a column per ticked class, the grade column
// "总计"), every written cell in the data box's font.
//
// The two forms differ only in the second to fourth level rows: the cross
// form counts every score at or above a line, the segment form each score in
// its own band. With settings.calcAgain the failed-subject counts of the exam
// are counted afresh in memory, over the ticked subjects without "总分";
// the stored counts stay as they are. Any failure (a query, the file) throws with
// its cause and leaves no file; the progress ends at 0 and hidden either way.
DocxWriter overviewDocument(OverviewForm form, const RptSettings &settings, const QualityExtras &extras,
                            const Progress &progress);

// The document saved under file (".docx" added where the name lacks it).
// Returns the path written.
QString writeJiaoxueZhiliangWord(const QString &file, const RptSettings &settings, const QualityExtras &extras,
                                 const Progress &progress);
QString writeJiaoxueZhiliangWordEX(const QString &file, const RptSettings &settings, const QualityExtras &extras,
                                   const Progress &progress);

// Hands both writers to the overview dialogs' "Word报表".
void installOverviewDocumentWriters();
