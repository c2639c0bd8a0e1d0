// The finders: each kind of fault a page check names, found on one page.
#include "PageCheckInternal.h"

#include <algorithm>
#include <cmath>
#include <limits>

namespace pagecheck {

namespace detail {

namespace {

std::string onPage(int p)
{
    return "page " + std::to_string(p + 1) + ": ";
}

// Two ink boxes overprint where they share more than half a twip each way.
bool overprint(const Edges &a, const Edges &b)
{
    return std::min(a.bottom, b.bottom) - std::max(a.top, b.top) > 0.5
           && std::min(a.right, b.right) - std::max(a.left, b.left) > 0.5;
}

// Two figures read as one when they stand on one line closer than a
// quarter of an em, about a space.
bool runTogether(const Edges &a, const Placed &pa, const Edges &b, const Placed &pb)
{
    if (!pb.shape->figureStart)
        return false;
    const double em = std::max(pa.face->em, pb.face->em);
    const double sameLine = std::min(a.bottom, b.bottom) - std::max(a.top, b.top);
    const double gap = b.left - a.right;
    return sameLine > std::min(pa.ink.height(), pb.ink.height()) / 2 && gap > -0.5 && gap < em / 4;
}

// The texts dealt into bands down the page, each band's texts in the order
// given, laid out one band after another. Only texts that share some
// height can overprint or read as one figure, and such texts lie in one
// band at least: each pair is tried in the first band both lie in, so that
// a text meets the neighbours on its line, not a whole column of them.
struct Bands {
    static constexpr double kHeight = 240; // twips, a line of print or so
    double top = 0;
    std::vector<unsigned> starts; // of each band in inBand, and the end
    std::vector<unsigned> inBand; // places in the texts given
    std::vector<unsigned> fill;   // while dealing

    size_t band(double y) const { return size_t((y - top) / kHeight); }
    bool firstShared(const Edges &a, const Edges &b, size_t in) const
    {
        return std::max(band(a.top), band(b.top)) == in && std::min(a.bottom, b.bottom) - std::max(a.top, b.top) > 0;
    }

