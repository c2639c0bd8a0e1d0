#include "ProcessRun.h"
#include "FixtureJob.h"
#include "FrameFixture.h"
#include "OfficeConversion.h"

#include "platform/canvas/CanvasPrinting.h"
#include "platform/package/PackageReader.h"
#include "platform/canvas/ReportCanvas.h"
#include "reports/framework/CanvasTable.h"
#include "reports/framework/ReportPage.h"
#include "reports/framework/ReportRun.h"
#include "reports/framework/TableColumns.h"

#include <QCheckBox>
#include <QProgressBar>
#include <QPushButton>
#include <QPrinter>
#include <QProcess>
#include <QRadioButton>
#include <QTabWidget>
#include <limits>

namespace {

QString run(const QString &program, const QStringList &args)
{
    QProcess p;
    p.start(program, args);
    waitToEnd(p);
    return QString::fromUtf8(p.readAllStandardOutput());
}

QString pdfText(const QString &pdf)
{
    // Glyphs the printer's font subset maps to the Kangxi radicals (⼀ for
    // 一) read as the characters they look like.
    return run(QStringLiteral("pdftotext"), {QStringLiteral("-layout"), pdf, QStringLiteral("-")})
        .normalized(QString::NormalizationForm_KC);
}

// What the preview was shown: the texts of its pages.
struct PreviewRecord {
    int shown = 0;
    QString caption;
    QStringList texts;
    QSizeF pageSize;
    CanvasPages pages;
};

struct OutputFixture : FrameFixture {
    PreviewRecord preview;
    QString out;

    void SetUp() override
    {
        FrameFixture::SetUp();
        out = folder.file(u("输出"));
        QDir().mkpath(out);
        ReportDialogFrame::setPreviewer([this](ReportCanvas &r, QWidget *) {
            ++preview.shown;
            const CanvasPages &pages = r.run();
            preview.pages = pages;
            preview.caption = pages.caption;
            preview.pageSize = pages.pageSize;
            for (const CanvasPage &page : pages.pages)
                for (const PageItem &item : page.items)
                    if (item.kind == PageItemKind::Text)
                        preview.texts << item.text;
        });
    }
    void TearDown() override
    {
        ReportDialogFrame::setPreviewer({});
        FrameFixture::TearDown();
    }
    std::unique_ptr<ReportDialogFrame> ready(ReportJob job = {})
    {
        auto d = open();
        if (!job.layout)
            job.layout = layoutFixture;
        d->setJob(job);
        tick(d->lstSubs, {u("语文"), u("英语")});
        return d;
    }
    QString path(const char *name) const { return QDir(out).filePath(u(name)); }
};

bool canvasReleased()
{
    return rpt().Detail().count() == 0 && rpt().PageHeader().count() == 1;
}

} // namespace

TEST_F(OutputFixture, PreviewAndPrint)
{
    auto d = ready();
    d->CmdPreview_Click();
    ASSERT_EQ(preview.shown, 1) << ui->last();
    EXPECT_EQ(preview.caption, u("教学质量一览表"));
    EXPECT_TRUE(preview.texts.contains(loadSchool().name + year + u("初一年上学期期末考教学质量一览表")));
    for (const char *t : {"班级", "语文", "英语", "一班", "二班", "4"})
        EXPECT_TRUE(preview.texts.contains(u(t))) << t;
    EXPECT_NEAR(preview.pageSize.width(), 21 * TwipsPerCm, 1);
    EXPECT_TRUE(canvasReleased());
    EXPECT_TRUE(d->ProBar->isHidden());

    // Printing from the preview: the same pages through the printer path,
    // here a printer that writes PDF.
    QPrinter printer(QPrinter::HighResolution);
    printer.setOutputFormat(QPrinter::PdfFormat);
    printer.setOutputFileName(path("printed.pdf"));
    setUpPrinter(printer, preview.pages);
    ASSERT_TRUE(printCanvasPages(printer, preview.pages));
    const QString text = pdfText(path("printed.pdf"));
    EXPECT_TRUE(text.contains(u("英语"))) << text;
    EXPECT_TRUE(text.contains(u("二班"))) << text;
}

