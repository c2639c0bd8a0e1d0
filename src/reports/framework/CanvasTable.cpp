#include "CanvasTable.h"
#include "ReportPage.h"
#include "TableColumns.h"

#include "platform/canvas/CanvasPainter.h"
#include "platform/canvas/CanvasSection.h"
#include "platform/canvas/PageCheck.h"
#include "platform/canvas/ReportCanvas.h"

#include <QStringList>

#include <algorithm>
#include <cmath>
#include <optional>

CanvasLineStyle canvasLineStyle(int sampleStyle)
{
    switch (sampleStyle) {
    case 2:
        return CanvasLineStyle::Dash;
    case 3:
        return CanvasLineStyle::Dot;
    default:
        return CanvasLineStyle::Solid;
    }
}

CellStyle CellStyle::of(const RptTextStyle &style, CanvasAlign align, CanvasVAlign valign)
{
    CellStyle c;
    c.font = style.font;
    c.color = style.color;
    c.align = align;
    c.valign = valign;
    return c;
}

CellStyle &CellStyle::capAt(double points)
{
    if (font.Size > points)
        font.Size = points;
    return *this;
}

CellStyle &CellStyle::plain()
{
    font.Bold = false;
    font.Italic = false;
    return *this;
}

CellStyle &CellStyle::aligned(CanvasAlign a, CanvasVAlign v)
{
    align = a;
    valign = v;
    return *this;
}

CellStyle &CellStyle::wrapped(bool on)
{
    wrap = on;
    return *this;
}

CellStyle &CellStyle::filled(const QColor &back)
{
    opaque = true;
    background = back;
    return *this;
}

CellStyle &CellStyle::keptWhole(bool on)
{
    whole = on;
    return *this;
}

CellStyle &CellStyle::betweenRules(bool on)
{
    ruled = on;
    return *this;
}

RuleStyle RuleStyle::of(const RptLineStyle &sample, double extraWeight)
{
    RuleStyle r;
    r.sample = sample;
    r.extraWeight = extraWeight;
    return r;
}

RuleStyle RuleStyle::styleAndColour(const RptLineStyle &sample)
{
    RuleStyle r = of(sample);
    r.sampleWidth = false;
    return r;
}

void applyCellStyle(CanvasLabel &l, const CellStyle &style)
{
    l.Font = style.font;
    l.ForeColor = style.color;
    l.Alignment = style.align;
    l.VerticalAlignment = style.valign;
    l.WordWrap = style.wrap;
    l.BackStyle = style.opaque ? CanvasBackStyle::Opaque : CanvasBackStyle::Transparent;
    l.BackColor = style.background;
}

namespace {

template <class Control> void applyLine(Control &c, const RuleStyle &style)
{
    if (!style.sample)
        return; // the canvas's default line
    c.LineStyle = canvasLineStyle(style.sample->style);
    if (style.sampleWidth)
        c.LineWeight = style.sample->width + style.extraWeight;
    c.LineColor = style.sample->color;
}

template <class Label>
Label &placed(Label &l, const CellStyle &style, double left, double top, double width, double height)
{
    applyCellStyle(l, style);
    l.Left = left;
    l.Top = top;
    l.Width = width;
    l.Height = height;
    return l;
}

} // namespace

void tagPageCount(ReportCanvas &rpt, int pages)
{
    if (pages <= 1)
        return;
    for (CanvasSection *band : {&rpt.PageHeader(), &rpt.PageFooter()})
        if (CanvasLabel *tag = band->label(QStringLiteral("Yema")))
            tag->Caption.replace(QStringLiteral("共 1 页"), QStringLiteral("共 %1 页").arg(pages));
}

void applyRuleStyle(CanvasLine &line, const RuleStyle &style)
{
    applyLine(line, style);
}

void applyRuleStyle(CanvasShape &shape, const RuleStyle &style)
{
    applyLine(shape, style);
}

