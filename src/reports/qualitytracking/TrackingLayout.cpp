#include "TrackingReport.h"

#include "core/Selections.h"
#include "platform/base/AppError.h"
#include "platform/canvas/ReportCanvas.h"
#include "reports/framework/ReportPage.h"
#include "reports/framework/ReportTitles.h"
#include "reports/framework/TableColumns.h"
#include "reports/framework/TableCells.h"

namespace {

// The fixed part of the table: the caption columns are 2070 twips wide,
// the four head rows 4 × 280 from y 100 at the least.
const PageNeeds kFixedParts{2070, 1120, QStringLiteral("表格左侧的栏目和表头")};

// A segment's caption runs from the rule at 940 to the one at 1678 before
// 上次/本次, so that a caption shrunk to its cell stays left of that rule.
constexpr double kSegmentCaptionWidth = 1678 - 940;

// One table being laid out: its settings and figures, and the geometry
// each step works out for the next.
struct Tracking {
    const RptSettings &s;
    const TrackingFigures &f;
    CanvasSection &detail;
    const CanvasTable table;
    const int N, S, G;

    // The class columns: their width, and the table's.
    TableColumns cols;
    float C = 0, W = 0;
    // The head rows, the head teachers' grown to hold their names.
    QualityHeads heads;
    // The subject blocks: their stretch of a page, how many to a page,
    // their height and a row's.
    float blocks = 0;
    int perPage = 0, pages = 1;
    float B = 0, L = 0;
    double span = 0; // the detail's stretch per page

    Tracking(const RptSettings &settings, const TrackingFigures &figures, CanvasSection &d)
        : s(settings), f(figures), detail(d), table(d), N(int(settings.classes.size())),
          S(int(settings.subjects.size())), G(figures.segmentCount())
    {}

