/*
 * Collects the counts of two exams, this one and the compared one, for the same classes and
 * subjects, and hands them out as finished cell texts. trackingFigures reads everything once into
 * flat arrays; the member functions then format from those arrays without further queries. Column
 * c below the class count is a class, and c equal to it is the total, which columnFigure sums on
 * demand. The row numbers of rowCaption and value must stay in step.
 */
#include "TrackingReport.h"

#include "core/ExamRows.h"
#include "core/Selections.h"
#include "db/Globals.h"
#include "platform/db/Database.h"
#include "reports/framework/StatsCounts.h"
#include "reports/framework/OverviewTexts.h"
#include "reports/framework/TableCells.h"

namespace {

const QString kTotal = QStringLiteral("总分");

size_t at(const TrackingFigures &f, int c, int s)
{
    // Classes are the outer index: with 5 subjects, class 2 and subject 3 give 2 * 5 + 3 = 13.
    // Every per-subject array relies on this order.
    return size_t(c) * size_t(f.subjectCount()) + size_t(s);
}

// A figure of the column: the class's own, or the sum over the classes.
template <typename T>
auto columnFigure(const TrackingFigures &f, int c, T of) -> decltype(of(0))
{
    // Any c from the class count on means the sum, so callers can loop over the classes and one
    // column more.
    if (c < f.classCount())
        return of(c);
    decltype(of(0)) sum = 0;
    for (int k = 0; k < f.classCount(); ++k)
        sum += of(k);
    return sum;
}

// The subject teacher, or nothing for a subject that tte has no column for
// yet (one added since the teacher table was made).
QString subjectTeacher(const Exam &exam, int cls, const QString &subject)
{
    // The total is exempt from the column check and goes straight to the lookup.
    if (subject != kTotal && !gDB.hasColumn(QStringLiteral("tte"), subject))
        return QString();
    return getSubTeacherOfCls(exam.year, exam.grade, cls, subject);
}

void readExam(TrackingFigures &f, TrackingCounts &t, const Exam &exam, TrackingForm form, int c,
              const std::vector<SubDim> &dims)
{
    // c is the position in the arrays, K the class number the queries want; the two must not be
    // mixed up.
    const int K = f.classes[c];
    const int G = f.segmentCount();
    for (int s = 0; s < f.subjectCount(); ++s) {
        const QString &X = f.subjects[s];
        const SubDim &d = dims[size_t(s)];
        const size_t a = at(f, c, s);
        t.sitters[a] = countScoredStudents(exam, K, X);
        t.sums[a] = sumSubScores(exam, K, X);
        t.levels[0][a] = countEsInCls(exam, K, X, d.es);
        if (form == TrackingForm::Cross) {
            t.levels[1][a] = countLiangInCls(exam, K, X, d.liang);
            t.levels[2][a] = countJigeInCls(exam, K, X, d.jige);
            t.levels[3][a] = countLowsInCls(exam, K, X, d.lows, f.fourthLevelAbove);
        } else {
            t.levels[1][a] = countLiangBandInCls(exam, K, X, d.liang, d.es);
            t.levels[2][a] = countJigeBandInCls(exam, K, X, d.jige, d.liang);
            t.levels[3][a] = countLowsBandInCls(exam, K, X, d.lows, d.jige, f.fourthLevelAbove);
        }
        const QVector<qint32> inSegments =
            segmentCounts(exam, K, X, f.segments, f.inPoints, d.maxs);
        // Each class and subject pair owns G neighbouring elements: with G = 3, pair 13 and
        // segment 1 give 13 * 3 + 1 = 40.
        for (int g = 0; g < G; ++g)
            t.segments[a * size_t(G) + size_t(g)] = inSegments[g];
    }
}

} // namespace

