// The four ranking dialogs: start values, their own handlers and checks,
// a preview and a document through the outputs, the score rows unchanged.
#include "RankingFixture.h"

#include "platform/canvas/ReportCanvas.h"
#include "reports/ranking/RankingCommands.h"
#include "reports/ranking/frmDankeMingciDetailRpt.h"
#include "reports/ranking/frmLiangDuanFBRpt.h"
#include "reports/ranking/frmZFQianNRpt.h"
#include "reports/ranking/frmZongFenMingciDetailRpt.h"
#include "shell/CommandRegistry.h"

#include <QCheckBox>
#include <QComboBox>
#include <QFileInfo>
#include <QLineEdit>
#include <QListWidget>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QTabWidget>
#include <gtest/gtest.h>

// Drives the ranking dialogs through their own widgets and click handlers, over the scores
// RankingFixture stores. A test opens a dialog, sets its boxes and calls a handler or
// checkRptSelection(); refusals and notices are then read from ui->last(). A preview ends in the
// handler installed by SetUp(), which leaves the report's caption and label texts in caption and
// texts. Tests that build a report take a snapshot() beforehand and compare it afterwards, because
// a report must leave the score rows as they were.
struct RankingDialogs : RankingFixture {
    QString caption;
    QStringList texts;
    void SetUp() override
    {
        RankingFixture::SetUp();
        // Takes the place of the preview display. Only labels of the detail section are kept, so
        // page titles never appear in texts, and clearing first means a test sees the latest
        // preview alone.
        ReportDialogFrame::setPreviewer([this](ReportCanvas &r, QWidget *) {
            caption = r.Caption;
            texts.clear();
            for (const auto &c : r.Detail().controls())
                if (c->kind() == CanvasControlKind::Label)
                    texts << static_cast<const CanvasLabel &>(*c).Caption;
        });
    }
    QString examText() const { return year + u("初一年上学期期末考"); }
};

TEST_F(RankingDialogs, SharedStartValues)
{
    // Filled by emplace_back inside a lambda because a braced list would have to copy the
    // unique_ptrs, which cannot be copied.
    const std::vector<std::pair<std::unique_ptr<RankingDialog>, const char *>> dialogs = [&] {
        std::vector<std::pair<std::unique_ptr<RankingDialog>, const char *>> v;
        v.emplace_back(open<frmZFQianNRpt>(mainExam()), "总分前N名");
        v.emplace_back(open<frmLiangDuanFBRpt>(mainExam()), "两端分布定义");
        v.emplace_back(open<frmZongFenMingciDetailRpt>(mainExam()), "名次定义");
        v.emplace_back(open<frmDankeMingciDetailRpt>(mainExam()), "名次定义");
        return v;
    }();
    for (const auto &[d, tab] : dialogs) {
        EXPECT_EQ(d->mainTab->count(), 6);
        EXPECT_EQ(d->mainTab->tabText(5), u(tab));
        EXPECT_TRUE(d->blnMingciBulianxu->isChecked());
        EXPECT_EQ(d->txtYejiaoheight->text(), u("0.5"));
        EXPECT_EQ(d->txtbiaotou->text(), u("字体(宋体),字号(10号),字型(正常)"));
        EXPECT_EQ(d->txtData->text(), u("字体(宋体),字号(9号),字型(正常)"));
        EXPECT_TRUE(d->txtMaintitle->text().startsWith(examText())) << d->txtMaintitle->text();
        for (int range = 0; range < 4; ++range) {
            d->OptFanWei[size_t(range)]->click();
            EXPECT_FALSE(d->blnMingciBulianxu->isHidden()) << range;
            // isHidden() reads the button's own state, whereas isVisible() would also be false
            // whenever the dialog itself is not on screen. Only the last of the four ranges offers
            // the button.
            EXPECT_EQ(d->cmdClsQianJiming->isHidden(), range != 3);
        }
        // "定义" refuses before the frame would: subjects, then classes.
        d->cmdClsQianJiming_Click();
        EXPECT_EQ(ui->last(), u("请您选择科目!"));
    }
    // The commands must be registered before hasCommand() can find them.
    registerRankingCommands();
    for (const char *name : {"mnu_ZongFenQianN", "mnu_LiangDuanFenBu", "mnu_ZongFenMingci", "mnu_DankeMingci"})
        EXPECT_TRUE(hasCommand(u(name))) << name;
}

