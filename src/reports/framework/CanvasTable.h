#pragma once

#include "RptSettings.h"
#include "platform/canvas/CanvasTypes.h"

#include <QColor>
#include <QString>
#include <functional>
#include <optional>
#include <utility>

class CanvasSection;
class CanvasLabel;
class CanvasField;
class CanvasLine;
class CanvasShape;
class CanvasControl;
class ReportCanvas;

// Every report draws its tables through CanvasTable: the cells, rules and
// boxes, their fonts, alignments and line styles. The geometry (twips) stays
// with each report; what a text does when it does not fit its cell (it is
// set smaller, down to kSmallestTextPoints, then wrapped) is the canvas
// layout's, for every cell alike.
//
//     CanvasTable t(rpt.Detail());
//     const CellStyle head = CellStyle::of(s.headerStyle);
//     const CellStyle data = CellStyle::of(s.dataStyle).capAt(10);
//     t.box(100, 100, width, rows * rowH, RuleStyle::of(s.outerLineStyle));
//     t.cell(QStringLiteral("班级"), 100, 100, 800, rowH, head);
//     t.rule(100, 100 + rowH, 100 + width, 100 + rowH, RuleStyle::of(s.innerLineStyle));

// The canvas line style of one of the dialog's line samples: 1 solid, 2
// dash, 3 dot (the samples offer solid and dotted); anything else solid.
CanvasLineStyle canvasLineStyle(int sampleStyle);

// How a cell's text is set.
struct CellStyle {
    CanvasFont font;
    QColor color = Qt::black;
    CanvasAlign align = CanvasAlign::Center;
    CanvasVAlign valign = CanvasVAlign::Middle;
    bool wrap = false;
    // An opaque cell paints its background.
    bool opaque = false;
    QColor background = Qt::white;
    // A text that must print whole however narrow its cell (a person's
    // name): set at the largest size, up to the font's, at which its lines
    // fit the box, below the smallest size if need be.
    bool whole = false;
    // A cell between rules: its text set no larger than keeps its lines
    // kCellAir narrower than the cell and its glyphs clear of rules along
    // its top and bottom (clearOfRules); a bound field's box is kCellAir
    // narrower than its cell.
    bool ruled = false;

    // The font and colour of one of the dialog's text styles.
    static CellStyle of(const RptTextStyle &style, CanvasAlign align = CanvasAlign::Center,
                        CanvasVAlign valign = CanvasVAlign::Middle);
    // The font at most `points` (a report's cap for its data cells).
    CellStyle &capAt(double points);
    // Neither bold nor italic.
    CellStyle &plain();
    CellStyle &aligned(CanvasAlign a, CanvasVAlign v = CanvasVAlign::Middle);
    CellStyle &wrapped(bool on = true);
    CellStyle &filled(const QColor &back);
    CellStyle &keptWhole(bool on = true);
    CellStyle &betweenRules(bool on = true);
};

// How a rule or box is drawn: one of the dialog's line samples (style,
// colour, its width plus `extraWeight`, or the canvas's default width), or
// the canvas's default line.
struct RuleStyle {
    std::optional<RptLineStyle> sample;
    double extraWeight = 0;
    bool sampleWidth = true;

    static RuleStyle of(const RptLineStyle &sample, double extraWeight = 0);
    // The sample's style and colour at the canvas's default width.
    static RuleStyle styleAndColour(const RptLineStyle &sample);
    static RuleStyle canvasDefault() { return {}; }
};

class CanvasTable {
public:
    explicit CanvasTable(CanvasSection &section) : m_section(section) {}

    CanvasSection &section() const { return m_section; }

    CanvasLabel &cell(const QString &text, double left, double top, double width, double height,
                      const CellStyle &style, const QString &name = QString()) const;
    // A cell whose text is a column of the rows bound to the canvas.
    CanvasField &field(const QString &dataField, double left, double top, double width, double height,
                       const CellStyle &style, const QString &name = QString()) const;
    CanvasLine &rule(double x1, double y1, double x2, double y2, const RuleStyle &style,
                     const QString &name = QString()) const;
    CanvasShape &box(double left, double top, double width, double height, const RuleStyle &style,
                     const QString &name = QString()) const;

    // What is placed from `y` down starts a new page (an unbound detail
    // only): a table too long for one page continues there.
    void pageBreakAt(double y) const;
    // Prints the controls placed so far that `repeated` picks (a table's
    // frame and headings) again `by` twips lower: on the page that starts
    // there. The copies have no name.
    void repeatLower(double by, const std::function<bool(const CanvasControl &)> &repeated) const;
    // The top and bottom of a control placed on the section.
    static std::pair<double, double> extent(const CanvasControl &c);

private:
    CanvasSection &m_section;
};

