/*
 * Answers each figure from the in-memory tables of StatsData: a function fetches the exam's table,
 * picks the counted rows of a class or of the grade less some classes, and walks them against one
 * field's values. The row lists hold positions that index the table's columns and every
 * FieldValues alike. The level and band counts differ only in the test they pass to the shared
 * helpers. Callers keep no table between calls, because examTable and teacherTable check at each
 * call whether the data is still current.
 */
#include "StatsCounts.h"

#include "NumberFormat.h"
#include "StatsData.h"
#include "core/ExamKey.h"

#include <QSet>

using namespace stats;

namespace {

// The values of the rows that hold one.
template <typename Test>
qint32 countIf(const std::vector<int> &rows, const FieldValues &f, Test test)
{
    // The has flag is tested first, since a row without a score carries 0 as its value and would
    // otherwise pass a test such as x <= 40.
    qint32 n = 0;
    for (int i : rows)
        if (f.has[size_t(i)] && test(f.value[size_t(i)]))
            ++n;
    return n;
}

template <typename Test>
qint32 countInCls(const Exam &exam, int cls, const QString &field, Test test)
{
    // Holding t keeps the table, and the row list referred to inside it, alive for the whole count
    // even if the cache drops it meanwhile.
    const auto t = examTable(exam);
    return countIf(t->countedOfClass(cls), *t->field(field), test);
}

template <typename Test>
qint32 countExcl(const Exam &exam, const QVector<qint16> &leftOut, const QString &field, Test test)
{
    const auto t = examTable(exam);
    const auto f = t->field(field);
    return countIf(t->countedExcept(leftOut), *f, test);
}

// One per student, as each student has one row per exam; a student with
// two rows counts once for each distinct value.
qint32 countScored(const ExamTable &t, const std::vector<int> &rows, const QString &field)
{
    const auto f = t.field(field);
    // Without repeated IDs among the counted rows, rows and students are the same number and no
    // set is needed. Otherwise the pairs decide: a student with 80 and 80 counts once, one with 80
    // and 75 twice.
    if (!t.repeatedIds)
        return countIf(rows, *f, [](float) { return true; });
    QSet<QPair<QString, float>> seen;
    for (int i : rows)
        if (f->has[size_t(i)])
            seen.insert({t.id[size_t(i)], f->value[size_t(i)]});
    return qint32(seen.size());
}

QVector<qint32> bandCounts(const std::vector<int> &rows, const FieldValues &f, const QVector<float> &lowerEnds)
{
    QVector<qint32> counts(lowerEnds.size(), 0);
    for (int i : rows)
        if (f.has[size_t(i)]) {
            // bandOf gives -1 just when there are no bands; counts is then empty and must not be
            // indexed.
            const int b = bandOf(f.value[size_t(i)], lowerEnds);
            if (b >= 0)
                ++counts[b];
        }
    return counts;
}

float sum(const std::vector<int> &rows, const FieldValues &f)
{
    // Adds single-precision values in rowid order, so the same rows give the same rounding each
    // time. The total then goes through its two-decimal text and back: 85.5 and 90.25 give 175.75,
    // and no scores give 0.
    float s = 0;
    for (int i : rows)
        if (f.has[size_t(i)])
            s += f.value[size_t(i)];
    return formatNum(s, QStringLiteral("#0.00")).toFloat();
}

// The first name of the class that is not blank, in stored order.
QString teacherOf(const QString &year, const QString &grade, int cls, const QString &column)
{
    // A class may have several rows in tte; a blank name in one lets a later row of that class
    // answer. The name is returned untrimmed.
    const auto t = teacherTable(year, gradeCode(grade));
    const auto names = t->column(column);
    for (size_t i = 0; i < t->cls.size(); ++i)
        if (t->cls[i] == cls && !(*names)[i].trimmed().isEmpty())
            return (*names)[i];
    return QString();
}

} // namespace

qint32 countTongjiStudents(const Exam &exam, int cls, const QString &sex)
{
    const auto t = examTable(exam);
    const bool grade = cls < 1;
    const std::vector<int> &rows = grade ? t->counted() : t->countedOfClass(cls);
    // The set makes a student with two counted rows one head, which the number of rows would not.
    QSet<QString> ids;
    for (int i : rows)
        if (grade || sex.isEmpty() || t->sex[size_t(i)] == sex)
            ids.insert(t->id[size_t(i)]);
    return qint32(ids.size());
}

qint32 countScoredStudents(const Exam &exam, int cls, const QString &field)
{
    const auto t = examTable(exam);
    return countScored(*t, cls < 1 ? t->counted() : t->countedOfClass(cls), field);
}

qint32 countScoredStudentsExcl(const Exam &exam, const QVector<qint16> &leftOut, const QString &field)
{
    const auto t = examTable(exam);
    return countScored(*t, t->countedExcept(leftOut), field);
}

