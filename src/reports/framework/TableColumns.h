#pragma once

#include "platform/canvas/CanvasTypes.h"
#include "platform/canvas/CanvasPainter.h" // isFigure

#include <QString>

class CanvasSection;
class ReportCanvas;

// The columns of a table a report puts across one page, as TableRows gives
// its rows. When its columns would be narrower than their texts at the
// smallest size (a grade of many classes), the table keeps columns wide
// enough for them and continues on further pages by columns, its row
// headings repeated on each. The columns are dealt evenly over those pages,
// so every page but the last is full.
struct TableColumns {
    int count = 0;
    int perPage = 0; // every column on one page when it equals the count
    double width = 0;
    int pages = 1;

    // count columns of `width` right of row headings `headWidth` wide, on a
    // page part `pageWidth` wide; each column needs `least` twips.
    static TableColumns fit(int count, double width, double headWidth, double pageWidth, double least);
    // The first column of page `page` (from 0).
    int firstOf(int page) const { return page * perPage; }
};

// Air between a text and the rules either side of its column, or the
// figure in the next cell.
inline constexpr double kCellAir = 40;

// The width a text may take in a cell `width` wide between rules: the one
// measure every table's cells are fitted to, so that no glyph of a text
// set to its cell reaches a rule. A cell too narrow for the air keeps its
// width: what it holds is then the page check's to refuse.
inline double textRoom(double width)
{
    return width > kCellAir ? width - kCellAir : width;
}

// The width of a cell that holds a text on its lines at the smallest size,
// as wide as any reader sets it (readerTextWidth), with kCellAir: clear of
// the rules of its column, and apart from a figure in the next cell.
double leastCellWidth(const CanvasFont &font, const QString &text);

// The least column width at which every text noted is whole at the
// smallest size.
struct ColumnsNeed {
    double least = 0;

    // A text that keeps to its lines (a figure, a class label, a band's
    // caption), in a cell that spans `columns` columns.
    void note(const CanvasFont &font, const QString &text, double columns = 1);
    // A name that may wrap into as many as `lines` lines, never a
    // character to a line.
    void noteWrapped(const CanvasFont &font, const QString &text, int lines);
    // As that, in a row `height` high: as many lines as that holds at the
    // smallest size, one at least.
    void noteInHeight(const CanvasFont &font, const QString &text, double height);
};

// Where a table laid out with all its columns in a row stands on the
// detail: its columns from dataLeft (cols.width each) to tableRight; what
// ends at headRight or further left is a row heading (headRight is
// dataLeft unless a heading rule stands just inside the first column); the
// table's pages so far (it may already continue by rows) take `block`
// twips of the detail.
struct WideTable {
    double dataLeft = 0;
    double tableRight = 0;
    double block = 0;
    double headRight = -1; // below dataLeft: dataLeft
};

// Cuts such a table, wider than the page, into pages of cols.perPage
// columns. The row headings (the corner, the captions, the frame's left
// side) print on every page; a column's cells, rules and headings move onto
// the page of their column; what runs across the columns (a rule, the
// frame, a heading over all classes) is cut at the page's columns, keeping
// its distance to the table's right edge. Each further page of columns
// continues below the table with the breaks it has. Returns the pages of
// the table. Under NoPageWidth the table stays as laid, all its columns in
// a row.
int continueByColumns(CanvasSection &detail, const TableColumns &cols, const WideTable &table);

// While one is alive, what is laid out goes to a sheet or a text file,
// which have no page width: a table too wide for the page keeps all its
// columns side by side, so that each row comes once, instead of continuing
// by columns. The PDF, the web page and the RTF are laid out without it.
class NoPageWidth {
public:
    explicit NoPageWidth(bool on = true);
    ~NoPageWidth();
    NoPageWidth(const NoPageWidth &) = delete;
    NoPageWidth &operator=(const NoPageWidth &) = delete;
    static bool active();

private:
    bool m_before;
};

// The page tag ("Yema", "... 共 N 页") counts `pages` pages.
void tagPageTotal(ReportCanvas &rpt, int pages);
