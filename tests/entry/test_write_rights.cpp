#include "RightsFixture.h"

#include "core/RowCopies.h"
#include "entry/FrmZHScoreCal.h"
#include "entry/frmABScoreInput.h"
#include "entry/frmScoreCal.h"
#include "entry/frmScoreInputByKS.h"
#include "entry/frmScoreZongPingSet.h"

#include <QCheckBox>
#include <QLineEdit>

namespace {

// The grid row whose class, read through the row's ID or its class cell, is cls.
int rowOfClass(BoundGrid *g, const std::function<int(int row)> &clsOf, int cls)
{
    for (int r = 0; r < g->model()->storedRowCount(); ++r)
        if (clsOf(r) == cls)
            return r;
    return -1;
}

// Every entry window that writes, tried by a user who may write 高一年,
// classes 1 and 2 and 语文: what lies outside is not offered, or refused
// with the words naming it, and stays as it was; class 1's 语文 is written.
struct EntryPath {
    const char *name;
    std::function<void(RightsFixture &, UiRecorder &)> run;
};

const EntryPath kPaths[] = {
    {"按考室成绩录入",
     [](RightsFixture &f, UiRecorder &ui) {
         frmScoreInputByKS w;
         EXPECT_EQ(items(w.cmbgrade), QStringList{f.high});
         ASSERT_TRUE(pick(w.cmbTesttype, f.testt));
         ASSERT_TRUE(pick(w.cmbgrade, f.high));
         ASSERT_TRUE(pick(w.cmbKS, u("1")));
         BoundGrid *g = w.grid;
         ASSERT_EQ(g->model()->storedRowCount(), 9);
         const int math = g->columnIndex(u("数学")), chinese = g->columnIndex(u("语文"));
         ASSERT_GE(math, 7);
         EXPECT_FALSE(g->column(math).visible);
         EXPECT_TRUE(g->column(math).locked);
         EXPECT_TRUE(g->column(chinese).visible);
         const auto clsOf = [&](int r) {
             return f.scalar(u("SELECT cls FROM tHSR WHERE ID=? AND TestT=?"), {g->text(r, 0), f.testt}).toInt();
         };
         const int third = rowOfClass(g, clsOf, 3), first = rowOfClass(g, clsOf, 1);
         ASSERT_GE(third, 0);
         EXPECT_EQ(g->model()->data(g->model()->index(third, chinese), Qt::BackgroundRole).value<QBrush>().color(),
                   g->model()->lockedColor);
         // Locked, as in the main window: no editor opens.
         EXPECT_EQ(typeCell(g, third, chinese, u("99"), 6), u("<no editor>"));
         EXPECT_TRUE(ui.messages.empty());

         typeCell(g, first, chinese, u("88"), 6);
         g->commit();
         EXPECT_EQ(f.scalar(u("SELECT [语文] FROM tHSR WHERE ID=? AND TestT=?"), {g->text(first, 0), f.testt}).toString(),
                   u("88"));
     }},
    {"按考室成绩录入：生成",
     [](RightsFixture &f, UiRecorder &ui) {
         // The arrangement of 期中考 seats every class; rows are made for the user's.
         {
             const AsAdministrator admin;
             gDB.exec(u("INSERT INTO tKaoShiBianPai(KaoShiIndex, KSNum, Year, Xueqi, testt, Grade, Cls, Num, ID, stName, zkh) "
                        "SELECT 1, cls*10+num, Year, '上学期', '期中考', Grade, cls, num, ID, StName, '' FROM tXNCN"));
         }
         frmScoreInputByKS w;
         ASSERT_TRUE(pick(w.cmbTesttype, u("期中考")));
         ASSERT_TRUE(pick(w.cmbgrade, f.high));
         w.CmdShengCheng_Click();
         EXPECT_EQ(ui.last(), u("成功操作!接下来您可以成绩录入!\n") + refusalOf({u("3班")}) + u("，其成绩记录没有生成。"));
         EXPECT_EQ(f.scalar(u("SELECT group_concat(DISTINCT cls) FROM tHSR WHERE TestT='期中考'")).toString(), u("1,2"));
     }},
    {"AB卷成绩录入",
     [](RightsFixture &f, UiRecorder &ui) {
         frmABScoreInput w;
         EXPECT_EQ(items(w.cmbgrade), QStringList{f.high});
         ASSERT_TRUE(pick(w.cmbTesttype, f.testt));
         ASSERT_TRUE(pick(w.cmbgrade, f.high));
         EXPECT_TRUE(items(w.cmbcls).contains(u("1班")));
         EXPECT_FALSE(items(w.cmbcls).contains(u("3班")));
         EXPECT_EQ(items(w.cmbSub), QStringList{u("语文")});
         ASSERT_TRUE(pick(w.cmbcls, u("所有班级")));
         ASSERT_TRUE(pick(w.cmbSub, u("语文")));
         BoundGrid *g = w.grid;
         const auto clsOf = [&](int r) { return g->text(r, ScoreCol::Cls).toInt(); };
         const int third = rowOfClass(g, clsOf, 3);
         ASSERT_GE(third, 0) << g->model()->storedRowCount();
         // Another teacher's row is locked in the locked colour.
         EXPECT_EQ(g->model()->data(g->model()->index(third, ScoreCol::Stname), Qt::BackgroundRole).value<QBrush>().color(),
                   g->model()->lockedColor);
         EXPECT_EQ(typeCell(g, third, frmABScoreInput::Paper1Column, u("40"), ScoreCol::Stname), u("<no editor>"));
         EXPECT_TRUE(ui.messages.empty());
         // Typing a class outside the rights into a row of one's own is refused too.
         const int first = rowOfClass(g, clsOf, 1);
         typeCell(g, first, ScoreCol::Cls, u("3"), ScoreCol::Stname);
         g->commit();
         EXPECT_EQ(ui.last(), refusalOf({u("3班")}));

         // Deleting a student of class 3 is refused before it is asked,
         // naming the scores that would go with the row.
         g->setCurrentCell(third, ScoreCol::Stname);
         w.delABScoreRecord();
         EXPECT_EQ(ui.last(), refusalOf({u("3班"), u("政治"), u("数学"), u("英语"), u("物理"), u("化学"), u("历史"),
                                         u("地理"), u("生物")}));
         // Making the rows again would replace the papers of every subject.
         w.cmdShengChengR_Click();
         EXPECT_TRUE(ui.last().startsWith(u("用户--张老师的权限不够，请与系统管理员联系!（政治、数学、"))) << ui.last().toStdString();
         ASSERT_TRUE(pick(w.cmbcls, u("1班")));
         ASSERT_TRUE(pick(w.cmbSub, u("语文")));

         const int num = g->text(first, ScoreCol::Num).toInt();
         typeCell(g, first, frmABScoreInput::Paper1Column, u("40"), ScoreCol::Stname);
         typeCell(g, first, frmABScoreInput::Paper2Column, u("45"), ScoreCol::Stname);
         g->commit();
         EXPECT_EQ(f.score(1, num, u("语文")).toString(), u("85"));
         EXPECT_EQ(f.score(1, num, u("语文1"), u("tABSR")).toString(), u("40"));
     }},
    {"成绩换算",
     [](RightsFixture &f, UiRecorder &ui) {
         frmScoreCal w;
         EXPECT_EQ(items(w.cmbNj), QStringList{f.high});
         EXPECT_EQ(items(w.cmbSub), QStringList{u("语文")});
         ASSERT_TRUE(pick(w.cmbTesttype, f.testt));
         ASSERT_TRUE(pick(w.cmbNj, f.high));
         ASSERT_TRUE(pick(w.cmbSub, u("语文")));
         ASSERT_TRUE(pick(w.CmbOperator, u("加上")));
         w.txtDiscount->setText(u("1"));
         const double before = f.score(1, 1, u("语文")).toDouble();
         ui.answers = {MsgResult::Yes};
         w.cmdCal_Click();
         // (A 150 made 151 is listed, not stored.)
         EXPECT_TRUE(ui.last().startsWith(f.year + f.xueqi + f.testt + f.high + u("语文 成绩换算成功!共换算")))
             << ui.last().toStdString();
         EXPECT_TRUE(ui.last().contains(u("个成绩。\n") + refusalOf({u("3班")}) + u("，其成绩没有换算。")))
             << ui.last().toStdString();
         EXPECT_EQ(f.score(1, 1, u("语文")).toDouble(), before + 1);
     }},
    {"综合科换算",
     [](RightsFixture &f, UiRecorder &ui) {
         FrmZHScoreCal w;
         EXPECT_EQ(items(w.cmbNj), QStringList{f.high});
         EXPECT_EQ(items(w.cmbSub), QStringList{u("语文")});
         EXPECT_TRUE(items(w.cmbSubEx[0]).contains(u("数学"))); // read, not written
         ASSERT_TRUE(pick(w.cmbTesttype, f.testt));
         ASSERT_TRUE(pick(w.cmbNj, f.high));
         ASSERT_TRUE(pick(w.CmbSubSum, u("1")));
         ASSERT_TRUE(pick(w.cmbSub, u("语文")));
         ASSERT_TRUE(pick(w.cmbSubEx[0], u("数学")));
         ui.answers = {MsgResult::Yes};
         w.cmbCal_Click();
         EXPECT_EQ(ui.last(), f.year + f.xueqi + f.high + f.testt + u("语文 成绩计算成功!\n") + refusalOf({u("3班")})
                                  + u("，其成绩没有计算。"));
         EXPECT_EQ(f.score(2, 3, u("语文")), f.score(2, 3, u("数学")));
     }},
    {"各类型成绩总评",
     [](RightsFixture &f, UiRecorder &ui) {
         // It makes every class and composite subject of the exam again:
         // refused as a whole while any of them is outside the rights.
         frmScoreZongPingSet w;
         EXPECT_EQ(items(w.cmbgrade), QStringList{f.high});
         ASSERT_TRUE(pick(w.cmbgrade, f.high));
         w.CheckSouS[0]->setChecked(true);
         ASSERT_TRUE(pick(w.CmbSouXueqi[0], f.xueqi));
         ASSERT_TRUE(pick(w.cmbSouTesttype[0], f.testt));
         ASSERT_TRUE(pick(w.CmbDesXueqi, u("下学期")));
         w.CmdHeCheng_Click();
         EXPECT_TRUE(ui.last().startsWith(u("用户--张老师的权限不够，请与系统管理员联系!（3班、"))) << ui.last().toStdString();
         EXPECT_TRUE(ui.last().endsWith(u("不在其权限之内）")));
         EXPECT_TRUE(ui.last().contains(u("、数学、"))) << ui.last().toStdString();
         EXPECT_FALSE(ui.last().contains(u("语文")));
     }},
};

TEST_F(RightsFixture, EveryEntryWindowWritesOnlyWithinTheRights)
{
    {
        const AsAdministrator admin;
        copyHsrToABsr(exam(), 0); // the two-paper rows of every class, as the administrator made them
    }
    for (const EntryPath &path : kPaths) {
        SCOPED_TRACE(path.name);
        UiRecorder ui(UiRecorder::Strict);
        const QStringList before = outsideDigest();
        path.run(*this, ui);
        EXPECT_EQ(outsideDigest(), before);
    }
}

// A user with every right, as before: all grades and subjects offered.
TEST_F(RightsFixture, TheAdministratorIsOfferedEverything)
{
    gstrUser = u("管理员");
    gstrAuthority.clear();
    frmScoreInputByKS byRoom;
    EXPECT_GT(byRoom.cmbgrade->count(), 1);
    frmScoreCal cal;
    EXPECT_GT(cal.cmbSub->count(), 1);
    frmABScoreInput ab;
    ASSERT_TRUE(pick(ab.cmbgrade, high));
    EXPECT_TRUE(items(ab.cmbcls).contains(u("3班")));
}

} // namespace
