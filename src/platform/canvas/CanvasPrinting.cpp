#include "CanvasPrinting.h"

#include "CanvasPainter.h"
#include "PageCheck.h"
#include "PaintedExporters.h"
#include "PrinterBins.h"
#include "platform/base/HugePages.h"
#include "platform/ui/Messages.h"
#include "platform/ui/OutputGate.h"

#include <QDialogButtonBox>
#include <QDir>
#include <QFileInfo>
#include <QLineEdit>
#include <QPageLayout>
#include <QPageSize>
#include <QPainter>
#include <QPrintDialog>
#include <QPrintEngine>
#include <QPrinter>
#include <QPrinterInfo>
#include <QStringList>

#include <algorithm>
#include <cmath>
#include <optional>

namespace {

// The key under which Qt's CUPS engine takes job options (name, value, ...).
const auto kCupsOptions = QPrintEngine::PrintEnginePropertyKey(0xfe00);

constexpr double kHalfMm = 72.0 / 25.4 / 2;

// Sets a job option, replacing one of the same name; an empty value takes it
// out.
void setCupsOption(QPrinter &printer, const QString &name, const QString &value)
{
    QStringList options = printer.printEngine()->property(kCupsOptions).toStringList();
    for (qsizetype at = 0; at + 1 < options.size(); at += 2) {
        if (options[at] != name)
            continue;
        if (value.isEmpty())
            options.remove(at, 2);
        else
            options[at + 1] = value;
        printer.printEngine()->setProperty(kCupsOptions, options);
        return;
    }
    if (value.isEmpty())
        return;
    options << name << value;
    printer.printEngine()->setProperty(kCupsOptions, options);
}

QString cupsOption(const QPrinter &printer, const QString &name)
{
    const QStringList options = printer.printEngine()->property(kCupsOptions).toStringList();
    for (qsizetype at = 0; at + 1 < options.size(); at += 2)
        if (options[at] == name)
            return options[at + 1];
    return QString();
}

void chooseBin(QPrinter &printer, int code)
{
    for (const PrinterBin &bin : systemPrinterBins(printer.printerName())) {
        if (bin.code == code) {
            setCupsOption(printer, QStringLiteral("media-source"), bin.keyword);
            return;
        }
    }
}

// The laid-out page in points, upright (narrow side first), and whether it
// was laid out turned.
QSizeF uprightPoints(const CanvasPages &pages, bool *wide)
{
    const double w = std::max(1.0, pages.pageSize.width() / TwipsPerPoint);
    const double h = std::max(1.0, pages.pageSize.height() / TwipsPerPoint);
    if (wide)
        *wide = w > h;
    return w > h ? QSizeF(h, w) : QSizeF(w, h);
}

QSizeF upright(const QSizeF &s)
{
    return s.width() > s.height() ? s.transposed() : s;
}

// The page on a sheet of `size`, turned where the page was laid out wider
// than the sheet is defined.
QPageLayout layoutOn(const QPageSize &size, bool wide)
{
    const QSizeF defined = size.size(QPageSize::Point);
    const bool definedWide = defined.width() > defined.height();
    QPageLayout layout(size, wide != definedWide ? QPageLayout::Landscape : QPageLayout::Portrait,
                       QMarginsF(0, 0, 0, 0));
    layout.setMode(QPageLayout::FullPageMode);
    return layout;
}

// The sheet a printer takes the pages on, and for a size of the page's own
// on a print queue, the PageSize option that holds the queue to it.
struct PrinterSheet {
    QPageLayout layout;
    QString pageSizeOption;
};

// The pages' ink as uprightPoints turns the page, in points.
QRectF uprightInk(const CanvasPages &pages, bool wide)
{
    const QRectF ink = inkBounds(pages);
    if (ink.isNull())
        return ink;
    const QRectF points(ink.topLeft() / TwipsPerPoint, ink.size() / TwipsPerPoint);
    return wide ? QRectF(points.top(), points.left(), points.height(), points.width()) : points;
}

// The queue's papers as it feeds them, upright, in points: Qt gives a paper
// of a standard name the standard size, the queue's description may not.
QList<QSizeF> queueSheets(const QPrinter &printer, const QList<QPageSize> &papers)
{
    const QHash<QString, QSizeF> fed = systemPaperSizes(printer.printerName());
    QList<QSizeF> sheets;
    for (const QPageSize &size : papers)
        sheets << upright(fed.value(size.key(), QSizeF(size.sizePoints())));
    return sheets;
}

// A printer that writes a PDF file takes any sheet: the page's own, as 另存
// PDF writes it. A print queue takes a paper it has, by its own name, where
// one is the page within half a millimetre either way round; else, where it
// takes sizes of the user's and the page lies in its range, the page's
// exact size. It is told that size by PageSize in points: CUPS matches a
// size given as media to the nearest paper it knows within almost 2 mm (B4
// 25.0 x 35.4 cm came out on ISO B4, 708 x 1000 pt against 709 x 1003) and
// lays the page on that sheet. Else a paper a little larger, or a little
// smaller where the pages' ink stays on it wherever the queue lays the page
// on it. None of these: no sheet.
std::optional<PrinterSheet> printerSheet(const QPrinter &printer, const CanvasPages &pages)
{
    if (printer.outputFormat() == QPrinter::PdfFormat) {
        QPageLayout layout = sheetLayout(pages.pageSize, pages.paperSize);
        layout.setMode(QPageLayout::FullPageMode);
        return PrinterSheet{layout, QString()};
    }
    bool wide = false;
    const QSizeF page = uprightPoints(pages, &wide);
    const QPrinterInfo queue = QPrinterInfo::printerInfo(printer.printerName());
    if (queue.isNull())
        return std::nullopt;
    const QList<QPageSize> papers = queue.supportedPageSizes();
    const QList<QSizeF> sheets = queueSheets(printer, papers);
    if (const int at = sheetForPage(sheets, page, false); at >= 0)
        return PrinterSheet{layoutOn(papers[at], wide), QString()};
    if (queue.supportsCustomPageSizes()) {
        const QSizeF least = upright(queue.minimumPhysicalPageSize().size(QPageSize::Point));
        const QSizeF most = upright(queue.maximumPhysicalPageSize().size(QPageSize::Point));
        if (page.width() >= least.width() - kHalfMm && page.height() >= least.height() - kHalfMm
            && !(most.width() > 0 && page.width() > most.width() + kHalfMm)
            && !(most.height() > 0 && page.height() > most.height() + kHalfMm)) {
            const QPageSize own(page, QPageSize::Point, QString(), QPageSize::ExactMatch);
            return PrinterSheet{layoutOn(own, wide), QStringLiteral("Custom.%1x%2")
                                                         .arg(QString::number(page.width(), 'f', 2),
                                                              QString::number(page.height(), 'f', 2))};
        }
    }
    // A paper a little larger takes the page unscaled, the rest of it blank;
    // one a little smaller where nothing printed falls off its edge. The
    // pages' ink is measured only when no larger paper takes them.
    int at = sheetForPage(sheets, page, true);
    if (at < 0 && sheetForPage(sheets, page, true, QRectF()) >= 0)
        at = sheetForPage(sheets, page, true, uprightInk(pages, wide));
    if (at >= 0)
        return PrinterSheet{layoutOn(papers[at], wide), QString()};
    return std::nullopt;
}

// The queue's paper nearest the page within the slack, its ink aside: the
// one a refusal for ink off its edge names; empty when there is none.
QSizeF nearSheet(const QPrinter &printer, const CanvasPages &pages)
{
    if (printer.outputFormat() != QPrinter::NativeFormat)
        return {};
    const QPrinterInfo queue = QPrinterInfo::printerInfo(printer.printerName());
    if (queue.isNull())
        return {};
    const QList<QSizeF> sheets = queueSheets(printer, queue.supportedPageSizes());
    const int at = sheetForPage(sheets, uprightPoints(pages, nullptr), true, QRectF());
    return at >= 0 ? sheets[at] : QSizeF();
}

} // namespace

