// The single-subject and per-subject band dialogs: start values, the
// subject and its full mark, the fills, Apply, the checks, and the outputs.
#include "BandFixture.h"
#include "WriteRightsSupport.h"

#include "platform/canvas/ReportCanvas.h"
#include "core/StatsRange.h"
#include "platform/grid/BoundGrid.h"
#include "reports/framework/ReportDialogFrame.h"
#include "reports/scorebands/BandFigures.h"
#include "reports/scorebands/BandTable.h"
#include "reports/scorebands/ShuduanGrid.h"
#include "reports/scorebands/frmEachSubRpt.h"
#include "reports/scorebands/frmSinSubRpt.h"
#include "shell/CommandRegistry.h"

#include <QCheckBox>
#include <QComboBox>
#include <QFileInfo>
#include <QGroupBox>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QRegularExpression>
#include <QTabWidget>

// Adds short ways to set the 数学 scores and to read back totals, ranks and flags. Rows are read by
// class and then rowid, the order in which the tests list their eight scores.
struct SubjectDialogs : BandFixture {
    void setMath(const QVariantList &scores) { setScores(u("数学"), scores); }
    QVariantList stored() const
    {
        QVariantList out;
        Statement s(gDB, u("SELECT [总分],[年段名次],[班级名次] FROM tHSR ORDER BY cls, rowid"));
        while (s.step())
            out << s.value(0) << s.value(1) << s.value(2);
        return out;
    }
    QVariantList flags() const { return column(u("blnTongji")); }
};

// Follows one dialog from its start values through two fills to the state without a subject. The
// order matters: the first fill finds no bands and does not ask, and the second asks because the
// first has stored some.
TEST_F(SubjectDialogs, SingleSubjectStartValuesTitleAndFill)
{
    auto d = open<frmSinSubRpt>(mainExam());
    EXPECT_EQ(d->windowTitle(), u("报表设置(单科分数段分布情况一览表)"));
    EXPECT_EQ(d->mainTab->tabText(d->mainTab->count() - 1), u("单科分数段"));
    // The first subject of tsubs, 政治, full mark 100.
    EXPECT_EQ(d->CmbSubs->currentText(), u("政治"));
    EXPECT_EQ(d->bands->Fram->title(), u("单科满分为:100"));
    EXPECT_EQ(d->txtMaintitle->text(), year + u("初一年上学期期末考[政治]科 分数段分布一览表"));
    EXPECT_EQ(d->textStyle(d->txtMaintitle).font.Size, 12);
    EXPECT_TRUE(d->Checkdiscount->isHidden());
    EXPECT_TRUE(d->cmdWord->isHidden() || !d->cmdWord->isEnabled());
    EXPECT_EQ(d->bands->gridCaption->text(), u("单科分数段分布定义表"));

    // Fills from the chosen subject's full mark: 100, then 150 after asking.
    d->bands->optZongFen[1]->click();
    d->bands->cmdTianChong->click();
    EXPECT_EQ(d->bands->rowCount(), 4);
    pick(d->CmbSubs, u("语文"));
    EXPECT_EQ(d->bands->Fram->title(), u("单科满分为:150"));
    EXPECT_TRUE(d->txtMaintitle->text().endsWith(u("[语文]科 分数段分布一览表")));
    // The answer has to be queued before the click, because the question comes up while the fill
    // is running.
    ui->answers = {MsgResult::Yes};
    d->bands->cmdTianChong->click();
    EXPECT_EQ(ui->last(), u("您确定用默认值取代现有的分数段区间么?"));
    EXPECT_EQ(BandTable{u("tSinSubShuduan")}.rows().size(), 7);

    // Without a subject: the fill and the check do nothing and say nothing,
    // Apply and 定义 refuse.
    d->CmbSubs->setCurrentIndex(-1);
    // Counting the messages is how silence is tested: the last message alone would not show
    // whether the same text had been said again.
    const size_t said = ui->messages.size();
    d->bands->cmdTianChong->click();
    EXPECT_FALSE(d->checkRptSelection());
    EXPECT_EQ(ui->messages.size(), said);
    d->CmdApply_Click();
    // Apply and the class definition refuse with different texts, so each is checked right after
    // its own call.
    EXPECT_EQ(ui->last(), u("请选择科目!"));
    d->cmdClsQianJiming_Click();
    EXPECT_EQ(ui->last(), u("请您指定科目!"));
    registerScoreBandCommands();
    EXPECT_TRUE(hasCommand(u("mnu_SinSub")));
    EXPECT_TRUE(hasCommand(u("mnu_SubAndCls")));
}

