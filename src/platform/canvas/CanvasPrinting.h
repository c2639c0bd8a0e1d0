#pragma once

#include "CanvasPages.h"

class QPrinter;
class QWidget;

// Gives the printer the laid-out page's own sheet (sheetLayout: the size
// and the way round the pages were laid out on, whatever paper code they
// came with). Full-page mode: the canvas's margins are already in the
// layout.
void setUpPrinter(QPrinter &printer, const CanvasPages &pages);

// Whether the printer holds the pages' own sheet: a queue that has no such
// paper, and takes no size of the page's own, keeps another.
bool printerHasSheet(const QPrinter &printer, const CanvasPages &pages);

// Prints pages from..to (1-based, 0 for all) on a printer set up as above;
// false when the printer would not start. A printer that writes a PDF file
// throws the CanvasError of that file.
bool printCanvasPages(QPrinter &printer, const CanvasPages &pages, int from = 0, int to = 0);

// The preview's print button: the print dialog with the page settings, then
// the pages chosen there. A machine without a printer gets the message that
// asks for a printer driver. True when the pages went to the printer.
bool printWithDialog(const CanvasPages &pages, QWidget *parent, int currentPage = 1);
