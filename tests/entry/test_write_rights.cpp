#include "RightsFixture.h"
#include "FixtureKey.h"

#include "core/RowCopies.h"
#include "entry/FrmZHScoreCal.h"
#include "entry/frmABScoreInput.h"
#include "entry/frmScoreCal.h"
#include "entry/frmScoreInputByKS.h"
#include "entry/frmScoreZongPingSet.h"
#include "roster/StudentRoster.h"
#include "roster/frmsts.h"

#include <QCheckBox>
#include <QLineEdit>
#include <QListWidget>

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

// A grid that stores students, opened on 高一年's 期末考 under a class
// label with the main window on the same grade: its 班级, 编号 and 姓名
// columns, and the tables a stored student lands in besides tXNCN and tStu.
struct StudentGrid {
    const char *name;
    std::function<BoundGrid *(RightsFixture &, frmmain &, const QString &label, std::unique_ptr<QWidget> &)> open;
    int cls, num, stname;
    QStringList rowTables;
};

BoundGrid *openMainGrid(RightsFixture &f, frmmain &w, const QString &label)
{
    EXPECT_TRUE(w.choose(w.cmbTesttype, f.testt));
    EXPECT_TRUE(w.choose(w.cmbcls, label));
    return w.grid;
}

BoundGrid *openTwoPaper(RightsFixture &f, const QString &label, std::unique_ptr<QWidget> &window)
{
    auto *ab = new frmABScoreInput;
    window.reset(ab);
    EXPECT_TRUE(pick(ab->cmbTesttype, f.testt));
    EXPECT_TRUE(pick(ab->cmbgrade, f.high));
    EXPECT_TRUE(pick(ab->cmbcls, label));
    EXPECT_TRUE(pick(ab->cmbSub, u("语文")));
    return ab->grid;
}

BoundGrid *openStudentList(const QString &label, std::unique_ptr<QWidget> &window)
{
    auto *sts = new frmsts; // on the main window's year and grade
    window.reset(sts);
    QStringList labels;
    for (int i = 0; i < sts->lstClss->count(); ++i)
        labels << sts->lstClss->item(i)->text();
    EXPECT_GE(labels.indexOf(label), 0);
    sts->lstClss->setCurrentRow(labels.indexOf(label));
    return sts->grid;
}

const StudentGrid kStudentGrids[] = {
    {"成绩编辑",
     [](RightsFixture &f, frmmain &w, const QString &label, std::unique_ptr<QWidget> &) {
         return openMainGrid(f, w, label);
     },
     ScoreCol::Cls, ScoreCol::Num, ScoreCol::Stname, {u("tHSR")}},
    {"通用分班成绩录入",
     [](RightsFixture &f, frmmain &w, const QString &label, std::unique_ptr<QWidget> &) {
         w.mnu_GeneralS_Click();
         return openMainGrid(f, w, label);
     },
     ScoreCol::Cls, ScoreCol::Num, ScoreCol::Stname, {u("tHSR")}},
    {"AB卷录入",
     [](RightsFixture &f, frmmain &, const QString &label, std::unique_ptr<QWidget> &window) {
         return openTwoPaper(f, label, window);
     },
     ScoreCol::Cls, ScoreCol::Num, ScoreCol::Stname, {u("tABSR"), u("tHSR")}},
    {"学生名单",
     [](RightsFixture &, frmmain &, const QString &label, std::unique_ptr<QWidget> &window) {
         return openStudentList(label, window);
     },
     StsCol::Cls, StsCol::Num, StsCol::Stname, {}},
};

