// The two division report dialogs: start values, titles, refusals, and a
// report through each output, read back.
#include "ProcessRun.h"
#include "DivisionReportFixture.h"

#include "platform/ui/DialogKit.h"
#include "platform/workbook/WorkbookReader.h"
#include "reports/division/frmDicStsRpt.h"
#include "reports/division/frmDicStsZFFenBuRpt.h"
#include "shell/CommandRegistry.h"

#include <QComboBox>
#include <QFileInfo>
#include <QLineEdit>
#include <QListWidget>
#include <QPlainTextEdit>
#include <QProgressBar>
#include <QPushButton>
#include <QProcess>
#include <QRadioButton>
#include <QTabWidget>

namespace {

// The lone dash makes pdftotext write to standard output, and waitToEnd has to come before the
// read so that the text is complete. The KC normalisation folds compatibility forms, such as
// full-width letters, into the plain characters, so the contains checks don't depend on which form
// the PDF stores.
QString pdfText(const QString &pdf)
{
    QProcess p;
    p.start(QStringLiteral("pdftotext"), {QStringLiteral("-layout"), pdf, QStringLiteral("-")});
    waitToEnd(p);
    return QString::fromUtf8(p.readAllStandardOutput()).normalized(QString::NormalizationForm_KC);
}

// Goes through the first sheet row by row, both indexes counted from 1, and leaves blank cells
// out. The list is therefore in reading order, which lets a test compare two positions to see
// which entry stands higher.
QStringList bookTexts(const QString &file)
{
    const Sheet sheet = WorkbookReader::open(file).sheet(0);
    QStringList out;
    for (int r = 1; r <= sheet.rowCount(); ++r)
        for (int c = 1; c <= sheet.colCount(); ++c)
            if (!sheet.cell(r, c).text().isEmpty())
                out << sheet.cell(r, c).text();
    return out;
}

// QComboBox emits activated for a choice by the user but not for setCurrentIndex, so the signal is
// sent by hand. An ASSERT in a helper leaves just the helper: with a missing entry the calling
// test is marked as failed and still runs on.
void pick(QComboBox *box, const QString &text)
{
    const int i = box->findText(text);
    ASSERT_GE(i, 0) << text;
    box->setCurrentIndex(i);
    Q_EMIT box->activated(i);
}

// Holds copies of the captions, because the labels are released from the canvas once an output is
// done and the tests look at the texts after that.
struct PreviewRecord {
    QString caption;
    QStringList texts;
};

} // namespace

struct DivisionDialogs : DivisionReportFixture {
    PreviewRecord preview;

    void SetUp() override
    {
        DivisionReportFixture::SetUp();
        insert(QStringLiteral("txl"), {{"xlname", year}});
        // The lambda captures this fixture, so each test installs its own. It reads the captions
        // as laid out, without running the pages, in the order header, detail, footer; controls
        // that are not labels drop out at the cast. Clearing first keeps a second preview from
        // adding to the first.
        ReportDialogFrame::setPreviewer([this](ReportCanvas &r, QWidget *) {
            preview.caption = r.Caption;
            preview.texts.clear();
            for (const CanvasSection *s : {&r.PageHeader(), &r.Detail(), &r.PageFooter()})
                for (const auto &c : s->controls())
                    if (auto *l = dynamic_cast<const CanvasLabel *>(c.get()))
                        preview.texts << l->Caption;
        });
    }
    QString path(const char *name) const { return folder.file(QString::fromUtf8(name)); }
};

