// Printing through a real print queue: every paper the report dialog offers,
// both ways round, at 0 cm, is printed on a sheet of the page's own size
// (or a paper of the queue's within 2 mm that its ink stays on), the page neither
// scaled nor cut, or is refused in words that name the
// queue and the page's size. Nothing goes out on another sheet unsaid.
// Needs a queue (see PrintQueue.h); skipped without one.

#include "OfficeConversion.h"
#include "PrintQueue.h"
#include "ReportDialogDriving.h"

#include "platform/canvas/CanvasPrinting.h"
#include "platform/canvas/PaintedExporters.h"

#include <QComboBox>
#include <QFile>
#include <QLineEdit>
#include <QPageSize>
#include <QPrinter>
#include <QPrinterInfo>
#include <QRadioButton>
#include <QRegularExpression>
#include <QStandardPaths>

#include <cmath>

namespace {

constexpr double kHalfMm = 72.0 / 25.4 / 2;

// What the first page draws, in points, as Ghostscript measures it (clipped
// to the sheet); empty when unread.
QRectF inkBox(const QString &pdf)
{
    QProcess p;
    p.start(QStringLiteral("gs"), {QStringLiteral("-q"), QStringLiteral("-dNOPAUSE"), QStringLiteral("-dBATCH"),
                                   QStringLiteral("-dSAFER"), QStringLiteral("-dLastPage=1"),
                                   QStringLiteral("-sDEVICE=bbox"), pdf});
    waitToEnd(p);
    static const QRegularExpression box(
        QStringLiteral("%%HiResBoundingBox:\\s*([-\\d.]+)\\s+([-\\d.]+)\\s+([-\\d.]+)\\s+([-\\d.]+)"));
    const auto m = box.match(QString::fromUtf8(p.readAllStandardError() + p.readAllStandardOutput()));
    if (!m.hasMatch())
        return {};
    return QRectF(QPointF(m.captured(1).toDouble(), m.captured(2).toDouble()),
                  QPointF(m.captured(3).toDouble(), m.captured(4).toDouble()));
}

// The same size within `tolerance` points, or the same turned.
bool sameEitherWay(const QSizeF &a, const QSizeF &b, double tolerance)
{
    const auto near = [&](const QSizeF &x) {
        return std::abs(x.width() - b.width()) <= tolerance && std::abs(x.height() - b.height()) <= tolerance;
    };
    return near(a) || near(a.transposed());
}

QSizeF upright(const QSizeF &s)
{
    return s.width() > s.height() ? s.transposed() : s;
}

// The queue's papers in points, as its list gives them.
QList<QSizeF> queueSheets(const QPrinterInfo &queue)
{
    QList<QSizeF> sheets;
    for (const QPageSize &size : queue.supportedPageSizes())
        sheets << size.size(QPageSize::Point);
    return sheets;
}

std::string sizeText(const QSizeF &s)
{
    return QStringLiteral("%1 x %2 pt").arg(s.width(), 0, 'f', 1).arg(s.height(), 0, 'f', 1).toStdString();
}

struct PrintingOnAQueue : PreviewedReports {};

} // namespace