// Applies twice, then previews with settings that were not applied, to show which of them the
// report takes up. The stored totals and ranks must be the same at the end as at the start.
TEST_F(SubjectDialogs, SingleSubjectReportCountsAndNamesTheScoreAsItStands)
{
    setMath({u("95"), u("92"), u("65"), QVariant(), u("100"), u("85"), u("0"), u("  ")});
    const QVariantList before = stored();
    auto d = open<frmSinSubRpt>(mainExam());
    pick(d->CmbSubs, u("数学"));
    d->optStudents[2]->setChecked(true);
    d->OptFanWei[2]->setChecked(true);
    d->txtNjQianJiming->setText(u("3"));
    // The global is cleared before Apply, so that a value left by another test cannot pass for the
    // result of this one.
    gbytStsfanWei = 0;
    d->CmdApply_Click();
    EXPECT_EQ(ui->last(), u("成功设置！接下来您可以进行报表."));
    EXPECT_EQ(stored(), before);

    // The names by value ("100" above "95"), the blank row left out,
    // whether or not "重新计算" is ticked; the scope stays as Apply left it.
    d->OptFanWei[0]->setChecked(true);
    d->optStudents[0]->setChecked(true);
    d->CmdApply_Click();
    // This scope is chosen but not applied. The preview must leave gbytStsfanWei at the 0 of the
    // last Apply, unlike the dialog for all subjects, whose preview takes the new scope over.
    d->optStudents[1]->setChecked(true);
    d->CheckCalAgain->setChecked(true);
    QStringList texts;
    QString caption;
    // Takes the place of the preview window and collects the label texts from the finished canvas,
    // in the order the layout added them.
    ReportDialogFrame::setPreviewer([&](ReportCanvas &r, QWidget *) {
        caption = r.Caption;
        for (const auto &c : r.Detail().controls())
            if (c->kind() == CanvasControlKind::Label)
                texts << static_cast<const CanvasLabel &>(*c).Caption;
    });
    d->CmdPreview_Click();
    EXPECT_EQ(caption, u("单科分数段人数分布一览表"));
    EXPECT_EQ(gbytStsfanWei, 0);
    EXPECT_TRUE(texts.contains(u("分数段人数分布情况(单科满分为:150分)")));
    // The grade's list comes last: its first cell names 100, its second 95.
    const auto ending = [](const char *score) {
        // The whole label has to match, so the pattern begins with .* and lets the dot cross line
        // breaks. Requiring a line break right before the score keeps "95" from matching the end
        // of a longer number.
        return QRegularExpression(u(".*\\r\\n") + u(score) + u("$"), QRegularExpression::DotMatchesEverythingOption);
    };
    // Searching from the end finds the grade's list and not a class list that names the same
    // score. The labels for 100 and 95 must be neighbours in that order; sorting as text would put
    // 95 ahead.
    const int top = texts.lastIndexOf(ending("100"));
    const int next = texts.lastIndexOf(ending("95"));
    EXPECT_GE(top, 0);
    EXPECT_EQ(next, top + 1);
    EXPECT_EQ(stored(), before);
}

