#pragma once

#include "reports/framework/RptSettings.h"

class CanvasSection;
class CanvasLabel;
class CanvasLine;
class CanvasShape;

// The cells and rulings of the one-page quality tables (the overview and
// the tracking table): every cell a label on the detail section, vertically
// centred, in the font and colour of its source box, the data cells capped
// at 10 points; every ruling in the inner sample's style and colour at the
// default weight.

// The font at most 10 points.
CanvasFont cappedAt10(CanvasFont font);

// A caption wider than its cell is drawn smaller rather than cut: the
// narrow caption columns hold "80～89.9%" and the class columns of a large
// grade a head teacher's name.
void shrinkToFit(CanvasLabel &label);

// A one-line caption taller than its cell is drawn smaller (4 points at
// the least), so that it does not run over the rulings above and below.
void fitToHeight(CanvasLabel &label);

CanvasLabel &tableCell(CanvasSection &detail, double left, double top, double width, double height, CanvasAlign align,
                       const RptTextStyle &style, bool capAt10, const QString &caption);

// The outer frame "ShapeWaiKuang" from (100, 100), in the outer sample's
// width and colour.
void tableFrame(CanvasSection &detail, const RptLineStyle &outer, double width, double height);

CanvasLine &tableRuling(CanvasSection &detail, const RptLineStyle &inner, double x1, double y1, double x2, double y2,
                        const QString &name = QString());

// Sums and products of the counts are 32-bit, as the tables' cells are:
// past that the report is refused with a message.
qint32 checked32(qint64 v);
