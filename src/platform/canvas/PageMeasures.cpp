// What the page check measures of a text: its lines, their advances and
// ink, and where they stand in its box.
#include "PageCheckInternal.h"

#include "internal/ShapedTexts.h"

#include <QFontMetricsF>
#include <QTextLayout>
#include <QTextOption>
#include <algorithm>

namespace pagecheck {

namespace detail {

namespace {

bool endsWithFigure(const QString &text)
{
    const QString t = text.trimmed();
    for (auto it = figurePattern().globalMatch(t); it.hasNext();)
        if (it.next().capturedEnd() == t.size())
            return true;
    return false;
}

bool startsWithFigure(const QString &text)
{
    const QString t = text.trimmed();
    const QRegularExpressionMatch m = figurePattern().match(t);
    return m.hasMatch() && m.capturedStart() == 0;
}

} // namespace

// A text that prints something: trimmed() would copy every text of a grade.
bool isText(const PageItem &item)
{
    return item.kind == PageItemKind::Text
           && std::any_of(item.text.cbegin(), item.text.cend(), [](QChar c) { return !c.isSpace(); });
}

Shape shapeOf(const PageItem &item)
{
    Shape s;
    s.prints = isText(item);
    s.lines = printedLinesAt(item);
    MeasuredFace &face = measuredFace(item.font);
    for (const PrintedLine &l : s.lines)
        s.advances.push_back(face.advance(l.text));
    return s;
}

void inkShape(const PageItem &item, Shape &s)
{
    if (s.inked)
        return;
    MeasuredFace &face = measuredFace(item.font);
    for (const PrintedLine &l : s.lines)
        s.inks.push_back(face.ink(l.text));
    s.inked = true;
}

// Where the lines stand in the text's box, by its alignment.
QRectF inkBoxOf(const PageItem &item, const Shape &s, double pitch)
{
    double width = 0;
    for (double a : s.advances)
        width = std::max(width, a);
    const double height = pitch * double(s.lines.size());
    const QRectF box = item.rect;
    double x = box.left(), y = box.top();
    if (item.align == CanvasAlign::Right)
        x = box.right() - width;
    else if (item.align == CanvasAlign::Center)
        x = box.left() + (box.width() - width) / 2;
    if (item.valign == CanvasVAlign::Middle)
        y += (box.height() - height) / 2;
    else if (item.valign == CanvasVAlign::Bottom)
        y += box.height() - height;
    return QRectF(x, y, width, height);
}

QRectF glyphBoxOf(const PageItem &item, const Shape &s, const QRectF &box, const LineMetrics &lm)
{
    double top = box.top(), bottom = box.bottom();
    double left = box.right(), right = box.left();
    for (size_t i = 0; i < s.lines.size(); ++i) {
        const QRectF &ink = s.inks[i];
        if (ink.isEmpty())
            continue;
        const double advance = s.advances[i];
        double x = item.rect.left();
        if (item.align == CanvasAlign::Right)
            x = item.rect.right() - advance;
        else if (item.align == CanvasAlign::Center)
            x = item.rect.left() + (item.rect.width() - advance) / 2;
        const double baseline = box.top() + double(i) * lm.pitch + lm.ascent;
        top = std::min(top, baseline + ink.top());
        bottom = std::max(bottom, baseline + ink.bottom());
        left = std::min(left, x + ink.left());
        right = std::max(right, x + ink.right());
    }
    if (right < left)
        return box;
    return QRectF(left, top, right - left, bottom - top);
}

Measures &measures()
{
    thread_local Measures kept;
    kept.trim();
    return kept;
}

// Whether a figure of a wrapped text runs over a line's end. A line the
// text itself breaks (a caption set on two lines) is not a break in a figure.
bool brokenFigure(const PageItem &item, const Shape &s)
{
    for (auto it = figurePattern().globalMatch(item.text); it.hasNext();) {
        const QRegularExpressionMatch m = it.next();
        for (const PrintedLine &l : s.lines)
            if (l.start > m.capturedStart() && l.start < m.capturedEnd())
                return true;
    }
    return false;
}

// Everything the finders would measure of a text later, so that pages
// judged on other threads only read its shape.
void measureAhead(const PageItem &item, Shape &s)
{
    if (s.figureEnd < 0) {
        s.figureEnd = endsWithFigure(item.text);
        s.figureStart = startsWithFigure(item.text);
    }
    inkShape(item, s);
    if (s.broken < 0 && item.wordWrap && s.lines.size() >= 2)
        s.broken = brokenFigure(item, s);
}
bool measuredAhead(const PageItem &item, const Shape &s)
{
    return s.figureEnd >= 0 && s.inked && (s.broken >= 0 || !item.wordWrap || s.lines.size() < 2);
}

// The texts of a page that print, measured.
std::vector<Placed> placedTexts(const CanvasPage &laid, Measures &m)
{
    std::vector<Placed> texts;
    texts.reserve(laid.items.size());
    for (const PageItem &item : laid.items) {
        if (item.kind != PageItemKind::Text)
            continue;
        Measures::Face &f = m.face(item.font);
        Shape &s = m.shape(f, item);
        if (!s.prints)
            continue;
        if (s.figureEnd < 0) {
            s.figureEnd = endsWithFigure(item.text);
            s.figureStart = startsWithFigure(item.text);
        }
        texts.push_back({&item, &s, &f, inkBoxOf(item, s, f.lm.pitch)});
    }
    return texts;
}

} // namespace detail

using namespace detail;

std::vector<PrintedLine> printedLinesAt(const PageItem &item)
{
    std::vector<PrintedLine> out;
    qsizetype at = 0;
    for (const QString &par : item.text.split(QLatin1Char('\n'))) {
        if (!item.wordWrap || measuredFace(item.font).advance(par) <= item.rect.width()) {
            out.push_back({at, par});
        } else {
            for (const canvas_text::LineSpan &span : canvas_text::lineSpans(par, paintingFont(drawnFont(item.font, item.text)), item.rect.width()))
                out.push_back({at + span.start, par.mid(span.start, span.length).trimmed()});
        }
        at += par.size() + 1;
    }
    return out;
}

QStringList printedLines(const PageItem &item)
{
    QStringList out;
    for (const PrintedLine &l : printedLinesAt(item))
        out << l.text;
    return out;
}

QRectF inkBox(const PageItem &item)
{
    return inkBoxOf(item, shapeOf(item), lineMetrics(item.font).pitch);
}

// Down the page each line's pitch is its face's ascent and descent (in the
// CJK faces, their em box, which the ideographs nearly fill); measured from
// the painting font, at the painter's baselines and alignment.
QRectF glyphBox(const PageItem &item)
{
    Shape s = shapeOf(item);
    inkShape(item, s);
    const LineMetrics lm = lineMetrics(item.font);
    return glyphBoxOf(item, s, inkBoxOf(item, s, lm.pitch), lm);
}

QRectF printedBox(const PageItem &item)
{
    Shape s = shapeOf(item);
    inkShape(item, s);
    const LineMetrics lm = lineMetrics(item.font);
    const QRectF advances = inkBoxOf(item, s, lm.pitch);
    return glyphBoxOf(item, s, advances, lm).united(advances);
}

std::string describe(const PageItem &item)
{
    const QRectF r = item.rect;
    return QStringLiteral("\"%1\" %2 pt in (%3, %4, %5 x %6)")
        .arg(item.text)
        .arg(item.font.Size)
        .arg(r.left())
        .arg(r.top())
        .arg(r.width())
        .arg(r.height())
        .toStdString();
}

const QRegularExpression &figurePattern()
{
    static const QRegularExpression figure(
        QStringLiteral("(?<![\\d.])[-+↑↓]?(\\d+(\\.\\d*)?|\\.\\d+)%?( *[～~] *[-+]?(\\d+(\\.\\d*)?|\\.\\d+)%?)?"));
    return figure;
}

bool isFigure(const QString &text)
{
    const QString t = text.trimmed();
    const QRegularExpressionMatch m = figurePattern().match(t);
    return m.hasMatch() && m.capturedStart() == 0 && m.capturedLength() == t.size();
}

} // namespace pagecheck