TEST_F(OutputFixture, SpreadsheetOpenedOnYes)
{
    auto d = ready();
    ui->files = {path("成绩"), path("旧.xls"), path("成绩")};
    ui->answers = {MsgResult::Yes, MsgResult::No, MsgResult::Yes};
    d->cmdExcel_Click();
    const QString book = path("成绩.xlsx");
    ASSERT_TRUE(QFileInfo::exists(book)) << ui->last();
    EXPECT_EQ(ui->fileRequests.back().title, u("保存Excel文件"));
    EXPECT_EQ(ui->fileRequests.back().filter, u("Excel工作簿(*.xlsx)|*.xlsx|所有文件(*.*)|*.*"));
    const Message &asked = ui->messages.back();
    EXPECT_EQ(asked.text, d->txtTitle->text() + u("成功保存在\n") + book + u("\n您要打开该文件吗？"));
    EXPECT_EQ(asked.buttons, MsgButtons::YesNo);
    EXPECT_EQ(asked.icon, MsgIcon::None);
    EXPECT_EQ(ui->shownFiles, QStringList{book});
    EXPECT_TRUE(canvasReleased());

    // An .xls name is written as .xlsx beside it; No opens nothing.
    d->cmdExcel_Click();
    EXPECT_TRUE(QFileInfo::exists(path("旧.xlsx")));
    EXPECT_FALSE(QFileInfo::exists(path("旧.xls")));
    EXPECT_EQ(ui->shownFiles.size(), 1);

    // The desktop cannot open it: the file stays, the user is told why.
    ui->desktopOpens = false;
    d->cmdExcel_Click();
    EXPECT_EQ(ui->last(), u("问题可能由于: \n1.未安装Excel程序,现在无法打开文件.\n2.") + book
                              + u("\n文件被其他程序打开,请先关闭其他程序."));
    EXPECT_EQ(ui->messages.back().icon, MsgIcon::Error);
    EXPECT_TRUE(QFileInfo::exists(book));
}

TEST_F(OutputFixture, WebPageAndSaveAs)
{
    auto d = ready();
    ui->files = {path("网页.一.二")};
    d->Cmdhtml_Click();
    const QString page = path("网页.htm");
    ASSERT_TRUE(QFileInfo::exists(page)) << ui->last();
    EXPECT_EQ(ui->last(), d->txtTitle->text() + u("保存在\n") + page);
    EXPECT_TRUE(QString::fromUtf8(readFile(page)).contains(u("英语")));

    struct Case {
        int filter;
        const char *chosen, *written, *starts;
    };
    const Case cases[] = {
        {6, "a.txt.pdf", "a.txt.pdf", "%PDF"},
        {6, "b.pdf.txt", "b.pdf.txt", ""},
        {3, "c", "c.pdf", "%PDF"},
        {4, "d", "d.rtf", "{\\rtf"},
        {1, "e.xls", "e.xlsx", "PK"},
        {6, "f.doc", "f.doc.xlsx", "PK"},
    };
    for (const Case &c : cases) {
        ui->files = {path(c.chosen)};
        ui->filters = {c.filter};
        d->CmdSaveAS_Click();
        const QString file = path(c.written);
        ASSERT_TRUE(QFileInfo::exists(file)) << c.chosen << " " << ui->last();
        EXPECT_TRUE(readFile(file).startsWith(c.starts)) << c.chosen;
        EXPECT_EQ(ui->last(), d->txtTitle->text() + u("成功保存在\n") + file);
        EXPECT_EQ(ui->messages.back().icon, MsgIcon::Information);
    }
    EXPECT_EQ(ui->fileRequests.back().title, u("保存web 页文件"));
    const QString text = QString::fromUtf8(readFile(path("b.pdf.txt")));
    EXPECT_TRUE(text.contains(u("班级:语文:英语;"))) << text;
    EXPECT_EQ(QDir(out).entryList(QDir::Files).size(), 7);

    // Cancelling writes and says nothing.
    const size_t said = ui->messages.size();
    ui->files = {QString()};
    d->CmdSaveAS_Click();
    d->cmdExcel_Click();
    EXPECT_EQ(ui->messages.size(), said);
}

