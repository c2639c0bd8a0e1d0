/*
 * Turns laid-out pages into one HTML document: a head with the shared style sheet, a block for
 * each page, and a closing tail. Within a block the lines and shapes go into a single SVG element
 * and the texts follow as positioned boxes. Positions arrive in twips; CSS lengths are converted
 * to points, while the SVG keeps twips and scales them through its viewBox. One font style cache
 * lives for a whole document, so it is handed down from the entry points to each text. The
 * document can be had as one string or written to a file page by page, and both ways use the same
 * head, page and tail pieces.
 */
#include "HtmlExporter.h"
#include "platform/base/FaceName.h"

#include "platform/canvas/CanvasFiles.h"
#include "platform/canvas/CanvasFonts.h"
#include "platform/canvas/CanvasGeometry.h"

#include <QDir>
#include <QFileInfo>

#include <algorithm>
#include <utility>
#include <vector>

namespace {

// CSS lengths in points, twips / 20.
QString pt(double twips)
{
    // Two decimals hold a whole twip exactly: 1 twip is 0.05pt, and 567 twips come out as 28.35pt.
    return QString::number(twips / TwipsPerPoint, 'f', 2) + QStringLiteral("pt");
}

// Bare numbers for SVG attributes, in twips, as the viewBox in writeGraphics() sets the unit.
QString num(double v)
{
    return QString::number(v, 'f', 1);
}

// Serves element text and attribute values alike. The apostrophe is left as it is, so an attribute
// holding the result must stand in double quotes.
QString escaped(const QString &s)
{
    // Most texts of a report (names, marks) hold none of the four.
    const auto plain = std::none_of(s.cbegin(), s.cend(), [](QChar c) {
        const char16_t u = c.unicode();
        return u == u'&' || u == u'<' || u == u'>' || u == u'"';
    });
    if (plain)
        return s;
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

// The result goes into a style="..." attribute, hence the escaping at the end. Names are compared
// as they will be written, so two that come out alike are listed once.
QString cssFamilies(const QString &name)
{
    // The reports' own face name first (a browser that has it uses it), then
    // the face the painter uses.
    QStringList families{familyOutsideQt(name)};
    for (const QString &f : paintingFamilies(name)) {
        if (!families.contains(familyOutsideQt(f)))
            families.append(familyOutsideQt(f));
    }
    // An apostrophe inside a name would end its CSS quotes, so it is removed. Each name brings its
    // own comma, and the generic family added last closes the list.
    QString out;
    for (const QString &f : families)
        out += QStringLiteral("'%1',").arg(QString(f).remove(QLatin1Char('\'')));
    const bool sans = paintingFamily(name) != QStringLiteral("Noto Serif CJK SC");
    return escaped(out + (sans ? QStringLiteral("sans-serif") : QStringLiteral("serif")));
}

// The text starts with a space, so callers append it straight after the previous attribute.
QString svgStroke(const PageItem &item)
{
    // A weight of zero or less means a hairline. Its width of 1 would be a mere twentieth of a
    // point if scaled with the viewBox; non-scaling-stroke below keeps it at one CSS pixel.
    const double w = item.lineWeight > 0 ? item.lineWeight * TwipsPerLineWeight : 1.0;
    QString s = QStringLiteral(" stroke=\"%1\" stroke-width=\"%2\"").arg(item.lineColor.name(), num(w));
    if (item.lineWeight <= 0)
        s += QStringLiteral(" vector-effect=\"non-scaling-stroke\"");
    switch (item.lineStyle) {
    case CanvasLineStyle::Solid:
        // Square caps run half a stroke width past each end, so that rules meeting at a corner
        // leave no notch.
        s += QStringLiteral(" stroke-linecap=\"square\"");
        break;
    case CanvasLineStyle::Dot:
        s += QStringLiteral(" stroke-dasharray=\"%1 %2\"").arg(num(w), num(2 * w));
        break;
    // Every style other than solid and dot gets the same dashes: at a width of 30, 120 on and 60
    // off, against 30 on and 60 off for dots.
    default:
        s += QStringLiteral(" stroke-dasharray=\"%1 %2\"").arg(num(4 * w), num(2 * w));
        break;
    }
    return s;
}

// The stroke of the last line drawn, kept for the next: a report's lines
// share a handful of strokes.
class StrokeCache {
public:
    // The reference is to the cache's own string, which the next call may overwrite: use or copy
    // it before then.
    const QString &of(const PageItem &item)
    {
        if (!m_valid || item.lineColor != m_color || item.lineWeight != m_weight || item.lineStyle != m_style) {
            m_text = svgStroke(item);
            m_color = item.lineColor;
            m_weight = item.lineWeight;
            m_style = item.lineStyle;
            m_valid = true;
        }
        return m_text;
    }

private:
    // Without this flag a first line that happened to match the initial values below would get an
    // empty stroke.
    bool m_valid = false;
    QColor m_color;
    double m_weight = 0;
    CanvasLineStyle m_style = CanvasLineStyle::Solid;
    QString m_text;
};

void writeGraphics(QString &out, const CanvasPage &page, const QSizeF &size)
{
    // Items are cut to the page plus 1000 twips (50pt) on each side, which keeps far-off
    // coordinates out of the file while strokes near the edge stay whole.
    const QRectF bounds = QRectF(QPointF(0, 0), size).adjusted(-1000, -1000, 1000, 1000);
    QString body;
    StrokeCache strokes;
    for (const PageItem &item : page.items) {
        if (item.kind == PageItemKind::Line) {
            QLineF l = item.line;
            if (!clipLine(l, bounds))
                continue;
            body += QLatin1String("<line x1=\"") + num(l.x1()) + QLatin1String("\" y1=\"") + num(l.y1())
                    + QLatin1String("\" x2=\"") + num(l.x2()) + QLatin1String("\" y2=\"") + num(l.y2())
                    + QLatin1Char('"') + strokes.of(item) + QLatin1String("/>\n");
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
                // The corner radius is an eighth of the shorter side: 30 for a box of 400 by 240.
                const double radius = item.shape == CanvasShapeType::RoundRect ? std::min(r.width(), r.height()) / 8 : 0;
                body += QStringLiteral("<rect x=\"%1\" y=\"%2\" width=\"%3\" height=\"%4\" rx=\"%5\" fill=\"%6\"%7/>\n")
                            .arg(num(r.x()), num(r.y()), num(r.width()), num(r.height()), num(radius), fill,
                                 svgStroke(item));
            }
        }
    }
    // The body is gathered first so that a page without drawings gets no empty SVG element.
    if (body.isEmpty())
        return;
    // Width and height are in points but the viewBox is in twips, so the coordinates in the body
    // need no conversion.
    out += QStringLiteral("<svg width=\"%1\" height=\"%2\" viewBox=\"0 0 %3 %4\">\n")
               .arg(pt(size.width()), pt(size.height()), num(size.width()), num(size.height()));
    out += body;
    out += QStringLiteral("</svg>\n");
}

// The part of a text's style that comes from its font alone.
QString fontStyle(const CanvasFont &f)
{
    const LineMetrics lm = lineMetrics(f);
    QString style = QStringLiteral("font-family:%1;font-size:%2;line-height:%3;")
                        .arg(cssFamilies(f.Name), pt(fontPoints(f) * TwipsPerPoint), pt(lm.pitch));
    if (f.Bold)
        style += QStringLiteral("font-weight:bold;");
    if (f.Italic)
        style += QStringLiteral("font-style:italic;");
    if (f.Underline || f.Strikethrough) {
        // Both decorations go into one declaration, as a second text-decoration would replace the
        // first. The space after "underline" parts the two.
        style += QStringLiteral("text-decoration:%1%2;")
                     .arg(f.Underline ? QStringLiteral("underline ") : QString(),
                          f.Strikethrough ? QStringLiteral("line-through") : QString());
    }
    return style;
}

// The font styles written so far: a report uses a few fonts for thousands
// of texts.
class FontStyles {
public:
    // The reference points into the vector, and adding another font may move its contents: use it
    // before the next call.
    const QString &of(const CanvasFont &font)
    {
        for (const auto &[f, style] : m_styles)
            if (f == font)
                return style;
        m_styles.emplace_back(font, fontStyle(font));
        return m_styles.back().second;
    }

private:
    std::vector<std::pair<CanvasFont, QString>> m_styles;
};

// Only what differs from the defaults is written: black, no background, left, top and unwrapped.
// The last two rest on the ".page div" rule in documentHead().
void writeText(QString &out, const PageItem &item, FontStyles &fonts)
{
    QString style = QLatin1String("left:") + pt(item.rect.x()) + QLatin1String(";top:") + pt(item.rect.y())
                    + QLatin1String(";width:") + pt(item.rect.width()) + QLatin1String(";height:")
                    + pt(item.rect.height()) + QLatin1Char(';');
    style += fonts.of(item.font);
    if (item.foreColor != QColor(Qt::black))
        style += QStringLiteral("color:%1;").arg(item.foreColor.name());
    if (item.backStyle == CanvasBackStyle::Opaque)
        style += QStringLiteral("background:%1;").arg(item.backColor.name());
    if (item.align == CanvasAlign::Right)
        style += QStringLiteral("text-align:right;");
    else if (item.align == CanvasAlign::Center)
        style += QStringLiteral("text-align:center;");
    // The boxes are flex columns, so justify-content moves the text vertically.
    if (item.valign == CanvasVAlign::Middle)
        style += QStringLiteral("justify-content:center;");
    else if (item.valign == CanvasVAlign::Bottom)
        style += QStringLiteral("justify-content:flex-end;");
    // The style sheet's "pre" keeps spaces and line breaks but does not wrap; "pre-wrap" keeps
    // them too and also wraps at the box's width.
    if (item.wordWrap)
        style += QStringLiteral("white-space:pre-wrap;");
    out += QLatin1String("<div style=\"") + style + QLatin1String("\">") + escaped(item.text)
           + QLatin1String("</div>\n");
}

} // namespace

