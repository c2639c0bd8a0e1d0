#include "CanvasLayout.h"

#include "CanvasFonts.h"
#include "CanvasGeometry.h"
#include "CanvasPainter.h"
#include "CanvasValue.h"
#include "OutputMemory.h"
#include "PageCheck.h"
#include "ReportCanvas.h"

#include <QFontMetricsF>
#include <QHash>
#include <QRegularExpression>
#include <QStringList>
#include <algorithm>
#include <cmath>
#include <limits>
#include <memory>
#include <vector>

namespace {

// A line weight past this (a line 15,000 twips wide) is a generator's error.
constexpr double kMaxLineWeight = 1000;

// Small errors in the generators' arithmetic must not push a band over.
constexpr double kFitTolerance = 0.01;

struct Placement {
    int page = 0;
    int column = 0;
    double y = 0;
};

// What fields read while one section is laid out.
struct Context {
    const CanvasRows *rows = nullptr;
    int row = -1; // the bound row, -1 for none
    int page = 0; // 1-based
    int pageCount = 0;
};

// The painter clips a text only past half a twip.
constexpr double kClipSlack = 0.5;

// The smallest size a text is set at to fit its box; past it the text wraps.
constexpr double kFloorPoints = kSmallestTextPoints;

// Sets a text that does not fit its box smaller, down to kFloorPoints, and
// wraps it when even that is too wide: a name or caption is never cut at
// either end by the box's clip. A text that starts or ends with a figure is
// set small enough to keep air beside it too, so that it never runs into a
// figure in the next box ("270.5248.7" reads as one figure). Widths come
// from the painter's own font, so what fits here fits when painted. False
// for a text that does not fit even so: a figure it would break, or more
// wrapped lines than the box holds.
class TextFitter {
public:
    bool fit(PageItem &item)
    {
        if (item.font.Italic && !item.text.isEmpty())
            keepSlantInside(item);
        if (item.wordWrap || item.text.isEmpty())
            return true;
        const double w = item.rect.width(), h = item.rect.height();
        const double size = fontPoints(item.font);
        MeasuredFace *face = &measuredFace(item.font);
        // Most texts (marks, ranks, names) are well inside their box: no measuring.
        const int lineCount = int(item.text.count(QLatin1Char('\n'))) + 1;
        if (lineCount * face->pitch <= h + kClipSlack && widestBound(*face, item.text) <= w - airAt(size))
            return true;
        double widest = widestLine(*face, item.text);
        if (widest <= w + kClipSlack && lineCount * face->pitch <= h + kClipSlack
            && (widest <= w - airAt(size) + kClipSlack || !atFigure(item.text)))
            return true;

        // Both the text and its air scale with the size.
        const bool figure = atFigure(item.text);
        const double floor = std::min(size, kFloorPoints);
        const double across = widest > 0 ? w / (widest + (figure ? airAt(size) : 0.0)) : 1.0;
        const double scale = std::min(across, h / (lineCount * face->pitch));
        double points = std::max(floor, std::floor(size * scale * 4) / 4);
        for (;;) {
            item.font.Size = points;
            face = &measuredFace(item.font);
            widest = widestLine(*face, item.text);
            const double room = w - (figure ? airAt(points) : 0.0);
            const bool fits = widest <= room + kClipSlack && lineCount * face->pitch <= h + kClipSlack;
            if (fits || points <= floor)
                break;
            points = std::max(floor, points - 0.25);
        }
        if (widest <= w + kClipSlack)
            return true;
        item.wordWrap = true;
        if (isFigure(item.text))
            return false;
        int wrapped = 0;
        for (const QString &line : item.text.split(QLatin1Char('\n')))
            wrapped += paintedLineCount(item.font, line, w);
        return wrapped * face->pitch <= h + kClipSlack;
    }

private:
    // A slanted face leans its glyphs past their advances, the tops to the
    // right and the descenders to the left. The box keeps back on either
    // side what the slant adds there, so that the text is set, and judged,
    // as the upright face is in the room left: an oblique that fits takes
    // no more than its box, and one that leans against a rule is set clear
    // of it. A wrapped text keeps its lines: its table made its row as high
    // as they are in the upright face, so it is set a little smaller rather
    // than on more lines; where no size holds them, its box keeps its width
    // and moves by the lean, its ink standing past the box by no more than
    // the slant into the air its table keeps before the rule, where the page
    // check judges it.
    static void keepSlantInside(PageItem &item)
    {
        const double w = item.rect.width(), h = item.rect.height();
        const QStringList lines = item.text.split(QLatin1Char('\n'));
        const Lean at = leanOf(item.font, item.text, lines, item.wordWrap, w);
        if (!item.wordWrap || at.left + at.right <= 0) {
            item.rect.adjust(at.left, 0, -at.right, 0);
            return;
        }
        // The same lines, broken at the same places: a figure the upright
        // face keeps whole stays whole.
        const QStringList upright = pagecheck::printedLines(item);
        const auto holds = [&](const CanvasFont &font, const Lean &lean) {
            PageItem set = item;
            set.font = font;
            set.rect.adjust(lean.left, 0, -lean.right, 0);
            return pagecheck::printedLines(set) == upright;
        };
        if (!holds(item.font, at)) {
            const double size = fontPoints(item.font);
            const double floor = std::min(size, kFloorPoints);
            CanvasFont smaller = item.font;
            for (double points = size - 0.25; points >= floor; points -= 0.25) {
                smaller.Size = points;
                const Lean lean = leanOf(smaller, item.text, lines, true, w);
                if (holds(smaller, lean)) {
                    item.font = smaller;
                    item.rect.adjust(lean.left, 0, -lean.right, 0);
                    return;
                }
            }
            if (upright.size() * measuredFace(item.font).pitch <= h + kClipSlack) {
                // Its ink, not its advances, is set where the alignment puts it.
                double shift = (at.left - at.right) / 2;
                if (item.align == CanvasAlign::Left)
                    shift = at.left;
                else if (item.align == CanvasAlign::Right)
                    shift = -at.right;
                item.rect.translate(shift, 0);
                return;
            }
        }
        item.rect.adjust(at.left, 0, -at.right, 0);
    }

