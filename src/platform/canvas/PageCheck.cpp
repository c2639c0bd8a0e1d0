#include "PageCheck.h"

#include "CanvasFonts.h"

#include <QFontMetricsF>
#include <QTextLayout>
#include <QTextOption>
#include <algorithm>
#include <cmath>
#include <functional>

namespace pagecheck {

namespace {

// Takes one fault (whether it wants height, and what it is); false stops
// the search.
using Sink = std::function<bool(bool wantsHeight, std::string fault)>;

std::string onPage(int p)
{
    return "page " + std::to_string(p + 1) + ": ";
}

bool isText(const PageItem &item)
{
    return item.kind == PageItemKind::Text && !item.text.trimmed().isEmpty();
}

// Half a twip is allowed, as the painter allows it before it clips.
bool findFaults(const CanvasPages &pages, const Sink &sink)
{
    for (int p = 0; p < pages.count(); ++p) {
        const std::string where = onPage(p);
        std::vector<std::pair<const PageItem *, QRectF>> texts;
        for (const PageItem &item : pages.pages[size_t(p)].items) {
            if (!isText(item))
                continue;
            const QRectF ink = inkBox(item);
            if (ink.width() > item.rect.width() + 0.5 && !sink(false, where + "wider than its box: " + describe(item)))
                return false;
            if (ink.height() > item.rect.height() + 0.5
                && !sink(true, where + "taller than its box: " + describe(item)))
                return false;
            texts.emplace_back(&item, ink);
        }
        // Left to right, so that only texts that can still meet are paired.
        std::sort(texts.begin(), texts.end(),
                  [](const auto &a, const auto &b) { return a.second.left() < b.second.left(); });
        for (size_t i = 0; i < texts.size(); ++i)
            for (size_t j = i + 1; j < texts.size() && texts[j].second.left() < texts[i].second.right() - 0.5; ++j) {
                const QRectF both = texts[i].second.intersected(texts[j].second);
                if (both.width() > 0.5 && both.height() > 0.5
                    && !sink(false,
                             where + "overprints: " + describe(*texts[i].first) + " and " + describe(*texts[j].first)))
                    return false;
            }
    }
    return true;
}

// A line the text itself breaks (a caption set on two lines) is not a
// break in a figure.
bool findBrokenNumbers(const CanvasPages &pages, const Sink &sink)
{
    for (int p = 0; p < pages.count(); ++p)
        for (const PageItem &item : pages.pages[size_t(p)].items) {
            if (!isText(item) || !item.wordWrap)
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
            if (broken && !sink(false, onPage(p) + "a figure broken over two lines: " + describe(item)))
                return false;
        }
    return true;
}

bool endsWithFigure(const QString &text)
{
    const QString t = text.trimmed();
    for (auto it = figurePattern().globalMatch(t); it.hasNext();)
        if (it.next().capturedEnd() == t.size())
            return true;
    return false;
}

bool startsWithFigure(const QString &text)
{
    const QString t = text.trimmed();
    const QRegularExpressionMatch m = figurePattern().match(t);
    return m.hasMatch() && m.capturedStart() == 0;
}

// Two figures read as one when they stand closer than a quarter of an em,
// about a space.
bool findFiguresTooClose(const CanvasPages &pages, const Sink &sink)
{
    for (int p = 0; p < pages.count(); ++p) {
        struct Placed {
            const PageItem *item;
            QRectF ink;
            bool figureEnd, figureStart;
        };
        std::vector<Placed> texts;
        for (const PageItem &item : pages.pages[size_t(p)].items)
            if (isText(item))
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
                if (sameLine > std::min(a.ink.height(), b.ink.height()) / 2 && gap > -0.5 && gap < em / 4
                    && !sink(false,
                             onPage(p) + "read as one figure: " + describe(*a.item) + " and " + describe(*b.item)))
                    return false;
            }
        }
    }
    return true;
}

// A rule is a straight line across or down the page, or a side of a box;
// lines that cross the page aslant (a heading's diagonal) are left out. Its
// stroke counts at its drawn width, and a rule across the top or bottom of
// the text's own box is no exception, so a row as low as its text's pitch
// fails. Half a twip is allowed for rounding, and a fifth of a point for a
// rule down the side of the text's own box.
bool findRulesThroughTexts(const CanvasPages &pages, const Sink &sink)
{
    constexpr double kTolerance = 0.5;     // twips
    constexpr double kSideTolerance = 4.0; // a fifth of a point
    struct Rule {
        QLineF line;
        double half; // half the stroke
    };
    for (int p = 0; p < pages.count(); ++p) {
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
        if (rules.empty())
            continue;
        for (const PageItem &item : pages.pages[size_t(p)].items) {
            if (!isText(item))
                continue;
            const QRectF glyphs = glyphBox(item);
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
                const bool alongside = to > alongFrom + kTolerance && from < alongTo - kTolerance;
                const bool across = at + rule.half > inkFrom + kTolerance && at - rule.half < inkTo - kTolerance;
                if (!alongside || !across)
                    continue;
                // A rule down the side of the text's own cell may touch the
                // glyphs by a fifth of a point: a name set to its cell's
                // width keeps its ink inside by the face's side bearings.
                const double boxFrom = down ? item.rect.left() : item.rect.top();
                const double boxTo = down ? item.rect.right() : item.rect.bottom();
                const bool ownEdge = at <= boxFrom + kSideTolerance || at >= boxTo - kSideTolerance;
                const bool ownSide =
                    down && ownEdge
                    && (at + rule.half <= inkFrom + kSideTolerance || at - rule.half >= inkTo - kSideTolerance);
                if (ownSide)
                    continue;
                if (!sink(!down, onPage(p) + "the rule " + (down ? "down x=" : "across y=") + std::to_string(int(at))
                                     + " runs through " + describe(item)))
                    return false;
                break;
            }
        }
    }
    return true;
}

