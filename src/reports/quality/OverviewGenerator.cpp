#include "OverviewGenerator.h"
#include "reports/framework/TableCells.h"
#include "reports/framework/ReportTitles.h"

#include "core/RankQueries.h"
#include "core/Selections.h"
#include "core/Totals.h"
#include "db/Globals.h"
#include "platform/base/AppError.h"
#include "platform/canvas/ReportCanvas.h"
#include "reports/framework/StatsCounts.h"
#include "reports/framework/StatsData.h"
#include "reports/framework/TableColumns.h"

#include <memory>
#include <vector>

namespace {

const QString kTotal = QStringLiteral("总分");

QString countText(qint64 n)
{
    return QString::number(n);
}

// What the overview's steps share: the choices and texts read once, the
// table's measures, and what every class column keeps for the grade column.
struct Overview {
    const RptSettings &s;
    const QualityExtras &x;
    const Progress &progress;
    bool cross = true;
    Exam exam;
    int N = 0, S = 0, G = 0; // classes, subjects, printed segments
    QStringList segStart, segEnd;
    std::vector<QStringList> teachers; // per class, per subject
    QStringList headTeachers;          // per class
    QString countSuffix;
    QStringList abcdeNames;
    QString rowCaptions[3] = {QStringLiteral("到考人数"), QStringLiteral("科任老师"), QStringLiteral("平均分")};
    bool fourthLevelAbove = false;

    // Measures: the table W wide (the page's width unless it continues by
    // columns), the page part H high, the columns C wide and cut into pages
    // as cols says, the subject blocks placed by blocks, pages span apart.
    float W = 0, H = 0, C = 0;
    TableColumns cols;
    SubjectBlocks blocks;
    double span = 0;
    // Where the grid's rulings put the class columns.
    double left0 = 2170, top0 = 110, bottom0 = 0, headTop = 380;

    // Per class (and subject, and segment): what the grade column adds up.
    std::vector<qint32> clsStuCount, clsDaoKaoCount, clsEsCount, clsLiangCount, clsJigeCount, clsLowsCount;
    std::vector<float> clsScoreSum;
    std::vector<qint32> clsFenShuDuanCount, clsFailureCount;

    Overview(OverviewForm form, const RptSettings &settings, const QualityExtras &extras, const Progress &p)
        : s(settings), x(extras), progress(p), cross(form == OverviewForm::Cross), exam(settings.exam())
    {
    }

