/*
 * Builds the overview table as a document from exam counts and saves it. OverviewPlan first checks
 * the selection and fixes the table's dimensions; the table is then made, captioned and filled,
 * first with the class rows and then with one block per subject. The functions that fill it share
 * the plan's row and column arithmetic, so a change to the layout has to be made in all of them.
 * Both forms take the same path and part only where the levels are counted.
 */
#include "OverviewDocument.h"

#include "core/Selections.h"
#include "core/Totals.h"
#include "platform/base/AppError.h"
#include "platform/document/DocTable.h"
#include "reports/framework/DocColumns.h"
#include "reports/framework/NumberFormat.h"
#include "reports/framework/ReportDocument.h"
#include "reports/framework/StatsCounts.h"
#include "reports/framework/StatsData.h"
#include "reports/framework/StatsExtremes.h"
#include "reports/quality/QualityJob.h"

#include <memory>
#include <vector>

namespace {

const QString kTotal = QStringLiteral("总分");

// The six font attributes of a box; the document keeps no colour of it.
DocFont boxFont(const RptTextStyle &style)
{
    DocFont f = docFont(style);
    f.color.clear();
    return f;
}

// The table addressed as it was made: rows and columns from 1, a merged
// cell by its first column. Every text goes in with the table font.
struct OverviewTable {
    // Callers count rows and columns from 1 while DocTable counts from 0; put is the one place
    // that converts.
    DocTable table;
    DocFont font;

    void put(int row, int column, const QString &text)
    {
        table.cell(row - 1, column - 1).setText(text, font);
    }
};

// The deviation to two decimals without trailing zeros: 12.35, 10, 0.46.
QString deviationText(float d)
{
    // The value is rounded by way of text: formatted to two decimals, parsed back and printed
    // again, which drops a trailing zero.
    return singleText(formatNum(d, QStringLiteral("###.0#")).toFloat());
}

QString shareText(qint64 count, qint64 students, const QString &pattern)
{
    // The caller must rule out zero students. With 9 of 40 the result is 900 / 40 = 22.5 before
    // formatting.
    return formatNum(double(count * 100) / double(students), pattern);
}

// Ends the progress at 0 and hidden however the writer ends.
struct ProgressReset {
    // Holds a reference, so the Progress must outlive this guard. The work sits in the destructor
    // so that it also runs when an exception leaves the scope.
    const Progress &progress;
    ~ProgressReset()
    {
        progress.setValue(0);
        progress.setVisible(false);
    }
};

// What every part of the table reads.
struct OverviewPlan {
    // Settings and options are held by reference, so a plan is valid only as long as both of them
    // live.
    const RptSettings &s;
    const QualityExtras &x;
    bool cross = false;
    Exam exam;
    int C = 0, S = 0; // classes, subjects
    // The used segments in the dialog's order, without gaps.
    QStringList segStart, segEnd;
    int K = 0;
    QStringList levelNames;
    bool notDiFen = false;
    int R = 0; // the rows
    int G = 0; // the grade column

