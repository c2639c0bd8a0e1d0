// The score detail dialog and the total-composition dialog.
#include "ScoreDetailFixture.h"
#include "WriteRightsSupport.h"
#include "DatabaseChanges.h"

#include "core/StatsRange.h"
#include "reports/scoredetail/ColumnListsPanel.h"
#include "reports/scoredetail/ZongFenOneTwo.h"
#include "reports/scoredetail/frmScoresRpt.h"
#include "reports/scoredetail/frmZongFenOneTwo.h"
#include "reports/scoredetail/frmclsx.h"

#include "platform/canvas/ReportCanvas.h"
#include "platform/ui/DialogKit.h"

#include <QCheckBox>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QRadioButton>

namespace {

struct ScoresDialog : ScoreDetailFixture {
    int previews = 0;
    QStringList texts;
    QString caption;

    void SetUp() override
    {
        ScoreDetailFixture::SetUp();
        // The lambda captures this fixture, so each test installs its own. The counter adds up
        // over a test, while caption and texts hold the last preview alone; a refused preview
        // never gets here and leaves all three as they were.
        ReportDialogFrame::setPreviewer([this](ReportCanvas &r, QWidget *) {
            ++previews;
            const CanvasPages &pages = r.run();
            caption = pages.caption;
            texts.clear();
            for (const CanvasPage &page : pages.pages)
                for (const PageItem &item : page.items)
                    if (item.kind == PageItemKind::Text)
                        texts << item.text;
        });
    }
    std::unique_ptr<frmScoresRpt> dialog() { return open<frmScoresRpt>(mainExam()); }
    static QStringList chosen(frmScoresRpt &d) { return d.columnLists->choice().selCols(); }
};

TEST_F(ScoresDialog, OpensOnTheFirstClassWithTheDesignDefaults)
{
    auto d = dialog();
    EXPECT_EQ(d->windowTitle(), u("报表设置(成绩明细表)"));
    EXPECT_EQ(d->cmbcls->currentText(), u("1班"));
    EXPECT_EQ(d->txtMaintitle->text(), year + u("初一年一班上学期期末考成绩明细表"));
    EXPECT_EQ(chosen(*d), list({"编号", "姓名", "班名", "段名", "总分"}));
    EXPECT_EQ(d->cmbPaiXuItem->currentText(), u("编号"));
    EXPECT_EQ(d->cmbPaiXuItem->count(), 7);
    EXPECT_EQ(d->txtYemeiHeight->text(), u("1.5"));
    EXPECT_TRUE(d->txtFooter->toPlainText().isEmpty());
    EXPECT_FALSE(d->blnMingciBulianxu->isHidden());
    EXPECT_TRUE(d->cmdWord->isEnabled());

    // The last member is the grade. With none given there is no first class to open on, and the
    // scope starts at the whole grade.
    auto noGrade = open<frmScoresRpt>({year, u("上学期"), u("期末考"), QString()});
    EXPECT_EQ(noGrade->cmbcls->currentText(), u("全年段"));
}

// Going to type 2 and then to type 1 matters: the strips enable the row gap, set it to 3 and tick
// the outer line, and the second switch has to undo all of that, not just change the title.
TEST_F(ScoresDialog, TypeScopeAndNamesMakeTheTitle)
{
    auto d = dialog();
    d->optRptType[2]->setChecked(true);
    d->optRptType_Click(2);
    EXPECT_TRUE(d->txtRowJiange->isEnabled());
    EXPECT_EQ(d->txtRowJiange->text(), u("3"));
    EXPECT_TRUE(d->checkWaiLne->isChecked());
    EXPECT_EQ(d->LneWai[0]->BorderWidth, 2);
    EXPECT_TRUE(d->txtMaintitle->text().endsWith(u("一班上学期期末考成绩条")));
    d->optRptType[1]->setChecked(true);
    d->optRptType_Click(1);
    EXPECT_FALSE(d->txtRowJiange->isEnabled());
    EXPECT_EQ(d->txtRowJiange->text(), u("1"));
    EXPECT_FALSE(d->checkWaiLne->isChecked());

    pick(d->cmbcls, u("2班"));
    EXPECT_TRUE(d->txtMaintitle->text().endsWith(u("初一年二班上学期期末考成绩排名表")));
    // Optcls[1] changes how the class is written in the title, from 二班 to 2班; the class picked
    // stays the same.
    d->Optcls[1]->setChecked(true);
    d->Optcls_Click(1);
    EXPECT_TRUE(d->txtMaintitle->text().endsWith(u("初一年2班上学期期末考成绩排名表")));

    tick(d->lstCls, {u("2班")});
    EXPECT_EQ(d->cmbcls->currentText(), u("2班")) << "the first ticked class";
    EXPECT_EQ(d->cmbcls->itemText(1), u("全年段"));
}

// The check mends the box instead of refusing. Fractions are cut, not rounded, and the result is
// at least 1: 2.7 gives 2, while 0.5 is cut to 0 and then raised to 1.
TEST_F(ScoresDialog, TheCheckMakesAWholeNumberOfPageColumns)
{
    auto d = dialog();
    tick(d->lstSubs, {u("语文")});
    const struct {
        const char *typed, *after;
    } cases[] = {{"", "1"}, {"0", "1"}, {"2.7", "2"}, {"0.5", "1"}, {"3", "3"}};
    for (const auto &c : cases) {
        d->txtCols->setText(u(c.typed));
        EXPECT_TRUE(d->checkRptSelection());
        EXPECT_EQ(d->txtCols->text(), u(c.after)) << c.typed;
    }

    // The loop leaves 3 in the box, so the 2 and the 1 expected below are set by the dialog and
    // are not left over from typing.
    pick(d->cmbZhiZhangType, u("A3(29.7 x 42.0厘米)"));
    d->opt[1]->setChecked(true);
    d->opt_Click(1);
    EXPECT_EQ(d->txtCols->text(), u("2"));
    d->opt[0]->setChecked(true);
    d->opt_Click(0);
    EXPECT_EQ(d->txtCols->text(), u("1"));
}

TEST_F(ScoresDialog, EachTypeAndStyleIsPreviewed)
{
    auto d = dialog();
    tick(d->lstCls, {u("1班"), u("2班")});
    tick(d->lstSubs, {u("语文"), u("数学")});
    // Stale totals go in before the snapshot, so the ranks expected below can only come from the
    // working recompute, and the snapshot shows that no preview wrote them back.
    storeStaleTotals();
    const auto before = storedScoreTables();
    const struct {
        int type, style;
        const char *caption, *code;
    } cases[] = {
        {0, 0, "班级(年级)成绩明细表", "(表一.样式①)"}, {1, 1, "班级(年级)成绩排名表", "(表一.样式②)"},
        {2, 0, "班级(年级)成绩成绩条", "(表二.样式①)"}, {2, 1, "班级(年级)成绩成绩条", "(表二.样式②)"},
    };
    for (const auto &c : cases) {
        d->optRptType[c.type]->setChecked(true);
        d->optRptType_Click(c.type);
        d->optStytle[c.style]->setChecked(true);
        d->CmdPreview_Click();
        EXPECT_EQ(caption, u(c.caption));
        EXPECT_TRUE(texts.contains(u(c.code))) << c.code;
        EXPECT_TRUE(texts.contains(u("数学")));
        // The working ranks, 名次不连续 ticked: class 1 number 4 (80) is 4th
        // of its class and 6th of the grade.
        const qsizetype at = texts.indexOf(u("80"));
        // The two ranks are printed just before the total, hence the step back of two. The grade's
        // totals are 120, 100, 95, 90, 90, 80, 70: the tie at 90 takes places 4 and 5, so 80 is
        // 6th, where dense ranks would make it 5th. A missing text gives index -1, and the assert
        // stops the test before mid is called.
        ASSERT_GE(at, 2);
        EXPECT_EQ(texts.mid(at - 2, 3), list({"4", "6", "80"})) << c.code;
    }
    EXPECT_EQ(previews, 4);
    EXPECT_EQ(storedScoreTables(), before) << "previews store nothing";
}

TEST_F(ScoresDialog, EveryTypeWritesTheSameDocument)
{
    auto d = dialog();
    tick(d->lstSubs, {u("语文")});
    for (int type : {0, 2}) {
        d->optRptType[type]->setChecked(true);
        d->optRptType_Click(type);
        // The path is queued before the click because cmdWord_Click takes its file name from
        // there; each type needs its own entry.
        ui->files.push_back(folder.file(QStringLiteral("明细%1.docx").arg(type)));
        d->cmdWord_Click();
        EXPECT_EQ(ui->last(), u("Word报表生成成功！谢谢！"));
    }
    EXPECT_EQ(ui->shownFiles.size(), 2);
    EXPECT_EQ(readFile(folder.file(u("明细0.docx"))).size() > 0, true);
}

TEST_F(ScoresDialog, AnEmptyColumnListIsRefused)
{
    auto d = dialog();
    tick(d->lstSubs, {u("语文")});
    // Ticked subjects always stand in the list; only the program empties it.
    d->columnLists->lstSelCols->clear();
    d->CmdPreview_Click();
    EXPECT_EQ(ui->last(), u("请您选择要报表的栏目.谢谢!"));
    EXPECT_EQ(previews, 0);
}

// The refusals come in a fixed order, subjects first and exam type second, and the opener runs
// only when both are given.
TEST_F(ScoresDialog, ClassTopXRefusalsThenTheDialog)
{
    auto d = dialog();
    QString openedFor;
    setClassTopXOpener([&](ClassTopXCaller &caller, QWidget *) { openedFor = caller.topXExam().grade; });
    d->cmdClsQianJiming_Click();
    EXPECT_EQ(ui->last(), u("请您选择科目!"));
    tick(d->lstSubs, {u("语文")});
    // setEditText works only on an editable combo box, and this is how the exam type can be made
    // empty.
    d->cmbTesttype->setEditable(true);
    d->cmbTesttype->setEditText(QString());
    d->cmdClsQianJiming_Click();
    EXPECT_EQ(ui->last(), u("请指定考试类型!"));
    pick(d->cmbTesttype, u("期末考"));
    d->cmdClsQianJiming_Click();
    EXPECT_EQ(openedFor, u("初一年"));
    // The opener above stores nothing, so the 30 for class 2 does not come from it.
    EXPECT_EQ(getClsx(Exam::of(year, u("上学期"), u("期末考"), u("初一年")), 2), 30);
    // The opener is set globally and its lambda refers to a local of this test, so it must be
    // cleared before the test returns.
    setClassTopXOpener({});
}

// The class top-X dialog's 应用 stores its caller's range boxes as the
// caller's own 应用 reads them: the box the range reads is taken (refused by
// name, nothing stored), the other keeps what is stored, never 0.
TEST_F(ScoresDialog, ClassTopXApplyTakesTheCallersRangeBox)
{
    auto d = dialog();
    const Exam exam = Exam::of(year, u("上学期"), u("期末考"), u("初一年"));
    saveTongjifanWei(exam, 3, 0, 350, 100);
    d->loadTongjifanWei();
    tick(d->lstSubs, {u("语文")});
    // Range 1 reads the total box, range 2 the grade rank box, and range 3 neither, so range 3
    // accepts nonsense in both and keeps 350 and 100. In the last case the rank 240.5 is stored as
    // 240, and the unread "abc" leaves 350 alone.
    const struct {
        int range;
        const char *zongFen, *mingci, *told;
        float zongFenStored;
        qint32 mingciStored;
    } cases[] = {
        {3, "85abc", "-85", "成功设置！接下来您可以进行报表了。", 350, 100},
        {3, "abc", "1e3", "成功设置！接下来您可以进行报表了。", 350, 100},
        {1, "85abc", "100", "“总分大于”须填数字，“85abc”不是数字，请重新输入!", 350, 100},
        {2, "350", "-85", "“年段前几名”不能是负数(填的是“-85”)，请重新输入!", 350, 100},
        {2, "abc", "240.5", "成功设置！接下来您可以进行报表了。", 350, 240},
    };
    // Opens the real class top-X dialog on the caller and applies at once, so a single click below
    // runs the whole way from the caller's boxes to the stored range.
    setClassTopXOpener([](ClassTopXCaller &caller, QWidget *) {
        frmclsx x(caller);
        x.CmdApply_Click();
    });
    for (const auto &c : cases) {
        SCOPED_TRACE(std::string(c.zongFen) + " / " + c.mingci);
        d->OptFanWei[size_t(c.range)]->setChecked(true);
        d->txtZongFen->setText(u(c.zongFen));
        d->txtNjQianJiming->setText(u(c.mingci));
        ui->messages.clear();
        const TongjiFanWei before = getTongjifanWei(exam);
        const QByteArray hash = databaseHash();
        d->cmdClsQianJiming_Click();
        EXPECT_EQ(ui->last(), u(c.told));
        const TongjiFanWei after = getTongjifanWei(exam);
        // Both refusals open with the quoted name of the box and the success message does not, so
        // the first character tells them apart.
        const bool refused = u(c.told).startsWith(u("“"));
        EXPECT_EQ(after.range, refused ? before.range : c.range);
        if (refused) {
            EXPECT_EQ(databaseHash(), hash);
        }
        EXPECT_EQ(after.zongFen, c.zongFenStored);
        EXPECT_EQ(after.njMingci, c.mingciStored);
        // Puts the stored values back into the boxes, so that the next case does not start from
        // this one's bad input.
        d->loadTongjifanWei();
    }
    setClassTopXOpener({});
}

TEST_F(ScoresDialog, NewCompositionsShowInTheTotalMode)
{
    auto d = dialog();
    tick(d->lstSubs, {u("语文"), u("数学")});
    // Replaces the modal dialog with a direct save, as if the user had entered these compositions.
    // 英语 is not ticked, so the footer names 语文 alone for 总分一.
    d->columnLists->runCompositionDialog = [](QWidget *) {
        saveZongFenOneTwo(u("初一年"), u("语文+英语"), u("数学"));
    };
    d->columnLists->cmdZFOneAndTwo->click();
    EXPECT_TRUE(d->columnLists->checkZFOneAndTwo->isChecked());
    EXPECT_EQ(d->cmbPaiXuItem->itemText(1), u("总分一"));
    EXPECT_EQ(d->txtFooter->toPlainText(), u("总分一:语文\n总分二:数学"));
    EXPECT_EQ(chosen(*d),
              list({"编号", "姓名", "语文", "数学", "总分一", "总分二", "班名一", "班名二", "段名一", "段名二"}));

    // Unticking must take back everything the total mode changed: the footer text and the sort
    // item, which returns from 总分一 to 总分.
    d->columnLists->checkZFOneAndTwo->click();
    EXPECT_TRUE(d->txtFooter->toPlainText().isEmpty());
    EXPECT_EQ(d->cmbPaiXuItem->itemText(1), u("总分"));
}

TEST_F(ScoresDialog, CompositionDialogChecksAndStores)
{
    frmZongFenOneTwo z;
    z.Form_Load();
    EXPECT_TRUE(z.cmbNj->currentText().isEmpty());
    z.cmdSave_Click();
    EXPECT_EQ(ui->last(), u("请指定年级"));

    tick(z.lstSubs, {u("英语")});
    tick(z.lstSubs, {u("英语"), u("语文"), u("数学")});
    z.cmdZFone_Click();
    EXPECT_EQ(z.txtZongFenOne->text(), u("语文+数学+英语")) << "in list order";
    EXPECT_TRUE(z.lstSubs->ticked().isEmpty());
    z.txtZongFenTwo->setText(u("物理"));
    // The previous click cleared the ticks, so there is no subject to join; the refusal must leave
    // the typed 物理 in place.
    z.cmdTwo_Click();
    EXPECT_EQ(ui->last(), u("请您指定科目进行定义[总分二]"));
    EXPECT_EQ(z.txtZongFenTwo->text(), u("物理"));

    // Picking a grade loads its stored compositions over both boxes. The 物理 typed above is lost
    // too, which is why the next save is refused for 总分二.
    pick(z.cmbNj, u("初一年"));
    EXPECT_TRUE(z.txtZongFenOne->text().isEmpty()) << "the grade's own, none yet";
    z.txtZongFenOne->setText(u("语文+数学"));
    z.cmdSave_Click();
    EXPECT_EQ(ui->last(), u("请定义总分二"));
    z.txtZongFenTwo->setText(u("英语"));
    z.cmdSave_Click();
    EXPECT_EQ(ui->last(), u("成功保存！"));
    z.txtZongFenTwo->setText(u("物理"));
    z.cmdSave_Click();
    // Saving the same grade twice replaces its row and does not add a second one.
    EXPECT_EQ(gDB.scalar(QStringLiteral("SELECT count(*) FROM ZFOT WHERE [总分二] IS NOT NULL")).toInt(), 1);
    EXPECT_EQ(loadZongFenOneTwo(u("初一年")).two, u("物理"));

    // "返回" with an empty box writes nothing and says nothing.
    const int messages = int(ui->messages.size());
    z.txtZongFenTwo->clear();
    z.cmdQuit_Click();
    EXPECT_EQ(loadZongFenOneTwo(u("初一年")).two, u("物理"));
    EXPECT_EQ(int(ui->messages.size()), messages);
}

} // namespace

