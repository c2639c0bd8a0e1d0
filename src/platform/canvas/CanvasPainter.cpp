#include "CanvasPainter.h"

#include "CanvasFonts.h"
#include "CanvasGeometry.h"
#include "PdfBold.h"
#include "PdfUnicode.h"
#include "internal/ShapedTexts.h"

#include <QFontMetricsF>
#include <QGlyphRun>
#include <QHashFunctions>
#include <QPainter>
#include <QPaintEngine>
#include <QPainterPath>
#include <QRawFont>
#include <QRegularExpression>
#include <QStringList>
#include <QTextLayout>
#include <QTextOption>
#include <QVarLengthArray>
#include <algorithm>
#include <cmath>
#include <cstdlib>
#include <memory>
#include <unordered_map>
#include <unordered_set>
#include <vector>
#if defined(__linux__)
#include <sys/mman.h>
#endif

namespace {

using namespace canvas_text;

QPen outlinePen(const PageItem &item)
{
    QPen pen(item.lineColor);
    // A weight of 0 or less draws the thinnest line the device has.
    pen.setWidthF(item.lineWeight > 0 ? item.lineWeight * TwipsPerLineWeight : 0.0);
    switch (item.lineStyle) {
    case CanvasLineStyle::Solid:
        pen.setStyle(Qt::SolidLine);
        pen.setCapStyle(Qt::SquareCap);
        break;
    case CanvasLineStyle::Dot:
        pen.setStyle(Qt::DotLine);
        pen.setCapStyle(Qt::FlatCap);
        break;
    default:
        pen.setStyle(Qt::DashLine);
        pen.setCapStyle(Qt::FlatCap);
        break;
    }
    pen.setJoinStyle(Qt::MiterJoin);
    return pen;
}

// A rule as it is drawn. A table drawn cell by cell gives each inner border
// twice, one right after the other; drawing it again only darkens its
// antialiased edges, so a run of rules draws each once. Only rules in a run
// count: a rule drawn again after a label or shape stays on top of it.
struct RuleKey {
    QLineF line;
    double weight;
    QRgb color;
    CanvasLineStyle style;

    static RuleKey of(const PageItem &item)
    {
        return {item.line, item.lineWeight, item.lineColor.rgba(), item.lineStyle};
    }
    bool operator==(const RuleKey &o) const
    {
        return line == o.line && weight == o.weight && color == o.color && style == o.style;
    }
};

struct RuleKeyHash {
    size_t operator()(const RuleKey &k) const
    {
        return qHashMulti(0, k.line.x1(), k.line.y1(), k.line.x2(), k.line.y2(), k.weight, k.color, int(k.style));
    }
};

// Texts waiting to be drawn together. PDF output writes a block of its own
// for every text drawn (graphics state, colour, font and matrix), more bytes
// than most texts' glyphs, and then compresses them all; one glyph run per
// font and colour writes that block once. The texts keep their places.
class TextBatch {
public:
    bool empty() const { return m_runs.empty(); }
    const QColor &color() const { return m_color; }
    // Whether something drawn in this area could be covered by, or cover,
    // a waiting text.
    bool touches(const QRectF &area) const { return !empty() && m_bounds.intersects(area); }

    // untold: the glyphs of the text a PDF must be told of, or null.
    void add(const QColor &color, const QRectF &box, const QList<QGlyphRun> &runs, const QPointF &at,
             const std::vector<ShapedGlyph> *untold)
    {
        if (untold)
            m_untold.insert(m_untold.end(), untold->begin(), untold->end());
        if (empty()) {
            m_color = color;
            m_bounds = QRectF();
        }
        // Ink may stand out of a text's box a little (accents, italics).
        m_bounds |= box.adjusted(-box.height(), -box.height(), box.height(), box.height());
        // Glyphs stay in the order they were drawn in (a text extractor may
        // read them in that order): a glyph in another font starts a new run.
        for (const QGlyphRun &run : runs) {
            const QRawFont font = run.rawFont();
            if (m_runs.empty() || !(m_runs.back().font == font))
                m_runs.push_back({font, {}, {}});
            Run &last = m_runs.back();
            last.glyphs += run.glyphIndexes();
            for (const QPointF &p : run.positions())
                last.positions.append(p + at);
        }
    }