// The new-row line of every grid that stores students stores a student only
// with a class and a number: without them nothing reaches the roll, the
// score tables or the student records, and the user is told which is
// missing, whether the grid shows one class or every class, for the
// administrator and for a teacher of classes 1 and 2 alike.
TEST_F(RightsFixture, ANewRowLineStoresAStudentOnlyWithAClassAndANumber)
{
    const QString noClass = u("请您输入班级(正整数),当前记录才能被自动保存");
    const QString noNumber = u("请您输入编号(正整数),当前记录才能被自动保存");
    struct Case {
        const char *label;
        const char *cls, *num; // typed, before the name; empty: not typed
        QString message;       // empty: stored as class 1 with the number typed
    };
    const Case cases[] = {
        {"所有班级", "", "", noClass},
        {"所有班级", "", "7", noClass},
        {"所有班级", "1", "", noNumber},
        {"1班", "", "", noNumber}, // the class shown is the row's
        {"所有班级", "1", "7", {}},
        {"1班", "", "8", {}},
    };
    const QString teacher = gstrAuthority;
    int made = 0;
    for (const bool admin : {true, false}) {
        gstrUser = admin ? u("管理员") : u("张老师");
        gstrAuthority = admin ? QString() : teacher;
        for (const StudentGrid &g : kStudentGrids) {
            for (const Case &c : cases) {
                SCOPED_TRACE(std::string(g.name) + " / " + c.label + " / " + c.cls + " / " + c.num
                             + (admin ? " / 管理员" : " / 张老师"));
                auto main = std::make_unique<frmmain>();
                ASSERT_TRUE(main->choose(main->cmbgrade, high));
                std::unique_ptr<QWidget> window;
                BoundGrid *grid = g.open(*this, *main, u(c.label), window);
                ASSERT_TRUE(grid);
                const QString name = u("插班生%1").arg(++made);
                UiRecorder ui(UiRecorder::Strict);
                const QByteArray before = databaseHash();
                const int row = grid->model()->rowCount() - 1;
                ASSERT_TRUE(grid->model()->isNewRowLine(row));
                if (*c.cls)
                    typeCell(grid, row, g.cls, u(c.cls), g.stname);
                if (*c.num)
                    typeCell(grid, row, g.num, u(c.num), g.stname);
                typeCell(grid, row, g.stname, name, g.num);
                // The cursor leaves the row for the next new-row line.
                grid->setCurrentCell(grid->model()->rowCount() - 1, g.stname);
                if (!c.message.isEmpty()) {
                    EXPECT_EQ(ui.texts(), QStringList{c.message});
                    EXPECT_EQ(databaseHash(), before);
                } else {
                    EXPECT_TRUE(ui.messages.empty()) << ui.last().toStdString();
                    EXPECT_EQ(scalar(u("SELECT count(*) FROM tStu WHERE StName=?"), {name}).toInt(), 1);
                    for (const QString &table : QStringList{u("tXNCN")} + g.rowTables)
                        EXPECT_EQ(scalar(u("SELECT count(*) FROM [%1] WHERE Year=? AND Grade=? AND cls=1 AND num=? "
                                           "AND StName=?")
                                             .arg(table),
                                         {year, gcode, u(c.num).toInt(), name})
                                      .toInt(),
                                  1)
                            << table.toStdString();
                }
                window.reset();
                main->markUnloaded();
            }
        }
    }
}

// A stored student keeps the number he has: emptying it (which gives 0) is
// refused as a new row without one is, and nothing changes.
TEST_F(RightsFixture, AStoredStudentsNumberIsNotEmptiedAway)
{
    {
        const AsAdministrator admin;
        copyHsrToABsr(exam(), 0); // the two-paper rows of every class, as the administrator made them
    }
    for (const StudentGrid &g : kStudentGrids) {
        SCOPED_TRACE(g.name);
        auto main = std::make_unique<frmmain>();
        ASSERT_TRUE(main->choose(main->cmbgrade, high));
        std::unique_ptr<QWidget> window;
        BoundGrid *grid = g.open(*this, *main, u("1班"), window);
        ASSERT_TRUE(grid);
        int row = -1;
        for (int r = 0; r < grid->model()->storedRowCount(); ++r)
            if (grid->text(r, g.num) == u("2"))
                row = r;
        ASSERT_GE(row, 0);
        UiRecorder ui(UiRecorder::Strict);
        const QByteArray before = databaseHash();
        typeCell(grid, row, g.num, QString(), g.stname);
        grid->setCurrentCell(row == 0 ? 1 : 0, g.stname);
        EXPECT_EQ(ui.texts(), QStringList{u("请您输入编号(正整数),当前记录才能被自动保存")});
        EXPECT_EQ(databaseHash(), before);
        EXPECT_EQ(grid->text(row, g.num), u("2"));
        window.reset();
        main->markUnloaded();
    }
}