    size_t at(int c, int k) const { return size_t(c) * size_t(S) + size_t(k); }
    size_t segAt(int seg, int k, int c) const { return (size_t(seg) * size_t(S) + size_t(k)) * size_t(N) + size_t(c); }
    // The top of row r of the block of subject k (from 1).
    float rowTop(int k, int r) const { return blocks.rowTop(k - 1, r); }
    void step(double value) const
    {
        if (s.calcAgain)
            progress.setValue(value);
    }
};

// The segments printed, the subject teachers and the level names: read once.
void readTexts(Overview &o)
{
    for (const SegmentRow &row : o.x.segments)
        if (row.used()) {
            o.segStart << singleText(row.start);
            o.segEnd << singleText(row.end);
        }
    o.G = int(o.segStart.size());
    o.teachers.resize(size_t(o.N));
    for (int c = 0; c < o.N; ++c) {
        o.headTeachers << getBanZhurenOfCls(o.exam.year, o.exam.grade, o.s.classes[c]);
        for (const QString &X : o.s.subjects)
            o.teachers[size_t(c)] << getSubTeacherOfCls(o.exam.year, o.exam.grade, o.s.classes[c], X);
    }
    o.countSuffix = o.x.asCounts ? QStringLiteral("人数") : QStringLiteral("率%");
    getABCDENames(o.abcdeNames);
    while (o.abcdeNames.size() < 4)
        o.abcdeNames << QString();
    o.fourthLevelAbove = o.abcdeNames[3] != QStringLiteral("低分");
}

// The columns share the page right of the captions; columns narrower than
// their texts at the smallest size (figures on one line, names in two)
// keep the width those need, and the table continues on further pages by
// columns, the captions on each.
void fitColumns(Overview &o)
{
    const CanvasFont cellFont = cellStyle(o.s.dataStyle, true, CanvasAlign::Center).font;
    ColumnsNeed need;
    need.note(cellFont, QStringLiteral("100.00"));
    need.note(cellFont, QStringLiteral("合计"));
    for (int c = 0; c < o.N; ++c) {
        need.note(cellFont, overviewClassLabel(o.s.classes[c], o.s.chineseClsName));
        // The head teacher's row is one 280-twip line high.
        need.noteInHeight(cellFont, o.headTeachers[c], 280);
        for (const QString &name : o.teachers[size_t(c)])
            need.noteWrapped(cellFont, name, 2);
    }
    o.cols = TableColumns::fit(o.N + 1, o.C, 2070, o.W, need.least);
    o.C = float(o.cols.width);
    if (o.cols.pages > 1)
        o.W = 2070.0f + float(o.N + 1) * o.C;
}

// Subject blocks whose rows come out lower than their texts at the
// smallest size continue on further pages, a few blocks to a page or a
// block in pieces, the head and failed-subject rows repeated on each.
void fitBlocks(Overview &o)
{
    const RptSettings &s = o.s;
    const CanvasFont headFont = s.headerStyle.font, dataFont = s.dataStyle.font,
                     cellFont = cellStyle(s.dataStyle, true, CanvasAlign::Center).font;
    RowsNeed need;
    for (const QString &X : s.subjects)
        need.note(headFont, getVerticalText(X), 600, o.G + 7);
    for (int r = 0; r < 7; ++r)
        need.note(cellFont, r < 3 ? o.rowCaptions[r] : o.abcdeNames[r - 3] + o.countSuffix, 1470);
    if (o.G > 0)
        need.note(dataFont, getVerticalText(QStringLiteral("分数段")), 600, o.G);
    for (int seg = 0; seg < o.G; ++seg)
        need.note(cellFont, segmentCaption(o.segStart[seg], o.segEnd[seg], o.x.inPoints), 870);
    need.note(cellFont, QStringLiteral("100.00"), o.C);
    for (const QStringList &names : o.teachers)
        for (const QString &name : names)
            need.note(cellFont, name, o.C);
    o.span = o.H + 200; // the detail's stretch per page
    o.blocks = SubjectBlocks::fit(o.S, o.G + 7, o.H - 3360.0f, need.least, o.span);
}

void startCounts(Overview &o)
{
    const size_t n = size_t(o.N), cs = n * size_t(o.S);
    o.clsStuCount.assign(n, 0);
    for (auto *v : {&o.clsDaoKaoCount, &o.clsEsCount, &o.clsLiangCount, &o.clsJigeCount, &o.clsLowsCount})
        v->assign(cs, 0);
    o.clsScoreSum.assign(cs, 0);
    o.clsFenShuDuanCount.assign(size_t(o.G) * cs, 0);
    o.clsFailureCount.assign(4 * n, 0);
}

// Title, subtitle with the date, footnote and the table's code, as every
// report has them; only the segment form names its title.
void layPageParts(const Overview &o, ReportCanvas &rpt)
{
    layoutPageTitles(rpt, o.s, o.cross ? QStringLiteral("(表七.样式①)共 1 页") : QStringLiteral("(表七.样式②)共 1 页"),
                     0, o.s.printWidth);
    if (o.cross)
        rpt.PageHeader().label(QStringLiteral("mainTitle"))->Name.clear();
}

// The outer frame and the rulings of the head rows, the failed-subject rows
// and the caption columns; the grid's corners are read back from them.
void layFrame(Overview &o, ReportCanvas &rpt)
{
    CanvasSection &detail = rpt.Detail();
    const RptLineStyle &inner = o.s.innerLineStyle;
    const float W = o.W, H = o.H;
    if (!o.s.omitFrameShape) {
        addFrameShape(rpt, o.s);
        detail.shape(QStringLiteral("ShapeWaiKuang"))->Width = W; // round every column
        addInnerLine(detail, inner, 115, 380, W + 85, 380, QStringLiteral("lneTop"));
        o.step(61);
        for (int k = 2; k <= 4; ++k)
            addInnerLine(detail, inner, 115, k * 280 + 100, W + 85, k * 280 + 100);
        for (int k = 1; k <= 7; ++k)
            addInnerLine(detail, inner, 115, (H + 100) - k * 280, W + 85, (H + 100) - k * 280);
        o.step(62);
        addInnerLine(detail, inner, 115, H - 2140, W + 85, H - 2140, QStringLiteral("lneBottom"));
        addInnerLine(detail, inner, 2170, 110, 2170, 110 + H - 25, QStringLiteral("lneleft"));
        addInnerLine(detail, inner, 700, 1220, 700, 1220 + H - 3360 - 10, QStringLiteral("lneinnerleft"));
    }

    // Positions are read back from the rulings, as the grid is fixed by them.
    const CanvasLine *lneleft = detail.line(QStringLiteral("lneleft"));
    const CanvasLine *lneTop = detail.line(QStringLiteral("lnetop"));
    o.left0 = lneleft ? lneleft->X1 : 2170;
    o.top0 = lneleft ? lneleft->Y1 : 110;
    o.bottom0 = lneleft ? lneleft->Y2 : H + 85;
    o.headTop = lneTop ? lneTop->Y1 : 380;
}

// The grade over the class columns, the captions of the head rows and of
// the failed-subject rows, and the grade column's heading.
void layHeads(const Overview &o, const CanvasTable &table)
{
    const RptTextStyle &head = o.s.headerStyle, &data = o.s.dataStyle;
    table.cell(o.s.gradeName, o.left0, o.top0, o.W - 2070, 280, cellStyle(head, false, CanvasAlign::Center));
    o.step(63);
    const char16_t *const headCaptions[4] = {u"年  级", u"班  级", u"班主任", u"班生数"};
    for (int r = 0; r < 4; ++r)
        table.cell(QString::fromUtf16(headCaptions[r]), o.left0 - 2070, o.top0 + r * 280, 2070, 280,
                   cellStyle(head, false, CanvasAlign::Center));
    o.step(64);
    for (int j = 1; j <= 8; ++j)
        table.cell(getFailureItemName(j), o.left0 - 2070, o.bottom0 - j * 280, 2070, 280,
                   cellStyle(head, true, CanvasAlign::Left));
    o.step(65);
    table.cell(QStringLiteral("合计"), double(o.N) * o.C + 2170, 380, o.C, 280, cellStyle(data, true, CanvasAlign::Center));
    o.step(66);
}

// A figure of column i (from 1, N + 1 the grade's).
void bodyCell(const Overview &o, const CanvasTable &table, int i, double top, double height, const QString &caption)
{
    table.cell(caption, o.left0 + double(i - 1) * o.C, top, o.C, height, cellStyle(o.s.dataStyle, true, CanvasAlign::Center));
}

// A teacher's name in column i: whole, set smaller where it must be.
void nameCell(const Overview &o, const CanvasTable &table, int i, double top, double height, const QString &name)
{
    table.cell(name, o.left0 + double(i - 1) * o.C, top, o.C, height,
               cellStyle(o.s.dataStyle, true, CanvasAlign::Center).keptWhole());
}

// The failed-subject cells of a column, rate before count (item j odd: rate).
template <class CountOf>
void failedCells(const Overview &o, const CanvasTable &table, int i, CountOf countOf, qint64 divisor)
{
    for (int j = 1; j <= 8; ++j) {
        const int n = 3 - (j - 1) / 2;
        const qint64 count = countOf(n);
        bodyCell(o, table, i, o.bottom0 - j * 280, 280, j % 2 ? overviewRate(count, divisor) : countText(count));
    }
}

// The column of class i (from 1): its head rows, failed-subject rows and
// every subject block, each figure kept for the grade column.
void layClassColumn(Overview &o, const CanvasTable &table, int i)
{
    const RptSettings &s = o.s;
    const QualityExtras &x = o.x;
    const Exam &exam = o.exam;
    const int c = i - 1, N = o.N, K = s.classes[c];
    const float R = o.blocks.rowHeight;
    addInnerLine(table.section(), s.innerLineStyle, o.left0 + double(i) * o.C, o.headTop, o.left0 + double(i) * o.C,
                 o.bottom0);
    bodyCell(o, table, i, o.headTop, 280, overviewClassLabel(K, s.chineseClsName));
    nameCell(o, table, i, o.headTop + 280, 280, o.headTeachers[c]);
    o.clsStuCount[size_t(c)] = countTongjiStudents(exam, K, QString());
    bodyCell(o, table, i, o.headTop + 560, 280, countText(o.clsStuCount[size_t(c)]));

    for (int n = 0; n <= 3; ++n)
        o.clsFailureCount[size_t(n) * size_t(N) + size_t(c)] = countFailureSubsInCls(exam, K, n);
    failedCells(
        o, table, i, [&](int n) { return qint64(o.clsFailureCount[size_t(n) * size_t(N) + size_t(c)]); },
        o.clsStuCount[size_t(c)]);

    for (int k = 1; k <= o.S; ++k) {
        const QString &X = s.subjects[k - 1];
        const SubDim d = getSubDim(exam.year, exam.grade, X);
        const size_t a = o.at(c, k - 1);
        const auto top = [&](int r) { return o.rowTop(k, r); };
        const qint32 A = countScoredStudents(exam, K, X);
        o.clsDaoKaoCount[a] = A;
        bodyCell(o, table, i, top(0), R, countText(A));
        nameCell(o, table, i, top(1), R, o.teachers[size_t(c)][k - 1]);
        o.clsScoreSum[a] = sumSubScores(exam, K, X);
        bodyCell(o, table, i, top(2), R, overviewAverage(o.clsScoreSum[a], A));
        o.clsEsCount[a] = countEsInCls(exam, K, X, d.es);
        if (o.cross) {
            o.clsLiangCount[a] = countLiangInCls(exam, K, X, d.liang);
            o.clsJigeCount[a] = countJigeInCls(exam, K, X, d.jige);
            o.clsLowsCount[a] = countLowsInCls(exam, K, X, d.lows, o.fourthLevelAbove);
        } else {
            o.clsLiangCount[a] = countLiangBandInCls(exam, K, X, d.liang, d.es);
            o.clsJigeCount[a] = countJigeBandInCls(exam, K, X, d.jige, d.liang);
            o.clsLowsCount[a] = countLowsBandInCls(exam, K, X, d.lows, d.jige, o.fourthLevelAbove);
        }
        const qint32 levels[4] = {o.clsEsCount[a], o.clsLiangCount[a], o.clsJigeCount[a], o.clsLowsCount[a]};
        for (int r = 0; r < 4; ++r)
            bodyCell(o, table, i, top(3 + r), R, x.asCounts ? countText(levels[r]) : overviewRate(levels[r], A));
        const QVector<qint32> inSegments = segmentCounts(exam, K, X, x.segments, x.inPoints, d.maxs);
        for (int seg = 0; seg < o.G; ++seg) {
            const qint32 z = inSegments[seg];
            o.clsFenShuDuanCount[o.segAt(seg, k - 1, c)] = z;
            bodyCell(o, table, i, top(7 + seg), R, countText(z));
        }
    }
}

// One subject block's captions and rulings, with the grade's figures.
void layGradeBlock(const Overview &o, const CanvasTable &table, int k)
{
    const int N = o.N, G = o.G, i = N + 1;
    QStringList captions;
    for (int r = 1; r <= 7; ++r)
        captions << (r <= 3 ? o.rowCaptions[r - 1] : o.abcdeNames[r - 4] + o.countSuffix);
    for (int seg = 0; seg < G; ++seg)
        captions << segmentCaption(o.segStart[seg], o.segEnd[seg], o.x.inPoints);
    layBlockCaptions(table, o.blocks, k - 1, o.s.subjects[k - 1], captions, o.s, o.W + 85);
    if (G == 0) {
        // The overview keeps its segment caption, with no height.
        const float bottom = o.rowTop(k, 6) + o.blocks.rowHeight;
        addInnerLine(table.section(), o.s.innerLineStyle, 1300, bottom, 1300, bottom);
        table.cell(getVerticalText(QStringLiteral("分数段")), 700, bottom, 600, 0,
                   cellStyle(o.s.dataStyle, false, CanvasAlign::Center));
    }

    const float R = o.blocks.rowHeight;
    qint64 AG = 0, levelSum[4] = {0, 0, 0, 0};
    float scoreSum = 0;
    for (int c = 0; c < N; ++c) {
        const size_t a = o.at(c, k - 1);
        AG += o.clsDaoKaoCount[a];
        scoreSum += o.clsScoreSum[a];
        levelSum[0] += o.clsEsCount[a];
        levelSum[1] += o.clsLiangCount[a];
        levelSum[2] += o.clsJigeCount[a];
        levelSum[3] += o.clsLowsCount[a];
    }
    checked32(AG);
    for (int r = 1; r <= 7; ++r) {
        QString figure;
        if (r == 1)
            figure = countText(AG);
        else if (r == 3)
            figure = overviewAverage(scoreSum, AG);
        else if (r >= 4) {
            const qint64 n = checked32(levelSum[r - 4]);
            figure = o.x.asCounts ? countText(n) : overviewRate(n, AG);
        }
        bodyCell(o, table, i, o.rowTop(k, r - 1), R, figure);
    }
    for (int seg = 1; seg <= G; ++seg) {
        qint64 z = 0;
        for (int c = 0; c < N; ++c)
            z += o.clsFenShuDuanCount[o.segAt(seg - 1, k - 1, c)];
        bodyCell(o, table, i, o.rowTop(k, 6 + seg), R, countText(checked32(z)));
    }
}

// The grade column: sums of what the classes kept, no query; with the
// subject blocks' captions.
void layGradeColumn(const Overview &o, const CanvasTable &table)
{
    const int N = o.N, i = N + 1;
    qint64 sizeSum = 0;
    for (qint32 n : o.clsStuCount)
        sizeSum += n;
    bodyCell(o, table, i, 940, 280, countText(checked32(sizeSum)));
    failedCells(
        o, table, i,
        [&](int n) {
            qint64 t = 0;
            for (int c = 0; c < N; ++c)
                t += o.clsFailureCount[size_t(n) * size_t(N) + size_t(c)];
            return qint64(checked32(t));
        },
        sizeSum);
    for (int k = 1; k <= o.S; ++k)
        layGradeBlock(o, table, k);
}

} // namespace

