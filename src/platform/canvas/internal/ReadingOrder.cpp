#include "ReadingOrder.h"

#include <algorithm>
#include <cmath>

std::vector<std::vector<const PageItem *>> readingLines(const CanvasPage &page)
{
    std::vector<const PageItem *> items;
    items.reserve(page.items.size());
    for (const PageItem &item : page.items)
        items.push_back(&item);
    return readingLines(items);
}

std::vector<std::vector<const PageItem *>> readingLines(const std::vector<const PageItem *> &items)
{
    std::vector<const PageItem *> texts, blanks;
    for (const PageItem *item : items) {
        if (item->kind != PageItemKind::Text)
            continue;
        if (std::any_of(item->text.cbegin(), item->text.cend(), [](QChar c) { return !c.isSpace(); }))
            texts.push_back(item);
        else if (item->blankField)
            blanks.push_back(item);
    }
    std::stable_sort(texts.begin(), texts.end(), [](const PageItem *a, const PageItem *b) {
        return a->rect.top() < b->rect.top() || (a->rect.top() == b->rect.top() && a->rect.left() < b->rect.left());
    });

    std::vector<std::vector<const PageItem *>> lines;
    std::vector<std::pair<double, double>> bands; // each line's top and height
    double lineTop = 0, lineHeight = 0;
    for (const PageItem *item : texts) {
        const double h = item->rect.height();
        if (lines.empty() || item->rect.top() >= lineTop + 0.5 * std::min(lineHeight, h)) {
            lines.emplace_back();
            lineTop = item->rect.top();
            lineHeight = h;
            bands.emplace_back(lineTop, lineHeight);
        }
        // A caption over several rows (科任老师 beside 基本情况 over
        // 实考数) does not draw the next row's captions into its line.
        lineHeight = std::min(lineHeight, h);
        bands.back().second = lineHeight;
        lines.back().push_back(item);
    }
    // An empty field joins the line it stands on and starts none; one under
    // a text of the line is no column of its own.
    // The lines' tops rise down the page, and a line a blank joins starts
    // less than half the blank's height from its top: only those are tried.
    const bool finite = std::all_of(bands.begin(), bands.end(),
                                    [](const auto &b) { return std::isfinite(b.first) && std::isfinite(b.second); });
    for (const PageItem *blank : blanks) {
        size_t from = 0, to = lines.size();
        const double top = blank->rect.top(), half = 0.5 * blank->rect.height();
        if (finite && std::isfinite(top) && std::isfinite(half)) {
            from = size_t(std::upper_bound(bands.begin(), bands.end(), top - half,
                                           [](double y, const auto &b) { return y < b.first; })
                          - bands.begin());
            to = std::max(from, size_t(std::lower_bound(bands.begin(), bands.end(), top + half,
                                                        [](const auto &b, double y) { return b.first < y; })
                                       - bands.begin()));
        }
        for (size_t i = from; i < to; ++i) {
            const double reach = 0.5 * std::min(bands[i].second, blank->rect.height());
            if (std::abs(blank->rect.top() - bands[i].first) >= reach)
                continue;
            const bool covered = std::any_of(lines[i].begin(), lines[i].end(), [&](const PageItem *t) {
                return !t->blankField && t->rect.intersected(blank->rect).width() > 0.5 * blank->rect.width();
            });
            if (!covered)
                lines[i].push_back(blank);
            break;
        }
    }
    for (auto &line : lines) {
        std::stable_sort(line.begin(), line.end(),
                         [](const PageItem *a, const PageItem *b) { return a->rect.left() < b->rect.left(); });
    }
    return lines;
}
