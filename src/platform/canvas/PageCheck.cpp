#include "PageCheck.h"

#include "CanvasFonts.h"
#include "internal/ShapedTexts.h"

#include <QFontMetricsF>
#include <QTextLayout>
#include <QTextOption>
#include <QVarLengthArray>
#include <algorithm>
#include <atomic>
#include <condition_variable>
#include <deque>
#include <exception>
#include <cmath>
#include <functional>
#include <limits>
#include <memory>
#include <mutex>
#include <thread>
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
// captions thousands of times, so each is measured once.
struct Shape {
    std::vector<PrintedLine> lines;
    // Most texts print on one line: its measures kept in the shape itself,
    // read with it.
    QVarLengthArray<double, 1> advances;
    // Each line's tight ink about its baseline and start, measured when a
    // rule is first set against the text.
    QVarLengthArray<QRectF, 1> inks;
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
        s.inks.push_back(face.ink(l.text));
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

// The shapes of a face's texts that do not wrap, found by their text: a
// flat table of hashes, with a short text kept beside its hash, so that
// finding one of a grade's names or marks reads one slot, not a chain of
// nodes. The shapes themselves stay where they were made.
class ShapesByText {
public:
    Shape *find(const QString &text) const { return find(text, hashOf(text)); }

    // h is hashOf(text).
    Shape *find(const QString &text, size_t h) const
    {
        if (m_slots.empty())
            return nullptr;
        for (size_t i = h & m_mask;; i = (i + 1) & m_mask) {
            const Slot &slot = m_slots[i];
            if (!slot.shape)
                return nullptr;
            if (slot.hash == h && matches(slot, text))
                return slot.shape;
        }
    }

    // text must not be there yet.
    Shape &add(const QString &text, Shape shape)
    {
        m_kept.emplace_back(text, std::move(shape));
        if ((m_kept.size() + 1) * 2 > m_slots.size())
            grow();
        else
            place(m_kept.back());
        return m_kept.back().second;
    }

    size_t size() const { return m_kept.size(); }

    static size_t hashOf(const QString &text) { return qHash(text); }

    // Has the slot of a text of hash h read into the cache ahead of find.
    void fetch(size_t h) const
    {
        if (!m_slots.empty())
            __builtin_prefetch(&m_slots[h & m_mask]);
    }

    void clear()
    {
        m_slots.clear();
        m_kept.clear();
        m_mask = 0;
    }

private:
    static constexpr qsizetype kShort = 7; // characters kept in the slot
    struct Slot {
        size_t hash = 0;
        Shape *shape = nullptr;
        const QString *text = nullptr; // a long text's, kept below
        qsizetype size = 0;
        char16_t chars[kShort] = {};
    };

    static bool matches(const Slot &slot, const QString &text)
    {
        if (slot.size != text.size())
            return false;
        if (slot.size <= kShort)
            return std::equal(text.utf16(), text.utf16() + text.size(), slot.chars);
        return *slot.text == text;
    }

    void place(std::pair<QString, Shape> &kept)
    {
        const QString &text = kept.first;
        Slot slot;
        slot.hash = hashOf(text);
        slot.shape = &kept.second;
        slot.size = text.size();
        if (text.size() <= kShort)
            std::copy(text.utf16(), text.utf16() + text.size(), slot.chars);
        else
            slot.text = &text;
        size_t i = slot.hash & m_mask;
        while (m_slots[i].shape)
            i = (i + 1) & m_mask;
        m_slots[i] = slot;
    }

    void grow()
    {
        size_t n = 1024;
        while (n < m_kept.size() * 4)
            n *= 2;
        m_slots.assign(n, Slot{});
        m_mask = n - 1;
        for (auto &kept : m_kept)
            place(kept);
    }

    std::vector<Slot> m_slots;
    size_t m_mask = 0;
    // A deque keeps each text and shape where it is while others join.
    std::deque<std::pair<QString, Shape>> m_kept;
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
        ShapesByText unwrapped;
        // Node-based, so that a shape stays where it is while others join.
        std::unordered_map<WrappedKey, Shape, WrappedHash> wrapped;
    };

