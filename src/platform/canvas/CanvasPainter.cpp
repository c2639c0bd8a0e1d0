#include "CanvasPainter.h"

#include "CanvasFonts.h"
#include "CanvasGeometry.h"

#include <QFontMetricsF>
#include <QPainter>
#include <QPainterPath>
#include <QStringList>
#include <QTextLayout>
#include <QTextOption>
#include <cmath>
#include <vector>

namespace {

struct FontEntry {
    CanvasFont key;
    QFont font;
    QFontMetricsF metrics;
    LineMetrics lines;
    double maxWidth;
};

// Reports alternate among a handful of fonts; keep the last few resolved.
class FontCache {
public:
    const FontEntry &get(const CanvasFont &font)
    {
        for (const FontEntry &e : m_entries) {
            if (e.key == font)
                return e;
        }
        if (m_entries.size() >= 16)
            m_entries.erase(m_entries.begin());
        const QFont f = paintingFont(font);
        const QFontMetricsF fm(f);
        m_entries.push_back({font, f, fm, lineMetrics(font), fm.maxWidth()});
        return m_entries.back();
    }

private:
    std::vector<FontEntry> m_entries;
};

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

// The lines of a text as they print in a box of this width.
QStringList wrapLines(const QString &text, const FontEntry &fe, double width, bool wrap)
{
    const QStringList paragraphs = text.split(QLatin1Char('\n'));
    if (!wrap)
        return paragraphs;
    QStringList lines;
    for (const QString &par : paragraphs) {
        if (par.size() * fe.maxWidth <= width || fe.metrics.horizontalAdvance(par) <= width) {
            lines.append(par);
            continue;
        }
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
    }
    return lines;
}

class PagePainter {
public:
    explicit PagePainter(QPainter &p) : m_p(p) {}

    void paint(const CanvasPage &page, const QRectF &pageRect)
    {
        // Anything reaching past the page is cut to it, with room for the
        // widest pen, before it reaches the paint engine.
        m_bounds = pageRect.adjusted(-1000, -1000, 1000, 1000);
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
        if (item.backStyle == CanvasBackStyle::Opaque)
            m_p.fillRect(box.intersected(m_bounds), item.backColor);
        if (item.text.isEmpty())
            return;

        const FontEntry &fe = m_fonts.get(item.font);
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
        std::vector<double> advances(size_t(lines.size()), 0.0);
        for (int i = 0; i < lines.size(); ++i) {
            const QString &s = lines.at(i);
            // Left-aligned text that cannot reach the right edge needs no measuring.
            if (leftAligned && s.size() * fe.maxWidth <= box.width())
                continue;
            advances[size_t(i)] = fe.metrics.horizontalAdvance(s);
            if (advances[size_t(i)] > box.width() + 0.5)
                clip = true;
        }
        if (clip) {
            m_p.save();
            m_p.setClipRect(box, Qt::IntersectClip);
        }
        for (int i = 0; i < lines.size(); ++i) {
            const QString &s = lines.at(i);
            if (s.isEmpty())
                continue;
            double x = box.left();
            if (item.align == CanvasAlign::Right)
                x = box.right() - advances[size_t(i)];
            else if (item.align == CanvasAlign::Center)
                x = box.left() + (box.width() - advances[size_t(i)]) / 2;
            m_p.drawText(QPointF(x, y + i * pitch + fe.lines.ascent), s);
        }
        if (clip)
            m_p.restore();
    }

    void line(const PageItem &item)
    {
        QLineF l = item.line;
        if (!clipLine(l, m_bounds))
            return;
        m_p.setPen(outlinePen(item));
        m_p.drawLine(l);
    }

    void shape(const PageItem &item)
    {
        QRectF r = item.rect;
        if (!r.intersects(m_bounds))
            return;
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
    painter.save();
    painter.setRenderHint(QPainter::Antialiasing, true);
    painter.setRenderHint(QPainter::TextAntialiasing, true);
    painter.setClipRect(pageRect, Qt::IntersectClip);
    PagePainter(painter).paint(pages.pages[size_t(index)], pageRect);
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