// Only a sheet and a text file are laid out without a page width (a table
// too wide keeps its columns in its rows); the preview, the printer, the
// PDF, the web page and the RTF get the pages of columns.
TEST_F(OutputFixture, SheetsAndTextFilesAreLaidOutWithoutAPageWidth)
{
    std::vector<bool> pageless;
    ReportJob job;
    job.layout = [&pageless](ReportCanvas &r, const RptSettings &s, const Progress &p) {
        pageless.push_back(NoPageWidth::active());
        layoutFixture(r, s, p);
    };
    auto d = ready(job);
    d->CmdPreview_Click();
    ui->files = {path("表")};
    ui->answers = {MsgResult::No};
    d->cmdExcel_Click();
    ui->files = {path("网页")};
    d->Cmdhtml_Click();
    const std::pair<int, const char *> saved[] = {{6, "a.pdf"}, {6, "b.txt"}, {4, "c"}, {1, "d"}};
    for (const auto &[filter, chosen] : saved) {
        ui->files = {path(chosen)};
        ui->filters = {filter};
        d->CmdSaveAS_Click();
    }
    // A sheet or text file is first laid out and checked as the pages are.
    EXPECT_EQ(pageless, std::vector<bool>({false, false, true, false, false, false, true, false, false, true}));
    EXPECT_FALSE(NoPageWidth::active());
}

// Memory running out while a report is made is told in the user's words,
// never as the library's "std::bad_alloc", whichever output it was for.
TEST_F(OutputFixture, RunningOutOfMemoryIsToldInWords)
{
    ReportJob failing;
    failing.layout = [](ReportCanvas &, const RptSettings &, const Progress &) { throw std::bad_alloc(); };
    auto d = ready(failing);
    const QString told = u("报表没有生成：内存不够：程序能用的内存已经用完。请少选一些班级，分几次生成；只选一个班级也不够时，请关闭程序再打开，或请管理员放宽程序能用的内存。");
    d->CmdPreview_Click();
    EXPECT_EQ(preview.shown, 0);
    EXPECT_EQ(ui->last(), told);
    ui->files = {path("大")};
    d->cmdExcel_Click();
    EXPECT_EQ(ui->last(), told);
    EXPECT_FALSE(QFileInfo::exists(path("大.xlsx")));
    EXPECT_TRUE(canvasReleased());
}

// A report that fails is neither shown nor written, and the user is told
// the real cause; a file that cannot be written gets no success message.
TEST_F(OutputFixture, FailuresAreToldAndNothingPretends)
{
    ReportJob failing;
    failing.layout = [](ReportCanvas &r, const RptSettings &, const Progress &) {
        r.Detail().addLabel().Caption = u("半个报表");
        throw CanvasError(u("测试中的报表出错"));
    };
    auto d = ready(failing);
    d->CmdPreview_Click();
    EXPECT_EQ(preview.shown, 0);
    EXPECT_EQ(ui->last(), u("报表没有生成：测试中的报表出错"));
    EXPECT_EQ(ui->messages.back().icon, MsgIcon::Error);
    EXPECT_TRUE(canvasReleased());

    ui->files = {path("坏")};
    d->cmdExcel_Click();
    EXPECT_EQ(ui->last(), u("报表没有生成：测试中的报表出错"));
    EXPECT_FALSE(QFileInfo::exists(path("坏.xlsx")));
    EXPECT_TRUE(canvasReleased());
    EXPECT_TRUE(d->isEnabled());

    d->setJob({layoutFixture, {}});
    const QString missing = path("没有的文件夹/表");
    for (int output = 0; output < 3; ++output) {
        ui->messages.clear();
        ui->files = {missing};
        ui->filters = {3};
        if (output == 0)
            d->cmdExcel_Click();
        else if (output == 1)
            d->Cmdhtml_Click();
        else
            d->CmdSaveAS_Click();
        ASSERT_EQ(ui->messages.size(), 1u) << output;
        EXPECT_TRUE(ui->last().startsWith(u("报表没有保存："))) << ui->last();
        EXPECT_TRUE(ui->last().contains(u("没有的文件夹"))) << ui->last();
        EXPECT_FALSE(ui->last().contains(u("成功"))) << ui->last();
        EXPECT_TRUE(canvasReleased());
    }
}

