/*
 * Picks the exporter for a format and runs a whole export in one call: the memory check comes
 * first, then a fresh exporter writes the pages.
 */
#include "PageExporter.h"

#include "internal/HtmlExporter.h"
#include "OutputMemory.h"
#include "PaintedExporters.h"
#include "internal/RtfExporter.h"
#include "internal/TextExporter.h"
#include "internal/XlsxExporter.h"

std::unique_ptr<PageExporter> makeExporter(CanvasFormat format)
{
    switch (format) {
    case CanvasFormat::Xlsx:
        return std::make_unique<XlsxExporter>();
    case CanvasFormat::Html:
        return std::make_unique<HtmlExporter>();
    case CanvasFormat::Pdf:
        return std::make_unique<PdfExporter>();
    case CanvasFormat::Rtf:
        return std::make_unique<RtfExporter>();
    case CanvasFormat::Text:
        return std::make_unique<TextExporter>();
    case CanvasFormat::Png:
        return std::make_unique<PngExporter>();
    }
    // Reached only by a value outside the enumerators, as each of the six returns above.
    return nullptr;
}

void exportPages(const CanvasPages &pages, CanvasFormat format, const QString &fileName)
{
    // Before anything is written: a file cut off halfway helps no one.
    checkMemoryRoom(exportBytes(pages, format));
    // The exporter is a temporary, destroyed once write() returns or throws, so each call makes
    // its own.
    makeExporter(format)->write(pages, fileName);
}