    struct Lean {
        double left = 0, right = 0;
    };

    // How far a text's glyphs lean past its advances either side, never
    // more than a box `width` wide can spare: a third of it each side.
    static Lean leanOf(const CanvasFont &font, const QString &text, const QStringList &lines, bool wrapped,
                       double width)
    {
        MeasuredFace &face = measuredFace(font);
        Lean lean;
        const auto measure = [&](const QString &piece) {
            const QRectF ink = face.ink(piece);
            if (ink.isEmpty())
                return;
            lean.left = std::max(lean.left, -ink.left());
            lean.right = std::max(lean.right, ink.right() - face.advance(piece));
        };
        for (const QString &line : lines)
            if (!line.isEmpty())
                measure(line);
        // A wrapped text's lines may end or start at any of its characters.
        if (wrapped)
            for (const QChar c : text)
                if (!c.isSpace() && !c.isSurrogate())
                    measure(QString(c));
        lean.left = std::min(lean.left, width / 3);
        lean.right = std::min(lean.right, width / 3);
        return lean;
    }

    // The air a figure keeps across its box at a size, a fifth of an em
    // either side when centred: two figures side by side, of sizes up to
    // four times apart, stand a quarter of the larger em apart.
    static double airAt(double points) { return 0.4 * points * TwipsPerPoint; }

    // Whether a text starts or ends with a figure (a digit, a sign or arrow
    // before one, a percent sign after one).
    static bool atFigure(const QString &text)
    {
        static const QRegularExpression ends(QStringLiteral("^\\s*[-+\u2191\u2193]?\\.?\\d|[\\d%.]\\s*$"));
        return ends.match(text).hasMatch();
    }

    // An upper bound of the widest line's advance without shaping: CJK
    // ideographs, CJK punctuation and full-width forms take an em, ASCII at
    // most a little more (some Latin faces' widest letters), any other
    // character the face's widest glyph.
    static double widestBound(const MeasuredFace &face, const QString &text)
    {
        double widest = 0, line = 0;
        for (const QChar c : text) {
            const char16_t u = c.unicode();
            if (u == u'\n') {
                widest = std::max(widest, line);
                line = 0;
            } else if (u < 0x80) {
                line += 1.1 * face.em;
            } else if ((u >= 0x3000 && u <= 0x303f) || (u >= 0x4e00 && u <= 0x9fff) || (u >= 0xff00 && u <= 0xffef)) {
                line += face.em;
            } else {
                line += face.maxWidth;
            }
        }
        return std::max(widest, line);
    }

