// The blank score sheet: the class roll with empty subject columns, one or
// two lists a page.
#include "CardLayouts.h"

#include "core/ExamKey.h"
#include "db/Globals.h"
#include "platform/base/AppError.h"
#include "platform/canvas/CanvasPainter.h"
#include "platform/canvas/ReportCanvas.h"
#include "platform/db/Database.h"
#include "platform/db/Recordset.h"
#include "platform/db/Schema.h"
#include "reports/framework/CanvasTable.h"
#include "reports/framework/ReportPage.h"
#include "reports/framework/ReportTitles.h"
#include "reports/framework/TableColumns.h"

#include <algorithm>
#include <cmath>
#include <numeric>
#include <vector>

namespace {

// The roll's own columns; every other caption is a column to write in.
bool filledFromRoll(const QString &caption)
{
    for (const char16_t *c : {u"编号", u"座号", u"姓名", u"性别"})
        if (caption == QString::fromUtf16(c))
            return true;
    return false;
}

// What a column needs across: its caption and, for a roll column, its
// values, each with the air to its rules; `full` at the dialog's sizes,
// `least` at the smallest print.
struct ColumnNeed {
    double full = 0;
    double least = 0;
    bool filled = false;
};

ColumnNeed needOf(const QString &caption, const QStringList &values, const RptSettings &s)
{
    ColumnNeed n;
    n.filled = filledFromRoll(caption);
    n.full = std::ceil(readerTextWidth(s.headerStyle.font, caption)) + kCellAir;
    n.least = leastCellWidth(s.headerStyle.font, caption);
    for (const QString &v : values) {
        n.full = std::max(n.full, std::ceil(readerTextWidth(s.dataStyle.font, v)) + kCellAir);
        n.least = std::max(n.least, leastCellWidth(s.dataStyle.font, v));
    }
    return n;
}

// The widths of a list's columns, `span` twips in all, `share` each but
// the last, which ends the list, where every caption and value fits that
// share. Else the roll's columns take what their names and numbers need
// and the blank columns, which hold only their captions, share the rest,
// set smaller first; where even that is too little, the roll's columns are
// pressed from what they need towards their least too.
std::vector<double> columnWidths(const std::vector<ColumnNeed> &needs, double span, double share)
{
    const size_t C = needs.size();
    std::vector<double> w(C, share);
    w[C - 1] = span - share * double(C - 1);
    bool even = true;
    for (size_t j = 0; j < C; ++j)
        even = even && needs[j].full <= w[j] + 0.5;
    if (even)
        return w;
    double fullOf[2] = {0, 0}, leastOf[2] = {0, 0}; // [0] blank, [1] roll
    for (const ColumnNeed &n : needs) {
        fullOf[n.filled] += n.full;
        leastOf[n.filled] += n.least;
    }
    const auto pressed = [](double left, double full, double least) {
        return full > least ? std::clamp((left - least) / (full - least), 0.0, 1.0) : 1.0;
    };
    // How far each kind stands from its least (0) to what it needs (1).
    double roll = 1, blank = 1;
    if (fullOf[1] + fullOf[0] > span) {
        blank = pressed(span - fullOf[1], fullOf[0], leastOf[0]);
        if (fullOf[1] + leastOf[0] > span) {
            blank = 0;
            roll = pressed(span - leastOf[0], fullOf[1], leastOf[1]);
        }
    }
    double used = 0;
    for (size_t j = 0; j < C; ++j) {
        const double t = needs[j].filled ? roll : blank;
        w[j] = needs[j].least + (needs[j].full - needs[j].least) * t;
        used += w[j];
    }
    // What is left over goes to the blank columns, or to all when none is.
    const auto blanks = std::count_if(needs.begin(), needs.end(), [](const ColumnNeed &n) { return !n.filled; });
    if (used < span)
        for (size_t j = 0; j < C; ++j)
            if (blanks == 0 || !needs[j].filled)
                w[j] += (span - used) / double(blanks > 0 ? blanks : qsizetype(C));
    return w;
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

    addPageFrame(rpt, s, QStringLiteral("(表八.样式①)"), {});
    rpt.Detail().ColumnCount = L;

    CanvasSection &header = rpt.PageHeader();
    double T0 = s.headerHeight * TwipsPerCm;
    if (const CanvasField *date = header.field(QStringLiteral("fldDate")))
        T0 = date->Top + date->Height;
    // The captions' frame under the subtitle's line, off its brackets.
    T0 = std::max(T0, belowSubtitleLine(rpt));

    const CanvasTable head(header);
    const CellStyle caption = CellStyle::of(s.headerStyle).betweenRules();
    const RuleStyle inner = RuleStyle::of(s.innerLineStyle);
    // A list's columns run from its rule, 10 right of its share, to the
    // next; with two lists each list ends 90 short of its share, where its
    // rows end. The captions and the rows of the second list share the same
    // rules, and the heading's frame ends where the second list does.
    const double right = L == 2 ? double(W) - 90 : double(W) + 10;
    const QString where = QStringLiteral(" FROM [tXNCN] WHERE [year]=? AND [grade]=? AND [cls]=? ORDER BY [num]");
    const QVariantList key = {s.schoolYear, int(g), x.cls};

    // The roll's names and numbers measured as they print.
    std::vector<ColumnNeed> needs;
    for (const QString &c : x.captions) {
        QStringList values;
        if (filledFromRoll(c))
            for (const QVariantList &row : gDB.rows(QStringLiteral("SELECT ") + quoteName(getFieldOfCaption(c)) + where, key))
                values << oneLine(row.value(0).toString());
        needs.push_back(needOf(c, values, s));
    }
    const double span = right - 10;
    const double least = std::accumulate(needs.begin(), needs.end(), 0.0,
                                         [](double sum, const ColumnNeed &n) { return sum + n.least; });
    // Lists too narrow for their columns at the smallest print are refused
    // as a page too narrow: the dialog then names those of its settings
    // that hold them (one list a page, the page turned, less margin, a wider
    // paper), each tried.
    if (least > span + 0.5)
        checkPrintArea(s, {L * (least - 0.5 + (L == 2 ? 100 : 0)), 0,
                           L == 2 ? QStringLiteral("每页2栏、每栏所选的%1列").arg(C)
                                  : QStringLiteral("所选的%1列").arg(C)});
    const std::vector<double> widths = columnWidths(needs, span, double(W) / double(C));
    std::vector<double> lefts(size_t(C) + 1, 10);
    for (int j = 0; j < C; ++j)
        lefts[size_t(j) + 1] = lefts[size_t(j)] + widths[size_t(j)];
    lefts[size_t(C)] = right;

    head.box(10, T0, L == 2 ? PW - 100 : PW + 10, 280, RuleStyle::canvasDefault());
    for (int k = 1; k <= L; ++k) {
        const double list = (k - 1) * double(W);
        for (int j = 0; j < C; ++j) {
            const double x1 = list + lefts[size_t(j)];
            head.cell(x.captions[j], x1, T0, lefts[size_t(j) + 1] - lefts[size_t(j)], 280, caption);
            head.rule(x1, T0, x1, T0 + 280, inner);
        }
        if (k == 1 && L == 2)
            head.rule(right, T0, right, T0 + 280, RuleStyle::canvasDefault());
    }

    Recordset rs(gDB, QStringLiteral("SELECT *") + where, key);
    rpt.setDataSource(rs);

    const CanvasTable body(rpt.Detail());
    const CellStyle value = CellStyle::of(s.dataStyle).betweenRules();
    for (int j = 0; j < C; ++j) {
        // A column to write in is an empty cell.
        body.field(filledFromRoll(x.captions[j]) ? getFieldOfCaption(x.captions[j]) : QString(), lefts[size_t(j)], 10,
                   lefts[size_t(j) + 1] - lefts[size_t(j)], 280, value);
        body.rule(lefts[size_t(j)], 0, lefts[size_t(j)], 280, inner);
    }

    // With two lists the row ends short of the next list.
    body.rule(10, 300, L == 2 ? double(W) - 80 : double(W), 300, inner);
    body.rule(right, 0, right, 280, inner);
}
