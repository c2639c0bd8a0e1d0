#include "KaoShiBianPai.h"

#include "core/ExamRows.h"
#include "core/Ranking.h"
#include "core/ScoreText.h"
#include "core/Totals.h"
#include "db/Globals.h"
#include "platform/db/Database.h"

#include <QHash>
#include <algorithm>
#include <numeric>

namespace {

struct ScoreRow {
    std::optional<qint64> id;
    float total = 0;
    std::optional<qint32> rank;
    bool ranked = false; // the grade ranking takes this row
};

} // namespace

void fillZongFenMingci(const Exam &scoreExam, const QStringList &subjects, std::vector<BianPaiRow> &rows,
                       BianPaiProgress &progress, double span)
{
    const TableDef hsr = gDB.tableDef(QStringLiteral("tHSR"));
    QStringList columns;
    for (const QString &s : subjects)
        if (!s.isEmpty() && !isTotalField(s))
            if (const FieldDef *f = hsr.field(s))
                columns << quoteName(f->name);

    const ExamRows exam(scoreExam);
    std::vector<ScoreRow> scores;
    {
        Statement select(gDB, QStringLiteral("SELECT [ID],[cls],[年段名次]")
                                  + (columns.isEmpty() ? QString() : QLatin1Char(',') + columns.join(QLatin1Char(',')))
                                  + QStringLiteral(" FROM [tHSR] WHERE ") + exam.where + QStringLiteral(" ORDER BY rowid"));
        select.bindAll(exam.params);
        while (select.step()) {
            ScoreRow r;
            if (!select.isNull(0))
                r.id = qint64(select.number(0));
            for (int i = 0; i < columns.size(); ++i)
                if (hasScore(select.text(3 + i)))
                    r.total += float(scoreValue(select.text(3 + i)));
            if (!select.isNull(2))
                r.rank = qint32(select.number(2));
            // The whole grade sits: every student with a class is ranked.
            r.ranked = !select.isNull(1) && select.number(1) != 0;
            scores.push_back(r);
        }
    }

    // The grade ranking, best total first.
    std::vector<size_t> order;
    for (size_t i = 0; i < scores.size(); ++i)
        if (scores[i].ranked)
            order.push_back(i);
    std::stable_sort(order.begin(), order.end(), [&](size_t a, size_t b) { return scores[a].total > scores[b].total; });
    std::vector<std::optional<float>> sorted;
    sorted.reserve(order.size());
    for (size_t i : order)
        sorted.push_back(scores[i].total);
    const std::vector<qint32> ranks = rankSorted(sorted, RankStyle::Competition);
    for (size_t k = 0; k < order.size(); ++k)
        scores[order[k]].rank = ranks[k];

    QHash<qint64, size_t> firstOf;
    for (size_t i = 0; i < scores.size(); ++i)
        if (scores[i].id && !firstOf.contains(*scores[i].id))
            firstOf.insert(*scores[i].id, i);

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
        const ScoreRow &s = scores[*it];
        row.zongFen = s.total;
        if (s.rank)
            row.mingci = s.rank;
    }
}
