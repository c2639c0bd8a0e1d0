// The three dialogs on their one frame.
#include "UdtFixture.h"

#include "core/StatsRange.h"
#include "custom/frmScoreBB.h"
#include "custom/frmScorePingjun.h"
#include "custom/frmScoregenZhong.h"
#include "platform/grid/BoundGrid.h"
#include "platform/ui/DialogKit.h"
#include "reports/framework/ReportJob.h"

#include <QApplication>
#include <QCheckBox>
#include <QScreen>
#include <QComboBox>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QPushButton>
#include <QItemSelectionModel>
#include <QProgressBar>
#include <QRadioButton>
#include <QTabWidget>

namespace {

// Drives the three user-defined table dialogs through their widgets and reads the outcome from the
// recorded messages, the stored rows and the written workbooks. A test opens a dialog for an exam,
// chooses with tick and pick, clicks a button and compares. Answers and file names have to be put
// into ui before the click that asks for them. Several tests open on main(), the 期末考, and then
// pick 期中考, so that what is read or stored must follow the dialog's own boxes and not the exam it
// was opened with.
struct UdtDialogs : UdtFixture {
    Exam main() const { return {year, u("上学期"), u("期末考"), grade}; }
    template <class D>
    std::unique_ptr<D> open(const Exam &from)
    {
        // Form_Load is run by hand, so the dialog is loaded even in tests that never call show().
        auto d = std::make_unique<D>(from);
        d->Form_Load();
        return d;
    }
    static void tick(TickList *list, const QStringList &names)
    {
        // Sets every entry, not only the named ones: an empty list of names unticks all, and a
        // name the list does not hold is passed over without a failure.
        for (int i = 0; i < list->count(); ++i)
            list->item(i)->setCheckState(names.contains(list->item(i)->text()) ? Qt::Checked : Qt::Unchecked);
    }
    static void pick(QComboBox *box, const QString &text)
    {
        // findText gives -1 for an unknown text, and setCurrentIndex(-1) would clear the box. The
        // assert leaves this helper before that, but the calling test goes on.
        const int i = box->findText(text);
        ASSERT_GE(i, 0) << text;
        box->setCurrentIndex(i);
    }
    static QStringList chosen(QListWidget *list)
    {
        // Reads the selection, which the total lists use, not the check marks of the TickList. The
        // names come in list order, whatever the order of the clicks.
        QStringList out;
        for (int i = 0; i < list->count(); ++i)
            if (list->item(i)->isSelected())
                out << list->item(i)->text();
        return out;
    }
};

} // namespace

// The three dialogs look as the report dialogs do: the application's font,
// the exam selectors off the window's edge, no box or button cut to less
// than it needs, the move buttons as tall as the other buttons.
TEST_F(UdtDialogs, LaidOutInTheApplicationsFontWithNothingCut)
{
    std::vector<std::unique_ptr<UdtDialog>> dialogs;
    dialogs.push_back(open<frmScoreBB>(main()));
    dialogs.push_back(open<frmScorePingjun>(main()));
    dialogs.push_back(open<frmScoregenZhong>(main()));
    const QFont font = QApplication::font();
    for (const auto &d : dialogs) {
        SCOPED_TRACE(d->windowTitle().toStdString());
        // Shown before anything is measured, because the layout settles sizes and positions only
        // when the window appears.
        d->show();
        for (QWidget *w : {static_cast<QWidget *>(d->CmbYear), static_cast<QWidget *>(d->cmbNj),
                           static_cast<QWidget *>(d->lstCls), static_cast<QWidget *>(d->lstSubs),
                           static_cast<QWidget *>(d->CmdUp), static_cast<QWidget *>(d->List[0])})
            EXPECT_EQ(w->font().family(), font.family()) << w->metaObject()->className();
        EXPECT_GT(d->CmbYear->y(), 0);
        EXPECT_GT(d->cmbNj->y(), 0);
        QList<QWidget *> whole = {d->CmbYear, d->CmbXueqi, d->cmbTesttype, d->cmbNj, d->CmdUp, d->CmdDown, d->cmdExcel};
        // A dialog may lack one of these boxes or keep it hidden; only those that are there and
        // shown are measured.
        for (QCheckBox *c : {d->CheckAB, d->CheckCalAgain})
            if (c && !c->isHidden())
                whole << c;
        for (QWidget *w : whole) {
            EXPECT_GE(w->width(), w->minimumSizeHint().width()) << w->metaObject()->className();
            EXPECT_GE(w->height(), w->minimumSizeHint().height()) << w->metaObject()->className();
        }
        EXPECT_EQ(d->CmdUp->height(), d->cmdExcel->height());
        // frameGeometry takes in the title bar and borders, so the whole window has to fit into
        // the part of the screen left free for windows.
        EXPECT_TRUE(d->screen()->availableGeometry().contains(d->frameGeometry()));
    }
}