// Nothing prints past the margins: a text's glyphs and a rule's or a
// box's own line stay inside the sheet's printable area (half a twip
// allowed for rounding). Past the top or bottom wants height, past a side
// width.
bool findPastMargins(const CanvasPages &pages, const Sink &sink)
{
    constexpr double kTolerance = 0.5; // twips
    const QRectF area = pages.printArea;
    if (!(area.width() > 0) || !(area.height() > 0))
        return true;
    for (int p = 0; p < pages.count(); ++p)
        for (const PageItem &item : pages.pages[size_t(p)].items) {
            QRectF box;
            if (isText(item))
                box = glyphBox(item);
            else if (item.kind == PageItemKind::Line)
                box = QRectF(item.line.p1(), item.line.p2()).normalized();
            else if (item.kind == PageItemKind::Shape)
                box = item.rect.normalized();
            else
                continue;
            const bool side = box.left() < area.left() - kTolerance || box.right() > area.right() + kTolerance;
            const bool end = box.top() < area.top() - kTolerance || box.bottom() > area.bottom() + kTolerance;
            if (!side && !end)
                continue;
            const std::string what = isText(item) ? describe(item)
                                                  : QStringLiteral("a rule in (%1, %2, %3 x %4)")
                                                        .arg(box.left())
                                                        .arg(box.top())
                                                        .arg(box.width())
                                                        .arg(box.height())
                                                        .toStdString();
            if (!sink(end && !side, onPage(p) + "past the margins: " + what))
                return false;
        }
    return true;
}

std::vector<std::string> collect(bool (*find)(const CanvasPages &, const Sink &), const CanvasPages &pages)
{
    std::vector<std::string> out;
    find(pages, [&](bool, std::string fault) {
        out.push_back(std::move(fault));
        return true;
    });
    return out;
}

} // namespace

std::vector<PrintedLine> printedLinesAt(const PageItem &item)
{
    std::vector<PrintedLine> out;
    qsizetype at = 0;
    for (const QString &par : item.text.split(QLatin1Char('\n'))) {
        if (!item.wordWrap || measuredFace(item.font).advance(par) <= item.rect.width()) {
            out.push_back({at, par});
        } else {
            QTextLayout layout(par, paintingFont(item.font));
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

QStringList printedLines(const PageItem &item)
{
    QStringList out;
    for (const PrintedLine &l : printedLinesAt(item))
        out << l.text;
    return out;
}

QRectF inkBox(const PageItem &item)
{
    const QStringList lines = printedLines(item);
    MeasuredFace &face = measuredFace(item.font);
    double width = 0;
    for (const QString &l : lines)
        width = std::max(width, face.advance(l));
    const double height = lineMetrics(item.font).pitch * double(lines.size());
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

// Down the page each line's pitch is its face's ascent and descent (in the
// CJK faces, their em box, which the ideographs nearly fill); measured from
// the painting font, at the painter's baselines and alignment.
QRectF glyphBox(const PageItem &item)
{
    const QRectF box = inkBox(item);
    const LineMetrics lm = lineMetrics(item.font);
    const QStringList lines = printedLines(item);
    MeasuredFace &face = measuredFace(item.font);
    double top = box.top(), bottom = box.bottom();
    double left = box.right(), right = box.left();
    for (qsizetype i = 0; i < lines.size(); ++i) {
        const QRectF ink = face.metrics.tightBoundingRect(lines[i]);
        if (ink.isEmpty())
            continue;
        const double advance = face.advance(lines[i]);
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

std::string describe(const PageItem &item)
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

const QRegularExpression &figurePattern()
{
    static const QRegularExpression figure(
        QStringLiteral("(?<![\\d.])[-+↑↓]?(\\d+(\\.\\d*)?|\\.\\d+)%?( *[～~] *[-+]?(\\d+(\\.\\d*)?|\\.\\d+)%?)?"));
    return figure;
}

bool isFigure(const QString &text)
{
    const QString t = text.trimmed();
    const QRegularExpressionMatch m = figurePattern().match(t);
    return m.hasMatch() && m.capturedStart() == 0 && m.capturedLength() == t.size();
}

std::vector<std::string> faults(const CanvasPages &pages)
{
    return collect(findFaults, pages);
}

std::vector<std::string> brokenNumbers(const CanvasPages &pages)
{
    return collect(findBrokenNumbers, pages);
}

std::vector<std::string> figuresTooClose(const CanvasPages &pages)
{
    return collect(findFiguresTooClose, pages);
}

std::vector<std::string> rulesThroughTexts(const CanvasPages &pages)
{
    return collect(findRulesThroughTexts, pages);
}

std::vector<std::string> pastMargins(const CanvasPages &pages)
{
    return collect(findPastMargins, pages);
}

std::string faultText(const std::vector<std::string> &all)
{
    std::string s;
    for (size_t i = 0; i < all.size() && i < 8; ++i)
        s += all[i] + "\n";
    if (all.size() > 8)
        s += "... " + std::to_string(all.size() - 8) + " more\n";
    return s;
}

PageVerdict checkPages(const CanvasPages &pages)
{
    PageVerdict v;
    const Sink first = [&](bool wantsHeight, std::string fault) {
        v = {false, wantsHeight, std::move(fault)};
        return false;
    };
    for (auto find : {findFaults, findRulesThroughTexts, findBrokenNumbers, findFiguresTooClose, findPastMargins})
        if (!find(pages, first))
            break;
    return v;
}

} // namespace pagecheck
