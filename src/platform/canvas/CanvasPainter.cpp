#include "CanvasPainter.h"

#include "CanvasFonts.h"
#include "CanvasGeometry.h"

#include <QFontMetricsF>
#include <QGlyphRun>
#include <QPainter>
#include <QPainterPath>
#include <QStringList>
#include <QTextLayout>
#include <QTextOption>
#include <QVarLengthArray>
#include <cmath>
#include <memory>
#include <unordered_map>
#include <vector>

namespace {

// A text in one font, shaped once: its advance and, from its second use on,
// its laid-out line. Score tables repeat the same few texts (marks, class
// names) thousands of times on a page; a text used once is drawn the plain
// way, which costs less than building a layout for it.
struct ShapedText {
    double advance = -1; // below 0: not measured yet
    bool drawn = false;
    std::unique_ptr<QTextLayout> layout;
    // Where the layout's glyphs put ink, across, from the pen position.
    double inkLeft = 0, inkRight = 0;
    // Its lines when it was last wrapped, and the width they were made for.
    double wrapWidth = -1;
    QStringList wrapped;
};

struct FontEntry {
    CanvasFont key;
    QFont font;
    QFontMetricsF metrics;
    LineMetrics lines;
    double maxWidth;
    // Qt draws the underline and strike-out of a laid-out line a shade off
    // from those of drawText; such texts keep drawText.
    bool decorated;
    std::unordered_map<QString, ShapedText> texts;
};

// Reports alternate among a handful of fonts; keep the last few resolved.
class FontCache {
public:
    FontEntry &get(const CanvasFont &font)
    {
        for (const auto &e : m_entries) {
            if (e->key == font)
                return *e;
        }
        if (m_entries.size() >= 16)
            m_entries.erase(m_entries.begin());
        const QFont f = paintingFont(font);
        const QFontMetricsF fm(f);
        auto e = std::make_unique<FontEntry>(FontEntry{font, f, fm, lineMetrics(font), fm.maxWidth(),
                                                       font.Underline || font.Strikethrough, {}});
        m_entries.push_back(std::move(e));
        return *m_entries.back();
    }

private:
    std::vector<std::unique_ptr<FontEntry>> m_entries;
};

// A page of all different texts must not hold a layout for each.
constexpr size_t kMaxShapedTexts = 4096;

ShapedText &shaped(FontEntry &fe, const QString &text)
{
    if (fe.texts.size() >= kMaxShapedTexts && !fe.texts.count(text))
        fe.texts.clear();
    return fe.texts[text];
}

double advance(FontEntry &fe, const QString &text)
{
    ShapedText &t = shaped(fe, text);
    if (t.advance < 0)
        t.advance = fe.metrics.horizontalAdvance(text);
    return t.advance;
}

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

// The lines of a paragraph as they print in a box of this width.
QStringList wrapParagraph(const QString &par, const FontEntry &fe, double width)
{
    QStringList lines;
    QTextLayout layout(par, fe.font);
    QTextOption option;
    option.setWrapMode(QTextOption::WrapAtWordBoundaryOrAnywhere);
    layout.setTextOption(option);
    layout.beginLayout();
    for (QTextLine line = layout.createLine(); line.isValid(); line = layout.createLine()) {
        line.setLineWidth(width);
        QString piece = par.mid(line.textStart(), line.textLength());
        while (piece.endsWith(QLatin1Char(' ')))
            piece.chop(1);
        lines.append(piece);
    }
    layout.endLayout();
    return lines;
}

// The lines of a text as they print in a box of this width.
QStringList wrapLines(const QString &text, FontEntry &fe, double width, bool wrap)
{
    if (!text.contains(QLatin1Char('\n')) && (!wrap || text.size() * fe.maxWidth <= width))
        return {text};
    const QStringList paragraphs = text.split(QLatin1Char('\n'));
    if (!wrap)
        return paragraphs;
    QStringList lines;
    for (const QString &par : paragraphs) {
        if (par.size() * fe.maxWidth <= width || advance(fe, par) <= width) {
            lines.append(par);
            continue;
        }
        ShapedText &t = shaped(fe, par);
        if (t.wrapWidth != width) {
            t.wrapped = wrapParagraph(par, fe, width);
            t.wrapWidth = width;
        }
        lines.append(t.wrapped);
    }
    return lines;
}

class PagePainter {
public:
    explicit PagePainter(QPainter &p) : m_p(p) {}

