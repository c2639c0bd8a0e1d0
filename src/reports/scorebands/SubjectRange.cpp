/*
 * Applies a statistics range judged by one subject's score instead of the total. Both functions
 * check that the subject is a column of tHSR, build an ordered list of recompute steps and hand it
 * to storeStatsRange(). The order matters: ownScore() comes before the steps that rank or compare,
 * and ranking comes before the flagging that uses the ranks.
 */
#include "SubjectRange.h"

#include "core/ExamRecompute.h"
#include "core/StatsRange.h"
#include "core/Totals.h"
#include "db/Globals.h"
#include "platform/db/Database.h"

StatsApplyResult applySubjectRange(const Exam &exam, const StatsApplyRequest &r, const QString &subject)
{
    if (subject.isEmpty())
        return {false, QStringLiteral("请选择科目!")};
    requireColumns(QStringLiteral("tHSR"), {subject});
    const float threshold = r.zongFen;
    const qint32 limit = r.njMingci;

    // The flags by the subject's own score in one pass over the exam's rows.
    std::vector<RecomputeStep> steps = {RecomputeStep::flagByScope(r.scope)};
    // Range 1 compares the score with the threshold and range 2 its grade rank with the limit;
    // other values keep just the scope flag already in the list.
    switch (r.range) {
    case 1:
        steps.insert(steps.end(), {RecomputeStep::ownScore(), RecomputeStep::flagByTotal(r.scope, threshold)});
        break;
    case 2:
        steps.insert(steps.end(),
                     {RecomputeStep::ownScore(), RecomputeStep::gradeRanks(r.rankStyle, r.scope, r.unselClasses),
                      RecomputeStep::flagByGradeRank(limit, r.scope)});
        break;
    default: break;
    }
    storeStatsRange(exam, {r.range, r.scope, threshold, limit}, {subject}, steps);
    // Updated only after storing has succeeded, so an exception leaves the global scope as it was.
    gbytStsfanWei = quint8(r.scope);
    return {true, QStringLiteral("成功设置！接下来您可以进行报表.")};
}

QString applySubjectClsxScope(const ClassTopXCaller &caller, const QString &subject, const Progress &progress)
{
    const Exam exam = caller.topXExam();
    const int scope = caller.topXScope();
    requireColumns(QStringLiteral("tHSR"), {subject});

    QVector<qint16> ranked;
    for (qint16 c : caller.topXListedClasses())
        if (c > 0)
            ranked << c;
    // The listed classes ranked by the subject's own score and flagged by
    // their limits in one pass; with no class listed, no row counts.
    std::vector<RecomputeStep> steps = {RecomputeStep::ownScore()};
    if (!ranked.isEmpty())
        steps.push_back(RecomputeStep::classRanks(caller.rankStyle(), scope, ranked));
    // Added even when no class was ranked, so the flags are still rewritten.
    steps.push_back(RecomputeStep::flagByClassRank(scope));
    progress.setVisible(true);
    storeStatsRange(exam, {caller.topXRange(), scope, caller.topXThreshold(), caller.topXRankLimit()}, {subject}, steps,
                    progress);
    progress.setValue(0);
    return QStringLiteral("成功设置！接下来您可以进行报表了。");
}
