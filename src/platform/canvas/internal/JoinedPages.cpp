#include "JoinedPages.h"

#include "ColumnEdges.h"
#include "ReadingOrder.h"

#include <algorithm>
#include <cmath>

namespace {

using Line = std::vector<const PageItem *>;

// The detail's texts of a page in reading lines.
std::vector<Line> detailLines(const CanvasPage &page)
{
    std::vector<const PageItem *> detail;
    for (const PageItem &item : page.items)
        if (item.band == CanvasBand::Detail && item.kind == PageItemKind::Text)
            detail.push_back(&item);
    return readingLines(detail);
}

// The same texts in the same places, each measured from its detail's top;
// at any height when `anyTop`.
bool sameLine(const Line &a, double topA, const Line &b, double topB, bool anyTop = false)
{
    constexpr double kNear = 1; // a repeat is a copy, off by rounding only
    if (a.size() != b.size())
        return false;
    for (size_t i = 0; i < a.size(); ++i) {
        const QRectF &x = a[i]->rect, &y = b[i]->rect;
        if (a[i]->text != b[i]->text || std::abs(x.left() - y.left()) > kNear
            || (!anyTop && std::abs((x.top() - topA) - (y.top() - topB)) > kNear) || std::abs(x.width() - y.width()) > kNear
            || std::abs(x.height() - y.height()) > kNear)
            return false;
    }
    return true;
}

// Captions only: a line holding a figure is a row of data, even where the
// same figures open the page before (each class's count over each
// subject's page).
bool captions(const Line &line)
{
    return std::none_of(line.begin(), line.end(), [](const PageItem *item) {
        bool number = false;
        item->text.trimmed().toDouble(&number);
        return number || item->blankField;
    });
}

// How many of the page's first detail lines repeat the first lines of the
// page before: a heading, which the page before holds once (the title line
// of cards laid one under another recurs on its page and is no heading).
size_t repeatedHeading(const std::vector<Line> &before, double topBefore, const std::vector<Line> &lines, double top)
{
    size_t n = 0;
    while (n < lines.size() && n + 1 < before.size() && captions(lines[n])
           && sameLine(before[n], topBefore, lines[n], top)) {
        const bool recurs = std::any_of(before.begin() + long(n) + 1, before.end(),
                                        [&](const Line &l) { return sameLine(before[n], 0, l, 0, true); });
        if (recurs)
            break;
        ++n;
    }
    // A page that is nothing but the page before's lines repeats no heading.
    if (n == lines.size())
        return 0;
    // A heading stands wholly above the rows it heads: captions beside rows
    // of figures (each class's name down the page) are the rows' own.
    for (; n > 0; --n) {
        double cut = 0;
        for (size_t i = 0; i < n; ++i)
            for (const PageItem *item : lines[i])
                cut = std::max(cut, item->rect.bottom());
        const bool below = std::all_of(lines.begin() + long(n), lines.end(), [&](const Line &l) {
            return std::all_of(l.begin(), l.end(), [&](const PageItem *item) { return item->rect.top() >= cut - kSnap; });
        });
        if (below)
            break;
    }
    return n;
}

double bottomOf(const PageItem &item)
{
    return item.kind == PageItemKind::Line ? std::max(item.line.y1(), item.line.y2()) : item.rect.bottom();
}

} // namespace

CanvasPage joinedPage(const CanvasPages &pages, bool (*keep)(const PageItem &))
{
    CanvasPage out;
    if (pages.pages.empty())
        return out;
    size_t items = 0;
    for (const CanvasPage &page : pages.pages)
        items += keep ? size_t(std::count_if(page.items.begin(), page.items.end(), keep)) : page.items.size();
    out.items.reserve(items);
    out.detailTop = pages.pages.front().detailTop;
    double cursor = out.detailTop;
    std::vector<Line> before;
    for (int p = 0; p < pages.count(); ++p) {
        const CanvasPage &page = pages.pages[size_t(p)];
        const bool first = p == 0, last = p + 1 == pages.count();
        std::vector<Line> lines = detailLines(page);
        // Where this page's own detail starts: below a repeated heading.
        double from = page.detailTop;
        std::vector<const PageItem *> heading;
        if (!first) {
            const size_t n = repeatedHeading(before, pages.pages[size_t(p - 1)].detailTop, lines, page.detailTop);
            for (size_t i = 0; i < n; ++i)
                for (const PageItem *item : lines[i]) {
                    heading.push_back(item);
                    from = std::max(from, item->rect.bottom());
                }
        }
        double used = 0;
        for (const PageItem &item : page.items)
            if (item.band == CanvasBand::Detail && std::find(heading.begin(), heading.end(), &item) == heading.end())
                used = std::max(used, bottomOf(item) - from);
        for (const PageItem &item : page.items) {
            if (keep && !keep(item))
                continue;
            double shift = 0;
            PageItem moved = item;
            if (item.band == CanvasBand::PageHeader) {
                if (!first)
                    continue;
            } else if (item.band == CanvasBand::Detail) {
                if (std::find(heading.begin(), heading.end(), &item) != heading.end())
                    continue;
                // The heading's rules and frame go with it; what runs on
                // into the rows (a column's rule) starts where they do.
                if (from > page.detailTop + kSnap && item.kind != PageItemKind::Text) {
                    if (bottomOf(item) < from - kSnap)
                        continue;
                    if (item.kind == PageItemKind::Line) {
                        QPointF a = moved.line.p1(), b = moved.line.p2();
                        a.setY(std::max(a.y(), from));
                        b.setY(std::max(b.y(), from));
                        moved.line = QLineF(a, b);
                    } else {
                        moved.rect.setTop(std::max(moved.rect.top(), from));
                    }
                }
                shift = cursor - from;
            } else {
                if (!last)
                    continue;
                shift = cursor + used - page.detailBottom;
            }
            moved.rect.translate(0, shift);
            moved.line.translate(0, shift);
            out.items.push_back(std::move(moved));
        }
        cursor += used;
        before = std::move(lines);
    }
    out.detailBottom = cursor;
    return out;
}
