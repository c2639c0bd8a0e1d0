#pragma once

#include "PageExporter.h"

// PDF: vector text with the fonts embedded, one PDF page per page, each the
// page's true size.
class PdfExporter : public PageExporter {
public:
    void write(const CanvasPages &pages, const QString &fileName) override;
};

// Qt's PDF engine compresses every page through two fresh buffers of 10 MB.
// By default glibc gives such blocks back to the kernel when they are freed
// and maps them again for the next page; the calls and page faults cost more
// than the compression, more so on a busy machine. Called before painting
// PDF pages (a file or a print job), it keeps blocks of that size in the heap
// for reuse, for the rest of the process.
void keepPdfPageBuffers();

// PNG of one page.
class PngExporter : public PageExporter {
public:
    explicit PngExporter(int page = 0, double dpi = 150) : m_page(page), m_dpi(dpi) {}
    void write(const CanvasPages &pages, const QString &fileName) override;

private:
    int m_page;
    double m_dpi;
};