TEST_F(DivisionDialogs, RosterStartsFromTheFillersAndRewritesItsTitle)
{
    // With classes 1 and 3 the place in the list and the class number differ: the second entry has
    // to give 三班, where a title made from the place would say 二班.
    addRoll(1, 1, QStringLiteral("甲"));
    addRoll(3, 1, QStringLiteral("乙"));
    frmDicStsRpt d;
    d.Form_Load();
    EXPECT_EQ(d.windowTitle(), QStringLiteral("学生名单报表打印"));
    QStringList tabs;
    for (int i = 0; i < d.mainTab->count(); ++i)
        tabs << d.mainTab->tabText(i);
    EXPECT_EQ(tabs, (QStringList{"页面设置", "班级名称", "数据表格", "标题注脚"}));
    EXPECT_EQ(d.txtbiaotou->text(), QStringLiteral("字体(宋体),字号(10号),字型(正常)"));
    EXPECT_EQ(d.txtYejiaoheight->text(), QStringLiteral("0.5"));
    EXPECT_TRUE(d.txtFuTitle->text().isEmpty());
    EXPECT_TRUE(d.txtFooter->toPlainText().isEmpty());
    EXPECT_EQ(d.cmbZhiZhangType->currentText(), QStringLiteral("Tabloid(27.94 x 43.18厘米)"));
    EXPECT_TRUE(d.opt[1]->isChecked());
    // The entry names the sheet as 27.94 x 43.18; with opt[1] checked the boxes show the sides
    // swapped, the longer one as the width.
    EXPECT_EQ(d.txtWidth->text() + QLatin1Char('x') + d.txtHeight->text(), QStringLiteral("43.18x27.94"));
    EXPECT_EQ(d.lstFlds->items(), (QStringList{"班级", "编号", "姓名", "性别"}));
    EXPECT_EQ(d.lstFlds->ticked(), (QStringList{"编号", "姓名", "性别"}));
    EXPECT_EQ(d.lstClsSingle->count(), 0);
    EXPECT_EQ(d.txtMaintitle->text(), d.CmbYear->currentText() + QStringLiteral("学生名单"));

    // The class list is refused until a grade with classes is picked.
    EXPECT_FALSE(d.checkRptSelection());
    EXPECT_EQ(ui->last(), QStringLiteral("请您指定要报表的班级.谢谢!"));
    pick(d.CmbYear, year);
    pick(d.cmbNj, grade);
    // ASSERT, because item(1) below would be a null pointer in a shorter list.
    ASSERT_EQ(d.lstClsSingle->count(), 2);
    EXPECT_TRUE(d.lstClsSingle->item(1)->isSelected());
    EXPECT_EQ(d.txtMaintitle->text(), year + grade + QStringLiteral("三班学生名单"));
    EXPECT_EQ(d.txtTitle->text(), d.txtMaintitle->text());
    d.Optcls[1]->click();
    EXPECT_EQ(d.txtMaintitle->text(), year + grade + QStringLiteral("3班学生名单"));
    d.lstClsSingle->setCurrentRow(0);
    EXPECT_EQ(d.txtMaintitle->text(), year + grade + QStringLiteral("1班学生名单"));

    // The column count is read whole when an output reads the boxes; a
    // negative count is refused, never made positive.
    for (const auto &[typed, kept] : {std::pair{"2.7", "2"}, {"-3", "-3"}, {"", ""}}) {
        d.txtCols->setText(QString::fromUtf8(typed));
        // 2.7 is cut to 2, where rounding would give 3, and an empty box passes and stays empty.
        // The std::string is needed to compare characters; == on two char pointers would compare
        // addresses.
        EXPECT_EQ(takeNumberBoxes(&d), std::string(typed) != "-3") << typed;
        EXPECT_EQ(d.txtCols->text(), QString::fromUtf8(kept)) << typed;
    }
    EXPECT_EQ(ui->last(), QStringLiteral("“每页栏数”不能是负数(填的是“-3”)，请重新输入!"));
    // A count of 0 passes the check and is replaced by 2. 256 is one above the limit and is
    // refused, so a valid count goes back in before the field list is tested.
    d.txtCols->setText(QStringLiteral("0"));
    EXPECT_TRUE(d.checkRptSelection());
    EXPECT_EQ(d.txtCols->text(), QStringLiteral("2"));
    d.txtCols->setText(QStringLiteral("256"));
    EXPECT_FALSE(d.checkRptSelection());
    EXPECT_EQ(ui->last(), QStringLiteral("每页栏数不能大于255!"));
    d.txtCols->setText(QStringLiteral("2"));

    // The arrows move the entry with its tick.
    d.lstFlds->setCurrentRow(0);
    d.CmdDown->click();
    EXPECT_EQ(d.lstFlds->items(), (QStringList{"编号", "班级", "姓名", "性别"}));
    EXPECT_EQ(d.lstFlds->ticked(), (QStringList{"编号", "姓名", "性别"}));
    // No row is chosen again before this click: the current row has to travel with 班级 to the
    // second place, or the up button would not bring it back to the top.
    d.CmdUp->click();
    EXPECT_EQ(d.lstFlds->items().first(), QStringLiteral("班级"));
    d.lstFlds->setAllTicked(false);
    EXPECT_FALSE(d.checkRptSelection());
    EXPECT_EQ(ui->last(), QStringLiteral("请您至少要指定一个字段来报表(须打勾)!"));
}