// The settings a generator receives, read once from the dialog.
TEST_F(OutputFixture, SettingsAsTheGeneratorSeesThem)
{
    RptSettings seen;
    bool barShown = false;
    auto d = ready();
    d->setJob({[&](ReportCanvas &r, const RptSettings &s, const Progress &) {
                   seen = s;
                   barShown = !d->ProBar->isHidden();
                   EXPECT_EQ(r.PageSettings.PaperSize, s.page.paperCode);
               },
               {}});
    pick(d->cmbZhiZhangType, u("8开(26.0 x 36.8厘米)"));
    d->txtTop->setText(u("2"));
    d->txtYejiaoheight->setText(u("0"));
    tick(d->lstCls, {u("2班")});
    d->optStudents[2]->setChecked(true);
    d->Optcls[1]->setChecked(true);
    d->checkFooter->setChecked(false);
    d->CmdPreview_Click();
    EXPECT_TRUE(barShown);
    EXPECT_TRUE(d->ProBar->isHidden());
    EXPECT_EQ(seen.page.paperWidth, 36.8f);
    EXPECT_EQ(seen.page.paperHeight, 26.0f);
    EXPECT_EQ(seen.page.orientation, 2);
    EXPECT_TRUE(seen.page.landscape);
    EXPECT_EQ(seen.page.paperCode, 8);
    EXPECT_EQ(seen.page.bin, 7);
    EXPECT_EQ(seen.page.kind, 1);
    EXPECT_EQ(seen.footerHeight, 0.5f);
    EXPECT_NEAR(seen.printWidth, 33.8 * TwipsPerCm - 200, 0.1);
    EXPECT_NEAR(seen.printHeight, (26.0 - 3.5 - 1.0 - 0.5) * TwipsPerCm - 15 - 400, 0.1);
    EXPECT_EQ(seen.classes, (QVector<qint16>{2}));
    EXPECT_EQ(seen.unselClasses, (QVector<qint16>{1}));
    EXPECT_EQ(seen.subjects, list({"语文", "英语"}));
    EXPECT_EQ(seen.stsFanWei, 2);
    EXPECT_EQ(gbytStsfanWei, 2);
    EXPECT_FALSE(seen.chineseClsName);
    EXPECT_FALSE(seen.printFootnote);
    EXPECT_EQ(seen.pageNoPos, 1);
    EXPECT_EQ(seen.pageNoAlign, 2);
    EXPECT_EQ(seen.titleStyle.font.Name, u("黑体"));
    EXPECT_EQ(seen.titleStyle.font.Size, 12);
    EXPECT_EQ(seen.footnoteStyle.text, u("注：各等级为交叉统计(有累计);各分数段为小计\n"));
    EXPECT_EQ(seen.gradeName, u("初一年"));
}

// A dialog as a later report makes it on the frame: no subject list, no
// statistics range, Tabloid in landscape with the page columns following
// the paper, 200 twips off the printable height, nothing before
// "成功保存在". Nothing of the frame is copied.
namespace {
class RoomListDialog : public ReportDialogFrame {
public:
    explicit RoomListDialog(const Exam &main) : ReportDialogFrame(main, frameParts())
    {
        start.paperName = u("Tabloid(27.94 x 43.18厘米)");
        start.heightDeduction = 200;
        start.titleBeforeSaved = false;
        start.columnsFollowPaper = true;
        Tag = u("14");
        mainTab->setTabText(0, u("页面设置"));
        setJob({layoutFixture, {}});
    }
    static FrameParts frameParts()
    {
        FrameParts p;
        p.subjects = FrameParts::Subjects::None;
        p.statsRangeTab = false;
        p.wordButton = false;
        return p;
    }
    void iniRptTitle() override
    {
        txtMaintitle->setText(CmbYear->currentText() + cmbNj->currentText() + u("考室编排表"));
    }
};
} // namespace

TEST_F(OutputFixture, ADialogOnTheFrame)
{
    auto d = open<RoomListDialog>(mainExam());
    QStringList tabs;
    for (int i = 0; i < d->mainTab->count(); ++i)
        tabs << d->mainTab->tabText(i);
    EXPECT_EQ(tabs, list({"页面设置", "班名", "表格", "标题注脚"}));
    EXPECT_EQ(d->lstSubs, nullptr);
    EXPECT_TRUE(d->cmdWord->isHidden());
    EXPECT_EQ(d->cmbZhiZhangType->currentText(), u("Tabloid(27.94 x 43.18厘米)"));
    EXPECT_TRUE(d->opt[1]->isChecked());
    EXPECT_EQ(d->txtWidth->text(), u("43.18"));
    EXPECT_EQ(d->txtCols->text(), u("2"));
    EXPECT_EQ(d->txtMaintitle->text(), year + u("初一年考室编排表"));
    pick(d->cmbZhiZhangType, u("A4(21.0 x 29.7厘米)"));
    EXPECT_EQ(d->txtCols->text(), u("1"));
    pick(d->cmbZhiZhangType, u("Tabloid(27.94 x 43.18厘米)"));

    const RptSettings s = d->readSettings();
    EXPECT_NEAR(s.printHeight, (27.94 - 3.0 - 1.0 - 1.0) * TwipsPerCm - 15 - 200, 0.1);
    EXPECT_EQ(s.page.kind, 14);

    // No subject to tick, and the report goes ahead.
    d->CmdPreview_Click();
    ASSERT_EQ(preview.shown, 1) << ui->last();
    EXPECT_EQ(preview.caption, u("考室编排表(按考室分页)"));
    ui->files = {path("考室")};
    ui->answers = {MsgResult::No};
    d->cmdExcel_Click();
    EXPECT_EQ(ui->last(), u("成功保存在\n") + path("考室.xlsx") + u("\n您要打开该文件吗？"));
}

