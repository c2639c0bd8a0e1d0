// The canvas layouts of the ranking reports: the top-N blocks, the
// both-ends table and the rank bands.
#include "RankingFigures.h"
#include "RankingReport.h"

#include "core/ExamRows.h"
#include "core/SchoolRecord.h"
#include "db/Globals.h"
#include "platform/canvas/ReportCanvas.h"
#include "reports/framework/CanvasTable.h"
#include "reports/framework/ReportPage.h"
#include "reports/framework/ReportTitles.h"
#include "platform/db/Database.h"
#include "reports/framework/NumberFormat.h"
#include "reports/framework/TableColumns.h"

#include <algorithm>
#include <vector>

namespace {

// Titles, the date on the subtitle's band, the footnote and the page tag:
// the same on the three reports.
void pageFrame(ReportCanvas &rpt, const RptSettings &s, const QString &tag)
{
    layoutPageTitles(rpt, s, tag, 0, s.printWidth);
}

// The pages of a one-page row table: its rows as the table sizes them,
// or, where they would be lower than their texts at
// the smallest size, rows of the least height that holds them, as many to
// a page as fit under the heading row.
struct RowPages {
    double rowHeight = 0;
    int perPage = 0;
    int pages = 1;
    double span = 0; // the detail's stretch per page

    RowPages(int rows, double partsHeight, double pageHeight, double need)
        : rowHeight(partsHeight), perPage(rows), span(pageHeight + 200)
    {
        if (rows <= 0 || partsHeight + 0.5 >= need)
            return;
        const TableRows t = TableRows::fitTo(rows, partsHeight, need, pageHeight, need);
        rowHeight = t.rowHeight;
        perPage = t.rowsPerPage;
        pages = t.pages;
    }
    // Row i (from 1) on its page: that page's detail offset and the row's
    // place under the heading there.
    double top(int i) const { return (i - 1) / perPage * span + ((i - 1) % perPage + 1) * rowHeight + 100; }
    int rowsOn(int page, int rows) const { return std::min(perPage, rows - page * perPage); }
};

// The top-N table's column captions: 科目, 最低分 and 最高分, a column
// per class, then 年段.
QString topNHeading(const RptSettings &s, int c)
{
    const int nCls = int(s.classes.size());
    return c == 0          ? QStringLiteral("科目")
           : c == 1        ? QStringLiteral("最低分")
           : c == 2        ? QStringLiteral("最高分")
           : c == nCls + 3 ? QStringLiteral("年段")
                           : rankClassLabel(s.classes[c - 3], s.chineseClsName);
}

// Where the top-N table's columns stand: the three heading columns hw
// wide, then the classes and 年段 dw wide each.
struct TopNColumns {
    double hw = 0, dw = 0;
    TableColumns cols;

