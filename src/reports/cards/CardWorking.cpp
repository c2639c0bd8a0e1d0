/*
 * Computes totals and ranks of the ticked subjects for one exam in memory and lays them over score
 * rows read from tHSR. readScoreRows fetches the rows with their rowids, cardWorkingValues builds
 * maps keyed by rowid, and apply joins the two. Because the join goes by rowid and not by
 * position, apply may run before or after sortByRowid.
 */
#include "CardWorking.h"

#include "core/ExamRows.h"
#include "core/RowidOrder.h"
#include "core/ScoreEngine.h"
#include "core/Totals.h"
#include "db/Globals.h"
#include "platform/db/Database.h"
#include "platform/db/Schema.h"

CardWorkingValues cardWorkingValues(const Exam &exam, const QStringList &subjects, const QVector<qint16> &ticked,
                                    const QVector<qint16> &unticked, int scope)
{
    // One read of the exam's rows; the engine sums and ranks them.
    const ExamScores rows(exam, subjects);
    // Parallel to rows: sums[i] belongs to rows.rowid[i]. A row without a sum gets no entry in
    // total, so apply leaves its stored 总分 standing.
    const std::vector<std::optional<float>> sums = rows.totals(TotalTerms::plain(subjects));
    CardWorkingValues w;
    w.total.reserve(qsizetype(rows.size()));
    for (size_t i = 0; i < rows.size(); ++i) {
        if (sums[i])
            w.total.insert(rows.rowid[i], *sums[i]);
        if (withoutClass(rows.cls[i]))
            w.classless.insert(rows.rowid[i]);
    }
    const auto put = [&](QHash<qint64, qint32> &into, const std::vector<std::optional<qint32>> &ranks) {
        for (size_t i = 0; i < ranks.size(); ++i)
            if (ranks[i])
                into.insert(rows.rowid[i], *ranks[i]);
    };
    put(w.gradeRank, ranksOf(rows, sums, RankScope::ofGrade(unticked, scope), RankStyle::Competition));
    QVector<qint16> classes;
    // Class 0 is no class to rank within: ticks {0, 3} rank class 3 alone, and {0} by itself
    // leaves the list empty.
    for (qint16 c : ticked)
        if (c > 0)
            classes << c;
    // No ticked class, no class ranks (an empty list would rank them all).
    if (!classes.isEmpty())
        put(w.classRank, classRanksOf(rows, sums, scope, RankStyle::Competition, classes));
    return w;
}

int ScoreRowsRead::column(const QString &name) const
{
    for (int i = 0; i < columns.size(); ++i)
        if (columns[i].compare(name, Qt::CaseInsensitive) == 0)
            return i;
    return -1;
}

void ScoreRowsRead::apply(const CardWorkingValues &w)
{
    const int total = column(QStringLiteral("总分"));
    const int grade = column(QStringLiteral("年段名次"));
    const int cls = column(QStringLiteral("班级名次"));
    // rows and rowid must be of equal length, as index i reads both.
    for (size_t i = 0; i < rows.size(); ++i) {
        const qint64 id = rowid[i];
        QVariantList &row = rows[i];
        if (total >= 0)
            if (auto it = w.total.constFind(id); it != w.total.cend())
                row[total] = *it;
        if (grade >= 0)
            if (auto it = w.gradeRank.constFind(id); it != w.gradeRank.cend())
                row[grade] = *it;
        if (cls >= 0)
            if (auto it = w.classRank.constFind(id); it != w.classRank.cend())
                row[cls] = *it;
        // Comes after the ranks are put in, so that the null wins over a rank just written as well
        // as a stored one. The total stays: a classless row given grade rank 5 ends with its new
        // 总分 and no ranks.
        if (w.classless.contains(id)) {
            if (grade >= 0)
                row[grade] = QVariant();
            if (cls >= 0)
                row[cls] = QVariant();
        }
    }
}

void ScoreRowsRead::sortByRowid()
{
    const std::vector<size_t> order = rowidOrder(rowid);
    if (order.empty())
        return;
    // Both vectors take the same order, or rows[i] would no longer belong to rowid[i] and apply
    // would fill the wrong students.
    reorder(rows, order);
    reorder(rowid, order);
}

ScoreRowsRead readScoreRows(const QStringList &columns, const QString &where, const QVariantList &params,
                            const QString &orderBy)
{
    requireColumns(QStringLiteral("tHSR"), columns);
    ScoreRowsRead out;
    out.columns = columns;
    // rowid is result column 0, so columns[0] is read from result column 1 and lands in row[0].
    QString sql = QStringLiteral("SELECT rowid");
    for (const QString &c : columns)
        sql += QLatin1Char(',') + quoteName(c);
    // where and orderBy enter the SQL text as given; params must follow the order of the
    // placeholders in where.
    sql += QStringLiteral(" FROM [tHSR] WHERE ") + where;
    if (!orderBy.isEmpty())
        sql += QStringLiteral(" ORDER BY ") + orderBy;
    Statement s(gDB, sql);
    s.bindAll(params);
    const int n = int(columns.size());
    while (s.step()) {
        out.rowid.push_back(qint64(s.number(0)));
        QVariantList row;
        row.reserve(n);
        for (int i = 1; i <= n; ++i)
            row << s.value(i);
        out.rows.push_back(std::move(row));
    }
    return out;
}