    Face &face(const CanvasFont &font)
    {
        if (m_last < m_faces.size() && m_faces[m_last]->font == font)
            return *m_faces[m_last];
        for (m_last = 0; m_last < m_faces.size(); ++m_last)
            if (m_faces[m_last]->font == font)
                return *m_faces[m_last];
        m_faces.push_back(
            std::make_unique<Face>(Face{font, lineMetrics(font), fontPoints(font) * TwipsPerPoint, {}, {}}));
        m_last = m_faces.size() - 1;
        return *m_faces.back();
    }

    // Lookups that add nothing, for several threads at once while no
    // thread adds: null for a face or text never measured. `last` is the
    // caller's own guess at the face.
    Face *foundFace(const CanvasFont &font, size_t &last) const
    {
        if (last < m_faces.size() && m_faces[last]->font == font)
            return m_faces[last].get();
        for (last = 0; last < m_faces.size(); ++last)
            if (m_faces[last]->font == font)
                return m_faces[last].get();
        return nullptr;
    }
    static Shape *foundShape(Face &f, const PageItem &item)
    {
        if (!item.wordWrap) {
            return f.unwrapped.find(item.text);
        }
        const auto found = f.wrapped.find(WrappedKey{item.rect.width(), item.text});
        return found != f.wrapped.end() ? &found->second : nullptr;
    }

