/*
 * Computes the head teacher evaluation: figures per class and subject, a "合计" column, and a
 * weighted value and rank for each class. Each class and subject yields a Tally, which is
 * formatted into a block and also added to running sums for the class, for the subject across the
 * grade, and for the grade's evaluation. Formatting happens only at the end of that path, so
 * totals come from raw counts and not from rounded text. The ranking comes last and uses the
 * scratch rows of TeacherEvaluation, with each class standing in for a teacher.
 */
#include "EvalFigures.h"

#include "core/ExamRows.h"
#include "core/Selections.h"
#include "platform/base/AppError.h"
#include "reports/framework/NumberFormat.h"
#include "reports/framework/StatsCounts.h"
#include "reports/framework/OverviewTexts.h"

namespace {

const QString kTotal = QStringLiteral("总分");
const QString kSubject = QStringLiteral("班级评估");

// Counted figures of one class and subject, or summed over several.
struct Tally {
    // Once tallies of several subjects are added, this counts sittings and not students: 40
    // students in two subjects make 80.
    qint64 sat = 0;
    float sum = 0;
    std::array<qint64, 4> levels{};

    void add(const Tally &t)
    {
        sat += t.sat;
        sum += t.sum;
        for (size_t l = 0; l < 4; ++l)
            levels[l] += t.levels[l];
    }
};

// The totals of the exam stay out of the grade's evaluation rows.
bool isStoredTotal(const QString &subject)
{
    // These are left out because each already contains subjects counted on their own.
    return subject == kTotal || subject == QStringLiteral("总分一") || subject == QStringLiteral("总分二");
}

QString count(qint64 n)
{
    return QString::number(n);
}

// The bottom rows of "合计": one decimal, "0" when nobody sat.
QString gradeShare(double part, qint64 sat, double scale)
{
    // With 45 of 60 and scale 100 this gives 75.0; the average passes scale 1. The test also keeps
    // an empty grade from dividing by zero.
    return sat > 0 ? formatNum(part * scale / double(sat), QStringLiteral("#0.0")) : QStringLiteral("0");
}

// Shows the value at 0 when the figures end, however they end.
struct ProgressEnd {
    const Progress &progress;
    // A destructor runs on a normal return and on an exception alike. The reference must outlive
    // this object, as the caller's argument does.
    ~ProgressEnd() { progress.setValue(0); }
};

// A class's figures in one subject: who sat, their sum and the four levels,
// each from its own line up (crossed) or in the band below the one above.
Tally classTally(const Exam &exam, int c, const QString &subject, const SubDim &d, bool cross, bool fourthAbove)
{
    Tally t;
    t.sat = countScoredStudents(exam, c, subject);
    t.sum = sumSubScores(exam, c, subject);
    t.levels[0] = countEsInCls(exam, c, subject, d.es);
    // Crossed levels overlap, so one student can count in several; otherwise each band is also
    // given the line of the level above, so its lower neighbour does not count the same score
    // again.
    if (cross) {
        t.levels[1] = countLiangInCls(exam, c, subject, d.liang);
        t.levels[2] = countJigeInCls(exam, c, subject, d.jige);
        t.levels[3] = countLowsInCls(exam, c, subject, d.lows, fourthAbove);
    } else {
        t.levels[1] = countLiangBandInCls(exam, c, subject, d.liang, d.es);
        t.levels[2] = countJigeBandInCls(exam, c, subject, d.jige, d.liang);
        t.levels[3] = countLowsBandInCls(exam, c, subject, d.lows, d.jige, fourthAbove);
    }
    return t;
}

// A block's sitters, average and levels (as counts or as rates).
EvalBlock blockOf(const Tally &t, bool asCounts)
{
    EvalBlock b;
    b.sat = count(t.sat);
    b.average = overviewAverage(t.sum, t.sat);
    // Rates are taken over those who sat, not over the class size.
    for (size_t l = 0; l < 4; ++l)
        b.levels[l] = asCounts ? count(t.levels[l]) : overviewRate(t.levels[l], t.sat);
    return b;
}

// "合计": sums of what the classes gave, no query of its own.
EvalColumn totalColumn(const std::vector<Tally> &blocks, const std::vector<std::vector<qint64>> &segments,
                       qint64 size, const Tally &evaluated, bool asCounts)
{
    EvalColumn total;
    total.label = QStringLiteral("合计");
    total.size = count(size);
    for (size_t k = 0; k < blocks.size(); ++k) {
        EvalBlock b = blockOf(blocks[k], asCounts);
        for (qint64 z : segments[k])
            b.segments << count(z);
        total.blocks.push_back(std::move(b));
    }
    // The rank, value and head teacher entries (0, 1 and 7) stay empty, as the grade as a whole
    // has none of them.
    total.bottom[6] = gradeShare(evaluated.sum, evaluated.sat, 1);
    for (size_t l = 0; l < 4; ++l)
        total.bottom[5 - l] = gradeShare(double(evaluated.levels[l]), evaluated.sat, 100);
    return total;
}

} // namespace

