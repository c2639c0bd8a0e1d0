// What the preview prints is what 另存 PDF writes: every report dialog of the
// menus on every paper its list offers, both ways round, printed from the
// preview to a PDF file, and the same pages saved as PDF. And every output
// button gives the one answer the page was judged to have.

#include "ReportDialogDriving.h"
#include "OfficeConversion.h"
#include "PrintQueue.h"

#include "platform/canvas/CanvasPrinting.h"
#include "platform/canvas/PaintedExporters.h"
#include "reports/framework/ReportPage.h"

#include <QComboBox>
#include <QDateTime>
#include <QFile>
#include <QLineEdit>
#include <QPageLayout>
#include <QPrinter>
#include <QProcess>
#include <QRadioButton>
#include <QRegularExpression>
#include <QThread>

#include <array>
#include <map>
#include <cmath>

namespace {

// Every page's size in points, as its /MediaBox gives it, in page order.
std::vector<QSizeF> pdfPageSizes(const QString &pdf)
{
    QFile f(pdf);
    if (!f.open(QIODevice::ReadOnly))
        return {};
    static const QRegularExpression box(QStringLiteral("/MediaBox\\s*\\[\\s*0\\s+0\\s+([\\d.]+)\\s+([\\d.]+)\\s*\\]"));
    std::vector<QSizeF> sizes;
    const QString data = QString::fromLatin1(f.readAll());
    for (auto it = box.globalMatch(data); it.hasNext();) {
        const auto m = it.next();
        sizes.emplace_back(m.captured(1).toDouble(), m.captured(2).toDouble());
    }
    return sizes;
}

QString pdfText(const QString &pdf)
{
    QProcess p;
    p.start(QStringLiteral("pdftotext"), {QStringLiteral("-layout"), pdf, QStringLiteral("-")});
    waitToEnd(p);
    return QString::fromUtf8(p.readAllStandardOutput());
}

std::string sizesText(const std::vector<QSizeF> &sizes)
{
    std::string text;
    for (const QSizeF &s : sizes)
        text += std::to_string(int(std::lround(s.width()))) + "x" + std::to_string(int(std::lround(s.height()))) + " ";
    return text;
}

// The laid-out page's size in whole points, as a PDF gives it.
QSizeF pagePoints(const CanvasPages &pages)
{
    return QSizeF(std::round(pages.pageSize.width() / TwipsPerPoint), std::round(pages.pageSize.height() / TwipsPerPoint));
}

bool sameSheet(const QSizeF &a, const QSizeF &b)
{
    return std::abs(a.width() - b.width()) <= 1 && std::abs(a.height() - b.height()) <= 1;
}

void choosePaper(ReportDialogFrame &d, const QString &paper, int way)
{
    const int at = d.cmbZhiZhangType->findText(paper);
    d.cmbZhiZhangType->setCurrentIndex(at);
    Q_EMIT d.cmbZhiZhangType->activated(at);
    d.opt[way]->click();
}

// The preview's pages printed on a printer that writes a PDF file, set up
// as the preview's print button sets it up.
void printToFile(const CanvasPages &pages, const QString &file)
{
    QPrinter printer(QPrinter::HighResolution);
    printer.setOutputFormat(QPrinter::PdfFormat);
    printer.setOutputFileName(file);
    setUpPrinter(printer, pages);
    ASSERT_TRUE(printerHasSheet(printer, pages));
    ASSERT_TRUE(printCanvasPages(printer, pages));
}

struct ReportPrinting : PreviewedReports {
    // 预览, then its pages printed to a PDF file and 另存 PDF: the same
    // pages, each on the laid-out page's own sheet, with the same text.
    // False when the preview refused the page.
    bool printedAsSaved(ReportDialogFrame &d, const std::string &who)
    {
        QDir(out).removeRecursively();
        QDir().mkpath(out);
        ui->messages.clear();
        const int before = shown;
        d.CmdPreview_Click();
        if (shown == before)
            return false;
        const QString printed = QDir(out).filePath(u("打印.pdf"));
        printToFile(previewed, printed);
        const QString saved = QDir(out).filePath(u("另存.pdf"));
        ui->files = {saved};
        ui->filters = {kPdf};
        d.CmdSaveAS_Click();
        EXPECT_TRUE(ui->last().contains(u("成功保存在"))) << who << ": " << ui->last().toStdString();
        const std::vector<QSizeF> printedSizes = pdfPageSizes(printed), savedSizes = pdfPageSizes(saved);
        EXPECT_EQ(sizesText(printedSizes), sizesText(savedSizes)) << who;
        EXPECT_EQ(int(printedSizes.size()), previewed.count()) << who;
        for (const QSizeF &s : printedSizes)
            if (!sameSheet(s, pagePoints(previewed))) {
                ADD_FAILURE() << who << ": printed on " << sizesText({s}) << "for a page of "
                              << sizesText({pagePoints(previewed)});
                break;
            }
        EXPECT_EQ(pdfText(printed), pdfText(saved)) << who;
        return true;
    }
};

} // namespace

