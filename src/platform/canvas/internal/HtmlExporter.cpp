#include "HtmlExporter.h"

#include "platform/canvas/CanvasFiles.h"
#include "platform/canvas/CanvasFonts.h"
#include "platform/canvas/CanvasGeometry.h"

#include <QDir>
#include <QFileInfo>

namespace {

// CSS lengths in points, twips / 20.
QString pt(double twips)
{
    return QString::number(twips / TwipsPerPoint, 'f', 2) + QStringLiteral("pt");
}

QString num(double v)
{
    return QString::number(v, 'f', 1);
}

QString escaped(const QString &s)
{
    QString out;
    out.reserve(s.size());
    for (const QChar c : s) {
        switch (c.unicode()) {
        case '&': out += QStringLiteral("&amp;"); break;
        case '<': out += QStringLiteral("&lt;"); break;
        case '>': out += QStringLiteral("&gt;"); break;
        case '"': out += QStringLiteral("&quot;"); break;
        default: out += c; break;
        }
    }
    return out;
}

QString cssFamilies(const QString &name)
{
    // The reports' own face name first (a browser that has it uses it), then
    // the face the painter uses.
    QStringList families{name};
    for (const QString &f : paintingFamilies(name)) {
        if (!families.contains(f))
            families.append(f);
    }
    QString out;
    for (const QString &f : families)
        out += QStringLiteral("'%1',").arg(QString(f).remove(QLatin1Char('\'')));
    const bool sans = paintingFamily(name) != QStringLiteral("Noto Serif CJK SC");
    return escaped(out + (sans ? QStringLiteral("sans-serif") : QStringLiteral("serif")));
}

QString svgStroke(const PageItem &item)
{
    const double w = item.lineWeight > 0 ? item.lineWeight * TwipsPerLineWeight : 1.0;
    QString s = QStringLiteral(" stroke=\"%1\" stroke-width=\"%2\"").arg(item.lineColor.name(), num(w));
    if (item.lineWeight <= 0)
        s += QStringLiteral(" vector-effect=\"non-scaling-stroke\"");
    switch (item.lineStyle) {
    case CanvasLineStyle::Solid:
        s += QStringLiteral(" stroke-linecap=\"square\"");
        break;
    case CanvasLineStyle::Dot:
        s += QStringLiteral(" stroke-dasharray=\"%1 %2\"").arg(num(w), num(2 * w));
        break;
    default:
        s += QStringLiteral(" stroke-dasharray=\"%1 %2\"").arg(num(4 * w), num(2 * w));
        break;
    }
    return s;
}

void writeGraphics(QString &out, const CanvasPage &page, const QSizeF &size)
{
    const QRectF bounds = QRectF(QPointF(0, 0), size).adjusted(-1000, -1000, 1000, 1000);
    QString body;
    for (const PageItem &item : page.items) {
        if (item.kind == PageItemKind::Line) {
            QLineF l = item.line;
            if (!clipLine(l, bounds))
                continue;
            body += QStringLiteral("<line x1=\"%1\" y1=\"%2\" x2=\"%3\" y2=\"%4\"%5/>\n")
                        .arg(num(l.x1()), num(l.y1()), num(l.x2()), num(l.y2()), svgStroke(item));
        } else if (item.kind == PageItemKind::Shape) {
            if (!item.rect.intersects(bounds))
                continue;
            const QRectF r = item.rect.intersected(bounds);
            const QString fill = item.backStyle == CanvasBackStyle::Opaque ? item.backColor.name()
                                                                            : QStringLiteral("none");
            if (item.shape == CanvasShapeType::Ellipse) {
                body += QStringLiteral("<ellipse cx=\"%1\" cy=\"%2\" rx=\"%3\" ry=\"%4\" fill=\"%5\"%6/>\n")
                            .arg(num(r.center().x()), num(r.center().y()), num(r.width() / 2), num(r.height() / 2),
                                 fill, svgStroke(item));
            } else {
                const double radius = item.shape == CanvasShapeType::RoundRect ? std::min(r.width(), r.height()) / 8 : 0;
                body += QStringLiteral("<rect x=\"%1\" y=\"%2\" width=\"%3\" height=\"%4\" rx=\"%5\" fill=\"%6\"%7/>\n")
                            .arg(num(r.x()), num(r.y()), num(r.width()), num(r.height()), num(radius), fill,
                                 svgStroke(item));
            }
        }
    }
    if (body.isEmpty())
        return;
    out += QStringLiteral("<svg width=\"%1\" height=\"%2\" viewBox=\"0 0 %3 %4\">\n")
               .arg(pt(size.width()), pt(size.height()), num(size.width()), num(size.height()));
    out += body;
    out += QStringLiteral("</svg>\n");
}

void writeText(QString &out, const PageItem &item)
{
    const CanvasFont &f = item.font;
    const LineMetrics lm = lineMetrics(f);
    QString style = QStringLiteral("left:%1;top:%2;width:%3;height:%4;")
                        .arg(pt(item.rect.x()), pt(item.rect.y()), pt(item.rect.width()), pt(item.rect.height()));
    style += QStringLiteral("font-family:%1;font-size:%2;line-height:%3;")
                 .arg(cssFamilies(f.Name), pt(fontPoints(f) * TwipsPerPoint), pt(lm.pitch));
    if (f.Bold)
        style += QStringLiteral("font-weight:bold;");
    if (f.Italic)
        style += QStringLiteral("font-style:italic;");
    if (f.Underline || f.Strikethrough) {
        style += QStringLiteral("text-decoration:%1%2;")
                     .arg(f.Underline ? QStringLiteral("underline ") : QString(),
                          f.Strikethrough ? QStringLiteral("line-through") : QString());
    }
    if (item.foreColor != QColor(Qt::black))
        style += QStringLiteral("color:%1;").arg(item.foreColor.name());
    if (item.backStyle == CanvasBackStyle::Opaque)
        style += QStringLiteral("background:%1;").arg(item.backColor.name());
    if (item.align == CanvasAlign::Right)
        style += QStringLiteral("text-align:right;");
    else if (item.align == CanvasAlign::Center)
        style += QStringLiteral("text-align:center;");
    if (item.valign == CanvasVAlign::Middle)
        style += QStringLiteral("justify-content:center;");
    else if (item.valign == CanvasVAlign::Bottom)
        style += QStringLiteral("justify-content:flex-end;");
    if (item.wordWrap)
        style += QStringLiteral("white-space:pre-wrap;");
    out += QStringLiteral("<div style=\"%1\">%2</div>\n").arg(style, escaped(item.text));
}

} // namespace