TEST_F(PrintingOnAQueue, EveryPaperOnItsOwnSheetOrRefusedInWords)
{
    const PrintQueue queue = PrintQueue::fromEnvironment();
    if (!queue.ready())
        GTEST_SKIP() << "no print queue named by TALLYRA_PRINT_QUEUE and TALLYRA_PRINT_QUEUE_OUT";
    ASSERT_FALSE(QStandardPaths::findExecutable(QStringLiteral("gs")).isEmpty()) << "a queue's filters need Ghostscript";
    const QPrinterInfo takes = QPrinterInfo::printerInfo(queue.name);
    ASSERT_FALSE(takes.isNull()) << queue.name.toStdString() << " is no queue";
    int printed = 0, refused = 0;
    withReportDialog(u("mnu_ScoresRpt"), [&](ReportDialogFrame &d) {
        chooseAsUser(d);
        QStringList papers;
        for (int i = 0; i < d.cmbZhiZhangType->count(); ++i)
            papers << d.cmbZhiZhangType->itemText(i);
        for (const QString &paper : papers)
            for (const int way : {0, 1}) {
                const int at = d.cmbZhiZhangType->findText(paper);
                d.cmbZhiZhangType->setCurrentIndex(at);
                Q_EMIT d.cmbZhiZhangType->activated(at);
                d.opt[way]->click();
                for (QLineEdit *box : {d.txtLeft, d.txtRight, d.txtTop, d.txtBottom})
                    box->setText(u("0"));
                const std::string who = paper.toStdString() + (way ? " landscape" : " portrait");
                ui->messages.clear();
                const int before = shown;
                d.CmdPreview_Click();
                ASSERT_EQ(shown, before + 1) << who << ": " << ui->texts().join(u("|")).toStdString();
                const QSizeF page(previewed.pageSize.width() / TwipsPerPoint, previewed.pageSize.height() / TwipsPerPoint);

                QPrinter printer(QPrinter::HighResolution);
                printer.setPrinterName(queue.name);
                ASSERT_EQ(printer.outputFormat(), QPrinter::NativeFormat) << queue.name.toStdString() << " is no queue";
                setUpPrinter(printer, previewed);
                if (const QString refusal = printerSheetRefusal(printer, previewed); !refusal.isEmpty()) {
                    ++refused;
                    const QString cm = u("%1 x %2厘米").arg(previewed.pageSize.width() / TwipsPerCm, 0, 'f', 1)
                                           .arg(previewed.pageSize.height() / TwipsPerCm, 0, 'f', 1);
                    EXPECT_TRUE(refusal.contains(u("“") + queue.name + u("”")) && refusal.contains(cm)
                                && refusal.contains(u("没有打印")))
                        << who << ": " << refusal.toStdString();
                    // Only a queue that takes no size of the page's own may refuse it.
                    const QSizeF least = takes.minimumPhysicalPageSize().size(QPageSize::Point);
                    const QSizeF most = takes.maximumPhysicalPageSize().size(QPageSize::Point);
                    EXPECT_FALSE(takes.supportsCustomPageSizes()
                                 && std::min(page.width(), page.height()) >= std::min(least.width(), least.height())
                                 && std::max(page.width(), page.height()) <= std::min(most.width(), most.height()))
                        << who << ": refused by a queue that takes sizes of the user's from " << sizeText(least)
                        << " to " << sizeText(most);
                    // Nor one with a paper no smaller than the page and a
                    // few millimetres larger at most.
                    EXPECT_EQ(sheetForPage(queueSheets(takes), upright(page), true), -1)
                        << who << ": refused by a queue with a paper that holds it";
                    std::printf("refused %s: %s\n", who.c_str(), refusal.toStdString().c_str());
                    continue;
                }
                const QString got = queue.printed([&] { return printCanvasPages(printer, previewed, 1, 1); });
                ASSERT_FALSE(got.isEmpty()) << who << ": the queue wrote no PDF";
                ++printed;
                // The page's own sheet, or a paper of the queue's within
                // 2 mm that takes it unscaled, its ink on the paper.
                const QSizeF sheet = pdfPageSize(got);
                const QRectF laid = inkBounds(previewed);
                const QRectF ink(laid.topLeft() / TwipsPerPoint, laid.size() / TwipsPerPoint);
                const QRectF turned(ink.top(), ink.left(), ink.height(), ink.width());
                EXPECT_TRUE(sheetForPage({sheet}, upright(page), true, page.width() > page.height() ? turned : ink) == 0)
                    << who << ": the queue printed on " << sizeText(sheet) << " a page of " << sizeText(page);

                // The page as 另存 PDF draws it, and as the queue drew it: a
                // page scaled to another sheet, or cut by one, draws less.
                const QString saved = QDir(out).filePath(u("另存.pdf"));
                writePdfPages(previewed, 0, 0, sheetLayout(previewed.pageSize, previewed.paperSize), 600, previewed.caption,
                              saved);
                const QRectF want = inkBox(saved), drawn = inkBox(got);
                ASSERT_FALSE(want.isEmpty()) << who;
                EXPECT_TRUE(sameEitherWay(drawn.size(), want.size(), kHalfMm))
                    << who << ": drawn on " << sizeText(drawn.size()) << " of the queue's sheet, "
                    << sizeText(want.size()) << " of the page";
                std::printf("printed %s: page %s, queue %s\n", who.c_str(), sizeText(page).c_str(), sizeText(sheet).c_str());
                QFile::remove(got);
            }
    });
    std::printf("%d printed, %d refused\n", printed, refused);
    EXPECT_GT(printed + refused, 0);
}