namespace {

// Recounted failed subjects are this output's own: the stored counts stay
// as they are. The total is a block of the table, never a failed subject.
std::unique_ptr<stats::WorkingField> workingFailures(const Overview &o)
{
    if (!o.s.calcAgain)
        return nullptr;
    QStringList failureSubjects;
    for (const QString &subject : o.s.subjects)
        if (subject != kTotal)
            failureSubjects << subject;
    return std::make_unique<stats::WorkingField>(o.exam, QStringLiteral("FailureSubs"),
                                                 workingFailureSubs(o.exam, failureSubjects));
}

void buildOverview(OverviewForm form, ReportCanvas &rpt, const RptSettings &s, const QualityExtras &x,
                   const Progress &progress)
{
    if (s.classes.isEmpty() || s.subjects.isEmpty())
        throw AppError(QStringLiteral("没有选定班级或科目，报表无法生成。"));
    Overview o(form, s, x, progress);
    o.W = s.printWidth;
    o.H = s.printHeight;
    o.N = int(s.classes.size());
    o.S = int(s.subjects.size());
    o.C = (o.W - 2070.0f) / float(o.N + 1);
    readTexts(o);
    fitColumns(o);
    fitBlocks(o);
    startCounts(o);

    progress.setVisible(true);
    const std::unique_ptr<stats::WorkingField> failures = workingFailures(o);
    layPageParts(o, rpt);
    layFrame(o, rpt);
    const CanvasTable table(rpt.Detail());
    layHeads(o, table);
    for (int i = 1; i <= o.N + 1; ++i) {
        progress.setValue(s.calcAgain ? 66 + 30.0 * i / (o.N + 1) : 100.0 * i / (o.N + 1));
        if (i <= o.N)
            layClassColumn(o, table, i);
        else
            layGradeColumn(o, table);
    }
    pageQualityTable(rpt, table, o.blocks.pages, o.span, o.H - 3360.0f, o.cols, o.left0,
                     o.left0 + (o.N + 1) * double(o.C));
    progress.setValue(0);
}

} // namespace

void buildJiaoxueZhiliangRpt(ReportCanvas &rpt, const RptSettings &settings, const QualityExtras &extras,
                             const Progress &progress)
{
    buildOverview(OverviewForm::Cross, rpt, settings, extras, progress);
}

void buildJiaoxueZhiliangRptEX(ReportCanvas &rpt, const RptSettings &settings, const QualityExtras &extras,
                               const Progress &progress)
{
    buildOverview(OverviewForm::Segment, rpt, settings, extras, progress);
}
