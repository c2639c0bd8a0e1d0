#include "SubjectRange.h"

#include "core/ExamRows.h"
#include "core/Totals.h"
#include "core/Ranking.h"
#include "core/StatsRange.h"
#include "db/Globals.h"
#include "platform/db/Database.h"
#include "reports/framework/ReportPage.h"
#include "reports/framework/StatsData.h"

#include <algorithm>

namespace {

// Ranks of the given rows (indices into the table) by the subject's score,
// highest first; a row without a score gets none.
QHash<int, qint32> subjectRanks(const std::vector<int> &rows, const stats::FieldValues &score, RankStyle style)
{
    std::vector<std::optional<float>> values;
    values.reserve(rows.size());
    for (int i : rows)
        values.push_back(score.has[size_t(i)] ? std::optional<float>(score.value[size_t(i)]) : std::nullopt);
    const auto ranks = rankValues(values, style);
    QHash<int, qint32> out;
    for (size_t k = 0; k < rows.size(); ++k)
        if (ranks[k])
            out.insert(rows[k], *ranks[k]);
    return out;
}

// The flags by scope, then every row that fails the test cleared.
template <typename Passes>
void flagRows(const Exam &exam, int scope, const stats::ExamTable &table, Passes passes)
{
    setTongjiByBenxiao(exam, scope);
    UncheckedWrites unchecked(gDB); // the flag is 0 or 1
    Statement clear(gDB, QStringLiteral("UPDATE [tHSR] SET [blnTongji]=0 WHERE rowid=?"));
    for (size_t i = 0; i < table.size(); ++i) {
        if (passes(int(i)))
            continue;
        clear.bind(1, table.rowid[i]);
        clear.step();
        clear.reset();
    }
}

std::vector<int> rowsOf(const stats::ExamTable &table, const ExamRows &rows)
{
    QHash<qint64, int> index;
    for (size_t i = 0; i < table.size(); ++i)
        index.insert(table.rowid[i], int(i));
    std::vector<int> out;
    Statement s(gDB, QStringLiteral("SELECT rowid FROM [tHSR] WHERE ") + rows.where);
    s.bindAll(rows.params);
    while (s.step())
        if (const auto it = index.constFind(qint64(s.number(0))); it != index.cend())
            out.push_back(*it);
    std::sort(out.begin(), out.end());
    return out;
}

} // namespace

StatsApplyResult applySubjectRange(const Exam &exam, const StatsApplyRequest &r, const QString &subject)
{
    if (subject.isEmpty())
        return {false, QStringLiteral("请选择科目!")};
    requireColumns(QStringLiteral("tHSR"), {subject});
    const float threshold = r.zongFen;
    const qint32 limit = r.njMingci;

    const auto table = stats::examTable(exam);
    const auto score = table->field(subject);
    QHash<int, qint32> ranks;
    if (r.range == 2)
        ranks = subjectRanks(*table->rankedRows(r.unselClasses, r.scope), *score, r.rankStyle);

    Transaction t(gDB);
    saveTongjifanWei(exam, r.range, r.scope, threshold, limit);
    switch (r.range) {
    case 1:
        flagRows(exam, r.scope, *table,
                 [&](int i) { return score->has[size_t(i)] && score->value[size_t(i)] >= threshold; });
        break;
    case 2:
        flagRows(exam, r.scope, *table, [&](int i) { return ranks.value(i, 0) > 0 && ranks.value(i) <= limit; });
        break;
    default: setTongjiByBenxiao(exam, r.scope); break;
    }
    t.commit();
    gbytStsfanWei = quint8(r.scope);
    return {true, QStringLiteral("成功设置！接下来您可以进行报表.")};
}

QString applySubjectClsxScope(const ClassTopXCaller &caller, const QString &subject, const Progress &progress)
{
    const Exam exam = caller.topXExam();
    const int scope = caller.topXScope();
    const QVector<qint16> classes = caller.topXListedClasses();
    requireColumns(QStringLiteral("tHSR"), {subject});

    progress.setVisible(true);
    progress.setValue(10);
    const auto table = stats::examTable(exam);
    const auto score = table->field(subject);
    QHash<int, qint32> ranks, limits;
    const int n = int(classes.size());
    for (int i = 0; i < n; ++i) {
        progress.setValue(10 + 80.0 * i / n);
        if (classes[i] <= 0)
            continue;
        const qint32 clsx = getClsx(exam, classes[i]);
        const auto ranked = subjectRanks(rowsOf(*table, rankedExamRows(exam, {}, classes[i], scope)), *score,
                                    caller.rankStyle());
        for (auto it = ranked.cbegin(); it != ranked.cend(); ++it) {
            ranks.insert(it.key(), it.value());
            limits.insert(it.key(), clsx);
        }
    }
    progress.setValue(95);
    Transaction t(gDB);
    flagRows(exam, scope, *table, [&](int i) { return ranks.contains(i) && ranks.value(i) <= limits.value(i); });
    progress.setValue(100);
    saveTongjifanWei(exam, caller.topXRange(), scope, caller.topXThreshold(), caller.topXRankLimit());
    t.commit();
    progress.setValue(0);
    return QStringLiteral("成功设置！接下来您可以进行报表了。");
}
