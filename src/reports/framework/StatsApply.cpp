/*
 * Turns an Apply of a statistics range into a list of recompute steps and stores range and results
 * together. applyStatsRange refuses missing subjects, then hands range and steps to
 * storeStatsRange, which asks for the rights, opens a transaction, saves the range and runs the
 * steps. The rights question comes back as text, and an empty text means permission.
 */
#include "StatsApply.h"

#include "core/ExamRecompute.h"
#include "core/StatsRange.h"
#include "db/Globals.h"
#include "core/ExamRows.h"
#include "platform/base/AppError.h"
#include "platform/db/Database.h"
#include "shell/WriteRights.h"

#include <algorithm>

namespace {

// Only the classes of ClassRanks steps join the question; the classes a grade ranking leaves out
// add nothing to it.
void requireRangeRights(const Exam &exam, const std::vector<RecomputeStep> &steps = {})
{
    QVector<qint16> ranked;
    for (const RecomputeStep &s : steps)
        if (s.kind == RecomputeStep::ClassRanks)
            ranked += s.classes;
    const QString why = statsRangeRefusal(exam, ranked);
    if (!why.isEmpty())
        throw AppError(why);
}

} // namespace

QString statsRangeRefusal(const Exam &exam, const QVector<qint16> &ranked)
{
    const WriteRights rights;
    if (rights.all())
        return {};
    const ExamRows rows(exam);
    QVector<int> classes;
    for (const QVariantList &r : gDB.rows(QStringLiteral("SELECT DISTINCT [cls] FROM [tHSR] WHERE ") + rows.where
                                              + QStringLiteral(" ORDER BY 1"),
                                          rows.params))
        if (!r[0].isNull())
            classes << r[0].toInt();
    for (qint16 c : ranked)
        if (!classes.contains(c))
            classes << c;
    std::sort(classes.begin(), classes.end());
    return rights.refusalOfAll(exam.grade.isEmpty() ? QStringList() : QStringList{exam.grade}, classes);
}

void storeStatsRange(const Exam &exam, const TongjiFanWei &range, const QStringList &subjects,
                     const std::vector<RecomputeStep> &steps, const Progress &progress)
{
    // Asked before the transaction opens, so a refusal throws with no unit begun.
    requireRangeRights(exam, steps);
    Transaction t(gDB);
    saveTongjifanWei(exam, range.range, range.scope, range.zongFen, range.njMingci);
    if (!steps.empty())
        recomputeExam(exam, subjects, steps, progress);
    t.commit();
}

void prepareClassTopX(const Exam &exam)
{
    requireRangeRights(exam);
}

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
    // Order matters, as each step builds on the one before. Range 2 with limit 50 gives four:
    // flags by scope, totals, grade ranks from those totals, then flags by rank 50.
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
    // Ranges 0 and 3 pass no subjects, even when some are ticked.
    storeStatsRange(exam, {r.range, r.scope, threshold, limit},
                    r.range == 1 || r.range == 2 ? r.subjects : QStringList(), steps);
    // Set after the store has returned, so an exception leaves the former scope in place.
    gbytStsfanWei = quint8(r.scope);
    return {true, QStringLiteral("成功设置！接下来您可以进行报表.")};
}