    // The painter must be clipped to the page already; ownClip says that
    // clip is the only one, so a label's clip may replace it.
    void paint(const CanvasPage &page, const QRectF &pageRect, bool ownClip)
    {
        // Anything reaching past the page is cut to it, with room for the
        // widest pen, before it reaches the paint engine.
        m_bounds = pageRect.adjusted(-1000, -1000, 1000, 1000);
        m_page = pageRect;
        m_ownClip = ownClip;
        for (const PageItem &item : page.items) {
            switch (item.kind) {
            case PageItemKind::Text:
                text(item);
                break;
            case PageItemKind::Line:
                line(item);
                break;
            case PageItemKind::Shape:
                shape(item);
                break;
            }
        }
    }

private:
    void text(const PageItem &item)
    {
        const QRectF box = item.rect;
        if (!box.intersects(m_bounds))
            return;
        if (item.backStyle == CanvasBackStyle::Opaque) {
            unclip();
            m_p.fillRect(box.intersected(m_bounds), item.backColor);
        }
        if (item.text.isEmpty())
            return;

        FontEntry &fe = m_fonts.get(item.font);
        if (!m_haveFont || !(m_font == item.font)) {
            m_p.setFont(fe.font);
            m_font = item.font;
            m_haveFont = true;
        }
        if (m_p.pen().color() != item.foreColor || m_p.pen().style() != Qt::SolidLine)
            m_p.setPen(QPen(item.foreColor));

        const QStringList lines = wrapLines(item.text, fe, box.width(), item.wordWrap);
        const double pitch = fe.lines.pitch;
        const double total = pitch * lines.size();
        double y = box.top();
        if (item.valign == CanvasVAlign::Middle)
            y += (box.height() - total) / 2;
        else if (item.valign == CanvasVAlign::Bottom)
            y += box.height() - total;

        const bool leftAligned = item.align == CanvasAlign::Left;
        bool clip = total > box.height() + 0.5;
        QVarLengthArray<double, 4> advances(lines.size(), 0.0);
        for (int i = 0; i < lines.size(); ++i) {
            const QString &s = lines.at(i);
            // Left-aligned text that cannot reach the right edge needs no measuring.
            if (leftAligned && s.size() * fe.maxWidth <= box.width())
                continue;
            advances[i] = advance(fe, s);
            if (advances[i] > box.width() + 0.5)
                clip = true;
        }
        QVarLengthArray<double, 4> xs(lines.size());
        for (int i = 0; i < lines.size(); ++i) {
            xs[i] = box.left();
            if (item.align == CanvasAlign::Right)
                xs[i] = box.right() - advances[i];
            else if (item.align == CanvasAlign::Center)
                xs[i] = box.left() + (box.width() - advances[i]) / 2;
        }
        if (clip)
            clipTo(box, clipsAcross(fe, lines, xs, advances, box));
        else
            unclip();
        for (int i = 0; i < lines.size(); ++i) {
            if (!lines.at(i).isEmpty())
                drawLine(fe, lines.at(i), xs[i], y + i * pitch + fe.lines.ascent);
        }
        if (clip && !m_ownClip)
            m_p.restore();
    }

    // The layout of a text, made on its first use.
    ShapedText &laidOut(FontEntry &fe, const QString &s)
    {
        ShapedText &t = shaped(fe, s);
        if (t.layout)
            return t;
        t.layout = std::make_unique<QTextLayout>(s, fe.font, m_p.device());
        t.layout->setCacheEnabled(true);
        t.layout->beginLayout();
        t.layout->createLine();
        t.layout->endLayout();
        QRectF ink;
        for (const QGlyphRun &run : t.layout->glyphRuns())
            ink |= run.boundingRect();
        t.inkLeft = ink.left();
        t.inkRight = ink.right();
        return t;
    }

