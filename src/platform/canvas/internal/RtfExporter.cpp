#include "RtfExporter.h"
#include "platform/base/FaceName.h"

#include "ShapedTexts.h"
#include "platform/canvas/CanvasFiles.h"
#include "platform/canvas/CanvasFonts.h"
#include "platform/canvas/CanvasGeometry.h"

#include <QHash>
#include <QStringEncoder>
#include <algorithm>
#include <charconv>
#include <cmath>

namespace {

using namespace canvas_text;

// The writer's output, handed to the file a piece at a time: a grade's
// cards run to tens of megabytes.
class Sink {
public:
    explicit Sink(OutputFile &file) : m_file(file) { m_buf.reserve(kChunk + 4096); }

    QByteArray &buf() { return m_buf; }
    void flushIfFull()
    {
        if (m_buf.size() >= kChunk)
            flush();
    }
    void flush()
    {
        if (!m_buf.isEmpty())
            m_file.write(m_buf);
        m_buf.resize(0);
    }

private:
    static constexpr qsizetype kChunk = 1 << 20;
    OutputFile &m_file;
    QByteArray m_buf;
};

void put(QByteArray &out, qint64 v)
{
    char digits[24];
    const auto r = std::to_chars(digits, digits + sizeof digits, v);
    out.append(digits, r.ptr - digits);
}

void put(QByteArray &out, double v)
{
    put(out, qint64(std::llround(v)));
}

template <size_t N>
void put(QByteArray &out, const char (&literal)[N])
{
    out.append(literal, qsizetype(N - 1));
}

// Text in RTF: ASCII as it is, everything else as \uN with '?' for readers
// that skip it, written as \'3f as word processors write it: some readers lose
// the text after a bare '?'.
void appendText(QByteArray &out, const QString &text)
{
    for (const QChar c : text) {
        const char16_t u = c.unicode();
        if (u >= 0x20 && u < 0x80) {
            if (u == '\\' || u == '{' || u == '}')
                out += '\\';
            out += char(u);
        } else if (u == '\n') {
            put(out, "\\line ");
        } else if (u == '\t') {
            put(out, "\\tab ");
        } else if (u >= 0x80) {
            put(out, "\\u");
            put(out, qint64(qint16(u)));
            put(out, "\\'3f");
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

// How wide a line may come out in a word processor, in ems of its font: a
// Chinese or other wide character one em, a Latin one as wide as in the
// broad sans face that stands in for a missing Chinese face (DejaVu Sans,
// in 2048ths of an em; a space as wide as runs of them come out), and a fifth of an em where a Chinese character
// meets a Latin letter or digit, the space word processors put there
// ("2026 年 12 月"). Never less than the reader's own width, so a frame this
// wide never wraps.
double widthInEms(const QString &line, bool bold)
{
    static constexpr short kLatin[95] = {
        1024, 821,  943,  1716, 1303, 1946, 1597, 563,  799,  799,  1024, 1716, 651,  739,  651,  690,
        1303, 1303, 1303, 1303, 1303, 1303, 1303, 1303, 1303, 1303, 690,  690,  1716, 1716, 1716, 1087,
        2048, 1401, 1405, 1430, 1577, 1294, 1178, 1587, 1540, 604,  604,  1343, 1141, 1767, 1532, 1612,
        1235, 1612, 1423, 1300, 1251, 1499, 1401, 2025, 1403, 1251, 1403, 799,  690,  799,  1716, 1024,
        1024, 1255, 1300, 1126, 1300, 1260, 721,  1300, 1298, 569,  569,  1186, 569,  1995, 1298, 1253,
        1300, 1300, 842,  1067, 803,  1298, 1212, 1675, 1212, 1212, 1075, 1303, 690,  1303, 1716};
    double latin = 0, wide = 0;
    int previous = 0; // 1 a Chinese letter, 2 a Latin letter or digit
    for (const QChar c : line) {
        const char16_t u = c.unicode();
        const int kind = u >= 0x2E80 && c.isLetterOrNumber() ? 1 : u < 0x80 && c.isLetterOrNumber() ? 2 : 0;
        if (kind != 0 && previous != 0 && kind != previous)
            wide += 0.2;
        previous = kind;
        if (u >= 0x80)
            wide += 1;
        else if (u >= 0x20 && u < 0x7f)
            latin += kLatin[u - 0x20] / 2048.0;
    }
    // The bold face's Latin letters are a tenth wider; a little room for
    // other faces' rounding.
    return wide + latin * (bold ? 1.1 : 1.02);
}

// Room for the rounding of positions and of the reader's advances.
constexpr double kRoundingEms = 0.125;

struct Frame {
    qint64 x = 0, y = 0, w = 0, h = 0;
    bool operator==(const Frame &) const = default;
};

class RtfWriter {
public:
    explicit RtfWriter(Sink &sink) : m_sink(sink) { m_fonts.append(QStringLiteral("宋体")); } // \deff0

    void document(const CanvasPages &pages)
    {
        const QRectF bounds = QRectF(QPointF(0, 0), pages.pageSize).adjusted(-1000, -1000, 1000, 1000);
        m_page = QRectF(QPointF(0, 0), pages.pageSize);
        // The tables come first in the file: gather what the pages use.
        for (const CanvasPage &page : pages.pages) {
            for (const PageItem &item : page.items) {
                if (!writesText(item, bounds))
                    continue;
                font(item.font.Name);
                color(item.foreColor);
                if (item.backStyle == CanvasBackStyle::Opaque)
                    color(item.backColor);
            }
        }
        head(pages);
        QByteArray &out = m_sink.buf();
        int shapeId = 1;
        for (int p = 0; p < pages.count(); ++p) {
            const CanvasPage &page = pages.pages[size_t(p)];
            // Anchor paragraph of the page's drawings.
            put(out, "\\pard\\plain\\fs2 ");
            for (const PageItem &item : page.items) {
                if (item.kind != PageItemKind::Text) {
                    graphic(out, item, bounds, shapeId++);
                    m_sink.flushIfFull();
                }
            }
            put(out, "\\par\n");
            m_lastFrame = {};
            for (const PageItem &item : page.items) {
                if (writesText(item, bounds)) {
                    text(out, item);
                    m_sink.flushIfFull();
                }
            }
            if (p + 1 < pages.count())
                put(out, "\\pard\\plain\\fs2\\page\\par\n");
        }
        put(out, "}\n");
        m_sink.flush();
    }

private:
    static bool writesText(const PageItem &item, const QRectF &bounds)
    {
        return item.kind == PageItemKind::Text && !item.blankField && item.rect.intersects(bounds);
    }

    void head(const CanvasPages &pages)
    {
        QByteArray &out = m_sink.buf();
        const double w = pages.pageSize.width(), h = pages.pageSize.height();
        out += "{\\rtf1\\ansi\\ansicpg936\\deff0\\uc1\n{\\fonttbl";
        for (int i = 0; i < m_fonts.size(); ++i) {
            const QString named = familyOutsideQt(m_fonts.at(i));
            out += "{\\f" + QByteArray::number(i) + "\\fnil\\fcharset134 " + fontName(named);
            const QString painted = familyOutsideQt(paintingFamily(m_fonts.at(i)));
            if (painted != named)
                out += "{\\*\\falt " + fontName(painted) + '}';
            out += ";}";
        }
        out += "}\n{\\colortbl;";
        for (const QColor &c : m_colors) {
            out += "\\red" + QByteArray::number(c.red()) + "\\green" + QByteArray::number(c.green()) + "\\blue"
                   + QByteArray::number(c.blue()) + ';';
        }
        out += "}\n";
        out += "\\paperw" + QByteArray::number(std::llround(w)) + "\\paperh" + QByteArray::number(std::llround(h))
               + "\\margl0\\margr0\\margt0\\margb0";
        if (w > h)
            out += "\\landscape";
        out += "\n\\sectd\\pgwsxn" + QByteArray::number(std::llround(w)) + "\\pghsxn"
               + QByteArray::number(std::llround(h)) + "\\marglsxn0\\margrsxn0\\margtsxn0\\margbsxn0";
        if (w > h)
            out += "\\lndscpsxn";
        out += '\n';
    }

    int font(const QString &name)
    {
        if (m_lastFontIndex >= 0 && m_fonts.at(m_lastFontIndex) == name)
            return m_lastFontIndex;
        int i = int(m_fonts.indexOf(name));
        if (i < 0) {
            m_fonts.append(name);
            i = int(m_fonts.size()) - 1;
        }
        m_lastFontIndex = i;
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

    // The frame of a text: its lines as the painter breaks them, where the
    // painter puts them down the box, and across only as wide as the text
    // may come out in a word processor. A frame drawn later covers what an
    // earlier one holds where they overlap (a date under the subtitle's
    // full-width box, a footnote under the table's code), so frames keep
    // to their texts; and a text that fills its box exactly still fits its
    // frame when the reader's face is a little wider, rather than wrapping
    // its last character away.
    void text(QByteArray &out, const PageItem &item)
    {
        FontEntry &fe = m_textFonts.get(item.font);
        if (fe.texts.size() >= kMaxShapedTexts)
            fe.texts.clear();
        m_lines.clear();
        wrapLines(item.text, fe, item.rect.width(), item.wordWrap, m_lines);

        const CanvasFont &f = item.font;
        double ems = 0;
        for (const QString &line : std::as_const(m_lines))
            ems = std::max(ems, widthInEms(line, f.Bold));
        ems += kRoundingEms;
        // Whole half points, never above the size the painter uses, and
        // smaller where the reader's wider Latin letters would not fit the
        // box: beyond it the next text's frame would cover them.
        qint64 halfPoints = qint64(std::floor(fontPoints(f) * 2 + 1e-6));
        if (ems * halfPoints * TwipsPerPoint / 2 > item.rect.width())
            halfPoints = qint64(std::floor(item.rect.width() / (ems * TwipsPerPoint / 2)));
        halfPoints = std::max<qint64>(2, halfPoints);
        const double em = double(halfPoints) * TwipsPerPoint / 2;

        const double pitch = fe.lines.pitch;
        const qsizetype count = std::max<qsizetype>(1, m_lines.size());
        const double total = pitch * double(count);
        double top = item.rect.top();
        if (item.valign == CanvasVAlign::Middle)
            top += (item.rect.height() - total) / 2;
        else if (item.valign == CanvasVAlign::Bottom)
            top += item.rect.height() - total;
        double height = total;
        if (count > 1 && total > item.rect.height() + 0.5) {
            // Cut to the box, as printed.
            top = item.rect.top();
            height = item.rect.height();
        }

        double width = ems * em;
        double left = item.rect.left();
        if (item.align == CanvasAlign::Right)
            left = item.rect.right() - width;
        else if (item.align == CanvasAlign::Center)
            left = item.rect.center().x() - width / 2;
        if (item.backStyle == CanvasBackStyle::Opaque) {
            // The whole box is filled, as printed.
            const double right = std::max(left + width, item.rect.right());
            left = std::min(left, item.rect.left());
            width = right - left;
        }
        if (width <= m_page.width())
            left = std::clamp(left, m_page.left(), m_page.right() - width);

        // Paragraphs of equal frame settings in a row share one frame in a
        // word processor, the later one pushed below the earlier and cut
        // off: each text keeps a frame of its own.
        // Edges rounded each on its own, so that texts that touch get frames
        // that touch, not ones a twip over each other.
        const qint64 x = std::llround(left), y = std::llround(top);
        Frame frame{x, y, std::max<qint64>(1, std::llround(left + width) - x),
                    std::max<qint64>(1, std::llround(top + height) - y)};
        if (frame == m_lastFrame)
            ++frame.y;
        m_lastFrame = frame;

        put(out, "{\\pard\\plain\\pvpg\\phpg\\posx");
        put(out, frame.x);
        put(out, "\\posy");
        put(out, frame.y);
        put(out, "\\absw");
        put(out, frame.w);
        put(out, "\\absh-");
        put(out, frame.h);
        put(out, "\\nowrap\\sl-");
        put(out, std::max<qint64>(1, std::llround(pitch)));
        put(out, "\\slmult0");
        if (item.align == CanvasAlign::Right)
            put(out, "\\qr");
        else if (item.align == CanvasAlign::Center)
            put(out, "\\qc");
        else
            put(out, "\\ql");
        if (item.backStyle == CanvasBackStyle::Opaque) {
            put(out, "\\cbpat");
            put(out, qint64(color(item.backColor)));
        }
        put(out, "\\f");
        put(out, qint64(font(f.Name)));
        put(out, "\\fs");
        put(out, halfPoints);
        if (f.Bold)
            put(out, "\\b");
        if (f.Italic)
            put(out, "\\i");
        if (f.Underline)
            put(out, "\\ul");
        if (f.Strikethrough)
            put(out, "\\strike");
        put(out, "\\cf");
        put(out, qint64(color(item.foreColor)));
        out += ' ';
        for (qsizetype i = 0; i < m_lines.size(); ++i) {
            if (i > 0)
                put(out, "\\line ");
            appendText(out, m_lines.at(i));
        }
        put(out, "\\par}\n");
    }

    static void prop(QByteArray &out, const char *name, const QByteArray &value)
    {
        put(out, "{\\sp{\\sn ");
        out += name;
        put(out, "}{\\sv ");
        out += value;
        put(out, "}}");
    }

    static void prop(QByteArray &out, const char *name, qint64 value)
    {
        put(out, "{\\sp{\\sn ");
        out += name;
        put(out, "}{\\sv ");
        put(out, value);
        put(out, "}}");
    }

    static qint64 bgr(const QColor &c) { return c.red() + c.green() * 256 + c.blue() * 65536; }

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
        put(out, "{\\shp{\\*\\shpinst\\shpleft");
        put(out, box.left());
        put(out, "\\shptop");
        put(out, box.top());
        put(out, "\\shpright");
        put(out, box.right());
        put(out, "\\shpbottom");
        put(out, box.bottom());
        put(out, "\\shpfhdr0\\shpbxpage\\shpbxignore\\shpbypage\\shpbyignore\\shpwr3\\shpwrk0\\shpfblwtxt1\\shpz");
        put(out, qint64(id));
        put(out, "\\shplid");
        put(out, qint64(1024 + id));
        int type = 20; // line
        if (item.kind == PageItemKind::Shape)
            type = item.shape == CanvasShapeType::RoundRect ? 2 : item.shape == CanvasShapeType::Ellipse ? 3 : 1;
        prop(out, "shapeType", type);
        if (flipH)
            prop(out, "fFlipH", 1);
        if (flipV)
            prop(out, "fFlipV", 1);
        prop(out, "lineColor", bgr(item.lineColor));
        prop(out, "lineWidth", std::llround(weight * 0.75 * 12700));
        prop(out, "lineDashing", dashing);
        if (item.kind == PageItemKind::Shape) {
            const bool filled = item.backStyle == CanvasBackStyle::Opaque;
            prop(out, "fFilled", filled ? 1 : 0);
            if (filled)
                prop(out, "fillColor", bgr(item.backColor));
        }
        put(out, "}}");
    }

    Sink &m_sink;
    QRectF m_page;
    QStringList m_fonts;
    int m_lastFontIndex = -1;
    QList<QColor> m_colors;
    QHash<QRgb, int> m_colorIndex;
    FontCache m_textFonts;
    TextLines m_lines;
    Frame m_lastFrame;
};

} // namespace

void RtfExporter::write(const CanvasPages &pages, const QString &fileName)
{
    OutputFile out(fileName);
    Sink sink(out);
    RtfWriter(sink).document(pages);
    out.commit();
}