    static double widestLine(MeasuredFace &face, const QString &text)
    {
        if (!text.contains(QLatin1Char('\n')))
            return face.advance(text);
        double widest = 0;
        for (const QString &line : text.split(QLatin1Char('\n')))
            widest = std::max(widest, face.advance(line));
        return widest;
    }
};

class PageBuilder {
public:
    void setPage(CanvasPage &page) { m_page = &page; }
    // Texts laid so far that do not fit their box (TextFitter::fit).
    int pastBox() const { return m_pastBox; }

    void section(const CanvasSection &s, CanvasBand band, double ox, double oy, const Context &ctx)
    {
        const size_t first = m_page->items.size();
        m_counters.clear();
        m_shrunk.clear();
        for (const auto &c : s.controls())
            control(*c, band, ox, oy, ctx);
        packCounterRuns(first);
    }

    // Some controls of a section, in the section's order.
    void controls(const std::vector<const CanvasControl *> &list, CanvasBand band, double ox, double oy,
                  const Context &ctx)
    {
        for (const CanvasControl *c : list)
            control(*c, band, ox, oy, ctx);
    }

    static double topOf(const CanvasControl &c)
    {
        switch (c.kind()) {
        case CanvasControlKind::Line: {
            const auto &l = static_cast<const CanvasLine &>(c);
            return std::min(finiteOr0(l.Y1), finiteOr0(l.Y2));
        }
        case CanvasControlKind::Shape:
            return finiteOr0(static_cast<const CanvasShape &>(c).Top);
        default:
            return finiteOr0(static_cast<const CanvasLabel &>(c).Top);
        }
    }

private:
    void control(const CanvasControl &c, CanvasBand band, double ox, double oy, const Context &ctx)
    {
        if (!c.Visible)
            return;
        switch (c.kind()) {
        case CanvasControlKind::Label:
        case CanvasControlKind::Field:
            text(static_cast<const CanvasLabel &>(c), band, ox, oy, ctx);
            break;
        case CanvasControlKind::Line:
            line(static_cast<const CanvasLine &>(c), band, ox, oy);
            break;
        case CanvasControlKind::Shape:
            shape(static_cast<const CanvasShape &>(c), band, ox, oy);
            break;
        }
    }

    QString fieldText(const CanvasField &f, const Context &ctx)
    {
        switch (f.Shows) {
        case CanvasFieldShows::PageNumber:
            return QString::number(ctx.page);
        case CanvasFieldShows::PageCount:
            return QString::number(ctx.pageCount);
        case CanvasFieldShows::Value:
            break;
        }
        if (f.DataField.isEmpty())
            return f.Text;
        // A column the rows lack prints blank.
        if (!ctx.rows || ctx.row < 0)
            return QString();
        const int col = columnOf(f, ctx);
        const QVariantList &row = ctx.rows->rows.at(size_t(ctx.row));
        return col >= 0 && col < row.size() ? canvasText(row.at(col)) : QString();
    }

    int columnOf(const CanvasField &f, const Context &ctx)
    {
        auto found = m_columns.constFind(&f);
        if (found == m_columns.constEnd())
            found = m_columns.insert(&f, ctx.rows->columnIndex(f.DataField));
        return found.value();
    }

    // An empty value of a column the rows have, or an empty label of the
    // detail (sheets that write each row's cells as labels): a cell.
    bool isBlankCell(const CanvasLabel &l, CanvasBand band, const Context &ctx)
    {
        if (l.kind() == CanvasControlKind::Label)
            return band == CanvasBand::Detail;
        if (l.kind() != CanvasControlKind::Field || !ctx.rows || ctx.row < 0)
            return false;
        const auto &f = static_cast<const CanvasField &>(l);
        return f.Shows == CanvasFieldShows::Value && !f.DataField.isEmpty() && columnOf(f, ctx) >= 0;
    }