    // Whether a box cuts these lines only above and below: then a clip
    // running across the page cuts them the same, and a row of such labels
    // shares one clip instead of making one each (the raster engine clears a
    // mask the height of the page for every new clip).
    bool clipsAcross(FontEntry &fe, const QStringList &lines, const QVarLengthArray<double, 4> &xs,
                     const QVarLengthArray<double, 4> &advances, const QRectF &box)
    {
        if (!m_ownClip || fe.decorated)
            return false;
        // Two device pixels cover rounding and antialiased edges.
        const double scale = std::abs(m_p.worldTransform().m11());
        const double margin = scale > 0 ? 2 / scale : box.width();
        for (int i = 0; i < lines.size(); ++i) {
            if (lines.at(i).isEmpty())
                continue;
            // Text that reaches an edge is cut there (left-aligned text is
            // not measured, its advance is 0 here).
            if (xs[i] < box.left() + margin || xs[i] + advances[i] > box.right() - margin)
                return false;
            const ShapedText &t = laidOut(fe, lines.at(i));
            if (xs[i] + t.inkLeft < box.left() + margin || xs[i] + t.inkRight > box.right() - margin)
                return false;
        }
        return true;
    }

    // One line of text with its baseline at y.
    void drawLine(FontEntry &fe, const QString &s, double x, double y)
    {
        if (fe.decorated) {
            m_p.drawText(QPointF(x, y), s);
            return;
        }
        // A laid-out line puts its baseline on Qt's 1/64 grid (cutting off
        // the rest, as PDF output does) and drawText does not; on the grid
        // both land on the same pixel row.
        y = std::trunc(y * 64) / 64;
        ShapedText &t = shaped(fe, s);
        if (!t.layout && !t.drawn) {
            m_p.drawText(QPointF(x, y), s);
            t.drawn = true;
            return;
        }
        const QTextLine line = laidOut(fe, s).layout->lineAt(0);
        line.draw(&m_p, QPointF(x, y - line.ascent()));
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
        m_p.setClipRect(r, Qt::ReplaceClip);
        m_clip = r;
        m_clipped = true;
    }

    // Back to the page's clip.
    void unclip()
    {
        if (!m_clipped)
            return;
        m_p.setClipRect(m_page, Qt::ReplaceClip);
        m_clipped = false;
    }

    void line(const PageItem &item)
    {
        QLineF l = item.line;
        if (!clipLine(l, m_bounds))
            return;
        unclip();
        m_p.setPen(outlinePen(item));
        m_p.drawLine(l);
    }

    void shape(const PageItem &item)
    {
        QRectF r = item.rect;
        if (!r.intersects(m_bounds))
            return;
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
    QRectF m_clip;
    FontCache m_fonts;
    CanvasFont m_font;
    bool m_haveFont = false;
};

} // namespace

void paintCanvasPage(QPainter &painter, const CanvasPages &pages, int index)
{
    if (index < 0 || index >= pages.count())
        return;
    const QRectF pageRect(QPointF(0, 0), pages.pageSize);
    const bool ownClip = !painter.hasClipping();
    painter.save();
    painter.setRenderHint(QPainter::Antialiasing, true);
    painter.setRenderHint(QPainter::TextAntialiasing, true);
    painter.setClipRect(pageRect, Qt::IntersectClip);
    PagePainter(painter).paint(pages.pages[size_t(index)], pageRect, ownClip);
    painter.restore();
}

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
    QImage image(size, QImage::Format_RGB32);
    image.setDotsPerMeterX(int(std::lround(dpi / 0.0254)));
    image.setDotsPerMeterY(int(std::lround(dpi / 0.0254)));
    image.fill(Qt::white);
    QPainter painter(&image);
    painter.scale(scale, scale);
    paintCanvasPage(painter, pages, index);
    painter.end();
    return image;
}
