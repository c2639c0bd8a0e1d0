// The detail sheet with standard scores, its dialog, and the two documents
// of the score lists.
#include "ProcessRun.h"
#include "DocumentXml.h"
#include "CanvasProbe.h"
#include "OfficeConversion.h"
#include "ScoreDetailFixture.h"

#include "core/SchoolRecord.h"
#include "platform/canvas/ReportCanvas.h"
#include "platform/document/DocumentError.h"
#include "platform/package/PackageReader.h"
#include "platform/workbook/WorkbookReader.h"
#include "reports/framework/ReportRun.h"
#include "reports/framework/TableColumns.h"
#include "reports/scoredetail/ColumnListsPanel.h"
#include "reports/scoredetail/StandardScores.h"
#include "reports/scoredetail/ZongFenOneTwo.h"
#include "reports/scoredetail/frmStandardScoresRpt.h"

#include <QCheckBox>
#include <QFileInfo>
#include <QLineEdit>
#include <QListWidget>
#include <QPlainTextEdit>
#include <QProcess>
#include <QPushButton>
#include <QRadioButton>
#include <QPushButton>
#include <QRadioButton>
#include <QRegularExpression>

#include <set>

namespace {

// Counted 语文 of the fixture over both classes: 50 45 40 40 60 50 (mean
// 47.5, deviation 6.9222); class 2 number 3 has no 语文.
struct StandardScores : ScoreDetailFixture {
    ScoreListExtras extras(const QStringList &cols, const char *scope = "全年段") const
    {
        ScoreListExtras x;
        x.selCols = cols;
        x.clsScope = u(scope);
        return x;
    }
    static QString pdfInfo(const QString &file)
    {
        QProcess p;
        p.start(u("pdfinfo"), {file});
        waitToEnd(p);
        return QString::fromUtf8(p.readAllStandardOutput());
    }
};

TEST_F(StandardScores, TheStandardScoreOfACell)
{
    const StandardScale z{70, 10, 100, 500};
    const struct {
        QVariant raw;
        const char *shown;
    } cases[] = {
        {u("80"), "600.0"}, {u("65"), "450.0"}, {u("70"), "500.0"},
        {u("-80"), "600.0"}, // by its absolute value
        {u("85分"), "650.0"}, // the leading number
        {u(""), ""},  {u("  "), ""}, {QVariant(), ""}, // a blank score has none
    };
    for (const auto &c : cases)
        EXPECT_EQ(z.text(c.raw), u(c.shown)) << c.raw.toString();

    // Measured over the counted rows of the ticked classes: a column of 0s
    // and a column of 85s both stand at the base; a column without a score
    // has mean 0 and deviation 1.
    const Exam exam = settings().exam();
    const struct {
        const char *value, *shown;
    } columns[] = {{"0", "500.0"}, {"85", "500.0"}, {"", ""}};
    for (const auto &c : columns) {
        gDB.exec(QStringLiteral("UPDATE tHSR SET [物理]=?"), {u(c.value)});
        const StandardScale col = StandardScale::of(exam, u("物理"), {0}, 100, 500);
        EXPECT_EQ(col.text(u(c.value)), u(c.shown)) << c.value;
    }
    const StandardScale none = StandardScale::of(exam, u("物理"), {0}, 100, 500);
    EXPECT_EQ(none.mean, 0.0f);
    EXPECT_EQ(none.deviation, 1.0f);

    // Leaving class 2 out changes the figures (class 1 alone: 50 45 40 40).
    EXPECT_EQ(StandardScale::of(exam, u("语文"), {0}, 100, 500).text(u("60")), u("680.6"));
    EXPECT_EQ(StandardScale::of(exam, u("语文"), {2}, 100, 500).text(u("50")), u("650.8"));
}

TEST_F(StandardScores, BlocksAndRowHeights)
{
    const struct {
        int rows, colsPerPage;
        double printHeight;
        int blocks, perBlock;
        double rowHeight;
    } cases[] = {
        {7, 2, 15000, 2, 4, 280},           // 4 and 3
        {8, 5, 15000, 2, 4, 280},           // never more than two blocks
        {7, 0, 15000, 1, 7, 280},           // 0 or 1: one block
        {60, 1, 15000, 1, 60, 15000 / 62.0}, // 62 x 280 = 17360 does not fit
        {40, 1, 15000, 1, 40, 280},          // 42 x 280 = 11760 fits
    };
    for (const auto &c : cases) {
        const BlockGeometry b = BlockGeometry::of(c.rows, c.colsPerPage, 10000, c.printHeight, 4);
        EXPECT_EQ(b.blockCount, c.blocks) << c.rows;
        EXPECT_EQ(b.rowsPerBlock, c.perBlock) << c.rows;
        EXPECT_NEAR(b.rowHeight, c.rowHeight, 1e-6) << c.rows;
        EXPECT_NEAR(b.columnWidth, 10000.0 / c.blocks / 4, 1e-6);
    }
    EXPECT_EQ(BlockGeometry::of(7, 2, 10000, 15000, 4).blockLeft(1), 5150);
}

TEST_F(StandardScores, TheSheetInTwoBlocks)
{
    ReportCanvas r;
    ScoreListExtras x = extras(list({"编号", "语文"}));
    x.colsPerPage = 2;
    RptSettings s = settings();
    s.printWidth = 10000;
    buildStandardScoresRpt(r, s, x, {}, {});
    const CanvasSection &d = r.Detail();

    // Seven counted rows: four and three, both frames six rows high.
    const auto frames = controlsOf<CanvasShape>(d, CanvasControlKind::Shape);
    ASSERT_EQ(frames.size(), 2u);
    EXPECT_EQ(frames[0]->Left, 100);
    EXPECT_EQ(frames[1]->Left, 5150);
    for (const CanvasShape *f : frames) {
        EXPECT_EQ(f->Top, 100);
        EXPECT_EQ(f->Width, 5000);
        EXPECT_EQ(f->Height, 6 * 280);
    }
    // No rule under the last row of a block (rows 4 and 7).
    std::vector<double> hidden;
    for (const CanvasLine *l : controlsOf<CanvasLine>(d, CanvasControlKind::Line))
        if (!l->Visible)
            hidden.push_back(l->Y1);
    EXPECT_EQ(hidden, (std::vector<double>{6 * 280 + 100, 5 * 280 + 100}));

    // Column width 2500; 语文 is split into halves of 1250.
    EXPECT_EQ(labelAt(d, 100, 100)->Caption, u("编号"));
    EXPECT_EQ(labelAt(d, 2600, 100)->Caption, u("语文"));
    EXPECT_EQ(labelAt(d, 2600, 380)->Caption, u("原始"));
    EXPECT_EQ(labelAt(d, 3850, 380)->Caption, u("标准"));
    EXPECT_EQ(labelAt(d, 100, 380), nullptr) << "a plain column's second header row stays empty";
    // Row 1 of block 1 (class 1 number 1, 语文 50) and row 2 of block 2
    // (class 2 number 3, no 语文): a blank has no standard score.
    EXPECT_EQ(labelAt(d, 2600, 660)->Caption, u("50"));
    EXPECT_EQ(labelAt(d, 3850, 660)->Caption, u("536.1"));
    EXPECT_EQ(labelAt(d, 2500 + 5150, 940)->Caption, QString());
    EXPECT_EQ(labelAt(d, 2500 + 5150 + 1250, 940)->Caption, QString());
    EXPECT_EQ(labelAt(d, 2500 + 5150, 940)->Width, 1250);

    const CanvasLabel *code = r.control(u("Yema")) ? static_cast<const CanvasLabel *>(r.control(u("Yema"))) : nullptr;
    ASSERT_TRUE(code);
    EXPECT_EQ(code->Caption, u("(表十八.样式①)"));
    EXPECT_EQ(r.control(u("mainTitle")) ? static_cast<const CanvasLabel *>(r.control(u("mainTitle")))->Caption
                                        : QString(),
              loadSchool().name + u("成绩明细表"));
}

// The form a score is stored in changes nothing of the sheet: "８．５Ｅ１"
// prints as "85" does, on as many pages, in the same size, and its sheet
// file has as many columns. A sheet that cannot keep to one page keeps its
// rows full and its text at the size chosen, not the smallest print.
TEST_F(StandardScores, AScoreStoredInAnotherFormLaysOutAsItsValue)
{
    // Sixty students a class, every one counted: more rows than a page
    // holds at the smallest print.
    const QStringList fields = [] {
        QStringList out;
        for (const QVariantList &c : gDB.rows(u("PRAGMA table_info(tHSR)")))
            if (c[5].toInt() == 0 && c[1].toString().compare(u("num"), Qt::CaseInsensitive) != 0)
                out << u("[") + c[1].toString() + u("]");
        return out;
    }();
    for (int cls = 1; cls <= 2; ++cls)
        for (int num = 5; num <= 60; ++num)
            gDB.exec(u("INSERT INTO tHSR(%1,[num]) SELECT %1,? FROM tHSR WHERE cls=? AND num=1")
                         .arg(fields.join(u(","))),
                     {num, cls});
    gDB.exec(u("UPDATE tHSR SET [blnTongji]=1, [语文]='85'"));

    struct Laid {
        int pages = 0;
        std::set<double> sizes; // of the cells that print 85
        int printedForms = 0;   // cells that print the stored form
        int columns = 0;        // of the sheet file
    };
    const ScoreListExtras x = extras(list({"编号", "姓名", "语文", "数学", "英语", "物理", "化学", "总分"}));
    const auto lay = [&](const char *name) {
        Laid out;
        ReportJob job;
        job.layout = [&](ReportCanvas &c, const RptSettings &s, const Progress &p) {
            buildStandardScoresRpt(c, s, x, {}, p);
        };
        RptSettings s = settings();
        s.page.paperWidth = 21;
        s.page.paperHeight = 29.7f;
        s.page.leftMargin = s.page.rightMargin = s.page.topMargin = s.page.bottomMargin = 1.5f;
        s.printHeight = float(20 * TwipsPerCm); // below the header and footer
        ReportCanvas r;
        layoutReport(r, job, s, {});
        const CanvasPages &pages = r.run();
        out.pages = pages.count();
        for (const CanvasLabel *l : controlsOf<CanvasLabel>(r.Detail(), CanvasControlKind::Label)) {
            if (l->Caption == u("85"))
                out.sizes.insert(l->Font.Size);
            out.printedForms += l->Caption == u("８．５Ｅ１");
        }
        const NoPageWidth sheet;
        ReportCanvas wide;
        layoutReport(wide, job, s, {});
        const QString file = folder.file(QString::fromUtf8(name) + u(".xlsx"));
        exportReport(wide, CanvasFormat::Xlsx, file);
        out.columns = WorkbookReader::open(file).sheet(0).colCount();
        return out;
    };
    const Laid plain = lay("plain");
    gDB.exec(u("UPDATE tHSR SET [语文]='８．５Ｅ１' WHERE cls=1 AND num<=5"));
    const Laid other = lay("other");

    EXPECT_GT(plain.pages, 1);
    EXPECT_EQ(other.pages, plain.pages);
    EXPECT_EQ(other.sizes, plain.sizes);
    EXPECT_EQ(plain.sizes, std::set<double>{CanvasFont().Size}) << "the rows of a sheet of many pages are full";
    EXPECT_EQ(other.printedForms, 0);
    EXPECT_EQ(other.columns, plain.columns);
}

TEST_F(StandardScores, OneClassIsMeasuredAgainstTheWholeGrade)
{
    ReportCanvas r;
    RptSettings s = settings();
    s.printWidth = 10000;
    buildStandardScoresRpt(r, s, extras(list({"语文"}), "2班"), {}, {});
    // Class 2 number 1 (60) first; the grade's mean 47.5 and deviation 6.92.
    EXPECT_EQ(labelAt(r.Detail(), 5100, 660)->Caption, u("680.6"));
    EXPECT_EQ(controlsOf<CanvasShape>(r.Detail(), CanvasControlKind::Shape)[0]->Height, 5 * 280);

    // No counted row: no table, the frame of the page stands.
    gDB.exec(QStringLiteral("UPDATE tHSR SET [blnTongji]=0"));
    ReportCanvas empty;
    buildStandardScoresRpt(empty, s, extras(list({"语文"})), {}, {});
    EXPECT_EQ(empty.Detail().count(), 0);
    EXPECT_TRUE(empty.control(u("Yema")));
}

TEST_F(StandardScores, TheStandardScoreDocument)
{
    RptSettings s = settings();
    const QString file = writeStandardScoresWord(folder.file(u("标准分.doc")), s,
                                                 extras(list({"编号", "班级", "姓名", "语文", "数学"})), {}, {});
    EXPECT_TRUE(file.endsWith(u("标准分.docx")));
    const QString xml = documentXmlOf(file);
    EXPECT_EQ(xml.count(u("<w:tbl>")), 1);
    EXPECT_EQ(xml.count(u("<w:tr>")), 8) << "a caption row and seven counted rows";
    EXPECT_TRUE(xml.contains(u("50/536.1")));
    EXPECT_TRUE(xml.contains(u("<w:pgSz w:w=\"11906\" w:h=\"16838\"/>"))) << "A4 portrait";
    // The note follows the table.
    EXPECT_GT(xml.indexOf(u("数据格式:原始分/标准分")), xml.indexOf(u("</w:tbl>")));
    EXPECT_FALSE(xml.contains(u(">/0.0<"))) << "a blank score has no standard part";

    if (officeProgram().isEmpty())
        GTEST_SKIP() << "LibreOffice is not installed";
    QString log;
    const QStringList txt = convertWithOffice({file}, u("txt:Text (encoded):UTF8"), folder.path(), &log);
    ASSERT_EQ(txt.size(), 1) << log;
    const QString text = QString::fromUtf8(readFile(txt[0]));
    EXPECT_TRUE(text.contains(loadSchool().name + u("成绩明细表")));
    for (const char *cell : {"编号", "班级", "语文", "50/536.1", "45/463.9", "数学"})
        EXPECT_TRUE(text.contains(u(cell))) << cell;
    EXPECT_GT(text.indexOf(u("数据格式:原始分/标准分")), text.indexOf(u("536.1")));
    const QStringList pdf = convertWithOffice({file}, u("pdf"), folder.path(), &log);
    ASSERT_EQ(pdf.size(), 1) << log;
    const QString info = pdfInfo(pdf[0]);
    EXPECT_TRUE(info.contains(u("595.")) && info.contains(u("841."))) << info; // A4 portrait
}

TEST_F(StandardScores, TheScoreDetailDocumentOnLandscape8Kai)
{
    RptSettings s = settings();
    s.page.paperWidth = 36.8f; // 8开, turned
    s.page.paperHeight = 26.0f;
    s.page.landscape = true;
    s.page.paperCode = 8;
    ScoreListExtras x = extras(list({"班级", "编号", "语文", "总分"}), "2班");
    x.sortAscending = false;
    const char *totals[][2] = {{"1", "0"}, {"3", "70"}, {"4", "95"}};
    for (const auto &t : totals)
        gDB.exec(QStringLiteral("UPDATE tHSR SET [总分]=? WHERE cls=2 AND num=?"), {u(t[1]), u(t[0])});
    const QString file = writeScoresWord(folder.file(u("明细")), s, x, {});
    const QString xml = documentXmlOf(file);
    EXPECT_TRUE(xml.contains(u("w:orient=\"landscape\""))) << xml.mid(xml.indexOf(u("<w:pgSz")), 80);
    // Class 2, numbers descending, the class as its number, stored values
    // (a stored 0 kept, the blank 语文 left empty).
    QStringList cells;
    static const QRegularExpression run(QStringLiteral("<w:t[^>]*>([^<]+)</w:t>"));
    for (auto m = run.globalMatch(xml); m.hasNext();)
        cells << m.next().captured(1);
    EXPECT_EQ(cells, QStringList{loadSchool().name + u("成绩明细表")}
                         + list({"班级", "编号", "语文", "总分", "2", "4", "50", "95", "2", "3", "70", "2", "1", "60", "0"}));

    if (officeProgram().isEmpty())
        GTEST_SKIP() << "LibreOffice is not installed";
    QString log;
    const QStringList txt = convertWithOffice({file}, u("txt:Text (encoded):UTF8"), folder.path(), &log);
    ASSERT_EQ(txt.size(), 1) << log;
    EXPECT_TRUE(QString::fromUtf8(readFile(txt[0])).contains(loadSchool().name + u("成绩明细表")));
    const QStringList pdf = convertWithOffice({file}, u("pdf"), folder.path(), &log);
    ASSERT_EQ(pdf.size(), 1) << log;
    const QString info = pdfInfo(pdf[0]);
    EXPECT_TRUE(info.contains(u("1043.")) && info.contains(u("737."))) << info; // 36.8 x 26.0 cm
}

// With 重新计算 and only 语文 and 数学 ticked, the sheet and both documents
// show the two-subject totals, their ranks and the standard scores of those
// totals, exactly as they would show the same values stored; nothing is
// stored.
TEST_F(StandardScores, RecomputeShowsWorkingTotalsAndStoresNothing)
{
    storeStaleTotals();
    const auto before = storedScoreTables();
    RptSettings s = settings();
    s.printWidth = 10000;
    const ScoreListExtras x = extras(list({"编号", "班级", "总分", "段名"}));
    auto outputs = [&](const char *name) {
        QStringList shown;
        ReportCanvas r;
        buildStandardScoresRpt(r, s, x, {}, {});
        for (const CanvasLabel *l : controlsOf<CanvasLabel>(r.Detail(), CanvasControlKind::Label))
            shown << l->Caption;
        static const QRegularExpression run(QStringLiteral("<w:t[^>]*>([^<]+)</w:t>"));
        for (const QString &file : {writeStandardScoresWord(folder.file(u(name) + u("1.docx")), s, x, {}, {}),
                                    writeScoresWord(folder.file(u(name) + u("2.docx")), s, x, {})})
            for (auto m = run.globalMatch(documentXmlOf(file)); m.hasNext();)
                shown << m.next().captured(1);
        return shown;
    };
    s.calcAgain = true;
    const QStringList working = outputs("重新计算");
    EXPECT_EQ(storedScoreTables(), before);
    EXPECT_TRUE(working.contains(u("120"))) << working.join(u(" "));

    // The same values stored, shown as stored.
    gDB.exec(QStringLiteral("UPDATE tHSR SET [总分]=CAST([语文] AS REAL)+CAST([数学] AS REAL)"));
    const int ranks[2][4] = {{2, 4, 4, 6}, {1, 8, 7, 3}};
    for (int c = 0; c < 2; ++c)
        for (int n = 0; n < 4; ++n)
            gDB.exec(QStringLiteral("UPDATE tHSR SET [年段名次]=? WHERE cls=? AND num=?"), {ranks[c][n], c + 1, n + 1});
    s.calcAgain = false;
    EXPECT_EQ(working, outputs("存储"));
}

TEST_F(StandardScores, AFailedDocumentKeepsTheStoredTotals)
{
    gDB.exec(QStringLiteral("UPDATE tHSR SET [总分]=7"));
    RptSettings s = settings();
    s.calcAgain = true;
    const QString file = folder.file(u("无此目录/明细.docx"));
    EXPECT_THROW(writeStandardScoresWord(file, s, extras(list({"语文", "总分"})), {}, {}), DocumentError);
    EXPECT_EQ(stored(1, 1, "总分").toInt(), 7);
    EXPECT_FALSE(QFileInfo::exists(file));
}

// ---- the dialog ----

struct StandardDialog : StandardScores {
    QString caption;
    QStringList texts;
    void SetUp() override
    {
        StandardScores::SetUp();
        ReportDialogFrame::setPreviewer([this](ReportCanvas &r, QWidget *) {
            const CanvasPages &pages = r.run();
            caption = pages.caption;
            for (const CanvasPage &page : pages.pages)
                for (const PageItem &item : page.items)
                    if (item.kind == PageItemKind::Text)
                        texts << item.text;
        });
    }
    std::unique_ptr<frmStandardScoresRpt> dialog() { return open<frmStandardScoresRpt>(mainExam()); }
};

TEST_F(StandardDialog, OpensWithItsDefaults)
{
    auto d = dialog();
    EXPECT_EQ(d->windowTitle(), u("报表设置--学生成绩明细表(标准分及原始分)"));
    EXPECT_EQ(d->txtMaintitle->text(), year + u("初一年一班上学期期末考成绩明细表"));
    EXPECT_EQ(d->columnLists->choice().selCols(), list({"编号", "姓名", "班名", "段名", "总分"}));
    EXPECT_EQ(d->txtBiaoZhun->text(), u("100"));
    EXPECT_EQ(d->txtBiaozhunJifen->text(), u("500"));
    EXPECT_EQ(d->textStyle(d->txtbiaotou).font.Size, 10.5);
    EXPECT_EQ(d->textStyle(d->txtData).font.Name, u("宋体"));
    EXPECT_EQ(d->txtbiaotou->text(), u("字体(宋体),字号(10号),字型(正常)"));
    EXPECT_TRUE(d->txtFooter->toPlainText().isEmpty());
    EXPECT_FALSE(d->blnMingciBulianxu->isHidden());
    EXPECT_TRUE(d->optRptType[0]->isChecked());
    EXPECT_FALSE(d->columnGapBox()->isEnabled());
    EXPECT_FALSE(d->colSpacingBox()->isEnabled());
    EXPECT_TRUE(d->cmdWord->isEnabled());
}

TEST_F(StandardDialog, TheCheckNormalisesItsBoxes)
{
    auto d = dialog();
    tick(d->lstSubs, {u("语文")});
    const struct {
        QLineEdit *box;
        const char *typed, *after;
    } cases[] = {
        {d->txtCols, "", "1"},           {d->txtCols, "2.7", "2"},         {d->txtCols, "0", "1"},
        {d->colSpacingBox(), "2", "2.0"}, {d->columnGapBox(), "0", "0.5"}, {d->rowSpacingBox(), "0", "1"},
        {d->txtBiaoZhun, "", "100"},     {d->txtBiaozhunJifen, "", "500"}, {d->txtBiaozhunJifen, "0", "0"},
    };
    for (const auto &c : cases) {
        c.box->setText(u(c.typed));
        EXPECT_TRUE(d->checkRptSelection());
        EXPECT_EQ(c.box->text(), u(c.after)) << c.typed;
    }
    // The standard-score boxes follow the number rule of the teacher
    // evaluation's same boxes: refused by name, never cleaned.
    const struct {
        QLineEdit *box;
        const char *typed, *refusal;
    } refused[] = {
        {d->txtBiaoZhun, "12abc", "“标准分的倍数”须填数字，“12abc”不是数字，请重新输入!"},
        {d->txtBiaoZhun, "-50", "“标准分的倍数”不能是负数(填的是“-50”)，请重新输入!"},
        {d->txtBiaozhunJifen, "abc", "“标准分的加数”须填数字，“abc”不是数字，请重新输入!"},
        {d->txtCols, "-3", "“每页栏数”不能是负数(填的是“-3”)，请重新输入!"},
    };
    for (const auto &c : refused) {
        c.box->setText(u(c.typed));
        d->CmdPreview_Click();
        EXPECT_EQ(ui->last(), u(c.refusal));
        EXPECT_EQ(c.box->text(), u(c.typed));
        EXPECT_TRUE(caption.isEmpty());
        c.box->setText(u("100"));
    }
    // An empty column list is refused as on the score lists.
    d->columnLists->lstSelCols->clear();
    d->CmdPreview_Click();
    EXPECT_EQ(ui->last(), u("请您选择要报表的栏目.谢谢!"));
    EXPECT_TRUE(caption.isEmpty());
}

TEST_F(StandardDialog, TotalModeFootnoteAndTopXWithoutGrade)
{
    saveZongFenOneTwo(u("初一年"), u("语文+数学+英语"), u("化学"));
    auto d = dialog();
    tick(d->lstSubs, {u("语文"), u("数学"), u("物理")});
    d->columnLists->checkZFOneAndTwo->click();
    EXPECT_EQ(d->txtFooter->toPlainText(), u("总分一:语文+数学\n总分二:语文+数学+物理"));

    d->cmbNj->setEditable(true);
    d->cmbNj->setEditText(QString());
    d->cmdClsQianJiming_Click();
    EXPECT_EQ(ui->last(), u("请选择一个年级来进行定义!"));
}

TEST_F(StandardDialog, PreviewAndDocument)
{
    auto d = dialog();
    tick(d->lstCls, {u("1班"), u("2班")});
    tick(d->lstSubs, {u("语文")});
    d->CmdPreview_Click();
    EXPECT_EQ(caption, u("学生成绩明细表(标准分及原始分)"));
    EXPECT_TRUE(texts.contains(u("标准")));
    EXPECT_TRUE(texts.contains(u("(表十八.样式①)")));

    ui->files.push_back(folder.file(u("标准分")));
    d->cmdWord_Click();
    EXPECT_EQ(ui->last(), u("Word报表生成成功！谢谢！"));
    EXPECT_EQ(ui->shownFiles, QStringList{folder.file(u("标准分.docx"))});

    // A file that cannot be written: the fixed message, naming the file.
    ui->files.push_back(folder.file(u("无此目录/标准分.docx")));
    d->cmdWord_Click();
    EXPECT_TRUE(ui->last().startsWith(u("您的系统还未安装打印机驱动程序或者你需要指定另外一个Word文件名!")));
    EXPECT_TRUE(ui->last().contains(u("无此目录"))) << ui->last();
}

} // namespace