    double left(int c) const { return c <= 3 ? c * hw : 3 * hw + (c - 3) * dw; }
    // Column c runs between its rules (110 twips right of its left edge),
    // the frame at either end, and ends inside its page of columns, so that
    // a caption shrunk to its cell never reaches across a rule.
    double colLeft(int c) const { return c == 0 ? 100.0 : 110 + left(c); }
    double colWidth(int c) const { return 100 + left(c + 1) - colLeft(c); }
};

// Columns too narrow for their texts at the smallest size: the table
// keeps them wide enough and continues by columns, the subjects and
// their lowest and highest scores on every page. The figures sit 10
// twips right of their column's left edge and end at its right one.
TopNColumns topNColumns(const RptSettings &s, const QVector<QVector<TopNRow>> &blocks)
{
    const double PW = s.printWidth;
    const int nCls = int(s.classes.size());
    ColumnsNeed wide;
    for (int c = 0; c <= nCls + 3; ++c)
        wide.note(s.dataStyle.font, topNHeading(s, c));
    for (const QVector<TopNRow> &rows : blocks)
        for (const TopNRow &row : rows) {
            wide.note(s.dataStyle.font, row.caption);
            for (const QString &figure : {singleText(row.lowest), singleText(row.highest), QString::number(row.sum)})
                wide.note(CanvasFont(), figure);
            for (const qint32 v : row.counts)
                wide.note(CanvasFont(), QString::number(v));
        }
    wide.least += 10;
    const double even = PW / (nCls + 4);
    const bool narrow = even + 0.5 < wide.least;
    TopNColumns out;
    out.hw = narrow ? wide.least : even;
    out.cols = TableColumns::fit(nCls + 1, even, 3 * out.hw, PW, wide.least);
    out.dw = !narrow ? even : out.cols.pages > 1 ? out.cols.width : (PW - 3 * out.hw) / (nCls + 1);
    return out;
}

// How many blocks go to a page, and their rows' height: blocks whose rows
// come out lower than their texts at the smallest size go fewer to a page
// and continue on the next. A block too tall for a page alone continues by
// its rows, its caption and headings repeated above each part.
struct TopNPaging {
    int perPage = 1;
    int pages = 1;
    int rowsPerPart = 1; // the subject and total rows of a block's part
    int partsPerBlock = 1;
    double blockHeight = 0, rowHeight = 0;
};

TopNPaging topNPaging(const RptSettings &s, const TopNSettings &t, const QVector<QVector<TopNRow>> &blocks,
                      const TopNColumns &at)
{
    const int nN = int(t.limits.size()), nSubs = int(s.subjects.size()), nCls = int(s.classes.size());
    RowsNeed need;
    need.note(CanvasFont(), QStringLiteral("100.0"), std::min(at.hw, at.dw));
    for (int c = 0; c <= nCls + 3; ++c)
        need.note(s.dataStyle.font, c >= 3 && c < nCls + 3 ? topNHeading(s, c) : QStringLiteral("最低分"),
                  at.colWidth(c));
    for (const QVector<TopNRow> &rows : blocks)
        for (const TopNRow &row : rows)
            need.note(s.dataStyle.font, row.caption, at.hw);
    TopNPaging out;
    out.perPage = std::max(1, nN);
    out.rowsPerPart = nSubs + 1;
    if (nN > 0 && s.printHeight / nN / (nSubs + 4) + 0.5 < need.least)
        out.perPage = std::clamp(int(s.printHeight / (need.least * (nSubs + 4))), 1, nN);
    out.pages = nN > 0 ? (nN + out.perPage - 1) / out.perPage : 1;
    out.blockHeight = s.printHeight / out.perPage;
    out.rowHeight = out.blockHeight / (nSubs + 4);
    if (nN > 0 && out.rowHeight + 0.5 < need.least) {
        // Caption, headings and the space below take three rows' height.
        const int fit = int(std::floor(s.printHeight / need.least)) - 3;
        if (fit < 1)
            throw PageTooLow(4 * need.least - s.printHeight, QStringLiteral("表头和一行数据"));
        out.rowsPerPart = fit;
        out.partsPerBlock = (nSubs + fit) / fit;
        out.pages = nN * out.partsPerBlock;
        out.rowHeight = s.printHeight / (fit + 3);
    }
    return out;
}

} // namespace