TEST_F(UdtDialogs, OpensOnTheMainWindowsExamWithTheGradesLists)
{
    // The grade's own subject order: its three names lead the subject list checked below, and the
    // five totals follow them.
    gDB.exec(u("INSERT INTO ZFOT([Grade],[SubOrder]) VALUES (?,?)"), {int(getGcode(grade)), u("语文+数学+英语")});
    auto d = open<frmScoregenZhong>(main());
    EXPECT_EQ(d->windowTitle(), u("定义成绩跟踪表"));
    EXPECT_EQ(d->CmbYear->currentText(), year);
    EXPECT_EQ(d->cmbNj->currentText(), grade);
    EXPECT_EQ(d->CmbXueqi->currentText(), u("上学期"));
    EXPECT_EQ(d->cmbTesttype->currentText(), u("期末考"));
    EXPECT_EQ(d->lstCls->ticked(), list({"1班", "2班"}));
    EXPECT_EQ(d->lstSubs->items(), list({"语文", "数学", "英语", "三科总分", "四科总分", "五科总分", "六科总分", "总分"}));
    EXPECT_EQ(d->lstSubs->ticked(), list({"三科总分", "四科总分", "五科总分", "六科总分", "总分"}));
    EXPECT_TRUE(d->CheckZF->isChecked()) << "follows its entry from the opening";
    EXPECT_EQ(d->gridCaption->text(), u("请指定[初一年]各科的排名条件"));
    EXPECT_GT(d->grid->model()->rowCount(), 5);
    QStringList tabs;
    for (int i = 0; i < d->SSTab->count(); ++i)
        tabs << d->SSTab->tabText(i);
    EXPECT_EQ(tabs, list({"排名条件", "几个科目总分", "统计范围", "更多考试类型"}));
    // The defaults of the totals, the sort list built from the subject list.
    EXPECT_EQ(d->txt[0]->text(), u("语文+数学+英语"));
    // 1 + 8 + 3 = 12: the eight entries of lstSubs and four that only the sort boxes have. A
    // change to the subject list changes this count.
    EXPECT_EQ(d->cmbFirstPaiXu->count(), 1 + 8 + 3);
    EXPECT_EQ(d->cmbSecondPaiXu->count(), d->cmbFirstPaiXu->count());

    // A total entry and its box go together; the move buttons carry ticks.
    d->lstSubs->item(4)->setCheckState(Qt::Unchecked);
    // Row 4 is 四科总分 and goes with CheZF[1]; row 7 is 总分 and goes with CheckZF. The link is tested
    // both ways, from entry to box and from box to entry.
    EXPECT_FALSE(d->CheZF[1]->isChecked());
    d->CheZF[1]->click();
    EXPECT_EQ(d->lstSubs->item(4)->checkState(), Qt::Checked);
    d->lstSubs->item(7)->setCheckState(Qt::Unchecked);
    EXPECT_FALSE(d->CheckZF->isChecked());
    // Up on the first row and Down on the last are the edge cases with nowhere to go. Only the
    // third move counts: row 3, 三科总分, changes places with 英语 in row 2.
    d->lstSubs->setCurrentRow(0);
    d->CmdUp_Click();
    d->lstSubs->setCurrentRow(7);
    d->CmdDown_Click();
    d->lstSubs->setCurrentRow(3);
    d->CmdUp_Click();
    EXPECT_EQ(d->lstSubs->items().mid(0, 4), list({"语文", "数学", "三科总分", "英语"}));
    EXPECT_EQ(d->lstSubs->item(2)->checkState(), Qt::Checked);
}

