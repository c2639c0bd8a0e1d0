#include "BlockSheet.h"

#include "platform/canvas/CanvasPainter.h"
#include "platform/canvas/ReportCanvas.h"
#include "reports/framework/CanvasTable.h"
#include "reports/framework/TableColumns.h"

#include <QHash>

#include <algorithm>
#include <cmath>
#include <numeric>

namespace {

// A row's height when the page holds every row.
constexpr double kFullRow = 280;

} // namespace

BlockGeometry BlockGeometry::of(int rows, int colsPerPage, double printWidth, double printHeight, int columns)
{
    BlockGeometry b;
    b.blockCount = colsPerPage < 2 ? 1 : 2;
    b.blockWidth = printWidth / b.blockCount;
    b.columnWidth = b.blockWidth / std::max(1, columns);
    b.rowsPerBlock = b.blockCount == 1 ? rows : (rows + 1) / 2;
    const double needed = (b.rowsPerBlock + 2) * kFullRow;
    b.rowHeight = printHeight >= needed ? kFullRow : printHeight / (b.rowsPerBlock + 2);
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
    // Every row is ruled: its texts no larger than keeps their glyphs clear
    // of the rules.
    CellStyle text = CellStyle::of(style.text);
    text.font = clearOfRules(text.font, 1, h);
    // Kept off the rules down the columns too, as RowsNeed grew the rows.
    text.betweenRules(rules);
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

// The columns of each page of columns. When the columns, equal across a
// block, are too narrow for a figure or a cell's caption at the smallest
// size on one line (names and captions wrap, their rows grow), the sheet
// keeps columns wide enough and continues by columns: the row headings
// (the columns before the first that splits: number, name, class) on
// every page, the other columns dealt evenly. least: the width a column
// needs for them.
struct ColumnPages {
    std::vector<std::vector<int>> pages;
    double least = 0;
};

ColumnPages columnPages(const std::vector<BlockColumn> &columns, const std::vector<BlockRow> &rows,
                        const CanvasFont &font, double blockWidth)
{
    const int columnCount = int(columns.size());
    // A figure (a change with its arrow too) needs its width on one line,
    // with air to the rules and to the figure beside it.
    double least = 0;
    for (const BlockColumn &c : columns)
        for (const QString &part : c.parts)
            least = std::max(least, leastCellWidth(font, part) * c.cellCount());
    // Many cells repeat a figure: each text is measured once, for the most
    // cells it spans.
    QHash<QString, int> widest;
    for (const BlockRow &row : rows)
        for (size_t j = 0; j < row.size() && j < columns.size(); ++j)
            for (const QString &text : row[j])
                if (!text.isEmpty()) {
                    int &cells = widest[text];
                    cells = std::max(cells, columns[j].cellCount());
                }
    for (auto it = widest.cbegin(); it != widest.cend(); ++it)
        if (isFigure(it.key()))
            least = std::max(least, leastCellWidth(font, it.key()) * it.value());

    std::vector<int> all(size_t(columnCount), 0);
    std::iota(all.begin(), all.end(), 0);
    int heads = 0;
    while (heads < columnCount && columns[size_t(heads)].parts.isEmpty())
        ++heads;
    const double width = blockWidth / std::max(1, columnCount);
    if (heads == columnCount || width + 0.5 >= least)
        return {{all}, least};
    const TableColumns fit = TableColumns::fit(columnCount - heads, width, heads * least, blockWidth, least);
    std::vector<std::vector<int>> pages;
    for (int p = 0; p < fit.pages; ++p) {
        std::vector<int> on(all.begin(), all.begin() + heads);
        for (int j = heads + fit.firstOf(p); j < std::min(columnCount, heads + fit.firstOf(p) + fit.perPage); ++j)
            on.push_back(j);
        pages.push_back(std::move(on));
    }
    return {pages, least};
}

} // namespace