CanvasFont clearOfRules(const CanvasFont &font, int lines, double height)
{
    struct Asked {
        CanvasFont font;
        int lines = 0;
        double height = 0;
        CanvasFont answer;
    };
    thread_local Asked last;
    if (last.lines == lines && last.height == height && last.font == font)
        return last.answer;
    CanvasFont f = font;
    if (!(font.Size > 0) || !std::isfinite(font.Size))
        return f;
    const double floor = std::min(font.Size, kSmallestTextPoints);
    // The painter allows half a twip before it clips.
    for (double points = font.Size; points > floor && paintedBoxHeight(f, lines) > height + 0.5;) {
        points = std::max(floor, points - 0.25);
        f.Size = points;
    }
    last = {font, lines, height, f};
    return f;
}

namespace {

// One short line whose advances, with half an em to spare for the glyphs'
// ink, are narrower than the room: it fits without measuring. Most cells
// of a grade's sheets (marks, short names) are such lines.
bool fitsAtAGlance(const CanvasFont &font, const QString &text, double room)
{
    if (text.contains(QLatin1Char('\n')) || text.contains(QLatin1Char('\r')))
        return false;
    return (double(text.size()) + 0.5) * font.Size * TwipsPerPoint <= room;
}

int textLines(const CanvasFont &font, const QString &text, double width);

// Whether each figure of a text stands whole on one of its lines, wrapped
// in `width` as the painter wraps it.
bool keepsFiguresWhole(const CanvasFont &font, const QString &text, double width)
{
    PageItem item;
    item.kind = PageItemKind::Text;
    item.text = QString(text).replace(QStringLiteral("\r\n"), QStringLiteral("\n")).replace(QLatin1Char('\r'), QLatin1Char('\n'));
    item.font = font;
    item.wordWrap = true;
    item.rect = QRectF(0, 0, width, 1e6);
    const QStringList lines = pagecheck::printedLines(item);
    for (auto it = pagecheck::figurePattern().globalMatch(item.text); it.hasNext();) {
        const QString figure = it.next().captured();
        if (std::none_of(lines.cbegin(), lines.cend(), [&](const QString &line) { return line.contains(figure); }))
            return false;
    }
    return true;
}

// A text whose ink at the smallest size is wider than its cell's room (a
// long name of wide glyphs): its box narrowed to the room and its lines
// wrapped in it, at the largest size whose lines the row holds, as RowsNeed
// counts them, with no figure broken over two lines where a size keeps
// them whole (a heavier face's mark is wider than the upright's). A row too
// low for them keeps the text as it was set.
void wrapInRoom(CanvasLabel &l, const CanvasFont &font, const QString &text, double width, double height)
{
    const double room = textRoom(width);
    if (room >= width)
        return;
    const double floor = std::min(font.Size, kSmallestTextPoints);
    CanvasFont f = font;
    std::optional<CanvasFont> held;
    for (double points = font.Size;; points = std::max(floor, points - 0.25)) {
        f.Size = points;
        if (paintedBoxHeight(f, textLines(f, text, room)) <= height + 0.5) {
            if (!held)
                held = f;
            if (keepsFiguresWhole(f, text, room)) {
                held = f;
                break;
            }
        }
        if (points <= floor)
            break;
    }
    if (!held)
        return;
    l.Left += (width - room) / 2;
    l.Width = room;
    l.WordWrap = true;
    l.Font = *held;
}

} // namespace

CanvasLabel &CanvasTable::cell(const QString &text, double left, double top, double width, double height,
                               const CellStyle &style, const QString &name) const
{
    CanvasLabel &l = placed(m_section.addLabel(name), style, left, top, width, height);
    l.Caption = text;
    if (style.whole && !text.isEmpty()) {
        const WholeText whole = WholeText::of(style.font, text, width, height, style.align);
        l.Font = whole.font;
        l.WordWrap = l.WordWrap || whole.wrapped;
        // Wrapped across the whole cell, its lines may still reach a rule.
        if (!inkInsideRoom(l.Font, text, width, l.WordWrap, style.align))
            wrapInRoom(l, style.font, text, width, height);
    } else if (style.ruled && !text.isEmpty()) {
        l.Font = clearOfRules(style.font, text, width, height, style.wrap, style.align);
        if (!style.wrap && !fitsAtAGlance(l.Font, text, textRoom(width))
            && !inkInsideRoom(l.Font, text, width, false, style.align))
            wrapInRoom(l, style.font, text, width, height);
    }
    // A line set to a side keeps half the air from the rule on that side,
    // as a centred one keeps it on both: the fit above held its ink to the
    // cell's textRoom.
    if ((style.ruled || style.whole) && !l.WordWrap && style.align != CanvasAlign::Center) {
        const double half = (width - textRoom(width)) / 2;
        if (style.align == CanvasAlign::Left)
            l.Left += half;
        l.Width -= half;
    }
    return l;
}

