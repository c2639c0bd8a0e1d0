#include "StatsApply.h"

#include "core/ExamRecompute.h"
#include "core/StatsRange.h"
#include "db/Globals.h"
#include "platform/db/Database.h"

StatsApplyResult applyStatsRange(const Exam &exam, const StatsApplyRequest &r)
{
    if (r.range == 1 && r.subjects.isEmpty())
        return {false, QStringLiteral("请您选择科目进行计算总分!")};
    if ((r.range == 2 || r.range == 3) && r.subjects.isEmpty())
        return {false, QStringLiteral("请您选择科目!")};

    const float threshold = r.zongFen;
    const qint32 limit = r.njMingci;

    // The flags, totals and ranks in one pass over the exam's rows.
    std::vector<RecomputeStep> steps;
    if (!(r.range == 3 && r.classTopXKeepsFlags))
        steps.push_back(RecomputeStep::flagByScope(r.scope));
    switch (r.range) {
    case 1: steps.push_back(RecomputeStep::flagByTotal(r.scope, threshold)); break;
    case 2:
        steps.push_back(RecomputeStep::totals());
        steps.push_back(RecomputeStep::gradeRanks(r.rankStyle, r.scope, r.unselClasses));
        steps.push_back(RecomputeStep::flagByGradeRank(limit, r.scope));
        break;
    default: break; // range 3: the class limits are applied by the class top-X dialog
    }
    Transaction t(gDB);
    saveTongjifanWei(exam, r.range, r.scope, threshold, limit);
    if (!steps.empty())
        recomputeExam(exam, r.range == 1 || r.range == 2 ? r.subjects : QStringList(), steps);
    t.commit();
    gbytStsfanWei = quint8(r.scope);
    return {true, QStringLiteral("成功设置！接下来您可以进行报表.")};
}