    OverviewPlan(OverviewForm form, const RptSettings &settings, const QualityExtras &extras)
        : s(settings), x(extras), cross(form == OverviewForm::Cross), exam(settings.exam()),
          C(int(settings.classes.size())), S(int(settings.subjects.size()))
    {
        // Later code divides by S and lays out columns from C, so an empty selection stops here,
        // before any table exists.
        if (C == 0 || S == 0)
            throw AppError(QStringLiteral("没有选定班级或科目，报表无法生成。"));
        for (const SegmentRow &row : x.segments)
            if (row.used()) {
                segStart << singleText(row.start);
                segEnd << singleText(row.end);
            }
        K = int(segStart.size());
        getABCDENames(levelNames);
        // Four level rows are written whatever the number of names, so missing names become empty
        // captions.
        while (levelNames.size() < 4)
            levelNames << QString();
        // True for any fourth name other than this one, a padded empty name included; it is handed
        // to the counters of the fourth level.
        notDiFen = levelNames[3] != QStringLiteral("低分");
        // Four head rows, 14 rows per subject and eight failed-subject rows. With S = 3 that is
        // 54: the blocks start at rows 5, 19 and 33, the last ends at 46, and rows 47 to 54 hold
        // the failed subjects.
        R = 14 * S + 12;
        // Two caption columns come first, so class k stands in column k + 3. With 10 classes they
        // fill columns 3 to 12 and the grade gets 13.
        G = C + 3;
    }
};

// The table with its widths and merges: a heading row over the classes,
// the captions' two columns joined in the head rows and the failed-subject
// rows.
OverviewTable overviewTable(const OverviewPlan &p, double widthCm)
{
    OverviewTable t{DocTable(p.R, p.C + 3, widthCm), boxFont(p.s.dataStyle)};
    t.table.setColumnWidth(0, t.table.columnWidth(0) * 0.8);
    t.table.setColumnWidth(1, t.table.columnWidth(1) * 1.3);
    t.table.merge(0, 2, 0, p.C + 2);
    for (int r : {1, 2, 3, 4})
        t.table.merge(r - 1, 0, r - 1, 1);
    // These are the last eight rows, R - 7 to R, which belong to no subject and so need no second
    // caption column.
    for (int r = p.R; r >= p.R - 7; --r)
        t.table.merge(r - 1, 0, r - 1, 1);
    return t;
}

void putCaptions(OverviewTable &t, const OverviewPlan &p)
{
    t.put(1, 1, QStringLiteral("年级"));
    t.put(1, 3, p.s.gradeName);
    t.put(2, 1, QStringLiteral("班级"));
    t.put(3, 1, QStringLiteral("班主任"));
    t.put(4, 1, QStringLiteral("班生数"));
    const QString levelSuffix = p.x.asCounts ? QStringLiteral("人数") : QStringLiteral("率%");
    for (int si = 0; si < p.S; ++si) {
        // The block's rows are fixed: four figures from b, four levels from b + 4 and the segments
        // from b + 8. That leaves room for six segments; the rows of unused ones stay empty.
        const int b = 5 + 14 * si;
        t.put(b, 1, p.s.subjects[si]);
        t.put(b, 2, QStringLiteral("到考人数"));
        t.put(b + 1, 2, QStringLiteral("科任老师"));
        t.put(b + 2, 2, QStringLiteral("平均分"));
        t.put(b + 3, 2, QStringLiteral("标准差"));
        for (int l = 0; l < 4; ++l)
            t.put(b + 4 + l, 2, p.levelNames[l] + levelSuffix);
        for (int e = 0; e < p.K; ++e)
            t.put(b + 8 + e, 2, segmentCaption(p.segStart[e], p.segEnd[e], p.x.inPoints));
    }
    static const char16_t *const failedCaptions[8] = {u"各科均及格人数", u"各科均及格比率%", u"一科不及格人数",
                                                      u"一科不及格比率%", u"二科不及格人数", u"二科不及格比率%",
                                                      u"三科不及格人数", u"三科不及格比率%"};
    for (int i = 0; i < 8; ++i)
        t.put(p.R - 7 + i, 1, QString::fromUtf16(failedCaptions[i]));
}

// The head rows (class, head teacher, students) and the failed-subject
// rows of every class, and the grade's sums of them.
void putClassRows(OverviewTable &t, const OverviewPlan &p)
{
    const int C = p.C, R = p.R, G = p.G;
    std::vector<qint64> clsStuNums(size_t(C), 0);
    // Four counts per class in one flat array: class k with n failed subjects is at k * 4 + n, so
    // k = 1, n = 2 is element 6.
    std::vector<qint64> clsFailNums(size_t(C) * 4, 0);
    for (int k = 0; k < C; ++k) {
        const int c = p.s.classes[k], col = k + 3;
        t.put(3, col, getBanZhurenOfCls(p.exam.year, p.exam.grade, c));
        t.put(2, col, overviewClassLabel(c, p.s.chineseClsName));
        const qint64 students = clsStuNums[size_t(k)] = countTongjiStudents(p.exam, c, QString());
        t.put(4, col, QString::number(students));
        // n is the number of failed subjects, 0 meaning that all were passed. Each n takes two
        // rows, the count at R - 7 + 2n and its share below it.
        for (int n = 0; n < 4; ++n) {
            const qint64 failed = clsFailNums[size_t(k) * 4 + size_t(n)] = countFailureSubsInCls(p.exam, c, n);
            t.put(R - 7 + 2 * n, col, QString::number(failed));
            t.put(R - 6 + 2 * n, col,
                  students > 0 ? shareText(failed, students, QStringLiteral("#0.0#")) : QStringLiteral("0.0"));
        }
    }
    // The grade column covers the classes in the settings, not every class of the grade. Its
    // shares are worked out from the sums: 2 of 40 and 6 of 60 give 8 of 100, thus 8%, where the
    // mean of the two shares would be 7.5%.
    qint64 gradeStudents = 0;
    for (qint64 n : clsStuNums)
        gradeStudents += n;
    t.put(2, G, QStringLiteral("总计"));
    t.put(4, G, QString::number(gradeStudents));
    for (int n = 0; n < 4; ++n) {
        qint64 failed = 0;
        for (int k = 0; k < C; ++k)
            failed += clsFailNums[size_t(k) * 4 + size_t(n)];
        t.put(R - 7 + 2 * n, G, QString::number(failed));
        t.put(R - 6 + 2 * n, G,
              gradeStudents > 0 ? shareText(failed, gradeStudents, QStringLiteral("##0.0#")) : QStringLiteral("0"));
    }
}

// One subject's block: its figures per class, then the grade's.
void putSubjectBlock(OverviewTable &t, const OverviewPlan &p, int si)
{
    const RptSettings &s = p.s;
    const Exam &exam = p.exam;
    const int K = p.K, G = p.G;
    auto levelText = [&](qint64 count, qint64 scored) {
        return p.x.asCounts ? QString::number(count) : overviewRate(count, scored);
    };
    const QString &subject = s.subjects[si];
    const int b = 5 + 14 * si;
    // One set of limits per subject serves every class, which is what allows the classes' level
    // counts to be added up.
    const SubDim d = getSubDim(exam.year, exam.grade, subject);

    qint64 gradeScored = 0, gradeLevels[4] = {0, 0, 0, 0};
    float gradeSum = 0;
    std::vector<qint64> gradeSegments(size_t(K), 0);
    for (int k = 0; k < p.C; ++k) {
        const int c = s.classes[k], col = k + 3;
        const qint32 scored = countScoredStudents(exam, c, subject);
        t.put(b, col, QString::number(scored));
        t.put(b + 1, col, getSubTeacherOfCls(exam.year, exam.grade, c, subject));
        const float sum = sumSubScores(exam, c, subject);
        t.put(b + 2, col, overviewAverage(sum, scored));
        // Deviations cannot be added up like the counts, so each is asked for separately: here for
        // class c, and further down with class 0 for the grade column. Both calls pass the classes
        // left out, so s.unselClasses must be filled beforehand.
        t.put(b + 3, col, deviationText(getStdDev(exam, subject, s.unselClasses, c)));
        gradeScored += scored;
        gradeSum += sum;

        qint32 levels[4];
        levels[0] = countEsInCls(exam, c, subject, d.es);
        // The cross counts overlap, the band counts do not, which is why the latter also take the
        // limit of the level above. With lines at 90 and 80, a score of 95 counts in the first two
        // levels of the cross form but in the first alone of the segment form.
        if (p.cross) {
            levels[1] = countLiangInCls(exam, c, subject, d.liang);
            levels[2] = countJigeInCls(exam, c, subject, d.jige);
            levels[3] = countLowsInCls(exam, c, subject, d.lows, p.notDiFen);
        } else {
            levels[1] = countLiangBandInCls(exam, c, subject, d.liang, d.es);
            levels[2] = countJigeBandInCls(exam, c, subject, d.jige, d.liang);
            levels[3] = countLowsBandInCls(exam, c, subject, d.lows, d.jige, p.notDiFen);
        }
        for (int l = 0; l < 4; ++l) {
            gradeLevels[l] += levels[l];
            t.put(b + 4 + l, col, levelText(levels[l], scored));
        }
        // All segment rows go in, used or not, yet the result is read by the position among the
        // used ones. It must therefore keep the order of segStart, or counts would land under the
        // wrong caption.
        const QVector<qint32> inSegments = segmentCounts(exam, c, subject, p.x.segments, p.x.inPoints, d.maxs);
        for (int e = 0; e < K; ++e) {
            const qint32 n = inSegments[e];
            gradeSegments[size_t(e)] += n;
            t.put(b + 8 + e, col, QString::number(n));
        }
    }
    // The grade column adds up the classes; only its deviation is its own.
    t.put(b, G, QString::number(gradeScored));
    t.put(b + 2, G, overviewAverage(gradeSum, gradeScored));
    t.put(b + 3, G, deviationText(getStdDev(exam, subject, s.unselClasses, 0)));
    // Rates of the grade use the summed counts over the summed scored students, so large classes
    // weigh more than small ones.
    for (int l = 0; l < 4; ++l)
        t.put(b + 4 + l, G, levelText(gradeLevels[l], gradeScored));
    for (int e = 0; e < K; ++e)
        t.put(b + 8 + e, G, QString::number(gradeSegments[size_t(e)]));
}

} // namespace