QString HtmlExporter::html(const CanvasPages &pages)
{
    const QSizeF size = pages.pageSize;
    QString out;
    out += QStringLiteral("<!DOCTYPE html>\n<html lang=\"zh-CN\">\n<head>\n<meta charset=\"utf-8\">\n");
    out += QStringLiteral("<title>%1</title>\n").arg(escaped(pages.caption));
    out += QStringLiteral(
        "<style>\n"
        "body{margin:0;padding:12pt 0;background:#8c8c8c}\n"
        ".page{position:relative;overflow:hidden;margin:0 auto 12pt;background:#fff;box-shadow:0 0 6pt #444}\n"
        ".page svg{position:absolute;left:0;top:0}\n"
        ".page div{position:absolute;overflow:hidden;display:flex;flex-direction:column;white-space:pre;"
        "box-sizing:border-box}\n");
    out += QStringLiteral("@page{size:%1 %2;margin:0}\n").arg(pt(size.width()), pt(size.height()));
    out += QStringLiteral("@media print{body{padding:0;background:none}.page{margin:0;box-shadow:none;"
                          "break-after:page}}\n</style>\n</head>\n<body>\n");
    for (const CanvasPage &page : pages.pages) {
        out += QStringLiteral("<div class=\"page\" style=\"width:%1;height:%2\">\n").arg(pt(size.width()), pt(size.height()));
        writeGraphics(out, page, size);
        for (const PageItem &item : page.items) {
            if (item.kind == PageItemKind::Text)
                writeText(out, item);
        }
        out += QStringLiteral("</div>\n");
    }
    out += QStringLiteral("</body>\n</html>\n");
    return out;
}

void HtmlExporter::write(const CanvasPages &pages, const QString &fileName)
{
    OutputFile out(fileName);
    out.write(html(pages).toUtf8());
    out.commit();
}

QString webPageFileFor(const QString &chosenPath)
{
    // The dialogs give Windows-style paths as well as ours.
    const int slash = std::max(chosenPath.lastIndexOf(QLatin1Char('\\')), chosenPath.lastIndexOf(QLatin1Char('/')));
    const QString folder = slash >= 0 ? chosenPath.left(slash + 1) : QString();
    QString title = chosenPath.mid(slash + 1);
    const int dot = title.indexOf(QLatin1Char('.'));
    if (dot >= 0)
        title.truncate(dot);
    return folder + title + QStringLiteral(".htm");
}
