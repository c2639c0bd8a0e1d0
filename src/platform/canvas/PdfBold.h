#pragma once

#include <QColor>
#include <QGlyphRun>
#include <QList>
#include <QPointF>

class QPainter;
class QRawFont;
class QTextLine;

// Qt's PDF engine makes the bold of a face that has none (one FreeType
// does not call bold, asked for at a bold weight: 楷体's AR PL KaitiM GB,
// Z003, URW Bookman's and URW Gothic's Demi) by drawing its glyphs a second
// time, half an underline's thickness to the left, in a span with an empty
// ActualText. Some readers take that span as text (mutool copies "第一考场"
// twice); a PDF drawn here gives the second pass as outlines instead, which
// no reader copies, so the text layer holds each character once and the
// page looks as bold as before.

// Whether Qt's PDF engine draws a glyph run in this font twice.
bool pdfDrawsBoldTwice(const QRawFont &font);

// Whether a line's glyphs hold a run the PDF engine would draw twice.
bool pdfDrawsBoldTwice(const QList<QGlyphRun> &runs);

// Draws one laid-out line with its top-left at `origin` as QTextLine::draw
// does on a PDF, each glyph once in the text: a run that would be drawn
// twice is drawn in the same face not made bold, at the same places, and
// its second pass filled as outlines in `color`. Runs go in the order of
// the text, so that a reader joins them as it was written.
void drawLineBoldOnce(QPainter &painter, const QTextLine &line, const QString &text, const QPointF &origin,
                      const QColor &color, bool underline, bool strikeOut);
