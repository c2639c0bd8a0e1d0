#include "BlockSheet.h"

#include "platform/canvas/ReportCanvas.h"
#include "reports/framework/CanvasTable.h"

#include <algorithm>

BlockGeometry BlockGeometry::of(int rows, int colsPerPage, double printWidth, double printHeight, int columns)
{
    BlockGeometry b;
    b.blockCount = colsPerPage < 2 ? 1 : 2;
    b.blockWidth = printWidth / b.blockCount;
    b.columnWidth = b.blockWidth / std::max(1, columns);
    b.rowsPerBlock = b.blockCount == 1 ? rows : (rows + 1) / 2;
    const double needed = (b.rowsPerBlock + 2) * 280.0;
    b.rowHeight = printHeight >= needed ? 280.0 : printHeight / (b.rowsPerBlock + 2);
    return b;
}

namespace {

// One page's part of the sheet: rows [from, from + count) in the blocks of
// b, everything moved down by top.
struct PagePart {
    int from = 0;
    int count = 0;
    double top = 0;
};

// The stretch of the progress bar the rows fill.
struct RowProgress {
    const Progress &progress;
    double from = 0;
    double span = 100;
};

void layPart(const CanvasTable &t, const BlockGeometry &b, const std::vector<BlockColumn> &columns,
             const std::vector<BlockRow> &rows, const PagePart &part, const BlockSheetStyle &style,
             const RowProgress &bar)
{
    const int from = part.from, count = part.count;
    const double top = part.top;
    const Progress &progress = bar.progress;
    const double progressFrom = bar.from, progressSpan = bar.span;
    const int n = int(rows.size());
    const int columnCount = int(columns.size());
    const double h = b.rowHeight;
    const double cw = b.columnWidth;
    const double bottom = top + (b.rowsPerBlock + 2) * h;
    const double y0 = top + 100;
    const bool rules = !style.noRules;
    const CellStyle text = CellStyle::of(style.text);
    const RuleStyle ruled = RuleStyle::of(style.rules);
    // A rule across a block runs 10 twips inside its frame.
    auto across = [&](int k, double y, const RuleStyle &rs) -> CanvasLine & {
        return k == 0 ? t.rule(110, y, b.blockWidth + 90, y, rs)
                      : t.rule(b.blockWidth + 150, y, 2 * b.blockWidth + 150, y, rs);
    };

    for (int k = 0; k < b.blockCount; ++k) {
        const double x0 = b.blockLeft(k);
        t.box(x0, y0, b.blockWidth, bottom - top, RuleStyle::of(style.frame));
        for (int j = 0; j < columnCount; ++j) {
            const BlockColumn &c = columns[size_t(j)];
            const double xj = x0 + j * cw;
            if (j >= 1 && rules)
                t.rule(xj, y0 + 10, xj, bottom + 90, ruled);
            const int parts = int(c.parts.size());
            const double sub = cw / std::max(1, parts);
            for (int m = 1; m < parts && rules; ++m)
                t.rule(xj + m * sub, y0 + h + 10, xj + m * sub, bottom + 90, ruled);
            for (int m = 0; m < parts; ++m)
                t.cell(c.parts[m], xj + m * sub, y0 + h, sub, h, text);
            t.cell(c.caption, xj, y0, cw, h, text);
        }
        if (rules) {
            across(k, y0 + h, ruled);
            across(k, y0 + 2 * h, ruled);
        }
    }

    const RuleStyle underRow = style.rowRules ? RuleStyle::of(*style.rowRules) : RuleStyle::canvasDefault();
    for (int i = 1; i <= count; ++i) {
        progress.setValue(progressFrom + progressSpan * (from + i - 1) / n);
        const int k = i <= b.rowsPerBlock ? 0 : 1;
        const int r = k == 0 ? i : i - b.rowsPerBlock;
        const double x0 = b.blockLeft(k);
        if (rules) {
            CanvasLine &under = across(k, y0 + (r + 2) * h, underRow);
            // The frame closes a block under its last row.
            under.Visible = !(i == b.rowsPerBlock || i == count);
        }
        const BlockRow &row = rows[size_t(from + i - 1)];
        const double rowTop = y0 + (r + 1) * h;
        for (int j = 0; j < columnCount; ++j) {
            const int cells = columns[size_t(j)].cellCount();
            const double sub = cw / cells;
            const QStringList none;
            const QStringList &texts = j < int(row.size()) ? row[size_t(j)] : none;
            for (int m = 0; m < cells; ++m)
                t.cell(m < texts.size() ? texts[m] : QString(), x0 + j * cw + m * sub, rowTop, sub, h, text);
        }
    }
}

} // namespace

void layBlockSheet(CanvasSection &detail, const std::vector<BlockColumn> &columns, const std::vector<BlockRow> &rows,
                   const BlockSheetPage &page, const BlockSheetStyle &style, const Progress &progress,
                   double progressFrom, double progressSpan)
{
    const int colsPerPage = page.colsPerPage;
    const double printWidth = page.printWidth, printHeight = page.printHeight;
    const int n = int(rows.size());
    if (n == 0 || columns.empty())
        return;
    const BlockGeometry b = BlockGeometry::of(n, colsPerPage, printWidth, printHeight, int(columns.size()));
    const CanvasTable t(detail);
    const CanvasFont &font = style.text.font;
    const RowProgress bar{.progress = progress, .from = progressFrom, .span = progressSpan};
    // Rows as tall as their texts need at the smallest size (a long name
    // in a narrow column takes two lines), and never lower than a line.
    RowsNeed need;
    need.least = TableRows::lowestRow(font);
    for (const BlockColumn &c : columns) {
        need.note(font, c.caption, b.columnWidth);
        for (const QString &part : c.parts)
            need.note(font, part, b.columnWidth / c.cellCount());
    }
    for (const BlockRow &row : rows)
        for (size_t j = 0; j < row.size() && j < columns.size(); ++j) {
            const double sub = b.columnWidth / columns[j].cellCount();
            for (const QString &text : row[j])
                need.note(font, text, sub);
        }
    const TableRows fit = TableRows::fitTo(b.rowsPerBlock, b.rowHeight, 2 * need.least, printHeight, need.least);
    if (fit.pages == 1) {
        BlockGeometry whole = b;
        whole.rowHeight = fit.rowHeight;
        layPart(t, whole, columns, rows, {.from = 0, .count = n, .top = 0}, style, bar);
        return;
    }
    // Rows squeezed below a line of the smallest print: the sheet keeps
    // rows of that line's height and continues on further pages, each with
    // its head rows, filling the blocks of a page in turn.
    const int perPage = b.blockCount * fit.rowsPerPage;
    const double stride = printHeight + 200;
    for (int from = 0, page = 0; from < n; from += perPage, ++page) {
        const int count = std::min(perPage, n - from);
        BlockGeometry part = b;
        part.rowHeight = fit.rowHeight;
        part.rowsPerBlock = b.blockCount == 1 ? count : (count + 1) / 2;
        if (page > 0)
            t.pageBreakAt(page * stride);
        layPart(t, part, columns, rows, {.from = from, .count = count, .top = page * stride}, style, bar);
    }
}