TEST_F(UdtDialogs, TotalListsHoldAtMostTheirSubjectsAndSaveWhatTheyShow)
{
    auto d = open<frmScoreBB>(main());
    QListWidget *three = d->List[0];
    EXPECT_EQ(chosen(three), list({"语文", "数学", "英语"}));
    // setCurrentItem with Toggle stands for a mouse click: it makes the entry current and flips
    // its selection, so the same call can select 物理 and deselect 英语.
    auto click = [&](const char *name) {
        for (int i = 0; i < three->count(); ++i)
            if (three->item(i)->text() == u(name))
                three->setCurrentItem(three->item(i), QItemSelectionModel::Toggle);
    };
    // A fourth subject for a total of three: the dialog reports it and takes the new selection
    // back, leaving the old three.
    click("物理");
    EXPECT_EQ(ui->last(), u("您最多只能指定三个科目求总分!"));
    EXPECT_EQ(ui->messages.back().icon, MsgIcon::Error);
    EXPECT_EQ(chosen(three), list({"语文", "数学", "英语"}));
    // Giving up 英语 first makes room, 3 - 1 + 1 = 3, so 物理 is accepted this time.
    click("英语");
    click("物理");
    const QString shown = chosen(three).join(QLatin1Char('+'));
    EXPECT_TRUE(shown.contains(u("物理")));
    EXPECT_EQ(d->txt[0]->text(), shown);

    // A ticked total without its subjects refuses the save and stores nothing.
    d->List[1]->clearSelection();
    // CheZF[1] is still ticked from the opening while its list now has no subject. One bad total
    // stops the whole save, so the changed three-subject text is not stored either.
    d->cmdSave->click();
    EXPECT_EQ(ui->last(), u("您指定科目数不足四科无法求【四科总分】！"));
    EXPECT_EQ(gDB.scalar(u("SELECT count(*) FROM ZFOT")).toInt(), 0);
    d->CheZF[1]->click(); // unticked: not tested, its stored text kept
    d->cmdSave->click();
    EXPECT_EQ(ui->last(), u("保存成功！"));
    EXPECT_EQ(loadNTotalTexts(grade)[0], shown);
    // The list of this total is empty on screen, yet four subjects come back: the save did not
    // write the empty selection of an unticked total.
    EXPECT_EQ(loadNTotalTexts(grade)[1], u("语文+数学+英语+综合"));

    // The choice checks, first failing first.
    d->CheZF[1]->click();
    // No class is ticked now, and 四科总分 is ticked again without its subjects. The class is reported
    // first; each later step mends one fault and brings up the next message.
    tick(d->lstCls, {});
    d->cmdExcel->click();
    EXPECT_EQ(ui->last(), u("请指定报表的班级！"));
    tick(d->lstCls, list({"1班"}));
    tick(d->lstSubs, {});
    d->cmdExcel->click();
    EXPECT_EQ(ui->last(), u("请指定报表的科目!"));
    tick(d->lstSubs, list({"四科总分"}));
    d->cmdExcel->click();
    EXPECT_EQ(ui->last(), u("您指定科目数不足四科无法求【四科总分】！"));
    // None of the refusals got as far as asking for a file name.
    EXPECT_TRUE(ui->fileRequests.empty());
}