int sheetForPage(const QList<QSizeF> &sheets, const QSizeF &page, bool slack, std::optional<QRectF> ink)
{
    if (!ink)
        ink = QRectF(QPointF(0, 0), page);
    // Within a hundredth of a point the ink is on the sheet: sizes given in
    // whole points and twips meet there.
    constexpr double onSheet = 0.01;
    // A queue may centre the page on a smaller sheet, or lay it from the
    // sheet's lower left corner, or its upper left: each edge of the page
    // may be the one cut, by all the sheet lacks that way. The ink keeps
    // that much from both edges.
    const auto keepsClear = [&](double lacks, double from, double to, double along) {
        return lacks <= 0 || (from >= lacks - onSheet && to <= along - lacks + onSheet);
    };
    const double most = kSheetSlackMm * 72.0 / 25.4;
    int best = -1;
    double bestOff = 0;
    for (int i = 0; i < sheets.size(); ++i) {
        const QSizeF has = upright(sheets[i]);
        const double wider = has.width() - page.width(), higher = has.height() - page.height();
        if (std::abs(wider) <= kHalfMm && std::abs(higher) <= kHalfMm)
            return i;
        if (!slack || std::abs(wider) > most || std::abs(higher) > most)
            continue;
        if (!ink->isNull()
            && (!keepsClear(-wider, ink->left(), ink->right(), page.width())
                || !keepsClear(-higher, ink->top(), ink->bottom(), page.height())))
            continue;
        // The nearest; of two as near, the smaller.
        const double off = std::max(std::abs(wider), std::abs(higher));
        if (best < 0 || off < bestOff
            || (off == bestOff && has.width() * has.height() < sheets[best].width() * sheets[best].height())) {
            best = i;
            bestOff = off;
        }
    }
    return best;
}