// 应用 of both subject dialogs takes the box its range reads, as every
// report dialog does: a text it cannot read whole is refused by name and
// nothing is stored; the other box keeps what is stored, never 0.
TEST_F(SubjectDialogs, ApplyTakesTheBoxItsRangeReads)
{
    setMath({u("95"), u("92"), u("65"), QVariant(), u("100"), u("85"), u("0"), u("  ")});
    const Exam exam = Exam::of(year, u("上学期"), u("期末考"), u("初一年"));
    const struct {
        int range;
        const char *zongFen, *mingci, *told;
        float zongFenStored;
        qint32 mingciStored;
    } cases[] = {
        {1, "-85", "100", "“总分大于”不能是负数(填的是“-85”)，请重新输入!", 350, 100},
        {1, "85abc", "100", "“总分大于”须填数字，“85abc”不是数字，请重新输入!", 350, 100},
        {1, "1e3", "100", "“总分大于”须填数字，“1e3”不是数字，请重新输入!", 350, 100},
        {2, "350", "abc", "“年段前几名”须填数字，“abc”不是数字，请重新输入!", 350, 100},
        {2, "350", "", "“年段前几名”不能为空，请填上数字!", 350, 100},
        {0, "85abc", "-85", "成功设置！接下来您可以进行报表.", 350, 100},
        {2, "abc", "241.5", "成功设置！接下来您可以进行报表.", 350, 242},
        {1, "８５", "1e3", "成功设置！接下来您可以进行报表.", 85, 242},
    };
    // Runs the same table on either dialog through their common base. Saving 350 and 100 first
    // puts the second dialog on the same footing, since the first run ends with 85 and 242 stored.
    const auto run = [&](ReportDialogFrame &d) {
        saveTongjifanWei(exam, 0, 0, 350, 100);
        d.loadTongjifanWei();
        for (const auto &c : cases) {
            SCOPED_TRACE(std::string(c.zongFen) + " / " + c.mingci);
            d.OptFanWei[size_t(c.range)]->setChecked(true);
            d.txtZongFen->setText(u(c.zongFen));
            d.txtNjQianJiming->setText(u(c.mingci));
            ui->messages.clear();
            const QByteArray before = databaseHash();
            d.CmdApply_Click();
            EXPECT_EQ(ui->texts(), list({c.told}));
            // Refusals are told apart by their opening quotation mark, with which they name the
            // box. For these the whole database must be unchanged, which is more than the two
            // values checked below.
            if (u(c.told).startsWith(u("“"))) {
                EXPECT_EQ(databaseHash(), before);
            }
            EXPECT_EQ(getTongjifanWei(exam).zongFen, c.zongFenStored);
            EXPECT_EQ(getTongjifanWei(exam).njMingci, c.mingciStored);
            // Puts the stored values back into the boxes, so that refused text does not linger
            // into the next row.
            d.loadTongjifanWei();
        }
    };
    {
        SCOPED_TRACE("单科分数段细化表");
        auto d = open<frmSinSubRpt>(mainExam());
        pick(d->CmbSubs, u("数学"));
        run(*d);
    }
    {
        SCOPED_TRACE("各班各科分数段人数分布表");
        auto d = open<frmEachSubRpt>(mainExam());
        pick(d->CmbSubs, u("数学"));
        run(*d);
    }
}

// Both classes get a limit of 2, so 95 and 92 are flagged in class 1 and 100 and 85 in class 2.
// The result is the same whether a class has one pupil without a score or a pupil with 0, as
// neither reaches second place.
TEST_F(SubjectDialogs, ClassTopXOfTheSingleSubjectRanksInMemory)
{
    setMath({u("95"), u("92"), u("65"), QVariant(), u("100"), u("85"), u("0"), u("  ")});
    const QVariantList before = stored();
    auto d = open<frmSinSubRpt>(mainExam());
    pick(d->CmbSubs, u("数学"));
    d->OptFanWei[3]->setChecked(true);
    iniClsx(d->dialogExam(), {1, 2});
    gDB.exec(u("UPDATE tClsx SET clsx=2"));
    const auto message = d->topXApplyOwn({});
    // An empty result would mean that the dialog did not handle the request itself, and the
    // message could not be read.
    ASSERT_TRUE(message.has_value());
    EXPECT_EQ(*message, u("成功设置！接下来您可以进行报表了。"));
    EXPECT_EQ(flags(), (QVariantList{1, 1, 0, 0, 1, 1, 0, 0}));
    EXPECT_EQ(stored(), before);
}

TEST_F(SubjectDialogs, EachSubjectGridFollowsTheSubject)
{
    auto d = open<frmEachSubRpt>(mainExam());
    EXPECT_EQ(d->windowTitle(), u("报表设置(各科分数段人数分布情况一览表)"));
    EXPECT_EQ(d->mainTab->tabText(d->mainTab->count() - 1), u("各科分数段"));
    EXPECT_TRUE(d->fraTopN->isHidden());
    // The subject box is hidden until custom bands are chosen, but it already holds 政治, so the
    // grid and its title have a subject from the start.
    EXPECT_TRUE(d->CmbSubs->isHidden());
    EXPECT_EQ(d->CmbSubs->currentText(), u("政治"));
    EXPECT_EQ(d->bands->gridCaption->text(), u("[政治科]分数段分布定义表"));
    EXPECT_TRUE(d->txtMaintitle->text().endsWith(u("各科分数段分布一览表")));
    d->bands->optZongFen[1]->click();
    EXPECT_FALSE(d->CmbSubs->isHidden());

    // 政治: full mark 100, four bands; 语文 keeps none.
    pick(d->CmbSubs, u("数学"));
    // Going to 数学 and back shows that title and caption are set anew at every change, and that the
    // fill then works with 政治 and its full mark of 100.
    EXPECT_EQ(d->bands->Fram->title(), u("单科满分为:150"));
    pick(d->CmbSubs, u("政治"));
    EXPECT_EQ(d->bands->Fram->title(), u("单科满分为:100"));
    EXPECT_EQ(d->bands->gridCaption->text(), u("[政治科]分数段分布定义表"));
    d->bands->cmdTianChong->click();
    EXPECT_EQ(d->bands->rowCount(), 4);
    EXPECT_TRUE((BandTable{u("tSinSubShuduanEx"), u("语文")}.rows().isEmpty()));

    // A typed row is stored with the chosen subject.
    const int row = d->bands->rowCount();
    d->bands->grid->setCurrentCell(row, 0);
    d->bands->grid->setValue(row, 0, 5);
    d->bands->grid->setValue(row, 1, 9);
    d->bands->grid->commit();
    // The bands are read newest first, so the typed 5 to 9 comes ahead of the filled bands
    // although its scores are the lowest.
    EXPECT_EQ(getSinSubShuduanEx(u("政治")).first(), (std::pair<float, float>{5, 9}));

    // Custom bands need rows of the subject shown.
    tick(d->lstSubs, list({"语文", "数学"}));
    pick(d->CmbSubs, u("语文"));
    EXPECT_FALSE(d->checkRptSelection());
    EXPECT_EQ(ui->last(), u("请您输入自定义的各分数段区间！"));
    pick(d->CmbSubs, u("政治"));
    EXPECT_TRUE(d->checkRptSelection());
}

