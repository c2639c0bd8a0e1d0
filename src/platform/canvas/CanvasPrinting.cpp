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
    // A layout given replaces the printer's mode too: full-page mode after it.
    QPageLayout sheet = sheetLayout(pages.pageSize, pages.paperSize);
    sheet.setMode(QPageLayout::FullPageMode);
    printer.setPageLayout(sheet);
    printer.setFullPage(true);
    printer.setDocName(pages.caption);
}

bool printerHasSheet(const QPrinter &printer, const CanvasPages &pages)
{
    const QPageLayout want = sheetLayout(pages.pageSize, pages.paperSize);
    const QPageLayout has = printer.pageLayout();
    return printer.fullPage() && has.fullRectPoints().size() == want.fullRectPoints().size();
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
    // The dialog may have put another paper in (its page set-up, or the
    // printer chosen there): the pages go on the sheet they were laid out on,
    // or nowhere.
    setUpPrinter(printer, pages);
    if (!printerHasSheet(printer, pages)) {
        const auto cm = [](double twips) { return QString::number(twips / TwipsPerCm, 'f', 1); };
        msgError(QStringLiteral("打印机“%1”不能用报表的纸张（%2 x %3厘米），没有打印。请换一台打印机，或在对话框中改选它有的纸张。")
                     .arg(printer.printerName(), cm(pages.pageSize.width()), cm(pages.pageSize.height())));
        return false;
    }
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
