/*
 * Styles, pages and captions the quality tables whose rows come in one block per subject.
 * SubjectBlocks::fit decides how many blocks a page takes, or into how many pieces a block is cut,
 * and records the place of each piece; layBlockCaptions then draws captions and rules from those
 * pieces. pageQualityTable runs once the first page's head, foot and blocks are laid, because it
 * copies what is already on the section. It continues the table by rows before columns, since the
 * column step takes the row pages as one unit.
 */
#include "TableCells.h"

#include "platform/base/AppError.h"
#include "core/Selections.h"
#include "platform/canvas/CanvasSection.h"
#include "reports/framework/ReportTitles.h"

#include <QStringList>

#include <algorithm>
#include <cmath>
#include <limits>

CellStyle cellStyle(const RptTextStyle &style, bool capAt10, CanvasAlign align)
{
    CellStyle c = CellStyle::of(style, align);
    c.betweenRules();
    if (capAt10)
        c.capAt(10);
    return c;
}

// With blockTop 1220 and blockHeight 9000, level rules at 1220 and 10220 are repeated, while a row
// rule at 1500 belongs to its block and is not.
void repeatHeadAndFoot(const CanvasTable &table, int pages, double span, double blockTop, double blockHeight)
{
    const auto repeated = [&](const CanvasControl &c) {
        const auto [top, bottom] = CanvasTable::extent(c);
        // Copies made for an earlier p also start at or below span, so this test keeps them from
        // being copied again.
        if (top >= span)
            return false; // not of the first page
        const bool inBlocks = top >= blockTop - 0.5 && bottom <= blockTop + blockHeight + 0.5;
        if (!inBlocks)
            return true;
        // The rule down the blocks' caption column belongs to every page,
        // and so do the rules along the blocks' top and foot: the one under
        // the head rows and the one that closes the last block.
        if (c.kind() == CanvasControlKind::Line) {
            const auto &l = static_cast<const CanvasLine &>(c);
            const bool alongEdge =
                l.Y1 == l.Y2 && (std::abs(top - blockTop) <= 0.5 || std::abs(top - blockTop - blockHeight) <= 0.5);
            return alongEdge || (l.X1 == l.X2 && bottom - top >= blockHeight - 20);
        }
        return false;
    };
    for (int p = 1; p < pages; ++p) {
        table.repeatLower(p * span, repeated);
        table.pageBreakAt(p * span);
    }
}

void pageQualityTable(ReportCanvas &rpt, const CanvasTable &table, int pages, double span, double blockHeight,
                      const TableColumns &cols, double columnsLeft, double columnsRight, double blockTop)
{
    if (pages > 1) {
        repeatHeadAndFoot(table, pages, span, blockTop, blockHeight);
        tagPageCount(rpt, pages);
    }
    // Column pages multiply the row pages: the block handed over is pages * span high, and the
    // total returned replaces the count tagged above.
    if (cols.pages > 1)
        tagPageTotal(rpt, continueByColumns(table.section(), cols, {columnsLeft, columnsRight, pages * span}));
}

QualityHeads QualityHeads::fit(const CanvasFont &font, const QStringList &names, double width)
{
    RowsNeed need;
    for (const QString &name : names)
        need.note(font, name, width);
    QualityHeads h;
    // A need of 431.2 gives a row of 432, which puts top(4) at 1372 instead of 1220; blocks laid
    // below must start there.
    h.teacherRow = std::max(280.0, std::ceil(need.least));
    return h;
}

SubjectBlocks SubjectBlocks::fit(int blocks, int rows, float body, double least, double span)
{
    SubjectBlocks b;
    rows = std::max(1, rows);
    int perPage = std::max(1, blocks), perBlock = 1;
    // Half a twip of slack keeps rounding in the divisions from forcing a further page.
    if (blocks > 0 && least > body / float(blocks) / float(rows) + 0.5f) {
        const int fitRows = TableRows::fitTo(1, 0, 0, body, least).rowsPerPage;
        if (fitRows >= rows) {
            // If 45 rows fit and a block has 10, a page takes 4 whole blocks, and nine blocks need
            // (9 + 3) / 4 = 3 pages.
            perPage = std::max(1, fitRows / rows);
        } else {
            // A block is more than a page holds: pieces a row apart at
            // most, so that none is left a row or two beside its caption.
            b.split = true;
            perPage = 1;
            // Rounded up: 50 rows with 20 to a page make 3 pieces, starting at rows 0, 16 and 33
            // and holding 16, 17 and 17 rows; m_pieceRows is then 17.
            perBlock = (rows + fitRows - 1) / fitRows;
        }
    }
    b.m_perPage = perPage;
    b.m_pieceRows = (rows + perBlock - 1) / perBlock;
    b.blockHeight = body / float(perPage);
    b.rowHeight = b.blockHeight / float(b.m_pieceRows);
    for (int k = 0; k < blocks; ++k)
        for (int j = 0; j < perBlock; ++j) {
            const int slot = k * perBlock + j;
            const int first = j * rows / perBlock;
            // The integer division picks the page and the remainder the place on it: with 4 to a
            // page, slot 5 lies one blockHeight below the start of the second page's blocks.
            b.pieces.push_back({k, first, (j + 1) * rows / perBlock - first,
                                float(slot / perPage * span) + 1220.0f + float(slot % perPage) * b.blockHeight, slot});
        }
    // A table without blocks still counts one slot, and so one page.
    const int slots = std::max(1, blocks) * perBlock;
    b.pages = (slots + perPage - 1) / perPage;
    b.m_perBlock = perBlock;
    return b;
}

