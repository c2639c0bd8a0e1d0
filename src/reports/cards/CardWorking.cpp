#include "CardWorking.h"

#include "core/Totals.h"
#include "db/Globals.h"
#include "platform/db/Database.h"
#include "platform/db/Schema.h"
#include "reports/framework/StatsData.h"

CardWorkingValues cardWorkingValues(const Exam &exam, const QStringList &subjects, const QVector<qint16> &ticked,
                                    const QVector<qint16> &unticked, int scope)
{
    requireColumns(QStringLiteral("tHSR"), subjects);
    const auto sums = workingSums(exam, subjects, false);
    const auto t = stats::examTable(exam);
    RowValues values(t->size());
    CardWorkingValues w;
    w.total.reserve(qsizetype(t->size()));
    for (size_t i = 0; i < t->size(); ++i) {
        values[i] = sums.value(t->rowid[i]);
        if (values[i])
            w.total.insert(t->rowid[i], *values[i]);
    }
    const auto put = [](QHash<qint64, qint32> &into, const QHash<qint64, std::optional<float>> &ranks) {
        for (auto it = ranks.cbegin(); it != ranks.cend(); ++it)
            if (it.value())
                into.insert(it.key(), qint32(*it.value()));
    };
    put(w.gradeRank, workingRanks(*t, values, unticked, scope, RankStyle::Competition));
    for (qint16 c : ticked)
        if (c > 0)
            put(w.classRank, workingRanks(*t, values, unticked, scope, RankStyle::Competition, c));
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
    }
}

ScoreRowsRead readScoreRows(const QStringList &columns, const QString &where, const QVariantList &params,
                            const QString &orderBy)
{
    requireColumns(QStringLiteral("tHSR"), columns);
    ScoreRowsRead out;
    out.columns = columns;
    QString sql = QStringLiteral("SELECT rowid");
    for (const QString &c : columns)
        sql += QLatin1Char(',') + quoteName(c);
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