void buildZFQianNRpt(ReportCanvas &rpt, const RptSettings &s, const TopNSettings &t, const Progress &progress)
{
    progress.setValue(5);
    // One state of the file for every figure; nothing is written.
    Transaction unit(gDB);
    const auto working = workingTotalOf(s, t.rankStyle, s.useDiscount);
    pageFrame(rpt, s, QStringLiteral("(表五.样式①)共 1 页"));
    progress.setValue(10);

    const int nN = int(t.limits.size()), nSubs = int(s.subjects.size()), nCls = int(s.classes.size());
    QVector<QVector<TopNRow>> blocks;
    for (int i = 0; i < nN; ++i)
        blocks << topNBlock(s, t, t.limits[i]);
    const TopNColumns at = topNColumns(s, blocks);
    const double TW = at.left(nCls + 4); // the table's width
    const TopNPaging paging = topNPaging(s, t, blocks, at);
    const int perPage = paging.perPage;
    const double BH = paging.blockHeight, RH = paging.rowHeight;
    const double span = s.printHeight + 200; // the detail's stretch per page
    tagPageCount(rpt, paging.pages);
    const double C = double(nN) * (nSubs + 1) * (nCls + 1);
    const bool lines = !s.omitFrameShape;
    const CanvasTable table(rpt.Detail());
    // The figures keep the canvas's own font, as they always have.
    // Every row is ruled: its texts no larger than keeps them clear.
    CellStyle data = CellStyle::of(s.dataStyle), figures;
    data.font = clearOfRules(data.font, 1, RH);
    figures.font = clearOfRules(figures.font, 1, RH);
    const RuleStyle outer = RuleStyle::of(s.outerLineStyle), inner = RuleStyle::of(s.innerLineStyle);
    double cells = 0;
    // Each block in parts of its rows; one part to a block where a page
    // holds the block.
    for (int piece = 0; piece < nN * paging.partsPerBlock; ++piece) {
        const int i = piece / paging.partsPerBlock;
        const int from = piece % paging.partsPerBlock * paging.rowsPerPart;
        const int to = std::min(nSubs + 1, from + paging.rowsPerPart);
        const int N = t.limits[i];
        const double T = piece / perPage * span + piece % perPage * BH + 100;
        if (piece > 0 && piece % perPage == 0)
            table.pageBreakAt(piece / perPage * span);
        table.box(100, T, TW, (to - from + 2) * RH, outer);
        table.cell(topNCaption(N), 100, T, TW, RH, data);
        const QVector<TopNRow> &rows = blocks[i];
        for (int j = 1; j <= to - from + 1 && lines; ++j)
            table.rule(110, T + j * RH, TW + 80, T + j * RH, inner);
        for (int j = from; j < to; ++j) {
            const TopNRow &row = rows[j];
            const double Y = T + (j - from + 2) * RH;
            table.cell(row.caption, at.colLeft(0), Y, at.colWidth(0), RH, data);
            table.cell(singleText(row.lowest), at.colLeft(1), Y, at.colWidth(1), RH, figures);
            table.cell(singleText(row.highest), at.colLeft(2), Y, at.colWidth(2), RH, figures);
            for (int k = 1; k <= nCls + 1; ++k) {
                cells += 1;
                progress.setValue(cells * 90 / (C + 1) + 10);
                const qint32 v = k <= nCls ? row.counts[k - 1] : row.sum;
                table.cell(QString::number(v), at.colLeft(k + 2), Y, at.colWidth(k + 2), RH, figures);
            }
        }
        for (int c = 0; c <= nCls + 3; ++c) {
            if (c <= nCls + 2 && lines)
                table.rule(110 + at.left(c + 1), T + RH, 110 + at.left(c + 1), T + (to - from + 2) * RH - 20, inner);
            table.cell(topNHeading(s, c), at.colLeft(c), T + RH, at.colWidth(c), RH, data);
        }
    }
    if (at.cols.pages > 1)
        tagPageTotal(rpt, continueByColumns(rpt.Detail(), at.cols,
                                            {100 + at.left(3), 100 + TW, paging.pages * span, 110 + at.left(3)}));
    unit.commit();
    progress.setValue(0);
}

