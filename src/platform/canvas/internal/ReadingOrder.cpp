#include "ReadingOrder.h"

#include <algorithm>
#include <cmath>

std::vector<std::vector<const PageItem *>> readingLines(const CanvasPage &page)
{
    std::vector<const PageItem *> texts, blanks;
    for (const PageItem &item : page.items) {
        if (item.kind != PageItemKind::Text)
            continue;
        if (!item.text.trimmed().isEmpty())
            texts.push_back(&item);
        else if (item.blankField)
            blanks.push_back(&item);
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
    for (const PageItem *blank : blanks) {
        for (size_t i = 0; i < lines.size(); ++i) {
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
