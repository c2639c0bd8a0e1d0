#pragma once

#include "reports/framework/RptSettings.h"

class CanvasSection;
class CanvasLabel;
class CanvasLine;
class CanvasShape;

// The cells and rulings of the one-page quality tables (the overview and
// the tracking table): every cell a label on the detail section, vertically
// centred, in the font and colour of its source box, the data cells capped
// at 10 points. Rulings and the frame are the framework's addInnerLine and
// addFrameShape.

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


// Sums and products of the counts are 32-bit, as the tables' cells are:
// past that the report is refused with a message.
qint32 checked32(qint64 v);