TEST_F(UdtDialogs, RefreshMakesTheConditionsAnewOnlyForAGrade)
{
    auto d = open<frmScorePingjun>(Exam{year, u("上学期"), u("期末考"), QString()});
    EXPECT_EQ(d->gridCaption->text(), u("请指定[]各科的排名条件"));
    // Without a grade the refresh is refused before the question is asked, and no condition row is
    // made.
    d->CmdRefresh->click();
    EXPECT_EQ(ui->texts(), list({"请您选定年级!"}));
    EXPECT_EQ(gDB.scalar(u("SELECT count(*) FROM tPMTJTJ")).toInt(), 0);

    pick(d->cmbNj, grade);
    // Set in the grid, which stores the conditions shown with it.
    for (int r = 0; r < d->grid->model()->storedRowCount(); ++r)
        if (d->grid->text(r, d->grid->columnIndex(u("subject"))) == u("语文")) {
            ASSERT_TRUE(d->grid->setValue(r, d->grid->columnIndex(u("tiaojian")), 1));
        }
    // Writes the pending edit to the table, so that the stored 1 is there for the refresh to keep
    // or replace.
    ASSERT_TRUE(d->grid->commit());
    // After No the stored condition is still 1; after Yes the rows are made anew and it is back at
    // 0.
    ui->answers = {MsgResult::No};
    d->CmdRefresh->click();
    EXPECT_EQ(getPMTJTJ(grade, u("语文")), 1);
    ui->answers = {MsgResult::Yes};
    d->CmdRefresh->click();
    // mid(1) skips the message about the missing grade. The question comes twice, and only the
    // second, answered Yes, is followed by the success message.
    EXPECT_EQ(ui->texts().mid(1), list({" 您确定要重新生成统计条件吗?", " 您确定要重新生成统计条件吗?", "成功生成统计条件！"}));
    EXPECT_EQ(getPMTJTJ(grade, u("语文")), 0);
    EXPECT_EQ(d->grid->model()->rowCount(),
              gDB.scalar(u("SELECT count(*) FROM tPMTJTJ WHERE Grade=?"), {int(getGcode(grade))}).toInt());

    // A condition chosen in the grid is its stored number, written at the latest when the dialog closes.
    const int column = d->grid->columnIndex(u("tiaojian"));
    EXPECT_EQ(d->grid->text(1, column), u("全年段"));
    EXPECT_TRUE(d->grid->setValue(1, column, 2));
    // No commit() here: closing has to write the pending 2 by itself.
    d->close();
    EXPECT_EQ(getPMTJTJ(grade, u("语文")), 2);
    // Esc ends the dialog without its close event: the edit is kept too.
    EXPECT_TRUE(d->grid->setValue(1, column, 1));
    d->reject();
    EXPECT_EQ(getPMTJTJ(grade, u("语文")), 1);
}

