#pragma once

#include "PageExporter.h"

// PDF: vector text with the fonts embedded, one PDF page per page, each the
// page's true size.
class PdfExporter : public PageExporter {
public:
    void write(const CanvasPages &pages, const QString &fileName) override;
};

// PNG of one page.
class PngExporter : public PageExporter {
public:
    explicit PngExporter(int page = 0, double dpi = 150) : m_page(page), m_dpi(dpi) {}
    void write(const CanvasPages &pages, const QString &fileName) override;

private:
    int m_page;
    double m_dpi;
};