// Every dialog, every paper, both ways, at the dialog's own margins; the
// cases dealt to four parts that run side by side.
struct ReportPrintingPart : ReportPrinting, ::testing::WithParamInterface<int> {};
constexpr int kParts = 4;

TEST_P(ReportPrintingPart, PreviewPrintsWhatSaveAsPdfWritesOnEveryPaper)
{
    int compared = 0, cases = 0;
    for (const QString &command : dialogItems()) {
        withReportDialog(command, [&](ReportDialogFrame &d) {
            chooseAsUser(d);
            const std::string dialog = (command + u(" ") + d.windowTitle()).toStdString();
            QStringList papers;
            for (int i = 0; i < d.cmbZhiZhangType->count(); ++i)
                papers << d.cmbZhiZhangType->itemText(i);
            for (const QString &paper : papers)
                for (const int way : {0, 1}) {
                    if (cases++ % kParts != GetParam())
                        continue;
                    choosePaper(d, paper, way);
                    const std::string who = dialog + " | " + paper.toStdString() + (way ? " landscape" : " portrait");
                    compared += printedAsSaved(d, who) ? 1 : 0;
                }
        });
    }
    EXPECT_GE(compared, 1000 / kParts);
    std::printf("preview printed and compared with 另存 PDF: %d of %d cases\n", compared, cases);
}

INSTANTIATE_TEST_SUITE_P(Parts, ReportPrintingPart, ::testing::Range(0, kParts));

namespace {

// Pages the dialog could not lay out on the paper chosen, laid out on A4
// instead ("已改用A4纸…"): the printer gets A4 too.
struct FellBack {
    const char *command;
    const char *paper;
    int way;
    const char *margin;
};

const FellBack kFellBack[] = {
    {"mnu_ScoresRpt", "Envelope C65(11.4 x 22.9厘米)", 1, "5"},
    {"mnu_ScoresRpt", "Envelope C6(11.4 x 16.2厘米)", 0, "6"},
};

} // namespace

TEST_F(ReportPrinting, AfterTheA4FallbackThePrinterGetsA4)
{
    for (const FellBack &c : kFellBack) {
        const bool report = withReportDialog(u(c.command), [&](ReportDialogFrame &d) {
            chooseAsUser(d);
            choosePaper(d, u(c.paper), c.way);
            for (QLineEdit *box : {d.txtLeft, d.txtRight, d.txtTop, d.txtBottom})
                box->setText(u(c.margin));
            const std::string who = std::string(c.command) + " " + c.paper;
            ASSERT_TRUE(printedAsSaved(d, who)) << who << ": " << ui->texts().join(u("|")).toStdString();
            EXPECT_TRUE(ui->texts().join(u("|")).contains(u("已改用A4纸"))) << who;
            EXPECT_TRUE(sameSheet(pagePoints(previewed), QSizeF(595, 842))) << who;
        });
        EXPECT_TRUE(report) << c.command;
    }
}