// The document output: written through the job's document step, reported,
// then shown; a failure is told and nothing pretends.
TEST_F(OutputFixture, DocumentWrittenThenShown)
{
    auto d = ready({layoutFixture, writeFixtureDocument});
    EXPECT_TRUE(d->cmdWord->isEnabled());
    EXPECT_TRUE(d->cmdWord->toolTip().isEmpty());
    pick(d->cmbZhiZhangType, u("8开(26.0 x 36.8厘米)"));
    ui->files = {path("文档"), QString(), path("旧.doc")};
    d->cmdWord_Click();
    const QString file = path("文档.docx");
    ASSERT_TRUE(QFileInfo::exists(file)) << ui->last();
    EXPECT_EQ(ui->fileRequests.back().title, u("保存Word文件"));
    EXPECT_EQ(ui->fileRequests.back().filter, u("Word文件(*.docx)|*.docx|所有文件(*.*)|*.*"));
    EXPECT_EQ(ui->texts(), QStringList{u("Word报表生成成功！谢谢！")});
    EXPECT_EQ(ui->shownFiles, QStringList{file});
    EXPECT_TRUE(d->ProBar->isHidden());

    const QString xml = QString::fromUtf8(PackageReader(file, readFile(file)).read(u("word/document.xml")));
    EXPECT_TRUE(xml.contains(u("<w:pgSz w:w=\"20863\" w:h=\"14740\" w:orient=\"landscape\"/>"))) << xml.toStdString();
    EXPECT_TRUE(xml.contains(u("<w:gridSpan w:val=\"2\"/>")));
    EXPECT_TRUE(xml.contains(u("<w:vMerge w:val=\"restart\"/>")));
    EXPECT_TRUE(xml.contains(u("w:eastAsia=\"黑体\"")));

    d->cmdWord_Click(); // cancelled
    EXPECT_EQ(ui->messages.size(), 1u);
    ui->desktopOpens = false;
    d->cmdWord_Click();
    EXPECT_TRUE(QFileInfo::exists(path("旧.docx")));
    EXPECT_EQ(ui->last(), u("问题可能由于: \n1.未安装Word程序,现在无法打开文件.\n2.") + path("旧.docx")
                              + u("\n文件被其他程序打开,请先关闭其他程序."));

    ui->messages.clear();
    ui->files = {path("没有的文件夹/文档")};
    d->cmdWord_Click();
    ASSERT_EQ(ui->messages.size(), 1u);
    EXPECT_TRUE(ui->last().startsWith(u("Word报表没有生成：无法写入Word文件"))) << ui->last();
    EXPECT_EQ(ui->messages.back().icon, MsgIcon::Error);
    EXPECT_EQ(ui->shownFiles.size(), 2);
}

