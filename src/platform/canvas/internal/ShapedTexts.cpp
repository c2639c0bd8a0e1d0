#include "ShapedTexts.h"

#include <QTextOption>

namespace canvas_text {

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

void wrapLines(const QString &text, FontEntry &fe, double width, bool wrap, TextLines &lines)
{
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
        if (t.wrapWidth != width) {
            t.wrapped = wrapParagraph(par, fe, width);
            t.wrapWidth = width;
        }
        for (const QString &line : std::as_const(t.wrapped))
            lines.append(line);
    }
}

} // namespace canvas_text