    Shape &shape(Face &f, const PageItem &item)
    {
        // A text that does not wrap prints its lines whatever its box's width.
        if (!item.wordWrap) {
            if (Shape *found = f.unwrapped.find(item.text))
                return *found;
            return f.unwrapped.add(item.text, shapeOf(item));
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

// Pairs of texts by their places left to right, the left one first.
using Pairs = std::vector<std::pair<unsigned, unsigned>>;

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

// Whether a figure of a wrapped text runs over a line's end. A line the
// text itself breaks (a caption set on two lines) is not a break in a figure.
bool brokenFigure(const PageItem &item, const Shape &s)
{
    for (auto it = figurePattern().globalMatch(item.text); it.hasNext();) {
        const QRegularExpressionMatch m = it.next();
        for (const PrintedLine &l : s.lines)
            if (l.start > m.capturedStart() && l.start < m.capturedEnd())
                return true;
    }
    return false;
}

// Everything the finders would measure of a text later, so that pages
// judged on other threads only read its shape.
void measureAhead(const PageItem &item, Shape &s)
{
    if (s.figureEnd < 0) {
        s.figureEnd = endsWithFigure(item.text);
        s.figureStart = startsWithFigure(item.text);
    }
    inkShape(item, s);
    if (s.broken < 0 && item.wordWrap && s.lines.size() >= 2)
        s.broken = brokenFigure(item, s);
}
bool measuredAhead(const PageItem &item, const Shape &s)
{
    return s.figureEnd >= 0 && s.inked && (s.broken >= 0 || !item.wordWrap || s.lines.size() < 2);
}

// The texts of a page that print, measured.
std::vector<Placed> placedTexts(const CanvasPage &laid, Measures &m)
{
    std::vector<Placed> texts;
    texts.reserve(laid.items.size());
    for (const PageItem &item : laid.items) {
        if (item.kind != PageItemKind::Text)
            continue;
        Measures::Face &f = m.face(item.font);
        Shape &s = m.shape(f, item);
        if (!s.prints)
            continue;
        if (s.figureEnd < 0) {
            s.figureEnd = endsWithFigure(item.text);
            s.figureStart = startsWithFigure(item.text);
        }
        texts.push_back({&item, &s, &f, inkBoxOf(item, s, f.lm.pitch)});
    }
    return texts;
}

struct PageTexts {
    int page;
    const CanvasPage &sheet;
    std::vector<Placed> texts; // in the page's order

    PageTexts(int p, const CanvasPage &laid, Measures &m) : page(p), sheet(laid), texts(placedTexts(laid, m)) {}
    PageTexts(int p, const CanvasPage &laid, std::vector<Placed> placed)
        : page(p), sheet(laid), texts(std::move(placed))
    {
    }

    // The texts left to right, so that only texts that can still meet are
    // paired.
    const std::vector<Edges> &byLeft() const
    {
        if (m_byLeft.size() != texts.size()) {
            // Sorting the keys alone is quicker, and compares as sorting the boxes would.
            std::vector<std::pair<double, unsigned>> keys;
            keys.reserve(texts.size());
            for (size_t i = 0; i < texts.size(); ++i)
                keys.emplace_back(texts[i].ink.left(), unsigned(i));
            std::sort(keys.begin(), keys.end(), [](const auto &a, const auto &b) { return a.first < b.first; });
            m_byLeft.clear();
            m_byLeft.reserve(texts.size());
            for (const auto &k : keys) {
                const QRectF &r = texts[k.second].ink;
                m_byLeft.push_back({r.left(), r.right(), r.top(), r.bottom(), k.second});
            }
        }
        return m_byLeft;
    }

    // Texts printed over one another, and figures run into the next one.
    const Pairs &overprints() const
    {
        sweep();
        return m_overprints;
    }
    const Pairs &figuresRunTogether() const
    {
        sweep();
        return m_runTogether;
    }

private:
    bool mayMeet() const;
    void sweep() const;

    mutable std::vector<Edges> m_byLeft;
    mutable bool m_swept = false;
    mutable Pairs m_overprints, m_runTogether;
};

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

bool findPastMargins(const CanvasPages &pages, const Sink &sink)
{
    if (!hasPrintArea(pages))
        return true;
    for (int p = 0; p < pages.count(); ++p)
        if (!findPastMarginsOn(pages, p, sink))
            return false;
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
            for (const canvas_text::LineSpan &span : canvas_text::lineSpans(par, paintingFont(item.font), item.rect.width()))
                out.push_back({at + span.start, par.mid(span.start, span.length).trimmed()});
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

QRectF printedBox(const PageItem &item)
{
    Shape s = shapeOf(item);
    inkShape(item, s);
    const LineMetrics lm = lineMetrics(item.font);
    const QRectF advances = inkBoxOf(item, s, lm.pitch);
    return glyphBoxOf(item, s, advances, lm).united(advances);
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

namespace {

constexpr Finder kFinders[] = {findFaults, findRulesThroughTexts, findBrokenNumbers, findFiguresTooClose};
constexpr size_t kFinderCount = std::size(kFinders);

// A few threads kept for the life of the process, so that each keeps what
// it measured (its faces and shapes are its own) from one check to the next.
// Never destroyed, as the faces are not: a thread must not outlive them.
class PagePool {
public:
    static PagePool &instance()
    {
        static PagePool *pool = new PagePool;
        return *pool;
    }

    // Runs work on every thread of the pool and on the calling one, and
    // returns when all are done. One check at a time uses the pool; false
    // when another holds it or there is no thread to share with.
    bool run(const std::function<void()> &work)
    {
        std::unique_lock<std::mutex> busy(m_busy, std::try_to_lock);
        if (!busy.owns_lock() || m_threads.empty())
            return false;
        {
            std::lock_guard<std::mutex> lock(m_mutex);
            m_work = &work;
            m_running = unsigned(m_threads.size());
            ++m_round;
        }
        m_wake.notify_all();
        std::exception_ptr failed;
        try {
            work();
        } catch (...) {
            failed = std::current_exception();
        }
        std::unique_lock<std::mutex> lock(m_mutex);
        m_done.wait(lock, [&] { return m_running == 0; });
        m_work = nullptr;
        if (!failed)
            failed = m_failed;
        m_failed = nullptr;
        lock.unlock();
        if (failed)
            std::rethrow_exception(failed);
        return true;
    }

private:
    PagePool()
    {
        const unsigned cores = std::max(1u, std::thread::hardware_concurrency());
        for (unsigned i = 1; i < std::min(cores, 16u); ++i)
            m_threads.emplace_back([this] { serve(); });
        for (std::thread &t : m_threads)
            t.detach();
    }

    void serve()
    {
        unsigned long long seen = 0;
        for (;;) {
            const std::function<void()> *work = nullptr;
            {
                std::unique_lock<std::mutex> lock(m_mutex);
                m_wake.wait(lock, [&] { return m_round != seen; });
                seen = m_round;
                work = m_work;
            }
            std::exception_ptr failed;
            try {
                (*work)();
            } catch (...) {
                failed = std::current_exception();
            }
            std::lock_guard<std::mutex> lock(m_mutex);
            if (failed && !m_failed)
                m_failed = failed;
            if (--m_running == 0)
                m_done.notify_one();
        }
    }

    std::mutex m_busy; // held by the check using the pool
    std::mutex m_mutex;
    std::condition_variable m_wake, m_done;
    std::vector<std::thread> m_threads;
    const std::function<void()> *m_work = nullptr;
    unsigned long long m_round = 0;
    unsigned m_running = 0;
    std::exception_ptr m_failed;
};

// The earliest fault found so far, by finder first and page second: the
// order in which a check page by page, finder by finder, would name it.
class Earliest {
public:
    // How many finders a page still needs to try: a fault on it counts only
    // if its finder comes before the one found, or is the same finder on an
    // earlier page.
    size_t findersFor(int page) const
    {
        const unsigned long long at = m_at.load(std::memory_order_acquire);
        const size_t finder = size_t(at >> 32);
        const int onPage = int(at & 0xffffffffu);
        return finder < kFinderCount && page < onPage ? finder + 1 : finder;
    }

    void offer(size_t finder, int page, bool wantsHeight, std::string fault)
    {
        std::lock_guard<std::mutex> lock(m_mutex);
        if (key(finder, page) >= m_at.load(std::memory_order_relaxed))
            return;
        m_verdict = {false, wantsHeight, std::move(fault)};
        m_at.store(key(finder, page), std::memory_order_release);
    }

    PageVerdict verdict() const { return m_verdict; }

private:
    static unsigned long long key(size_t finder, int page)
    {
        return (static_cast<unsigned long long>(finder) << 32) | unsigned(page);
    }

    std::atomic<unsigned long long> m_at{key(kFinderCount, std::numeric_limits<int>::max())};
    std::mutex m_mutex;
    PageVerdict m_verdict;
};

// The finders a page still needs, in order, up to the first that faults on it.
void judge(const PageTexts &page, size_t tries, Earliest &earliest)
{
    for (size_t k = 0; k < tries; ++k) {
        bool faulted = false;
        kFinders[k](page, [&](bool wantsHeight, std::string fault) {
            earliest.offer(k, page.page, wantsHeight, std::move(fault));
            faulted = true;
            return false;
        });
        if (faulted)
            return;
    }
}

} // namespace

// The verdict is the first fault of the first finder in order to find one
// on any page, on the first page it finds one on. Pages are judged each on
// its own, so the pages of a long report are dealt to the pool's threads; a
// page skips the finders that can no longer come first. Only this thread
// measures (the faces and the kept measures are its own): the others look
// up what it measured and judge.
PageVerdict checkPages(const CanvasPages &pages)
{
    constexpr int kOnOneThread = 8; // pages: fewer are not worth the threads' start
    const int count = pages.count();
    // Pages from..end dealt to the pool in runs, earliest first.
    const auto deal = [&](int from, int end, int run, const std::function<void(int)> &each) {
        std::atomic<int> next{from};
        const std::function<void()> work = [&] {
            for (int at = next.fetch_add(run); at < end; at = next.fetch_add(run))
                for (int p = at; p < std::min(at + run, end); ++p)
                    each(p);
        };
        if (!PagePool::instance().run(work))
            work();
    };
    // Print past the margins comes first: whatever else a page spoils
    // follows from a layout larger than its paper. A long report's pages
    // are screened by their boxes on every thread; only those that may
    // print past are measured, here.
    PageVerdict margins;
    if (hasPrintArea(pages)) {
        std::vector<char> screened(size_t(count), 1);
        if (count >= kOnOneThread)
            deal(0, count, std::clamp(count / 64, 1, 32),
                 [&](int p) { screened[size_t(p)] = mayPrintPastMargins(pages.printArea, pages.pages[size_t(p)]); });
        for (int p = 0; p < count && margins.whole; ++p)
            if (screened[size_t(p)])
                findPastMarginsOn(pages, p, [&](bool wantsHeight, std::string fault) {
                    margins = {false, wantsHeight, std::move(fault)};
                    return false;
                });
    }
    if (!margins.whole)
        return margins;
    Measures &m = measures();
    Earliest earliest;
    if (count < kOnOneThread) {
        for (int p = 0; p < count; ++p)
            if (const size_t tries = earliest.findersFor(p))
                judge(PageTexts(p, pages.pages[size_t(p)], m), tries, earliest);
        return earliest.verdict();
    }
    // A window of pages at a time, so that the texts placed wait in memory
    // for a few pages only; each window dealt to the pool in runs of pages,
    // earliest first. A window holds 64 pages, and more while they hold few
    // items: a report of small pages (exam cards) is dealt in few rounds.
    constexpr int kWindow = 64;
    constexpr size_t kWindowItems = 32768;
    const auto windowEnd = [&](int from) {
        int end = std::min(from + kWindow, count);
        size_t items = 0;
        for (int p = from; p < end; ++p)
            items += pages.pages[size_t(p)].items.size();
        for (; end < count && items + pages.pages[size_t(end)].items.size() <= kWindowItems; ++end)
            items += pages.pages[size_t(end)].items.size();
        return end;
    };
    struct Placing {
        std::vector<Placed> texts;
        std::vector<unsigned> unmeasured; // in texts
    };
    std::vector<Placing> placing;
    for (int window = 0, end = 0; window < count && earliest.findersFor(window) > 0; window = end) {
        end = windowEnd(window);
        if (placing.size() < size_t(end - window))
            placing.resize(size_t(end - window));
        const int run = std::clamp((end - window) / 8, 1, 8);
        const auto dealt = [&](const std::function<void(int)> &each) { deal(window, end, run, each); };
        // The texts looked up among what this thread has measured, on every
        // thread at once; then those never measured (or not yet as far as
        // the finders go) measured here; then the pages judged.
        dealt([&](int p) {
            Placing &out = placing[size_t(p - window)];
            const CanvasPage &laid = pages.pages[size_t(p)];
            out.texts.clear();
            out.unmeasured.clear();
            out.texts.reserve(laid.items.size());
            // In three sweeps, each reading ahead what the next one needs, so
            // that a page's hundreds of lookups wait on memory together.
            struct Ahead {
                const PageItem *item;
                Measures::Face *face;
                size_t hash;
                Shape *shape;
            };
            thread_local std::vector<Ahead> ahead;
            ahead.clear();
            size_t last = 0;
            for (const PageItem &item : laid.items) {
                if (item.kind != PageItemKind::Text)
                    continue;
                Measures::Face *f = m.foundFace(item.font, last);
                size_t h = 0;
                if (f && !item.wordWrap) {
                    h = ShapesByText::hashOf(item.text);
                    f->unwrapped.fetch(h);
                }
                ahead.push_back({&item, f, h, nullptr});
            }
            for (Ahead &a : ahead) {
                if (!a.face)
                    continue;
                a.shape = a.item->wordWrap ? Measures::foundShape(*a.face, *a.item)
                                           : a.face->unwrapped.find(a.item->text, a.hash);
                if (a.shape)
                    __builtin_prefetch(a.shape);
            }
            for (const Ahead &a : ahead) {
                const PageItem &item = *a.item;
                Measures::Face *f = a.face;
                Shape *s = a.shape;
                if (s && !s->prints)
                    continue;
                if (s && measuredAhead(item, *s)) {
                    out.texts.push_back({&item, s, f, inkBoxOf(item, *s, f->lm.pitch)});
                } else {
                    out.unmeasured.push_back(unsigned(out.texts.size()));
                    out.texts.push_back({&item, nullptr, nullptr, {}});
                }
            }
        });
        for (int p = window; p < end; ++p)
            for (unsigned i : placing[size_t(p - window)].unmeasured) {
                Placed &t = placing[size_t(p - window)].texts[i];
                Measures::Face &f = m.face(t.item->font);
                Shape &s = m.shape(f, *t.item);
                if (!s.prints)
                    continue;
                measureAhead(*t.item, s);
                t = {t.item, &s, &f, inkBoxOf(*t.item, s, f.lm.pitch)};
            }
        dealt([&](int p) {
            const size_t tries = earliest.findersFor(p);
            if (!tries)
                return;
            Placing &page = placing[size_t(p - window)];
            // A text found blank when measured prints nothing.
            if (!page.unmeasured.empty())
                std::erase_if(page.texts, [](const Placed &t) { return !t.shape; });
            judge(PageTexts(p, pages.pages[size_t(p)], std::move(page.texts)), tries, earliest);
        });
    }
    return earliest.verdict();
}

} // namespace pagecheck