std::vector<SubjectBlocks::Piece> SubjectBlocks::of(int k) const
{
    // Works because fit pushes m_perBlock pieces for each block, in block order; k must be a block
    // that fit was given.
    const auto from = pieces.begin() + qsizetype(k) * m_perBlock;
    return {from, from + m_perBlock};
}

float SubjectBlocks::rowTop(int k, int r) const
{
    size_t at = size_t(k * m_perBlock);
    // Steps to the last piece of the block that starts at or before r. With pieces from rows 0, 16
    // and 33, row 20 lies four rows below the top of the second.
    while (at + 1 < pieces.size() && pieces[at + 1].block == k && pieces[at + 1].first <= r)
        ++at;
    const Piece &p = pieces[at];
    return p.top + float(r - p.first) * rowHeight;
}

bool SubjectBlocks::endsPagePart(const Piece &p) const
{
    return (p.slot + 1) % m_perPage == 0 && height(p) >= blockHeight - 0.5f;
}

float SubjectBlocks::height(const Piece &p) const
{
    // A full piece returns blockHeight itself rather than a product, so rounding cannot shift its
    // foot off the slot's.
    return p.count == m_pieceRows ? blockHeight : float(p.count) * rowHeight;
}

void layBlockCaptions(const CanvasTable &table, const SubjectBlocks &blocks, int k, const QString &subject,
                      const QStringList &rowCaptions, const RptSettings &s, double right)
{
    CanvasSection &detail = table.section();
    const RptLineStyle &inner = s.innerLineStyle;
    const CellStyle caption = cellStyle(s.dataStyle, true, CanvasAlign::Center);
    const int rows = int(rowCaptions.size());
    const float R = blocks.rowHeight;
    const auto cell = [&](const QString &text, double left, double top, double width, double height,
                          const CellStyle &style) {
        if (!text.isEmpty())
            table.cell(text, left, top, width, height, style);
    };
    for (const SubjectBlocks::Piece &p : blocks.of(k)) {
        const float B = blocks.height(p);
        if (!blocks.endsPagePart(p))
            addInnerLine(detail, inner, 110, p.top + B, right, p.top + B);
        cell(getVerticalText(subject), 100, p.top, 600, B, cellStyle(s.headerStyle, false, CanvasAlign::Center));
        const int end = p.first + p.count;
        // Every row's top and foot measured from its piece's top, as the
        // cells are.
        const auto at = [&](int r) { return p.top + float(r - p.first) * R; };
        for (int r = p.first; r < end; ++r) {
            // Rows 0 to 6 have captions from 700, later ones from 1300 to leave room for the 分数段
            // column; both end at 2170. rowCaptions needs an entry for each row the blocks were
            // fitted with.
            const float top = at(r);
            if (r < 7)
                addInnerLine(detail, inner, 700, at(r + 1), right, at(r + 1));
            else if (r + 1 < rows)
                addInnerLine(detail, inner, 1300, at(r + 1), right, at(r + 1));
            cell(rowCaptions[r], r < 7 ? 700 : 1300, top, r < 7 ? 1470 : 870, R, caption);
        }
        // The 分数段 cell covers the segment rows of this piece alone, so it is repeated in each
        // piece that has some and skipped where the piece ends within the first seven rows.
        const int segFirst = std::max(p.first, 7);
        if (end <= segFirst)
            continue;
        const float top = at(segFirst), height = float(end - segFirst) * R;
        addInnerLine(detail, inner, 1300, top, 1300, at(end));
        cell(getVerticalText(QStringLiteral("分数段")), 700, top, 600, height,
             cellStyle(s.dataStyle, false, CanvasAlign::Center));
    }
}

qint32 checked32(qint64 v)
{
    // The test is made in 64 bits before narrowing, so callers must also compute in qint64: a
    // 32-bit product would have overflowed before arriving here.
    if (v > std::numeric_limits<qint32>::max() || v < std::numeric_limits<qint32>::min())
        throw AppError(QStringLiteral("统计数字超出范围，报表无法生成。"));
    return qint32(v);
}