DocxWriter overviewDocument(OverviewForm form, const RptSettings &s, const QualityExtras &x, const Progress &progress)
{
    // The plan comes before the progress is touched, so an empty selection throws without the bar
    // having been shown.
    const OverviewPlan p(form, s, x);

    double shown = 0; // the bar's value, where the subject loop starts from
    // Passes everything on to the caller's progress and notes the last value on the way, since the
    // subject loop starts from it.
    const Progress bar{progress.visible, [&](double v) {
                           shown = v;
                           progress.setValue(v);
                       }};
    const ProgressReset reset{progress};
    bar.setVisible(true);
    // Recounted failed subjects are this document's own: the stored counts
    // stay as they are.
    std::unique_ptr<stats::WorkingField> failures;
    // The working field has to exist while putClassRows counts the failed subjects. Its owner is
    // therefore declared outside this block and lives until the function returns.
    if (s.calcAgain) {
        // The total is a block of the table, never a failed subject.
        QStringList failureSubjects = s.subjects;
        failureSubjects.removeAll(kTotal);
        failures = std::make_unique<stats::WorkingField>(p.exam, QStringLiteral("FailureSubs"),
                                                         workingFailureSubs(p.exam, failureSubjects));
    }

    DocxWriter doc;
    doc.setPage(docPage(s));
    doc.addParagraph(s.titleStyle.text, boxFont(s.titleStyle), DocAlign::Center);
    OverviewTable t = overviewTable(p, doc.textWidthCm());
    putCaptions(t, p);
    putClassRows(t, p);
    const double p0 = shown;
    for (int si = 0; si < p.S; ++si) {
        // Shares what is left of the bar equally among the subjects: from 0 with four subjects it
        // shows 25, 50, 75 and 100, each before its block is filled.
        bar.setValue(double(float((100 - p0) * (si + 1) / p.S + p0)));
        putSubjectBlock(t, p, si);
    }

    // Too many classes for the page's width: the table continues on further
    // pages by columns, its two caption columns on each.
    addTableByColumns(doc, t.table, 2);
    return doc;
}

