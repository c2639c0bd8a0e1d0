#include "StatsApply.h"

#include "core/Ranking.h"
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

    Transaction t(gDB);
    saveTongjifanWei(exam, r.range, r.scope, threshold, limit);
    if (!(r.range == 3 && r.classTopXKeepsFlags))
        setTongjiByBenxiao(exam, r.scope);
    switch (r.range) {
    case 1: setTongjiByZongFen(exam, r.scope, r.subjects, threshold); break;
    case 2:
        calcMingci(r.rankStyle, exam, {.scoreField = QStringLiteral("总分"), .subjects = r.subjects,
                                       .leftOutClasses = r.unselClasses, .cls = 0,
                                       .gradeRankField = QStringLiteral("年段名次"), .clsRankField = {},
                                       .totalsDone = false, .scope = r.scope});
        setTongjiByNjMingci(exam, limit, r.scope);
        break;
    default: break; // range 3: the class limits are applied by the class top-X dialog
    }
    t.commit();
    gbytStsfanWei = quint8(r.scope);
    return {true, QStringLiteral("成功设置！接下来您可以进行报表.")};
}
