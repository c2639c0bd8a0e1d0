#include "PageCheck.h"

#include "CanvasFonts.h"

#include <QFontMetricsF>
#include <QTextLayout>
#include <QTextOption>
#include <algorithm>
#include <cmath>
#include <functional>
#include <limits>
#include <memory>
#include <unordered_map>

namespace pagecheck {

namespace {

// Takes one fault (whether it wants height, and what it is); false stops
// the search.
using Sink = std::function<bool(bool wantsHeight, std::string fault)>;

std::string onPage(int p)
{
    return "page " + std::to_string(p + 1) + ": ";
}

// A text that prints something: trimmed() would copy every text of a grade.
bool isText(const PageItem &item)
{
    return item.kind == PageItemKind::Text
           && std::any_of(item.text.cbegin(), item.text.cend(), [](QChar c) { return !c.isSpace(); });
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

// A text's lines in its face at its wrap width: what the check measures of
// it wherever it stands. A grade's pages print the same names, figures and
// captions thousands of times, so each is measured once per check.
struct Shape {
    std::vector<PrintedLine> lines;
    std::vector<double> advances;
    // Each line's tight ink about its baseline and start, measured when a
    // rule is first set against the text.
    std::vector<QRectF> inks;
    bool inked = false;
    bool prints = false; // not blank
    // -1 until asked.
    signed char figureEnd = -1, figureStart = -1, broken = -1;
};

Shape shapeOf(const PageItem &item)
{
    Shape s;
    s.prints = isText(item);
    s.lines = printedLinesAt(item);
    MeasuredFace &face = measuredFace(item.font);
    for (const PrintedLine &l : s.lines)
        s.advances.push_back(face.advance(l.text));
    return s;
}

void inkShape(const PageItem &item, Shape &s)
{
    if (s.inked)
        return;
    MeasuredFace &face = measuredFace(item.font);
    for (const PrintedLine &l : s.lines)
        s.inks.push_back(face.metrics.tightBoundingRect(l.text));
    s.inked = true;
}

// Where the lines stand in the text's box, by its alignment.
QRectF inkBoxOf(const PageItem &item, const Shape &s, double pitch)
{
    double width = 0;
    for (double a : s.advances)
        width = std::max(width, a);
    const double height = pitch * double(s.lines.size());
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

QRectF glyphBoxOf(const PageItem &item, const Shape &s, const QRectF &box, const LineMetrics &lm)
{
    double top = box.top(), bottom = box.bottom();
    double left = box.right(), right = box.left();
    for (size_t i = 0; i < s.lines.size(); ++i) {
        const QRectF &ink = s.inks[i];
        if (ink.isEmpty())
            continue;
        const double advance = s.advances[i];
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

// A wrapped text's lines depend on its box's width as well.
struct WrappedKey {
    double width;
    QString text;
    bool operator==(const WrappedKey &) const = default;
};
struct WrappedHash {
    size_t operator()(const WrappedKey &k) const { return qHash(k.text, qHash(k.width)); }
};

// What the checks have measured of the faces and texts, kept from one
// check to the next as the faces keep their advances: a grade's outputs
// print the same names and figures report after report.
class Measures {
public:
    struct Face {
        CanvasFont font;
        LineMetrics lm;
        double em; // twips
        // Node-based, so that a shape stays where it is while others join.
        std::unordered_map<QString, Shape> unwrapped;
        std::unordered_map<WrappedKey, Shape, WrappedHash> wrapped;
    };

    Face &face(const CanvasFont &font)
    {
        if (m_last < m_faces.size() && m_faces[m_last]->font == font)
            return *m_faces[m_last];
        for (m_last = 0; m_last < m_faces.size(); ++m_last)
            if (m_faces[m_last]->font == font)
                return *m_faces[m_last];
        m_faces.push_back(std::make_unique<Face>(Face{font, lineMetrics(font), fontPoints(font) * TwipsPerPoint, {}, {}}));
        return *m_faces.back();
    }

    Shape &shape(Face &f, const PageItem &item)
    {
        // A text that does not wrap prints its lines whatever its box's width.
        if (!item.wordWrap) {
            const auto found = f.unwrapped.find(item.text);
            if (found != f.unwrapped.end())
                return found->second;
            return f.unwrapped.emplace(item.text, shapeOf(item)).first->second;
        }
        const WrappedKey key{item.rect.width(), item.text};
        const auto found = f.wrapped.find(key);
        if (found != f.wrapped.end())
            return found->second;
        return f.wrapped.emplace(key, shapeOf(item)).first->second;
    }

    // Between checks only: a check holds on to the shapes of its pages.
    void trim()
    {
        if (m_faces.size() > 64) {
            m_faces.clear();
            m_last = 0;
        }
        for (const auto &f : m_faces)
            if (f->unwrapped.size() + f->wrapped.size() > 65536) {
                f->unwrapped.clear();
                f->wrapped.clear();
            }
    }

private:
    std::vector<std::unique_ptr<Face>> m_faces;
    size_t m_last = 0;
};

Measures &measures()
{
    thread_local Measures kept;
    kept.trim();
    return kept;
}

// The texts of one page as the finders judge them, measured once.
struct Placed {
    const PageItem *item;
    Shape *shape;
    const Measures::Face *face;
    QRectF ink;
};

// A text's ink box where the sweeps read it, side by side in memory.
struct Edges {
    double left, right, top, bottom;
    unsigned at; // in PageTexts::texts
};

struct PageTexts {
    int page;
    const CanvasPage &sheet;
    std::vector<Placed> texts; // in the page's order

    // The texts left to right, so that only texts that can still meet are
    // paired; sorted when first asked.
    const std::vector<Edges> &byLeft() const
    {
        if (m_byLeft.size() != texts.size()) {
            m_byLeft.clear();
            m_byLeft.reserve(texts.size());
            for (size_t i = 0; i < texts.size(); ++i) {
                const QRectF &r = texts[i].ink;
                m_byLeft.push_back({r.left(), r.right(), r.top(), r.bottom(), unsigned(i)});
            }
            std::sort(m_byLeft.begin(), m_byLeft.end(), [](const Edges &a, const Edges &b) { return a.left < b.left; });
        }
        return m_byLeft;
    }

    PageTexts(int p, const CanvasPage &laid, Measures &m) : page(p), sheet(laid)
    {
        texts.reserve(laid.items.size());
        for (const PageItem &item : laid.items) {
            if (item.kind != PageItemKind::Text)
                continue;
            Measures::Face &f = m.face(item.font);
            Shape &s = m.shape(f, item);
            if (s.prints)
                texts.push_back({&item, &s, &f, inkBoxOf(item, s, f.lm.pitch)});
        }
    }

private:
    mutable std::vector<Edges> m_byLeft;
};

// The pairs (i, j) of texts left to right, i before j, that meet(i, j)
// finds at fault, in that order. Only texts whose boxes share some height
// can be at fault, and j starts left of reach(i): the texts are dealt into
// bands down the page, and each pair is tried in the first band both lie
// in, so that a text meets its neighbours on its line and not a whole
// column of them.
template <class Reach, class Meet>
std::vector<std::pair<unsigned, unsigned>> pairsAtFault(const std::vector<Edges> &texts, Reach reach, Meet meet)
{
    std::vector<std::pair<unsigned, unsigned>> found;
    const size_t n = texts.size();
    double top = 0, bottom = 0;
    bool finite = true;
    for (size_t k = 0; k < n; ++k) {
        top = k ? std::min(top, texts[k].top) : texts[k].top;
        bottom = k ? std::max(bottom, texts[k].bottom) : texts[k].bottom;
        finite = finite && std::isfinite(texts[k].top) && std::isfinite(texts[k].bottom);
    }
    constexpr double kBand = 240; // twips, a line of print or so
    const double bands = (bottom - top) / kBand;
    if (!finite || !(bands < 1e5)) {
        // Out of all measure: every pair in reach.
        for (unsigned i = 0; i < n; ++i)
            for (unsigned j = i + 1; j < n && texts[j].left < reach(i); ++j)
                if (meet(i, j))
                    found.emplace_back(i, j);
        return found;
    }
    const auto band = [&](double y) { return size_t((y - top) / kBand); };
    // Each band's texts, left to right, laid out one band after another.
    std::vector<unsigned> starts(size_t(bands) + 2, 0);
    for (const Edges &e : texts)
        for (size_t b = band(e.top); b <= band(e.bottom); ++b)
            ++starts[b + 1];
    for (size_t b = 1; b < starts.size(); ++b)
        starts[b] += starts[b - 1];
    std::vector<unsigned> inBand(starts.back());
    std::vector<unsigned> fill(starts.begin(), starts.end() - 1);
    for (unsigned k = 0; k < n; ++k)
        for (size_t b = band(texts[k].top); b <= band(texts[k].bottom); ++b)
            inBand[fill[b]++] = k;
    for (size_t b = 0; b + 1 < starts.size(); ++b)
        for (unsigned x = starts[b]; x < starts[b + 1]; ++x) {
            const unsigned i = inBand[x];
            const double limit = reach(i);
            for (unsigned y = x + 1; y < starts[b + 1] && texts[inBand[y]].left < limit; ++y) {
                const unsigned j = inBand[y];
                if (std::max(band(texts[i].top), band(texts[j].top)) == b
                    && std::min(texts[i].bottom, texts[j].bottom) - std::max(texts[i].top, texts[j].top) > 0
                    && meet(i, j))
                    found.emplace_back(i, j);
            }
        }
    std::sort(found.begin(), found.end());
    return found;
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
    // Two boxes overprint where they share more than half a twip each way.
    const std::vector<Edges> &texts = page.byLeft();
    const auto over = pairsAtFault(
        texts, [&](unsigned i) { return texts[i].right - 0.5; },
        [&](unsigned i, unsigned j) {
            const Edges &a = texts[i], &b = texts[j];
            return std::min(a.bottom, b.bottom) - std::max(a.top, b.top) > 0.5
                   && std::min(a.right, b.right) - std::max(a.left, b.left) > 0.5;
        });
    for (const auto &[i, j] : over)
        if (!sink(false, where + "overprints: " + describe(*page.texts[texts[i].at].item) + " and "
                             + describe(*page.texts[texts[j].at].item)))
            return false;
    return true;
}

// A line the text itself breaks (a caption set on two lines) is not a
// break in a figure.
bool findBrokenNumbers(const PageTexts &page, const Sink &sink)
{
    for (const Placed &t : page.texts) {
        if (!t.item->wordWrap || t.shape->lines.size() < 2)
            continue;
        Shape &s = *t.shape;
        if (s.broken < 0) {
            bool broken = false;
            for (auto it = figurePattern().globalMatch(t.item->text); it.hasNext() && !broken;) {
                const QRegularExpressionMatch m = it.next();
                for (const PrintedLine &l : s.lines)
                    broken = broken || (l.start > m.capturedStart() && l.start < m.capturedEnd());
            }
            s.broken = broken;
        }
        if (s.broken && !sink(false, onPage(page.page) + "a figure broken over two lines: " + describe(*t.item)))
            return false;
    }
    return true;
}

// Two figures read as one when they stand closer than a quarter of an em,
// about a space.
bool findFiguresTooClose(const PageTexts &page, const Sink &sink)
{
    for (const Placed &t : page.texts)
        if (t.shape->figureEnd < 0) {
            t.shape->figureEnd = endsWithFigure(t.item->text);
            t.shape->figureStart = startsWithFigure(t.item->text);
        }
    const std::vector<Edges> &texts = page.byLeft();
    const auto em = [&](unsigned i) { return page.texts[texts[i].at].face->em; };
    const auto close = pairsAtFault(
        texts,
        [&](unsigned i) {
            // A text that ends in no figure reaches nothing.
            return page.texts[texts[i].at].shape->figureEnd ? texts[i].right + em(i) : -std::numeric_limits<double>::infinity();
        },
        [&](unsigned i, unsigned j) {
            const Edges &a = texts[i], &b = texts[j];
            const Placed &pa = page.texts[a.at], &pb = page.texts[b.at];
            if (!pb.shape->figureStart)
                return false;
            const double both = std::max(em(i), em(j));
            const double sameLine = std::min(a.bottom, b.bottom) - std::max(a.top, b.top);
            const double gap = b.left - a.right;
            return sameLine > std::min(pa.ink.height(), pb.ink.height()) / 2 && gap > -0.5 && gap < both / 4;
        });
    for (const auto &[i, j] : close)
        if (!sink(false, onPage(page.page) + "read as one figure: " + describe(*page.texts[texts[i].at].item) + " and "
                             + describe(*page.texts[texts[j].at].item)))
            return false;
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
        double at;         // where it sits across its run
        double from, to;   // how far it runs
        double half;       // half the stroke
        bool down;
        size_t order;      // on the page: the first rule through a text is named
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

using Finder = bool (*)(const PageTexts &, const Sink &);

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
    return inkBoxOf(item, shapeOf(item), lineMetrics(item.font).pitch);
}

// Down the page each line's pitch is its face's ascent and descent (in the
// CJK faces, their em box, which the ideographs nearly fill); measured from
// the painting font, at the painter's baselines and alignment.
QRectF glyphBox(const PageItem &item)
{
    Shape s = shapeOf(item);
    inkShape(item, s);
    const LineMetrics lm = lineMetrics(item.font);
    return glyphBoxOf(item, s, inkBoxOf(item, s, lm.pitch), lm);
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

std::string faultText(const std::vector<std::string> &all)
{
    std::string s;
    for (size_t i = 0; i < all.size() && i < 8; ++i)
        s += all[i] + "\n";
    if (all.size() > 8)
        s += "... " + std::to_string(all.size() - 8) + " more\n";
    return s;
}

// Page by page, every finder on a page while it is measured. The verdict is
// still the first fault of the first finder in order to find one on any
// page: a later finder's fault stands only until an earlier finder faults
// on a later page, and once the first finder faults nothing can come before.
PageVerdict checkPages(const CanvasPages &pages)
{
    static constexpr Finder finders[] = {findFaults, findRulesThroughTexts, findBrokenNumbers, findFiguresTooClose};
    PageVerdict v;
    size_t found = std::size(finders); // the earliest finder that has found a fault
    Measures &m = measures();
    for (int p = 0; p < pages.count() && found > 0; ++p) {
        const PageTexts page(p, pages.pages[size_t(p)], m);
        for (size_t k = 0; k < found; ++k) {
            bool faulted = false;
            finders[k](page, [&](bool wantsHeight, std::string fault) {
                v = {false, wantsHeight, std::move(fault)};
                faulted = true;
                return false;
            });
            if (faulted) {
                found = k;
                break;
            }
        }
    }
    return v;
}

} // namespace pagecheck
