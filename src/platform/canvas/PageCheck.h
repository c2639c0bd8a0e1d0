#pragma once

// What a reader sees on a laid-out page: where each text actually puts its
// lines (at its drawn size, aligned in its box), and whether anything spoils
// them: a text cut by its box, two texts printed over one another, a rule
// through a text's glyphs, a figure broken over two lines or set against the
// next one. Every output judges its pages by checkPages before it shows or
// writes them.

#include "CanvasPages.h"

#include <QRectF>
#include <QRegularExpression>
#include <QStringList>
#include <string>
#include <vector>

namespace pagecheck {

// One line a text prints as: where it starts in the text, and what it reads.
struct PrintedLine {
    qsizetype start = 0;
    QString text;
};

// The lines a text prints as, wrapped as the painter wraps them.
std::vector<PrintedLine> printedLinesAt(const PageItem &item);
QStringList printedLines(const PageItem &item);

// The rectangle a text's lines take on the page.
QRectF inkBox(const PageItem &item);

// Where a text's glyphs are painted: down the page, each line's pitch and
// wherever the ink of its glyphs goes further (a bracket's or a comma's
// tail); across, the ink of its lines.
QRectF glyphBox(const PageItem &item);
// Where its advances and its glyphs' ink reach together: glyphBox united
// with inkBox, the text measured once.
QRectF printedBox(const PageItem &item);

// "text" size pt in (left, top, width x height).
std::string describe(const PageItem &item);

// A figure as a reader takes it in: a number with its sign or arrow and
// percent sign (-3, ↓43.5, 57.14%), or a range of two on one line
// ("139.9～130", "300~319.9").
const QRegularExpression &figurePattern();
// A text that is one figure and nothing else.
bool isFigure(const QString &text);

// Each finds one kind of fault on the pages, one line of description each.
// A text wider or taller than its box, and two texts whose lines cross.
std::vector<std::string> faults(const CanvasPages &pages);
// A figure printed over more than one line.
std::vector<std::string> brokenNumbers(const CanvasPages &pages);
// A figure set so close to the next one on its line that the two read as one.
std::vector<std::string> figuresTooClose(const CanvasPages &pages);
// A rule whose stroke reaches into a text's glyphs.
std::vector<std::string> rulesThroughTexts(const CanvasPages &pages);
// A text or a rule printed past the margins, outside pages.printArea.
std::vector<std::string> pastMargins(const CanvasPages &pages);

// The faults as one message, at most a few of them.
std::string faultText(const std::vector<std::string> &all);

// The verdict on laid-out pages: whole, or the first fault found and which
// way the page lacks room (a text too tall for its row or a rule across it
// wants height; everything else width).
struct PageVerdict {
    bool whole = true;
    bool wantsHeight = false;
    std::string fault;
};
PageVerdict checkPages(const CanvasPages &pages);

} // namespace pagecheck