CanvasField &CanvasTable::field(const QString &dataField, double left, double top, double width, double height,
                                const CellStyle &style, const QString &name) const
{
    CanvasField &f = placed(m_section.addField(name), style, left, top, width, height);
    f.DataField = dataField;
    // Its value is known only as the rows are laid out, when the canvas sets
    // it smaller to its box: the box keeps the air to the rules either side.
    if (style.ruled) {
        const double inner = textRoom(width);
        f.Left += (width - inner) / 2;
        f.Width = inner;
    }
    return f;
}

CanvasLine &CanvasTable::rule(double x1, double y1, double x2, double y2, const RuleStyle &style,
                              const QString &name) const
{
    CanvasLine &l = m_section.addLine(name);
    l.X1 = x1;
    l.Y1 = y1;
    l.X2 = x2;
    l.Y2 = y2;
    applyLine(l, style);
    return l;
}

CanvasShape &CanvasTable::box(double left, double top, double width, double height, const RuleStyle &style,
                              const QString &name) const
{
    CanvasShape &b = m_section.addShape(name);
    b.Left = left;
    b.Top = top;
    b.Width = width;
    b.Height = height;
    applyLine(b, style);
    return b;
}

void CanvasTable::pageBreakAt(double y) const
{
    std::vector<double> &breaks = m_section.PageBreaks;
    if (breaks.empty() || y > breaks.back())
        breaks.push_back(y);
}

std::pair<double, double> CanvasTable::extent(const CanvasControl &c)
{
    switch (c.kind()) {
    case CanvasControlKind::Line: {
        const auto &l = static_cast<const CanvasLine &>(c);
        return {std::min(l.Y1, l.Y2), std::max(l.Y1, l.Y2)};
    }
    case CanvasControlKind::Shape: {
        const auto &b = static_cast<const CanvasShape &>(c);
        return {b.Top, b.Top + b.Height};
    }
    default: {
        const auto &l = static_cast<const CanvasLabel &>(c);
        return {l.Top, l.Top + l.Height};
    }
    }
}

void CanvasTable::repeatLower(double by, const std::function<bool(const CanvasControl &)> &repeated) const
{
    const int placed = m_section.count();
    for (int i = 0; i < placed; ++i) {
        const CanvasControl &c = m_section.at(i);
        if (!repeated(c))
            continue;
        switch (c.kind()) {
        case CanvasControlKind::Line: {
            CanvasLine &l = m_section.addLine();
            l = static_cast<const CanvasLine &>(c);
            l.Y1 += by;
            l.Y2 += by;
            l.Name.clear();
            break;
        }
        case CanvasControlKind::Shape: {
            CanvasShape &b = m_section.addShape();
            b = static_cast<const CanvasShape &>(c);
            b.Top += by;
            b.Name.clear();
            break;
        }
        case CanvasControlKind::Field: {
            CanvasField &f = m_section.addField();
            f = static_cast<const CanvasField &>(c);
            f.Top += by;
            f.Name.clear();
            break;
        }
        case CanvasControlKind::Label: {
            CanvasLabel &l = m_section.addLabel();
            l = static_cast<const CanvasLabel &>(c);
            l.Top += by;
            l.Name.clear();
            break;
        }
        }
    }
}

double TableRows::lowestRow(const CanvasFont &font)
{
    CanvasFont smallest = font;
    smallest.Size = kSmallestTextPoints;
    return std::ceil(paintedBoxHeight(smallest));
}

TableRows TableRows::fit(int count, double rowHeight, double headHeight, double pageHeight, const CanvasFont &font)
{
    return fitTo(count, rowHeight, headHeight, pageHeight, lowestRow(font));
}

