#include "Ranking.h"
#include "ExamRows.h"
#include "ScoreEngine.h"
#include "Totals.h"
#include "db/Globals.h"
#include "platform/db/Database.h"

void rankRows(const QString &table, const QString &where, const QVariantList &params,
              const QString &scoreField, const QString &rankField, RankStyle style, bool ascending)
{
    std::vector<qint64> rowids;
    std::vector<std::optional<float>> values;
    {
        Statement select(gDB, QStringLiteral("SELECT rowid, ") + quoteName(scoreField) + QStringLiteral(" FROM ")
                                  + quoteName(table) + QStringLiteral(" WHERE ") + where
                                  + QStringLiteral(" ORDER BY rowid"));
        select.bindAll(params);
        while (select.step()) {
            rowids.push_back(select.value(0).toLongLong());
            const QVariant v = select.value(1);
            values.push_back(v.isNull() ? std::nullopt : std::optional<float>(float(v.toDouble())));
        }
    }
    // Missing scores share one rank after every score, in either direction.
    storeColumn(table, rowids, rankField, asStored(rankValues(values, style, ascending, true)));
}

ExamRows rankedExamRows(const Exam &exam, const QVector<qint16> &leftOutClasses, int cls, int scope)
{
    ExamRows rows(exam);
    if (cls > 0) {
        rows.and_(QStringLiteral("[cls]=?"), {cls});
    } else {
        // A row without a class is never ranked with the grade.
        rows.and_(QStringLiteral("NOT ") + withoutClassCondition());
        for (qint16 c : leftOutClasses)
            rows.and_(QStringLiteral("[cls]<>?"), {int(c)});
    }
    // A row whose own-school mark is Null is ranked only with all students.
    if (scope == 1)
        rows.and_(QStringLiteral("[benxiao]=?"), {1});
    else if (scope == 2)
        rows.and_(QStringLiteral("[benxiao]=?"), {0});
    return rows;
}

void rankExamRows(const QString &table, RankStyle style, const Exam &exam, const QString &scoreField,
                  const QString &rankField, const QVector<qint16> &leftOutClasses, int cls, int scope)
{
    requireColumns(table, {scoreField, rankField});
    Transaction t(gDB, Transaction::Join);
    {
        // A rank from before the row lost its class is no rank he holds.
        ExamRows classless(exam);
        classless.and_(withoutClassCondition()).and_(quoteName(rankField) + QStringLiteral(" IS NOT NULL"));
        UncheckedWrites unchecked(gDB); // ranks the engine computes
        gDB.exec(QStringLiteral("UPDATE ") + quoteName(gDB.tableDef(table).name) + QStringLiteral(" SET ")
                     + quoteName(rankField) + QStringLiteral("=NULL WHERE ") + classless.where,
                 classless.params);
    }
    const ExamRows rows = rankedExamRows(exam, leftOutClasses, cls, scope);
    rankRows(table, rows.where, rows.params, scoreField, rankField, style);
    t.commit();
}

namespace {

void rankExam(RankStyle style, const Exam &exam, const MingciRequest &r)
{
    const QString rankField = r.cls > 0 ? r.clsRankField : r.gradeRankField;
    requireColumns(QStringLiteral("tHSR"), {r.scoreField, rankField});
    Transaction t(gDB, Transaction::Join);
    if (!r.totalsDone)
        calcZongFen(exam, QStringLiteral("总分"), r.subjects);
    rankExamRows(QStringLiteral("tHSR"), style, exam, r.scoreField, rankField, r.leftOutClasses, r.cls, r.scope);
    t.commit();
}

} // namespace

void calcMingciBulianxu(const Exam &exam, const MingciRequest &request)
{
    rankExam(RankStyle::Competition, exam, request);
}

void calcMingciLianxu(const Exam &exam, const MingciRequest &request)
{
    rankExam(RankStyle::Dense, exam, request);
}

void calcMingci(RankStyle style, const Exam &exam, const MingciRequest &request)
{
    rankExam(style, exam, request);
}