QString evalRowKey(int cls)
{
    // Class 3 is stored as "3班班主任". Building the key from the number keeps the rows apart when one
    // person heads two classes, and it is never empty, which saving would refuse.
    return QStringLiteral("%1班班主任").arg(cls);
}

namespace {

// The value of each class and its rank among them, in the scratch rows
// of one run.
void rankClasses(const Exam &exam, const QVector<PingGuRow> &rows, HeadTeacherEvaluation &m)
{
    // An exception in any step below leaves this scope before finish(), and the scratch rows are
    // rolled back.
    PingGuRun run(exam);
    for (const ClassEvaluation &e : m.evaluations)
        saveTePingGuItems(exam, evalRowKey(e.cls), e.items, kSubject);
    // All values must be stored before the ranking call, since a rank depends on every other
    // class.
    for (const ClassEvaluation &e : m.evaluations)
        calcPingGuZhi(exam, evalRowKey(e.cls), rows);
    rankPingGuZhi(exam, kSubject);
    for (size_t i = 0; i < m.evaluations.size(); ++i) {
        ClassEvaluation &e = m.evaluations[i];
        // Read back before finish() deletes the rows. Evaluation i belongs to column i; the extra
        // "合计" column at the end is not reached.
        getPingGuZhiAndMingci(exam, evalRowKey(e.cls), e.value, e.rank);
        m.columns[i].bottom[0] = count(e.rank);
        m.columns[i].bottom[1] = formatNum(e.value, QStringLiteral("#0.0"));
    }
    run.finish();
}

} // namespace

