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
// the four head rows 4 × 280 from y 100.
const PageNeeds kFixedParts{2070, 1120, QStringLiteral("表格左侧的栏目和表头")};

// A segment's caption runs from the rule at 940 to the one at 1678 before
// 上次/本次, so that a caption shrunk to its cell stays left of that rule.
constexpr double kSegmentCaptionWidth = 1678 - 940;

void buildTracking(TrackingForm form, ReportCanvas &rpt, const RptSettings &s, const QualityTrackingExtras &x,
                   const Progress &progress)
{
    const bool cross = form == TrackingForm::Cross;
    if (s.classes.isEmpty() || s.subjects.isEmpty())
        throw AppError(QStringLiteral("没有选定班级或科目，报表无法生成。"));
    checkPrintArea(s, kFixedParts);

    const float PW = s.printWidth, H = s.printHeight;
    const int N = int(s.classes.size()), S = int(s.subjects.size());
    const bool again = s.calcAgain;
    CanvasSection &detail = rpt.Detail();
    const CanvasTable table(detail);
    const RptTextStyle &head = s.headerStyle, &data = s.dataStyle;
    // A data cell: the data font at most 10 points.
    auto dataCell = [&](double left, double top, double width, double height, const QString &caption) {
        table.cell(caption, left, top, width, height, cellStyle(data, true, CanvasAlign::Center));
    };
    auto step = [&](double v) {
        if (again)
            progress.setValue(v);
    };
    progress.setVisible(true);

    // ---- page header and footer ----
    layoutPageTitles(rpt, s, cross ? QStringLiteral("(表二十三.样式①)共 1 页") : QStringLiteral("(表二十三.样式②)共 1 页"),
                     0, PW);

    // The bar's steps of the frame and heads come before the figures: the
    // columns' width waits for the figures.
    step(61);
    step(62);
    step(63);
    if (!cross)
        step(64);
    step(65);
    step(66);

    // ---- the figures, read class by class as the columns advance ----
    const TrackingFigures f =
        trackingFigures(s, x, form, [&](int j) { progress.setValue(trackingProgress(s, j, N + 1)); });
    const int G = f.segmentCount();
    const CanvasFont cellFont = cellStyle(data, true, CanvasAlign::Center).font;

    // The columns share the page right of the captions; columns narrower
    // than their texts at the smallest size (names in two lines) keep the
    // width those need and the table continues on further pages by columns.
    ColumnsNeed wide;
    for (int c = 0; c <= N; ++c) {
        wide.note(cellFont, f.classLabel(c));
        if (c < N)
            wide.noteWrapped(cellFont, f.headTeacher(c), 2);
        wide.note(cellFont, f.classSizeText(c));
        for (int k = 0; k < S; ++k)
            for (int r = 1; r <= f.rowCount(); ++r)
                for (const TrackingSide side : {TrackingSide::This, TrackingSide::Compared}) {
                    if (r == 2)
                        wide.noteWrapped(cellFont, f.value(side, c, k, r), 2);
                    else
                        wide.note(cellFont, f.value(side, c, k, r));
                }
    }
    const TableColumns cols = TableColumns::fit(N + 1, (PW - 2070.0f) / float(N + 1), 2070, PW, wide.least);
    const float C = float(cols.width);
    const float W = cols.pages > 1 ? 2070.0f + float(N + 1) * C : PW; // the table's width

    // ---- frame, head rulings and fixed heads ----
    const RptLineStyle &inner = s.innerLineStyle;
    addFrameShape(rpt, s);
    detail.shape(QStringLiteral("ShapeWaiKuang"))->Width = W;

    addInnerLine(detail, inner, 115, 380, W + 85, 380, QStringLiteral("lneTop"));
    for (int k = 2; k <= 4; ++k)
        addInnerLine(detail, inner, 115, 280 * k + 100, W + 85, 280 * k + 100);
    addInnerLine(detail, inner, 2170, 110, 2170, 110 + H - 25, QStringLiteral("lneleft"));
    addInnerLine(detail, inner, 520, 1220, 520, 1220 + (H - 1120) - 10, QStringLiteral("lneinnerleft"));

    // The class heads are placed from the rulings, found again by name.
    const CanvasLine &lneleft = *detail.line(QStringLiteral("lneleft"));
    const CanvasLine &lneTop = *detail.line(QStringLiteral("lneTop"));
    table.cell(s.gradeName, lneleft.X1, lneleft.Y1, W - 2070, 280, cellStyle(head, false, CanvasAlign::Center));
    const char16_t *const heads[4] = {u"年  级", u"班  级", u"班主任", u"班生数"};
    for (int k = 0; k < 4; ++k)
        table.cell(QString::fromUtf16(heads[k]), lneleft.X1 - 2070, lneleft.Y1 + 280 * k, 2070, 280, cellStyle(head, false, CanvasAlign::Center));
    dataCell(2170 + double(N) * C, 380, C, 280, QStringLiteral("合计"));

    // Subject blocks whose rows come out lower than their texts at the
    // smallest size continue on further pages, a few blocks to a page, the
    // head rows repeated on each.
    const float blocks = H - 1120.0f;
    RowsNeed need;
    for (const QString &subject : s.subjects)
        need.note(head.font, getVerticalText(subject), 420, G + 7);
    if (G > 0)
        need.note(data.font, getVerticalText(QStringLiteral("分数段")), 420, G);
    need.note(cellFont, QStringLiteral("上次"), 492, 0.5);
    for (int r = 1; r <= f.rowCount(); ++r)
        need.note(cellFont, f.rowCaption(r), r <= 7 ? 990 : kSegmentCaptionWidth);
    for (int c = 0; c <= N; ++c)
        for (int k = 0; k < S; ++k)
            for (int r = 1; r <= f.rowCount(); ++r)
                for (const TrackingSide side : {TrackingSide::This, TrackingSide::Compared})
                    need.note(cellFont, f.value(side, c, k, r), C, r == 2 ? 1 : 0.5);
    int perPage = S;
    if (need.least > blocks / float(S) / float(G + 7) + 0.5f)
        perPage = TableRows::fitTo(S, blocks / float(S), 1120, H, need.least * (G + 7)).rowsPerPage;
    const int pages = (S + perPage - 1) / perPage;
    const float B = blocks / float(perPage);
    const float L = B / float(G + 7);
    const double span = H + 200; // the detail's stretch per page
    auto blockTop = [&](int k) { return float(k / perPage * span) + 1220.0f + float(k % perPage) * B; };
    auto halves = [&](double left, double top, double width, int c, int k, int r) {
        // 本次 below, then 上次 above.
        dataCell(left, top + L / 2.0, width, L / 2.0, f.value(TrackingSide::This, c, k, r));
        dataCell(left, top, width, L / 2.0, f.value(TrackingSide::Compared, c, k, r));
    };

    // ---- class columns ----
    for (int c = 0; c < N; ++c) {
        const double x = lneleft.X1 + double(c + 1) * C;
        addInnerLine(detail, inner, x, lneTop.Y1, x, lneleft.Y2);
        const double left = lneleft.X1 + double(c) * C;
        dataCell(left, lneTop.Y1, C, 280, f.classLabel(c));
        table.cell(f.headTeacher(c), left, lneTop.Y1 + 280, C, 280,
                   cellStyle(data, true, CanvasAlign::Center).keptWhole());
        dataCell(left, lneTop.Y1 + 560, C, 280, f.classSizeText(c));
        for (int k = 0; k < S; ++k)
            for (int r = 1; r <= f.rowCount(); ++r) {
                const double top = blockTop(k) + (r - 1) * L;
                if (r == 2) {
                    // One teacher for both exams, over the whole row.
                    table.cell(f.value(TrackingSide::This, c, k, 2), left, top, C, L,
                               cellStyle(data, true, CanvasAlign::Center).keptWhole());
                } else {
                    halves(left, top, C, c, k, r);
                }
            }
    }

    // ---- "合计" with the row heads ----
    progress.setValue(trackingProgress(s, N + 1, N + 1));
    const double totalLeft = 2170 + double(N) * C;
    const double right = W + 85;
    dataCell(totalLeft, 940, C, 280, f.classSizeText(N));
    auto mark = [&](double left, double top, double width) {
        dataCell(left, top, width, L / 2.0, QStringLiteral("上次"));
        dataCell(left, top + L / 2.0, width, L / 2.0, QStringLiteral("本次"));
    };
    for (int k = 0; k < S; ++k) {
        const double top = blockTop(k);
        if (k + 1 < S && (k + 1) % perPage != 0)
            addInnerLine(detail, inner, 110, top + B, right, top + B);
        table.cell(getVerticalText(s.subjects[k]), 100, top, 420, B, cellStyle(head, false, CanvasAlign::Center));
        addInnerLine(detail, inner, 1510, top, 1510, top + 7 * L);
        for (int r = 1; r <= 7; ++r) {
            const double t = top + (r - 1) * L;
            addInnerLine(detail, inner, 520, t + L, right, t + L);
            if (r != 2) {
                addInnerLine(detail, inner, 1510, t + L / 2.0, right, t + L / 2.0);
                mark(1510, t, 660);
            }
            dataCell(520, t, 990, L, f.rowCaption(r));
            if (r != 2) // "合计" has no teacher
                halves(totalLeft, t, C, N, k, r);
        }
        addInnerLine(detail, inner, 940, top + 7 * L, 940, top + (7 + G) * L);
        table.cell(getVerticalText(QStringLiteral("分数段")), 520, top + 7 * L, 420, G * L, cellStyle(data, false, CanvasAlign::Center));
        addInnerLine(detail, inner, 1678, top + 7 * L, 1678, top + (7 + G) * L);
        for (int g = 1; g <= G; ++g) {
            const double t = top + (6 + g) * L;
            if (g < G)
                addInnerLine(detail, inner, 940, t + L, right, t + L);
            addInnerLine(detail, inner, 1678, t + L / 2.0, right, t + L / 2.0);
            mark(1678, t, 492);
            dataCell(940, t, kSegmentCaptionWidth, L, f.rowCaption(7 + g));
            halves(totalLeft, t, C, N, k, 7 + g);
        }
    }
    if (pages > 1) {
        repeatHeadAndFoot(table, pages, span, 1220, blocks);
        tagPageCount(rpt, pages);
    }
    if (cols.pages > 1)
        tagPageTotal(rpt, continueByColumns(detail, cols, {2170, 2170 + double(N + 1) * double(C), pages * span}));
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