// The files read back by a program we did not write: the workbook's cells,
// the document's text and page, the text and page size of a landscape 8开
// PDF.
TEST_F(OutputFixture, FilesReadBackByOffice)
{
    if (officeProgram().isEmpty())
        GTEST_SKIP() << "LibreOffice is not installed";
    auto d = ready({layoutFixture, writeFixtureDocument});
    ui->files = {path("表格")};
    ui->answers = {MsgResult::No};
    d->cmdExcel_Click();
    pick(d->cmbZhiZhangType, u("8开(26.0 x 36.8厘米)"));
    ui->files = {path("八开.pdf"), path("文档")};
    ui->filters = {6};
    d->CmdSaveAS_Click();
    d->cmdWord_Click();

    const QString docs = QDir(out).filePath(u("转换"));
    QDir().mkpath(docs);
    QString log;
    const QStringList txt = convertWithOffice({path("文档.docx")}, u("txt:Text (encoded):UTF8"), docs, &log);
    ASSERT_EQ(txt.size(), 1) << log;
    const QString text = QString::fromUtf8(readFile(txt[0]));
    for (const char *t : {"教学质量一览表", "班级", "科目", "语文", "英语", "一班", "二班", "注：各等级为交叉统计"})
        EXPECT_TRUE(text.contains(u(t))) << t << "\n" << text;
    const QStringList docPdf = convertWithOffice({path("文档.docx")}, u("pdf"), docs, &log);
    ASSERT_EQ(docPdf.size(), 1) << log;
    // For a person to look at: the files of this test, kept where asked.
    const QString keep = qEnvironmentVariable("TALLYRA_SCREENSHOTS");
    if (!keep.isEmpty())
        for (const QString &f : {path("八开.pdf"), docPdf[0], path("表格.xlsx"), path("文档.docx")})
            QFile::copy(f, QDir(keep).filePath(QFileInfo(f).fileName()));
    const QSizeF docPage = pdfPageSize(docPdf[0]);
    EXPECT_NEAR(docPage.width(), 36.8 / 2.54 * 72, 1.0);
    EXPECT_NEAR(docPage.height(), 26.0 / 2.54 * 72, 1.0);

    const QStringList csv = convertWithOffice({path("表格.xlsx")}, kOfficeCsv, out);
    ASSERT_EQ(csv.size(), 1);
    const QString cells = QString::fromUtf8(readFile(csv[0])).remove(u'"');
    EXPECT_TRUE(cells.contains(u("班级,语文,英语"))) << cells;
    EXPECT_TRUE(cells.contains(u("一班,4,4"))) << cells;
    EXPECT_TRUE(cells.contains(u("二班,4,4"))) << cells;

    const QSizeF page = pdfPageSize(path("八开.pdf"));
    EXPECT_NEAR(page.width(), 36.8 / 2.54 * 72, 1.0);
    EXPECT_NEAR(page.height(), 26.0 / 2.54 * 72, 1.0);
    EXPECT_TRUE(pdfText(path("八开.pdf")).contains(u("二班")));
}

// A header and footer taller than any page leave no printable height even
// after the A4 fallback: every output refuses the page and writes nothing.
TEST_F(OutputFixture, APageWithNoPrintableAreaIsRefusedNotSaved)
{
    auto d = ready({layoutFixture, writeFixtureDocument});
    d->txtYemeiHeight->setText(u("20"));
    d->txtYejiaoheight->setText(u("8"));
    const char *names[] = {"表", "网页", "另存", "文档"};
    for (int output = 0; output < 4; ++output) {
        ui->messages.clear();
        ui->files = {path(names[output])};
        ui->filters = {3};
        if (output == 0)
            d->cmdExcel_Click();
        else if (output == 1)
            d->Cmdhtml_Click();
        else if (output == 2)
            d->CmdSaveAS_Click();
        else
            d->cmdWord_Click();
        ASSERT_EQ(ui->messages.size(), 1u) << output;
        EXPECT_TRUE(ui->last().contains(u("纸张的可打印高度太低：纸张高29.7厘米、上下边距1.5厘米和1.5厘米、页眉20厘米、页脚8厘米")))
            << ui->last();
        EXPECT_TRUE(ui->last().contains(u("页眉和页脚的高度"))) << ui->last();
        EXPECT_FALSE(ui->last().contains(u("成功"))) << ui->last();
        EXPECT_TRUE(QDir(out).isEmpty()) << output;
        EXPECT_TRUE(canvasReleased());
    }
    EXPECT_EQ(preview.shown, 0);
    d->CmdPreview_Click();
    EXPECT_EQ(preview.shown, 0);
}

