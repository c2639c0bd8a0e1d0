#include "RtfExporter.h"

#include "platform/canvas/CanvasFiles.h"
#include "platform/canvas/CanvasFonts.h"
#include "platform/canvas/CanvasGeometry.h"

#include <QHash>
#include <QSet>
#include <QStringEncoder>
#include <cmath>

namespace {

QByteArray n(double v)
{
    return QByteArray::number(qint64(std::llround(v)));
}

// Text in RTF: ASCII as it is, everything else as \uN with '?' for readers
// that skip it, written as \'3f as word processors write it: some readers lose
// the text after a bare '?'.
void appendText(QByteArray &out, const QString &text)
{
    for (const QChar c : text) {
        const ushort u = c.unicode();
        if (u == '\n')
            out += "\\line ";
        else if (u == '\\' || u == '{' || u == '}')
            out += '\\' + QByteArray(1, char(u));
        else if (u == '\t')
            out += "\\tab ";
        else if (u >= 0x20 && u < 0x80)
            out += char(u);
        else if (u >= 0x80) {
            out += "\\u";
            out += QByteArray::number(qint16(u));
            out += "\\'3f";
        }
    }
}

// A face name in the font table: in the Chinese code page its charset names,
// as word processors expect it there.
QByteArray fontName(const QString &name)
{
    QStringEncoder gbk("GB18030");
    QByteArray bytes;
    if (gbk.isValid()) {
        bytes = gbk.encode(name);
        if (gbk.hasError())
            bytes.clear();
    }
    QByteArray out;
    if (bytes.isEmpty()) {
        appendText(out, name);
        return out;
    }
    for (const char ch : bytes) {
        const auto b = uchar(ch);
        if (b < 0x80 && b != '\\' && b != '{' && b != '}' && b != ';')
            out += char(b);
        else
            out += "\\'" + QByteArray::number(b, 16).rightJustified(2, '0');
    }
    return out;
}

class RtfWriter {
public:
    RtfWriter() { m_fonts.append(QStringLiteral("宋体")); } // \deff0
    QByteArray document(const CanvasPages &pages)
    {
        QByteArray body;
        int shapeId = 1;
        for (int p = 0; p < pages.count(); ++p) {
            const CanvasPage &page = pages.pages[size_t(p)];
            const QRectF bounds = QRectF(QPointF(0, 0), pages.pageSize).adjusted(-1000, -1000, 1000, 1000);
            // Anchor paragraph of the page's drawings.
            body += "\\pard\\plain\\fs2 ";
            for (const PageItem &item : page.items) {
                if (item.kind != PageItemKind::Text)
                    graphic(body, item, bounds, shapeId++);
            }
            body += "\\par\n";
            m_frames.clear();
            for (const PageItem &item : page.items) {
                if (item.kind == PageItemKind::Text && !item.blankField && item.rect.intersects(bounds))
                    text(body, item);
            }
            if (p + 1 < pages.count())
                body += "\\pard\\plain\\fs2\\page\\par\n";
        }

        const double w = pages.pageSize.width(), h = pages.pageSize.height();
        QByteArray out = "{\\rtf1\\ansi\\ansicpg936\\deff0\\uc1\n{\\fonttbl";
        for (int i = 0; i < m_fonts.size(); ++i) {
            out += "{\\f" + QByteArray::number(i) + "\\fnil\\fcharset134 " + fontName(m_fonts.at(i));
            const QString painted = paintingFamily(m_fonts.at(i));
            if (painted != m_fonts.at(i))
                out += "{\\*\\falt " + fontName(painted) + '}';
            out += ";}";
        }
        out += "}\n{\\colortbl;";
        for (const QColor &c : m_colors) {
            out += "\\red" + QByteArray::number(c.red()) + "\\green" + QByteArray::number(c.green()) + "\\blue"
                   + QByteArray::number(c.blue()) + ';';
        }
        out += "}\n";
        out += "\\paperw" + n(w) + "\\paperh" + n(h) + "\\margl0\\margr0\\margt0\\margb0";
        if (w > h)
            out += "\\landscape";
        out += "\n\\sectd\\pgwsxn" + n(w) + "\\pghsxn" + n(h) + "\\marglsxn0\\margrsxn0\\margtsxn0\\margbsxn0";
        if (w > h)
            out += "\\lndscpsxn";
        out += '\n';
        out += body;
        out += "}\n";
        return out;
    }

private:
    int font(const QString &name)
    {
        int i = int(m_fonts.indexOf(name));
        if (i < 0) {
            m_fonts.append(name);
            i = int(m_fonts.size()) - 1;
        }
        return i;
    }

    int color(const QColor &c)
    {
        const QRgb key = c.rgb();
        auto it = m_colorIndex.constFind(key);
        if (it == m_colorIndex.constEnd()) {
            m_colors.append(c);
            it = m_colorIndex.insert(key, int(m_colors.size())); // 0 is "auto"
        }
        return it.value();
    }

