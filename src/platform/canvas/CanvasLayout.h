#pragma once

#include "CanvasPages.h"

class ReportCanvas;

// Lays the canvas out into pages. First pass: where every detail band goes
// (down a column, then the next column, then the next page; a band that does
// not fit in what remains of a column moves on whole). Second pass: the
// items of every page, with the page count known. There is always at least
// one page. An unbound detail with page breaks prints one page per part.
CanvasPages layOutCanvas(ReportCanvas &canvas);

// What one page of the canvas must hold, read off its sections without
// laying it out, so that a page too small is found before anything is drawn.
struct PageRoom {
    double room = 0;   // between the top and bottom margins
    double header = 0; // the page header and footer as they grow
    double footer = 0;
    // One bound band, or the tallest part of an unbound detail (cut at its
    // page breaks, each part from its start to its lowest visible control).
    double detail = 0;
    // Texts of the detail lower than one line of their text at the smallest
    // size the layout sets text: rows squeezed into a page too low for them.
    int squeezedTexts = 0;

    double body() const { return room - header - footer; }
    bool holdsDetail() const { return detail <= body() + 0.5; }
};
PageRoom pageRoom(const ReportCanvas &canvas);
