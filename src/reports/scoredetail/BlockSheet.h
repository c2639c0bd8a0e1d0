#pragma once

// Menu: 成绩明细表 → 成绩明细(含标准分) and ABCD成绩详细表.

#include "reports/framework/RptSettings.h"
#include "platform/ui/Progress.h"

#include <QString>
#include <QStringList>
#include <optional>
#include <vector>

class CanvasSection;

// The one-page table of the detail sheets: one block of rows, or two side by
// side (the second a row shorter when the count is odd), rows shrinking to
// fit the printable height with the two head rows. All lengths in twips.
struct BlockGeometry {
    int blockCount = 1;
    int rowsPerBlock = 0;
    double rowHeight = 280;
    double blockWidth = 0;
    double columnWidth = 0;

    // colsPerPage below 2 gives one block; columns is the count of columns
    // in a block.
    static BlockGeometry of(int rows, int colsPerPage, double printWidth, double printHeight, int columns);
    double blockLeft(int block) const { return block == 0 ? 100 : blockWidth + 150; }
};

// A column of a block sheet: its caption in head row 1, and for a column
// that splits, the captions of its equal sub-cells in head row 2, left to
// right (two, three, four or more). A column without parts is one cell as
// wide as the column, and head row 2 stays empty under it.
struct BlockColumn {
    QString caption;
    QStringList parts;

    int cellCount() const { return parts.isEmpty() ? 1 : int(parts.size()); }
};

// How the sheet is drawn: every caption, sub-caption and cell in one text
// style; each block's frame; the column, split and head rules; the rule
// under each row (the canvas's default line when none is given).
// noRules leaves every rule out and keeps the frames.
struct BlockSheetStyle {
    RptTextStyle text;
    RptLineStyle frame;
    RptLineStyle rules;
    std::optional<RptLineStyle> rowRules;
    bool noRules = false;
};

// The texts of one row: for each column its cells, left to right (one for
// a column without parts, one per part otherwise). A missing text prints as
// an empty cell.
using BlockRow = std::vector<QStringList>;

// Lays the table into the detail section: per block a frame, the captions,
// the sub-captions and the rules, then every row's cells as labels, the
// rule under a block's last row hidden so that the frame closes it. No rows
// lays out nothing. Where the rows would come out lower than a line of the
// smallest print, the table keeps rows of that line's height and continues
// on further pages, each with its frames and head rows. Where the columns
// are too narrow for a figure or a cell's caption on one line at the
// smallest size, the table keeps columns wide enough and continues
// on further pages by columns, the row headings (the columns before the
// first that splits) repeated on each, every page of columns with the same
// pages of rows. Progress runs from progressFrom over progressSpan as the
// rows are laid; the caller resets it.
struct BlockSheetPage {
    int colsPerPage = 1;     // blocks side by side
    double printWidth = 0;   // twips
    double printHeight = 0;
};
void layBlockSheet(CanvasSection &detail, const std::vector<BlockColumn> &columns, const std::vector<BlockRow> &rows,
                   const BlockSheetPage &page, const BlockSheetStyle &style, const Progress &progress = {},
                   double progressFrom = 0, double progressSpan = 100);