    void text(QByteArray &out, const PageItem &item)
    {
        // Frames have no vertical alignment: the frame is placed where the
        // painter puts the block of lines, and cut to the box.
        const LineMetrics lm = lineMetrics(item.font);
        const int lines = int(item.text.count(QLatin1Char('\n'))) + 1;
        const double block = item.wordWrap ? item.rect.height() : std::min(item.rect.height(), lm.pitch * lines);
        double top = item.rect.top();
        if (item.valign == CanvasVAlign::Middle)
            top += (item.rect.height() - block) / 2;
        else if (item.valign == CanvasVAlign::Bottom)
            top += item.rect.height() - block;

        // Paragraphs of equal frame settings share one frame in a word
        // processor, the later one pushed below the earlier and cut off (a
        // page label over a footnote): each text keeps a frame of its own.
        QByteArray frame = "\\posx" + n(item.rect.left()) + "\\posy" + n(top) + "\\absw" + n(item.rect.width())
                           + "\\absh-" + n(std::max(1.0, block));
        for (int shift = 1; m_frames.contains(frame); ++shift)
            frame = "\\posx" + n(item.rect.left()) + "\\posy" + n(top + shift) + "\\absw" + n(item.rect.width())
                    + "\\absh-" + n(std::max(1.0, block));
        m_frames.insert(frame);

        const CanvasFont &f = item.font;
        out += "{\\pard\\plain\\pvpg\\phpg" + frame + "\\nowrap\\sl-" + n(lm.pitch) + "\\slmult0";
        if (item.align == CanvasAlign::Right)
            out += "\\qr";
        else if (item.align == CanvasAlign::Center)
            out += "\\qc";
        else
            out += "\\ql";
        if (item.backStyle == CanvasBackStyle::Opaque)
            out += "\\cbpat" + QByteArray::number(color(item.backColor));
        out += "\\f" + QByteArray::number(font(f.Name)) + "\\fs" + n(fontPoints(f) * 2);
        if (f.Bold)
            out += "\\b";
        if (f.Italic)
            out += "\\i";
        if (f.Underline)
            out += "\\ul";
        if (f.Strikethrough)
            out += "\\strike";
        out += "\\cf" + QByteArray::number(color(item.foreColor)) + ' ';
        appendText(out, item.text);
        out += "\\par}\n";
    }

    static void prop(QByteArray &out, const char *name, const QByteArray &value)
    {
        out += "{\\sp{\\sn ";
        out += name;
        out += "}{\\sv ";
        out += value;
        out += "}}";
    }

    static QByteArray bgr(const QColor &c)
    {
        return QByteArray::number(c.red() + c.green() * 256 + c.blue() * 65536);
    }

    void graphic(QByteArray &out, const PageItem &item, const QRectF &bounds, int id)
    {
        QRectF box;
        bool flipH = false, flipV = false;
        if (item.kind == PageItemKind::Line) {
            QLineF l = item.line;
            if (!clipLine(l, bounds))
                return;
            box = QRectF(l.p1(), l.p2()).normalized();
            flipH = l.x2() < l.x1();
            flipV = l.y2() < l.y1();
        } else {
            if (!item.rect.intersects(bounds))
                return;
            box = item.rect.intersected(bounds);
        }
        // Widths in EMU: 12700 per point; a weight is 15 twips, 0.75 pt.
        const double weight = item.lineWeight > 0 ? item.lineWeight : 0.5;
        const int dashing = item.lineStyle == CanvasLineStyle::Solid ? 0 : item.lineStyle == CanvasLineStyle::Dot ? 2 : 1;
        out += "{\\shp{\\*\\shpinst\\shpleft";
        out += n(box.left());
        out += "\\shptop";
        out += n(box.top());
        out += "\\shpright";
        out += n(box.right());
        out += "\\shpbottom";
        out += n(box.bottom());
        out += "\\shpfhdr0\\shpbxpage\\shpbxignore\\shpbypage\\shpbyignore\\shpwr3\\shpwrk0\\shpfblwtxt1\\shpz";
        out += QByteArray::number(id);
        out += "\\shplid";
        out += QByteArray::number(1024 + id);
        int type = 20; // line
        if (item.kind == PageItemKind::Shape)
            type = item.shape == CanvasShapeType::RoundRect ? 2 : item.shape == CanvasShapeType::Ellipse ? 3 : 1;
        prop(out, "shapeType", QByteArray::number(type));
        if (flipH)
            prop(out, "fFlipH", "1");
        if (flipV)
            prop(out, "fFlipV", "1");
        prop(out, "lineColor", bgr(item.lineColor));
        prop(out, "lineWidth", n(weight * 0.75 * 12700));
        prop(out, "lineDashing", QByteArray::number(dashing));
        if (item.kind == PageItemKind::Shape) {
            const bool filled = item.backStyle == CanvasBackStyle::Opaque;
            prop(out, "fFilled", filled ? "1" : "0");
            if (filled)
                prop(out, "fillColor", bgr(item.backColor));
        }
        out += "}}";
    }

    QStringList m_fonts;
    QSet<QByteArray> m_frames; // of the page being written
    QList<QColor> m_colors;
    QHash<QRgb, int> m_colorIndex;
};

} // namespace

QByteArray RtfExporter::rtf(const CanvasPages &pages)
{
    return RtfWriter().document(pages);
}

void RtfExporter::write(const CanvasPages &pages, const QString &fileName)
{
    OutputFile out(fileName);
    out.write(rtf(pages));
    out.commit();
}
