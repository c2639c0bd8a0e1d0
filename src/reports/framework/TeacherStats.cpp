/*
 * Finds which chosen classes a teacher takes in a subject and computes figures over the students
 * of a list of classes. The usual path is to get a class list from teacherClasses, or from
 * gradeClasses for the whole grade, and hand it to the counting, summing and deviation functions.
 * Some of these add up per-class results from StatsCounts, others walk the exam table's counted
 * rows themselves. The teacher lookups share one remembered answer inside teachersOf.
 */
#include "TeacherStats.h"

#include "StatsCounts.h"
#include "StatsData.h"
#include "core/ExamKey.h"
#include "core/Totals.h"
#include "db/Globals.h"
#include "platform/db/Database.h"

#include <QHash>
#include <QSet>

#include <algorithm>
#include <cmath>

using namespace stats;

namespace {

struct Teacher {
    QString name;
    // May be empty: a teacher whose only chosen class is 0 is still listed.
    QVector<int> classes; // chosen classes above 0, in stored order
};

QVector<Teacher> teachersOf(const QString &year, qint16 gcode, const QString &subject, const QVector<qint16> &chosen)
{
    const auto t = teacherTable(year, gcode);
    // A report asks for the same subject's list once per figure of every
    // teacher: the last answer is kept while the table it came from stands
    // (held here, so that a new table never takes its address).
    struct Memo {
        // Compared by pointer, so the answer is reused only while teacherTable returns the very
        // same object.
        std::shared_ptr<const TeacherTable> table;
        QString subject;
        QVector<qint16> chosen;
        QVector<Teacher> teachers;
    };
    static Memo memo;
    if (memo.table == t && memo.subject == subject && memo.chosen == chosen)
        return memo.teachers;
    const auto names = t->column(subject);
    // Rows without a class number are dropped first, before the number is narrowed to qint16 for
    // the lookup.
    auto isChosen = [&](int cls) { return cls != kNoClass && chosen.contains(qint16(cls)); };

    // One entry per distinct (teacher, class) of a chosen class, by class.
    std::vector<size_t> order(t->cls.size());
    for (size_t i = 0; i < order.size(); ++i)
        order[i] = i;
    // Sorting indices leaves the table untouched, and the stable sort keeps table order among rows
    // of one class, which decides who comes first when a class has two teachers.
    std::stable_sort(order.begin(), order.end(), [&](size_t a, size_t b) { return t->cls[a] < t->cls[b]; });
    QVector<QPair<QString, int>> working;
    QSet<QPair<QString, int>> seen;
    for (size_t i : order) {
        const QPair<QString, int> pair{(*names)[i], t->cls[i]};
        // Cells with an empty name count as no teacher, and a repeated (teacher, class) pair is
        // taken once.
        if (isChosen(t->cls[i]) && !pair.first.isEmpty() && !seen.contains(pair)) {
            seen.insert(pair);
            working << pair;
        }
    }

    // A teacher stands once, at the place of the last of their classes,
    // with their chosen classes in the table's own order.
    QHash<QString, int> last;
    // Later positions overwrite earlier ones. With A in classes 1 and 3 and B in class 2, working
    // is (A,1), (B,2), (A,3), so last holds A at 2 and B at 1.
    for (int k = 0; k < working.size(); ++k)
        last[working[k].first] = k;
    QHash<QString, QVector<int>> classes;
    // Runs over the table itself rather than working, because the class list must follow stored
    // order and not class order.
    for (size_t i = 0; i < t->cls.size(); ++i) {
        const QString &name = (*names)[i];
        if (!isChosen(t->cls[i]) || t->cls[i] <= 0 || !last.contains(name))
            continue;
        QVector<int> &mine = classes[name];
        if (!mine.contains(t->cls[i]))
            mine << t->cls[i];
    }
    QVector<Teacher> out;
    // Only the entry at a teacher's last position is emitted, which makes each name appear once;
    // in the example B comes out first, then A with both classes.
    for (int k = 0; k < working.size(); ++k)
        if (last.value(working[k].first) == k)
            out << Teacher{working[k].first, classes.value(working[k].first)};
    memo = {t, subject, chosen, out};
    return out;
}

// The counted rows of the classes.
std::vector<int> rowsOf(const ExamTable &t, const QVector<int> &classes)
{
    // Classes are simply appended, so a class listed twice would have its students counted twice;
    // teachersOf and gradeClasses return lists without repeats.
    std::vector<int> rows;
    for (int c : classes) {
        const auto &r = t.countedOfClass(c);
        rows.insert(rows.end(), r.begin(), r.end());
    }
    return rows;
}

template <typename Test>
qint32 countInClasses(const Exam &exam, const QVector<int> &classes, const QString &subject, Test test)
{
    const auto t = examTable(exam);
    const auto f = t->field(subject);
    qint32 n = 0;
    // A student without a score in the subject is skipped before the test, so a missing score
    // never passes as 0.
    for (int i : rowsOf(*t, classes))
        if (f->has[size_t(i)] && test(f->value[size_t(i)]))
            ++n;
    return n;
}

} // namespace

