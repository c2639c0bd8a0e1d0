#pragma once

#include "reports/framework/CanvasTable.h"
#include "reports/framework/RptSettings.h"
#include "reports/framework/TableColumns.h"

#include <QStringList>
#include <vector>

// The cells of the one-page quality tables (the overview, the tracking
// table and the head-teacher evaluation): vertically centred, in the font
// and colour of their source box, the data cells at 10 points at most,
// each clear of the rules around it.
CellStyle cellStyle(const RptTextStyle &style, bool capAt10, CanvasAlign align);

// A table whose subject blocks continue on further pages: what the first
// page holds outside the blocks (frame, head rows, class columns, the rows
// below) printed again on each further page, `span` twips apart, and the
// pages broken there. The blocks run from blockTop, blockHeight down.
void repeatHeadAndFoot(const CanvasTable &table, int pages, double span, double blockTop, double blockHeight);

// The pages of such a table, its blocks from blockTop (1220 unless its head
// rows grew) down blockHeight: its head and foot again on each further page
// with the page count, and, where its class columns (from columnsLeft to
// columnsRight) are cut by cols, the further pages of columns with the page
// total.
void pageQualityTable(ReportCanvas &rpt, const CanvasTable &table, int pages, double span, double blockHeight,
                      const TableColumns &cols, double columnsLeft, double columnsRight, double blockTop = 1220);

// The four head rows of such a table (年级, 班级, 班主任, 班生数) from y 100,
// 280 twips each but the head teachers' row, which grows to hold each name
// wrapped within its column's room at the smallest size (RowsNeed): a long
// name then takes two lines rather than a wider column or a refusal.
struct QualityHeads {
    double teacherRow = 280;

    // The head teachers' names in `font`, in class columns `width` wide.
    static QualityHeads fit(const CanvasFont &font, const QStringList &names, double width);
    // The top of head row r (0 to 3); top(4) is the head rows' foot.
    double top(int r) const { return 100 + 280.0 * r + (r > 2 ? teacherRow - 280 : 0); }
    double height(int r) const { return r == 2 ? teacherRow : 280; }
    // What the head rows add to the table's fixed 1120 twips.
    double grown() const { return teacherRow - 280; }
};

// The subject blocks of such a table, `rows` rows each, in the part of
// the page `body` twips high from 1220 down, pages `span` apart. Every
// block on the first page while their rows are at least `least` high;
// else as many whole blocks to a page as hold rows that high; and where a
// page cannot hold one block, each block starts a page and continues on
// the next ones in pieces a row apart at most, its caption beside each. Throws
// PageTooLow when the part holds not one row.
struct SubjectBlocks {
    struct Piece {
        int block = 0;
        int first = 0; // its first row of the block
        int count = 0;
        float top = 0;
        int slot = 0; // its place among the pieces of the table
    };
    std::vector<Piece> pieces; // by block, then by row
    int pages = 1;
    // Single precision, as the tables' grids are worked out.
    float rowHeight = 0;
    // The height of a whole block's slot (of the piece's rows when split).
    float blockHeight = 0;
    bool split = false;

    static SubjectBlocks fit(int blocks, int rows, float body, double least, double span);
    // The pieces of block k.
    std::vector<Piece> of(int k) const;
    // The top of row r of block k.
    float rowTop(int k, int r) const;
    // Whether the piece's foot is the foot of the page's part for the
    // blocks, whose rule closes it: the piece fills the last slot of its
    // page. A last piece that leaves slots empty below it is not.
    bool endsPagePart(const Piece &p) const;
    float height(const Piece &p) const;

private:
    int m_perPage = 1, m_perBlock = 1, m_pieceRows = 0;
};

// The captions and rulings of subject block k, piece by piece: the
// subject down the left (head font), the item rows' captions (the first
// seven of rowCaptions) and "分数段" down the segment rows beside theirs;
// a rule under every row but a block's last segment row, and under a
// piece whose foot is not the foot of the page's part for the blocks.
// Rules run to `right`.
void layBlockCaptions(const CanvasTable &table, const SubjectBlocks &blocks, int k, const QString &subject,
                      const QStringList &rowCaptions, const RptSettings &s, double right);

// Sums and products of the counts are 32-bit, as the tables' cells are:
// past that the report is refused with a message.
qint32 checked32(qint64 v);
