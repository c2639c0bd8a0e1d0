#include "RightsFixture.h"
#include "FixtureKey.h"

#include "core/RowCopies.h"
#include "entry/FrmZHScoreCal.h"
#include "entry/frmABScoreInput.h"
#include "entry/frmScoreCal.h"
#include "entry/frmScoreInputByKS.h"

#include <QLineEdit>

#include <functional>

// Students without a class at every door of the entry windows: 高一年 has
// classes 1 to 3 and two students without a class, one stored with no
// class (Null) and one with class 0. A teacher of every class of the grade
// holds them and writes as many rows as the administrator; a teacher of
// some classes leaves them, and his message names them beside the classes
// it left.

namespace {

struct User {
    const char *name;
    QStringList classes; // empty: the administrator
};

const User kAdministrator{"管理员", {}};
const User kWholeGrade{"王老师", {QStringLiteral("1班"), QStringLiteral("2班"), QStringLiteral("3班")}};
const User kTwoClasses{"李老师", {QStringLiteral("1班"), QStringLiteral("2班")}};
const User kClassTeacher{"张老师", {QStringLiteral("1班")}};

struct ClasslessDoors : RightsFixture {
    void SetUp() override
    {
        RightsFixture::SetUp();
        const AsAdministrator admin;
        // 2班's third student loses his class (Null), 3班's third is stored
        // with class 0: 1班 keeps 3 students, 2班 and 3班 2 each.
        for (const char *table : {"tXNCN", "tHSR"}) {
            gDB.exec(u("UPDATE %1 SET cls=NULL WHERE Grade=? AND cls=2 AND num=3").arg(u(table)), {int(gcode)});
            gDB.exec(u("UPDATE %1 SET cls=0 WHERE Grade=? AND cls=3 AND num=3").arg(u(table)), {int(gcode)});
        }
        gDB.exec(u("UPDATE tHSR SET 语文='60', 数学='20', 英语='30' WHERE Grade=?"), {int(gcode)});
    }

    void login(const User &user)
    {
        if (user.classes.isEmpty()) {
            gstrUser = u("管理员");
            gstrAuthority.clear();
            return;
        }
        QStringList subjects;
        for (const QVariantList &r : gDB.rows(u("SELECT Subject FROM tsubs ORDER BY rowid")))
            subjects << r[0].toString();
        loginWithRights(u(user.name), buildRightsText({22, 23, 50}, {high}, user.classes, subjects));
    }

