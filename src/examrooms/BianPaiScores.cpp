/*
 * Gives the arrangement rows their total and grade rank from a score exam. The exam's records are
 * totalled over the chosen subjects and ranked, then indexed by student ID, and the rows are
 * matched against that index. A row with no ID, or with no record in the score exam, keeps both
 * fields as they were.
 */
#include "KaoShiBianPai.h"

#include "core/ExamRows.h"
#include "core/ScoreEngine.h"
#include "core/ScoreText.h"
#include "core/Totals.h"
#include "db/Globals.h"
#include "platform/db/Database.h"

#include <QHash>
#include <algorithm>
#include <numeric>

void fillZongFenMingci(const Exam &scoreExam, const QStringList &subjects, std::vector<BianPaiRow> &rows,
                       BianPaiProgress &progress, double span)
{
    const TableDef hsr = gDB.tableDef(QStringLiteral("tHSR"));
    QStringList columns;
    for (const QString &s : subjects)
        if (!s.isEmpty() && !isTotalField(s))
            if (const FieldDef *f = hsr.field(s))
                columns << f->name;

    // The stored rank is loaded along with the subjects because it is the fallback below. Total
    // fields were dropped above, so that a total is not added in beside its own subjects.
    const ExamScores scores(scoreExam, QStringList(columns) << QStringLiteral("年段名次"));
    const std::vector<std::optional<float>> totals = scores.totals(TotalTerms::plain(columns));
    // The grade ranking, best total first: the whole grade sits, so every
    // student with a class is ranked; a row without one keeps its stored
    // rank.
    std::vector<std::optional<qint32>> ranks =
        ranksOf(scores, totals, RankScope::ofGrade({0}, 0), RankStyle::Competition);
    const int stored = scores.column(QStringLiteral("年段名次"));
    for (size_t i = 0; i < scores.size(); ++i)
        if (!ranks[i])
            if (const auto r = scores.score(i, stored))
                ranks[i] = qint32(*r);

    QHash<qint64, size_t> firstOf;
    // The first record of an ID wins when the exam holds several.
    for (size_t i = 0; i < scores.size(); ++i)
        if (!scores.id[i].isNull() && !firstOf.contains(scores.id[i].toLongLong()))
            firstOf.insert(scores.id[i].toLongLong(), i);

    const double start = progress.value();
    const double n = double(rows.size());
    for (size_t k = 0; k < rows.size(); ++k) {
        if (progress.value() < 100)
            progress.set(start + span * double(k) / n);
        BianPaiRow &row = rows[k];
        if (row.id.isNull())
            continue;
        const auto it = firstOf.constFind(row.id.toLongLong());
        if (it == firstOf.constEnd())
            continue;
        // A student with a record but no total gets 0, unlike one without a record, whose total
        // stays empty.
        row.zongFen = totals[*it].value_or(0);
        if (ranks[*it])
            row.mingci = ranks[*it];
    }
}
