#include "BlockSheet.h"

#include "platform/canvas/ReportCanvas.h"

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

void cell(CanvasSection &detail, double left, double top, double width, double height, const RptTextStyle &style,
          const QString &caption)
{
    CanvasLabel &l = detail.addLabel();
    l.Left = left;
    l.Top = top;
    l.Width = width;
    l.Height = height;
    l.Alignment = CanvasAlign::Center;
    l.VerticalAlignment = CanvasVAlign::Middle;
    l.Font = style.font;
    l.ForeColor = style.color;
    l.Caption = caption;
}

CanvasLine &line(CanvasSection &detail, double x1, double y1, double x2, double y2)
{
    CanvasLine &l = detail.addLine();
    l.X1 = x1;
    l.Y1 = y1;
    l.X2 = x2;
    l.Y2 = y2;
    return l;
}

void styled(CanvasLine &l, const RptLineStyle &style)
{
    l.LineStyle = CanvasLineStyle(style.style);
    l.LineWeight = style.width;
    l.LineColor = style.color;
}

} // namespace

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
    // A rule across a block runs 10 twips inside its frame.
    auto across = [&](int k, double y) -> CanvasLine & {
        return k == 0 ? line(detail, 110, y, b.blockWidth + 90, y)
                      : line(detail, b.blockWidth + 150, y, 2 * b.blockWidth + 150, y);
    };

    for (int k = 0; k < b.blockCount; ++k) {
        const double x0 = b.blockLeft(k);
        CanvasShape &frame = detail.addShape();
        frame.Left = x0;
        frame.Top = 100;
        frame.Width = b.blockWidth;
        frame.Height = bottom;
        frame.LineStyle = CanvasLineStyle(style.frame.style);
        frame.LineWeight = style.frame.width;
        frame.LineColor = style.frame.color;
        for (int j = 0; j < count; ++j) {
            const BlockColumn &c = columns[size_t(j)];
            const double xj = x0 + j * cw;
            if (j >= 1 && rules)
                styled(line(detail, xj, 110, xj, bottom + 90), style.rules);
            const int parts = int(c.parts.size());
            const double sub = cw / std::max(1, parts);
            for (int m = 1; m < parts && rules; ++m)
                styled(line(detail, xj + m * sub, h + 110, xj + m * sub, bottom + 90), style.rules);
            for (int m = 0; m < parts; ++m)
                cell(detail, xj + m * sub, h + 100, sub, h, style.text, c.parts[m]);
            cell(detail, xj, 100, cw, h, style.text, c.caption);
        }
        if (rules) {
            styled(across(k, h + 100), style.rules);
            styled(across(k, 2 * h + 100), style.rules);
        }
    }

    for (int i = 1; i <= n; ++i) {
        progress.setValue(progressFrom + progressSpan * (i - 1) / n);
        const int k = i <= b.rowsPerBlock ? 0 : 1;
        const int r = k == 0 ? i : i - b.rowsPerBlock;
        const double x0 = b.blockLeft(k);
        if (rules) {
            CanvasLine &under = across(k, (r + 2) * h + 100);
            if (style.rowRules)
                styled(under, *style.rowRules);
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
                cell(detail, x0 + j * cw + m * sub, top, sub, h, style.text, m < texts.size() ? texts[m] : QString());
        }
    }
}