    // Draws the texts in their colour and empties the batch; the glyphs to
    // tell of, in the order drawn, go to untold.
    void draw(QPainter &p, std::vector<ShapedGlyph> &untold)
    {
        if (empty())
            return;
        p.setPen(QPen(m_color));
        for (const Run &r : m_runs) {
            QGlyphRun run;
            run.setRawFont(r.font);
            run.setGlyphIndexes(r.glyphs);
            run.setPositions(r.positions);
            p.drawGlyphRun(QPointF(0, 0), run);
        }
        m_runs.clear();
        untold.swap(m_untold);
        m_untold.clear();
    }

private:
    struct Run {
        QRawFont font;
        QList<quint32> glyphs;
        QList<QPointF> positions;
    };
    QColor m_color;
    QRectF m_bounds;
    std::vector<Run> m_runs;
    std::vector<ShapedGlyph> m_untold; // in the order of the runs
};

class PagePainter {
public:
    PagePainter(QPainter &p, FontCache &fonts, PdfDrawnText *drawn) : m_p(p), m_fonts(fonts), m_drawnText(drawn) {}

    // The painter must be clipped to the page already; ownClip says that
    // clip is the only one, so a label's clip may replace it.
    void paint(const CanvasPage &page, const QRectF &pageRect, bool ownClip)
    {
        // Anything reaching past the page is cut to it, with room for the
        // widest pen, before it reaches the paint engine.
        m_bounds = pageRect.adjusted(-1000, -1000, 1000, 1000);
        m_page = pageRect;
        m_ownClip = ownClip;
        const QPaintEngine *engine = m_p.paintEngine();
        m_batching = engine && engine->type() == QPaintEngine::Pdf;
        m_drawn = m_batching ? m_drawnText : nullptr;
        for (const PageItem &item : page.items) {
            if (item.kind != PageItemKind::Line && !m_rulesInRun.empty())
                m_rulesInRun.clear();
            switch (item.kind) {
            case PageItemKind::Text:
                text(item);
                break;
            case PageItemKind::Line:
                if (m_rulesInRun.insert(RuleKey::of(item)).second) {
                    // A rule in the texts' colour leaves the same ink drawn
                    // before or after them; another colour must keep its order.
                    const double pen = std::max(item.lineWeight * TwipsPerLineWeight, 1.0);
                    if (item.lineColor != m_batch.color()
                        && m_batch.touches(QRectF(item.line.p1(), item.line.p2()).normalized().adjusted(-pen, -pen, pen, pen)))
                        flush();
                    line(item);
                }
                break;
            case PageItemKind::Shape:
                if (item.backStyle == CanvasBackStyle::Opaque || item.lineColor != m_batch.color())
                    flush();
                shape(item);
                break;
            }
        }
        flush();
    }

private:
    void text(const PageItem &item)
    {
        const QRectF box = item.rect;
        if (!box.intersects(m_bounds))
            return;
        if (item.backStyle == CanvasBackStyle::Opaque) {
            flush();
            unclip();
            m_p.fillRect(box.intersected(m_bounds), item.backColor);
        }
        if (item.text.isEmpty())
            return;
        if (item.joined)
            flush();

        const CanvasFont font = drawnFont(item.font, item.text);
        FontEntry &fe = m_fonts.get(font);
        if (!m_haveFont || !(m_font == font)) {
            m_p.setFont(fe.font);
            m_font = font;
            m_haveFont = true;
        }
        if (fe.texts.size() >= kMaxShapedTexts)
            fe.texts.clear();

        TextLines lines;
        wrapLines(item.text, fe, box.width(), item.wordWrap, lines);
        const double pitch = fe.lines.pitch;
        const double total = pitch * lines.size();
        double y = box.top();
        if (item.valign == CanvasVAlign::Middle)
            y += (box.height() - total) / 2;
        else if (item.valign == CanvasVAlign::Bottom)
            y += box.height() - total;

        const bool leftAligned = item.align == CanvasAlign::Left;
        bool clip = total > box.height() + 0.5;
        QVarLengthArray<Line, 4> placed(lines.size());
        bool measuredNow = false;
        for (int i = 0; i < lines.size(); ++i) {
            Line &l = placed[i];
            l.text = &lines.at(i);
            l.shaped = &shaped(fe, lines.at(i));
            // Left-aligned text that cannot reach the right edge needs no measuring.
            if (leftAligned && l.text->size() * fe.maxWidth <= box.width())
                continue;
            if (m_batching && !fe.decorated && !l.shaped->layout && l.shaped->advance < 0 && !hasControls(*l.text)) {
                // Measured from its layout, which then draws it: measuring a
                // text and drawing it the plain way shaped it twice.
                layOut(fe, *l.text, *l.shaped);
                l.shaped->advance = l.shaped->layout->lineAt(0).horizontalAdvance();
                measuredNow = true;
            }
            l.advance = advance(fe, *l.text, *l.shaped);
            if (l.advance > box.width() + 0.5)
                clip = true;
        }
        for (Line &l : placed) {
            l.x = box.left();
            if (item.align == CanvasAlign::Right)
                l.x = box.right() - l.advance;
            else if (item.align == CanvasAlign::Center)
                l.x = box.left() + (box.width() - l.advance) / 2;
        }
        if (m_batching && !clip && !fe.decorated && (measuredNow || firstUse(placed))) {
            // Met for the first time: drawn now, in its place among the
            // items (the plain way when not measured), before the waiting
            // texts, which in the same colour leaves the same ink.
            if (!m_batch.empty() && m_batch.color() != item.foreColor)
                flush();
            // Rules in its colour may as well wait on.
            if (m_rulesPen.color != item.foreColor.rgba())
                drawRules();
            unclip();
            textPen(item.foreColor);
            for (int i = 0; i < placed.size(); ++i) {
                if (!placed[i].text->isEmpty())
                    drawLine(fe, placed[i], y + i * pitch + fe.lines.ascent);
            }
            return;
        }
        if (m_batching && !clip && !fe.decorated && inOneFont(fe, placed) && !boldTwice(fe, placed)) {
            if (!m_batch.empty() && m_batch.color() != item.foreColor)
                flush();
            for (int i = 0; i < placed.size(); ++i) {
                const Line &l = placed[i];
                if (l.text->isEmpty())
                    continue;
                // Where drawLine puts the line: its baseline on the 1/64 grid,
                // and its start cut to the grid as a laid-out line cuts it.
                const double baseline = std::trunc((y + i * pitch + fe.lines.ascent) * 64) / 64;
                m_batch.add(item.foreColor, box, l.shaped->runs,
                            QPointF(std::trunc(l.x * 64) / 64, baseline - l.shaped->layout->lineAt(0).ascent()),
                            untold(fe, *l.text, *l.shaped));
            }
            return;
        }
        flush();
        if (clip)
            clipTo(box, clipsAcross(fe, placed, box));
        else
            unclip();
        textPen(item.foreColor);
        for (int i = 0; i < placed.size(); ++i) {
            if (!placed[i].text->isEmpty())
                drawLine(fe, placed[i], y + i * pitch + fe.lines.ascent);
        }
        if (clip && !m_ownClip)
            m_p.restore();
    }

