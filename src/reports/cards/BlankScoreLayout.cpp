// The blank score sheet: the class roll with empty subject columns, one or
// two lists a page.
#include "CardLayouts.h"

#include "core/ExamKey.h"
#include "db/Globals.h"
#include "platform/base/AppError.h"
#include "platform/canvas/ReportCanvas.h"
#include "platform/db/Database.h"
#include "platform/db/Recordset.h"
#include "reports/framework/CanvasTable.h"
#include "reports/framework/ReportTitles.h"

#include <algorithm>

namespace {

// The roll's own columns; every other caption is a column to write in.
bool filledFromRoll(const QString &caption)
{
    for (const char16_t *c : {u"编号", u"座号", u"姓名", u"性别"})
        if (caption == QString::fromUtf16(c))
            return true;
    return false;
}

} // namespace

void buildBlankScoreRpt(ReportCanvas &rpt, const RptSettings &s, const BlankScoreExtras &x)
{
    if (x.cols < 1 || x.cols > 2)
        throw AppError(QStringLiteral("每页栏数只能是1或2"));
    if (x.captions.isEmpty())
        throw AppError(QStringLiteral("请您至少要指定一个科目字段来报表(须打勾)!"));

    const qint16 g = getGcode(s.gradeName);
    const double PW = s.printWidth;
    const int L = x.cols;
    const int C = int(x.captions.size());
    const float W = float(PW) / float(L);
    const float w = W / float(C);

    addPageFrame(rpt, s, QStringLiteral("(表八.样式①)"), {});
    rpt.Detail().ColumnCount = L;

    CanvasSection &header = rpt.PageHeader();
    double T0 = s.headerHeight * TwipsPerCm;
    if (const CanvasField *date = header.field(QStringLiteral("fldDate")))
        T0 = date->Top + date->Height;
    // The captions' frame under the subtitle's line, off its brackets.
    T0 = std::max(T0, belowSubtitleLine(rpt));

    const CanvasTable head(header);
    const CellStyle caption = CellStyle::of(s.headerStyle);
    const RuleStyle inner = RuleStyle::of(s.innerLineStyle);
    // A column runs from its rule, 10 right of its share, to the next; with
    // two lists each list ends 90 short of its share, where its rows end,
    // so that a text shrunk to its cell never reaches across a rule. The
    // captions and the rows of the second list share the same rules, and
    // the heading's frame ends where the second list does.
    const double right = L == 2 ? double(W) - 90 : double(W) + 10;
    head.box(10, T0, L == 2 ? PW - 100 : PW + 10, 280, RuleStyle::canvasDefault());
    const auto columnWidth = [&](int j) { return j == C - 1 ? right - (j * double(w) + 10) : double(w); };
    for (int k = 1; k <= L; ++k) {
        const double list = (k - 1) * double(W);
        for (int j = 0; j < C; ++j) {
            const double x1 = list + j * double(w) + 10;
            head.cell(x.captions[j], x1, T0, columnWidth(j), 280, caption);
            head.rule(x1, T0, x1, T0 + 280, inner);
        }
        if (k == 1 && L == 2)
            head.rule(right, T0, right, T0 + 280, RuleStyle::canvasDefault());
    }

    Recordset rs(gDB,
                 QStringLiteral("SELECT * FROM [tXNCN] WHERE [year]=? AND [grade]=? AND [cls]=? ORDER BY [num]"),
                 {s.schoolYear, int(g), x.cls});
    rpt.setDataSource(rs);

    const CanvasTable body(rpt.Detail());
    const CellStyle value = CellStyle::of(s.dataStyle);
    for (int j = 0; j < C; ++j) {
        // A column to write in is an empty cell.
        body.field(filledFromRoll(x.captions[j]) ? getFieldOfCaption(x.captions[j]) : QString(),
                   j * double(w) + 10, 10, columnWidth(j), 280, value);
        body.rule(j * double(w) + 10, 0, j * double(w) + 10, 280, inner);
    }

    // With two lists the row ends short of the next list.
    body.rule(10, 300, L == 2 ? double(W) - 80 : double(W), 300, inner);
    body.rule(right, 0, right, 280, inner);
}