    void text(const CanvasLabel &l, CanvasBand band, double ox, double oy, const Context &ctx)
    {
        const double w = finiteOr0(l.Width), h = finiteOr0(l.Height);
        if (w <= 0 || h <= 0)
            return;
        QString t = l.kind() == CanvasControlKind::Field ? fieldText(static_cast<const CanvasField &>(l), ctx)
                                                          : l.Caption;
        const bool blankField = t.isEmpty() && isBlankCell(l, band, ctx);
        if (t.isEmpty() && l.BackStyle != CanvasBackStyle::Opaque && !blankField)
            return;
        // Filled where it stays: a page holds thousands of items, and moving
        // each into place costs as much as making it.
        PageItem &item = m_page->items.emplace_back();
        item.kind = PageItemKind::Text;
        item.blankField = blankField;
        item.band = band;
        item.rect = QRectF(ox + finiteOr0(l.Left), oy + finiteOr0(l.Top), w, h);
        item.text = canvasLines(t);
        item.font = l.Font;
        item.foreColor = l.ForeColor;
        item.align = l.Alignment;
        item.valign = l.VerticalAlignment;
        item.wordWrap = l.WordWrap;
        item.listLines = l.ListLines;
        item.backStyle = l.BackStyle;
        item.backColor = l.BackColor;
        if (!m_fitter.fit(item))
            ++m_pastBox;
        // The size it was designed at, for a run of boxes set as one line.
        if (item.font.Size != l.Font.Size)
            m_shrunk.emplace_back(m_page->items.size() - 1, l.Font.Size);
        if (l.kind() == CanvasControlKind::Field) {
            const auto shows = static_cast<const CanvasField &>(l).Shows;
            if (shows == CanvasFieldShows::PageNumber || shows == CanvasFieldShows::PageCount)
                m_counters.push_back(m_page->items.size() - 1);
        }
    }

    // One line of text for a reader: a single-line text whose box ends
    // where the next one's starts, at the same height.
    static bool runsOn(const PageItem &a, const PageItem &b)
    {
        const auto single = [](const PageItem &i) {
            return i.kind == PageItemKind::Text && !i.wordWrap && !i.text.isEmpty()
                   && !i.text.contains(QLatin1Char('\n'));
        };
        return single(a) && single(b) && std::abs(a.rect.right() - b.rect.left()) < 1
               && std::abs(a.rect.top() - b.rect.top()) < 1 && std::abs(a.rect.height() - b.rect.height()) < 1;
    }

    // The page count's pieces ("共", the count, "页 第", the number, "页")
    // are boxes end to end, each text in the middle of its own: drawn so,
    // the gaps around a figure are wider than a reader takes for a space,
    // and a PDF's text comes back as "共 2" and "页第 1" on lines of their
    // own. A run of such boxes holding a page counter is set as one line,
    // the pieces a space apart from where its first text starts, and moved
    // back as a whole where that would pass the run's last box.
    void packCounterRuns(size_t first)
    {
        std::vector<PageItem> &items = m_page->items;
        size_t packedTo = first;
        for (const size_t k : m_counters) {
            if (k < packedTo)
                continue;
            size_t a = k, b = k;
            while (a > first && runsOn(items[a - 1], items[a]))
                --a;
            while (b + 1 < items.size() && runsOn(items[b], items[b + 1]))
                ++b;
            packedTo = b + 1;
            if (a == b)
                continue;
            const double left = items[a].rect.left(), right = items[b].rect.right();
            // Each piece at the size it was designed at where the whole line
            // fits so ("147" set smaller to fit its own box has room in the
            // line), else at the sizes its boxes gave.
            std::vector<CanvasFont> fonts;
            std::vector<double> widths;
            double space = 0, total = 0;
            const auto measure = [&](bool designed) {
                fonts.clear();
                widths.clear();
                total = 0;
                for (size_t i = a; i <= b; ++i) {
                    CanvasFont font = items[i].font;
                    if (designed)
                        for (const auto &[at, size] : m_shrunk)
                            if (at == i)
                                font.Size = size;
                    MeasuredFace &face = measuredFace(font);
                    if (face.pitch > items[i].rect.height() + kClipSlack)
                        return false;
                    fonts.push_back(font);
                    widths.push_back(face.advance(items[i].text));
                    total += widths.back();
                }
                space = measuredFace(fonts.front()).advance(QStringLiteral(" "));
                total += space * double(b - a);
                return total <= right - left;
            };
            if (!measure(true) && !measure(false))
                continue;
            double x = left;
            if (items[a].align == CanvasAlign::Center)
                x += (items[a].rect.width() - widths[0]) / 2;
            else if (items[a].align == CanvasAlign::Right)
                x += items[a].rect.width() - widths[0];
            x = std::min(x, right - total);
            for (size_t i = a; i <= b; ++i) {
                PageItem &item = items[i];
                const double w = widths[i - a];
                // A hair of room, so that the text is never measured past its box.
                item.rect = QRectF(x, item.rect.top(), std::min(w + 1, right - x), item.rect.height());
                item.font = fonts[i - a];
                item.align = CanvasAlign::Left;
                item.joined = true;
                x += w + space;
            }
        }
    }