    int count(const QString &where, const QVariantList &params = {})
    {
        QVariantList all{int(gcode)};
        all << params;
        return scalar(u("SELECT count(*) FROM ") + where, all).toInt();
    }
};

// The words of a refusal of that user.
QString refusalFor(const User &user, const QStringList &outside)
{
    return u("用户--") + u(user.name) + u("的权限不够，请与系统管理员联系!（") + outside.join(u("、")) + u("不在其权限之内）");
}

struct Door {
    const char *name;
    // Runs the door as the user and gives the count the door made.
    std::function<int(ClasslessDoors &, UiRecorder &)> run;
    // The last message after the run, of the count made and, for a user
    // who left rows, the refusal naming them (else empty).
    std::function<QString(ClasslessDoors &, int count, const QString &refusal)> told;
};

const Door kDoors[] = {
    {"成绩换算",
     [](ClasslessDoors &f, UiRecorder &ui) {
         frmScoreCal w;
         EXPECT_TRUE(pick(w.cmbTesttype, f.testt));
         EXPECT_TRUE(pick(w.cmbNj, f.high));
         EXPECT_TRUE(pick(w.cmbSub, u("语文")));
         EXPECT_TRUE(pick(w.CmbOperator, u("加上")));
         w.txtDiscount->setText(u("1"));
         ui.answers = {MsgResult::Yes};
         w.cmdCal_Click();
         return f.count(u("tHSR WHERE Grade=? AND TestT=? AND 语文='61'"), {f.testt});
     },
     [](ClasslessDoors &f, int count, const QString &refusal) {
         return f.year + f.xueqi + f.testt + f.high + u("语文 成绩换算成功!共换算%1个成绩。").arg(count)
                + (refusal.isEmpty() ? QString() : u("\n") + refusal + u("，其成绩没有换算。"));
     }},
    {"综合科换算",
     [](ClasslessDoors &f, UiRecorder &ui) {
         FrmZHScoreCal w;
         EXPECT_TRUE(pick(w.cmbTesttype, f.testt));
         EXPECT_TRUE(pick(w.cmbNj, f.high));
         EXPECT_TRUE(pick(w.CmbSubSum, u("2")));
         EXPECT_TRUE(pick(w.cmbSub, u("语文")));
         EXPECT_TRUE(pick(w.cmbSubEx[0], u("数学")));
         EXPECT_TRUE(pick(w.cmbSubEx[1], u("英语")));
         ui.answers = {MsgResult::Yes};
         w.cmbCal_Click();
         return f.count(u("tHSR WHERE Grade=? AND TestT=? AND 语文='50'"), {f.testt});
     },
     [](ClasslessDoors &f, int, const QString &refusal) {
         return f.year + f.xueqi + f.high + f.testt + u("语文 成绩计算成功!")
                + (refusal.isEmpty() ? QString() : u("\n") + refusal + u("，其成绩没有计算。"));
     }},
    {"AB卷成绩录入：生成记录",
     [](ClasslessDoors &f, UiRecorder &ui) {
         frmABScoreInput w;
         EXPECT_TRUE(pick(w.cmbTesttype, f.testt));
         EXPECT_TRUE(pick(w.cmbgrade, f.high));
         ui.answers = {MsgResult::Yes};
         w.cmdShengChengR_Click();
         EXPECT_EQ(ui.texts().value(0), u("您将重新生成高一年期末考成绩记录吗?"));
         // Each student's row with the score of the exam.
         return f.count(u("tABSR WHERE Grade=? AND TestT=? AND 语文='60'"), {f.testt});
     },
     // Nothing is said after a whole run; a partial one says what was made and what it left.
     [](ClasslessDoors &, int, const QString &refusal) {
         return refusal.isEmpty() ? u("您将重新生成高一年期末考成绩记录吗?")
                                  : u("成绩记录已重新生成。\n") + refusal + u("，其成绩记录没有重新生成。");
     }},
    {"按考室成绩录入：生成",
     [](ClasslessDoors &f, UiRecorder &) {
         {
             // 期中考 seats every student of the grade, those without a class too.
             const AsAdministrator admin;
             gDB.exec(u("INSERT INTO tKaoShiBianPai(KaoShiIndex, KSNum, Year, Xueqi, testt, Grade, Cls, Num, ID, "
                        "stName, zkh) SELECT 1, rowid, Year, '上学期', '期中考', Grade, cls, num, ID, StName, '' "
                        "FROM tXNCN WHERE Grade=?"),
                      {int(f.gcode)});
         }
         frmScoreInputByKS w;
         EXPECT_TRUE(pick(w.cmbTesttype, u("期中考")));
         EXPECT_TRUE(pick(w.cmbgrade, f.high));
         w.CmdShengCheng_Click();
         return f.count(u("tHSR WHERE Grade=? AND TestT='期中考'"));
     },
     [](ClasslessDoors &, int, const QString &refusal) {
         return u("成功操作!接下来您可以成绩录入!")
                + (refusal.isEmpty() ? QString() : u("\n") + refusal + u("，其成绩记录没有生成。"));
     }},
};

// The score grid of the exam on every class, at the main window and at
// AB卷录入 (语文's papers), as the grid tests open them.
BoundGrid *openMainGrid(ClasslessDoors &f, frmmain &w, std::unique_ptr<QWidget> &)
{
    EXPECT_TRUE(w.choose(w.cmbTesttype, f.testt));
    EXPECT_TRUE(w.choose(w.cmbcls, u("所有班级")));
    return w.grid;
}

BoundGrid *openPaperGrid(ClasslessDoors &f, frmmain &, std::unique_ptr<QWidget> &window)
{
    auto *ab = new frmABScoreInput;
    window.reset(ab);
    EXPECT_TRUE(pick(ab->cmbTesttype, f.testt));
    EXPECT_TRUE(pick(ab->cmbgrade, f.high));
    EXPECT_TRUE(pick(ab->cmbcls, u("所有班级")));
    EXPECT_TRUE(pick(ab->cmbSub, u("语文")));
    return ab->grid;
}

} // namespace

