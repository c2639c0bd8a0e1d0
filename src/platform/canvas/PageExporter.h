#pragma once

#include "CanvasPages.h"

#include <QString>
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
