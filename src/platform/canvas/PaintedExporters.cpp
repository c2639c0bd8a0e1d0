#include "PaintedExporters.h"

#include "CanvasFiles.h"
#include "CanvasFonts.h"
#include "CanvasPainter.h"
#include "PdfDeflate.h"
#include "PdfUnicode.h"

#include "platform/base/HugePages.h"

#include <QBuffer>
#include <QImage>
#include <QPageLayout>
#include <QPageSize>
#include <QPainter>
#include <QPdfWriter>

namespace {

constexpr int kPdfDpi = 1200;

QPageLayout pdfLayout(const QSizeF &twips)
{
    // Page sizes are kept portrait; a wider page is the turned one.
    const double w = std::max(1.0, twips.width() / TwipsPerPoint);
    const double h = std::max(1.0, twips.height() / TwipsPerPoint);
    const bool wide = w > h;
    const QPageSize size(wide ? QSizeF(h, w) : QSizeF(w, h), QPageSize::Point, QString(), QPageSize::ExactMatch);
    return QPageLayout(size, wide ? QPageLayout::Landscape : QPageLayout::Portrait, QMarginsF(0, 0, 0, 0));
}

} // namespace

void writePdfPages(const CanvasPages &pages, int first, int last, const QPageLayout &layout, int resolution,
                   const QString &title, const QString &fileName)
{
    OutputFile out(fileName); // fails early on a folder that is not there
    keepLargeBlocksOnHeap();  // the page buffers, where the program did not set it at start
    first = std::max(first, 0);
    last = std::min(last, pages.count() - 1);
    QBuffer buffer;
    buffer.open(QIODevice::WriteOnly);
    {
        const FastPdfDeflate fast; // the page streams and fonts
        QPdfWriter pdf(&buffer);
        pdf.setResolution(resolution);
        pdf.setTitle(title);
        pdf.setCreator(QStringLiteral("Tallyra"));
        pdf.setPageLayout(layout);
        QPainter painter;
        if (!painter.begin(&pdf))
            throw CanvasError(fileWriteError(fileName, QString()));
        CanvasPagePainter pagePainter;
        for (int i = first; i <= last; ++i) {
            if (i > first)
                pdf.newPage();
            painter.resetTransform();
            painter.scale(double(resolution) / TwipsPerInch, double(resolution) / TwipsPerInch);
            pagePainter.paint(painter, pages, i);
        }
        painter.end();
        logFastPdfDeflateOnce(fast.tookEffect());
    }
    PdfDrawnText drawn;
    const CanvasFont *lastFont = nullptr;
    QFont font;
    for (int i = first; i <= last; ++i) {
        for (const PageItem &item : pages.pages[size_t(i)].items) {
            if (item.kind != PageItemKind::Text || item.text.isEmpty())
                continue;
            if (!lastFont || !(*lastFont == item.font))
                font = paintingFont(item.font);
            lastFont = &item.font;
            drawn.add(font, item.text);
        }
    }
    out.write(repairPdfToUnicode(buffer.data(), drawn));
    out.commit();
}

void PdfExporter::write(const CanvasPages &pages, const QString &fileName)
{
    writePdfPages(pages, 0, pages.count() - 1, pdfLayout(pages.pageSize), kPdfDpi, pages.caption, fileName);
}

void PngExporter::write(const CanvasPages &pages, const QString &fileName)
{
    if (m_page < 0 || m_page >= pages.count())
        throw CanvasError(QStringLiteral("无法写入文件“%1”：报表没有第 %2 页").arg(fileName, QString::number(m_page + 1)));
    const QImage image = renderCanvasPage(pages, m_page, m_dpi);
    OutputFile out(fileName);
    if (image.isNull() || !image.save(&out.device(), "PNG"))
        throw CanvasError(fileWriteError(fileName, QString()));
    out.commit();
}