// The page tag ("Yema", "... 共 1 页") of a table that continues on
// `pages` pages counts them, in the page header or footer.
void tagPageCount(ReportCanvas &rpt, int pages);

// Puts a style on a control placed some other way (a page frame's label).
void applyCellStyle(CanvasLabel &label, const CellStyle &style);
void applyRuleStyle(CanvasLine &line, const RuleStyle &style);
void applyRuleStyle(CanvasShape &shape, const RuleStyle &style);

// The rows of a table a report puts on one page. When its rows would be
// lower than one line of their text at the smallest size with its glyphs
// clear of the rules above and below, the table keeps rows of that height
// and continues on further pages, its headings repeated on each.
struct TableRows {
    int rowsPerPage = 0; // every row on one page when it equals the count
    double rowHeight = 0;
    int pages = 1;

    // count rows of rowHeight below headings of headHeight in a page part of
    // pageHeight; font: the rows' font.
    static TableRows fit(int count, double rowHeight, double headHeight, double pageHeight, const CanvasFont &font);
    // The height of a row that holds one line of text in that font's face at
    // the smallest size, its glyphs clear of the rules (paintedBoxHeight).
    static double lowestRow(const CanvasFont &font);

    // As fit, for rows that each need `lowest` twips (lowestCell of their
    // tallest text, say). Rows lower than that which leave no room for one
    // of them under the headings throw PageTooLow.
    static TableRows fitTo(int count, double rowHeight, double headHeight, double pageHeight, double lowest);
    // The height a text needs in a cell `width` wide at the smallest size,
    // its lines wrapped as they are painted, clear of the rules.
    static double lowestCell(const CanvasFont &font, const QString &text, double width);
};

// The font, at most `font`'s size, at which a text prints whole in a box of
// width × height, its lines wrapped as they are painted and clear of the
// rules either side (inkInsideRoom); wrapped tells whether it takes more
// than one line. At the smallest size
// (kSmallestTextPoints) the text is left at that size.
struct WholeText {
    CanvasFont font;
    bool wrapped = false;

    static WholeText of(const CanvasFont &font, const QString &text, double width, double height,
                        CanvasAlign align = CanvasAlign::Center);
};

// Whether a text's lines, set in a cell `width` wide as the painter sets
// them, keep their advances and their glyphs' ink (the page check's own
// measure) inside the cell's textRoom: the air to its rules either side.
bool inkInsideRoom(const CanvasFont &font, const QString &text, double width, bool wrap,
                   CanvasAlign align = CanvasAlign::Center);

// The font, at most `font`'s size and no smaller than the smallest size, at
// which `lines` lines in a cell `height` high keep their glyphs clear of
// rules along its top and bottom (paintedBoxHeight): for a table whose rows
// are ruled, where the canvas would set a text as large as the line pitch
// lets it. Cells repeat a few fonts and heights many times: the last answer
// is kept.
CanvasFont clearOfRules(const CanvasFont &font, int lines, double height);
// As that, for a text in a cell `width` wide with rules down its sides: its
// lines (as the painter wraps them, in a wrapping cell) clear top and
// bottom, and, unless it wraps, no larger than keeps them kCellAir
// narrower than the cell.
CanvasFont clearOfRules(const CanvasFont &font, const QString &text, double width, double height, bool wrap = false,
                        CanvasAlign align = CanvasAlign::Center);

// A list (class numbers, names) set in a cell: broken into lines only
// between its items, as many to a line as the width holds, at the largest
// size up to the font's, down to the smallest, at which the lines fit the
// height. An item wider than the cell keeps a line of its own, which the
// painter wraps.
struct ListInCell {
    QString text; // the lines, CR LF between them
    CanvasFont font;
    bool wrapped = false; // an item is wider than the cell: set the cell to wrap

    // The items joined by `joiner`, which ends a line where one breaks
    // (trailing spaces dropped); `lastLine`, when given, on a line of its
    // own below them.
    static ListInCell of(const QStringList &items, const QString &joiner, const CanvasFont &font, double width,
                         double height, const QString &lastLine = QString());
};

// The least row height at which every text noted fits its cell at the
// smallest size: what a table that continues on further pages gives its
// rows.
struct RowsNeed {
    double least = 0;

    // A text set in `font` in a cell `width` wide that spans `rows` rows.
    void note(const CanvasFont &font, const QString &text, double width, double rows = 1);
};