QRectF inkBounds(const CanvasPages &pages)
{
    QRectF bounds;
    const auto reach = [&](const QRectF &r) { bounds = bounds.isNull() ? r : bounds.united(r); };
    const auto pen = [](const PageItem &item) { return std::max(1.0, item.lineWeight) * TwipsPerLineWeight / 2; };
    for (const CanvasPage &page : pages.pages)
        for (const PageItem &item : page.items) {
            switch (item.kind) {
            case PageItemKind::Text:
                if (item.backStyle != CanvasBackStyle::Transparent)
                    reach(item.rect.normalized());
                if (!item.blankField && std::any_of(item.text.cbegin(), item.text.cend(), [](QChar c) { return !c.isSpace(); }))
                    reach(pagecheck::printedBox(item));
                break;
            case PageItemKind::Line: {
                const double half = pen(item);
                reach(QRectF(item.line.p1(), item.line.p2()).normalized().adjusted(-half, -half, half, half));
                break;
            }
            case PageItemKind::Shape: {
                const double half = pen(item);
                reach(item.rect.normalized().adjusted(-half, -half, half, half));
                break;
            }
            }
        }
    return bounds;
}

void setUpPrinter(QPrinter &printer, const CanvasPages &pages)
{
    printer.setDocName(pages.caption);
    const std::optional<PrinterSheet> sheet = printerSheet(printer, pages);
    if (printer.outputFormat() == QPrinter::NativeFormat)
        setCupsOption(printer, QStringLiteral("PageSize"), sheet ? sheet->pageSizeOption : QString());
    if (!sheet)
        return; // the printer keeps its paper; printerHasSheet says no
    // A layout given replaces the printer's mode too: full-page mode after it.
    printer.setPageLayout(sheet->layout);
    printer.setFullPage(true);
}

bool printerHasSheet(const QPrinter &printer, const CanvasPages &pages)
{
    const std::optional<PrinterSheet> want = printerSheet(printer, pages);
    if (!want || !printer.fullPage())
        return false;
    const QPageLayout has = printer.pageLayout();
    const QSizeF a = has.fullRect(QPageLayout::Point).size(), b = want->layout.fullRect(QPageLayout::Point).size();
    if (std::abs(a.width() - b.width()) > kHalfMm || std::abs(a.height() - b.height()) > kHalfMm)
        return false;
    if (printer.outputFormat() == QPrinter::PdfFormat)
        return true;
    // A queue gets its paper by its own name, or the page's size in points
    // by PageSize, which holds whatever name Qt matched the size to.
    if (cupsOption(printer, QStringLiteral("PageSize")) != want->pageSizeOption)
        return false;
    return !want->pageSizeOption.isEmpty() || has.pageSize().key() == want->layout.pageSize().key();
}

