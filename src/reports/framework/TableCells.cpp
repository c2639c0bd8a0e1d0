#include "TableCells.h"

#include "platform/base/AppError.h"
#include "platform/canvas/CanvasSection.h"

#include <limits>

CellStyle cellStyle(const RptTextStyle &style, bool capAt10, CanvasAlign align)
{
    CellStyle c = CellStyle::of(style, align);
    c.betweenRules();
    if (capAt10)
        c.capAt(10);
    return c;
}

void repeatHeadAndFoot(const CanvasTable &table, int pages, double span, double blockTop, double blockHeight)
{
    const auto repeated = [&](const CanvasControl &c) {
        const auto [top, bottom] = CanvasTable::extent(c);
        if (top >= span)
            return false; // not of the first page
        const bool inBlocks = top >= blockTop - 0.5 && bottom <= blockTop + blockHeight + 0.5;
        if (!inBlocks)
            return true;
        // The rule down the blocks' caption column belongs to every page.
        if (c.kind() == CanvasControlKind::Line) {
            const auto &l = static_cast<const CanvasLine &>(c);
            return l.X1 == l.X2 && bottom - top >= blockHeight - 20;
        }
        return false;
    };
    for (int p = 1; p < pages; ++p) {
        table.repeatLower(p * span, repeated);
        table.pageBreakAt(p * span);
    }
}

void pageQualityTable(ReportCanvas &rpt, const CanvasTable &table, int pages, double span, double blockHeight,
                      const TableColumns &cols, double columnsLeft, double columnsRight)
{
    if (pages > 1) {
        repeatHeadAndFoot(table, pages, span, 1220, blockHeight);
        tagPageCount(rpt, pages);
    }
    if (cols.pages > 1)
        tagPageTotal(rpt, continueByColumns(table.section(), cols, {columnsLeft, columnsRight, pages * span}));
}

qint32 checked32(qint64 v)
{
    if (v > std::numeric_limits<qint32>::max() || v < std::numeric_limits<qint32>::min())
        throw AppError(QStringLiteral("统计数字超出范围，报表无法生成。"));
    return qint32(v);
}
