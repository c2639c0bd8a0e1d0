// The letter-grade summary and detail dialogs: start values, column lists,
// the checks before an output, the outputs.
#include "platform/ui/DialogKit.h"
#include "LetterFixture.h"

#include "core/StatsRange.h"
#include "reports/letters/LetterCommands.h"
#include "reports/letters/frmScoresABCDRpt.h"
#include "reports/letters/frmScoresABCDRptDetail.h"
#include "reports/scoredetail/ColumnListsPanel.h"
#include "sheet/MenuTable.h"
#include "shell/CommandRegistry.h"

#include <QCheckBox>
#include <QGroupBox>
#include <QLineEdit>
#include <QListWidget>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QTabWidget>

namespace {

// Opens the dialogs on the letter school and records what they preview instead of showing it, so a
// test can read the caption, the shown texts and the number of previews.
struct LetterDialogs : LetterFixture {
    void SetUp() override
    {
        LetterFixture::SetUp();
        recordPreviews();
    }
    void TearDown() override
    {
        // The previewer is set on the class, not on one dialog, so it would outlast this test if
        // it were not taken out.
        ReportDialogFrame::setPreviewer({});
        LetterFixture::TearDown();
    }
    static QStringList chosen(frmScoresRpt &d) { return d.columnLists->choice().selCols(); }
    // Reads the list of columns that are offered but not chosen, the one "<" moves a column into.
    static QStringList waiting(frmScoresRpt &d)
    {
        QStringList out;
        for (int i = 0; i < d.columnLists->lstWaitSelCols->count(); ++i)
            out << d.columnLists->lstWaitSelCols->item(i)->text();
        return out;
    }
    // Returns void because ASSERT_FALSE needs it. A failed assertion leaves only this helper: the
    // test goes on with the selection it had before.
    static void select(QListWidget *list, const QString &text)
    {
        const auto found = list->findItems(text, Qt::MatchExactly);
        ASSERT_FALSE(found.isEmpty()) << text;
        list->setCurrentItem(found.front());
    }
};

TEST_F(LetterDialogs, BothOpenWithTheirStartValues)
{
    // The commands have to be registered before hasCommand can find them; the menu items are
    // looked up separately in the menu table.
    registerLetterCommands();
    for (const char *item : {"mnu_ABCDScore", "mnu_ABCDScoreDetail"}) {
        EXPECT_TRUE(hasCommand(u(item))) << item;
        ASSERT_TRUE(findMenuItem(u(item)));
        EXPECT_EQ(findMenuItem(u(item))->right, u("*26*")) << item;
    }

    auto summary = open<frmScoresABCDRpt>(mainExam());
    auto detail = open<frmScoresABCDRptDetail>(mainExam());
    EXPECT_EQ(summary->windowTitle(), u("报表设置(ABCD成绩简明表)"));
    EXPECT_EQ(detail->windowTitle(), u("报表设置(ABCD成绩详细表)"));
    EXPECT_EQ(summary->mainTab->tabText(1), u("班/等级名称"));
    EXPECT_EQ(detail->mainTab->tabText(1), u("班/等级名"));
    EXPECT_EQ(summary->mainTab->tabText(5), u("成绩明细"));
    EXPECT_EQ(summary->txtMaintitle->text(), year + u("初一年一班上学期期末考ABCD成绩明细表"));
    EXPECT_EQ(detail->txtMaintitle->text(), year + u("初一年一班上学期期末考ABCD制成绩详细表"));
    // The casts give both dialogs one pointer type, which the braced list needs to deduce its
    // element type.
    for (ReportDialogFrame *d : {static_cast<ReportDialogFrame *>(summary.get()), static_cast<ReportDialogFrame *>(detail.get())}) {
        EXPECT_TRUE(d->txtCols->isEnabled());
        EXPECT_EQ(d->txtCols->text(), u("1"));
        EXPECT_EQ(d->txtWidth->text(), u("21"));
        EXPECT_TRUE(d->opt[0]->isChecked());
        EXPECT_FALSE(d->blnMingciBulianxu->isHidden());
        EXPECT_EQ(d->txtYemeiHeight->text(), u("1.5"));
    }
    EXPECT_TRUE(summary->cmdWord->isHidden());
    EXPECT_FALSE(detail->cmdWord->isHidden());
    EXPECT_TRUE(summary->optDengji[3]->isChecked());
    EXPECT_EQ(summary->labels(), list({"A", "B", "C", "D", "E"}));
    // The two texts are joined, not added, so one comparison covers both weight boxes.
    EXPECT_EQ(detail->txtAEx->text() + detail->txtDEX->text(), u("52"));
    EXPECT_TRUE(detail->typeGroup->isHidden());
    EXPECT_EQ(detail->cmbPaiXuItem->itemText(detail->cmbPaiXuItem->count() - 1), u("等级名次"));

    // A3 turns the page and takes two columns; A4 back to one.
    pick(summary->cmbZhiZhangType, u("A3(29.7 x 42.0厘米)"));
    EXPECT_EQ(summary->txtWidth->text() + u(" ") + summary->txtCols->text(), u("42 2"));
    EXPECT_TRUE(summary->opt[1]->isChecked());
    pick(summary->cmbZhiZhangType, u("A4(21.0 x 29.7厘米)"));
    EXPECT_EQ(summary->txtWidth->text() + u(" ") + summary->txtCols->text(), u("21 1"));
}

TEST_F(LetterDialogs, ColumnListsWithLetterColumnsOrTheLetterSummary)
{
    auto summary = open<frmScoresABCDRpt>(mainExam());
    auto detail = open<frmScoresABCDRptDetail>(mainExam());
    for (frmScoresRpt *d : {static_cast<frmScoresRpt *>(summary.get()), static_cast<frmScoresRpt *>(detail.get())}) {
        tick(d->lstSubs, {u("语文"), u("数学")});
        d->lstSubs_Click();
        EXPECT_EQ(waiting(*d), list({"班级", "学籍号", "准考号", "报名号"}));
    }
    // Nothing is ticked at opening: the subjects follow the fixed columns.
    EXPECT_EQ(chosen(*summary), list({"编号", "姓名", "班名", "段名", "总分", "语文", "语文等级", "数学", "数学等级"}));
    EXPECT_EQ(chosen(*detail), list({"编号", "姓名", "班名", "段名", "总分", "等级", "等级名次", "语文", "数学"}));

    // A letter column is refused by "<" and leaves with its subject.
    select(summary->columnLists->lstSelCols, u("语文等级"));
    summary->columnLists->cmdToLeft->click();
    EXPECT_EQ(ui->last(), u("如果您不想统计<语文等级>科,请去掉打勾。"));
    tick(summary->lstSubs, {u("数学")});
    summary->lstSubs_Click();
    EXPECT_EQ(chosen(*summary), list({"编号", "姓名", "班名", "段名", "总分", "数学", "数学等级"}));
    // mid(5) cuts off the five fixed columns. 数学 is still chosen from the step before, so it stays
    // in front and the returning 语文 follows with its letter column.
    tick(summary->lstSubs, {u("数学"), u("语文")});
    summary->lstSubs_Click();
    EXPECT_EQ(chosen(*summary).mid(5), list({"数学", "数学等级", "语文", "语文等级"}));

    // On the detail "等级" moves like any fixed column; the total mode puts
    // its group after it.
    select(detail->columnLists->lstSelCols, u("等级"));
    detail->columnLists->cmdToLeft->click();
    EXPECT_EQ(waiting(*detail).last(), u("等级"));
    detail->columnLists->checkZFOneAndTwo->click();
    // The total mode takes out "总分", "班名" and "段名" and appends a pair for each at the end. "等级"
    // stays away because it was moved out just before, while "等级名次" keeps its place.
    EXPECT_EQ(chosen(*detail), list({"编号", "姓名", "等级名次", "语文", "数学", "总分一", "总分二", "班名一", "班名二",
                                     "段名一", "段名二"}));
    EXPECT_EQ(detail->cmbPaiXuItem->itemText(detail->cmbPaiXuItem->count() - 1), u("等级名次"));
}

TEST_F(LetterDialogs, PresetsLayoutsAndTheSubjectsFullMarks)
{
    auto summary = open<frmScoresABCDRpt>(mainExam());
    summary->optDengji[1]->click();
    EXPECT_EQ(summary->labels(), list({"优秀", "良好", "及格", "差等", "低分"}));
    // An emptied label box falls back to the letter of its place, here the third, whatever preset
    // filled the others.
    summary->txtC->clear();
    EXPECT_EQ(summary->labels()[2], u("C"));
    summary->optDengji[3]->click();
    EXPECT_EQ(summary->labels(), list({"A", "B", "C", "D", "E"}));

    // Type 2, the score slips, opens the row gap at 3 and ticks the outer line; type 1, the
    // ranking, fixes the gap at 1 and unticks it. The title follows the type, and a class picked
    // later changes only its own part of it.
    summary->optRptType[2]->click();
    EXPECT_TRUE(summary->txtRowJiange->isEnabled());
    EXPECT_EQ(summary->txtRowJiange->text(), u("3"));
    EXPECT_TRUE(summary->checkWaiLne->isChecked());
    EXPECT_TRUE(summary->txtMaintitle->text().endsWith(u("一班上学期期末考ABCD成绩条")));
    summary->optRptType[1]->click();
    EXPECT_EQ(summary->txtRowJiange->text(), u("1"));
    EXPECT_FALSE(summary->txtRowJiange->isEnabled());
    EXPECT_FALSE(summary->checkWaiLne->isChecked());
    pick(summary->cmbcls, u("全年段"));
    EXPECT_TRUE(summary->txtMaintitle->text().endsWith(u("初一年全年段上学期期末考ABCD成绩排名表")));

    // Full marks 60 + 60; the lines follow while "刷新" is ticked.
    auto detail = open<frmScoresABCDRptDetail>(mainExam());
    tick(detail->lstSubs, {u("语文"), u("数学")});
    detail->lstSubs_Click();
    EXPECT_EQ(detail->txtZF->text(), u("120"));
    // The lines for A, B, C and D are 80, 70, 60 and 50 percent of the total: 120 gives 96 and 60
    // here, and 450 gives 360, 315, 270 and 225 below.
    EXPECT_EQ(detail->txtAZF->text() + u(",") + detail->txtDZF->text(), u("96,60"));
    detail->txtZF->setText(u("450"));
    detail->refreshZFDengji();
    EXPECT_EQ(QStringList({detail->txtAZF->text(), detail->txtBZF->text(), detail->txtCZF->text(), detail->txtDZF->text()}),
              list({"360", "315", "270", "225"}));
    detail->blnRefresh->setChecked(false);
    detail->txtAZF->setText(u("500"));
    detail->lstSubs_Click();
    EXPECT_EQ(detail->txtAZF->text(), u("500")) << "typed lines stay while 刷新 is off";
}

TEST_F(LetterDialogs, TheChecksBeforeAnOutput)
{
    auto summary = open<frmScoresABCDRpt>(mainExam());
    auto detail = open<frmScoresABCDRptDetail>(mainExam());
    tick(summary->lstSubs, {u("语文")});
    summary->lstSubs_Click();
    tick(detail->lstSubs, {u("语文")});
    detail->lstSubs_Click();

    // 每页栏数: a whole number on the summary, one or two on the detail,
    // read as an output reads it: the number boxes first.
    const struct {
        // Fractions are cut, not rounded: 2.7 becomes 2 and 1.7 becomes 1. Nought and an empty box
        // both end as 1.
        const char *typed, *summary, *detail;
    } columns[] = {{"2.7", "2", "2"}, {"0", "1", "1"}, {"1.7", "1", "1"}, {"", "1", "1"}};
    for (const auto &c : columns) {
        summary->txtCols->setText(u(c.typed));
        detail->txtCols->setText(u(c.typed));
        EXPECT_TRUE(takeNumberBoxes(summary.get()) && summary->checkRptSelection());
        EXPECT_TRUE(takeNumberBoxes(detail.get()) && detail->checkRptSelection());
        EXPECT_EQ(summary->txtCols->text(), u(c.summary)) << c.typed;
        EXPECT_EQ(detail->txtCols->text(), u(c.detail)) << c.typed;
    }
    // A negative count is refused, never made positive.
    summary->txtCols->setText(u("-3"));
    EXPECT_FALSE(takeNumberBoxes(summary.get()));
    EXPECT_EQ(ui->last(), u("“每页栏数”不能是负数(填的是“-3”)，请重新输入!"));
    summary->txtCols->setText(u("1"));

    // Weights of 0 become 4, 3, 2, 1; lines of 0 follow the full marks.
    detail->txtAEx->setText(QString());
    detail->txtBEX->setText(u("0"));
    detail->txtCEx->setText(u("0"));
    detail->txtDEX->setText(u("7"));
    detail->txtZF->setText(u("200"));
    detail->txtBZF->setText(u("0"));
    EXPECT_TRUE(detail->checkRptSelection());
    EXPECT_EQ(QStringList({detail->txtAEx->text(), detail->txtBEX->text(), detail->txtCEx->text(), detail->txtDEX->text()}),
              list({"4", "3", "2", "7"}));
    EXPECT_EQ(detail->txtBZF->text(), u("140"));

    // Refusals that name the box, before anything is laid out.
    const struct {
        std::function<void()> set;
        ReportDialogFrame *dialog;
        const char *message;
    } refusals[] = {
        {[&] { summary->txtCols->setText(u("300")); }, summary.get(), "每页栏数不能大于255,请改正!"},
        {[&] { summary->txtCols->setText(u("1")); summary->txtB->setText(u("一二三四五六七八九十一")); }, summary.get(),
         "等级标签“B等”不能超过10个字符,请改正!"},
        {[&] { detail->txtCEx->setText(u("1.a")); }, detail.get(), "“C等级的重要系数”须填数字，“1.a”不是数字，请重新输入!"},
        {[&] { detail->txtCEx->setText(u("2")); detail->txtAZF->setText(u("9.9.")); }, detail.get(),
         "“总分A等级”须填数字，“9.9.”不是数字，请重新输入!"},
        {[&] { detail->txtAZF->setText(u("9")); detail->columnLists->lstSelCols->clear(); }, detail.get(),
         "请您选择要报表的栏目.谢谢!"},
    };
    for (const auto &c : refusals) {
        c.set();
        c.dialog->CmdPreview_Click();
        EXPECT_EQ(ui->last(), u(c.message));
    }
    // The counter covers all the refusals above, so a single preview slipping through fails here.
    EXPECT_EQ(previews, 0);
}

TEST_F(LetterDialogs, ClassTopXRefusalsInTheirOrder)
{
    // Opened without a grade, so that both refusals can be reached: the missing subject is named
    // first, the missing grade only once a subject is ticked.
    auto d = open<frmScoresABCDRptDetail>({year, u("上学期"), u("期末考"), QString()});
    QString openedFor;
    // Stands in for the real window and notes the grade the caller hands over, which shows that
    // the click got past the checks.
    setClassTopXOpener([&](ClassTopXCaller &caller, QWidget *) { openedFor = caller.topXExam().grade; });
    d->cmdClsQianJiming_Click();
    EXPECT_EQ(ui->last(), u("请您选择科目!"));
    tick(d->lstSubs, {u("语文")});
    d->cmdClsQianJiming_Click();
    EXPECT_EQ(ui->last(), u("请选择一个年级来进行定义!"));
    pick(d->cmbNj, u("初一年")); // the grade's subject list, none ticked
    tick(d->lstSubs, {u("语文")});
    d->cmdClsQianJiming_Click();
    EXPECT_EQ(openedFor, u("初一年")) << ui->last();
    // The opener holds a reference to the local openedFor and must not be left in place after this
    // test.
    setClassTopXOpener({});
}

TEST_F(LetterDialogs, ApplyAndOutputsUseTheDialogsOwnExam)
{
    // The main window on 期中考, the dialog switched to 期末考.
    auto d = open<frmScoresABCDRpt>({year, u("上学期"), u("期中考"), u("初一年")});
    pick(d->cmbTesttype, u("期末考"));
    tick(d->lstSubs, {u("语文"), u("数学")});
    d->lstSubs_Click();
    d->OptFanWei[1]->click();
    // The range is counted by total score from 95. Student 2 of class 1 has 45 + 45 = 90 and drops
    // out; student 1 of class 2 has 60 + 60 = 120 and stays in.
    d->txtZongFen->setText(u("95"));
    d->CmdApply_Click();
    EXPECT_EQ(ui->last(), u("成功设置！接下来您可以进行报表."));
    EXPECT_EQ(stored(1, 2, "blnTongji").toInt(), 0) << "90 is below 95";
    EXPECT_EQ(stored(2, 1, "blnTongji").toInt(), 1);

    const struct {
        int type, style;
        const char *code;
    } cases[] = {{0, 0, "(表二十一.样式①)"}, {1, 1, "(表二十一.样式②)"}, {2, 0, "(表二十二.样式①)"}, {2, 1, "(表二十二.样式②)"}};
    for (const auto &c : cases) {
        // The type is clicked before the style, so that the style chosen last is the one in force
        // for the preview.
        d->optRptType[c.type]->click();
        d->optStytle[c.style]->click();
        d->CmdPreview_Click();
        EXPECT_EQ(previewCaption, u("班级(年级)ABCD制成绩简明表"));
        EXPECT_TRUE(shown.contains(u(c.code))) << c.code;
        EXPECT_TRUE(shown.contains(u("等级")));
    }
    // One preview for each case, checked before the detail dialog below adds its own.
    EXPECT_EQ(previews, 4);

    auto detail = open<frmScoresABCDRptDetail>(mainExam());
    tick(detail->lstSubs, {u("语文")});
    detail->lstSubs_Click();
    detail->CmdPreview_Click();
    EXPECT_EQ(previewCaption, u("班级(年级)ABCD制成绩详细表"));
    EXPECT_TRUE(shown.contains(u("(表二十二.样式①)")));
    EXPECT_TRUE(shown.contains(u("成绩")));
    // The file name is queued before the click, since the Word output takes it from the recorded
    // answers while it runs.
    ui->files.push_back(folder.file(u("详细.docx")));
    detail->cmdWord_Click();
    EXPECT_EQ(ui->last(), u("Word报表生成成功！谢谢！"));
    EXPECT_EQ(ui->shownFiles.size(), 1);
}

} // namespace