namespace {

QString documentHead(const CanvasPages &pages)
{
    const QSizeF size = pages.pageSize;
    QString out;
    out += QStringLiteral("<!DOCTYPE html>\n<html lang=\"zh-CN\">\n<head>\n<meta charset=\"utf-8\">\n");
    out += QStringLiteral("<title>%1</title>\n").arg(escaped(pages.caption));
    // position:relative makes each page the origin for its SVG and text boxes; without it they
    // would all be placed from the document's corner.
    out += QStringLiteral(
        "<style>\n"
        "body{margin:0;padding:12pt 0;background:#8c8c8c}\n"
        ".page{position:relative;overflow:hidden;margin:0 auto 12pt;background:#fff;box-shadow:0 0 6pt #444}\n"
        ".page svg{position:absolute;left:0;top:0}\n"
        ".page div{position:absolute;overflow:hidden;display:flex;flex-direction:column;white-space:pre;"
        "box-sizing:border-box}\n");
    // The sheet has the page's own size and no margin, so a block fills it exactly. The print
    // rules below drop the screen's padding and gaps, which would push blocks off their sheets.
    out += QStringLiteral("@page{size:%1 %2;margin:0}\n").arg(pt(size.width()), pt(size.height()));
    out += QStringLiteral("@media print{body{padding:0;background:none}.page{margin:0;box-shadow:none;"
                          "break-after:page}}\n</style>\n</head>\n<body>\n");
    return out;
}

const QString kDocumentTail = QStringLiteral("</body>\n</html>\n");

void writePage(QString &out, const CanvasPage &page, const QSizeF &size, FontStyles &fonts)
{
    out += QStringLiteral("<div class=\"page\" style=\"width:%1;height:%2\">\n").arg(pt(size.width()), pt(size.height()));
    writeGraphics(out, page, size);
    // Texts come after the SVG whatever their place among the items: with no z-index set, later
    // positioned elements paint over earlier ones, and a filled shape would otherwise hide its
    // caption.
    for (const PageItem &item : page.items) {
        if (item.kind == PageItemKind::Text)
            writeText(out, item, fonts);
    }
    out += QStringLiteral("</div>\n");
}

} // namespace

