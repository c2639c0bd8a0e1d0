#pragma once

#include "CanvasPages.h"
#include "CanvasTypes.h"

#include <QImage>

class QPainter;

// Paints one page of the laid-out report. The painter's unit must be the twip
// with the page's top-left corner at the origin: scale it by dots per inch /
// 1440 first. Drawing is clipped to the page.
void paintCanvasPage(QPainter &painter, const CanvasPages &pages, int index);

// The page as an image at the given resolution, on white.
QImage renderCanvasPage(const CanvasPages &pages, int index, double dpi);

// The width in twips a one-line text takes when painted in the font, so that
// a report can size a caption to its cell before it is laid out.
double paintedTextWidth(const CanvasFont &font, const QString &text);