QVector<SubTeacher> getSubTeachers(const QString &year, const QString &grade, const QString &subject,
                                   const QVector<qint16> &chosen, bool keyForm)
{
    QVector<SubTeacher> out;
    for (const Teacher &t : teachersOf(year, gradeCode(grade), subject, chosen)) {
        QStringList classes;
        for (int c : t.classes)
            classes << (keyForm ? QStringLiteral("班%1班").arg(c) : QString::number(c));
        // Both forms join with a comma; the teacher order is the one teachersOf gives.
        out << SubTeacher{t.name, classes.join(QLatin1Char(','))};
    }
    return out;
}

QString joinClsList(const QVector<qint16> &classes)
{
    QStringList out;
    for (qint16 c : classes)
        out << QString::number(c);
    return out.join(QLatin1Char(','));
}

QVector<int> teacherClasses(const Exam &exam, const QString &subject, const QVector<qint16> &chosen,
                            const QString &teacher)
{
    // Names are compared exactly, so the teacher must be passed as getSubTeachers returned it.
    for (const Teacher &t : teachersOf(exam.year, exam.gcode, subject, chosen))
        if (t.name == teacher)
            return t.classes;
    return {};
}

QVector<int> gradeClasses(const QVector<qint16> &chosen)
{
    QVector<int> out;
    // Keeps the order of the first occurrence: 3, 0, 1, 3 becomes 3, 1.
    for (qint16 c : chosen)
        if (c > 0 && !out.contains(c))
            out << c;
    return out;
}

qint32 countScoredInClasses(const Exam &exam, const QVector<int> &classes, const QString &subject)
{
    qint32 n = 0;
    for (int c : classes)
        n += countScoredStudents(exam, c, subject);
    return n;
}

float sumScoresInClasses(const Exam &exam, const QVector<int> &classes, const QString &subject)
{
    float sum = 0;
    // Added class by class in float, so a very large total carries float rounding.
    for (int c : classes)
        sum += sumSubScores(exam, c, subject);
    return sum;
}

float calcStdScoreInClasses(const Exam &exam, const QVector<int> &classes, const QString &subject, float mean,
                            float scale, float offset, float &meanStdScore)
{
    const auto t = examTable(exam);
    const auto f = t->field(subject);
    std::vector<float> values;
    for (int i : rowsOf(*t, classes))
        if (f->has[size_t(i)])
            values.push_back(f->value[size_t(i)]);

    // Set before the early return, so the output is defined when nobody has a score.
    meanStdScore = 0;
    if (values.empty())
        return 0;
    // The squares are taken about the mean passed in, which need not be the mean of these values,
    // and divided by their number, not by one less. Scores 70, 80, 90 about 80 give 200 / 3 and a
    // deviation of about 8.16.
    float squares = 0;
    for (float x : values) {
        const float d = x - mean;
        squares += d * d;
    }
    const float deviation = std::sqrt(squares / float(values.size()));
    float z = 0;
    // With a deviation of 0 each standard score is 0 and the offset is not added; this also avoids
    // dividing by zero. With scale 10 and offset 50, the score 90 above becomes about 62.2.
    for (float x : values)
        z += deviation > 0 ? (x - mean) * scale / deviation + offset : 0.0f;
    meanStdScore = z / float(values.size());
    return deviation;
}

qint32 countLowsOrAboveInClasses(const Exam &exam, const QVector<int> &classes, const QString &subject, float line,
                                 bool atMost)
{
    return countInClasses(exam, classes, subject, [=](float x) { return atMost ? x <= line : x >= line; });
}

qint32 countBandInClasses(const Exam &exam, const QVector<int> &classes, const QString &subject, float lower,
                          float upper)
{
    // The upper end is excluded, so adjoining bands count a score on their common line once, in
    // the higher band.
    return countInClasses(exam, classes, subject, [=](float x) { return x >= lower && x < upper; });
}

QVector<qint32> countBandsInClasses(const Exam &exam, const QVector<int> &classes, const QString &subject,
                                    const QVector<float> &lowerEnds)
{
    QVector<qint32> counts(lowerEnds.size(), 0);
    for (int c : classes) {
        const QVector<qint32> own = countBandsInCls(exam, c, subject, lowerEnds);
        // Every class is counted with the same lower ends, so index b means the same band in each
        // result.
        for (int b = 0; b < counts.size(); ++b)
            counts[b] += own[b];
    }
    return counts;
}

std::unique_ptr<DefaultTeachers> defaultTeNames(const QString &year, const QString &grade, const QStringList &subjects,
                                                const QVector<qint16> &classes)
{
    // 总分 has no teacher column.
    QStringList columns = {QStringLiteral("班主任")};
    // Blank entries, totals and names differing only in case are left out, so each column is asked
    // for once, after the head teacher's.
    for (const QString &s : subjects)
        if (!s.isEmpty() && !isTotalField(s) && !columns.contains(s, Qt::CaseInsensitive))
            columns << s;
    // Checked before the object is built, so a subject without a column is refused before any
    // default name takes effect.
    requireColumns(QStringLiteral("tte"), columns);
    return std::make_unique<DefaultTeachers>(year, gradeCode(grade), classes, columns);
}