QString HtmlExporter::html(const CanvasPages &pages)
{
    QString out = documentHead(pages);
    FontStyles fonts;
    for (const CanvasPage &page : pages.pages)
        writePage(out, page, pages.pageSize, fonts);
    out += kDocumentTail;
    return out;
}

// Head, pages and tail follow the same order as in html(); a change to the sequence belongs in
// both.
void HtmlExporter::write(const CanvasPages &pages, const QString &fileName)
{
    // Page by page into the file: a grade's cards make tens of megabytes,
    // which one string would copy over and over as it grows.
    OutputFile out(fileName);
    out.write(documentHead(pages).toUtf8());
    FontStyles fonts;
    QString page;
    for (const CanvasPage &p : pages.pages) {
        // Emptied with resize(0) rather than clear(), which would give up the memory the next page
        // can reuse.
        page.resize(0);
        writePage(page, p, pages.pageSize, fonts);
        out.write(page.toUtf8());
    }
    out.write(kDocumentTail.toUtf8());
    out.commit();
}

// Keeps the folder and replaces everything from the name's first dot: "C:\out\list 3.2.xls" gives
// "C:\out\list 3.htm". Dots in folder names are not touched, as only the part after the last slash
// is searched.
QString webPageFileFor(const QString &chosenPath)
{
    // The dialogs give Windows-style paths as well as ours.
    const int slash = std::max(chosenPath.lastIndexOf(QLatin1Char('\\')), chosenPath.lastIndexOf(QLatin1Char('/')));
    // With no slash the index is -1: the folder stays empty and mid(0) takes the whole path as the
    // name.
    const QString folder = slash >= 0 ? chosenPath.left(slash + 1) : QString();
    QString title = chosenPath.mid(slash + 1);
    const int dot = title.indexOf(QLatin1Char('.'));
    if (dot >= 0)
        title.truncate(dot);
    return folder + title + QStringLiteral(".htm");
}
