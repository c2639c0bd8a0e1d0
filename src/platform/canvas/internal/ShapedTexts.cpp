/*
 * Breaks text into the lines that fit a box. wrapLines splits at newlines and tries the cheapest
 * test first: a width bound, then the cached advance, and only then a real layout through
 * wrapParagraph and lineSpans. The wrapped lines stay in the font's entry for reuse.
 */
#include "ShapedTexts.h"

#include "platform/canvas/PageCheck.h"

#include <QRegularExpression>
#include <QTextOption>

namespace canvas_text {

std::vector<LineSpan> lineSpans(const QString &par, const QFont &font, double width)
{
    std::vector<LineSpan> spans;
    QTextLayout layout(par, font);
    QTextOption option = pageTextOption();
    option.setWrapMode(QTextOption::WrapAtWordBoundaryOrAnywhere);
    layout.setTextOption(option);
    // A figure run on to a word ("WMWMWMWMWM100", a name and its score)
    // breaks with it anywhere: the line ends before the figure instead.
    std::vector<LineSpan> figures;
    for (auto it = pagecheck::figurePattern().globalMatch(par); it.hasNext();) {
        const QRegularExpressionMatch m = it.next();
        figures.push_back({m.capturedStart(), m.capturedLength()});
    }
    layout.beginLayout();
    for (QTextLine line = layout.createLine(); line.isValid(); line = layout.createLine()) {
        line.setLineWidth(width);
        const qsizetype start = line.textStart(), end = start + line.textLength();
        // A figure that starts the line is left alone, since cutting before it would leave an
        // empty line. In "ab100" with room for four characters, the line is cut to two columns and
        // "100" starts the next.
        for (const LineSpan &f : figures)
            if (f.start > start && f.start < end && end < f.start + f.length) {
                line.setNumColumns(int(f.start - start));
                break;
            }
        // Read the length again, as the cut above may have shortened the line.
        spans.push_back({line.textStart(), line.textLength()});
    }
    layout.endLayout();
    return spans;
}

QStringList wrapParagraph(const QString &par, const FontEntry &fe, double width)
{
    QStringList lines;
    for (const LineSpan &span : lineSpans(par, fe.font, width)) {
        QString piece = par.mid(span.start, span.length);
        while (piece.endsWith(QLatin1Char(' ')))
            piece.chop(1);
        lines.append(piece);
    }
    return lines;
}

void wrapLines(const QString &text, FontEntry &fe, double width, bool wrap, TextLines &lines)
{
    // Character count times the widest advance bounds the width without shaping: 10 characters at
    // 20 need at most 200.
    if (!text.contains(QLatin1Char('\n')) && (!wrap || text.size() * fe.maxWidth <= width)) {
        lines.append(text);
        return;
    }
    const QStringList paragraphs = text.split(QLatin1Char('\n'));
    for (const QString &par : paragraphs) {
        if (!wrap || par.size() * fe.maxWidth <= width) {
            lines.append(par);
            continue;
        }
        ShapedText &t = shaped(fe, par);
        if (advance(fe, par, t) <= width) {
            lines.append(par);
            continue;
        }
        // Only the last width is kept, so another width wraps afresh.
        if (t.wrapWidth != width) {
            t.wrapped = wrapParagraph(par, fe, width);
            t.wrapWidth = width;
        }
        for (const QString &line : std::as_const(t.wrapped))
            lines.append(line);
    }
}

} // namespace canvas_text