void buildLiangDuanFBRpt(ReportCanvas &rpt, const RptSettings &s, const BothEndsSettings &b,
                         const Progress &progress)
{
    Transaction unit(gDB);
    const QVector<BothEndsColumn> columns = bothEndsColumns(s, b);
    const double PW = s.printWidth, PH = s.printHeight;
    const int n = int(s.subjects.size());
    const int rows = b.first + b.last + 1;
    const double colW = PW / (n + 2);
    // Rows shrink so that the table stays on the page; rows too low for
    // their texts continue on further pages under the heading row.
    const double partsRowH = rows * 280.0 > PH ? PH / rows : 280.0;
    const auto caption = [&](int j, int i) {
        if (j == 0)
            return bothEndsRowLabel(i, b.first, b.last);
        if (i <= b.first)
            return columns[j - 1].top[i - 1];
        return columns[j - 1].bottom[b.first + b.last - i];
    };
    RowsNeed need;
    for (int j = 0; j <= n + 1; ++j) {
        need.note(s.dataStyle.font, j == 0 ? QStringLiteral("名次") : columns[j - 1].caption, colW);
        for (int i = 1; i < rows; ++i)
            need.note(s.dataStyle.font, caption(j, i), colW);
    }
    const RowPages paging(rows - 1, partsRowH, PH, need.least);
    const double rowH = paging.rowHeight;
    pageFrame(rpt, s, QStringLiteral("(表二十九.样式①)共 1 页"));
    tagPageCount(rpt, paging.pages);
    progress.setValue(10);
    const CanvasTable t(rpt.Detail());
    // Every cell is ruled round: its text in the middle, clear of them.
    const CellStyle data = CellStyle::of(s.dataStyle).betweenRules();
    const RuleStyle inner = RuleStyle::of(s.innerLineStyle);
    for (int p = 0; p < paging.pages; ++p) {
        const double y = p * paging.span;
        const int onPage = (paging.pages > 1 ? paging.rowsOn(p, rows - 1) : rows - 1) + 1;
        if (p > 0)
            t.pageBreakAt(y);
        t.box(100, y + 100, PW, onPage * rowH, RuleStyle::of(s.outerLineStyle));
        for (int j = 0; j <= n + 1; ++j) {
            t.cell(j == 0 ? QStringLiteral("名次") : columns[j - 1].caption, j * colW + 100, y + 100, colW, rowH, data);
            if (j >= 1)
                t.rule(j * colW + 100, y + 120, j * colW + 100, y + onPage * rowH + 80, inner);
            else
                for (int i = 1; i < onPage; ++i)
                    t.rule(120, y + i * rowH + 100, PW + 70, y + i * rowH + 100, inner);
        }
    }
    progress.setValue(100);
    for (int j = 0; j <= n + 1; ++j)
        for (int i = 1; i < rows; ++i)
            t.cell(caption(j, i), j * colW + 100, paging.top(i), colW, rowH, data);
    unit.commit();
    progress.setValue(0);
}

