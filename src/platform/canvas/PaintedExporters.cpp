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
#include <QTemporaryDir>

#include <cmath>
#include <memory>
#include <new>
#include <optional>

namespace {

constexpr int kPdfDpi = 1200;

// A named size that is the upright sheet of `points` within half a
// millimetre, as a printer and a PDF get it (in whole points).
bool sameSheet(QPageSize::PageSizeId id, const QSizeF &points)
{
    if (id == QPageSize::Custom)
        return false;
    const QSizeF named = QSizeF(QPageSize::sizePoints(id));
    const QSizeF upright = named.width() > named.height() ? named.transposed() : named;
    constexpr double halfMm = 72.0 / 25.4 / 2;
    return std::abs(upright.width() - points.width()) <= halfMm && std::abs(upright.height() - points.height()) <= halfMm;
}

} // namespace

QPageLayout sheetLayout(const QSizeF &twips, int paperCode)
{
    // Page sizes are kept portrait; a wider page is the turned one.
    const double w = std::max(1.0, twips.width() / TwipsPerPoint);
    const double h = std::max(1.0, twips.height() / TwipsPerPoint);
    const bool wide = w > h;
    const QSizeF points = wide ? QSizeF(h, w) : QSizeF(w, h);
    // A printer knows a named sheet by its name; one of the page's own size
    // is the only other that takes the page as it was laid out.
    QPageSize size;
    const QPageSize::PageSizeId coded = paperCode > 0 ? QPageSize::id(paperCode) : QPageSize::Custom;
    if (sameSheet(coded, points)) {
        size = QPageSize(coded);
    } else {
        for (int i = 0; i <= int(QPageSize::LastPageSize) && !size.isValid(); ++i)
            if (sameSheet(QPageSize::PageSizeId(i), points))
                size = QPageSize(QPageSize::PageSizeId(i));
    }
    if (!size.isValid())
        size = QPageSize(points, QPageSize::Point, QString(), QPageSize::ExactMatch);
    // A named size defined wider than high is turned by its orientation too.
    const QSizeF defined = size.size(QPageSize::Point);
    const bool definedWide = defined.width() > defined.height();
    return QPageLayout(size, wide != definedWide ? QPageLayout::Landscape : QPageLayout::Portrait, QMarginsF(0, 0, 0, 0));
}

namespace {

// The PDF of pages first..last, its text layer mended.
QByteArray pdfOfPages(const CanvasPages &pages, int first, int last, const QPageLayout &layout, int resolution,
                      const QString &title, const QString &fileName)
{
    keepLargeBlocksOnHeap(); // the page buffers, where the program did not set it at start
    first = std::max(first, 0);
    last = std::min(last, pages.count() - 1);
    QBuffer buffer;
    buffer.open(QIODevice::WriteOnly);
    PdfDrawnText drawn;
    {
        const FastPdfDeflate fast; // the page streams and fonts
        QPdfWriter pdf(&buffer);
        pdf.setResolution(resolution);
        pdf.setTitle(title);
        pdf.setCreator(QStringLiteral("Tallyra"));
        pdf.setPageLayout(layout);
        // The engine writes a page out as the next begins or the painter
        // ends. Where memory runs out there, the painter stays active and
        // its destructor would write again, throwing out of a destructor
        // and ending the program: a painter that failed is let go unended,
        // and the failure goes on to the caller.
        auto painter = std::make_unique<QPainter>();
        try {
            if (!painter->begin(&pdf))
                throw CanvasError(fileWriteError(fileName, QString()));
            CanvasPagePainter pagePainter;
            pagePainter.setDrawnText(&drawn);
            for (int i = first; i <= last; ++i) {
                if (i > first)
                    pdf.newPage();
                drawn.newPage();
                painter->resetTransform();
                painter->scale(double(resolution) / TwipsPerInch, double(resolution) / TwipsPerInch);
                pagePainter.paint(*painter, pages, i);
            }
            painter->end();
        } catch (...) {
            if (painter->isActive())
                (void)painter.release();
            throw;
        }
        logFastPdfDeflateOnce(fast.tookEffect());
    }
    std::optional<CanvasFont> lastFont;
    QFont font;
    for (int i = first; i <= last; ++i) {
        for (const PageItem &item : pages.pages[size_t(i)].items) {
            if (item.kind != PageItemKind::Text || item.text.isEmpty())
                continue;
            const CanvasFont drawnIn = drawnFont(item.font, item.text);
            if (!lastFont || !(*lastFont == drawnIn))
                font = paintingFont(drawnIn);
            lastFont = drawnIn;
            drawn.add(font, item.text);
        }
    }
    return repairPdfToUnicode(buffer.data(), drawn);
}

} // namespace

