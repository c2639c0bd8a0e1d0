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


void layBlockSheet(CanvasSection &detail, const std::vector<BlockColumn> &columns, const std::vector<BlockRow> &rows,
                   int colsPerPage, double printWidth, double printHeight, const BlockSheetStyle &style,
                   const Progress &progress, double progressFrom, double progressSpan)
{
    const int n = int(rows.size());
    const int count = int(columns.size());
    if (n == 0 || count == 0)
        return;
    const BlockGeometry b = BlockGeometry::of(n, colsPerPage, printWidth, printHeight, count);
    const double h = b.rowHeight;
    const double cw = b.columnWidth;
    const double bottom = (b.rowsPerBlock + 2) * h;
    const bool rules = !style.noRules;
    const CanvasTable t(detail);
    const CellStyle text = CellStyle::of(style.text);
    const RuleStyle ruled = RuleStyle::of(style.rules);
    // A rule across a block runs 10 twips inside its frame.
    auto across = [&](int k, double y, const RuleStyle &rs) -> CanvasLine & {
        return k == 0 ? t.rule(110, y, b.blockWidth + 90, y, rs)
                      : t.rule(b.blockWidth + 150, y, 2 * b.blockWidth + 150, y, rs);
    };

    for (int k = 0; k < b.blockCount; ++k) {
        const double x0 = b.blockLeft(k);
        t.box(x0, 100, b.blockWidth, bottom, RuleStyle::of(style.frame));
        for (int j = 0; j < count; ++j) {
            const BlockColumn &c = columns[size_t(j)];
            const double xj = x0 + j * cw;
            if (j >= 1 && rules)
                t.rule(xj, 110, xj, bottom + 90, ruled);
            const int parts = int(c.parts.size());
            const double sub = cw / std::max(1, parts);
            for (int m = 1; m < parts && rules; ++m)
                t.rule(xj + m * sub, h + 110, xj + m * sub, bottom + 90, ruled);
            for (int m = 0; m < parts; ++m)
                t.cell(c.parts[m], xj + m * sub, h + 100, sub, h, text);
            t.cell(c.caption, xj, 100, cw, h, text);
        }
        if (rules) {
            across(k, h + 100, ruled);
            across(k, 2 * h + 100, ruled);
        }
    }

    const RuleStyle underRow = style.rowRules ? RuleStyle::of(*style.rowRules) : RuleStyle::canvasDefault();
    for (int i = 1; i <= n; ++i) {
        progress.setValue(progressFrom + progressSpan * (i - 1) / n);
        const int k = i <= b.rowsPerBlock ? 0 : 1;
        const int r = k == 0 ? i : i - b.rowsPerBlock;
        const double x0 = b.blockLeft(k);
        if (rules) {
            CanvasLine &under = across(k, (r + 2) * h + 100, underRow);
            // The frame closes a block under its last row.
            under.Visible = !(i == b.rowsPerBlock || i == n);
        }
        const BlockRow &row = rows[size_t(i - 1)];
        const double top = (r + 1) * h + 100;
        for (int j = 0; j < count; ++j) {
            const int cells = columns[size_t(j)].cellCount();
            const double sub = cw / cells;
            const QStringList none;
            const QStringList &texts = j < int(row.size()) ? row[size_t(j)] : none;
            for (int m = 0; m < cells; ++m)
                t.cell(m < texts.size() ? texts[m] : QString(), x0 + j * cw + m * sub, top, sub, h, text);
        }
    }
}
