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

// The lines a text prints as, wrapped as the painter wraps them.
inline QStringList printedLines(const PageItem &item)
{
    const QFont font = paintingFont(item.font);
    QStringList out;
    for (const QString &par : item.text.split(QLatin1Char('\n'))) {
        if (!item.wordWrap || QFontMetricsF(font).horizontalAdvance(par) <= item.rect.width()) {
            out << par;
            continue;
        }
        QTextLayout layout(par, font);
        QTextOption option;
        option.setWrapMode(QTextOption::WrapAtWordBoundaryOrAnywhere);
        layout.setTextOption(option);
        layout.beginLayout();
        for (QTextLine line = layout.createLine(); line.isValid(); line = layout.createLine()) {
            line.setLineWidth(item.rect.width());
            out << par.mid(line.textStart(), line.textLength()).trimmed();
        }
        layout.endLayout();
    }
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

// Every number (a figure such as 446.5, -3, 57.14% or a student's number)
// printed over more than one line: "446." above "5" reads as two figures.
inline std::vector<std::string> brokenNumbers(const CanvasPages &pages)
{
    static const QRegularExpression number(QStringLiteral("^[-+]?(\\d+(\\.\\d*)?|\\.\\d+)%?$"));
    std::vector<std::string> out;
    for (int p = 0; p < pages.count(); ++p)
        for (const PageItem &item : pages.pages[size_t(p)].items) {
            if (item.kind != PageItemKind::Text || !number.match(item.text.trimmed()).hasMatch())
                continue;
            if (printedLines(item).size() > 1)
                out.push_back("page " + std::to_string(p + 1) + ": a number over more than one line: "
                              + describe(item));
        }
    return out;
}

// Every rule (a straight line across or down the page, or a side of a
// box) whose stroke runs through a text's printed lines: a text set across
// a cell's border, or a caption over the rule of its band. The stroke
// counts at its drawn width; a rule on the edge of the text's own box (its
// cell's border) or outside it may touch the lines, and a fifth of a point
// is allowed for rounding. Lines that cross the page aslant (a heading's
// diagonal) are left out.
inline std::vector<std::string> rulesThroughTexts(const CanvasPages &pages)
{
    constexpr double kTolerance = 4; // twips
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
            const QRectF ink = inkBox(item);
            const QRectF box = item.rect;
            for (const Rule &rule : rules) {
                const QLineF &l = rule.line;
                const double half = rule.half;
                const bool down = std::abs(l.x1() - l.x2()) < 0.5;
                // Where the rule sits across its run, and how far it runs.
                const double at = down ? l.x1() : l.y1();
                const double from = down ? std::min(l.y1(), l.y2()) : std::min(l.x1(), l.x2());
                const double to = down ? std::max(l.y1(), l.y2()) : std::max(l.x1(), l.x2());
                const double inkFrom = down ? ink.left() : ink.top(), inkTo = down ? ink.right() : ink.bottom();
                const double alongFrom = down ? ink.top() : ink.left(), alongTo = down ? ink.bottom() : ink.right();
                const double boxFrom = down ? box.left() : box.top(), boxTo = down ? box.right() : box.bottom();
                // The stroke reaches more than the tolerance into the lines.
                const bool alongside = to > alongFrom + kTolerance && from < alongTo - kTolerance;
                const bool across = at + half > inkFrom + kTolerance && at - half < inkTo - kTolerance;
                const bool ownEdge = at <= boxFrom + kTolerance || at >= boxTo - kTolerance;
                if (alongside && across && !ownEdge) {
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