QString getBanZhurenOfCls(const QString &year, const QString &grade, int cls)
{
    return teacherOf(year, grade, cls, QStringLiteral("班主任"));
}

QString getSubTeacherOfCls(const QString &year, const QString &grade, int cls, const QString &subject)
{
    // The subject serves as the name of a tte column, so the total has to leave before the lookup.
    if (subject == QStringLiteral("总分"))
        return QString();
    return teacherOf(year, grade, cls, subject);
}

qint32 countClsInNjTopN(const Exam &exam, int cls, int n)
{
    // The students without a class hold no grade rank.
    if (cls < 1)
        return 0;
    return countInCls(exam, cls, QStringLiteral("年段名次"), [n](float rank) { return rank <= float(n); });
}

qint32 countFailureSubsInCls(const Exam &exam, int cls, int n)
{
    return countInCls(exam, cls, QStringLiteral("FailureSubs"), [n](float v) { return v == float(n); });
}

float sumSubScores(const Exam &exam, int cls, const QString &subject)
{
    const auto t = examTable(exam);
    return sum(t->countedOfClass(cls), *t->field(subject));
}

float sumSubScoresExcl(const Exam &exam, const QVector<qint16> &leftOut, const QString &subject)
{
    const auto t = examTable(exam);
    const auto f = t->field(subject);
    return sum(t->countedExcept(leftOut), *f);
}

qint32 countEsInCls(const Exam &exam, int cls, const QString &subject, float line)
{
    return countInCls(exam, cls, subject, [line](float x) { return x >= line; });
}

qint32 countLiangInCls(const Exam &exam, int cls, const QString &subject, float line)
{
    return countEsInCls(exam, cls, subject, line);
}

qint32 countJigeInCls(const Exam &exam, int cls, const QString &subject, float line)
{
    return countEsInCls(exam, cls, subject, line);
}

qint32 countLowsInCls(const Exam &exam, int cls, const QString &subject, float line, bool flag)
{
    if (flag)
        return countEsInCls(exam, cls, subject, line);
    return countInCls(exam, cls, subject, [line](float x) { return x <= line; });
}

qint32 countLiangBandInCls(const Exam &exam, int cls, const QString &subject, float lower, float upper)
{
    return countInCls(exam, cls, subject, [=](float x) { return x >= lower && x < upper; });
}

qint32 countJigeBandInCls(const Exam &exam, int cls, const QString &subject, float lower, float upper)
{
    return countLiangBandInCls(exam, cls, subject, lower, upper);
}

qint32 countLowsBandInCls(const Exam &exam, int cls, const QString &subject, float lower, float upper, bool flag)
{
    if (flag)
        return countLiangBandInCls(exam, cls, subject, lower, upper);
    // The bound is lower and it is included; upper is ignored here.
    return countInCls(exam, cls, subject, [lower](float x) { return x <= lower; });
}

qint32 countEsExcl(const Exam &exam, const QVector<qint16> &leftOut, const QString &subject, float line)
{
    return countExcl(exam, leftOut, subject, [line](float x) { return x >= line; });
}

qint32 countLiangExcl(const Exam &exam, const QVector<qint16> &leftOut, const QString &subject, float line)
{
    return countEsExcl(exam, leftOut, subject, line);
}

qint32 countJigeExcl(const Exam &exam, const QVector<qint16> &leftOut, const QString &subject, float line)
{
    return countEsExcl(exam, leftOut, subject, line);
}

int bandOf(float value, const QVector<float> &lowerEnds)
{
    // Both are indexes into lowerEnds, -1 until found, and one pass in any order settles them.
    // With ends 90, 80, 60, the value 89.5 reaches 80 and 60 and gives index 1, while 55 reaches
    // none and gives index 2, the lowest.
    int reached = -1, lowest = -1;
    for (int i = 0; i < lowerEnds.size(); ++i) {
        const float end = lowerEnds[i];
        // The strict comparison keeps the first of equal ends, so a repeated end leaves the later
        // band at zero.
        if (value >= end && (reached < 0 || end > lowerEnds[reached]))
            reached = i;
        if (lowest < 0 || end < lowerEnds[lowest])
            lowest = i;
    }
    return reached >= 0 ? reached : lowest;
}

QVector<qint32> countBandsInCls(const Exam &exam, int cls, const QString &field, const QVector<float> &lowerEnds)
{
    const auto t = examTable(exam);
    return bandCounts(t->countedOfClass(cls), *t->field(field), lowerEnds);
}

QVector<qint32> countBandsExcl(const Exam &exam, const QVector<qint16> &leftOut, const QString &field,
                               const QVector<float> &lowerEnds)
{
    const auto t = examTable(exam);
    const auto f = t->field(field);
    return bandCounts(t->countedExcept(leftOut), *f, lowerEnds);
}