void writePdfPages(const CanvasPages &pages, int first, int last, const QPageLayout &layout, int resolution,
                   const QString &title, const QString &fileName)
{
    OutputFile out(fileName); // fails early on a folder that is not there
    out.write(pdfOfPages(pages, first, last, layout, resolution, title, fileName));
    out.commit();
}

void prepareFirstOutput()
{
    static bool prepared = false;
    if (prepared)
        return;
    prepared = true;
    // The faces the reports print in, at the sizes of their tables and
    // titles, with the kinds of text they hold.
    const QString sample = QStringLiteral("高一(3)班 学号G350102200801000305 No.12 成绩98.5 ％（合计）：，。、―～");
    const char *const names[] = {"宋体", "黑体", "楷体"};
    const float sizes[] = {9, 10.5f, 12, 16};
    CanvasPages pages;
    pages.pageSize = QSizeF(11906, 16838);
    CanvasPage page;
    double y = 720;
    for (const char *name : names) {
        for (const bool bold : {false, true}) {
            for (const float size : sizes) {
                PageItem item;
                item.text = sample;
                item.font.Name = QString::fromUtf8(name);
                item.font.Bold = bold;
                item.font.Size = size;
                // As the layout measures a text, so that its faces are ready too.
                MeasuredFace &face = measuredFace(item.font);
                face.advance(sample);
                face.readerAdvance(sample); // the stand-in faces the tables of a document are sized for
                item.rect = QRectF(720, y, 10000, face.pitch);
                y += face.pitch;
                page.items.push_back(item);
            }
        }
    }
    pages.pages.push_back(page);
    // The figures a grade's tables print (scores and totals to the half
    // point, ranks and counts): each is shaped once per process, and a first
    // report would otherwise shape thousands of them that every later one
    // finds measured. About 1 MB of measures.
    QStringList figures;
    figures.reserve(4001);
    for (int n = 0; n <= 3000; ++n)
        figures << QString::number(n);
    for (int n = 0; n < 1000; ++n)
        figures << QString::number(n) + QLatin1String(".5");
    measureTextsAhead(CanvasFont(), figures);
    try {
        pdfOfPages(pages, 0, 0, sheetLayout(pages.pageSize), kPdfDpi, QString(), QString());
        // The other formats' writers once, into a folder that goes with them.
        const QTemporaryDir dir;
        if (dir.isValid()) {
            for (const CanvasFormat format : {CanvasFormat::Xlsx, CanvasFormat::Html, CanvasFormat::Rtf, CanvasFormat::Text})
                makeExporter(format)->write(pages, dir.filePath(QStringLiteral("prepared")));
        }
    } catch (const AppError &) {
        // Only a head start: the first report pays it instead.
    } catch (const std::bad_alloc &e) {
        // Nor is memory too short for it the user's affair yet: the output
        // the user asks for is told of it in words.
        logPassed(e, "the first output was not prepared");
    }
}

void measureTextsAhead(const CanvasFont &font, const QStringList &texts)
{
    MeasuredFace &face = measuredFace(font);
    for (const QString &text : texts) {
        if (text.isEmpty())
            continue;
        face.readGlyphs(text);
        face.advance(text);
        face.readerAdvance(text);
        face.ink(text);
    }
}

void PdfExporter::write(const CanvasPages &pages, const QString &fileName)
{
    writePdfPages(pages, 0, pages.count() - 1, sheetLayout(pages.pageSize, pages.paperSize), kPdfDpi, pages.caption, fileName);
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