TEST_F(DivisionDialogs, RosterThroughPreviewWorkbookAndPdf)
{
    // Seat 2 is stored before seat 1, so the order expected below can't come from the order of
    // insertion.
    addRoll(2, 2, QStringLiteral("王小二"));
    addRoll(2, 1, QStringLiteral("李大一"));
    frmDicStsRpt d;
    d.Form_Load();
    pick(d.CmbYear, year);
    pick(d.cmbNj, grade);

    d.CmdPreview_Click();
    EXPECT_EQ(preview.caption, QStringLiteral("学生名单表"));
    EXPECT_TRUE(preview.texts.contains(QStringLiteral("(表八.样式①)")));
    EXPECT_EQ(rpt().PageHeader().label(QStringLiteral("mainTitle")), nullptr); // released after the output

    // The name given to the file dialog has no ending, and the output adds .xlsx. The No answers
    // the question whether to open the new file.
    ui->files = {path("名单")};
    ui->answers = {MsgResult::No};
    d.cmdExcel_Click();
    const QString book = path("名单.xlsx");
    ASSERT_TRUE(QFileInfo::exists(book)) << ui->last();
    EXPECT_EQ(ui->last(), QStringLiteral("成功保存在\n") + book + QStringLiteral("\n您要打开该文件吗？"));
    const QStringList cells = bookTexts(book);
    EXPECT_TRUE(cells.contains(QStringLiteral("李大一"))) << cells.join(u' ');
    // Relies on the check above: a missing 李大一 would have position -1, which is lower than that of
    // 王小二 and would pass.
    EXPECT_LT(cells.indexOf(QStringLiteral("李大一")), cells.indexOf(QStringLiteral("王小二")));

    ui->files = {path("名单.pdf")};
    ui->filters = {3};
    d.CmdSaveAS_Click();
    EXPECT_EQ(ui->last(), QStringLiteral("成功保存在\n") + path("名单.pdf"));
    const QString text = pdfText(path("名单.pdf"));
    EXPECT_TRUE(text.contains(QStringLiteral("王小二"))) << text;
    EXPECT_TRUE(text.contains(QStringLiteral("姓名"))) << text;
}

TEST_F(DivisionDialogs, DistributionStartValuesAndRefusals)
{
    addRoll(1, 1, QStringLiteral("甲"));
    addRoll(2, 1, QStringLiteral("乙"));
    frmDicStsZFFenBuRpt d(Exam{year, QStringLiteral("上学期"), QStringLiteral("期末考"), grade});
    d.Form_Load();
    EXPECT_EQ(d.windowTitle(), QStringLiteral("分班总分人数分布一览表"));
    EXPECT_EQ(d.mainTab->tabText(4), QStringLiteral("总分分数段"));
    EXPECT_EQ(d.mainTab->tabText(2), QStringLiteral("数据表格"));
    EXPECT_EQ(d.txtMaintitle->text(), year + grade + QStringLiteral("分班总分人数分布一览表"));
    EXPECT_EQ(d.lstCls->ticked(), (QStringList{"1班", "2班"}));
    EXPECT_TRUE(d.opt[1]->isChecked());
    EXPECT_TRUE(d.OptStyle[0]->isChecked());
    EXPECT_EQ(d.txtYejiaoheight->text(), QStringLiteral("1"));

    struct Step {
        const char *start, *end, *step, *message;
    };
    // With 300 and 600 the difference is 300, so 301 is the smallest whole step that is too large;
    // a step of exactly 300 is accepted after the loop.
    const Step steps[] = {
        {"", "600", "50", "请您输入起始分!"},
        {"300", "", "50", "请您输入终止分!"},
        {"300", "600", "", "请您输入间隔分!"},
        {"600", "300", "50", "起始分不能大于终止分!"},
        {"300", "600", "301", "间隔分不能大于终止分和起始分的差值!"},
        {"300", "600", "0", "间隔分必须大于0!"},
    };
    for (const Step &s : steps) {
        // Goes back to the first tab in each round; otherwise the band tab left open by the round
        // before would satisfy the last check even if this refusal did not switch to it.
        d.mainTab->setCurrentIndex(0);
        d.txtStart->setText(QString::fromUtf8(s.start));
        d.txtEnd->setText(QString::fromUtf8(s.end));
        d.txtjiange->setText(QString::fromUtf8(s.step));
        EXPECT_FALSE(d.checkRptSelection()) << s.message;
        EXPECT_EQ(ui->last(), QString::fromUtf8(s.message));
        EXPECT_EQ(d.mainTab->currentWidget(), d.bandTab) << s.message;
    }
    d.txtjiange->setText(QStringLiteral("300")); // equal to the difference
    EXPECT_TRUE(d.checkRptSelection());
    d.txtStart->setText(QStringLiteral("600")); // start equal to end
    EXPECT_FALSE(d.checkRptSelection());
    d.txtjiange->setText(QStringLiteral("-5"));
    EXPECT_FALSE(takeNumberBoxes(&d));
    EXPECT_EQ(ui->last(), QStringLiteral("“间隔分”不能是负数(填的是“-5”)，请重新输入!"));
    d.txtjiange->setText(QStringLiteral("5"));

    // Start and end are still both 600, which was refused above, yet the message expected is the
    // one about classes. A list without ticks and a list without entries have to give the same
    // refusal.
    d.lstCls->setAllTicked(false);
    EXPECT_FALSE(d.checkRptSelection());
    EXPECT_EQ(ui->last(), QStringLiteral("请您至少指定一个班级来报表.谢谢!"));
    d.lstCls->clear();
    EXPECT_FALSE(d.checkRptSelection());
    EXPECT_EQ(ui->last(), QStringLiteral("请您至少指定一个班级来报表.谢谢!"));
}