    void line(const CanvasLine &l, CanvasBand band, double ox, double oy)
    {
        PageItem &item = m_page->items.emplace_back();
        item.kind = PageItemKind::Line;
        item.band = band;
        item.line = QLineF(ox + finiteOr0(l.X1), oy + finiteOr0(l.Y1), ox + finiteOr0(l.X2), oy + finiteOr0(l.Y2));
        item.lineStyle = l.LineStyle;
        item.lineWeight = std::min(finiteOr0(l.LineWeight), kMaxLineWeight);
        item.lineColor = l.LineColor;
    }

    void shape(const CanvasShape &s, CanvasBand band, double ox, double oy)
    {
        const double w = finiteOr0(s.Width), h = finiteOr0(s.Height);
        if (w <= 0 || h <= 0)
            return;
        PageItem &item = m_page->items.emplace_back();
        item.kind = PageItemKind::Shape;
        item.band = band;
        item.rect = QRectF(ox + finiteOr0(s.Left), oy + finiteOr0(s.Top), w, h);
        item.shape = s.Shape;
        item.lineStyle = s.LineStyle;
        item.lineWeight = std::min(finiteOr0(s.LineWeight), kMaxLineWeight);
        item.lineColor = s.LineColor;
        item.backStyle = s.BackStyle;
        item.backColor = s.BackColor;
    }

    CanvasPage *m_page = nullptr;
    std::vector<size_t> m_counters; // the page counters of the section being laid
    std::vector<std::pair<size_t, double>> m_shrunk; // its texts set smaller to fit, and their sizes before
    TextFitter m_fitter;
    int m_pastBox = 0;
    QHash<const CanvasField *, int> m_columns; // DataField -> column, found once
};

// Where an unbound detail starts each page: 0, then its page breaks that
// rise; a bound detail has one start.
std::vector<double> pageStarts(const ReportCanvas &canvas)
{
    std::vector<double> starts{0};
    if (!canvas.rows()) {
        for (const double b : canvas.Detail().PageBreaks)
            if (std::isfinite(b) && b > starts.back())
                starts.push_back(b);
    }
    return starts;
}

} // namespace