namespace {

QString writeOverview(OverviewForm form, const QString &file, const RptSettings &s, const QualityExtras &x,
                      const Progress &progress)
{
    // The guard inside overviewDocument does not exist yet when the plan rejects a selection; this
    // one covers that case and a failing save.
    const ProgressReset reset{progress}; // after the save
    const DocxWriter doc = overviewDocument(form, s, x, progress);
    return doc.save(file);
}

} // namespace

QString writeJiaoxueZhiliangWord(const QString &file, const RptSettings &s, const QualityExtras &x,
                                 const Progress &progress)
{
    return writeOverview(OverviewForm::Cross, file, s, x, progress);
}

QString writeJiaoxueZhiliangWordEX(const QString &file, const RptSettings &s, const QualityExtras &x,
                                   const Progress &progress)
{
    return writeOverview(OverviewForm::Segment, file, s, x, progress);
}

// Must run before an overview dialog is constructed, because the dialog looks for its writer in
// its constructor. The lambdas drop the returned path.
void installOverviewDocumentWriters()
{
    setOverviewDocumentWriter(OverviewForm::Cross, [](const QString &file, const RptSettings &s,
                                                      const QualityExtras &x, const Progress &progress) {
        writeJiaoxueZhiliangWord(file, s, x, progress);
    });
    setOverviewDocumentWriter(OverviewForm::Segment, [](const QString &file, const RptSettings &s,
                                                        const QualityExtras &x, const Progress &progress) {
        writeJiaoxueZhiliangWordEX(file, s, x, progress);
    });
}
