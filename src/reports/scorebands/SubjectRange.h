#pragma once

#include "platform/ui/Progress.h"
#include "reports/framework/ReportJob.h"
#include "reports/framework/StatsApply.h"

// The statistics range of the single-subject dialogs, by one subject's own
// score. Ranges 1 and 2 flag the rows by that score and by its grade rank,
// computed in memory; the stored totals and ranks stay as they are. An
// empty subject is refused before anything is stored. One transaction.
StatsApplyResult applySubjectRange(const Exam &exam, const StatsApplyRequest &request, const QString &subject);

// "班级前X名" by one subject's own score: each listed class ranked in
// memory, every row flagged by its class's limit in the caller's scope, the
// caller's range stored. Returns the success message; failures rise.
QString applySubjectClsxScope(const ClassTopXCaller &caller, const QString &subject, const Progress &progress);
