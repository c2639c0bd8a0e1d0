#pragma once

#include "CanvasPages.h"

class ReportCanvas;

// Lays the canvas out into pages. First pass: where every detail band goes
// (down a column, then the next column, then the next page; a band that does
// not fit in what remains of a column moves on whole). Second pass: the
// items of every page, with the page count known. There is always at least
// one page. An unbound detail with page breaks prints one page per part.
CanvasPages layOutCanvas(ReportCanvas &canvas);