    // A line of a label's text, where it goes across.
    struct Line {
        const QString *text = nullptr;
        ShapedText *shaped = nullptr;
        double advance = 0; // 0 when not measured
        double x = 0;
    };

    // The layout of a text, made on its first use.
    void layOut(FontEntry &fe, const QString &s, ShapedText &t)
    {
        if (t.layout)
            return;
        t.layout = std::make_unique<QTextLayout>(s, fe.font, m_p.device());
        t.layout->setCacheEnabled(true);
        layOutOneLine(*t.layout);
        t.runs = t.layout->glyphRuns();
        QRectF ink;
        for (const QGlyphRun &run : std::as_const(t.runs))
            ink |= run.boundingRect();
        t.inkLeft = ink.left();
        t.inkRight = ink.right();
    }

    // Whether a text holds a tab or another control character, which a
    // layout moves on to a stop and the plain way does not.
    static bool hasControls(const QString &text)
    {
        return std::any_of(text.begin(), text.end(), [](QChar c) {
            return c.unicode() < 0x20 || c.unicode() == 0x2028 || c.unicode() == 0x2029;
        });
    }

    // Whether a line is drawn for the first time, unmeasured: drawing it the
    // plain way costs less than laying it out, and a text met once never
    // needs more.
    static bool firstUse(const QVarLengthArray<Line, 4> &lines)
    {
        for (const Line &l : lines) {
            if (!l.text->isEmpty() && !l.shaped->layout && !l.shaped->drawn)
                return true;
        }
        return false;
    }