TEST_F(DivisionDialogs, DistributionOutputsKeepTheStoredTotals)
{
    setDicT(QStringLiteral("通用分班"), QStringLiteral("+语文+数学"), QString(), QString(), QString());
    for (int cls : {1, 2}) {
        addRoll(cls, 1, QStringLiteral("学生"));
        // 580 and 420 give each class the average (580 + 420) / 2 = 500, which the preview must
        // show.
        addDicRow(cls, QStringLiteral("男"), QStringLiteral("580"));
        addDicRow(cls, QStringLiteral("女"), QStringLiteral("420"));
    }
    const QStringList before = storedTotals();
    frmDicStsZFFenBuRpt d(Exam{year, QStringLiteral("上学期"), QStringLiteral("期末考"), grade});
    d.Form_Load();
    // The typed footnote is replaced during the output by the one made from the division record:
    // +语文+数学 becomes 总分=语文+数学.
    d.txtFooter->setPlainText(QStringLiteral("我的注脚"));
    d.txtStart->setText(QStringLiteral("300"));
    d.txtEnd->setText(QStringLiteral("600"));
    d.txtjiange->setText(QStringLiteral("100"));
    d.OptStyle[2]->setChecked(true);

    d.CmdPreview_Click();
    EXPECT_EQ(preview.caption, QStringLiteral("分班总分人数分布一览表"));
    EXPECT_EQ(d.txtFooter->toPlainText(), QStringLiteral("总分=语文+数学"));
    EXPECT_TRUE(preview.texts.contains(QStringLiteral("总分=语文+数学")));
    EXPECT_TRUE(preview.texts.contains(QStringLiteral("(表九.样式③小计/累计) 共 1 页")));
    // In this form a cell reads band count/running count. 580 is the first total from the top, in
    // the row 500～599.9, so that row shows 1/1; 420 in the row below makes it 1/2.
    EXPECT_TRUE(preview.texts.contains(QStringLiteral("1/1"))) << preview.texts.join(u' ');
    EXPECT_TRUE(preview.texts.contains(QStringLiteral("500"))); // the average
    EXPECT_TRUE(d.ProBar->isHidden());
    EXPECT_EQ(storedTotals(), before);

    ui->files = {path("分布")};
    ui->answers = {MsgResult::No};
    d.cmdExcel_Click();
    const QString book = path("分布.xlsx");
    ASSERT_TRUE(QFileInfo::exists(book)) << ui->last();
    EXPECT_EQ(ui->last(), QStringLiteral("成功保存在\n") + book + QStringLiteral("\n您要打开该文件吗？"));
    const QStringList cells = bookTexts(book);
    EXPECT_TRUE(cells.contains(QStringLiteral("500～599.9"))) << cells.join(u' ');

    ui->files = {path("分布网页")};
    d.Cmdhtml_Click();
    EXPECT_EQ(ui->last(), QStringLiteral("保存在\n") + path("分布网页.htm"));

    ui->files = {path("分布.pdf")};
    ui->filters = {3};
    d.CmdSaveAS_Click();
    EXPECT_EQ(ui->last(), QStringLiteral("成功保存在\n") + path("分布.pdf"));
    EXPECT_TRUE(pdfText(path("分布.pdf")).contains(QStringLiteral("班生数")));
    // Compared again after the last output, so a write to the totals by the workbook, web page or
    // PDF would show up here too.
    EXPECT_EQ(storedTotals(), before);
}

TEST_F(DivisionDialogs, CommandsAreRegistered)
{
    registerDivisionReportCommands();
    EXPECT_TRUE(hasCommand(QStringLiteral("mnu_StsMingdan")));
    EXPECT_TRUE(hasCommand(QStringLiteral("mnu_DicstsFenbu")));
}