// A row another copy of the program deleted while it was being typed is
// answered as deleted before any other check of the row, in every grid that
// stores rows of the roll; nothing is written for it.
TEST_F(RightsFixture, ARowAnotherCopyDeletedIsAnsweredAsDeletedFirst)
{
    {
        const AsAdministrator admin;
        copyHsrToABsr(exam(), 0);
    }
    struct Case {
        const char *name;
        // Opens the grid; gives the row of class 1, number 1 and the column typed.
        std::function<BoundGrid *(RightsFixture &, frmmain &, std::unique_ptr<QWidget> &, int &row, int &column)> open;
        const char *table; // whose row of class 1, number 1 the other copy deletes
        const char *typed;
        int leaveTo;       // a column of the same row
    };
    const auto rowOf = [](BoundGrid *g, int clsCol, int numCol) {
        for (int r = 0; r < g->model()->storedRowCount(); ++r)
            if (g->text(r, clsCol) == u("1") && g->text(r, numCol) == u("1"))
                return r;
        return -1;
    };
    const std::vector<Case> cases = {
        {"成绩编辑 under 所有班级",
         [&](RightsFixture &f, frmmain &w, std::unique_ptr<QWidget> &, int &row, int &column) {
             BoundGrid *g = openMainGrid(f, w, u("所有班级"));
             row = rowOf(g, ScoreCol::Cls, ScoreCol::Num);
             column = g->columnIndex(u("语文"));
             return g;
         },
         "tHSR", "66", ScoreCol::Stname},
        {"AB卷录入",
         [&](RightsFixture &f, frmmain &, std::unique_ptr<QWidget> &window, int &row, int &column) {
             BoundGrid *g = openTwoPaper(f, u("1班"), window);
             row = rowOf(g, ScoreCol::Cls, ScoreCol::Num);
             column = frmABScoreInput::Paper1Column;
             return g;
         },
         "tABSR", "40", ScoreCol::Stname},
        {"按考室录入",
         [&](RightsFixture &f, frmmain &, std::unique_ptr<QWidget> &window, int &row, int &column) {
             auto *ks = new frmScoreInputByKS;
             window.reset(ks);
             EXPECT_TRUE(pick(ks->cmbTesttype, f.testt));
             EXPECT_TRUE(pick(ks->cmbgrade, f.high));
             EXPECT_TRUE(pick(ks->cmbKS, u("1")));
             for (int r = 0; r < ks->grid->model()->storedRowCount(); ++r)
                 if (ks->grid->text(r, 6) == u("11")) // the seat of class 1, number 1
                     row = r;
             column = ks->grid->columnIndex(u("语文"));
             return ks->grid;
         },
         "tHSR", "66", 6},
        {"学生名单",
         [&](RightsFixture &, frmmain &, std::unique_ptr<QWidget> &window, int &row, int &column) {
             BoundGrid *g = openStudentList(u("1班"), window);
             row = rowOf(g, StsCol::Cls, StsCol::Num);
             column = StsCol::Stname;
             return g;
         },
         "tXNCN", "改名", StsCol::Num},
    };
    const QString teacher = gstrAuthority;
    for (const bool admin : {true, false}) {
        gstrUser = admin ? u("管理员") : u("张老师");
        gstrAuthority = admin ? QString() : teacher;
        for (const Case &c : cases) {
            SCOPED_TRACE(std::string(c.name) + (admin ? " / 管理员" : " / 张老师"));
            // Each case on the school as it was.
            gDB.close();
            copyTemplate(rightsSchool(), dbPath);
            gDB.open(dbPath, FixtureKey::key());
            {
                const AsAdministrator asAdministrator;
                gDB.exec(u("UPDATE tHSR SET KS=1, KSNum=cls*10+num WHERE Grade=?"), {int(gcode)});
                copyHsrToABsr(exam(), 0);
            }
            loginWithRights(u("张老师"), teacher);
            gstrUser = admin ? u("管理员") : u("张老师");
            gstrAuthority = admin ? QString() : teacher;
            auto main = std::make_unique<frmmain>();
            ASSERT_TRUE(main->choose(main->cmbgrade, high));
            std::unique_ptr<QWidget> window;
            int row = -1, column = -1;
            BoundGrid *grid = c.open(*this, *main, window, row, column);
            ASSERT_GE(row, 0);
            ASSERT_GE(column, 0);
            UiRecorder ui(UiRecorder::Strict);
            typeCell(grid, row, column, u(c.typed), c.leaveTo);
            ASSERT_EQ(grid->model()->pendingRow(), row);

            Database other;
            other.open(gDB.path(), FixtureKey::key());
            other.exec(u("DELETE FROM [%1] WHERE Year=? AND Grade=? AND cls=1 AND num=1").arg(u(c.table)),
                       {year, int(gcode)});
            ASSERT_EQ(other.changes(), 1);
            other.close();
            const QByteArray deleted = databaseHash();
            grid->setCurrentCell(row == 0 ? 1 : 0, column); // the cursor leaves the row
            EXPECT_EQ(ui.texts(), QStringList{u("当前记录已被删除，修改没有保存")});
            EXPECT_EQ(databaseHash(), deleted);
            window.reset();
            main->markUnloaded();
        }
    }
}

// 生成记录 of two-paper entry makes again the papers of the rows of the
// user's classes: a user who does not hold every subject they hold is
// refused before he is asked, and nothing changes.
TEST_F(RightsFixture, TwoPaperRegenerationIsRefusedBeforeItIsAsked)
{
    {
        const AsAdministrator admin;
        copyHsrToABsr(exam(), 0);
    }
    frmABScoreInput ab;
    ASSERT_TRUE(pick(ab.cmbTesttype, testt));
    ASSERT_TRUE(pick(ab.cmbgrade, high));
    UiRecorder ui(UiRecorder::Strict); // a question would throw
    const QByteArray before = databaseHash();
    ab.cmdShengChengR_Click();
    ASSERT_EQ(ui.messages.size(), 1u);
    EXPECT_TRUE(ui.last().startsWith(u("用户--张老师的权限不够，请与系统管理员联系!（政治、"))) << ui.last().toStdString();
    EXPECT_EQ(databaseHash(), before);
}

} // namespace