PageRoom pageRoom(const ReportCanvas &canvas)
{
    const CanvasPageSettings &ps = canvas.PageSettings;
    PageRoom r;
    r.room = finiteOr0(ps.PaperHeight) - finiteOr0(ps.TopMargin) - finiteOr0(ps.BottomMargin);
    r.header = canvas.PageHeader().grownHeight();
    r.footer = canvas.PageFooter().grownHeight();

    const CanvasSection &detail = canvas.Detail();
    const std::vector<double> starts = pageStarts(canvas);
    r.detail = starts.size() == 1 ? detail.grownHeight() : std::max(0.0, finiteOr0(detail.Height) - starts.back());
    std::vector<std::pair<CanvasFont, double>> pitches; // of each face at the smallest size
    for (const auto &c : detail.controls()) {
        if (!c->Visible)
            continue;
        if (starts.size() > 1) {
            // The part the control's top falls on, as the layout places it.
            const auto part = std::upper_bound(starts.begin(), starts.end(), PageBuilder::topOf(*c));
            const double start = part == starts.begin() ? 0.0 : *(part - 1);
            r.detail = std::max(r.detail, controlBottom(*c) - start);
        }
        if (c->kind() != CanvasControlKind::Label)
            continue;
        const auto &l = static_cast<const CanvasLabel &>(*c);
        const QString text = canvasLines(l.Caption);
        if (text.trimmed().isEmpty() || !(finiteOr0(l.Width) > 0))
            continue;
        auto pitch = std::find_if(pitches.begin(), pitches.end(), [&](const auto &p) { return p.first == l.Font; });
        if (pitch == pitches.end()) {
            CanvasFont smallest = l.Font;
            smallest.Size = std::min(fontPoints(l.Font), kFloorPoints);
            pitches.emplace_back(l.Font, lineMetrics(smallest).pitch);
            pitch = pitches.end() - 1;
        }
        const int lines = l.WordWrap ? 1 : int(text.count(QLatin1Char('\n'))) + 1;
        if (finiteOr0(l.Height) + 0.5 < lines * pitch->second)
            ++r.squeezedTexts;
    }
    return r;
}

namespace {

// Where the sections of every page stand, in twips from the sheet's edges.
struct PageFrame {
    double left = 0;
    double top = 0;
    double bottom = 0; // the bottom margin's top
    double footerHeight = 0;
    double bandHeight = 0; // one detail band as it grows
    double detailTop = 0;
    double detailBottom = 0;
    int columns = 1;
    double pitch = 0; // from one page column to the next
};

PageFrame pageFrame(const ReportCanvas &canvas, double pageHeight)
{
    const CanvasPageSettings &ps = canvas.PageSettings;
    PageFrame f;
    f.left = finiteOr0(ps.LeftMargin);
    f.top = finiteOr0(ps.TopMargin);
    f.bottom = pageHeight - finiteOr0(ps.BottomMargin);
    f.footerHeight = canvas.PageFooter().grownHeight();
    f.bandHeight = canvas.Detail().grownHeight();
    f.detailTop = f.top + canvas.PageHeader().grownHeight();
    f.detailBottom = std::max(f.detailTop, f.bottom - f.footerHeight);
    f.columns = std::clamp(canvas.Detail().ColumnCount, 1, 1000);
    f.pitch = finiteOr0(canvas.PrintWidth) / f.columns;
    return f;
}

// An unbound detail cut into pages at its page breaks: one page per part.
void layOutParts(ReportCanvas &canvas, const PageFrame &f, const std::vector<double> &starts, CanvasPages &out)
{
    const CanvasSection &header = canvas.PageHeader();
    const CanvasSection &footer = canvas.PageFooter();
    const int pageCount = int(starts.size());
    checkMemoryRoom(pageItemsBytes(starts.size() * (header.controls().size() + footer.controls().size())
                                   + canvas.Detail().controls().size()));
    out.pages.resize(starts.size());
    // Each control on the part its top falls in, found once: a grade's
    // sheet has hundreds of thousands of controls over hundreds of parts.
    std::vector<std::vector<const CanvasControl *>> parts(starts.size());
    for (const auto &c : canvas.Detail().controls()) {
        const auto part = std::upper_bound(starts.begin() + 1, starts.end(), PageBuilder::topOf(*c));
        parts[size_t(part - starts.begin()) - 1].push_back(c.get());
    }
    PageBuilder builder;
    for (int p = 0; p < pageCount; ++p) {
        CanvasPage &page = out.pages[size_t(p)];
        page.detailTop = f.detailTop;
        page.detailBottom = f.detailBottom;
        const Context ctx{nullptr, -1, p + 1, pageCount};
        page.items.reserve(header.controls().size() + parts[size_t(p)].size() + footer.controls().size());
        builder.setPage(page);
        canvas.PageHeader_Format();
        builder.section(header, CanvasBand::PageHeader, f.left, f.top, ctx);
        builder.controls(parts[size_t(p)], CanvasBand::Detail, f.left, f.detailTop - starts[size_t(p)], ctx);
        builder.section(footer, CanvasBand::PageFooter, f.left, f.bottom - f.footerHeight, ctx);
    }
    out.textsPastBox = builder.pastBox();
}

// Pass 1: the place of every detail band, down a column, then the next
// column, then the next page; a band that does not fit moves on whole.
std::vector<Placement> placeBands(size_t bands, const PageFrame &f)
{
    std::vector<Placement> placed;
    placed.reserve(bands);
    Placement at{0, 0, f.detailTop};
    for (size_t i = 0; i < bands; ++i) {
        if (at.y > f.detailTop && at.y + f.bandHeight > f.detailBottom + kFitTolerance) {
            at.y = f.detailTop;
            if (++at.column == f.columns) {
                at.column = 0;
                ++at.page;
            }
        }
        placed.push_back(at);
        at.y += f.bandHeight;
    }
    return placed;
}

// Pass 2: the items of every page, with the page count known.
void layOutBands(ReportCanvas &canvas, const PageFrame &f, const std::vector<Placement> &placed, CanvasPages &out)
{
    const CanvasSection &header = canvas.PageHeader();
    const CanvasSection &detail = canvas.Detail();
    const CanvasSection &footer = canvas.PageFooter();
    const CanvasRows *rows = canvas.rows();
    const int pageCount = placed.empty() ? 1 : placed.back().page + 1;
    checkMemoryRoom(pageItemsBytes(size_t(pageCount) * (header.controls().size() + footer.controls().size())
                                   + placed.size() * detail.controls().size()));
    out.pages.resize(size_t(pageCount));
    size_t next = 0;
    PageBuilder builder;
    for (int p = 0; p < pageCount; ++p) {
        CanvasPage &page = out.pages[size_t(p)];
        page.detailTop = f.detailTop;
        page.detailBottom = f.detailBottom;
        const size_t first = next;
        while (next < placed.size() && placed[next].page == p)
            ++next;
        Context ctx{rows, -1, p + 1, pageCount};
        if (rows && next > first)
            ctx.row = int(first);

        // Room for every control of the page at once: a page of cards holds
        // thousands of items, each moved again at every growth.
        page.items.reserve(header.controls().size() + (next - first) * detail.controls().size()
                           + footer.controls().size());
        builder.setPage(page);
        canvas.PageHeader_Format();
        builder.section(header, CanvasBand::PageHeader, f.left, f.top, ctx);
        for (size_t i = first; i < next; ++i) {
            Context band = ctx;
            band.row = rows ? int(i) : -1;
            builder.section(detail, CanvasBand::Detail, f.left + placed[i].column * f.pitch, placed[i].y, band);
        }
        if (rows && next > first)
            ctx.row = int(next - 1);
        builder.section(footer, CanvasBand::PageFooter, f.left, f.bottom - f.footerHeight, ctx);
    }
    out.textsPastBox = builder.pastBox();
}

} // namespace