void layBlockSheet(CanvasSection &detail, const std::vector<BlockColumn> &columns,
                   const std::vector<BlockRow> &storedRows, const BlockSheetPage &page, const BlockSheetStyle &style, const Progress &progress,
                   double progressFrom, double progressSpan)
{
    // The cells hold stored values: each on one line, measured and set so.
    std::vector<BlockRow> rows = storedRows;
    for (BlockRow &row : rows)
        for (QStringList &texts : row)
            for (QString &text : texts)
                text = oneLine(std::move(text));
    const int colsPerPage = page.colsPerPage;
    const double printWidth = page.printWidth, printHeight = page.printHeight;
    const int n = int(rows.size());
    if (n == 0 || columns.empty())
        return;
    const CanvasTable t(detail);
    const CanvasFont &font = style.text.font;
    const double blockWidth = BlockGeometry::of(n, colsPerPage, printWidth, printHeight, 1).blockWidth;

    // Each page of columns as a sheet of its own: its columns and its
    // rows' cells.
    struct Part {
        std::vector<BlockColumn> columns;
        std::vector<BlockRow> rows;
        BlockGeometry b;
    };
    std::vector<Part> parts;
    ColumnPages split = columnPages(columns, rows, font, blockWidth);
    // A sheet or a text file has no page width: all the columns side by
    // side, each row once, every column as wide as the widest a page of
    // columns gives it, so that no text takes more lines than on the pages
    // and no row grows taller than the page that was judged holds.
    const bool widened = split.pages.size() > 1 && NoPageWidth::active();
    double widenedColumn = split.least;
    if (widened) {
        for (const std::vector<int> &on : split.pages)
            widenedColumn = std::max(
                widenedColumn, BlockGeometry::of(n, colsPerPage, printWidth, printHeight, int(on.size())).columnWidth);
        split.pages = {std::vector<int>(columns.size())};
        std::iota(split.pages[0].begin(), split.pages[0].end(), 0);
    }
    for (const std::vector<int> &on : split.pages) {
        Part part;
        for (const int j : on)
            part.columns.push_back(columns[size_t(j)]);
        part.rows.reserve(rows.size());
        for (const BlockRow &row : rows) {
            BlockRow cells;
            cells.reserve(on.size());
            for (const int j : on)
                cells.push_back(size_t(j) < row.size() ? row[size_t(j)] : QStringList());
            part.rows.push_back(std::move(cells));
        }
        part.b = BlockGeometry::of(n, colsPerPage, printWidth, printHeight, int(on.size()));
        if (widened && part.b.columnWidth < widenedColumn) {
            part.b.columnWidth = widenedColumn;
            part.b.blockWidth = widenedColumn * double(on.size());
        }
        parts.push_back(std::move(part));
    }

    // Rows as tall as their texts need at the smallest size (a long name
    // in a narrow column takes two lines), and never lower than a line;
    // the same on every page of columns, so that a page of rows holds the
    // same students on each.
    RowsNeed need;
    need.least = TableRows::lowestRow(font);
    for (const Part &part : parts) {
        const double cw = part.b.columnWidth;
        for (const BlockColumn &c : part.columns) {
            need.note(font, c.caption, cw);
            for (const QString &text : c.parts)
                need.note(font, text, cw / c.cellCount());
        }
        for (const BlockRow &row : part.rows)
            for (size_t j = 0; j < row.size() && j < part.columns.size(); ++j) {
                const double sub = cw / part.columns[j].cellCount();
                for (const QString &text : row[j])
                    need.note(font, text, sub);
            }
    }
    const BlockGeometry &first = parts.front().b;
    TableRows fit = TableRows::fitTo(first.rowsPerBlock, first.rowHeight, 2 * need.least, printHeight, need.least);
    // Rows are lowered, and their text made smaller, only to keep the sheet
    // on one page. A sheet that continues on further pages all the same
    // keeps rows of their full height, its text at the size chosen.
    if (fit.pages > 1 || split.pages.size() > 1 || widened) {
        const double full = std::max({kFullRow, need.least, std::ceil(paintedBoxHeight(font))});
        fit = TableRows::fitTo(first.rowsPerBlock, std::min(first.rowHeight, full), 2 * full, printHeight, full);
    }
    const double span = progressSpan / double(parts.size());
    if (fit.pages == 1 && parts.size() == 1) {
        BlockGeometry whole = first;
        whole.rowHeight = fit.rowHeight;
        layPart(t, whole, columns, rows, {.from = 0, .count = n, .top = 0}, style,
                {.progress = progress, .from = progressFrom, .span = progressSpan});
        return;
    }
    // Rows squeezed below a line of the smallest print: the sheet keeps
    // rows of that line's height and continues on further pages, each with
    // its head rows, filling the blocks of a page in turn. Each further
    // page of columns follows with the same pages of rows.
    const int perPage = first.blockCount * fit.rowsPerPage;
    const double stride = printHeight + 200;
    int sheet = 0;
    for (size_t q = 0; q < parts.size(); ++q) {
        const Part &part = parts[q];
        const RowProgress bar{.progress = progress, .from = progressFrom + span * double(q), .span = span};
        for (int from = 0; from < n; from += perPage, ++sheet) {
            const int count = std::min(perPage, n - from);
            BlockGeometry b = part.b;
            b.rowHeight = fit.rowHeight;
            b.rowsPerBlock = b.blockCount == 1 ? count : (count + 1) / 2;
            if (sheet > 0)
                t.pageBreakAt(sheet * stride);
            layPart(t, b, part.columns, part.rows, {.from = from, .count = count, .top = sheet * stride}, style, bar);
        }
    }
}