TEST_F(RankingDialogs, TopNLimitsChecksAndPreview)
{
    auto d = open<frmZFQianNRpt>(mainExam());
    EXPECT_EQ(d->windowTitle(), u("报表设置(总分前N名人数一览表)"));
    EXPECT_EQ(d->txtMaintitle->text(), examText() + u("总分前N名一览表"));
    EXPECT_EQ(d->topNSettings().limits, (QVector<qint16>{30, 80, 120, 200}));
    // Class before subject.
    d->lstCls->setAllTicked(false);
    d->lstCls->clear();
    d->cmdClsQianJiming_Click();
    tick(d->lstSubs, list({"语文"}));
    d->cmdClsQianJiming_Click();
    EXPECT_EQ(ui->last(), u("初一年尚未分班或者尚未输入学生\n名单,无法定义班级前几名."));
    // With the class list emptied, the general check refuses too, with a message of its own.
    EXPECT_FALSE(d->checkRptSelection());
    EXPECT_EQ(ui->last(), u("请您指定要报表的班级(须打勾).谢谢!"));

    // A fresh dialog, since the class list of the previous one was cleared.
    d = open<frmZFQianNRpt>(mainExam());
    tick(d->lstSubs, list({"语文", "数学"}));
    EXPECT_EQ(d->txtFooter->toPlainText(), u("总分=语文+数学"));
    // Each box shows another rule: 500 stays, 45.7 is cut to 45, an empty box returns to its start
    // value 120, and 3 stays although it is smaller than the ones before it.
    d->txtFirstN[0]->setText(u("500"));
    d->txtFirstN[1]->setText(u("45.7"));
    d->txtFirstN[2]->setText(u(""));
    d->txtFirstN[3]->setText(u("3"));
    d->checkPrint[1]->setChecked(false);
    d->checkPrint[2]->setChecked(false);
    EXPECT_TRUE(d->checkRptSelection());
    EXPECT_EQ(d->txtFirstN[1]->text(), u("45"));
    EXPECT_EQ(d->txtFirstN[2]->text(), u("120")); // unticked, rewritten all the same
    EXPECT_EQ(d->topNSettings().limits, (QVector<qint16>{500, 3})); // row order, not sorted
    for (QCheckBox *box : d->checkPrint)
        box->setChecked(false);
    EXPECT_FALSE(d->checkRptSelection());
    EXPECT_EQ(ui->last(), u("您至少要指定一个项目(须打勾)打印!"));
    d->checkPrint[0]->setChecked(true);
    // The limits are kept as qint16, so 40000 has to be refused while it is still text in the box.
    d->txtFirstN[0]->setText(u("40000"));
    EXPECT_FALSE(d->checkRptSelection());
    EXPECT_EQ(ui->last(), u("①总分前…名不能大于32767!"));
    d->txtFirstN[0]->setText(u("3"));

    const auto before = snapshot();
    d->CmdPreview_Click();
    EXPECT_EQ(caption, u("总分前N名分布一览表"));
    // This comes from the first box: the fourth also reads 3 but is unticked by now.
    EXPECT_TRUE(texts.contains(u("总分前3名")));
    // Both ways of working are previewed, with and without calculating again, before the rows are
    // compared once.
    d->CheckCalAgain->setChecked(false);
    d->CmdPreview_Click();
    EXPECT_EQ(snapshot(), before);
}

TEST_F(RankingDialogs, BothEndsScopeTitleAndBoxes)
{
    auto d = open<frmLiangDuanFBRpt>(mainExam());
    EXPECT_EQ(d->windowTitle(), u("报表设置(各科两端分布一览表)"));
    QStringList items;
    for (int i = 0; i < d->cmbcls->count(); ++i)
        items << d->cmbcls->itemText(i);
    EXPECT_EQ(items, list({"1班", "2班", "全年段", "理科班", "文科班", "第一进度", "第二进度", "选定班级", "指定班级"}));
    EXPECT_EQ(d->txtMaintitle->text(), examText() + u("(1班)两端人数分布一览表"));
    d->cmbcls->setCurrentIndex(2);
    EXPECT_EQ(d->txtMaintitle->text(), examText() + u("(全年段)两端人数分布一览表"));
    // The whole grade is no class number and is passed on as -1.
    EXPECT_EQ(d->bothEndsSettings().scopeClass, -1);
    tick(d->lstCls, list({"2班"}));
    // Ticking a class in the list moves the scope box along with it, which is why the preview
    // below shows class 2.
    EXPECT_EQ(d->cmbcls->currentText(), u("2班"));

    tick(d->lstSubs, list({"语文", "数学"}));
    // A zero is replaced by the start value 10, a fraction is cut off: 12.7 becomes 12.
    d->txtQianN->setText(u("0"));
    d->txtHouN->setText(u("12.7"));
    EXPECT_TRUE(d->checkRptSelection());
    EXPECT_EQ(d->txtQianN->text(), u("10"));
    EXPECT_EQ(d->txtHouN->text(), u("12"));

    // 60 and 60 lay out with smaller rows, not as a printer problem.
    d->txtQianN->setText(u("60"));
    d->txtHouN->setText(u("60"));
    const auto before = snapshot();
    d->CmdPreview_Click();
    EXPECT_EQ(caption, u("各科两端分布一览表"));
    // Rows 4 to 7 of the fixture are class 2, so row 7 with 85 is printed as name and score
    // together, and row 0 of class 1 is not.
    EXPECT_TRUE(texts.contains(name(7) + u("85")));
    EXPECT_FALSE(texts.contains(name(0) + u("90"))); // class 2 alone
    EXPECT_EQ(snapshot(), before);
}