    // Whether every line is shaped in one face. A line that falls back to
    // another face for some characters gets one glyph run per face, not in
    // the order of the text, and is drawn on its own.
    bool inOneFont(FontEntry &fe, const QVarLengthArray<Line, 4> &lines)
    {
        for (const Line &l : lines) {
            if (l.text->isEmpty())
                continue;
            layOut(fe, *l.text, *l.shaped);
            if (l.shaped->runs.size() > 1)
                return false;
        }
        return true;
    }

    // Whether a PDF would draw some of a text's glyphs twice, for a bold
    // the face lacks: such a text is drawn by drawLineBoldOnce.
    bool boldTwice(FontEntry &fe, const QString &text, ShapedText &t)
    {
        if (!m_batching || !fe.font.bold() || text.isEmpty())
            return false;
        if (t.boldTwice < 0) {
            if (t.layout) {
                t.boldTwice = pdfDrawsBoldTwice(t.runs);
            } else {
                // Shaped apart, so that a text in a face with a bold of its
                // own is drawn as it was (the plain way on its first use).
                QTextLayout layout(text, fe.font, m_p.device());
                layOutOneLine(layout);
                t.boldTwice = pdfDrawsBoldTwice(layout.glyphRuns());
            }
        }
        return t.boldTwice > 0;
    }

    bool boldTwice(FontEntry &fe, const QVarLengthArray<Line, 4> &lines)
    {
        return std::any_of(lines.begin(), lines.end(),
                           [&](const Line &l) { return boldTwice(fe, *l.text, *l.shaped); });
    }

    // Whether a box cuts these lines only above and below: then a clip
    // running across the page cuts them the same, and a row of such labels
    // shares one clip instead of making one each (the raster engine clears a
    // mask the height of the page for every new clip).
    bool clipsAcross(FontEntry &fe, const QVarLengthArray<Line, 4> &lines, const QRectF &box)
    {
        if (!m_ownClip || fe.decorated)
            return false;
        // Two device pixels cover rounding and antialiased edges.
        const double scale = std::abs(m_p.worldTransform().m11());
        const double margin = scale > 0 ? 2 / scale : box.width();
        for (const Line &l : lines) {
            if (l.text->isEmpty())
                continue;
            // Text that reaches an edge is cut there (left-aligned text is
            // not measured, its advance is 0 here).
            if (l.x < box.left() + margin || l.x + l.advance > box.right() - margin)
                return false;
            layOut(fe, *l.text, *l.shaped);
            if (l.x + l.shaped->inkLeft < box.left() + margin || l.x + l.shaped->inkRight > box.right() - margin)
                return false;
        }
        return true;
    }

    // Whether a text may be shaped to glyphs no character maps to: a run of
    // letters takes the script's forms (the CJK faces then draw other
    // figures); texts of ideographs, figures and signs alone are drawn as
    // their characters map.
    static bool mayTakeForms(const QString &text)
    {
        return std::any_of(text.begin(), text.end(), [](QChar c) {
            if (c.unicode() < 0x80)
                return c.isLetter();
            if (c.isSurrogate()) // perhaps in no face: its glyph is told of
                return true;
            const QChar::Script s = c.script();
            return s != QChar::Script_Common && s != QChar::Script_Inherited && s != QChar::Script_Han;
        });
    }

