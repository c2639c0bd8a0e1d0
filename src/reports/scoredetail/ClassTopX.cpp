/*
 * Reads the class limits of one exam and applies a class top-X choice to the stored scores.
 * applyClsxScope() takes its settings from the calling dialog, builds an ordered list of recompute
 * steps and hands it to storeStatsRange(), which does the database work. clsxRows() stands apart
 * and returns an open recordset that the caller owns.
 */
#include "ClassTopX.h"

#include "core/ExamRecompute.h"
#include "reports/framework/StatsApply.h"
#include "core/ExamRows.h"
#include "core/Ranking.h"
#include "core/StatsRange.h"
#include "core/Totals.h"
#include "db/Globals.h"
#include "platform/db/Database.h"
#include "platform/db/Recordset.h"

std::unique_ptr<Recordset> clsxRows(const Exam &exam)
{
    if (exam.gcode == 0)
        return nullptr;
    const ExamRows rows(exam);
    return std::make_unique<Recordset>(gDB, QStringLiteral("SELECT * FROM [tClsx] WHERE ") + rows.where
                                                + QStringLiteral(" ORDER BY rowid"),
                                       rows.params);
}

QString applyClsxScope(const ClassTopXCaller &caller, const Progress &progress)
{
    const Exam exam = caller.topXExam();
    const int scope = caller.topXScope();
    const int range = caller.topXRange();
    const QStringList subjects = caller.topXSubjects();
    const QVector<qint16> classes = caller.topXListedClasses();
    const RankStyle style = caller.rankStyle();

    QVector<qint16> ranked;
    for (qint16 c : classes)
        if (c > 0)
            ranked << c;
    // Totals, the listed classes' ranks and the flags in one pass; with no
    // class listed, none is ranked.
    std::vector<RecomputeStep> steps = {RecomputeStep::totals()};
    // The steps build on each other: the ranks need the totals, and the flags compare those ranks
    // with each class's limit, so the flag step stays last.
    if (!ranked.isEmpty())
        steps.push_back(RecomputeStep::classRanks(style, scope, ranked));
    steps.push_back(RecomputeStep::flagByClassRank(scope));
    progress.setVisible(true);
    storeStatsRange(exam, {range, scope, caller.topXThreshold(), caller.topXRankLimit()}, subjects, steps, progress);
    progress.setValue(0);
    return QStringLiteral("成功设置！接下来您可以进行报表了。");
}
