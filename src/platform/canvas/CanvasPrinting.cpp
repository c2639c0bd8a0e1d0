#include "CanvasPrinting.h"

#include "CanvasPainter.h"
#include "PaintedExporters.h"
#include "PrinterBins.h"
#include "platform/base/HugePages.h"
#include "platform/ui/Messages.h"

#include <QPageLayout>
#include <QPageSize>
#include <QPainter>
#include <QPrintDialog>
#include <QPrintEngine>
#include <QPrinter>
#include <QPrinterInfo>
#include <QStringList>

namespace {

// The key under which Qt's CUPS engine takes job options (name, value, ...).
const auto kCupsOptions = QPrintEngine::PrintEnginePropertyKey(0xfe00);

void chooseBin(QPrinter &printer, int code)
{
    for (const PrinterBin &bin : systemPrinterBins(printer.printerName())) {
        if (bin.code != code)
            continue;
        QStringList options = printer.printEngine()->property(kCupsOptions).toStringList();
        const qsizetype at = options.indexOf(QStringLiteral("media-source"));
        if (at >= 0 && at % 2 == 0 && at + 1 < options.size())
            options[at + 1] = bin.keyword;
        else
            options << QStringLiteral("media-source") << bin.keyword;
        printer.printEngine()->setProperty(kCupsOptions, options);
        return;
    }
}

} // namespace

void setUpPrinter(QPrinter &printer, const CanvasPages &pages)
{
    const QSizeF twips = pages.pageSize;
    const QSizeF points(std::max(1.0, twips.width() / TwipsPerPoint), std::max(1.0, twips.height() / TwipsPerPoint));
    QPageSize size;
    QPageLayout::Orientation orientation = pages.orientation == 2 ? QPageLayout::Landscape : QPageLayout::Portrait;
    const QPageSize::PageSizeId id = QPageSize::id(pages.paperSize);
    if (pages.paperSize != 255 && id != QPageSize::Custom) {
        size = QPageSize(id);
    } else {
        const bool wide = points.width() > points.height();
        size = QPageSize(wide ? points.transposed() : points, QPageSize::Point, QString(), QPageSize::ExactMatch);
        orientation = wide ? QPageLayout::Landscape : QPageLayout::Portrait;
    }
    printer.setFullPage(true);
    printer.setPageLayout(QPageLayout(size, orientation, QMarginsF(0, 0, 0, 0)));
    printer.setDocName(pages.caption);
}

bool printCanvasPages(QPrinter &printer, const CanvasPages &pages, int from, int to)
{
    if (pages.count() == 0)
        return true;
    if (from <= 0 || from > pages.count())
        from = 1;
    if (to <= 0 || to > pages.count())
        to = pages.count();
    // A printer that writes a PDF file gets the PDF 另存 writes: Qt's
    // printer would give shared CJK glyphs their radicals' code points in
    // the text layer (月 copied as ⽉).
    if (printer.outputFormat() == QPrinter::PdfFormat && !printer.outputFileName().isEmpty()) {
        writePdfPages(pages, from - 1, to - 1, printer.pageLayout(), printer.resolution(), printer.docName(),
                      printer.outputFileName());
        return true;
    }
    keepLargeBlocksOnHeap(); // print jobs are PDF too
    QPainter painter;
    if (!painter.begin(&printer))
        return false;
    const double scale = printer.resolution() / TwipsPerInch;
    CanvasPagePainter pagePainter;
    for (int p = from; p <= to; ++p) {
        if (p > from && !printer.newPage())
            return false;
        painter.resetTransform();
        painter.scale(scale, scale);
        pagePainter.paint(painter, pages, p - 1);
    }
    return painter.end();
}

bool printWithDialog(const CanvasPages &pages, QWidget *parent, int currentPage)
{
    if (QPrinterInfo::availablePrinterNames().isEmpty()) {
        msgInfo(QStringLiteral("请安装打印机的驱动程序."));
        return false;
    }
    QPrinter printer(QPrinter::HighResolution);
    setUpPrinter(printer, pages);
    QPrintDialog dialog(&printer, parent);
    dialog.setMinMax(1, std::max(1, pages.count()));
    dialog.setOption(QAbstractPrintDialog::PrintPageRange, true);
    dialog.setOption(QAbstractPrintDialog::PrintCurrentPage, true);
    if (dialog.exec() != QDialog::Accepted)
        return false;
    chooseBin(printer, pages.paperBin);
    int from = 0, to = 0;
    if (printer.printRange() == QPrinter::PageRange) {
        from = printer.fromPage();
        to = printer.toPage();
    } else if (printer.printRange() == QPrinter::CurrentPage) {
        from = to = currentPage;
    }
    try {
        if (printCanvasPages(printer, pages, from, to))
            return true;
        msgError(QStringLiteral("无法打印到打印机“%1”。").arg(printer.printerName()));
    } catch (const CanvasError &e) {
        msgError(e.message()); // the PDF file could not be written: says which and why
    }
    return false;
}