namespace {

// Reports whose rows come out whole in a sheet and a text file, on a page
// where the PDF continues them by columns.
struct OneAnswer {
    const char *command;
    const char *paper;
    int way;
    const char *margin;
};

const OneAnswer kOneAnswer[] = {
    {"mnu_ABCDScoreDetail", "A5(14.8 x 21.0厘米)", 1, "5"},
    {"mnu_TwoTestGenZong", "A5(14.8 x 21.0厘米)", 1, "5"},
    {"mnu_ABCDScoreDetail", "A4(21.0 x 29.7厘米)", 0, "5"},
    {"mnu_TwoTestGenZong", "B5(18.2 x 25.7厘米)", 1, "4"},
};

} // namespace

// Each output button of such a dialog writes its file where the preview
// shows the report (or every one refuses it alike), and the sheet and the
// text file hold each student's row once.
TEST_F(ReportPrinting, EveryButtonGivesOneAnswer)
{
    for (const OneAnswer &c : kOneAnswer) {
        const bool report = withReportDialog(u(c.command), [&](ReportDialogFrame &d) {
            chooseAsUser(d);
            choosePaper(d, u(c.paper), c.way);
            for (QLineEdit *box : {d.txtLeft, d.txtRight, d.txtTop, d.txtBottom})
                box->setText(u(c.margin));
            const std::string who = std::string(c.command) + " " + c.paper + (c.way ? " landscape" : "") + " at "
                                    + c.margin + " cm";
            ui->messages.clear();
            const int before = shown;
            d.CmdPreview_Click();
            const QString previewSaid = ui->texts().join(u("|"));
            ASSERT_EQ(shown, before + 1) << who << ": " << previewSaid.toStdString();
            // A name of the grade's roster that the report prints.
            QString name;
            for (const CanvasPage &page : previewed.pages)
                for (const PageItem &item : page.items)
                    if (name.isEmpty() && item.kind == PageItemKind::Text
                        && gDB.scalar(u("SELECT COUNT(DISTINCT cls * 10000 + num) FROM tHSR WHERE stname = ?"), {item.text}).toInt()
                               == 1)
                        name = item.text;
            ASSERT_FALSE(name.isEmpty()) << who;

            std::vector<Button> buttons = outputButtons(d);
            for (const Button &b : buttons) {
                if (b.widget->isHidden() || !b.widget->isEnabled())
                    continue;
                QDir(out).removeRecursively();
                QDir().mkpath(out);
                ui->messages.clear();
                ui->files = {QDir(out).filePath(u("输出报表"))};
                ui->filters = {b.filter};
                ui->answers = {MsgResult::No};
                b.click();
                const QString said = ui->texts().join(u("|"));
                const QStringList written = QDir(out).entryList(QDir::Files);
                const std::string pressed = who + " | " + b.name + " " + std::to_string(b.filter);
                EXPECT_TRUE(said.contains(u("保存在")) || said.contains(u("Word报表生成成功")))
                    << pressed << ": " << said.toStdString();
                ASSERT_EQ(written.size(), 1) << pressed << ": " << said.toStdString();
                if (b.filter != 5)
                    continue;
                QFile text(QDir(out).filePath(written[0]));
                ASSERT_TRUE(text.open(QIODevice::ReadOnly)) << pressed;
                EXPECT_EQ(QString::fromUtf8(text.readAll()).count(name), 1) << pressed << ": " << name.toStdString();
            }
        });
        EXPECT_TRUE(report) << c.command;
    }
}