HeadTeacherEvaluation computeHeadTeacherEvaluation(const RptSettings &s, const EvalOptions &o,
                                                   const Progress &progress)
{
    const QVector<qint16> &classes = s.classes;
    const QStringList &subjects = s.subjects;
    // Refused before the progress display is touched; the table layout also needs at least one of
    // each.
    if (classes.isEmpty() || subjects.isEmpty())
        throw AppError(QStringLiteral("没有选定班级或科目，报表无法生成。"));
    const bool cross = o.form == EvalForm::Cross;
    const QualityExtras &x = o.extras;
    const Exam exam = s.exam();
    const int N = int(classes.size()), S = int(subjects.size());

    HeadTeacherEvaluation m;
    m.gradeName = s.gradeName;
    m.subjects = subjects;
    QStringList segStart, segEnd;
    // Unused rows are skipped, so G and the segment captions count the used ones only.
    for (const SegmentRow &row : x.segments)
        if (row.used()) {
            segStart << singleText(row.start);
            segEnd << singleText(row.end);
            m.segmentCaptions << segmentCaption(segStart.back(), segEnd.back(), x.inPoints);
        }
    const int G = int(segStart.size());

    QStringList names;
    getABCDENames(names);
    // Padded so that the four reads below stay in range when fewer names are set.
    while (names.size() < 4)
        names << QString();
    // Passed with each fourth-level count: false only when that level is named 低分, true for any
    // other name.
    const bool fourthAbove = names[3] != QStringLiteral("低分");
    for (size_t l = 0; l < 4; ++l)
        m.levelCaptions[l] = names[qsizetype(l)] + (x.asCounts ? QStringLiteral("人数") : QStringLiteral("率%"));

    const ProgressEnd end{progress};
    progress.setVisible(true);
    const bool again = s.calcAgain;
    if (again)
        for (int v = 61; v <= 66; ++v)
            progress.setValue(v);
    auto columnProgress = [&](int i) {
        // With recalculation the columns move the bar from 66 to 96, otherwise from 0 to 100. For
        // four classes the first column shows 72 or 20.
        progress.setValue(again ? 66 + 30.0 * i / (N + 1) : 100.0 * i / (N + 1));
    };

    std::vector<Tally> gradeBlocks(static_cast<size_t>(S));
    // Indexed by subject, then by used segment, and filled while the classes are walked.
    std::vector<std::vector<qint64>> gradeSegments(size_t(S), std::vector<qint64>(size_t(G), 0));
    Tally gradeEval;
    qint64 sizeSum = 0;

    for (int i = 0; i < N; ++i) {
        columnProgress(i + 1);
        const int c = classes[i];
        EvalColumn col;
        col.label = overviewClassLabel(c, s.chineseClsName);
        col.headTeacher = getBanZhurenOfCls(exam.year, exam.grade, c);
        const qint32 size = countTongjiStudents(exam, c, QString());
        sizeSum += size;
        col.size = count(size);

        Tally own; // over the class's subjects but "总分"
        for (int k = 0; k < S; ++k) {
            const QString &subject = subjects[k];
            const SubDim d = getSubDim(exam.year, exam.grade, subject);
            const Tally t = classTally(exam, c, subject, d, cross, fourthAbove);
            EvalBlock b = blockOf(t, x.asCounts);
            b.teacher = getSubTeacherOfCls(exam.year, exam.grade, c, subject);
            // Read by used segment below, so the counts must come in the order of the captions and
            // leave unused rows out.
            const QVector<qint32> inSegments =
                segmentCounts(exam, c, subject, x.segments, x.inPoints, d.maxs);
            for (int g = 0; g < G; ++g) {
                const qint32 z = inSegments[g];
                gradeSegments[size_t(k)][size_t(g)] += z;
                b.segments << count(z);
            }
            col.blocks.push_back(std::move(b));
            gradeBlocks[size_t(k)].add(t);
            // A class's own figures leave out 总分 alone, while the grade's also leave out 总分一 and
            // 总分二, so the two can rest on different subjects.
            if (subject != kTotal)
                own.add(t);
            if (!isStoredTotal(subject))
                gradeEval.add(t);
        }

        ClassEvaluation e;
        e.cls = c;
        // The measures are kept as numbers for the weighting: a plain average, then fractions from
        // 0 to 1, so 60 of 80 sittings is 0.75. A class where nobody sat gets 0 throughout.
        e.items[0] = own.sat > 0 ? float(double(own.sum) / double(own.sat)) : 0.0f;
        for (size_t l = 0; l < 4; ++l)
            e.items[l + 1] = own.sat > 0 ? float(double(own.levels[l]) / double(own.sat)) : 0.0f;
        m.evaluations.push_back(e);
        col.bottom[7] = col.headTeacher;
        col.bottom[6] = overviewAverage(own.sum, own.sat);
        for (size_t l = 0; l < 4; ++l)
            col.bottom[5 - l] = overviewRate(own.levels[l], own.sat);
        m.columns.push_back(std::move(col));
    }

    columnProgress(N + 1);
    // Appended after all classes, which keeps class i at column i and "合计" last, as the document
    // expects.
    m.columns.push_back(totalColumn(gradeBlocks, gradeSegments, sizeSum, gradeEval, x.asCounts));
    rankClasses(exam, o.rows, m);
    return m;
}