    // A data cell: the data font at most 10 points.
    void dataCell(double left, double top, double width, double height, const QString &caption) const
    {
        table.cell(caption, left, top, width, height, cellStyle(s.dataStyle, true, CanvasAlign::Center));
    }
    // The top of subject block k (from 0).
    float blockTop(int k) const
    {
        return float(k / perPage * span) + float(heads.top(4)) + float(k % perPage) * B;
    }
    // Row r of column c in block k: 本次 below, then 上次 above.
    void halves(double left, double top, double width, int c, int k, int r) const
    {
        dataCell(left, top + L / 2.0, width, L / 2.0, f.value(TrackingSide::This, c, k, r));
        dataCell(left, top, width, L / 2.0, f.value(TrackingSide::Compared, c, k, r));
    }
    // The marks of a halved row.
    void marks(double left, double top, double width) const
    {
        dataCell(left, top, width, L / 2.0, QStringLiteral("上次"));
        dataCell(left, top + L / 2.0, width, L / 2.0, QStringLiteral("本次"));
    }
};

// The columns share the page right of the captions; columns narrower than
// their texts at the smallest size (names in two lines) keep the width
// those need and the table continues on further pages by columns.
void fitColumns(Tracking &t)
{
    const TrackingFigures &f = t.f;
    const CanvasFont cellFont = cellStyle(t.s.dataStyle, true, CanvasAlign::Center).font;
    ColumnsNeed wide;
    for (int c = 0; c <= t.N; ++c) {
        wide.note(cellFont, f.classLabel(c));
        if (c < t.N)
            wide.noteWrapped(cellFont, f.headTeacher(c), 2);
        wide.note(cellFont, f.classSizeText(c));
        for (int k = 0; k < t.S; ++k)
            for (int r = 1; r <= f.rowCount(); ++r)
                for (const TrackingSide side : {TrackingSide::This, TrackingSide::Compared}) {
                    if (r == 2)
                        wide.noteWrapped(cellFont, f.value(side, c, k, r), 2);
                    else
                        wide.note(cellFont, f.value(side, c, k, r));
                }
    }
    const float PW = t.s.printWidth;
    t.cols = TableColumns::fit(t.N + 1, (PW - 2070.0f) / float(t.N + 1), 2070, PW, wide.least);
    t.C = float(t.cols.width);
    t.W = t.cols.pages > 1 ? 2070.0f + float(t.N + 1) * t.C : PW;
    QStringList names;
    for (int c = 0; c < t.N; ++c)
        names << f.headTeacher(c);
    t.heads = QualityHeads::fit(cellFont, names, t.C);
}

// The frame, the head rows' rulings, the rulings left of the class columns,
// and the fixed heads: the grade, the head rows' captions and "合计".
void layFrameAndHeads(const Tracking &t, ReportCanvas &rpt)
{
    const RptSettings &s = t.s;
    const RptLineStyle &inner = s.innerLineStyle;
    const float W = t.W, H = s.printHeight;
    addFrameShape(rpt, s);
    t.detail.shape(QStringLiteral("ShapeWaiKuang"))->Width = W;

    addInnerLine(t.detail, inner, 115, 380, W + 85, 380, QStringLiteral("lneTop"));
    for (int k = 2; k <= 4; ++k)
        addInnerLine(t.detail, inner, 115, t.heads.top(k), W + 85, t.heads.top(k));
    addInnerLine(t.detail, inner, 2170, 110, 2170, 110 + H - 25, QStringLiteral("lneleft"));
    addInnerLine(t.detail, inner, 520, t.heads.top(4), 520, H + 90, QStringLiteral("lneinnerleft"));

    // The class heads are placed from the rulings, found again by name.
    const CanvasLine &lneleft = *t.detail.line(QStringLiteral("lneleft"));
    t.table.cell(s.gradeName, lneleft.X1, lneleft.Y1, W - 2070, 280,
                 cellStyle(s.headerStyle, false, CanvasAlign::Center));
    const char16_t *const heads[4] = {u"年  级", u"班  级", u"班主任", u"班生数"};
    for (int k = 0; k < 4; ++k)
        t.table.cell(QString::fromUtf16(heads[k]), lneleft.X1 - 2070, lneleft.Y1 - 100 + t.heads.top(k), 2070,
                     t.heads.height(k),
                     cellStyle(s.headerStyle, false, CanvasAlign::Center));
    t.dataCell(2170 + double(t.N) * t.C, 380, t.C, 280, QStringLiteral("合计"));
}

// Subject blocks whose rows come out lower than their texts at the
// smallest size continue on further pages, a few blocks to a page, the
// head rows repeated on each.
void fitBlocks(Tracking &t)
{
    const RptSettings &s = t.s;
    const TrackingFigures &f = t.f;
    const CanvasFont cellFont = cellStyle(s.dataStyle, true, CanvasAlign::Center).font;
    const float H = s.printHeight;
    const float blocks = t.blocks = H - 1120.0f - float(t.heads.grown());
    RowsNeed need;
    for (const QString &subject : s.subjects)
        need.note(s.headerStyle.font, getVerticalText(subject), 420, t.G + 7);
    if (t.G > 0)
        need.note(s.dataStyle.font, getVerticalText(QStringLiteral("分数段")), 420, t.G);
    need.note(cellFont, QStringLiteral("上次"), 492, 0.5);
    for (int r = 1; r <= f.rowCount(); ++r)
        need.note(cellFont, f.rowCaption(r), r <= 7 ? 990 : kSegmentCaptionWidth);
    for (int c = 0; c <= t.N; ++c)
        for (int k = 0; k < t.S; ++k)
            for (int r = 1; r <= f.rowCount(); ++r)
                for (const TrackingSide side : {TrackingSide::This, TrackingSide::Compared})
                    need.note(cellFont, f.value(side, c, k, r), t.C, r == 2 ? 1 : 0.5);
    t.perPage = t.S;
    if (need.least > blocks / float(t.S) / float(t.G + 7) + 0.5f)
        t.perPage = TableRows::fitTo(t.S, blocks / float(t.S), 1120 + t.heads.grown(), H, need.least * (t.G + 7)).rowsPerPage;
    t.pages = (t.S + t.perPage - 1) / t.perPage;
    t.B = blocks / float(t.perPage);
    t.L = t.B / float(t.G + 7);
    t.span = H + 200;
}

// Each class's column: its rule, its heads and its halves of every block.
void layClassColumns(const Tracking &t)
{
    const TrackingFigures &f = t.f;
    const CanvasLine &lneleft = *t.detail.line(QStringLiteral("lneleft"));
    const CanvasLine &lneTop = *t.detail.line(QStringLiteral("lneTop"));
    const CellStyle whole = cellStyle(t.s.dataStyle, true, CanvasAlign::Center).keptWhole();
    for (int c = 0; c < t.N; ++c) {
        const double x = lneleft.X1 + double(c + 1) * t.C;
        addInnerLine(t.detail, t.s.innerLineStyle, x, lneTop.Y1, x, lneleft.Y2);
        const double left = lneleft.X1 + double(c) * t.C;
        t.dataCell(left, lneTop.Y1, t.C, 280, f.classLabel(c));
        t.table.cell(f.headTeacher(c), left, t.heads.top(2), t.C, t.heads.teacherRow, whole);
        t.dataCell(left, t.heads.top(3), t.C, 280, f.classSizeText(c));
        for (int k = 0; k < t.S; ++k)
            for (int r = 1; r <= f.rowCount(); ++r) {
                const double top = t.blockTop(k) + (r - 1) * t.L;
                if (r == 2) {
                    // One teacher for both exams, over the whole row.
                    t.table.cell(f.value(TrackingSide::This, c, k, 2), left, top, t.C, t.L, whole);
                } else {
                    t.halves(left, top, t.C, c, k, r);
                }
            }
    }
}

// The column "合计" with the row heads of every block: the subject, the
// items with their marks, and the segments.
void layTotalAndRowHeads(const Tracking &t)
{
    const RptSettings &s = t.s;
    const TrackingFigures &f = t.f;
    const RptLineStyle &inner = s.innerLineStyle;
    const float B = t.B, L = t.L;
    const double totalLeft = 2170 + double(t.N) * t.C;
    const double right = t.W + 85;
    t.dataCell(totalLeft, t.heads.top(3), t.C, 280, f.classSizeText(t.N));
    for (int k = 0; k < t.S; ++k) {
        const double top = t.blockTop(k);
        if (k + 1 < t.S && (k + 1) % t.perPage != 0)
            addInnerLine(t.detail, inner, 110, top + B, right, top + B);
        t.table.cell(getVerticalText(s.subjects[k]), 100, top, 420, B,
                     cellStyle(s.headerStyle, false, CanvasAlign::Center));
        addInnerLine(t.detail, inner, 1510, top, 1510, top + 7 * L);
        for (int r = 1; r <= 7; ++r) {
            const double y = top + (r - 1) * L;
            addInnerLine(t.detail, inner, 520, y + L, right, y + L);
            if (r != 2) {
                addInnerLine(t.detail, inner, 1510, y + L / 2.0, right, y + L / 2.0);
                t.marks(1510, y, 660);
            }
            t.dataCell(520, y, 990, L, f.rowCaption(r));
            if (r != 2) // "合计" has no teacher
                t.halves(totalLeft, y, t.C, t.N, k, r);
        }
        addInnerLine(t.detail, inner, 940, top + 7 * L, 940, top + (7 + t.G) * L);
        t.table.cell(getVerticalText(QStringLiteral("分数段")), 520, top + 7 * L, 420, t.G * L,
                     cellStyle(s.dataStyle, false, CanvasAlign::Center));
        addInnerLine(t.detail, inner, 1678, top + 7 * L, 1678, top + (7 + t.G) * L);
        for (int g = 1; g <= t.G; ++g) {
            const double y = top + (6 + g) * L;
            if (g < t.G)
                addInnerLine(t.detail, inner, 940, y + L, right, y + L);
            addInnerLine(t.detail, inner, 1678, y + L / 2.0, right, y + L / 2.0);
            t.marks(1678, y, 492);
            t.dataCell(940, y, kSegmentCaptionWidth, L, f.rowCaption(7 + g));
            t.halves(totalLeft, y, t.C, t.N, k, 7 + g);
        }
    }
}

void buildTracking(TrackingForm form, ReportCanvas &rpt, const RptSettings &s, const QualityTrackingExtras &x,
                   const Progress &progress)
{
    const bool cross = form == TrackingForm::Cross;
    if (s.classes.isEmpty() || s.subjects.isEmpty())
        throw AppError(QStringLiteral("没有选定班级或科目，报表无法生成。"));
    checkPrintArea(s, kFixedParts);

    const int N = int(s.classes.size());
    auto step = [&](double v) {
        if (s.calcAgain)
            progress.setValue(v);
    };
    progress.setVisible(true);

    layoutPageTitles(rpt, s,
                     cross ? QStringLiteral("(表二十三.样式①)共 1 页") : QStringLiteral("(表二十三.样式②)共 1 页"), 0,
                     s.printWidth);

    // The bar's steps of the frame and heads come before the figures: the
    // columns' width waits for the figures.
    step(61);
    step(62);
    step(63);
    if (!cross)
        step(64);
    step(65);
    step(66);

    // The figures, read class by class as the columns advance.
    const TrackingFigures f =
        trackingFigures(s, x, form, [&](int j) { progress.setValue(trackingProgress(s, j, N + 1)); });
    Tracking t(s, f, rpt.Detail());
    fitColumns(t);
    layFrameAndHeads(t, rpt);
    fitBlocks(t);
    layClassColumns(t);
    progress.setValue(trackingProgress(s, N + 1, N + 1));
    layTotalAndRowHeads(t);

    pageQualityTable(rpt, t.table, t.pages, t.span, t.blocks, t.cols, 2170, 2170 + double(N + 1) * double(t.C),
                     t.heads.top(4));
    progress.setValue(0);
}

} // namespace

void buildGenZongRpt(ReportCanvas &rpt, const RptSettings &settings, const QualityTrackingExtras &extras,
                     const Progress &progress)
{
    buildTracking(TrackingForm::Cross, rpt, settings, extras, progress);
}

void buildGenZongRptEX(ReportCanvas &rpt, const RptSettings &settings, const QualityTrackingExtras &extras,
                       const Progress &progress)
{
    buildTracking(TrackingForm::Segment, rpt, settings, extras, progress);
}
