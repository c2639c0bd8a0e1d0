/*
 * Makes the labels that serve as table cells and reduces their fonts to fit. tableCell shrinks to
 * the width as its last step, because the measurement needs the final font, caption and width;
 * fitting to the height is a separate call. Empty captions and those with a line break are left
 * alone by both.
 */
#include "TableCells.h"

#include "platform/base/AppError.h"
#include "platform/canvas/CanvasPainter.h"
#include "platform/canvas/ReportCanvas.h"

#include <algorithm>
#include <cmath>
#include <limits>

CanvasFont cappedAt10(CanvasFont f)
{
    if (f.Size > 10)
        f.Size = 10;
    return f;
}

void shrinkToFit(CanvasLabel &l)
{
    if (l.Caption.isEmpty() || l.Caption.contains(QLatin1Char('\n')) || l.Width <= 0)
        return;
    const double width = paintedTextWidth(l.Font, l.Caption);
    const double room = l.Width - 30; // a little air at both ends
    // Rounded down to a quarter point so the text stays within the room: size 10, text 1300 wide
    // and room 900 give 6.75. The floor of 4 points wins even if the text is still too wide.
    if (width > room && room > 0)
        l.Font.Size = std::max(4.0, std::floor(l.Font.Size * room / width * 4) / 4);
}

void fitToHeight(CanvasLabel &l)
{
    if (l.Caption.isEmpty() || l.Caption.contains(QLatin1Char('\n')) || l.Height <= 0)
        return;
    // A line takes about 1.2 times the font's size; a point is 20 twips.
    const double most = std::floor(l.Height / 20.0 / 1.2 * 4) / 4;
    // A cell 280 high allows 11.5 points; smaller fonts are not enlarged.
    if (l.Font.Size > most)
        l.Font.Size = std::max(4.0, most);
}

CanvasLabel &tableCell(CanvasSection &detail, double left, double top, double width, double height, CanvasAlign align,
                       const RptTextStyle &style, bool capAt10, const QString &caption)
{
    CanvasLabel &l = detail.addLabel();
    l.Alignment = align;
    l.VerticalAlignment = CanvasVAlign::Middle;
    l.Top = top;
    l.Left = left;
    l.Width = width;
    l.Height = height;
    l.Font = capAt10 ? cappedAt10(style.font) : style.font;
    l.ForeColor = style.color;
    l.Caption = caption;
    shrinkToFit(l);
    return l;
}

qint32 checked32(qint64 v)
{
    if (v > std::numeric_limits<qint32>::max() || v < std::numeric_limits<qint32>::min())
        throw AppError(QStringLiteral("统计数字超出范围，报表无法生成。"));
    return qint32(v);
}
