#pragma once

#include "CanvasPages.h"

#include <QString>
#include <QStringList>
#include <memory>

// One output format: writes laid-out pages to a file. A failure throws a
// CanvasError naming the file and the cause; when write() returns, the file
// is complete.
class PageExporter {
public:
    virtual ~PageExporter() = default;
    virtual void write(const CanvasPages &pages, const QString &fileName) = 0;
};

enum class CanvasFormat { Xlsx, Html, Pdf, Rtf, Text, Png };

std::unique_ptr<PageExporter> makeExporter(CanvasFormat format);

// Writes the pages in the format; the same as makeExporter(format)->write().
void exportPages(const CanvasPages &pages, CanvasFormat format, const QString &fileName);

// The web page written for a chosen path: the file title up to its first "."
// with ".htm", in the chosen folder ("D:\报表\成绩.表.htm" → "D:\报表\成绩.htm").
QString webPageFileFor(const QString &chosenPath);

// Pays ahead what the first output of a process pays and later ones find
// ready: the report faces opened at their usual sizes, their glyph and
// shaping tables read, a PDF page set and its text layer mended. It holds
// the faces (a few MB), not a report's memory. On the thread that makes the
// outputs (Qt keeps its faces per thread); once, later calls return at once.
void prepareFirstOutput();

// Measures texts in a face as the layout and the page check measure them,
// so that the outputs after find them measured: what a report's dialog pays
// ahead for the names its report will print in the table face (宋体 9), and
// for the glyphs of the other faces it prints in, which a line of them
// reads once. On the thread that makes the outputs.
void measureTextsAhead(const CanvasFont &font, const QStringList &texts);