    // The glyphs of a text whose PDF text would not give back the
    // characters drawn (untoldGlyphs), found once a text; null when no PDF
    // is painted. Whichever way a text is drawn (plainly, laid out or
    // batched), these are what the PDF is told of: a text that may take
    // other forms is laid out to know them.
    const std::vector<ShapedGlyph> *untold(FontEntry &fe, const QString &text, ShapedText &t)
    {
        if (!m_drawn || (!t.layout && !mayTakeForms(text)))
            return nullptr;
        if (!t.untoldKnown) {
            layOut(fe, text, t);
            t.untold = untoldGlyphs(*t.layout, t.runs);
            t.untoldKnown = true;
        }
        return &t.untold;
    }

    // Tells the PDF of glyphs as they are drawn: it numbers a font's glyphs
    // in the order it meets them.
    void tell(const std::vector<ShapedGlyph> *glyphs)
    {
        if (m_drawn && glyphs && !glyphs->empty())
            m_drawn->addShaped(*glyphs);
    }

    // One line of text with its baseline at y.
    void drawLine(FontEntry &fe, const Line &l, double y)
    {
        ShapedText &t = *l.shaped;
        const std::vector<ShapedGlyph> *glyphs = untold(fe, *l.text, t);
        if (boldTwice(fe, *l.text, t)) {
            // Placed as drawText (decorated) or a laid-out line would be.
            if (!fe.decorated)
                y = std::trunc(y * 64) / 64;
            layOut(fe, *l.text, t);
            const QTextLine line = t.layout->lineAt(0);
            const double x = fe.decorated ? l.x : std::trunc(l.x * 64) / 64;
            drawLineBoldOnce(m_p, line, *l.text, QPointF(x, y - line.ascent()), m_p.pen().color(), fe.font.underline(),
                             fe.font.strikeOut());
            tell(glyphs);
            return;
        }
        if (fe.decorated) {
            m_p.drawText(QPointF(l.x, y), *l.text);
            tell(glyphs);
            return;
        }
        // A laid-out line puts its baseline on Qt's 1/64 grid (cutting off
        // the rest, as PDF output does) and drawText does not; on the grid
        // both land on the same pixel row.
        y = std::trunc(y * 64) / 64;
        if (!t.layout && !t.drawn) {
            m_p.drawText(QPointF(l.x, y), *l.text);
            t.drawn = true;
            return;
        }
        layOut(fe, *l.text, t);
        const QTextLine line = t.layout->lineAt(0);
        line.draw(&m_p, QPointF(l.x, y - line.ascent()));
        tell(glyphs);
    }

    // Cuts what follows to a label's box. With the page's clip the painter's
    // only one, the box's clip replaces it until something else is drawn:
    // saving and restoring the painter around every label costs more than
    // the label, and in PDF writes both clip paths out again each time.
    void clipTo(const QRectF &box, bool across)
    {
        if (!m_ownClip) {
            m_p.save();
            m_p.setClipRect(box, Qt::IntersectClip);
            return;
        }
        const QRectF r = across ? QRectF(m_page.left(), box.top(), m_page.width(), box.height()).intersected(m_page)
                                : box.intersected(m_page);
        if (m_clipped && r == m_clip)
            return;
        // Within a row's clip a box is cut from it; the raster engine then
        // reuses the row's mask instead of clearing a new one.
        const bool inRow = m_clipped && m_clipAcross && !across && r.top() == m_clip.top()
                           && r.bottom() == m_clip.bottom();
        m_p.setClipRect(inRow ? box : r, inRow ? Qt::IntersectClip : Qt::ReplaceClip);
        m_clip = r;
        m_clipAcross = across;
        m_clipped = true;
    }

    // Draws the waiting rules and texts, under the page's clip.
    void flush()
    {
        drawRules();
        if (m_batch.empty())
            return;
        unclip();
        std::vector<ShapedGlyph> glyphs;
        m_batch.draw(m_p, glyphs);
        tell(&glyphs);
    }

    // The pen of a text drawn now: drawing the waiting ones set another.
    void textPen(const QColor &color)
    {
        if (m_p.pen().color() != color || m_p.pen().style() != Qt::SolidLine)
            m_p.setPen(QPen(color));
    }