TEST_F(UdtDialogs, RangeIsLoadedAndAppliedForTheDialogsOwnExam)
{
    auto d = open<frmScoreBB>(main());
    pick(d->cmbTesttype, u("期中考"));
    // Stored after the dialog has already shown this exam, so its boxes are out of date until the
    // term is changed and changed back. The values are range 2, scope 1, total 250 and rank 3,
    // checked in that order below.
    saveTongjifanWei(exam(), 2, 1, 250, 3);
    pick(d->CmbXueqi, u("下学期"));
    pick(d->CmbXueqi, u("上学期")); // shown again for the dialog's exam
    EXPECT_TRUE(d->OptFanWei[2]->isChecked());
    EXPECT_TRUE(d->optStudents[1]->isChecked());
    EXPECT_EQ(d->txtZongFen->text(), u("250"));
    EXPECT_EQ(d->txtNjQianJiming->text(), u("3"));

    // Refused: nothing written, the process-wide scope as it was.
    gbytStsfanWei = 0;
    // Scope 2 and range 1 are chosen only on screen. The apply fails for want of a subject, so the
    // stored range stays 2 and gbytStsfanWei stays 0.
    d->optStudents[2]->setChecked(true);
    d->OptFanWei[1]->click();
    tick(d->lstSubs, {});
    d->CmdApply->click();
    EXPECT_EQ(ui->last(), u("请您选择科目进行计算总分!"));
    EXPECT_EQ(ui->messages.back().icon, MsgIcon::Information);
    EXPECT_EQ(getTongjifanWei(exam()).range, 2);
    EXPECT_EQ(gbytStsfanWei, 0);

    // Range 0, scope 2: the other-school rows of the dialog's exam count.
    d->OptFanWei[0]->click();
    // Still no subject is ticked, and this apply succeeds: the check that stopped range 1 does not
    // hold up range 0.
    d->CmdApply->click();
    EXPECT_EQ(ui->last(), u("成功设置！接下来您可以进行报表."));
    EXPECT_EQ(column("blnTongji"), (QVariantList{0, 0, 1, 1}));
    EXPECT_EQ(getTongjifanWei(exam()).scope, 2);
    EXPECT_EQ(gbytStsfanWei, 2);

    // Range 3 leaves every flag as the class top-X dialog set it.
    gDB.exec(u("UPDATE tHSR SET blnTongji=1-blnTongji"));
    d->OptFanWei[3]->click();
    tick(d->lstSubs, list({"语文"}));
    d->CmdApply->click();
    EXPECT_EQ(ui->last(), u("成功设置！接下来您可以进行报表."));
    // The update turned 0, 0, 1, 1 into 1, 1, 0, 0, and the apply left it so. Had range 3 set the
    // flags from the scope again, the old values would be back.
    EXPECT_EQ(column("blnTongji"), (QVariantList{1, 1, 0, 0}));
    tick(d->lstSubs, {});

    // "定义": shown for 班级前X名 only, with its refusals.
    d->OptFanWei[3]->click();
    EXPECT_FALSE(d->cmdClsQianJiming->isHidden());
    d->cmdClsQianJiming->click();
    EXPECT_EQ(ui->last(), u("请您选择科目!"));
    tick(d->lstSubs, list({"语文"}));
    tick(d->lstCls, {});
    QString opened;
    qsizetype listed = 0;
    // Puts a function in place of the class limits dialog that only notes what the caller hands
    // over. It refers to local variables, so it has to be taken out again before the test ends.
    setClassTopXOpener([&](ClassTopXCaller &caller, QWidget *) {
        opened = caller.topXExam().testt;
        listed = caller.topXListedClasses().size();
    });
    d->cmdClsQianJiming->click();
    EXPECT_EQ(opened, u("期中考"));
    EXPECT_EQ(listed, 2) << "every listed class, ticked or not";
    // Nothing stored by opening it: the dialog holds the limits it shows.
    EXPECT_EQ(gDB.scalar(u("SELECT count(*) FROM tClsx WHERE testt=?"), {u("期中考")}).toInt(), 0);
    // Index -1 leaves the dialog without a grade, which is refused before the opener is called.
    d->cmbNj->setCurrentIndex(-1);
    d->cmdClsQianJiming->click();
    EXPECT_EQ(ui->last(), u("请您选定年级!"));
    pick(d->cmbNj, u("初二年"));
    d->cmdClsQianJiming->click();
    EXPECT_EQ(ui->last(), u("初二年尚未分班或者尚未输入学生\r\n名单,无法定义班级前几名."));
    setClassTopXOpener({});
    EXPECT_TRUE(d->OptFanWei[0]->isChecked()) << "初二年 has no stored range";
}