    // False for a page out of all measure (a coordinate not finite, or
    // reaching far beyond any paper).
    bool deal(const std::vector<Edges> &t)
    {
        double bottom = 0;
        bool finite = true;
        for (size_t k = 0; k < t.size(); ++k) {
            top = k ? std::min(top, t[k].top) : t[k].top;
            bottom = k ? std::max(bottom, t[k].bottom) : t[k].bottom;
            finite = finite && std::isfinite(t[k].left) && std::isfinite(t[k].right) && std::isfinite(t[k].top)
                     && std::isfinite(t[k].bottom);
        }
        const double count = (bottom - top) / kHeight;
        if (!finite || !(count < 1e5))
            return false;
        starts.assign(size_t(count) + 2, 0);
        for (const Edges &e : t)
            for (size_t b = band(e.top); b <= band(e.bottom); ++b)
                ++starts[b + 1];
        for (size_t b = 1; b < starts.size(); ++b)
            starts[b] += starts[b - 1];
        inBand.resize(starts.back());
        fill.assign(starts.begin(), starts.end() - 1);
        for (unsigned k = 0; k < unsigned(t.size()); ++k)
            for (size_t b = band(t[k].top); b <= band(t[k].bottom); ++b)
                inBand[fill[b]++] = k;
        return true;
    }
    size_t count() const { return starts.empty() ? 0 : starts.size() - 1; }
};

// A text meets an overprint up to half a twip short of its right edge, and
// a figure ending it one that starts within an em of that edge.
double overReach(const Edges &e)
{
    return e.right - 0.5;
}
double figureReach(const Edges &e, const Placed &p)
{
    return p.shape->figureEnd ? e.right + p.face->em : -std::numeric_limits<double>::infinity();
}

} // namespace

// Whether any two texts may overprint or read as one figure, found without
// sorting the page: each band's texts sorted alone (a table's row mostly
// lies left to right already), texts that start level tried both ways.
// When it finds some, the sweep below finds them in the order told.
bool PageTexts::mayMeet() const
{
    // Kept from page to page: a report's pages are alike, and each page
    // asked afresh for these would spend as much on allocating them.
    thread_local std::vector<Edges> t;
    thread_local Bands bands;
    t.clear();
    for (size_t i = 0; i < texts.size(); ++i) {
        const QRectF &r = texts[i].ink;
        t.push_back({r.left(), r.right(), r.top(), r.bottom(), unsigned(i)});
    }
    if (!bands.deal(t))
        return true;
    const auto byLeft = [&](unsigned a, unsigned b) { return t[a].left < t[b].left; };
    const auto meet = [&](unsigned i, unsigned j) {
        return (t[j].left < overReach(t[i]) && overprint(t[i], t[j]))
               || (t[j].left < figureReach(t[i], texts[i]) && runTogether(t[i], texts[i], t[j], texts[j]));
    };
    for (size_t b = 0; b < bands.count(); ++b) {
        const auto from = bands.inBand.begin() + bands.starts[b], to = bands.inBand.begin() + bands.starts[b + 1];
        if (!std::is_sorted(from, to, byLeft))
            std::sort(from, to, byLeft);
        for (auto x = from; x != to; ++x) {
            const unsigned i = *x;
            const double reach = std::max(overReach(t[i]), figureReach(t[i], texts[i]));
            for (auto y = x + 1; y != to && (t[*y].left < reach || t[*y].left == t[i].left); ++y) {
                const unsigned j = *y;
                if (bands.firstShared(t[i], t[j], b) && (meet(i, j) || (t[j].left == t[i].left && meet(j, i))))
                    return true;
            }
        }
    }
    return false;
}

// Both kinds of pair, in the order of the texts left to right.
void PageTexts::sweep() const
{
    if (m_swept)
        return;
    m_swept = true;
    if (!mayMeet())
        return;
    const std::vector<Edges> &t = byLeft();
    const unsigned n = unsigned(t.size());
    const auto tryPair = [&](unsigned i, unsigned j, double over, double figure) {
        if (t[j].left < over && overprint(t[i], t[j]))
            m_overprints.emplace_back(i, j);
        if (t[j].left < figure && runTogether(t[i], texts[t[i].at], t[j], texts[t[j].at]))
            m_runTogether.emplace_back(i, j);
    };
    Bands bands;
    if (!bands.deal(t)) {
        // Out of all measure: every pair in reach, as the page lies.
        for (unsigned i = 0; i < n; ++i) {
            const double over = overReach(t[i]), figure = figureReach(t[i], texts[t[i].at]);
            for (unsigned j = i + 1; j < n && t[j].left < over; ++j)
                tryPair(i, j, over, -std::numeric_limits<double>::infinity());
            for (unsigned j = i + 1; j < n && t[j].left < figure; ++j)
                tryPair(i, j, -std::numeric_limits<double>::infinity(), figure);
        }
    } else {
        for (size_t b = 0; b < bands.count(); ++b)
            for (unsigned x = bands.starts[b]; x < bands.starts[b + 1]; ++x) {
                const unsigned i = bands.inBand[x];
                const double over = overReach(t[i]), figure = figureReach(t[i], texts[t[i].at]);
                const double reach = std::max(over, figure);
                for (unsigned y = x + 1; y < bands.starts[b + 1] && t[bands.inBand[y]].left < reach; ++y) {
                    const unsigned j = bands.inBand[y];
                    if (bands.firstShared(t[i], t[j], b))
                        tryPair(i, j, over, figure);
                }
            }
    }
    std::sort(m_overprints.begin(), m_overprints.end());
    std::sort(m_runTogether.begin(), m_runTogether.end());
}

// Half a twip is allowed, as the painter allows it before it clips.
bool findFaults(const PageTexts &page, const Sink &sink)
{
    const std::string where = onPage(page.page);
    for (const Placed &t : page.texts) {
        if (t.ink.width() > t.item->rect.width() + 0.5
            && !sink(false, where + "wider than its box: " + describe(*t.item)))
            return false;
        if (t.ink.height() > t.item->rect.height() + 0.5
            && !sink(true, where + "taller than its box: " + describe(*t.item)))
            return false;
    }
    for (const auto &[i, j] : page.overprints()) {
        const std::vector<Edges> &texts = page.byLeft();
        if (!sink(false, where + "overprints: " + describe(*page.texts[texts[i].at].item) + " and "
                             + describe(*page.texts[texts[j].at].item)))
            return false;
    }
    return true;
}

bool findBrokenNumbers(const PageTexts &page, const Sink &sink)
{
    for (const Placed &t : page.texts) {
        if (!t.item->wordWrap || t.shape->lines.size() < 2)
            continue;
        Shape &s = *t.shape;
        if (s.broken < 0)
            s.broken = brokenFigure(*t.item, s);
        if (s.broken && !sink(false, onPage(page.page) + "a figure broken over two lines: " + describe(*t.item)))
            return false;
    }
    return true;
}

// Two figures read as one when they stand closer than a quarter of an em,
// about a space.
bool findFiguresTooClose(const PageTexts &page, const Sink &sink)
{
    for (const auto &[i, j] : page.figuresRunTogether()) {
        const std::vector<Edges> &texts = page.byLeft();
        if (!sink(false, onPage(page.page) + "read as one figure: " + describe(*page.texts[texts[i].at].item) + " and "
                             + describe(*page.texts[texts[j].at].item)))
            return false;
    }
    return true;
}

// A rule is a straight line across or down the page, or a side of a box;
// lines that cross the page aslant (a heading's diagonal) are left out. Its
// stroke counts at its drawn width, and a rule across the top or bottom of
// the text's own box is no exception, so a row as low as its text's pitch
// fails. Half a twip is allowed for rounding, and a fifth of a point for a
// rule down the side of the text's own box.
bool findRulesThroughTexts(const PageTexts &page, const Sink &sink)
{
    constexpr double kTolerance = 0.5;     // twips
    constexpr double kSideTolerance = 4.0; // a fifth of a point
    struct Rule {
        double at;       // where it sits across its run
        double from, to; // how far it runs
        double half;     // half the stroke
        bool down;
        size_t order; // on the page: the first rule through a text is named
    };
    std::vector<Rule> rules;
    const auto add = [&](const QLineF &l, double half) {
        const bool down = std::abs(l.x1() - l.x2()) < 0.5;
        rules.push_back({down ? l.x1() : l.y1(), down ? std::min(l.y1(), l.y2()) : std::min(l.x1(), l.x2()),
                         down ? std::max(l.y1(), l.y2()) : std::max(l.x1(), l.x2()), half, down, rules.size()});
    };
    for (const PageItem &item : page.sheet.items) {
        const double half = std::max(item.lineWeight * TwipsPerLineWeight, 1.0) / 2;
        if (item.kind == PageItemKind::Line
            && (std::abs(item.line.x1() - item.line.x2()) < 0.5 || std::abs(item.line.y1() - item.line.y2()) < 0.5))
            add(item.line, half);
        if (item.kind == PageItemKind::Shape) {
            const QRectF r = item.rect;
            add(QLineF(r.topLeft(), r.topRight()), half);
            add(QLineF(r.bottomLeft(), r.bottomRight()), half);
            add(QLineF(r.topLeft(), r.bottomLeft()), half);
            add(QLineF(r.topRight(), r.bottomRight()), half);
        }
    }
    if (rules.empty())
        return true;
    // Each way sorted by where the rules sit across, so that a text meets only
    // the rules that reach its ink that way; the rest are never tried.
    std::vector<Rule> downs, acrosses;
    double downHalf = 0, acrossHalf = 0;
    for (const Rule &r : rules) {
        (r.down ? downs : acrosses).push_back(r);
        (r.down ? downHalf : acrossHalf) = std::max(r.down ? downHalf : acrossHalf, r.half);
    }
    const auto byAt = [](const Rule &a, const Rule &b) { return a.at < b.at; };
    std::sort(downs.begin(), downs.end(), byAt);
    std::sort(acrosses.begin(), acrosses.end(), byAt);

    for (const Placed &t : page.texts) {
        const PageItem &item = *t.item;
        inkShape(item, *t.shape);
        const QRectF glyphs = glyphBoxOf(item, *t.shape, t.ink, t.face->lm);
        const Rule *first = nullptr;
        const auto tryRules = [&](const std::vector<Rule> &sorted, double maxHalf, bool down) {
            const double inkFrom = down ? glyphs.left() : glyphs.top();
            const double inkTo = down ? glyphs.right() : glyphs.bottom();
            const double alongFrom = down ? glyphs.top() : glyphs.left();
            const double alongTo = down ? glyphs.bottom() : glyphs.right();
            const double boxFrom = down ? item.rect.left() : item.rect.top();
            const double boxTo = down ? item.rect.right() : item.rect.bottom();
            // A twip more each way than the test below can pass.
            Rule low{};
            low.at = inkFrom + kTolerance - maxHalf - 1;
            const double high = inkTo - kTolerance + maxHalf + 1;
            for (auto it = std::lower_bound(sorted.begin(), sorted.end(), low, byAt);
                 it != sorted.end() && it->at <= high; ++it) {
                const Rule &rule = *it;
                if (first && first->order < rule.order)
                    continue;
                const double at = rule.at;
                const bool alongside = rule.to > alongFrom + kTolerance && rule.from < alongTo - kTolerance;
                const bool across = at + rule.half > inkFrom + kTolerance && at - rule.half < inkTo - kTolerance;
                if (!alongside || !across)
                    continue;
                // A rule down the side of the text's own cell may touch the
                // glyphs by a fifth of a point: a name set to its cell's
                // width keeps its ink inside by the face's side bearings.
                const bool ownEdge = at <= boxFrom + kSideTolerance || at >= boxTo - kSideTolerance;
                const bool ownSide =
                    down && ownEdge
                    && (at + rule.half <= inkFrom + kSideTolerance || at - rule.half >= inkTo - kSideTolerance);
                if (!ownSide)
                    first = &rule;
            }
        };
        tryRules(downs, downHalf, true);
        tryRules(acrosses, acrossHalf, false);
        if (first
            && !sink(!first->down, onPage(page.page) + "the rule " + (first->down ? "down x=" : "across y=")
                                       + std::to_string(int(first->at)) + " runs through " + describe(item)))
            return false;
    }
    return true;
}

namespace {

// Nothing prints past the margins: a text's glyphs and a rule's or a
// box's own line stay inside the sheet's printable area (half a twip
// allowed for rounding). Past the top or bottom wants height, past a side
// width.
constexpr double kMarginTolerance = 0.5; // twips

// Which ways a box reaches past the printable area.
struct PastArea {
    bool side = false; // left or right: wants width
    bool end = false;  // top or bottom: wants height
};
PastArea pastArea(const QRectF &area, const QRectF &box)
{
    return {box.left() < area.left() - kMarginTolerance || box.right() > area.right() + kMarginTolerance,
            box.top() < area.top() - kMarginTolerance || box.bottom() > area.bottom() + kMarginTolerance};
}

} // namespace

// Whether anything on a page may print past the margins, by the items'
// boxes alone: a text whose box lies inside prints inside unless it runs
// past its box, which the other finders judge. Measures nothing, so any
// thread may ask.
bool mayPrintPastMargins(const QRectF &area, const CanvasPage &page)
{
    // Edges, not QRectF::contains: a rule is a box of no height or width.
    const auto past = [&](const QRectF &box) {
        const PastArea p = pastArea(area, box);
        return p.side || p.end;
    };
    for (const PageItem &item : page.items) {
        switch (item.kind) {
        case PageItemKind::Text:
            if (!area.contains(item.rect.normalized()) && isText(item))
                return true;
            break;
        case PageItemKind::Line:
            if (past(QRectF(item.line.p1(), item.line.p2()).normalized()))
                return true;
            break;
        case PageItemKind::Shape:
            if (past(item.rect.normalized()))
                return true;
            break;
        default:
            break;
        }
    }
    return false;
}

bool findPastMarginsOn(const CanvasPages &pages, int p, const Sink &sink)
{
    const QRectF area = pages.printArea;
    for (const PageItem &item : pages.pages[size_t(p)].items) {
        QRectF box;
        if (isText(item) && !area.contains(item.rect.normalized()))
            box = glyphBox(item);
        else if (item.kind == PageItemKind::Line)
            box = QRectF(item.line.p1(), item.line.p2()).normalized();
        else if (item.kind == PageItemKind::Shape)
            box = item.rect.normalized();
        if (box.isNull())
            continue;
        const auto [side, end] = pastArea(area, box);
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

bool hasPrintArea(const CanvasPages &pages)
{
    return pages.printArea.width() > 0 && pages.printArea.height() > 0;
}

namespace {

bool findPastMargins(const CanvasPages &pages, const Sink &sink)
{
    if (!hasPrintArea(pages))
        return true;
    for (int p = 0; p < pages.count(); ++p)
        if (!findPastMarginsOn(pages, p, sink))
            return false;
    return true;
}

std::vector<std::string> collect(Finder find, const CanvasPages &pages)
{
    std::vector<std::string> out;
    const Sink all = [&](bool, std::string fault) {
        out.push_back(std::move(fault));
        return true;
    };
    Measures &m = measures();
    for (int p = 0; p < pages.count(); ++p)
        find(PageTexts(p, pages.pages[size_t(p)], m), all);
    return out;
}

} // namespace

} // namespace detail

using namespace detail;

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
    std::vector<std::string> out;
    findPastMargins(pages, [&](bool, std::string fault) {
        out.push_back(std::move(fault));
        return true;
    });
    return out;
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

} // namespace pagecheck
