/*
 * Reads and refills the score-band tables. selectSql() and selectParams() give a grid its query,
 * and rows() applies the same filter and order to return the bands as number pairs. fillBands()
 * goes from the subject check through the question to one of two refills, depending on whether the
 * table keeps its bands per subject. getSinSubShuduanEx() queries the per-subject table itself, in
 * the opposite Id order.
 */
#include "BandTable.h"

#include "core/References.h"
#include "core/ScoreText.h"
#include "db/Globals.h"
#include "platform/db/Database.h"
#include "platform/ui/Messages.h"

#include <cmath>

QString BandTable::selectSql() const
{
    QString sql = QStringLiteral("SELECT * FROM ") + quoteName(table);
    if (perSubject())
        sql += QStringLiteral(" WHERE [Subject]=?");
    return sql + QStringLiteral(" ORDER BY [Id] ASC");
}

QVariantList BandTable::selectParams() const
{
    // Follows the same perSubject() test as the query: one value for its single placeholder, none
    // where the WHERE clause is absent.
    return perSubject() ? QVariantList{subject} : QVariantList();
}

QVector<std::pair<float, float>> BandTable::rows() const
{
    QVector<std::pair<float, float>> out;
    QString sql = QStringLiteral("SELECT [StartS],[EndS] FROM ") + quoteName(table);
    if (perSubject())
        sql += QStringLiteral(" WHERE [Subject]=?");
    Statement s(gDB, sql + QStringLiteral(" ORDER BY [Id] ASC"));
    s.bindAll(selectParams());
    while (s.step())
        out.push_back({float(s.value(0).toDouble()), float(s.value(1).toDouble())});
    return out;
}

void bandCellValue(QVariant &value)
{
    value = value.isNull() ? 0.0 : value.toDouble();
}

QString bandDeleteQuestion(const QString &start, const QString &end)
{
    return QStringLiteral("您确定要删除\"") + start + QStringLiteral("～") + end + QStringLiteral("\"这个记录吗?");
}

bool fillBands(const BandTable &table, bool subjectTicked, float maximum, const QString &refusal)
{
    if (!subjectTicked) {
        if (!refusal.isEmpty())
            msgInfo(refusal);
        return false;
    }
    // The rows are read just to learn whether a refill would replace something; an empty table is
    // filled without a question.
    const bool hasRows = !table.rows().isEmpty();
    if (hasRows && !msgYesNo(QStringLiteral("您确定用默认值取代现有的分数段区间么?")))
        return false;
    if (table.perSubject()) {
        autoTianChongFSDAreaEx(maximum, table.subject);
        return true;
    }
    rebuildShuduan(maximum, table.table.compare(QStringLiteral("tSinSubShuduan"), Qt::CaseInsensitive) == 0);
    return true;
}

QVector<std::pair<float, float>> getSinSubShuduanEx(const QString &subject)
{
    QVector<std::pair<float, float>> out;
    Statement s(gDB, QStringLiteral("SELECT [StartS],[EndS] FROM [tSinSubShuduanEx] WHERE [Subject]=? ORDER BY [Id] DESC"));
    s.bind(1, subject);
    while (s.step())
        out.push_back({float(s.value(0).toDouble()), float(s.value(1).toDouble())});
    if (out.isEmpty()) {
        out = {{90.0f, 100.0f}, {80.0f, 89.9f}, {70.0f, 79.9f}, {60.0f, 69.9f},
               {50.0f, 59.9f}, {40.0f, 49.9f}, {30.0f, 39.9f}, {20.0f, 29.9f}};
    }
    return out;
}

void autoTianChongFSDAreaEx(float fullMark, const QString &subject)
{
    Transaction t(gDB);
    gDB.exec(QStringLiteral("DELETE FROM [tSinSubShuduanEx] WHERE [Subject]=?"), {subject});
    // Starts run from fullMark - 200 up to fullMark - 20, and those at or below 0 are dropped. A
    // full mark of 100 gives 20~39, 40~59, 60~79 and 80~99, since k = 5 lands on exactly 0. With
    // an empty subject nothing is inserted and just the DELETE takes effect.
    for (int k = 10; k >= 1; --k) {
        const float start = fullMark - 20.0f * float(k);
        if (start > 0 && !subject.isEmpty())
            gDB.exec(QStringLiteral("INSERT INTO [tSinSubShuduanEx]([StartS],[EndS],[Subject]) VALUES(?,?,?)"),
                     {double(start), double(start + 19.0f), subject});
    }
    t.commit();
}