    // Draws the waiting rules.
    void drawRules()
    {
        if (m_rules.empty())
            return;
        unclip();
        m_p.setPen(m_rulePen);
        m_p.drawLines(m_rules.data(), int(m_rules.size()));
        m_rules.clear();
    }

    // Back to the page's clip.
    void unclip()
    {
        if (!m_clipped)
            return;
        m_p.setClipRect(m_page, Qt::ReplaceClip);
        m_clipped = false;
    }

    // Rules wait to be drawn together while they share a pen: a table's
    // grid is hundreds of rules, and one call strokes them all. Dashes start
    // afresh on every rule only when each is drawn on its own.
    void line(const PageItem &item)
    {
        QLineF l = item.line;
        if (!clipLine(l, m_bounds))
            return;
        const RulePen pen{item.lineWeight, item.lineColor.rgba(), item.lineStyle};
        if (!m_rules.empty() && !(pen == m_rulesPen))
            drawRules();
        if (m_rules.empty()) {
            m_rulesPen = pen;
            m_rulePen = outlinePen(item);
        }
        m_rules.push_back(l);
        if (item.lineStyle != CanvasLineStyle::Solid)
            drawRules();
    }

    void shape(const PageItem &item)
    {
        QRectF r = item.rect;
        if (!r.intersects(m_bounds))
            return;
        drawRules();
        unclip();
        r = r.intersected(m_bounds);
        const QPen pen = outlinePen(item);
        m_p.setPen(pen);
        m_p.setBrush(item.backStyle == CanvasBackStyle::Opaque ? QBrush(item.backColor) : QBrush(Qt::NoBrush));
        switch (item.shape) {
        case CanvasShapeType::Ellipse:
            m_p.drawEllipse(r);
            break;
        case CanvasShapeType::RoundRect: {
            const double radius = std::min(r.width(), r.height()) / 8;
            m_p.drawRoundedRect(r, radius, radius);
            break;
        }
        default:
            m_p.drawRect(r);
            break;
        }
        m_p.setBrush(Qt::NoBrush);
    }

    QPainter &m_p;
    QRectF m_bounds;
    QRectF m_page;
    bool m_ownClip = false;
    bool m_clipped = false; // a label's clip stands in for the page's
    bool m_clipAcross = false; // and runs across the page
    QRectF m_clip;
    std::unordered_set<RuleKey, RuleKeyHash> m_rulesInRun;
    struct RulePen {
        double weight;
        QRgb color;
        CanvasLineStyle style;
        bool operator==(const RulePen &) const = default;
    };
    std::vector<QLineF> m_rules; // waiting to be drawn with m_rulePen
    RulePen m_rulesPen{};
    QPen m_rulePen;
    FontCache &m_fonts;
    CanvasFont m_font;
    bool m_haveFont = false;
    bool m_batching = false; // texts wait in m_batch
    TextBatch m_batch;
    PdfDrawnText *m_drawnText; // told of the glyphs a PDF gets
    PdfDrawnText *m_drawn = nullptr; // the same, while painting a PDF
};

} // namespace

class CanvasTextCache : public canvas_text::FontCache {};

namespace {

void paintPage(QPainter &painter, const CanvasPages &pages, int index, FontCache &fonts, PdfDrawnText *drawn)
{
    if (index < 0 || index >= pages.count())
        return;
    const QRectF pageRect(QPointF(0, 0), pages.pageSize);
    const bool ownClip = !painter.hasClipping();
    painter.save();
    painter.setRenderHint(QPainter::Antialiasing, true);
    painter.setRenderHint(QPainter::TextAntialiasing, true);
    // drawText reads in the painter's direction, the desktop's by default:
    // the pages read left to right whatever language the desktop speaks.
    painter.setLayoutDirection(Qt::LeftToRight);
    painter.setClipRect(pageRect, Qt::IntersectClip);
    PagePainter(painter, fonts, drawn).paint(pages.pages[size_t(index)], pageRect, ownClip);
    painter.restore();
}

} // namespace

void paintCanvasPage(QPainter &painter, const CanvasPages &pages, int index)
{
    FontCache fonts;
    paintPage(painter, pages, index, fonts, nullptr);
}

CanvasPagePainter::CanvasPagePainter() : m_cache(std::make_unique<CanvasTextCache>()) {}