TrackingFigures trackingFigures(const RptSettings &s, const QualityTrackingExtras &x, TrackingForm form,
                                const std::function<void(int)> &beforeClass)
{
    TrackingFigures f;
    f.classes = s.classes;
    f.subjects = s.subjects;
    f.inPoints = x.inPoints;
    // The full list is kept for counting, unused rows included, while segStart and segEnd hold the
    // used ones and so define the segment count.
    f.segments = x.segments;
    f.asCounts = x.asCounts;
    f.chineseClsName = s.chineseClsName;
    for (const SegmentRow &row : x.segments)
        if (row.used()) {
            f.segStart << singleText(row.start);
            f.segEnd << singleText(row.end);
        }
    getABCDENames(f.levelNames);
    while (f.levelNames.size() < 4)
        f.levelNames << QString();
    f.fourthLevelAbove = f.levelNames[3] != QStringLiteral("低分");

    const Exam now = s.exam();
    // The compared exam differs in semester and exam type only; year and grade are the same, so
    // the class numbers apply to both.
    const Exam before = Exam::of(s.schoolYear, x.semesterEx, x.examTypeEx, s.gradeName);
    const int N = f.classCount(), S = f.subjectCount(), G = f.segmentCount();
    const size_t cs = size_t(N) * size_t(S);
    f.classSize.assign(size_t(N), 0);
    f.subjectTeachers.assign(cs, QString());
    // All arrays get their full size here because readExam writes by index and does not grow them.
    for (TrackingCounts &t : f.exams) {
        t.sitters.assign(cs, 0);
        t.sums.assign(cs, 0);
        for (auto &l : t.levels)
            l.assign(cs, 0);
        t.segments.assign(cs * size_t(G), 0);
    }

    // The limits of the year and grade judge both exams.
    std::vector<SubDim> dims;
    for (const QString &subject : f.subjects)
        dims.push_back(getSubDim(s.schoolYear, s.gradeName, subject));

    for (int c = 0; c < N; ++c) {
        // The callback may be empty. It gets 1 to N before the class is read; the document divides
        // by N + 1 and so keeps a last step for itself.
        if (beforeClass)
            beforeClass(c + 1);
        const int K = f.classes[c];
        f.headTeachers << getBanZhurenOfCls(s.schoolYear, s.gradeName, K);
        // Class sizes and teachers are read for this exam alone; the compared exam has none of its
        // own.
        f.classSize[size_t(c)] = countTongjiStudents(now, K, QString());
        for (int k = 0; k < S; ++k)
            f.subjectTeachers[at(f, c, k)] = subjectTeacher(now, K, f.subjects[k]);
        readExam(f, f.exams[size_t(TrackingSide::This)], now, form, c, dims);
        readExam(f, f.exams[size_t(TrackingSide::Compared)], before, form, c, dims);
    }
    return f;
}

double trackingProgress(const RptSettings &s, int j, int n)
{
    // With a recount these steps run from 66 up to 96, otherwise up to 100: step 5 of 10 gives 81
    // or 50. n must not be zero.
    return double(float(s.calcAgain ? double(j) / n * 30 + 66 : double(j) / n * 100));
}

QString TrackingFigures::classLabel(int c) const
{
    return c < classCount() ? overviewClassLabel(classes[c], chineseClsName) : QStringLiteral("合计");
}

QString TrackingFigures::headTeacher(int c) const
{
    return c < classCount() ? headTeachers[c] : QString();
}

QString TrackingFigures::classSizeText(int c) const
{
    // The sum is formed in 64 bits and narrowed afterwards, so adding up the classes cannot itself
    // overflow 32 bits.
    return QString::number(checked32(columnFigure(*this, c, [&](int k) { return qint64(classSize[size_t(k)]); })));
}

QString TrackingFigures::rowCaption(int r) const
{
    // Rows count from 1: three fixed ones, levels in 4 to 7, segments from 8. Row 5 takes
    // levelNames[1], row 9 segStart[1]. A row beyond 7 plus the segment count would read past the
    // lists.
    static const char16_t *const fixed[3] = {u"到考人数", u"科任老师", u"平均分"};
    if (r <= 3)
        return QString::fromUtf16(fixed[r - 1]);
    if (r <= 7)
        return levelNames[r - 4] + (asCounts ? QStringLiteral("人数") : QStringLiteral("率%"));
    const int g = r - 8;
    return segmentCaption(segStart[g], segEnd[g], inPoints);
}

QString TrackingFigures::value(TrackingSide side, int c, int s, int r) const
{
    const TrackingCounts &t = exams[size_t(side)];
    const int G = segmentCount();
    auto sum = [&](const std::vector<qint32> &v, size_t stride, size_t offset) {
        // stride and offset let one lambda serve both layouts: 1 and 0 for one number per pair, G
        // and the segment's position for the segments.
        return qint64(checked32(columnFigure(*this, c, [&](int k) { return qint64(v[at(*this, k, s) * stride + offset]); })));
    };
    // Teachers are text and cannot be summed, so this row is answered first and stays empty in the
    // total column; side plays no part in it.
    if (r == 2)
        return c < classCount() ? subjectTeachers[at(*this, c, s)] : QString();
    if (r > 7)
        return QString::number(sum(t.segments, size_t(G), size_t(r - 8)));
    const qint64 sitters = sum(t.sitters, 1, 0);
    if (r == 1)
        return QString::number(sitters);
    // Sums and sitters are added up before dividing. Classes with 800 points from 10 sitters and
    // 1400 from 20 average 2200 / 30 = 73.33, not the 75 that averaging 80 and 70 would give.
    if (r == 3)
        return overviewAverage(columnFigure(*this, c, [&](int k) { return t.sums[at(*this, k, s)]; }), sitters);
    const qint64 n = sum(t.levels[size_t(r - 4)], 1, 0);
    return asCounts ? QString::number(n) : overviewRate(n, sitters);
}