// The range boxes read as the report frame reads them: a text a box cannot
// take whole is refused with its name and nothing is stored; a rank of 2.7
// is 2, as in every report dialog.
TEST_F(UdtDialogs, RangeBoxesFollowTheOneNumberRule)
{
    auto d = open<frmScoreBB>(main());
    pick(d->cmbTesttype, u("期中考"));
    // The values each refused case must leave alone: range 0, total 250, rank 3.
    saveTongjifanWei(exam(), 0, 0, 250, 3);
    tick(d->lstSubs, list({"语文"}));
    // Range 1 uses the total and range 2 the rank. Each case spoils the box its range uses and
    // keeps the other one valid, so the refusal can only name that box.
    const struct {
        int range;
        const char *zongFen, *mingci, *refusal;
    } refused[] = {
        {1, "-85", "3", "“总分大于”不能是负数(填的是“-85”)，请重新输入!"},
        {1, "85abc", "3", "“总分大于”须填数字，“85abc”不是数字，请重新输入!"},
        {1, "abc", "3", "“总分大于”须填数字，“abc”不是数字，请重新输入!"},
        {2, "250", "-3", "“年段前几名”不能是负数(填的是“-3”)，请重新输入!"},
        {2, "250", "3名", "“年段前几名”须填数字，“3名”不是数字，请重新输入!"},
    };
    for (const auto &c : refused) {
        // Cleared for each case, so that texts() must hold exactly one refusal.
        ui->messages.clear();
        d->OptFanWei[size_t(c.range)]->click();
        d->txtZongFen->setText(u(c.zongFen));
        d->txtNjQianJiming->setText(u(c.mingci));
        d->CmdApply->click();
        EXPECT_EQ(ui->texts(), list({c.refusal})) << c.zongFen << " " << c.mingci;
        const TongjiFanWei f = getTongjifanWei(exam());
        EXPECT_EQ(f.range, 0);
        EXPECT_EQ(f.zongFen, 250.0f);
        EXPECT_EQ(f.njMingci, 3);
    }
    ui->messages.clear();
    d->OptFanWei[2]->click();
    d->txtZongFen->setText(u("85.5"));
    d->txtNjQianJiming->setText(u("2.7"));
    d->CmdApply->click();
    // Range 2 is chosen, yet both boxes are stored. The total keeps its fraction, 85.5, while the
    // rank 2.7 becomes 3, and the box is rewritten to show the number in use.
    EXPECT_EQ(ui->last(), u("成功设置！接下来您可以进行报表."));
    EXPECT_EQ(d->txtNjQianJiming->text(), u("3")); // rounded half to even
    EXPECT_EQ(getTongjifanWei(exam()).njMingci, 3);
    EXPECT_EQ(getTongjifanWei(exam()).zongFen, 85.5f);
    EXPECT_EQ(d->topXRankLimit(), 3);
}

TEST_F(UdtDialogs, HelpOpensTheWorkbookOfTheProgramFolder)
{
    auto d = open<frmScoreBB>(main());
    // The workbook is not in the folder yet, so the first click only reports it; the single shown
    // file at the end comes from the second click.
    d->cmdTips->click();
    EXPECT_EQ(ui->texts(), list({"文件《新增自定义表说明.xlsx》丢失，请重新安装程序。"}));
    // The content need not be a real workbook, as only the path handed over is checked.
    writeFile(folder.file(u("新增自定义表说明.xlsx")), "xlsx");
    d->cmdTips->click();
    EXPECT_EQ(ui->shownFiles, QStringList{folder.file(u("新增自定义表说明.xlsx"))});
}

