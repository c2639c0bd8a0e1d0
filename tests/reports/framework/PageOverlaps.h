#pragma once

// What a person sees on a laid-out page: where each text actually puts its
// lines (at its drawn size, aligned in its box), so that a test can say that
// no text is cut by its box and no two texts print over one another.

#include "platform/canvas/CanvasFonts.h"
#include "platform/canvas/CanvasPages.h"

#include <QFontMetricsF>
#include <QRegularExpression>
#include <QStringList>
#include <QTextLayout>
#include <QTextOption>
#include <algorithm>
#include <cmath>
#include <string>
#include <vector>

namespace pageoverlaps {

// One line a text prints as: where it starts in the text, and what it reads.
struct PrintedLine {
    qsizetype start = 0;
    QString text;
};

// The lines a text prints as, wrapped as the painter wraps them.
inline std::vector<PrintedLine> printedLinesAt(const PageItem &item)
{
    const QFont font = paintingFont(item.font);
    std::vector<PrintedLine> out;
    qsizetype at = 0;
    for (const QString &par : item.text.split(QLatin1Char('\n'))) {
        if (!item.wordWrap || QFontMetricsF(font).horizontalAdvance(par) <= item.rect.width()) {
            out.push_back({at, par});
        } else {
            QTextLayout layout(par, font);
            QTextOption option;
            option.setWrapMode(QTextOption::WrapAtWordBoundaryOrAnywhere);
            layout.setTextOption(option);
            layout.beginLayout();
            for (QTextLine line = layout.createLine(); line.isValid(); line = layout.createLine()) {
                line.setLineWidth(item.rect.width());
                out.push_back({at + line.textStart(), par.mid(line.textStart(), line.textLength()).trimmed()});
            }
            layout.endLayout();
        }
        at += par.size() + 1;
    }
    return out;
}

inline QStringList printedLines(const PageItem &item)
{
    QStringList out;
    for (const PrintedLine &l : printedLinesAt(item))
        out << l.text;
    return out;
}

// The rectangle a text's lines take on the page.
inline QRectF inkBox(const PageItem &item)
{
    const QFontMetricsF fm(paintingFont(item.font));
    const QStringList lines = printedLines(item);
    double width = 0;
    for (const QString &l : lines)
        width = std::max(width, fm.horizontalAdvance(l));
    const double height = lineMetrics(item.font).pitch * lines.size();
    const QRectF box = item.rect;
    double x = box.left(), y = box.top();
    if (item.align == CanvasAlign::Right)
        x = box.right() - width;
    else if (item.align == CanvasAlign::Center)
        x = box.left() + (box.width() - width) / 2;
    if (item.valign == CanvasVAlign::Middle)
        y += (box.height() - height) / 2;
    else if (item.valign == CanvasVAlign::Bottom)
        y += box.height() - height;
    return QRectF(x, y, width, height);
}

// Where a text's glyphs are painted: down the page, each line's pitch (the
// face's ascent and descent; in the CJK faces, their em box, which the
// ideographs nearly fill) and wherever the ink of its glyphs goes further
// (a bracket's or a comma's tail); across, the ink of its lines. Measured
// from the painting font, at the painter's baselines and alignment.
inline QRectF glyphBox(const PageItem &item)
{
    const QRectF box = inkBox(item);
    const QFontMetricsF fm(paintingFont(item.font));
    const LineMetrics lm = lineMetrics(item.font);
    double top = box.top(), bottom = box.bottom();
    double left = box.right(), right = box.left();
    const QStringList lines = printedLines(item);
    for (qsizetype i = 0; i < lines.size(); ++i) {
        const QRectF ink = fm.tightBoundingRect(lines[i]);
        if (ink.isEmpty())
            continue;
        const double advance = fm.horizontalAdvance(lines[i]);
        double x = item.rect.left();
        if (item.align == CanvasAlign::Right)
            x = item.rect.right() - advance;
        else if (item.align == CanvasAlign::Center)
            x = item.rect.left() + (item.rect.width() - advance) / 2;
        const double baseline = box.top() + double(i) * lm.pitch + lm.ascent;
        top = std::min(top, baseline + ink.top());
        bottom = std::max(bottom, baseline + ink.bottom());
        left = std::min(left, x + ink.left());
        right = std::max(right, x + ink.right());
    }
    if (right < left)
        return box;
    return QRectF(left, top, right - left, bottom - top);
}

inline std::string describe(const PageItem &item)
{
    const QRectF r = item.rect;
    return QStringLiteral("\"%1\" %2 pt in (%3, %4, %5 x %6)")
        .arg(item.text)
        .arg(item.font.Size)
        .arg(r.left())
        .arg(r.top())
        .arg(r.width())
        .arg(r.height())
        .toStdString();
}

// Every fault of the pages: a text wider or taller than its box (the box
// cuts it), and two texts whose lines cross. Half a twip is allowed, as the
// painter allows it before it clips.
inline std::vector<std::string> faults(const CanvasPages &pages)
{
    std::vector<std::string> out;
    for (int p = 0; p < pages.count(); ++p) {
        const std::string where = "page " + std::to_string(p + 1) + ": ";
        std::vector<std::pair<const PageItem *, QRectF>> texts;
        for (const PageItem &item : pages.pages[size_t(p)].items) {
            if (item.kind != PageItemKind::Text || item.text.trimmed().isEmpty())
                continue;
            const QRectF ink = inkBox(item);
            if (ink.width() > item.rect.width() + 0.5)
                out.push_back(where + "wider than its box: " + describe(item));
            if (ink.height() > item.rect.height() + 0.5)
                out.push_back(where + "taller than its box: " + describe(item));
            texts.emplace_back(&item, ink);
        }
        for (size_t i = 0; i < texts.size(); ++i)
            for (size_t j = i + 1; j < texts.size(); ++j) {
                const QRectF both = texts[i].second.intersected(texts[j].second);
                if (both.width() > 0.5 && both.height() > 0.5)
                    out.push_back(where + "overprints: " + describe(*texts[i].first) + " and "
                                  + describe(*texts[j].first));
            }
    }
    return out;
}

// A figure as a reader takes it in: a number with its sign or arrow and
// percent sign (-3, ↓43.5, 57.14%), or a range of two on one line
// ("139.9～130", "300~319.9").
inline const QRegularExpression &figurePattern()
{
    static const QRegularExpression figure(
        QStringLiteral("(?<![\\d.])[-+↑↓]?(\\d+(\\.\\d*)?|\\.\\d+)%?( *[～~] *[-+]?(\\d+(\\.\\d*)?|\\.\\d+)%?)?"));
    return figure;
}

// A text that is one figure and nothing else.
inline bool isFigure(const QString &text)
{
    const QString t = text.trimmed();
    const QRegularExpressionMatch m = figurePattern().match(t);
    return m.hasMatch() && m.capturedStart() == 0 && m.capturedLength() == t.size();
}

// Every figure printed over more than one line: "446." above "5", "↓43."
// above "5" or "139." / "9" / "～" / "130" read as other figures. A line
// the text itself breaks (a caption set on two lines) is not a break in a
// figure.
inline std::vector<std::string> brokenNumbers(const CanvasPages &pages)
{
    std::vector<std::string> out;
    for (int p = 0; p < pages.count(); ++p)
        for (const PageItem &item : pages.pages[size_t(p)].items) {
            if (item.kind != PageItemKind::Text || !item.wordWrap || item.text.trimmed().isEmpty())
                continue;
            const std::vector<PrintedLine> lines = printedLinesAt(item);
            if (lines.size() < 2)
                continue;
            bool broken = false;
            for (auto it = figurePattern().globalMatch(item.text); it.hasNext() && !broken;) {
                const QRegularExpressionMatch m = it.next();
                for (const PrintedLine &l : lines)
                    broken = broken || (l.start > m.capturedStart() && l.start < m.capturedEnd());
            }
            if (broken)
                out.push_back("page " + std::to_string(p + 1) + ": a figure broken over two lines: " + describe(item));
        }
    return out;
}

// Whether a text ends (or starts) with a figure: two such texts side by
// side read as one figure when nothing stands between them.
inline bool endsWithFigure(const QString &text)
{
    const QString t = text.trimmed();
    for (auto it = figurePattern().globalMatch(t); it.hasNext();)
        if (it.next().capturedEnd() == t.size())
            return true;
    return false;
}

inline bool startsWithFigure(const QString &text)
{
    const QString t = text.trimmed();
    const QRegularExpressionMatch m = figurePattern().match(t);
    return m.hasMatch() && m.capturedStart() == 0;
}

// Every figure set so close to the next one on its line that the two read
// as one ("270.5248.7"): they must stand apart by a quarter of an em, about
// a space.
inline std::vector<std::string> figuresTooClose(const CanvasPages &pages)
{
    std::vector<std::string> out;
    for (int p = 0; p < pages.count(); ++p) {
        struct Placed {
            const PageItem *item;
            QRectF ink;
            bool figureEnd, figureStart;
        };
        std::vector<Placed> texts;
        for (const PageItem &item : pages.pages[size_t(p)].items)
            if (item.kind == PageItemKind::Text && !item.text.trimmed().isEmpty())
                texts.push_back({&item, inkBox(item), endsWithFigure(item.text), startsWithFigure(item.text)});
        std::sort(texts.begin(), texts.end(),
                  [](const Placed &a, const Placed &b) { return a.ink.left() < b.ink.left(); });
        for (size_t i = 0; i < texts.size(); ++i) {
            const Placed &a = texts[i];
            if (!a.figureEnd)
                continue;
            const double aEm = fontPoints(a.item->font) * TwipsPerPoint;
            for (size_t j = i + 1; j < texts.size(); ++j) {
                const Placed &b = texts[j];
                if (b.ink.left() >= a.ink.right() + aEm)
                    break; // the rest start further right still
                if (!b.figureStart)
                    continue;
                const double em = std::max(aEm, fontPoints(b.item->font) * TwipsPerPoint);
                const double sameLine = std::min(a.ink.bottom(), b.ink.bottom()) - std::max(a.ink.top(), b.ink.top());
                const double gap = b.ink.left() - a.ink.right();
                if (sameLine > std::min(a.ink.height(), b.ink.height()) / 2 && gap > -0.5 && gap < em / 4)
                    out.push_back("page " + std::to_string(p + 1) + ": read as one figure: " + describe(*a.item)
                                  + " and " + describe(*b.item));
            }
        }
    }
    return out;
}

// Every rule (a straight line across or down the page, or a side of a
// box) whose stroke reaches into a text's painted glyphs (glyphBox): a text
// set across a cell's border, a row lower than its text, or a caption over
// the rule of its band. The stroke counts at its drawn width; a rule across
// the top or bottom of the text's own box is no exception, so a row as low
// as its text's pitch fails. Half a twip is allowed for rounding, and a
// fifth of a point for a rule down the side of the text's own box. Lines
// that cross the page aslant (a heading's diagonal) are left out.
inline std::vector<std::string> rulesThroughTexts(const CanvasPages &pages)
{
    constexpr double kTolerance = 0.5;     // twips
    constexpr double kSideTolerance = 4.0; // a fifth of a point
    struct Rule {
        QLineF line;
        double half; // half the stroke
    };
    std::vector<std::string> out;
    for (int p = 0; p < pages.count(); ++p) {
        const std::string where = "page " + std::to_string(p + 1) + ": ";
        std::vector<Rule> rules;
        for (const PageItem &item : pages.pages[size_t(p)].items) {
            const double half = std::max(item.lineWeight * TwipsPerLineWeight, 1.0) / 2;
            if (item.kind == PageItemKind::Line
                && (std::abs(item.line.x1() - item.line.x2()) < 0.5 || std::abs(item.line.y1() - item.line.y2()) < 0.5))
                rules.push_back({item.line, half});
            if (item.kind == PageItemKind::Shape) {
                const QRectF r = item.rect;
                rules.push_back({QLineF(r.topLeft(), r.topRight()), half});
                rules.push_back({QLineF(r.bottomLeft(), r.bottomRight()), half});
                rules.push_back({QLineF(r.topLeft(), r.bottomLeft()), half});
                rules.push_back({QLineF(r.topRight(), r.bottomRight()), half});
            }
        }
        for (const PageItem &item : pages.pages[size_t(p)].items) {
            if (item.kind != PageItemKind::Text || item.text.trimmed().isEmpty())
                continue;
            const QRectF glyphs = glyphBox(item);
            const double tolerance = kTolerance;
            for (const Rule &rule : rules) {
                const QLineF &l = rule.line;
                const bool down = std::abs(l.x1() - l.x2()) < 0.5;
                // Where the rule sits across its run, and how far it runs.
                const double at = down ? l.x1() : l.y1();
                const double from = down ? std::min(l.y1(), l.y2()) : std::min(l.x1(), l.x2());
                const double to = down ? std::max(l.y1(), l.y2()) : std::max(l.x1(), l.x2());
                const double inkFrom = down ? glyphs.left() : glyphs.top();
                const double inkTo = down ? glyphs.right() : glyphs.bottom();
                const double alongFrom = down ? glyphs.top() : glyphs.left();
                const double alongTo = down ? glyphs.bottom() : glyphs.right();
                const bool alongside = to > alongFrom + tolerance && from < alongTo - tolerance;
                const bool across = at + rule.half > inkFrom + tolerance && at - rule.half < inkTo - tolerance;
                // A rule down the side of the text's own cell may touch the
                // glyphs by a fifth of a point: a name set to its cell's
                // width keeps its ink inside by the face's side bearings.
                const double boxFrom = down ? item.rect.left() : item.rect.top();
                const double boxTo = down ? item.rect.right() : item.rect.bottom();
                const bool ownEdge = at <= boxFrom + kSideTolerance || at >= boxTo - kSideTolerance;
                const bool ownSide =
                    down && ownEdge
                    && (at + rule.half <= inkFrom + kSideTolerance || at - rule.half >= inkTo - kSideTolerance);
                if (alongside && across && !ownSide) {
                    out.push_back(where + "the rule " + (down ? "down x=" : "across y=") + std::to_string(int(at))
                                  + " runs through " + describe(item));
                    break;
                }
            }
        }
    }
    return out;
}

// The faults as one message, at most a few of them.
inline std::string faultText(const std::vector<std::string> &all)
{
    std::string s;
    for (size_t i = 0; i < all.size() && i < 8; ++i)
        s += all[i] + "\n";
    if (all.size() > 8)
        s += "... " + std::to_string(all.size() - 8) + " more\n";
    return s;
}

} // namespace pageoverlaps