// Each door × each user, on the same school: the rows made or changed, and
// what the user is told of the rows left.
TEST_F(ClasslessDoors, EveryDoorHoldsTheStudentsWithoutAClassOfATeacherOfTheWholeGrade)
{
    const struct Case {
        const User &user;
        int count;
        QStringList left; // what the message names
    } cases[] = {
        {kAdministrator, 9, {}},
        {kWholeGrade, 9, {}},
        {kTwoClasses, 5, {u("3班"), u("没有班级的学生")}},
        {kClassTeacher, 3, {u("2班"), u("3班"), u("没有班级的学生")}},
    };
    for (const Door &door : kDoors) {
        for (const Case &c : cases) {
            SCOPED_TRACE(std::string(door.name) + " / " + c.user.name);
            // Every door on the school as it was set up.
            TearDown();
            SetUp();
            login(c.user);
            UiRecorder ui;
            EXPECT_EQ(door.run(*this, ui), c.count);
            EXPECT_EQ(ui.last(), door.told(*this, c.count, c.left.isEmpty() ? QString() : refusalFor(c.user, c.left)));
            for (const Message &m : ui.messages)
                EXPECT_NE(m.icon, MsgIcon::Error) << m.text.toStdString();
        }
    }
}

// Typing a score at the score grids: a student without a class is one case
// whether his class is stored as Null or as 0. Whoever holds him (the
// administrator, the teacher of every class) has the score stored with no
// word, as in a class-1 row; a teacher of some classes finds both rows
// locked alike and nothing is written.
TEST_F(ClasslessDoors, TheGridsStoreATypedScoreOfAStudentWithoutAClassStoredEitherWay)
{
    {
        const AsAdministrator admin;
        copyHsrToABsr(Exam::of(year, xueqi, testt, high), 0);
    }
    const struct Row {
        const char *label;
        const char *where;
        bool classless;
    } rows[] = {{"班级为空", "cls IS NULL", true}, {"班级为0", "cls=0", true}, {"1班", "cls=1 AND num=1", false}};
    const struct Grid {
        const char *name;
        std::function<BoundGrid *(ClasslessDoors &, frmmain &, std::unique_ptr<QWidget> &)> open;
        const char *table, *field; // where the typed score lands
    } grids[] = {
        {"成绩编辑", openMainGrid, "tHSR", "语文"},
        {"AB卷录入", openPaperGrid, "tABSR", "语文1"},
    };
    const struct Case {
        const User &user;
        bool holdsClassless;
    } cases[] = {{kAdministrator, true}, {kWholeGrade, true}, {kTwoClasses, false}};
    for (const Grid &g : grids) {
        for (const Case &c : cases) {
            login(c.user);
            for (const Row &r : rows) {
                SCOPED_TRACE(std::string(g.name) + " / " + c.user.name + " / " + r.label);
                const QString id = scalar(u("SELECT ID FROM tHSR WHERE Grade=? AND TestT=? AND %1").arg(u(r.where)),
                                          {int(gcode), testt})
                                       .toString();
                auto main = std::make_unique<frmmain>();
                ASSERT_TRUE(main->choose(main->cmbgrade, high));
                std::unique_ptr<QWidget> window;
                BoundGrid *grid = g.open(*this, *main, window);
                ASSERT_TRUE(grid);
                const int column = g.table == std::string("tHSR") ? grid->columnIndex(u("语文"))
                                                                   : int(frmABScoreInput::Paper1Column);
                int row = -1;
                for (int i = 0; i < grid->model()->storedRowCount(); ++i)
                    if (grid->text(i, ScoreCol::Id) == id)
                        row = i;
                ASSERT_GE(row, 0);
                UiRecorder ui;
                const QByteArray before = databaseHash();
                const bool holds = c.holdsClassless || !r.classless;
                const QString typed = typeCell(grid, row, column, u("44"), ScoreCol::Stname);
                grid->setCurrentCell(row == 0 ? 1 : 0, ScoreCol::Stname);
                EXPECT_TRUE(ui.messages.empty()) << ui.last().toStdString();
                if (holds) {
                    EXPECT_EQ(scalar(u("SELECT [%1] FROM [%2] WHERE ID=? AND TestT=?").arg(u(g.field), u(g.table)),
                                     {id, testt})
                                  .toString(),
                              u("44"));
                } else {
                    EXPECT_EQ(typed, u("<no editor>"));
                    EXPECT_EQ(databaseHash(), before);
                }
                window.reset();
                main->markUnloaded();
            }
        }
    }
}