TEST_F(UdtDialogs, OutputsWriteTheirWorkbooksAndLeaveTheStoredTotals)
{
    auto bb = open<frmScoreBB>(main());
    pick(bb->cmbTesttype, u("期中考"));
    tick(bb->lstSubs, list({"语文", "数学", "三科总分", "总分"}));
    // A failure names its cause and its file, and nothing is asked.
    ui->files = {folder.file(u("无此文件夹/表.xlsx"))};
    bb->cmdExcel->click();
    ASSERT_EQ(ui->messages.size(), 1u);
    EXPECT_EQ(ui->messages[0].icon, MsgIcon::Error);
    EXPECT_TRUE(ui->last().contains(u("无此文件夹"))) << ui->last();
    // The progress bar has to be back at 0 after a failed run too.
    EXPECT_EQ(bb->pro->value(), 0);
    ui->messages.clear();
    // A chosen .xls is written as .xlsx beside it, and the user told.
    ui->files = {folder.file(u("表.xls"))};
    // The answers are used in the order of the boxes: Ok for the notice of the changed name, No to
    // opening the file.
    ui->answers = {MsgResult::Ok, MsgResult::No};
    bb->cmdExcel->click();
    EXPECT_EQ(ui->texts(), QStringList({u("不能写入“%1”这种格式的文件，已保存为“%2”。")
                                            .arg(folder.file(u("表.xls")), folder.file(u("表.xlsx"))),
                                        u("导出成功!您现在要打开Excel文件么?")}));
    EXPECT_EQ(ui->fileRequests.at(0).title, u("保存Excel文件"));
    EXPECT_EQ(ui->fileRequests.at(0).filter, u("Excel工作簿(*.xlsx)|*.xlsx"));
    EXPECT_EQ(WorkbookReader::open(folder.file(u("表.xlsx"))).sheet(0).cell(5, 5).text(), u("年级平均"));
    EXPECT_TRUE(bb->pro->isHidden());

    auto avg = open<frmScorePingjun>(main());
    pick(avg->cmbTesttype, u("期中考"));
    tick(avg->lstSubs, list({"语文", "总分"}));
    ui->files = {folder.file(u("表.xlsx"))}; // one more sheet in the same book
    ui->answers = {MsgResult::Yes};
    avg->cmdExcel->click();
    // Exactly one file shown: the No given to the first output opened nothing, and this Yes opened
    // the book.
    EXPECT_EQ(ui->shownFiles, QStringList{folder.file(u("表.xlsx"))});
    EXPECT_EQ(WorkbookReader::open(folder.file(u("表.xlsx"))).sheetNames().size(), 2);

    auto track = open<frmScoregenZhong>(main());
    pick(track->cmbTesttype, u("期中考"));
    pick(track->CmbNUm, u("2"));
    // With 2 picked, the extra selector of index 1 is shown and the one of index 2 stays hidden.
    EXPECT_FALSE(track->CmbXueqiMore[1]->isHidden());
    EXPECT_TRUE(track->CmbXueqiMore[2]->isHidden());
    tick(track->lstSubs, list({"语文", "总分"}));
    ui->files = {QString()}; // cancelled: nothing written, nothing told
    // The earlier messages are not cleared here, so the cancelled output is checked by the count
    // staying the same.
    const int told = int(ui->messages.size());
    track->cmdExcel->click();
    EXPECT_EQ(int(ui->messages.size()), told);
    ui->files = {folder.file(u("跟踪.xlsx"))};
    ui->answers = {MsgResult::No};
    track->cmdExcel->click();
    const Sheet s = WorkbookReader::open(folder.file(u("跟踪.xlsx"))).sheet(0);
    EXPECT_EQ(s.cell(2, 1).text(), u("上学期期中考"));
    // The first block starts in row 2 and takes three lines, so the next one, for 乙, starts in row
    // 2 + 3 = 5.
    EXPECT_EQ(s.cell(5, 6).text(), u("乙")) << "three lines a block";

    // Read after all three outputs: the totals and grade ranks still hold the fixture's marker
    // values, though 总分 was among the chosen items each time.
    EXPECT_EQ(column("总分"), (QVariantList{999.0, 999.0, 999.0, 999.0}));
    EXPECT_EQ(column("总分一"), (QVariantList{888.0, 888.0, 888.0, 888.0}));
    EXPECT_EQ(column("年段名次"), (QVariantList{77, 77, 77, 77}));
}
