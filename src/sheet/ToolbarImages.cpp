/*
 * Paints the toolbar icons in code. toolbarImage makes a 16 and a 32 pixel pixmap and scales the
 * painter, so that draw uses the same 16-unit coordinates for both. draw picks the picture by
 * number and builds it from plain shapes and the helpers page, lines and arrow. Pen and brush stay
 * as last set, so the order of calls within a picture matters twice: for the colours and for what
 * covers what.
 */
#include "frmmain.h"

#include <QIcon>
#include <QPainter>
#include <QPainterPath>
#include <QPixmap>
#include <QPolygonF>

// The toolbar's pictures, drawn here on a 16 x 16 grid (at twice the
// resolution, for sharp screens).

namespace {

const QColor kInk(0x33, 0x3d, 0x4a);
const QColor kPaper(0xff, 0xff, 0xff);
const QColor kBlue(0x2f, 0x6f, 0xc4);
const QColor kGreen(0x2e, 0x9a, 0x4b);
const QColor kRed(0xd0, 0x3b, 0x30);
const QColor kYellow(0xf2, 0xc1, 0x3d);

// Draws a sheet with the current pen and leaves the brush white. Callers mostly pass edges at
// halves: a 1-unit line at 2.5 covers exactly 2 to 3 and stays sharp at 16 pixels.
void page(QPainter &p, const QRectF &r, bool fold = true)
{
    QPainterPath path;
    // With 0 the cut corner shrinks to a point and the path is a plain rectangle. With 3.5, a
    // sheet whose right edge is 12.5 and top 1.5 is cut from (9, 1.5) to (12.5, 5).
    const qreal f = fold ? 3.5 : 0;
    path.moveTo(r.left(), r.top());
    path.lineTo(r.right() - f, r.top());
    path.lineTo(r.right(), r.top() + f);
    path.lineTo(r.right(), r.bottom());
    path.lineTo(r.left(), r.bottom());
    path.closeSubpath();
    p.setBrush(kPaper);
    p.drawPath(path);
    if (fold)
        p.drawPolyline(QPolygonF({QPointF(r.right() - f, r.top()), QPointF(r.right() - f, r.top() + f),
                                  QPointF(r.right(), r.top() + f)}));
}

void lines(QPainter &p, qreal x0, qreal x1, qreal y0, int n, qreal step)
{
    for (int i = 0; i < n; ++i)
        p.drawLine(QPointF(x0, y0 + i * step), QPointF(x1, y0 + i * step));
}

// The shaft ends at to, but the head reaches 1.5 beyond it. From (8, 2) to (8, 12.5) the tip is at
// (8, 14) and the back corners are at (5, 9.5) and (11, 9.5). The two points must differ, since
// the direction is divided by its length.
void arrow(QPainter &p, QPointF from, QPointF to, const QColor &c)
{
    p.setPen(QPen(c, 2, Qt::SolidLine, Qt::RoundCap, Qt::RoundJoin));
    p.drawLine(from, to);
    const QPointF d = to - from;
    const qreal len = std::hypot(d.x(), d.y());
    const QPointF u = d / len, n(-u.y(), u.x());
    p.setBrush(c);
    p.drawPolygon(QPolygonF({to + u * 1.5, to - u * 3 + n * 3, to - u * 3 - n * 3}));
}

void draw(QPainter &p, int image)
{
    p.setPen(QPen(kInk, 1));
    switch (image) {
    case 1: // new database: a blank page with a spark
        page(p, QRectF(2.5, 1.5, 10, 13));
        // Set after page, whose outline needs the ink pen.
        p.setPen(QPen(kYellow.darker(120), 1.6, Qt::SolidLine, Qt::RoundCap));
        p.drawLine(QPointF(12, 9), QPointF(12, 15));
        p.drawLine(QPointF(9, 12), QPointF(15, 12));
        break;
    case 2: { // open: a folder
        p.setBrush(kYellow);
        p.drawPolygon(QPolygonF({QPointF(1.5, 3.5), QPointF(6, 3.5), QPointF(7.5, 5), QPointF(14.5, 5),
                                 QPointF(14.5, 13.5), QPointF(1.5, 13.5)}));
        p.setBrush(kYellow.lighter(125));
        p.drawPolygon(QPolygonF({QPointF(1.5, 13.5), QPointF(3.5, 7.5), QPointF(15.5, 7.5), QPointF(14.5, 13.5)}));
        break;
    }
    case 3: // save: a disk
        p.setBrush(kBlue);
        p.drawRoundedRect(QRectF(1.5, 1.5, 13, 13), 1.5, 1.5);
        p.setBrush(kPaper);
        p.drawRect(QRectF(4, 1.5, 8, 5));
        p.setBrush(kBlue.lighter(160));
        p.drawRect(QRectF(4, 9, 8, 5.5));
        break;
    case 4: // copy: two pages
        page(p, QRectF(1.5, 1.5, 8, 10), false);
        // The second sheet is filled, so it hides the part of the first that it overlaps.
        page(p, QRectF(6.5, 4.5, 8, 10), false);
        lines(p, 8.5, 12.5, 7.5, 3, 2);
        break;
    case 5: // paste: a clipboard with a page
        p.setBrush(QColor(0xb0, 0x80, 0x50));
        p.drawRoundedRect(QRectF(2, 2.5, 10, 12), 1, 1);
        p.setBrush(kPaper.darker(110));
        p.drawRect(QRectF(4.5, 1.5, 5, 2.5));
        page(p, QRectF(7.5, 6.5, 7, 8.5), false);
        lines(p, 9, 13, 9, 3, 2);
        break;
    case 6: // print the teaching-quality table: a printer
        page(p, QRectF(4.5, 1.5, 7, 5), false);
        p.setBrush(QColor(0x9a, 0xa4, 0xb0));
        p.drawRoundedRect(QRectF(1.5, 6, 13, 6), 1.2, 1.2);
        // Drawn after the body, so this sheet lies over its lower edge, while the body covers the
        // foot of the upper sheet.
        page(p, QRectF(4.5, 10, 7, 5), false);
        p.setPen(QPen(kGreen, 1.2));
        p.drawPoint(QPointF(12.5, 8));
        break;
    case 7: // Enter moves down
        arrow(p, QPointF(8, 2), QPointF(8, 12.5), kBlue);
        break;
    case 8: // Enter moves right
        arrow(p, QPointF(2, 8), QPointF(12.5, 8), kBlue);
        break;
    case 9: // delete the current record: a row crossed out
        p.setBrush(kPaper);
        p.drawRect(QRectF(1.5, 4.5, 13, 7));
        p.drawLine(QPointF(5.5, 4.5), QPointF(5.5, 11.5));
        p.setPen(QPen(kRed, 2.2, Qt::SolidLine, Qt::RoundCap));
        p.drawLine(QPointF(4, 2.5), QPointF(12, 13.5));
        p.drawLine(QPointF(12, 2.5), QPointF(4, 13.5));
        break;
    case 10: { // read-back: a speaker
        p.setBrush(kInk);
        p.drawPolygon(QPolygonF({QPointF(1.5, 6), QPointF(4.5, 6), QPointF(8.5, 2.5), QPointF(8.5, 13.5),
                                 QPointF(4.5, 10), QPointF(1.5, 10)}));
        p.setBrush(Qt::NoBrush);
        p.setPen(QPen(kBlue, 1.3, Qt::SolidLine, Qt::RoundCap));
        // Qt counts arc angles in sixteenths of a degree from three o'clock, so this runs from -60
        // to +60 degrees and bulges to the right.
        p.drawArc(QRectF(6.5, 5, 5, 6), -60 * 16, 120 * 16);
        p.drawArc(QRectF(6, 2.5, 9, 11), -60 * 16, 120 * 16);
        break;
    }
    case 11: // make score records: a sheet with a plus
        p.setBrush(kPaper);
        p.drawRect(QRectF(1.5, 1.5, 11, 11));
        // Lines at 5.2 and 8.9 split the height of 11 into three nearly equal rows.
        lines(p, 1.5, 12.5, 5.2, 2, 3.7);
        p.drawLine(QPointF(5.2, 1.5), QPointF(5.2, 12.5));
        // Without a pen the green disc gets no dark rim; the plus then needs a pen of its own.
        p.setPen(Qt::NoPen);
        p.setBrush(kGreen);
        p.drawEllipse(QRectF(8.5, 8.5, 7, 7));
        p.setPen(QPen(kPaper, 1.4));
        p.drawLine(QPointF(12, 10), QPointF(12, 14));
        p.drawLine(QPointF(10, 12), QPointF(14, 12));
        break;
    case 12: // find: a magnifier
        p.setPen(QPen(kInk, 1.8));
        p.setBrush(QColor(0xd6, 0xe8, 0xfa));
        p.drawEllipse(QRectF(2, 2, 8.5, 8.5));
        p.setPen(QPen(kInk, 2.6, Qt::SolidLine, Qt::RoundCap));
        p.drawLine(QPointF(9.8, 9.8), QPointF(14, 14));
        break;
    default:
        break;
    }
}

} // namespace

QIcon toolbarImage(int image)
{
    QIcon icon;
    for (int scale : {1, 2}) {
        QPixmap pm(16 * scale, 16 * scale);
        // A new pixmap holds undefined pixels until it is filled.
        pm.fill(Qt::transparent);
        {
            // Lives in a block of its own, so that painting has ended before the icon takes the
            // pixmap.
            QPainter p(&pm);
            p.setRenderHint(QPainter::Antialiasing);
            p.scale(scale, scale);
            draw(p, image);
        }
        icon.addPixmap(pm);
    }
    return icon;
}