// 删除记录 of a student without a class, at the main grid and at AB卷录入:
// a teacher of some classes is refused in the words of his other refusals
// before he is asked anything, and the teacher of every class is asked,
// the row named by its number alone whether its class is stored as Null
// or as 0. Nothing is deleted either way (he answers no).
TEST_F(ClasslessDoors, DeletingAStudentWithoutAClassIsRefusedBeforeItIsAsked)
{
    {
        const AsAdministrator admin;
        copyHsrToABsr(Exam::of(year, xueqi, testt, high), 0);
    }
    const struct Grid {
        const char *name;
        std::function<BoundGrid *(ClasslessDoors &, frmmain &, std::unique_ptr<QWidget> &)> open;
        std::function<void(frmmain &, QWidget *)> remove;
    } grids[] = {
        {"成绩编辑", openMainGrid, [](frmmain &w, QWidget *) { w.delCurScoreRecord(); }},
        {"AB卷录入", openPaperGrid,
         [](frmmain &, QWidget *ab) { static_cast<frmABScoreInput *>(ab)->delABScoreRecord(); }},
    };
    for (const Grid &g : grids) {
        for (const User *user : {&kTwoClasses, &kWholeGrade}) {
            login(*user);
            for (const char *where : {"cls IS NULL", "cls=0"}) {
                SCOPED_TRACE(std::string(g.name) + " / " + user->name + " / " + where);
                const QVariantList student =
                    gDB.rows(u("SELECT ID, num, stname FROM tHSR WHERE Grade=? AND TestT=? AND %1").arg(u(where)),
                             {int(gcode), testt})
                        .at(0);
                auto main = std::make_unique<frmmain>();
                ASSERT_TRUE(main->choose(main->cmbgrade, high));
                std::unique_ptr<QWidget> window;
                BoundGrid *grid = g.open(*this, *main, window);
                ASSERT_TRUE(grid);
                int row = -1;
                for (int i = 0; i < grid->model()->storedRowCount(); ++i)
                    if (grid->text(i, ScoreCol::Id) == student[0].toString())
                        row = i;
                ASSERT_GE(row, 0);
                grid->setCurrentCell(row, ScoreCol::Stname);
                UiRecorder ui(UiRecorder::Strict);
                ui.answers = {MsgResult::No};
                const QByteArray before = databaseHash();
                g.remove(*main, window.get());
                ASSERT_EQ(ui.messages.size(), 1u);
                if (user == &kTwoClasses) {
                    EXPECT_EQ(ui.last(), refusalFor(*user, {u("没有班级的学生")}));
                    EXPECT_EQ(ui.answers.size(), 1u); // never asked
                } else {
                    EXPECT_EQ(ui.last(), u("您确定要删除\"%1号%2\"的本次考试成绩和本学年的学籍记录吗?")
                                             .arg(student[1].toString(), student[2].toString()));
                }
                EXPECT_EQ(databaseHash(), before);
                window.reset();
                main->markUnloaded();
            }
        }
    }
}