void buildMingciDetailRpt(ReportCanvas &rpt, const RptSettings &s, const RankBandSettings &b,
                          const Progress &progress)
{
    Transaction unit(gDB);
    const QVector<RankBand> bands = rankBands(s, b);
    const double W = s.printWidth, H = s.printHeight;
    const int n = int(bands.size()), c = int(s.classes.size());

    // Every caption first: their height sets the rows'.
    std::vector<QStringList> captions(size_t(c + 3)); // by column, the heading first
    QVector<qint32> gradeCounts(n, 0);
    qint32 gradeRunning = 0;
    for (int j = 1; j <= c + 3; ++j) {
        QStringList &column = captions[size_t(j - 1)];
        column << (j == 1       ? QStringLiteral("名次段")
                   : j == 2     ? QStringLiteral("段均分")
                   : j == c + 3 ? QStringLiteral("年级")
                                : rankClassLabel(s.classes[j - 3], false));
        qint32 running = 0;
        for (int k = 1; k <= n; ++k) {
            const RankBand &band = bands[k - 1];
            if (j == 1) {
                column << QString::number(band.low) + QLatin1Char('-') + QString::number(band.high);
            } else if (j == 2) {
                column << formatNum(band.average, QStringLiteral("##0.0"));
            } else if (j < c + 3) {
                const qint32 x = band.counts[j - 3];
                gradeCounts[k - 1] += x;
                running += x;
                column << countText(x, running);
            } else {
                gradeRunning += gradeCounts[k - 1];
                column << countText(gradeCounts[k - 1], gradeRunning);
            }
        }
    }
    // Columns too narrow for their figures at the smallest size: the
    // table keeps them wide enough and continues by columns, the rank
    // bands and their averages on every page.
    ColumnsNeed wide;
    for (const QStringList &column : captions)
        for (const QString &text : column)
            wide.note(s.dataStyle.font, text);
    wide.least += 15; // a column's text starts at its rule
    const double even = W / (c + 3);
    const bool narrow = even + 0.5 < wide.least;
    const double hw = narrow ? wide.least : even; // the two heading columns
    const TableColumns cols = TableColumns::fit(c + 1, even, 2 * hw, W, wide.least);
    const double dw = !narrow ? even : cols.pages > 1 ? cols.width : (W - 2 * hw) / (c + 1);
    const auto left = [&](int j) { return 100 + (j <= 3 ? (j - 1) * hw : 2 * hw + (j - 3) * dw); };
    const double right = left(c + 4); // the table's right edge
    // Column j runs between its rules (15 twips right of its left edge),
    // the frame at either end.
    const auto colLeft = [&](int j) { return j == 1 ? 100.0 : left(j) + 15; };
    const auto colWidth = [&](int j) { return left(j + 1) - colLeft(j); };
    RowsNeed need;
    for (int j = 1; j <= c + 3; ++j)
        for (const QString &text : captions[size_t(j - 1)])
            need.note(s.dataStyle.font, text, colWidth(j));
    // Rows shrink so that the table stays on the page; rows too low for
    // their texts continue on further pages under the heading row.
    const RowPages paging(n, (n + 2) * 280.0 > H ? H / (n + 2) : 280.0, H, need.least);
    const double r = paging.rowHeight;
    pageFrame(rpt, s, QStringLiteral("(表三十.样式①)共 1 页"));
    tagPageCount(rpt, paging.pages);
    progress.setValue(10);
    const CanvasTable t(rpt.Detail());
    // Rows squeezed onto a low page set their text smaller, down to the
    // smallest size their height was chosen for, so that it stays clear of
    // the rules above and below.
    CellStyle data = CellStyle::of(s.dataStyle);
    data.font = clearOfRules(data.font, 1, r);
    const RuleStyle inner = RuleStyle::of(s.innerLineStyle);
    for (int p = 0; p < paging.pages; ++p) {
        const double y = p * paging.span;
        const int onPage = paging.pages > 1 ? paging.rowsOn(p, n) : n;
        if (p > 0)
            t.pageBreakAt(y);
        t.box(100, y + 100, right - 100, r * (onPage + 1), RuleStyle::of(s.outerLineStyle));
        for (int j = 1; j <= c + 3; ++j) {
            if (p == 0)
                progress.setValue(10 + 90.0 * j / (c + 3));
            if (j < c + 3)
                t.rule(left(j + 1) + 15, y + 115, left(j + 1) + 15, y + 115 + r * (onPage + 1) - 30, inner);
            if (j == 1)
                for (int k = 1; k <= onPage; ++k)
                    t.rule(115, y + k * r + 100, right - 15, y + k * r + 100, inner);
            t.cell(captions[size_t(j - 1)][0], colLeft(j), y + 100, colWidth(j), r, data);
        }
    }
    for (int j = 1; j <= c + 3; ++j)
        for (int k = 1; k <= n; ++k)
            t.cell(captions[size_t(j - 1)][k], colLeft(j), paging.top(k), colWidth(j), r, data);
    if (cols.pages > 1)
        tagPageTotal(rpt, continueByColumns(rpt.Detail(), cols,
                                            {left(3), right, paging.pages * paging.span, left(3) + 15}));
    unit.commit();
    progress.setValue(0);
}