TEST_F(RankingDialogs, RankBandChecksAndTheSingleSubjectForm)
{
    auto d = open<frmZongFenMingciDetailRpt>(mainExam());
    EXPECT_EQ(d->windowTitle(), u("报表设置(各班总分名次段细化表)"));
    EXPECT_EQ(d->txtMaintitle->text(), examText() + u("总分名次明细表"));
    EXPECT_TRUE(d->Checkdiscount->isHidden());
    // Empty boxes tell the order of the checks: they stay empty while the subject is missing and
    // are filled with 1, 10 and 500 once it is ticked.
    d->txtStart->clear();
    d->txtEnd->clear();
    d->txtjiange->clear();
    EXPECT_FALSE(d->checkRptSelection());
    EXPECT_EQ(ui->last(), u("请您指定要报表的科目(须打勾).谢谢!"));
    EXPECT_EQ(d->txtStart->text(), QString()); // not normalised before the subject check
    tick(d->lstSubs, list({"语文"}));
    EXPECT_TRUE(d->checkRptSelection());
    EXPECT_EQ((QStringList{d->txtStart->text(), d->txtjiange->text(), d->txtEnd->text()}), list({"1", "10", "500"}));
    // The difference of end and start is held against the width: 5 - 5 = 0 is less than 1 and
    // refused, 11 - 1 = 10 equals 10 and passes. A null message marks a case that passes.
    struct Case {
        const char *start, *end, *width, *message;
    } cases[] = {{"100", "20", "10", "终止名次不能小于起始名次!"},
                 {"5", "5", "1", "终止名次和起始名次的差值不能小于间隔名次"},
                 {"1", "11", "10", nullptr},
                 {"20", "100", "7.9", nullptr}};
    for (const Case &c : cases) {
        d->txtStart->setText(u(c.start));
        d->txtEnd->setText(u(c.end));
        d->txtjiange->setText(u(c.width));
        EXPECT_EQ(d->checkRptSelection(), c.message == nullptr) << c.start;
        if (c.message) {
            EXPECT_EQ(ui->last(), u(c.message));
        }
    }
    // Left by the last case, whose 7.9 was cut to 7.
    EXPECT_EQ(d->txtjiange->text(), u("7"));

    auto one = open<frmDankeMingciDetailRpt>(mainExam());
    EXPECT_EQ(one->windowTitle(), u("报表设置(各班单科名次段细化表)"));
    EXPECT_EQ(one->txtMaintitle->text(), examText() + u("[科]名次明细表"));
    EXPECT_FALSE(one->checkRptSelection());
    EXPECT_EQ(ui->last(), u("请您指定要报表的科目.谢谢!"));
    // Typed before a subject is chosen, to show that choosing one rewrites the title but leaves
    // the user's own footnote.
    one->txtFooter->setPlainText(u("我的注脚"));
    // value(0) gives a null pointer for an empty result, so the assertion below can stop the test
    // before the item is used.
    QListWidgetItem *chinese = one->lstSubsSingle->findItems(u("语文"), Qt::MatchExactly).value(0);
    ASSERT_TRUE(chinese);
    one->lstSubsSingle->setCurrentItem(chinese);
    one->lstSubs_Click();
    EXPECT_EQ(one->txtMaintitle->text(), examText() + u("[语文科]名次明细表"));
    EXPECT_EQ(one->txtFooter->toPlainText(), u("我的注脚"));
    EXPECT_TRUE(one->CheckCalAgain->isChecked());

    // The subject is ranked whether "重新计算" is ticked or not.
    one->CheckCalAgain->setChecked(false);
    // Ranks 1 to 8 in steps of 2 make four bands.
    one->txtStart->setText(u("1"));
    one->txtEnd->setText(u("8"));
    one->txtjiange->setText(u("2"));
    const auto before = snapshot();
    one->CmdPreview_Click();
    EXPECT_EQ(caption, u("各班单科名次分布明细表"));
    // The mean of the first band: 90 in class 1 and 85 in class 2 are ranks 1 and 2, and (90 + 85)
    // / 2 = 87.5.
    EXPECT_TRUE(texts.contains(u("87.5")));
    EXPECT_EQ(snapshot(), before);

    ui->files = {folder.file(u("单科名次"))};
    one->cmdWord_Click();
    EXPECT_EQ(ui->last(), u("Word报表生成成功！谢谢！"));
    // The folder does not exist, so the document cannot be written; the dialog must answer with a
    // message and still leave the rows alone.
    ui->files = {folder.file(u("无此目录/单科名次.docx"))};
    one->cmdWord_Click();
    EXPECT_TRUE(ui->last().startsWith(u("您的系统还未安装打印机驱动程序或者你需要指定另外一个Word文件名!\n")));
    EXPECT_EQ(snapshot(), before);
}