QString printerSheetRefusal(const QPrinter &printer, const CanvasPages &pages)
{
    if (printerHasSheet(printer, pages))
        return QString();
    const auto cm = [](double twips) { return QString::number(twips / TwipsPerCm, 'f', 1); };
    // No paper takes it, but one within the slack would where the page's
    // ink did not run off its edge: a wider margin mends it.
    if (const QSizeF near = printerSheet(printer, pages) ? QSizeF() : nearSheet(printer, pages); near.isValid()) {
        const QSizeF sheet = pages.pageSize.width() > pages.pageSize.height() ? near.transposed() : near;
        return QStringLiteral("打印机“%1”的纸张（%4 x %5厘米）比报表的纸张（%2 x %3厘米）略小，报表边上印的内容会落到纸外，"
                              "没有打印。请在对话框中加大页边距，或换一台打印机，或改选它有的纸张。")
            .arg(printer.printerName(), cm(pages.pageSize.width()), cm(pages.pageSize.height()),
                 cm(sheet.width() * TwipsPerPoint), cm(sheet.height() * TwipsPerPoint));
    }
    return QStringLiteral("打印机“%1”不能用报表的纸张（%2 x %3厘米），没有打印。请换一台打印机，或在对话框中改选它有的纸张。")
        .arg(printer.printerName(), cm(pages.pageSize.width()), cm(pages.pageSize.height()));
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

QString printFileTarget(const QString &typed)
{
    // As the dialog sets up the printer when it is accepted: the name as
    // typed, and a relative one in the home folder, whatever the current
    // folder is.
    if (QDir::isRelativePath(typed))
        return QDir::homePath() + QLatin1Char('/') + typed;
    return typed;
}

void gateFilePrinting(QPrintDialog &dialog)
{
    auto *buttons = dialog.findChild<QDialogButtonBox *>();
    auto *file = dialog.findChild<QLineEdit *>(QStringLiteral("filename"));
    if (!buttons || !file)
        return;
    // Qt's own check of the file opens it for appending, a second
    // descriptor that drops the engine's locks when the file is the school's
    // database, and asks in words of its own: the file passes the program's
    // gate instead, and a printer keeps Qt's checks.
    QObject::disconnect(buttons, SIGNAL(accepted()), &dialog, static_cast<const char *>(nullptr));
    QObject::connect(buttons, &QDialogButtonBox::accepted, &dialog, [&dialog, file] {
        if (!file->isEnabled() || file->text().trimmed().isEmpty()) {
            QMetaObject::invokeMethod(&dialog, "_q_checkFields"); // Qt names what is wrong
            return;
        }
        // Qt's check reads a relative name in the current folder; the file
        // written is the one the gate judges.
        const QString path = printFileTarget(file->text());
        if (QFileInfo(path).isDir())
            msgError(QStringLiteral("“%1”是一个文件夹，不能打印到它上面。请您另换一个文件名字!")
                         .arg(QDir::toNativeSeparators(path)));
        else if (const QString admitted = admitOutput(path); !admitted.isEmpty()) {
            // The printer writes the file judged, not a link that could
            // lead elsewhere by then.
            file->setText(admitted);
            dialog.accept();
        }
    });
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
    gateFilePrinting(dialog);
    if (dialog.exec() != QDialog::Accepted)
        return false;
    // The dialog may have put another paper in (its page set-up, or the
    // printer chosen there): the pages go on the sheet they were laid out on,
    // or nowhere.
    setUpPrinter(printer, pages);
    if (const QString refusal = printerSheetRefusal(printer, pages); !refusal.isEmpty()) {
        msgError(refusal);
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
