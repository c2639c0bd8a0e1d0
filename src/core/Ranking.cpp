/*
 * Ranks an exam's rows by a score column and writes the ranks back by rowid. A ranking goes from
 * choosing the rows (rankedExamRows), through reading and ranking their scores in memory
 * (rankRows), to storing one column. Around it, rankExamRows clears ranks left on rows without a
 * class, and rankExam may first store new totals, which the ranking then reads from the table.
 * Their transactions join the caller's, so these steps are kept or undone together.
 */
#include "Ranking.h"
#include "ExamRows.h"
#include "ScoreEngine.h"
#include "StatsRange.h"
#include "Totals.h"
#include "db/Globals.h"
#include "platform/db/Database.h"

void rankRows(const QString &table, const QString &where, const QVariantList &params,
              const QString &scoreField, const QString &rankField, RankStyle style, bool ascending)
{
    // The two lists run in step: the score at an index belongs to the rowid at the same index. A
    // missing score is therefore kept as an empty value, not skipped.
    std::vector<qint64> rowids;
    std::vector<std::optional<float>> values;
    {
        // The inner block ends this statement before the ranks are written to the same table.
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
    // Any scope but 1 and 2 has added no condition.
    return rows;
}

void clearClasslessRanks(const QString &table, const Exam &exam, const QStringList &rankFields)
{
    const TableDef def = gDB.tableDef(table);
    QStringList held, sets;
    for (const QString &f : rankFields) {
        if (!def.field(f))
            continue; // an old file's table without that rank
        // Testing for a held rank keeps the update off rows that have nothing to clear, so a
        // second run changes no row.
        held << quoteName(f) + QStringLiteral(" IS NOT NULL");
        sets << quoteName(f) + QStringLiteral("=NULL");
    }
    // Without a column to set, the UPDATE below would not be valid SQL.
    if (held.isEmpty())
        return;
    ExamRows classless(exam);
    // The brackets matter: AND binds tighter than OR, so without them a row holding the second
    // rank would match whatever its exam or class.
    classless.and_(withoutClassCondition()).and_(QStringLiteral("(") + held.join(QStringLiteral(" OR ")) + u')');
    UncheckedWrites unchecked(gDB); // ranks the engine computes
    gDB.exec(QStringLiteral("UPDATE ") + quoteName(def.name) + QStringLiteral(" SET ")
                 + sets.join(u',') + QStringLiteral(" WHERE ") + classless.where,
             classless.params);
}

void clearClasslessRowRanks(const QString &table, const Exam &exam)
{
    Transaction t(gDB, Transaction::Join);
    QStringList ranks;
    for (const char *f : {"年段名次", "段名一", "段名二", "班级名次", "班名一", "班名二"})
        ranks << QString::fromUtf8(f);
    clearClasslessRanks(table, exam, ranks);
    const int range = getTongjifanWei(exam).range;
    if ((range == 2 || range == 3) && gDB.tableDef(table).field(QStringLiteral("blnTongji"))) {
        ExamRows classless(exam);
        // Flags already 0 are passed over, and a Null flag stays Null, since Null<>0 is not true
        // in SQL.
        classless.and_(withoutClassCondition()).and_(QStringLiteral("[blnTongji]<>0"));
        UncheckedWrites unchecked(gDB); // the flag is 0 or 1
        gDB.exec(QStringLiteral("UPDATE ") + quoteName(gDB.tableDef(table).name)
                     + QStringLiteral(" SET [blnTongji]=0 WHERE ") + classless.where,
                 classless.params);
    }
    t.commit();
}

void rankExamRows(const QString &table, RankStyle style, const Exam &exam, const QString &scoreField,
                  const QString &gradeRankField, const QString &clsRankField,
                  const QVector<qint16> &leftOutClasses, int cls, int scope)
{
    const QString rankField = cls > 0 ? clsRankField : gradeRankField;
    QStringList rankFields;
    for (const QString &f : {gradeRankField, clsRankField})
        if (!f.isEmpty())
            rankFields << f;
    // Checked up front, because clearClasslessRanks silently skips a column the table lacks.
    requireColumns(table, QStringList{scoreField, rankField} + rankFields);
    Transaction t(gDB, Transaction::Join);
    clearClasslessRanks(table, exam, rankFields);
    const ExamRows rows = rankedExamRows(exam, leftOutClasses, cls, scope);
    rankRows(table, rows.where, rows.params, scoreField, rankField, style);
    t.commit();
}

namespace {

void rankExam(RankStyle style, const Exam &exam, const MingciRequest &r)
{
    requireColumns(QStringLiteral("tHSR"), {r.scoreField, r.cls > 0 ? r.clsRankField : r.gradeRankField});
    Transaction t(gDB, Transaction::Join);
    // The totals must be stored before the ranking, which reads its score column back from tHSR.
    if (!r.totalsDone)
        calcZongFen(exam, QStringLiteral("总分"), r.subjects);
    // A score row's own ranks go with its class, whichever one is ranked.
    clearClasslessRanks(QStringLiteral("tHSR"), exam, {QStringLiteral("年段名次"), QStringLiteral("班级名次")});
    rankExamRows(QStringLiteral("tHSR"), style, exam, r.scoreField, r.gradeRankField, r.clsRankField,
                 r.leftOutClasses, r.cls, r.scope);
    t.commit();
}

} // namespace

// Equal scores share a rank and leave a gap after it: 95, 95, 90 rank as 1, 1, 3.
void calcMingciBulianxu(const Exam &exam, const MingciRequest &request)
{
    rankExam(RankStyle::Competition, exam, request);
}

// No gap follows a shared rank: 95, 95, 90 rank as 1, 1, 2.
void calcMingciLianxu(const Exam &exam, const MingciRequest &request)
{
    rankExam(RankStyle::Dense, exam, request);
}

void calcMingci(RankStyle style, const Exam &exam, const MingciRequest &request)
{
    rankExam(style, exam, request);
}