namespace {

// A page the list does not fit names what mends it among the dialog's own
// settings, found by laying the list out on copies of them: the dialog and
// the file stay as they were. A name too wide for its cell wraps within it,
// in the list and in a strip alike, and is not refused.
TEST_F(ScoresDialog, ARefusalNamesWhatMendsIt)
{
    const QString wideName = QString(40, QChar(0x6B27)); // 欧 × 40
    // Read before the loop, because each case writes a name into this row and the cases without a
    // wide name need the original back.
    const QString storedName =
        gDB.scalar(QStringLiteral("SELECT StName FROM tHSR WHERE cls=1 AND num=1")).toString();
    const QString opening = u("报表没有生成：纸张的可打印宽度太窄：纸张宽21厘米、左右边距1.5厘米和1.5厘米，只剩18.0厘米可打印，"
                              "放不下表格各栏的文字（最小字号的名字或数字也比栏宽）。");
    struct Case {
        const char *what;
        int type; // 0 明细表, 2 成绩条
        const char *columns;
        bool wideName;
        QString said; // empty: shown
        int listsThatFit; // 0: nothing of the dialog mends it
    };
    // Paper of 21 cm less two margins of 1.5 cm leaves 18 cm: six lists get 3 cm each, which is
    // too narrow, and five get 3.6 cm, which fits.
    const Case cases[] = {
        {"six lists a page", 0, "6", false,
         opening + u("请改为横向打印、减小左右边距、把每页栏数减少到5栏或改用更大的纸张。"), 5},
        {"a wide name in the list", 0, "1", true, QString(), 0},
        {"a wide name in a strip", 2, "1", true, QString(), 0},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.what);
        gDB.exec(QStringLiteral("UPDATE tHSR SET StName=? WHERE cls=1 AND num=1"),
                 {c.wideName ? wideName : storedName});
        auto d = dialog();
        tick(d->lstCls, {u("1班"), u("2班")});
        tick(d->lstSubs, {u("语文"), u("数学")});
        d->optRptType[c.type]->setChecked(true);
        d->optRptType_Click(c.type);
        d->txtCols->setText(u(c.columns));
        // The advice is found by trying other margins, paper and list counts, so every box such a
        // trial could alter is recorded here and compared after the refusal.
        QStringList dialogBefore;
        for (const QLineEdit *box : {d->txtWidth, d->txtHeight, d->txtLeft, d->txtRight, d->txtTop, d->txtBottom,
                                     d->txtYemeiHeight, d->txtYejiaoheight, d->txtCols})
            dialogBefore << box->text();
        dialogBefore << d->cmbZhiZhangType->currentText() << QString::number(d->opt[1]->isChecked());
        const QStringList rowsBefore = databaseRows();
        previews = 0;
        ui->messages.clear();
        d->CmdPreview_Click();
        if (c.said.isEmpty()) {
            EXPECT_EQ(previews, 1) << ui->texts().join(u("|")).toStdString();
            continue;
        }
        EXPECT_EQ(previews, 0);
        EXPECT_EQ(ui->last(), c.said);
        QStringList dialogAfter;
        for (const QLineEdit *box : {d->txtWidth, d->txtHeight, d->txtLeft, d->txtRight, d->txtTop, d->txtBottom,
                                     d->txtYemeiHeight, d->txtYejiaoheight, d->txtCols})
            dialogAfter << box->text();
        dialogAfter << d->cmbZhiZhangType->currentText() << QString::number(d->opt[1]->isChecked());
        EXPECT_EQ(dialogAfter, dialogBefore);
        EXPECT_EQ(databaseChanges(rowsBefore, databaseRows()), QStringList());
        if (c.listsThatFit > 0) {
            // The count named is the most that fit.
            d->txtCols->setText(QString::number(c.listsThatFit));
            // The advised count must preview and one more must be refused, so the counter goes to
            // 1 and stays there.
            d->CmdPreview_Click();
            EXPECT_EQ(previews, 1) << ui->last();
            d->txtCols->setText(QString::number(c.listsThatFit + 1));
            d->CmdPreview_Click();
            EXPECT_EQ(previews, 1);
        }
    }
}

} // namespace
