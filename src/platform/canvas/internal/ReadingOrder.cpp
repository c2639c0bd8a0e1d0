#include "ReadingOrder.h"

#include <algorithm>

std::vector<std::vector<const PageItem *>> readingLines(const CanvasPage &page)
{
    std::vector<const PageItem *> texts;
    for (const PageItem &item : page.items) {
        if (item.kind == PageItemKind::Text && !item.text.trimmed().isEmpty())
            texts.push_back(&item);
    }
    std::stable_sort(texts.begin(), texts.end(), [](const PageItem *a, const PageItem *b) {
        return a->rect.top() < b->rect.top() || (a->rect.top() == b->rect.top() && a->rect.left() < b->rect.left());
    });

    std::vector<std::vector<const PageItem *>> lines;
    double lineTop = 0, lineHeight = 0;
    for (const PageItem *item : texts) {
        const double h = item->rect.height();
        if (lines.empty() || item->rect.top() >= lineTop + 0.5 * std::min(lineHeight, h)) {
            lines.emplace_back();
            lineTop = item->rect.top();
            lineHeight = h;
        }
        lines.back().push_back(item);
    }
    for (auto &line : lines) {
        std::stable_sort(line.begin(), line.end(),
                         [](const PageItem *a, const PageItem *b) { return a->rect.left() < b->rect.left(); });
    }
    return lines;
}