TableRows TableRows::fitTo(int count, double rowHeight, double headHeight, double pageHeight, double lowest)
{
    TableRows t;
    t.rowsPerPage = std::max(0, count);
    t.rowHeight = rowHeight;
    if (count <= 0 || rowHeight >= lowest)
        return t;
    t.rowHeight = lowest;
    // Not one row under the headings: pages of a row pressed into the
    // headings' place would come out, so the page is refused instead.
    if (pageHeight - headHeight + 0.5 < lowest)
        throw PageTooLow(headHeight + lowest - pageHeight, QStringLiteral("表头和一行数据"));
    t.rowsPerPage = std::max(1, int(std::floor((pageHeight - headHeight) / lowest)));
    t.pages = (count + t.rowsPerPage - 1) / t.rowsPerPage;
    return t;
}

namespace {

// The lines a paragraph takes in `width`, wrapped as the painter wraps it.
int wrappedLines(const CanvasFont &font, const QString &par, double width)
{
    return width <= 0 ? 1 : paintedLineCount(font, par, width);
}

} // namespace

namespace {

// Lines of a text in a box of `width`, each paragraph wrapped.
int textLines(const CanvasFont &font, const QString &text, double width)
{
    if (!text.contains(QLatin1Char('\n')) && !text.contains(QLatin1Char('\r')))
        return wrappedLines(font, text, width);
    QString t = text;
    t.replace(QStringLiteral("\r\n"), QStringLiteral("\n")).replace(QLatin1Char('\r'), QLatin1Char('\n'));
    int lines = 0;
    for (const QString &par : t.split(QLatin1Char('\n')))
        lines += wrappedLines(font, par, width);
    return lines;
}

} // namespace

bool inkInsideRoom(const CanvasFont &font, const QString &text, double width, bool wrap, CanvasAlign align)
{
    PageItem item;
    item.kind = PageItemKind::Text;
    item.text = QString(text).replace(QStringLiteral("\r\n"), QStringLiteral("\n")).replace(QLatin1Char('\r'), QLatin1Char('\n'));
    item.font = font;
    item.wordWrap = wrap;
    item.align = align;
    item.rect = QRectF(0, 0, width, 1e6);
    // The painter's advances and the glyphs' ink, as the page check finds
    // them; half a twip is allowed, as the painter allows it. A centred
    // text then keeps half the air either side; a cell moves one set to a
    // side half the air off its rule.
    const QRectF ink = pagecheck::printedBox(item);
    return ink.width() <= textRoom(width) + 0.5;
}

CanvasFont clearOfRules(const CanvasFont &font, const QString &text, double width, double height, bool wrap,
                        CanvasAlign align)
{
    CanvasFont f = font;
    // A cell of no size prints nothing: there is nothing to keep clear.
    if (text.isEmpty() || !(font.Size > 0) || !std::isfinite(font.Size) || !(width > 0) || !(height > 0))
        return f;
    QString t = text;
    t.replace(QStringLiteral("\r\n"), QStringLiteral("\n")).replace(QLatin1Char('\r'), QLatin1Char('\n'));
    const QStringList paragraphs = t.split(QLatin1Char('\n'));
    const double room = textRoom(width);
    if (!wrap && fitsAtAGlance(font, t, room) && paintedBoxHeight(f, 1) <= height + 0.5)
        return f;
    // As wide as a reader without the named face sets it, so that no cell
    // of the .rtf or .htm wraps where the PDF does not.
    const auto widest = [&](const CanvasFont &at) {
        double w = 0;
        for (const QString &par : paragraphs)
            w = std::max(w, readerTextWidth(at, par));
        return w;
    };
    const double floor = std::min(font.Size, kSmallestTextPoints);
    // Widths scale with the size: start near the size that fits across.
    double points = font.Size;
    if (!wrap) {
        const double w = widest(f);
        if (w > room && w > 0)
            points = std::max(floor, std::min(points, std::ceil(points * room / w * 4) / 4 + 0.25));
    }
    // The painter allows half a twip before it clips.
    for (;; points = std::max(floor, points - 0.25)) {
        f.Size = points;
        const int lines = wrap ? textLines(f, t, width) : int(paragraphs.size());
        const bool fits = paintedBoxHeight(f, lines) <= height + 0.5 && (wrap || widest(f) <= room + 0.5)
                          && inkInsideRoom(f, t, width, wrap, align);
        if (fits || points <= floor)
            return f;
    }
}

