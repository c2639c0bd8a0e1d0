#pragma once

#include "PageExporter.h"

class QPageLayout;
class QSizeF;

// The sheet a page of `twips` (width x height as laid out) is printed on,
// by the PDF and by a printer alike: a named size where one matches the
// page within half a millimetre (the paper code's own first), else a size
// of its own in points; turned where the page is wider than high; no
// margins. paperCode is the printer paper code the page was set up with,
// 0 for none.
QPageLayout sheetLayout(const QSizeF &twips, int paperCode = 0);

// PDF: vector text with the fonts embedded, one PDF page per page, each the
// page's true size.
class PdfExporter : public PageExporter {
public:
    void write(const CanvasPages &pages, const QString &fileName) override;
};

// Pages first..last (from 0) as a PDF on the layout and resolution given,
// its text layer mended to the characters drawn (see PdfUnicode.h). The
// printer's PDF output goes through here too: Qt's own would copy 月 as ⽉.
void writePdfPages(const CanvasPages &pages, int first, int last, const QPageLayout &layout, int resolution,
                   const QString &title, const QString &fileName);

// PNG of one page.
class PngExporter : public PageExporter {
public:
    explicit PngExporter(int page = 0, double dpi = 150) : m_page(page), m_dpi(dpi) {}
    void write(const CanvasPages &pages, const QString &fileName) override;

private:
    int m_page;
    double m_dpi;
};