// Margins that leave a negative print area print on A4 with 1.5 cm
// margins, and every message of a written file says so: the user typed a
// page that did not print.
TEST_F(OutputFixture, APageThatFellBackToA4IsSaidInEveryMessage)
{
    auto d = ready({layoutFixture, writeFixtureDocument});
    d->txtLeft->setText(u("15"));
    d->txtRight->setText(u("15"));
    const QString note =
        u("所填的纸张、页边距和页眉页脚高度没有可打印的地方，已改用A4纸(21.0 x 29.7厘米)、上下左右边距各1.5厘米。");
    ui->files = {path("另存")};
    ui->filters = {3};
    d->CmdSaveAS_Click();
    EXPECT_EQ(ui->last(), d->txtTitle->text() + u("成功保存在\n") + path("另存.pdf") + u("\n") + note);
    const QSizeF page = pdfPageSize(path("另存.pdf"));
    EXPECT_NEAR(page.width(), 21.0 / 2.54 * 72, 1.0);
    EXPECT_NEAR(page.height(), 29.7 / 2.54 * 72, 1.0);
    ui->files = {path("网页")};
    d->Cmdhtml_Click();
    EXPECT_TRUE(ui->last().endsWith(u("保存在\n") + path("网页.htm") + u("\n") + note)) << ui->last();
    ui->files = {path("表")};
    ui->answers = {MsgResult::No};
    d->cmdExcel_Click();
    EXPECT_TRUE(ui->last().contains(u("成功保存在\n") + path("表.xlsx") + u("\n") + note)) << ui->last();
    ui->files = {path("文档")};
    d->cmdWord_Click();
    EXPECT_TRUE(ui->texts().contains(u("Word报表生成成功！谢谢！\n") + note)) << ui->texts().join(u("|"));
    // The preview has no message of its own: the note comes before it shows.
    ui->messages.clear();
    d->CmdPreview_Click();
    EXPECT_EQ(ui->texts(), QStringList{note});
    EXPECT_EQ(preview.shown, 1);

    // A page that prints as typed says nothing more.
    d->txtLeft->setText(u("1.5"));
    d->txtRight->setText(u("1.5"));
    ui->files = {path("另存二")};
    ui->filters = {3};
    d->CmdSaveAS_Click();
    EXPECT_EQ(ui->last(), d->txtTitle->text() + u("成功保存在\n") + path("另存二.pdf"));
}

// A table whose page part cannot hold its headings and one row at the
// least height refuses the page in the dialog's terms, before anything is
// written: not pages of one row pressed into the headings.
TEST_F(OutputFixture, ATableWithNoRoomForOneRowIsRefused)
{
    ReportJob job;
    job.layout = [](ReportCanvas &r, const RptSettings &s, const Progress &) {
        const TableRows fit = TableRows::fitTo(40, 50, 300, s.printHeight, 300);
        r.Detail().addLabel(u("lbl")).Caption = QString::number(fit.rowsPerPage);
    };
    auto d = ready(job);
    struct Case {
        const char *margin;
        bool refused;
    };
    // 13 cm leaves 564 twips: not 300 + 300; 12 cm leaves 1698.
    for (const Case c : {Case{"13", true}, Case{"12", false}}) {
        d->txtTop->setText(u(c.margin));
        d->txtBottom->setText(u(c.margin));
        const QString file = path("表格") + u(c.margin);
        ui->files = {file};
        ui->filters = {3};
        d->CmdSaveAS_Click();
        if (c.refused) {
            EXPECT_EQ(ui->last(),
                      u("报表没有生成：纸张的可打印高度太低：纸张高29.7厘米、上下边距13厘米和13厘米、页眉1厘米、"
                        "页脚1厘米，只剩1.7厘米可打印，放不下表头和一行数据（需要1.8厘米以上）。"
                        "请减小上下边距或改用更大的纸张。"));
            EXPECT_FALSE(QFileInfo::exists(file + u(".pdf")));
        } else {
            EXPECT_TRUE(ui->last().contains(u("成功保存在"))) << ui->last();
            EXPECT_TRUE(QFileInfo::exists(file + u(".pdf")));
        }
    }
}

// What a dialog pays ahead for its first report ends after a bounded number
// of steps whatever sizes its styles hold (a size typed as nothing, below
// zero, too large to count down from), and leaves the report as it would
// have been.
TEST_F(OutputFixture, TheWarmUpEndsWhateverTheStylesSizes)
{
    for (const double size : {9.0, 12.0, 0.0, -3.0, std::numeric_limits<double>::quiet_NaN(),
                              std::numeric_limits<double>::infinity(), 1e300, 1000.0}) {
        SCOPED_TRACE(size);
        RptSettings s;
        for (RptTextStyle *style : {&s.titleStyle, &s.subTitleStyle, &s.footnoteStyle, &s.headerStyle, &s.dataStyle})
            style->font.Size = size;
        ReportWarmUp warmUp(mainExam(), s);
        int steps = 1;
        while (warmUp.step() && steps < 100)
            ++steps;
        // The names, the numbers of the fixture's few students, and at most 32 faces.
        EXPECT_LE(steps, 1 + 1 + 32);
    }
}
