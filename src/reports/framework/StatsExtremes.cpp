/*
 * Computes single figures from an exam's rows held in memory: extremes, top-n counts, the columns
 * of a total distribution, means and deviations. The figures built here fetch the shared
 * ExamTable, take a list of row indices for the scope, and read one field through those indices,
 * skipping rows whose has flag is unset. The distribution instead hands its counts and sums to the
 * StatsCounts functions, with bandCount fixing the column layout that row count, caption and value
 * must agree on. Subject ranks are the one result kept between calls, as a memo on the table.
 */
#include "StatsExtremes.h"
#include "ReportError.h"

#include "NumberFormat.h"
#include "StatsCounts.h"
#include "StatsData.h"
#include "core/ExamRows.h"
#include "core/Ranking.h"
#include "platform/db/DbError.h"

#include <algorithm>
#include <cmath>
#include <functional>

using namespace stats;

namespace {

// Rows of the grade's first n by the stored grade rank, or of the grade.
std::vector<int> extremeRows(const ExamTable &t, const QVector<qint16> &leftOut, std::optional<qint32> n)
{
    // Only the first entry decides: a list starting with 0 or less leaves the whole grade in, even
    // if later entries name classes.
    const bool leaveOut = !leftOut.isEmpty() && leftOut.first() > 0;
    std::vector<int> rows = leaveOut ? t.countedExcept(leftOut) : t.counted();
    if (n) {
        // A row without a class holds no grade rank, whatever it stores.
        const auto rank = t.field(QStringLiteral("年段名次"));
        // The has test must come before the value: a blank rank is held as 0 and would otherwise
        // pass as within the first n.
        std::erase_if(rows, [&](int i) {
            return withoutClass(t.cls[size_t(i)]) || !rank->has[size_t(i)] || rank->value[size_t(i)] > float(*n);
        });
    }
    return rows;
}

// Better is a strict comparison that says whether a new value replaces the best so far. The first
// value present is taken without comparing, so no starting bound is needed and negative values
// work too.
template <typename Better>
float extreme(const Exam &exam, const QString &field, const QVector<qint16> &leftOut, std::optional<qint32> n,
              Better better)
{
    const auto t = examTable(exam);
    const auto f = t->field(field);
    std::optional<float> best;
    for (int i : extremeRows(*t, leftOut, n))
        if (f->has[size_t(i)] && (!best || better(f->value[size_t(i)], *best)))
            best = f->value[size_t(i)];
    return best.value_or(0.0f);
}

// The rows of a mean or deviation.
std::vector<int> meanRows(const ExamTable &t, const QVector<qint16> &leftOut, int cls)
{
    // A class above 0 wins outright, and the left-out list is then ignored.
    return cls > 0 ? t.countedOfClass(cls) : t.countedExcept(leftOut);
}

// Number of band columns; 0 for a step not above 0 or bounds the wrong way.
int bandCount(const QVector<float> &segment)
{
    // Written as a negated comparison so that a NaN step is refused along with 0 and negative
    // ones.
    if (segment.size() < 3 || !(segment[2] > 0))
        return 0;
    // Only whole steps count: 300 to 600 by 50 gives 6, while 320 to 600 by 50 gives 5.6 and so 5,
    // the rest falling to the bottom column.
    const float n = std::floor((segment[1] - segment[0]) / segment[2]);
    if (!(n > 0))
        return 0;
    // The cap is applied while the number is still a float, since converting one beyond the range
    // of int is undefined.
    return n > 100000.0f ? 100000 : int(n);
}

} // namespace

float getMaxInNjTopN(const Exam &exam, const QString &field, qint32 n, const QVector<qint16> &leftOut)
{
    return extreme(exam, field, leftOut, n, std::greater<float>());
}

float getMinInNjTopN(const Exam &exam, const QString &field, qint32 n, const QVector<qint16> &leftOut)
{
    return extreme(exam, field, leftOut, n, std::less<float>());
}

float getMaxScoreExcl(const Exam &exam, const QString &field, const QVector<qint16> &leftOut)
{
    return extreme(exam, field, leftOut, std::nullopt, std::greater<float>());
}

qint32 countClsInTopNBoth(const Exam &exam, int cls, const QVector<qint16> &leftOut, const QString &subject, int n,
                          RankStyle style, int scope)
{
    const auto t = examTable(exam);
    // The key holds what the ranks depend on. Class and n are absent, so one ranking serves calls
    // for different classes and limits. The left-out classes enter in list order: the same classes
    // in another order are ranked afresh.
    QString key = QStringLiteral("rank:%1:%2:%3:").arg(subject.toLower()).arg(int(style)).arg(scope);
    for (qint16 c : leftOut)
        key += QString::number(c) + QLatin1Char(',');

    auto ranks = t->memo<std::vector<qint32>>(key);
    if (!ranks) {
        const auto f = t->field(subject);
        const auto &ranked = *t->rankedRows(leftOut, scope);
        std::vector<std::optional<float>> values;
        values.reserve(ranked.size());
        // Blank scores stay in the list as empty entries, keeping position k in values, in the
        // ranks and in ranked the same row.
        for (int i : ranked)
            values.push_back(f->has[size_t(i)] ? std::optional<float>(f->value[size_t(i)]) : std::nullopt);
        const auto r = rankValues(values, style);
        auto byRow = std::make_shared<std::vector<qint32>>(t->size(), 0); // 0: no rank
        // Turns positions in the ranked list back into row indices of the table, which is how the
        // class rows below look them up.
        for (size_t k = 0; k < ranked.size(); ++k)
            (*byRow)[size_t(ranked[k])] = r[k].value_or(0);
        t->setMemo(key, byRow);
        ranks = byRow;
    }

    const auto total = t->field(QStringLiteral("年段名次"));
    qint32 count = 0;
    for (int i : t->countedOfClass(cls)) {
        const qint32 r = (*ranks)[size_t(i)];
        // A rank of 0 stands for no rank, so r must be above 0 before it is compared with n. With
        // n = 50, a row ranked 30 in the subject but 51 in 年段名次 is not counted.
        if (r > 0 && r <= n && total->has[size_t(i)] && total->value[size_t(i)] <= float(n))
            ++count;
    }
    return count;
}