CanvasPagePainter::~CanvasPagePainter() = default;

void CanvasPagePainter::paint(QPainter &painter, const CanvasPages &pages, int index)
{
    paintPage(painter, pages, index, *m_cache, m_drawn);
}

namespace {

// A page raster is megabytes of fresh memory. The kernel hands it out a
// 4 KB page at a time, a fault each, and on a busy machine those faults cost
// more than painting the page; in pages of 2 MB the same memory takes a few.
QImage pageRaster(const QSize &size)
{
#if defined(__linux__) && defined(MADV_HUGEPAGE)
    constexpr size_t kHuge = size_t(2) << 20;
    const qsizetype stride = qsizetype(size.width()) * 4;
    const size_t bytes = size_t(stride) * size_t(size.height());
    if (bytes >= kHuge) {
        const size_t rounded = (bytes + kHuge - 1) / kHuge * kHuge;
        void *data = nullptr;
        if (posix_memalign(&data, kHuge, rounded) == 0) {
            madvise(data, rounded, MADV_HUGEPAGE); // only a hint: without it the pages are small
            return QImage(static_cast<uchar *>(data), size.width(), size.height(), stride, QImage::Format_RGB32,
                          [](void *p) { std::free(p); }, data);
        }
    }
#endif
    return QImage(size, QImage::Format_RGB32);
}

} // namespace

QImage renderCanvasPage(const CanvasPages &pages, int index, double dpi)
{
    // An absurd page size must not ask for gigabytes: such a page comes out
    // at a lower resolution.
    constexpr double kMaxSide = 20000;
    double scale = (std::isfinite(dpi) && dpi > 0 ? dpi : 96.0) / TwipsPerInch;
    const double longest = std::max(pages.pageSize.width(), pages.pageSize.height());
    if (longest * scale > kMaxSide)
        scale = kMaxSide / longest;
    dpi = scale * TwipsPerInch;
    const QSize size(std::max(1, int(std::lround(pages.pageSize.width() * scale))),
                     std::max(1, int(std::lround(pages.pageSize.height() * scale))));
    QImage image = pageRaster(size);
    image.setDotsPerMeterX(int(std::lround(dpi / 0.0254)));
    image.setDotsPerMeterY(int(std::lround(dpi / 0.0254)));
    image.fill(Qt::white);
    QPainter painter(&image);
    painter.scale(scale, scale);
    paintCanvasPage(painter, pages, index);
    painter.end();
    return image;
}

double paintedLineHeight(const CanvasFont &font)
{
    return lineMetrics(font).pitch;
}

double paintedBoxHeight(const CanvasFont &font, int lines)
{
    const MeasuredFace &face = measuredFace(font);
    // A rule's stroke: half of it under a default rule, half white.
    const double clearance = TwipsPerLineWeight;
    return std::max(1, lines) * face.pitch + 2 * (face.overreach + clearance);
}

double paintedTextWidth(const CanvasFont &font, const QString &text)
{
    return measuredFace(font).advance(text);
}

bool isIdeograph(QChar c)
{
    const char16_t u = c.unicode();
    return u >= 0x2E80 && !(u >= 0xFF61 && u <= 0xFFDC);
}

double readerTextWidth(const CanvasFont &font, const QString &line)
{
    return measuredFace(font).readerAdvance(line);
}

int paintedLineCount(const CanvasFont &font, const QString &paragraph, double width)
{
    // Most texts fit one line: their advance is measured once per face.
    if (measuredFace(font).advance(paragraph) <= width)
        return 1;
    static thread_local canvas_text::FontCache fonts;
    return std::max(1, int(canvas_text::wrapParagraph(paragraph, fonts.get(drawnFont(font, paragraph)), width).size()));
}

bool isFigure(const QString &text)
{
    static const QRegularExpression figure(
        QStringLiteral("^[-+↑↓]?(\\d+(\\.\\d*)?|\\.\\d+)%?( *[～~] *[-+]?(\\d+(\\.\\d*)?|\\.\\d+)%?)?$"));
    return figure.match(text.trimmed()).hasMatch();
}