WholeText WholeText::of(const CanvasFont &font, const QString &text, double width, double height,
                        CanvasAlign align)
{
    WholeText w{font, false};
    if (text.isEmpty() || !(font.Size > 0))
        return w;
    const int paragraphs = int(text.count(QLatin1Char('\n'))) + 1;
    // The painter allows half a twip before it clips.
    // Never below the program's smallest print: a name that needs less
    // wants a wider column or a taller row, which the page check asks for.
    const double floor = std::min(font.Size, kSmallestTextPoints);
    for (double points = font.Size;; points = std::max(floor, points - 0.25)) {
        w.font.Size = points;
        const int lines = textLines(w.font, text, width);
        w.wrapped = lines > paragraphs;
        const bool fits = paintedBoxHeight(w.font, lines) <= height + 0.5
                          && inkInsideRoom(w.font, text, width, w.wrapped || paragraphs > 1, align);
        if (fits || points <= floor)
            return w;
    }
}

namespace {

QStringList packedLines(const QStringList &items, const QString &joiner, const CanvasFont &font, double width)
{
    QStringList lines;
    QString line;
    for (qsizetype i = 0; i < items.size(); ++i) {
        const QString piece = i + 1 < items.size() ? items[i] + joiner : items[i];
        if (!line.isEmpty() && paintedTextWidth(font, (line + piece).trimmed()) > width) {
            lines << line.trimmed();
            line.clear();
        }
        line += piece;
    }
    if (!line.isEmpty())
        lines << line.trimmed();
    return lines;
}

} // namespace

ListInCell ListInCell::of(const QStringList &items, const QString &joiner, const CanvasFont &font, double width,
                          double height, const QString &lastLine)
{
    ListInCell out{items.isEmpty() ? lastLine : items.join(joiner), font, false};
    if (items.isEmpty() || !(font.Size > 0))
        return out;
    const double floor = std::min(font.Size, kSmallestTextPoints);
    // The largest size at which the lines fit, preferring one at which no
    // item is wider than the cell (a name is not broken).
    std::optional<ListInCell> broken;
    for (double points = font.Size;; points = std::max(floor, points - 0.25)) {
        out.font.Size = points;
        QStringList lines = packedLines(items, joiner, out.font, width);
        if (!lastLine.isNull())
            lines << lastLine;
        out.text = lines.join(QStringLiteral("\r\n"));
        const int count = textLines(out.font, out.text, width);
        // The painter allows half a twip before it clips.
        if (paintedBoxHeight(out.font, count) <= height + 0.5) {
            if (count == lines.size())
                return out;
            if (!broken) {
                broken = out;
                broken->wrapped = true;
            }
        }
        if (points <= floor)
            return broken ? *broken : out;
    }
}

double TableRows::lowestCell(const CanvasFont &font, const QString &text, double width)
{
    CanvasFont smallest = font;
    smallest.Size = font.Size > 0 ? std::min(font.Size, kSmallestTextPoints) : kSmallestTextPoints;
    return std::ceil(paintedBoxHeight(smallest, textLines(smallest, text, width)));
}

void RowsNeed::note(const CanvasFont &font, const QString &text, double width, double rows)
{
    if (text.isEmpty() || rows <= 0)
        return;
    // Most cells (marks, counts) hold one short line that fits at the
    // smallest size: no measuring.
    const double pitch = std::ceil(TableRows::lowestRow(font));
    const bool oneParagraph = !text.contains(QLatin1Char('\n')) && !text.contains(QLatin1Char('\r'));
    CanvasFont atSmallest = font;
    atSmallest.Size = kSmallestTextPoints;
    if (fitsAtAGlance(atSmallest, text, textRoom(width))) {
        least = std::max(least, pitch / rows);
        return;
    }
    double lowest = TableRows::lowestCell(font, text, width);
    // A line whose ink at the smallest size is wider than the cell's room
    // wraps within the room (CanvasTable::cell).
    CanvasFont smallest = font;
    smallest.Size = font.Size > 0 ? std::min(font.Size, kSmallestTextPoints) : kSmallestTextPoints;
    if (oneParagraph && !inkInsideRoom(smallest, text, width, false))
        lowest = std::max(lowest, std::ceil(paintedBoxHeight(smallest, textLines(smallest, text, textRoom(width)))));
    least = std::max(least, lowest / rows);
}
