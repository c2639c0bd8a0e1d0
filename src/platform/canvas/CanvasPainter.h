#pragma once

#include "CanvasPages.h"
#include "CanvasTypes.h"

#include <QImage>

#include <memory>

class QPainter;
class CanvasTextCache;
class PdfDrawnText;

// Paints one page of the laid-out report. The painter's unit must be the twip
// with the page's top-left corner at the origin: scale it by dots per inch /
// 1440 first. Drawing is clipped to the page.
void paintCanvasPage(QPainter &painter, const CanvasPages &pages, int index);

// Paints the pages of one document on one device, keeping the fonts and the
// shaped texts from page to page: report pages repeat the same headings and
// marks, and shaping them again on every page cost most of a long PDF.
class CanvasPagePainter {
public:
    CanvasPagePainter();
    ~CanvasPagePainter();
    CanvasPagePainter(const CanvasPagePainter &) = delete;
    CanvasPagePainter &operator=(const CanvasPagePainter &) = delete;

    // As paintCanvasPage; every call must paint on the same device.
    void paint(QPainter &painter, const CanvasPages &pages, int index);
    // Tells `drawn` of the glyphs a PDF is given, as they are drawn.
    void setDrawnText(PdfDrawnText *drawn) { m_drawn = drawn; }

private:
    std::unique_ptr<CanvasTextCache> m_cache;
    PdfDrawnText *m_drawn = nullptr;
};

// The page as an image at the given resolution, on white.
QImage renderCanvasPage(const CanvasPages &pages, int index, double dpi);

// A stored text may hold what the program never lets in (a line feed or a
// tab from an older file or the database shell): each such character as a
// space, so that a cell's value keeps to its one line.
QString oneLine(QString text);

// A face as the font dialog lists it: its own name, or the name of the list
// painted in the same face (楷体 for 楷体_GB2312).
QString listedFace(const QString &name);

// The width in twips a one-line text takes when painted in the font, so that
// a report can size a caption to its cell before it is laid out.
double paintedTextWidth(const CanvasFont &font, const QString &text);
// The width of one line set in `font` as a reader may set it that lacks the
// named face (a word processor opening an .rtf or .docx on a machine
// without 宋体): its ideographs in a CJK face, its letters, figures and
// signs in the wider of the system's sans and serif faces, which stand in
// for the missing face, and the space a word processor puts between an
// ideograph and a letter or figure beside it; or the width it is painted
// in, whichever is wider. A table's cells are sized to it, so that no word
// or figure wraps in any of those readers.
double readerTextWidth(const CanvasFont &font, const QString &line);
// An ideograph or a full-width form: an em wide in every CJK face, and a
// place a word processor may break a line.
bool isIdeograph(QChar c);
// The height in twips of one line of text in the font, as laid out.
double paintedLineHeight(const CanvasFont &font);
// The least height of a box that holds `lines` lines of text in its middle
// with their glyphs clear of rules on its top and bottom edges: the line
// pitch (the face's ascent and descent; for the CJK faces their em box),
// what brackets and commas paint beyond it, and a rule's stroke of
// clearance either side.
double paintedBoxHeight(const CanvasFont &font, int lines = 1);
// Whether a text is one figure, which a reader takes in whole and which is
// never wrapped: a number with its sign or arrow and its percent sign (-3,
// ↓43.5, 57.14%), or a range of two on one line (139.9～130, 300~319.9).
bool isFigure(const QString &text);
// The lines one paragraph prints as in a box this wide, wrapped as the
// painter wraps it, so that a report sizes its rows to what prints.
int paintedLineCount(const CanvasFont &font, const QString &paragraph, double width);
