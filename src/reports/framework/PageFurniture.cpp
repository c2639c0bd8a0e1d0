#include "PageFurniture.h"

#include "platform/canvas/CanvasPainter.h"
#include "platform/canvas/ReportCanvas.h"

#include <QRegularExpression>
#include <QStringList>
#include <algorithm>
#include <cmath>
#include <vector>

namespace {

// Room kept between two texts of one line.
constexpr double kGap = 100;

struct Span {
    double left = 0;
    double right = 0;
    double width() const { return right - left; }
};

struct Placed {
    Span x;
    double top = 0;
    double bottom = 0;
};

QString shownText(const CanvasLabel &l)
{
    if (l.kind() != CanvasControlKind::Field)
        return l.Caption;
    const auto &f = static_cast<const CanvasField &>(l);
    switch (f.Shows) {
    case CanvasFieldShows::PageNumber:
    case CanvasFieldShows::PageCount:
        return QStringLiteral("999");
    case CanvasFieldShows::Value:
        break;
    }
    // The date is put in when the header is laid out.
    if (f.Name.compare(QStringLiteral("fldDate"), Qt::CaseInsensitive) == 0)
        return QStringLiteral("2000年12月30日");
    return f.DataField.isEmpty() ? f.Text : QString();
}

double naturalWidth(const CanvasLabel &l, const QString &text)
{
    double widest = 0;
    for (const QString &line : text.split(QRegularExpression(QStringLiteral("\r\n|\r|\n"))))
        widest = std::max(widest, paintedTextWidth(l.Font, line));
    return widest;
}

// Where the text itself prints in its box.
Span textSpan(const CanvasLabel &l, double width)
{
    const double w = std::min(width, l.Width);
    switch (l.Alignment) {
    case CanvasAlign::Left:
        return {l.Left, l.Left + w};
    case CanvasAlign::Right:
        return {l.Left + l.Width - w, l.Left + l.Width};
    case CanvasAlign::Center:
        break;
    }
    const double mid = l.Left + l.Width / 2;
    return {mid - w / 2, mid + w / 2};
}

bool sameLine(const Placed &p, double top, double bottom)
{
    return std::min(p.bottom, bottom) - std::max(p.top, top) > 1;
}

// The parts of the line [from, to] that no text of the line takes.
std::vector<Span> freeSpans(const std::vector<Placed> &placed, double top, double bottom, double from, double to)
{
    std::vector<Span> taken;
    for (const Placed &p : placed)
        if (sameLine(p, top, bottom))
            taken.push_back({p.x.left - kGap, p.x.right + kGap});
    std::sort(taken.begin(), taken.end(), [](const Span &a, const Span &b) { return a.left < b.left; });
    std::vector<Span> free;
    double at = from;
    for (const Span &t : taken) {
        if (t.left > at)
            free.push_back({at, t.left});
        at = std::max(at, t.right);
    }
    if (to > at)
        free.push_back({at, to});
    return free;
}

bool isFootnote(const CanvasControl &c)
{
    return c.Name.compare(QStringLiteral("footernote"), Qt::CaseInsensitive) == 0;
}

// The size, not below the smallest print, at which the text is no wider
// than room; returns its width at that size.
double setToFit(CanvasLabel &l, const QString &text, double room)
{
    double natural = naturalWidth(l, text);
    while (natural > room && l.Font.Size > kSmallestTextPoints) {
        l.Font.Size = std::max(kSmallestTextPoints, std::min(l.Font.Size - 0.25, l.Font.Size * room / natural));
        natural = naturalWidth(l, text);
    }
    return natural;
}

bool isPageCounter(const CanvasLabel &l)
{
    if (l.kind() != CanvasControlKind::Field)
        return false;
    const auto shows = static_cast<const CanvasField &>(l).Shows;
    return shows == CanvasFieldShows::PageNumber || shows == CanvasFieldShows::PageCount;
}

// The page-count line's pieces ("共", the count, "页 第", the number, "页")
// are boxes set end to end on one line: a run of them that reaches past the
// right margin moves back inside as a whole, so that its last piece keeps
// the room of its text. Other boxes side by side (a list's captions over
// their columns) stay over what they head.
void keepRunsWithin(const std::vector<CanvasLabel *> &texts, double lineLeft, double lineRight)
{
    for (size_t first = 0; first < texts.size();) {
        size_t end = first + 1;
        while (end < texts.size() && std::abs(texts[end]->Left - (texts[end - 1]->Left + texts[end - 1]->Width)) < 1
               && std::abs(texts[end]->Top - texts[first]->Top) < 1)
            ++end;
        const bool counter = std::any_of(texts.begin() + qsizetype(first), texts.begin() + qsizetype(end),
                                         [](const CanvasLabel *l) { return isPageCounter(*l); });
        const CanvasLabel &last = *texts[end - 1];
        const double over = last.Left + last.Width - lineRight;
        const double shift = std::min(over, texts[first]->Left - lineLeft);
        if (counter && shift > 0)
            for (size_t i = first; i < end; ++i)
                texts[i]->Left -= shift;
        first = end;
    }
}

void separate(CanvasSection &section, double lineLeft, double lineRight)
{
    // The footnote is the user's free text: it takes what the table's code
    // and the page count leave of its line, rather than push them aside.
    std::vector<CanvasLabel *> texts, notes;
    for (const auto &c : section.controls()) {
        if (!c->Visible || (c->kind() != CanvasControlKind::Label && c->kind() != CanvasControlKind::Field))
            continue;
        (isFootnote(*c) ? notes : texts).push_back(static_cast<CanvasLabel *>(c.get()));
    }
    texts.insert(texts.end(), notes.begin(), notes.end());
    keepRunsWithin(texts, lineLeft, lineRight);

    std::vector<Placed> placed;
    for (CanvasLabel *text : texts) {
        CanvasLabel &l = *text;
        const QString shown = shownText(l);
        if (shown.trimmed().isEmpty() || l.Width <= 0 || l.Height <= 0)
            continue;
        // Nothing prints past the margins.
        if (l.Left < lineLeft) {
            l.Width -= lineLeft - l.Left;
            l.Left = lineLeft;
        }
        if (l.Left + l.Width > lineRight)
            l.Width = std::max(0.0, lineRight - l.Left);
        if (l.Width <= 0)
            continue;
        const double natural = naturalWidth(l, shown);
        const double top = l.Top, bottom = l.Top + l.Height;
        Span at = textSpan(l, natural);
        // Cells side by side share an edge, which their sums of widths may
        // put a hair apart either way: half a twip is no meeting.
        const auto meets = [&](const Placed &p) {
            return sameLine(p, top, bottom) && std::min(p.x.right, at.right) - std::max(p.x.left, at.left) > 0.5;
        };
        if (std::any_of(placed.begin(), placed.end(), meets)) {
            // The free part nearest to where the text stood, among those
            // that hold it whole, else the widest; never past a text of the
            // line it does not meet (the code stays left of the page count).
            double from = lineLeft, to = lineRight;
            for (const Placed &p : placed) {
                if (!sameLine(p, top, bottom) || meets(p))
                    continue;
                if (p.x.left >= at.right)
                    to = std::min(to, p.x.left - kGap);
                else if (p.x.right <= at.left)
                    from = std::max(from, p.x.right + kGap);
            }
            const std::vector<Span> free = freeSpans(placed, top, bottom, from, to);
            const double mid = (at.left + at.right) / 2;
            const Span *best = nullptr;
            auto distance = [&](const Span &s) { return std::max({0.0, s.left - mid, mid - s.right}); };
            for (const Span &s : free) {
                if (s.width() < natural)
                    continue;
                if (!best || distance(s) < distance(*best))
                    best = &s;
            }
            for (const Span &s : free)
                if (!best || (best->width() < natural && s.width() > best->width()))
                    best = &s;
            if (best && best->width() > 0) {
                // Where no part holds it at its size it is set smaller to
                // fit the widest; what is still wider at the smallest print
                // wraps in its box where the box is high enough.
                const double width = best->width() < natural ? setToFit(l, shown, best->width()) : natural;
                l.Left = best->left;
                l.Width = best->width();
                at = textSpan(l, width);
            }
        }
        placed.push_back({at, top, bottom});
    }
}

} // namespace

void keepPageFurnitureApart(ReportCanvas &rpt)
{
    const double left = 0, right = std::max(0.0, rpt.PrintWidth);
    separate(rpt.PageHeader(), left, right);
    separate(rpt.PageFooter(), left, right);
}
