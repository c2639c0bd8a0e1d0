#pragma once

#include "CanvasPages.h"

#include <QList>
#include <QRectF>
#include <QSizeF>

#include <optional>

class QPrintDialog;
class QPrinter;
class QWidget;

// Gives the printer the laid-out page's own sheet, the size and the way
// round the pages were laid out on, whatever paper code they came with; no
// margins (the canvas's are in the layout), full-page mode. A printer that
// writes a PDF file gets the sheet 另存 PDF writes. A print queue gets a
// paper of its own list that is the page within half a millimetre, by the
// queue's name for it; else the page's exact size where the queue takes
// sizes of the user's in that range; else the paper of its list nearest the
// page within kSheetSlackMm either way, larger or smaller, on which the
// pages' ink stays wherever the queue lays the page, the page printed
// unscaled from its top left corner;
// else it keeps its paper, and printerHasSheet says no: nothing is printed
// on another sheet.
void setUpPrinter(QPrinter &printer, const CanvasPages &pages);

// How much a queue's paper may differ from the page, each way, and still
// take it unscaled: a queue's list may round its sizes to whole points or
// millimetres, up (A5 listed as 148.5 x 210.5 mm) or down (JIS B5 as
// 518 x 727 pt, the page 515.9 x 728.5).
constexpr double kSheetSlackMm = 2.0;
// Which of a queue's papers (upright sizes in points) takes a page
// (upright, in points) whose ink covers `ink` (upright, in points; the
// whole page where it is not given, nothing where it is a null rectangle):
// one within half a millimetre each way; else, with slack, the one nearest
// the page within kSheetSlackMm each way that the ink stays on however the
// queue lays the page on it. Where a paper is smaller than the page by d
// one way, the queue may cut d off either edge that way (it centres the
// page, or lays it from a corner), so the ink keeps d from both; -1 for
// none.
int sheetForPage(const QList<QSizeF> &sheets, const QSizeF &page, bool slack,
                 std::optional<QRectF> ink = std::nullopt);

// The rectangle (twips, as laid out) that anything the pages print covers:
// texts' glyphs and advances, rules and boxes with their pens; a null
// rectangle where they print nothing.
QRectF inkBounds(const CanvasPages &pages);

// Whether the printer holds the pages' own sheet as setUpPrinter gives it.
bool printerHasSheet(const QPrinter &printer, const CanvasPages &pages);

// Empty when the printer holds the pages' own sheet, else the message that
// names the printer and the page's size and says nothing was printed.
QString printerSheetRefusal(const QPrinter &printer, const CanvasPages &pages);

// Prints pages from..to (1-based, 0 for all) on a printer set up as above;
// false when the printer would not start. A printer that writes a PDF file
// throws the CanvasError of that file.
bool printCanvasPages(QPrinter &printer, const CanvasPages &pages, int from = 0, int to = 0);

// The file the print dialog prints to for the name typed in its file box:
// the name as typed, spaces and all, and a relative name in the home folder
// (not the current one).
QString printFileTarget(const QString &typed);

// Makes the print dialog's 打印到文件 pass the output gate (admitOutput)
// in place of Qt's own check, with the file the printer will write
// (printFileTarget): a school's database is refused, another file is
// replaced only after the program's question, and a No keeps the dialog.
// The printer is then given the file the gate judged.
void gateFilePrinting(QPrintDialog &dialog);

// The preview's print button: the print dialog with the page settings, then
// the pages chosen there. A machine without a printer gets the message that
// asks for a printer driver. True when the pages went to the printer.
bool printWithDialog(const CanvasPages &pages, QWidget *parent, int currentPage = 1);