int getFenBuRowCount(const QVector<float> &segment)
{
    // The six are the top column, the bottom column, the average and the three head counts. With
    // 300, 600, 50 this makes 12.
    return bandCount(segment) + 6;
}

QString getFenBuColCaption(int column, const QVector<float> &segment)
{
    if (segment.size() < 3)
        return QString();
    const int n = bandCount(segment);
    const float high = segment[1], step = segment[2];
    if (column == 1)
        return singleText(high) + QStringLiteral("分以上");
    if (column >= 2 && column <= n + 1) {
        // With 300, 600, 50, column 2 starts at 550 and reads 550～599.9, and column 7, the last
        // band, reads 300～349.9.
        const float a = high - float(column - 1) * step;
        return singleText(a) + QStringLiteral("～") + singleText(a + step - 0.1f);
    }
    // The bottom column takes every total below the lowest step (see
    // getFenBuColValue): its caption names that end, not the typed low one.
    if (column == n + 2)
        return singleText(high - float(n) * step) + QStringLiteral("分以下");
    if (column == n + 3)
        return QStringLiteral("平均分");
    if (column == n + 4)
        return QStringLiteral("班生数");
    if (column == n + 5)
        return QStringLiteral("男生数");
    if (column == n + 6)
        return QStringLiteral("女生数");
    return QString();
}

QString getFenBuColValue(int column, int cls, const QString &tag, const QVector<float> &segment, const Exam &exam)
{
    // The tag is checked before the segment, so an invalid tag throws even when the segment is too
    // short to give a value.
    QString field;
    if (tag.isEmpty() || tag == QStringLiteral("(理)"))
        field = QStringLiteral("总分一");
    else if (tag == QStringLiteral("(文)"))
        field = QStringLiteral("总分二");
    else
        throw ReportError(QStringLiteral("文理标记“%1”无效，只能是空、“(理)”或“(文)”").arg(tag));
    if (segment.size() < 3)
        return QString();
    const int n = bandCount(segment);
    const float high = segment[1], step = segment[2]; // the low end only names the bottom column
    auto count = [](qint32 v) { return QString::number(v); };
    if (column >= 1 && column <= n + 2) {
        // The band columns from the top down: "H分以上", the steps, and
        // "L分以下" taking everything below the lowest step.
        QVector<float> lowerEnds;
        // Runs through n inclusive, giving the top column's lower end and one for each band. With
        // kBottomBand added there are n + 2 entries, in the order of the columns, so column - 1
        // indexes the counts directly. For 300, 600, 50 they are 600, 550, down to 300, then the
        // bottom.
        for (int k = 0; k <= n; ++k)
            lowerEnds << high - float(k) * step;
        lowerEnds << kBottomBand;
        return count(countBandsInCls(exam, cls, field, lowerEnds)[column - 1]);
    }
    if (column == n + 3) {
        // Over the class size: a student without a total counts as 0.
        const qint32 size = countTongjiStudents(exam, cls, QString());
        // The size test keeps an empty class from dividing by zero; its average prints as 0.
        const float average = size < 1 ? 0.0f : sumSubScores(exam, cls, field) / float(size);
        return formatNum(average, QStringLiteral("#0.0#"));
    }
    if (column == n + 4)
        return count(countTongjiStudents(exam, cls, QString()));
    if (column == n + 5)
        return count(countTongjiStudents(exam, cls, QStringLiteral("男")));
    if (column == n + 6)
        return count(countTongjiStudents(exam, cls, QStringLiteral("女")));
    return QString();
}

// Divides by the rows that hold a value, unlike the average column of the distribution: 80, 90 and
// a blank give 85.
float getAvgScore(const Exam &exam, const QString &field, const QVector<qint16> &leftOut, int cls)
{
    const auto t = examTable(exam);
    const auto f = t->field(field);
    float sum = 0;
    qint32 n = 0;
    for (int i : meanRows(*t, leftOut, cls))
        if (f->has[size_t(i)]) {
            sum += f->value[size_t(i)];
            ++n;
        }
    return n == 0 ? 0.0f : sum / float(n);
}

float getStdDev(const Exam &exam, const QString &field, const QVector<qint16> &leftOut, int cls)
{
    const auto t = examTable(exam);
    const auto f = t->field(field);
    // The mean is taken with the same field, left-out list and class as the loop below, so both
    // cover the same rows. Changing the row choice in one place only would measure deviations from
    // a foreign mean.
    const float mean = getAvgScore(exam, field, leftOut, cls);
    float sum = 0;
    qint32 n = 0;
    for (int i : meanRows(*t, leftOut, cls))
        if (f->has[size_t(i)]) {
            const float d = f->value[size_t(i)] - mean;
            sum += d * d;
            ++n;
        }
    // 80 and 90 have mean 85 and squares 25 + 25, so the result is the root of 50 / 2, which is 5.
    // The 1 covers only the case of no values; a single value still gives 0, which a caller
    // dividing by the deviation has to expect.
    return n == 0 ? 1.0f : std::sqrt(sum / float(n));
}
