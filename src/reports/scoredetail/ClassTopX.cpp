#include "ClassTopX.h"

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
    const QVector<qint16> leftOut = caller.topXUnselClasses();
    const QVector<qint16> classes = caller.topXListedClasses();
    const RankStyle style = caller.rankStyle();

    progress.setVisible(true);
    progress.setValue(10);
    Transaction t(gDB);
    calcZongFen(exam, QStringLiteral("总分"), subjects);
    const int n = int(classes.size());
    for (int i = 0; i < n; ++i) {
        progress.setValue(10 + 80.0 * i / n);
        if (classes[i] > 0)
            calcMingci(style, exam, {.scoreField = QStringLiteral("总分"), .subjects = subjects,
                                     .leftOutClasses = leftOut, .cls = classes[i], .gradeRankField = {},
                                     .clsRankField = QStringLiteral("班级名次"), .totalsDone = true, .scope = scope});
    }
    progress.setValue(95);
    setTongjiByClsMingci(exam, scope);
    progress.setValue(100);
    saveTongjifanWei(exam, range, scope, caller.topXThreshold(), caller.topXRankLimit());
    t.commit();
    progress.setValue(0);
    return QStringLiteral("成功设置！接下来您可以进行报表了。");
}
