#pragma once

// What the page check's three parts share: the measures of a text (its
// shape, kept from check to check), the texts of a page as the finders
// judge them, and the finders themselves. The canvas's own; outputs include
// PageCheck.h.

#include "PageCheck.h"

#include "CanvasFonts.h"

#include <QVarLengthArray>
#include <algorithm>
#include <deque>
#include <functional>
#include <memory>
#include <unordered_map>

namespace pagecheck::detail {

// Takes one fault (whether it wants height, and what it is); false stops
// the search.
using Sink = std::function<bool(bool wantsHeight, std::string fault)>;

// A text that prints something.
bool isText(const PageItem &item);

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

Shape shapeOf(const PageItem &item);
// Measures each line's ink, once.
void inkShape(const PageItem &item, Shape &s);
// Where the lines stand in the text's box, by its alignment.
QRectF inkBoxOf(const PageItem &item, const Shape &s, double pitch);
// Where the glyphs of the lines reach, about box (inkBoxOf's).
QRectF glyphBoxOf(const PageItem &item, const Shape &s, const QRectF &box, const LineMetrics &lm);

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

// This thread's measures, trimmed between checks.
Measures &measures();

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

// Whether a figure of a wrapped text runs over a line's end.
bool brokenFigure(const PageItem &item, const Shape &s);
// Everything the finders would measure of a text later, so that pages
// judged on other threads only read its shape; and whether that is done.
void measureAhead(const PageItem &item, Shape &s);
bool measuredAhead(const PageItem &item, const Shape &s);
// The texts of a page that print, measured.
std::vector<Placed> placedTexts(const CanvasPage &laid, Measures &m);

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

// The finders of a page's texts, each sending its faults to the sink in
// the page's order; false when the sink stopped them.
bool findFaults(const PageTexts &page, const Sink &sink);
bool findBrokenNumbers(const PageTexts &page, const Sink &sink);
bool findFiguresTooClose(const PageTexts &page, const Sink &sink);
bool findRulesThroughTexts(const PageTexts &page, const Sink &sink);
using Finder = bool (*)(const PageTexts &, const Sink &);

// Printing past the margins, judged on the pages' print area.
bool hasPrintArea(const CanvasPages &pages);
// By the items' boxes alone, measuring nothing: any thread may ask.
bool mayPrintPastMargins(const QRectF &area, const CanvasPage &page);
bool findPastMarginsOn(const CanvasPages &pages, int p, const Sink &sink);

} // namespace pagecheck::detail