TEST_F(SubjectDialogs, EachSubjectChecksAndOutputs)
{
    auto d = open<frmEachSubRpt>(mainExam());
    tick(d->lstSubs, list({"语文", "数学"}));
    // 间隔分 reading as 0 becomes 20; the limits come from the full mark of
    // the grid's subject (政治, 100), not of the ticked ones.
    pick(d->CmbSubs, u("政治"));
    // Both limits are emptied every time, so the check has to supply them again: 100 from the full
    // mark and 20 below. The lower limit stays 20 even when the interval is 5, so it is not
    // derived from the interval.
    for (const auto &[typed, kept] : {std::pair{"", "20"}, {"0", "20"}, {"abc", "20"}, {"5", "5"}}) {
        d->bands->txtShangxian->clear();
        d->bands->txtXiaXian->clear();
        d->bands->txtjiange->setText(u(typed));
        EXPECT_TRUE(d->checkRptSelection()) << typed;
        EXPECT_EQ(d->bands->txtjiange->text(), u(kept)) << typed;
        EXPECT_EQ(d->bands->txtShangxian->text(), u("100"));
        EXPECT_EQ(d->bands->txtXiaXian->text(), u("20"));
    }
    // A typed 0 is not treated like an empty box: it is kept and refused, whereas an empty upper
    // limit was filled in above.
    d->bands->txtShangxian->setText(u("0"));
    d->bands->txtXiaXian->setText(u("0"));
    EXPECT_FALSE(d->checkRptSelection());
    EXPECT_EQ(ui->last(), u("上限分须大于0,请您重新输入!"));
    // A valid upper limit is needed again, or the same check would stop the preview and the
    // document below.
    d->bands->txtShangxian->setText(u("100"));

    QString caption;
    ReportDialogFrame::setPreviewer([&](ReportCanvas &r, QWidget *) { caption = r.Caption; });
    d->optStudents[1]->setChecked(true);
    gbytStsfanWei = 0;
    d->CmdPreview_Click();
    EXPECT_EQ(caption, u("各班各科分数段人数分布一览表"));
    // The preview itself takes over the chosen scope, without an Apply before it.
    EXPECT_EQ(gbytStsfanWei, 1);

    EXPECT_TRUE(d->cmdWord->isEnabled());
    // The file name is queued as the answer to the save dialog. It has no extension, so the test
    // looks for the file under the name that was shown at the end, not under the one given here.
    ui->files = {folder.file(u("各科分数段"))};
    d->cmdWord_Click();
    EXPECT_EQ(ui->last(), u("Word报表生成成功！谢谢！"));
    ASSERT_EQ(ui->shownFiles.size(), 1);
    EXPECT_TRUE(QFileInfo::exists(ui->shownFiles[0]));
}

TEST_F(SubjectDialogs, OldDatabaseWithoutTheSubjectBandTable)
{
    // The table has to go before the dialog opens, because the message comes up during opening.
    // The dialog must still come up with its first subject chosen, not fail on the missing table.
    gDB.exec(u("DROP TABLE tSinSubShuduanEx"));
    auto d = open<frmEachSubRpt>(mainExam());
    EXPECT_EQ(ui->last(), u("您的数据库是旧版的，请您先到菜单\n[系统]->[恢复]->[升级]后才能进一步操作!"));
    EXPECT_EQ(d->CmbSubs->currentText(), u("政治"));
}