// The sheets that went wrong on a queue: 8开, 16开, B4 and the A4 fallback,
// each printed through the queue and compared with 另存 PDF.
TEST_F(ReportPrinting, ARealQueueGetsThePagesOwnSheet)
{
    const PrintQueue q = PrintQueue::fromEnvironment();
    if (!q.ready())
        GTEST_SKIP() << "no print queue named by TALLYRA_PRINT_QUEUE and TALLYRA_PRINT_QUEUE_OUT";
    struct Case {
        const char *paper;
        int way;
        const char *margin; // nullptr: the dialog's own
    };
    const Case cases[] = {
        {"8开(26.0 x 36.8厘米)", 0, nullptr},         {"8开(26.0 x 36.8厘米)", 1, nullptr},
        {"16开(18.4 x 26.0厘米)", 0, nullptr},        {"B4(25.0 x 35.4厘米)", 0, nullptr},
        {"A4(21.0 x 29.7厘米)", 1, nullptr},          {"Envelope C65(11.4 x 22.9厘米)", 1, "5"},
    };
    withReportDialog(u("mnu_ScoresRpt"), [&](ReportDialogFrame &d) {
        chooseAsUser(d);
        for (const Case &c : cases) {
            choosePaper(d, u(c.paper), c.way);
            if (c.margin)
                for (QLineEdit *box : {d.txtLeft, d.txtRight, d.txtTop, d.txtBottom})
                    box->setText(u(c.margin));
            const std::string who = std::string(c.paper) + (c.way ? " landscape" : "");
            QDir(out).removeRecursively();
            QDir().mkpath(out);
            ui->messages.clear();
            const int before = shown;
            d.CmdPreview_Click();
            ASSERT_EQ(shown, before + 1) << who;
            const QString saved = QDir(out).filePath(u("另存.pdf"));
            ui->files = {saved};
            ui->filters = {kPdf};
            d.CmdSaveAS_Click();
            QPrinter printer(QPrinter::HighResolution);
            printer.setPrinterName(q.name);
            setUpPrinter(printer, previewed);
            EXPECT_TRUE(printerHasSheet(printer, previewed)) << who;
            const QString queued = q.printed([&] { return printCanvasPages(printer, previewed); });
            ASSERT_FALSE(queued.isEmpty()) << who;
            const QSizeF got = pdfPageSize(queued);
            const std::vector<QSizeF> want = pdfPageSizes(saved);
            ASSERT_FALSE(want.empty()) << who;
            // A queue feeds a sheet one way round and turns a landscape
            // page onto it: the same paper either way.
            EXPECT_TRUE(sameSheet(got, want.front()) || sameSheet(got.transposed(), want.front()))
                << who << ": the queue printed " << sizesText({got}) << "for " << sizesText(want);
            QFile::remove(queued);
        }
    });
}

namespace {

// The characters of a text, blanks left out, each with how often it comes.
std::map<char32_t, int> characterCounts(const QString &text)
{
    std::map<char32_t, int> counts;
    for (const char32_t c : text.toUcs4())
        if (!QChar::isSpace(c))
            ++counts[c];
    return counts;
}

} // namespace

// A door sign prints its room in bold 楷体, a face without a bold of its
// own, which Qt makes bold by drawing the glyphs twice; mutool copied
// "第一考场" twice from it. Printed from the preview and saved, the door
// signs and the admission cards at their dialogs' defaults copy every
// character drawn once, in both readers.
TEST_F(ReportPrinting, DoorSignsAndAdmissionCardsCopyOnceAsDrawn)
{
    for (const char *command : {"mnu_PrintMenQian", "mnu_PrintKaoShiZheng"}) {
        const bool report = withReportDialog(u(command), [&](ReportDialogFrame &d) {
            chooseAsUser(d);
            ASSERT_TRUE(printedAsSaved(d, command)) << command << ": " << ui->texts().join(u("|")).toStdString();
            QString drawn;
            for (const PageItem &item : previewed.pages.front().items)
                if (item.kind == PageItemKind::Text)
                    drawn += item.text;
            ASSERT_FALSE(drawn.isEmpty()) << command;
            for (const QString &file : {u("打印.pdf"), u("另存.pdf")}) {
                const QString pdf = QDir(out).filePath(file);
                for (const auto &[reader, args] :
                     {std::pair{"pdftotext", QStringList{u("-f"), u("1"), u("-l"), u("1"), pdf, u("-")}},
                      std::pair{"mutool", QStringList{u("draw"), u("-F"), u("txt"), u("-o"), u("-"), pdf, u("1")}}}) {
                    QProcess p;
                    p.start(QString::fromLatin1(reader), args);
                    waitToEnd(p);
                    EXPECT_TRUE(characterCounts(QString::fromUtf8(p.readAllStandardOutput())) == characterCounts(drawn))
                        << command << " " << file.toStdString() << " read by " << reader;
                }
            }
        });
        EXPECT_TRUE(report) << command;
    }
}