CanvasPages layOutCanvas(ReportCanvas &canvas)
{
    const CanvasPageSettings &ps = canvas.PageSettings;
    CanvasPages out;
    out.caption = canvas.Caption;
    out.pageSize = QSizeF(std::max(0.0, finiteOr0(ps.PaperWidth)), std::max(0.0, finiteOr0(ps.PaperHeight)));
    out.paperSize = ps.PaperSize;
    out.orientation = ps.Orientation;
    out.paperBin = ps.PaperBin;
    const double left = finiteOr0(ps.LeftMargin), top = finiteOr0(ps.TopMargin);
    out.printArea = QRectF(left, top, out.pageSize.width() - left - finiteOr0(ps.RightMargin),
                           out.pageSize.height() - top - finiteOr0(ps.BottomMargin));

    const PageFrame frame = pageFrame(canvas, out.pageSize.height());
    const std::vector<double> starts = pageStarts(canvas);
    if (starts.size() > 1)
        layOutParts(canvas, frame, starts, out);
    else
        layOutBands(canvas, frame, placeBands(canvas.rows() ? canvas.rows()->rows.size() : 1, frame), out);
    if (ps.NoRightEdge) {
        double right = out.printArea.right();
        for (const CanvasPage &page : out.pages)
            for (const PageItem &item : page.items)
                right = std::max({right, item.rect.normalized().right(), item.line.x1(), item.line.x2()});
        out.printArea.setRight(right);
    }
    return out;
}
