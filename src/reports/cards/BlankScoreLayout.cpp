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
#include "reports/framework/TableColumns.h"
#include "platform/canvas/CanvasPainter.h"

#include <algorithm>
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

// What a column needs across: its caption and, in a column filled from the
// roll, its longest text, each kCellAir narrower than the space between its
// rules, as the canvas sets them (a filled cell stands kFieldInset inside).
constexpr double kFieldInset = 20;

double columnNeed(const RptSettings &s, const QString &caption, const QStringList &texts, double points)
{
    CanvasFont head = s.headerStyle.font, data = s.dataStyle.font;
    head.Size = std::min(head.Size, points);
    data.Size = std::min(data.Size, points);
    double need = readerTextWidth(head, caption) + kCellAir + 1;
    for (const QString &text : texts)
        need = std::max(need, readerTextWidth(data, text) + kCellAir + 2 * kFieldInset + 1);
    return need;
}

// The columns' widths across a list `width` wide: `equal` each, the last
// one to the list's end, while every text fits that at its size; else the blank subject columns give the roll's
// columns what they need, every text at its size when the width holds them
// all, or all set smaller by the same share down to the smallest print.
std::vector<double> columnWidths(const RptSettings &s, const QStringList &captions,
                                 const std::vector<QStringList> &texts, double width, double equal)
{
    const size_t n = size_t(captions.size());
    std::vector<double> widths(n, equal), full(n), least(n);
    widths.back() = width - double(n - 1) * equal;
    double sumFull = 0, sumLeast = 0, widest = 0;
    const double floor = std::min({s.headerStyle.font.Size, s.dataStyle.font.Size, kSmallestTextPoints});
    for (size_t i = 0; i < n; ++i) {
        full[i] = columnNeed(s, captions[qsizetype(i)], texts[i], 1e9);
        least[i] = columnNeed(s, captions[qsizetype(i)], texts[i], floor);
        sumFull += full[i];
        sumLeast += least[i];
        widest = std::max(widest, full[i]);
    }
    if (widest <= std::min(equal, widths.back()) || sumLeast > width)
        return widths;
    const double share = sumFull <= width ? 1 : (width - sumLeast) / (sumFull - sumLeast);
    const double spare = sumFull <= width ? (width - sumFull) / double(n) : 0;
    for (size_t i = 0; i < n; ++i)
        widths[i] = least[i] + share * (full[i] - least[i]) + spare;
    return widths;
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
    const double W = double(float(PW) / float(L));

    addPageFrame(rpt, s, QStringLiteral("(表八.样式①)"), {});
    rpt.Detail().ColumnCount = L;

    CanvasSection &header = rpt.PageHeader();
    double T0 = s.headerHeight * TwipsPerCm;
    if (const CanvasField *date = header.field(QStringLiteral("fldDate")))
        T0 = date->Top + date->Height;
    // The captions' frame under the subtitle's line, off its brackets.
    T0 = std::max(T0, belowSubtitleLine(rpt));

    const QString where = QStringLiteral(" FROM [tXNCN] WHERE [year]=? AND [grade]=? AND [cls]=? ORDER BY [num]");
    const QVariantList key = {s.schoolYear, int(g), x.cls};
    // The roll's texts, to size the columns they fill.
    std::vector<QStringList> texts(static_cast<size_t>(C));
    std::vector<QString> fields(static_cast<size_t>(C));
    for (int j = 0; j < C; ++j)
        if (filledFromRoll(x.captions[j]))
            fields[size_t(j)] = getFieldOfCaption(x.captions[j]);
    QStringList read;
    for (const QString &f : fields)
        if (!f.isEmpty() && !read.contains(f))
            read << f;
    if (!read.isEmpty()) {
        const QString select = QStringLiteral("SELECT [") + read.join(QStringLiteral("],[")) + QStringLiteral("]");
        for (const QVariantList &row : gDB.rows(select + where, key))
            for (int j = 0; j < C; ++j)
                if (!fields[size_t(j)].isEmpty())
                    texts[size_t(j)] << row.value(int(read.indexOf(fields[size_t(j)]))).toString();
    }

    const CanvasTable head(header);
    const CellStyle caption = CellStyle::of(s.headerStyle);
    const RuleStyle inner = RuleStyle::of(s.innerLineStyle);
    // A column runs from its rule, 10 right of its share, to the next; with
    // two lists each list ends 90 short of its share, where its rows end,
    // so that a text shrunk to its cell never reaches across a rule. The
    // captions and the rows of the second list share the same rules, and
    // the heading's frame ends where the second list does. The blank
    // columns give the roll's columns the width their texts need.
    const double right = L == 2 ? W - 90 : W + 10;
    const std::vector<double> widths = columnWidths(s, x.captions, texts, right - 10, double(float(W) / float(C)));
    std::vector<double> at(size_t(C) + 1, 10.0);
    for (int j = 0; j < C; ++j)
        at[size_t(j) + 1] = at[size_t(j)] + widths[size_t(j)];
    head.box(10, T0, L == 2 ? PW - 100 : PW + 10, 280, RuleStyle::canvasDefault());
    for (int k = 1; k <= L; ++k) {
        const double list = (k - 1) * W;
        for (int j = 0; j < C; ++j) {
            const double x1 = list + at[size_t(j)];
            CellStyle c = caption;
            c.font = clearOfRules(caption.font, x.captions[j], widths[size_t(j)], 280);
            head.cell(x.captions[j], x1, T0, widths[size_t(j)], 280, c);
            head.rule(x1, T0, x1, T0 + 280, inner);
        }
        if (k == 1 && L == 2)
            head.rule(right, T0, right, T0 + 280, RuleStyle::canvasDefault());
    }

    Recordset rs(gDB, QStringLiteral("SELECT *") + where, key);
    rpt.setDataSource(rs);

    const CanvasTable body(rpt.Detail());
    const CellStyle value = CellStyle::of(s.dataStyle);
    for (int j = 0; j < C; ++j) {
        // A column to write in is an empty cell; a filled one stands clear
        // of its rules.
        body.field(fields[size_t(j)], at[size_t(j)] + kFieldInset, 10, widths[size_t(j)] - 2 * kFieldInset, 280,
                   value);
        body.rule(at[size_t(j)], 0, at[size_t(j)], 280, inner);
    }

    // With two lists the row ends short of the next list.
    body.rule(10, 300, L == 2 ? W - 80 : W, 300, inner);
    body.rule(right, 0, right, 280, inner);
}
