/*
 * Drives the division, label swap, renumbering, promotion, restore and roll editing as a teacher
 * with limited rights, and checks what is refused and what goes through. The fixture's helpers
 * fill a form, queue a Yes in ui.answers and call the click handler; the recorder then holds the
 * messages shown. Refusal tests hash the database after the preparation and again after the
 * attempt, so a stray write shows wherever it lands. Data outside the rights is prepared inside an
 * AsAdministrator block, which has to close before the attempt.
 */
#include "DivisionFixture.h"
#include "QtApp.h"
#include "WriteRightsSupport.h"

#include "division/frmBalanceDic.h"
#include "division/frmChangeClsLbl.h"
#include "division/frmGeneraldic.h"
#include "division/frmNumAgain.h"
#include "division/frmProgressDic.h"
#include "division/frmShengjiDic.h"
#include "division/frmWenliDic.h"
#include "platform/ui/DialogKit.h"
#include "platform/ui/Messages.h"
#include "roster/StudentRoster.h"
#include "shell/WriteRights.h"

#include <QComboBox>
#include <QLineEdit>
#include <QListWidget>

#include <functional>
#include <optional>

namespace {

// A teacher of 高一年 1班 and 2班 (语文) with the tokens of the three
// division commands and the arrangement. The fixture's 初二年 lies outside.
struct DivisionRights : DivisionFixture {
    UiRecorder ui;
    const QString mine = QStringLiteral("高一年");
    const QString thirdGrade = QStringLiteral("初三年");
    // Owned by the fixture because the dialogs built in the helpers refer to it: each dialog is a
    // local that ends with its helper, while the platform lives on until the next open() or a
    // reset().
    std::unique_ptr<frmGeneraldic> platform;

    void SetUp() override
    {
        DivisionFixture::SetUp();
        qtApp();
        // A year name is entered only where it is missing, so a year that is already listed does
        // not appear twice.
        for (const QString &y : {souYear, year})
            if (gDB.scalar(QStringLiteral("SELECT COUNT(*) FROM [TXL] WHERE [XLName]=?"), {y}).toInt() == 0)
                gDB.exec(QStringLiteral("INSERT INTO [TXL](XLName) VALUES (?)"), {y});
        // Students 1 to 6 score 90 down to 85, with the sexes alternating. A student with a higher
        // ID has no score here, and a division does not reach him; the test of students without a
        // class builds on that.
        for (int i = 0; i < 6; ++i)
            addScore(1 + i, i % 2 ? QStringLiteral("女") : QStringLiteral("男"), 90 - i);
        // Both destinations hold a roll of classes 1 and 2.
        for (int id = 1; id <= 6; ++id) {
            // The class is 1 + id % 2, so IDs 2, 4 and 6 sit in class 1 and IDs 1, 3 and 5 in
            // class 2. This call fills the fixture's own grade, the insert below fills the
            // teacher's.
            addRoll(id, {{"cls", 1 + id % 2}, {"num", id}});
            insert(QStringLiteral("tXNCN"), {{"Year", year}, {"Grade", getGcode(mine)}, {"ID", id}, {"cls", 1 + id % 2},
                                             {"num", id}, {"StName", QStringLiteral("学生%1").arg(id)}});
        }
        loginWithRights(QStringLiteral("李老师"), QStringLiteral("*42**43**44**46*+高一年+班1班+班2班+语文"));
    }
    void TearDown() override
    {
        // The form is destroyed while the base fixture is still set up, since closing it may still
        // need what the base tears down.
        platform.reset();
        DivisionFixture::TearDown();
    }

    static void pick(QComboBox *box, const QString &text)
    {
        // findText gives -1 for a missing entry, which fails here with the text in question. The
        // assertion leaves only pick(), so the calling helper still runs on with the old choice.
        const int i = box->findText(text);
        ASSERT_GE(i, 0) << text.toStdString();
        box->setCurrentIndex(i);
        // Qt emits activated only when a user chooses an entry, not for setCurrentIndex, so
        // handlers tied to that signal would not run without this line.
        Q_EMIT box->activated(i);
    }
    frmGeneraldic &open(const QString &destination, frmGeneraldic::Kind kind = frmGeneraldic::Kind::General,
                        const std::optional<DicSource> &from = std::nullopt)
    {
        // Without an explicit source the fixture's own is used. The in-place cases pass one that
        // names the division rows themselves.
        const DicSource s = from.value_or(source);
        // The new form is built before the old one is destroyed, so two platforms exist for a
        // moment when a helper reopens it.
        platform = std::make_unique<frmGeneraldic>(kind);
        pick(platform->CmbXL, year);
        pick(platform->cmbNj, destination);
        pick(platform->CmbSouXL, s.year);
        pick(platform->CmbXueqi, s.xueqi);
        pick(platform->CmbSouNJ, s.grade);
        pick(platform->CmbTestt, s.testt);
        return *platform;
    }
    void addRollRow(const QString &table, const QString &y, const QString &g, int id, int cls)
    {
        // The parameter g is a grade name and hides the inherited member of that name, so it has
        // to pass through getGcode before it is stored.
        insert(table, {{"Year", y}, {"Grade", getGcode(g)}, {"ID", id}, {"cls", cls}, {"num", id},
                       {"StName", QStringLiteral("学生%1").arg(id)}});
    }
    void balance(const QString &destination, const QString &classCount,
                 const QStringList &subjects = {QStringLiteral("语文")},
                 const std::optional<DicSource> &from = std::nullopt)
    {
        open(destination, frmGeneraldic::Kind::General, from);
        // The dialog is built directly, past the platform's own cmdBalance_Click, so the refusals
        // seen through this helper come from CmdDic_Click.
        frmBalanceDic dialog(*platform);
        dialog.lstSubs->setTicked(subjects);
        dialog.txtClss->setText(classCount);
        // The answer is queued before the click, because the question comes up inside it. A
        // refused run leaves the Yes unused, and the assignment in the next helper replaces it
        // instead of queuing a second one.
        ui.answers = {MsgResult::Yes};
        dialog.CmdDic_Click();
    }
    // 文理平衡分班 of the destination: 1班 science, 2班 arts, the totals
    // over 语文; the division rows take every subject's scores.
    void wenliBalance(const QString &destination)
    {
        open(destination, frmGeneraldic::Kind::Wenli);
        frmWenliBalanceDic dialog(*platform);
        dialog.lstLikeSubs->setTicked({QStringLiteral("语文")});
        dialog.lstWenkeSubs->setTicked({QStringLiteral("语文")});
        dialog.txtClss->setText(QStringLiteral("2"));
        dialog.lstClss->setTicked({QStringLiteral("1班")});
        ui.answers = {MsgResult::Yes};
        dialog.CmdDic_Click();
    }
    // A division row of the destination, as an earlier run left it.
    void addDivisionRow(int id, int cls, const QVariantMap &scores)
    {
        QVariantMap f = {{"Year", year},  {"Grade", getGcode(mine)}, {"XueQi", dicXueqi()}, {"TestT", dicTestt()},
                         {"ID", id},      {"cls", cls},              {"num", id},
                         {"stsex", id % 2 ? QStringLiteral("女") : QStringLiteral("男")},
                         {"stname", QStringLiteral("学生%1").arg(id)}};
        // The keys are column names, so a row can be given a mark (语文) or only a rank (数学排名).
        // Subjects not passed stay NULL, which the rights tests depend on.
        for (auto it = scores.cbegin(); it != scores.cend(); ++it)
            f[it.key()] = it.value();
        insert(QStringLiteral("tHSR"), f);
    }
    void swap(const QString &destination, const QString &a, const QString &b)
    {
        open(destination);
        frmChangeClsLbl dialog(platform.get());
        // The platform sets the dialog up first; the two class names are chosen only after that.
        platform->showChangeClsLbl(dialog);
        dialog.cmbSouCls->setCurrentText(a);
        dialog.cmbDesCls->setCurrentText(b);
        ui.answers = {MsgResult::Yes};
        dialog.CmdChange_Click();
    }
    void renumber(const QString &destination, const QStringList &classes)
    {
        frmNumAgain dialog(nullptr);
        pick(dialog.CmbXL, year);
        pick(dialog.cmbNj, destination);
        // Ticks the form starts with are cleared first, so that exactly the given classes are
        // renumbered. An extra tick on a class outside the rights would turn an allowed run into a
        // refused one.
        dialog.lstClss->setAllTicked(false);
        dialog.lstClss->setTicked(classes);
        ui.answers = {MsgResult::Yes};
        dialog.cmdNumAgain_Click();
    }
    void promote(const QString &from, const QString &to)
    {
        frmShengjiDic dialog;
        // The source year is fixed to souYear and the destination to year, so the callers vary
        // only the grades.
        dialog.CmbSouXL->setCurrentText(souYear);
        dialog.CmbSouNJ->setCurrentText(from);
        dialog.CmbDesXl->setCurrentText(year);
        dialog.CmbDesNj->setCurrentText(to);
        ui.answers = {MsgResult::Yes};
        dialog.CmdShengji_Click();
    }
    void restore(const QString &destination)
    {
        ui.answers = {MsgResult::Yes};
        askAndRestoreRoll(year, destination);
    }
    // Under 所有班级 of the platform: the class cell of a row set to cls,
    // the row stored as the cursor leaves it.
    void moveRowToClass(const QString &destination, int fromCls, int cls)
    {
        open(destination);
        platform->lstClss->setCurrentRow(platform->lstClss->count() - 1);
        RecordsetModel &m = *platform->grid->model();
        // Only the first row found in fromCls is changed, and the count of the target class grows
        // by one. The class is compared as text because the model hands out cell text.
        for (int r = 0; r < m.storedRowCount(); ++r)
            if (m.text(r, StsCol::Cls) == QString::number(fromCls)) {
                m.setData(m.index(r, StsCol::Cls), cls, Qt::EditRole);
                // setData alone leaves the edit pending in the row; commitRow is what stores it,
                // or has it refused.
                m.commitRow();
                return;
            }
        // Reached only when no row matched. Without it a wrong preparation would look like a write
        // that was never tried.
        FAIL() << "no row of class " << fromCls;
    }
};

QString refusal(const char *outside)
{
    // The user name is fixed to the teacher SetUp logs in. Tests that log in somebody else build
    // the text themselves.
    return QStringLiteral("用户--李老师的权限不够，请与系统管理员联系!（%1不在其权限之内）").arg(QString::fromUtf8(outside));
}

TEST_F(DivisionRights, EveryWriterRefusesAGradeOrClassOutsideTheRightsAndWritesNothing)
{
    struct Case {
        const char *what;
        std::function<void()> prepare; // the data that puts the write outside the rights
        std::function<void()> write;
        const char *outside;
    };
    const auto none = [] {};
    // Class 3 gets in by two routes: the write asks for it, as with a class count of 3, or it is
    // already in rows the write would replace or copy, as with student 7 added to the roll before
    // a division into two classes. Another grade is refused as a whole, and then the message names
    // the grade and no class. In the promotions the source grade 初三年 lies outside the rights as
    // well, yet the message names only the destination's grade or the class.
    const std::vector<Case> cases = {
        {"balance division of another grade", none, [&] { open(grade).cmdBalance_Click(); }, "初二年"},
        {"balance division into class 3", none, [&] { balance(mine, QStringLiteral("3")); }, "3班"},
        {"balance division over a roll that holds class 3", [&] { addRollRow("tXNCN", year, mine, 7, 3); },
         [&] { balance(mine, QStringLiteral("2")); }, "3班"},
        {"two-speed division into class 3", none,
         [&] {
             open(mine);
             frmProgressDic dialog(*platform);
             dialog.lstSubs->setTicked({QStringLiteral("语文")});
             dialog.txtClss->setText(QStringLiteral("3"));
             dialog.lstClss->setTicked({QStringLiteral("1班")});
             ui.answers = {MsgResult::Yes};
             dialog.CmdDic_Click();
         },
         "3班"},
        {"label swap of another grade", none, [&] { swap(grade, QStringLiteral("1班"), QStringLiteral("2班")); }, "初二年"},
        {"label swap with class 3", [&] { addRollRow("tXNCN", year, mine, 7, 3); },
         [&] { swap(mine, QStringLiteral("1班"), QStringLiteral("3班")); }, "3班"},
        {"renumbering of another grade", none, [&] { renumber(grade, {QStringLiteral("1班")}); }, "初二年"},
        {"renumbering of class 3", [&] { addRollRow("tXNCN", year, mine, 7, 3); },
         [&] { renumber(mine, {QStringLiteral("1班"), QStringLiteral("3班")}); }, "3班"},
        {"restore of another grade", [&] { addRollRow("backUptXNCN", year, grade, 9, 1); }, [&] { restore(grade); },
         "初二年"},
        {"restore of a backup that holds class 3", [&] { addRollRow("backUptXNCN", year, mine, 9, 3); },
         [&] { restore(mine); }, "3班"},
        {"promotion into another grade", [&] { addRollRow("tXNCN", souYear, thirdGrade, 9, 1); },
         [&] { promote(thirdGrade, grade); }, "初二年"},
        {"promotion of a roll that holds class 3", [&] { addRollRow("tXNCN", souYear, thirdGrade, 9, 3); },
         [&] { promote(thirdGrade, mine); }, "3班"},
        {"roll row moved into class 3 on the platform", none, [&] { moveRowToClass(mine, 1, 3); }, "3班"},
        {"roll row edited in another grade", none, [&] { moveRowToClass(grade, 1, 2); }, "初二年"},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.what);
        // Nothing commits this transaction, so what a case prepares ends with its pass. Several
        // cases add the same student 7 in class 3 and would otherwise build on each other.
        Transaction undo(gDB);
        {
            const AsAdministrator admin;
            c.prepare();
        }
        // Taken after the preparation, so that its rows belong to the starting state.
        const QString before = QString::fromLatin1(databaseHash());
        ui.messages.clear();
        c.write();
        // The form is closed before the second hash, so a row written while it closes would be
        // noticed too.
        platform.reset();
        // An assertion that ends the test, because the next checks read the last message and need
        // one to exist.
        ASSERT_FALSE(ui.messages.empty());
        EXPECT_EQ(ui.last(), refusal(c.outside));
        EXPECT_EQ(ui.messages.back().icon, MsgIcon::Error);
        // Refused before any question.
        EXPECT_EQ(ui.messages.size(), 1u);
        EXPECT_EQ(QString::fromLatin1(databaseHash()), before);

    }
}

TEST_F(DivisionRights, RowsOfClassesOutsideTheRightsAreLockedOnThePlatform)
{
    {
        const AsAdministrator admin;
        addRollRow("tXNCN", year, mine, 7, 3);
    }
    open(mine);
    platform->lstClss->setCurrentRow(platform->lstClss->count() - 1); // 所有班级
    RecordsetModel &m = *platform->grid->model();
    // Six students from SetUp and the one added above: a row outside the rights is still listed,
    // only marked.
    ASSERT_EQ(m.storedRowCount(), 7);
    for (int r = 0; r < m.storedRowCount(); ++r) {
        const bool third = m.text(r, StsCol::Cls) == QStringLiteral("3");
        const QVariant bg = m.data(m.index(r, StsCol::Stname), Qt::BackgroundRole);
        // A background colour is the visible sign of a locked row. It has to be there for class 3
        // and missing for classes 1 and 2, so both a missing lock and one too many fail.
        EXPECT_EQ(bg.isValid(), third) << r;
    }
}

TEST_F(DivisionRights, TheSameUserWritesClassesOneAndTwoOfTheGrade)
{
    // The steps of this test share one database without undoing anything, so their order matters:
    // each works on the roll the step before has left, and the restore at the end needs the backup
    // the promotion makes.
    balance(mine, QStringLiteral("2"));
    EXPECT_EQ(ui.messages.back().icon, MsgIcon::Information) << ui.last().toStdString();
    EXPECT_EQ(gDB.scalar(QStringLiteral("SELECT COUNT(*) FROM [tHSR] WHERE [Grade]=? AND [TestT]=?"),
                         {getGcode(mine), dicTestt()})
                  .toInt(),
              6);

    swap(mine, QStringLiteral("1班"), QStringLiteral("2班"));
    EXPECT_EQ(ui.last(), QStringLiteral("班级标签调整成功！"));

    renumber(mine, {QStringLiteral("1班")});
    EXPECT_EQ(ui.last(), QStringLiteral("重新编号成功操作!"));

    // A row of class 1 moved into class 2 on the platform.
    const auto inClass2 = [&] {
        return gDB.scalar(QStringLiteral("SELECT COUNT(*) FROM [tXNCN] WHERE [Grade]=? AND [cls]=2"), {getGcode(mine)})
            .toInt();
    };
    // Counted only now, because the division and the label swap before it may have changed who
    // sits in class 2.
    const int before = inClass2();
    moveRowToClass(mine, 1, 2);
    platform.reset();
    EXPECT_EQ(inClass2(), before + 1);

    {
        const AsAdministrator admin;
        addRollRow("tXNCN", souYear, thirdGrade, 9, 1);
    }
    // The source grade 初三年 is not among the teacher's rights, and the promotion still succeeds:
    // what counts is the grade and the classes written, here class 1 of his own grade.
    promote(thirdGrade, mine);
    EXPECT_EQ(ui.messages.back().icon, MsgIcon::Information) << ui.last().toStdString();
    EXPECT_EQ(gDB.scalar(QStringLiteral("SELECT [ID] FROM [tXNCN] WHERE [Year]=? AND [Grade]=?"), {year, getGcode(mine)})
                  .toInt(),
              9);

    // The promotion left student 9 alone on the roll and put the six earlier students into the
    // backup; they are the six counted below.
    restore(mine);
    EXPECT_EQ(ui.messages.back().icon, MsgIcon::Information) << ui.last().toStdString();
    EXPECT_EQ(gDB.scalar(QStringLiteral("SELECT COUNT(*) FROM [tXNCN] WHERE [Year]=? AND [Grade]=?"), {year, getGcode(mine)})
                  .toInt(),
              6);
}

// The subjects a division writes: the scores it copies into the division
// rows (the ticked subjects of a general run, every subject of an arts and
// science run, each where the source holds one) and those of the division
// rows it replaces. A teacher who does not hold every one of them is
// refused before the question, naming them with the classes outside;
// dealing the division rows in place writes no score.
TEST_F(DivisionRights, ADivisionWritesOnlyScoresOfSubjectsTheTeacherHolds)
{
    // The source holds 语文 and 数学 everywhere, 英语 in two rows.
    {
        const AsAdministrator admin;
        // Two marks are enough to make 英语 a subject the arts and science run writes, although four
        // of the six students have none. 政治 is left empty in the source, so those runs do not name
        // it.
        gDB.exec(QStringLiteral("UPDATE [tHSR] SET [英语]='80' WHERE [ID] IN (2,5)"));
    }
    // Year, term, grade and test are those of the division rows themselves, so a run from this
    // source deals existing rows anew instead of copying scores into new ones.
    const DicSource own{year, dicXueqi(), mine, dicTestt()};
    const auto earlierRows = [&](const QVariantMap &scores) {
        // The scores are captured by value: the returned function runs later, in the loop over the
        // cases, when the parameter is gone. A reference would dangle.
        return [this, scores] {
            for (int id = 1; id <= 6; ++id)
                addDivisionRow(id, 1 + id % 2, scores);
        };
    };
    const auto none = [] {};
    // Every score row's cells of subjects outside the current user's rights.
    const auto outsideScores = [] {
        // Built anew on each call, so it follows the teacher logged in for the current case and
        // not the one from SetUp.
        const WriteRights rights;
        QStringList out;
        // 语文 is left out because each of the four teachers holds it.
        for (const char *subject : {"数学", "英语", "政治"})
            for (const QString &column : {QString::fromUtf8(subject), QString::fromUtf8(subject) + QStringLiteral("排名")}) {
                if (rights.subject(QString::fromUtf8(subject)))
                    continue;
                // A column name cannot be bound as a parameter, so it is quoted into the text.
                // NULL cells are skipped: a new division row without a mark in a foreign subject
                // is no change, while a copied mark adds an entry.
                for (const QVariantList &r : gDB.rows(QStringLiteral("SELECT [ID],[TestT],%1 FROM [tHSR] WHERE %1 IS NOT "
                                                                     "NULL")
                                                          .arg(quoteName(column))))
                    out << r[0].toString() + r[1].toString() + column + r[2].toString();
            }
        // The query sets no order, and a run may delete and insert rows, so the lists are sorted
        // before they are compared.
        out.sort();
        return out;
    };
    struct Teacher {
        const char *name, *rights;
    };
    // Each teacher lacks something different. 李老师 and 王老师 hold the classes dealt but only 语文, and
    // the extra class of 王老师 must not change the outcome. 赵老师 holds 数学 but not 2班. 钱老师 holds both
    // classes and the three subjects found in the source.
    const Teacher li{"李老师", "+高一年+班1班+班2班+语文"}, wang{"王老师", "+高一年+班1班+班2班+班3班+语文"},
        zhao{"赵老师", "+高一年+高二年+班1班+语文+数学"}, all{"钱老师", "+高一年+班1班+班2班+语文+数学+英语"};
    struct Case {
        const char *what;
        Teacher teacher;
        std::function<void()> prepare;
        std::function<void()> run;
        const char *outside; // empty: the run goes through
    };
    const auto chinese = [&] { balance(mine, QStringLiteral("2")); };
    const auto withMaths = [&] { balance(mine, QStringLiteral("2"), {QStringLiteral("语文"), QStringLiteral("数学")}); };
    const auto wenli = [&] { wenliBalance(mine); };
    const auto inPlace = [&] { balance(mine, QStringLiteral("2"), {QStringLiteral("语文")}, own); };
    // Where several things are outside, the message lists classes before subjects: 赵老师 gets 2班、英语
    // for arts and science, without 数学, which he holds. Old division rows count as well, since
    // replacing them deletes their scores: a run in 语文 alone is refused over rows that hold 政治, or
    // only a rank in 数学. In place, 数学 and 英语 stay as they are and do not matter, but the class
    // still does.
    const std::vector<Case> cases = {
        {"语文 only", li, none, chinese, ""},
        {"语文 only", wang, none, chinese, ""},
        {"语文 only", zhao, none, chinese, "2班"},
        {"语文 and 数学", li, none, withMaths, "数学"},
        {"语文 and 数学", wang, none, withMaths, "数学"},
        {"语文 and 数学", zhao, none, withMaths, "2班"},
        {"arts and science: every subject", li, none, wenli, "数学、英语"},
        {"arts and science: every subject", wang, none, wenli, "数学、英语"},
        {"arts and science: every subject", zhao, none, wenli, "2班、英语"},
        {"arts and science: every subject", all, none, wenli, ""},
        {"语文 only over division rows holding 政治", li, earlierRows({{"语文", "60"}, {"政治", "70"}}), chinese,
         "政治"},
        {"语文 only over division rows holding 政治", wang, earlierRows({{"语文", "60"}, {"政治", "70"}}), chinese,
         "政治"},
        {"语文 only over division rows ranked in 数学", li, earlierRows({{"数学排名", 3}}), chinese, "数学"},
        {"the division rows dealt in place", li, earlierRows({{"语文", "60"}, {"数学", "50"}, {"英语", "40"}}),
         inPlace, ""},
        {"the division rows dealt in place", wang, earlierRows({{"语文", "60"}, {"数学", "50"}, {"英语", "40"}}),
         inPlace, ""},
        {"the division rows dealt in place", zhao, earlierRows({{"语文", "60"}, {"数学", "50"}, {"英语", "40"}}),
         inPlace, "2班"},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(std::string(c.what) + " as " + c.teacher.name);
        Transaction undo(gDB);
        {
            const AsAdministrator admin;
            c.prepare();
        }
        // The command tokens are the same for all teachers, so a refusal can come only from the
        // grade, class and subject part.
        loginWithRights(QString::fromUtf8(c.teacher.name),
                        QStringLiteral("*42**43**44**46*") + QString::fromUtf8(c.teacher.rights));
        // Taken after the login, so that anything the login itself stores is not taken for a write
        // of the run.
        const QString before = QString::fromLatin1(databaseHash());
        const QStringList scoresBefore = outsideScores();
        ui.messages.clear();
        c.run();
        platform.reset();
        ASSERT_FALSE(ui.messages.empty());
        // An empty text marks a case that goes through; its first character is then the
        // terminating zero.
        if (*c.outside) {
            EXPECT_EQ(ui.last(), QStringLiteral("用户--%1的权限不够，请与系统管理员联系!（%2不在其权限之内）")
                                     .arg(QString::fromUtf8(c.teacher.name), QString::fromUtf8(c.outside)));
            EXPECT_EQ(ui.messages.back().icon, MsgIcon::Error);
            EXPECT_EQ(ui.messages.size(), 1u); // before the question
            EXPECT_EQ(QString::fromLatin1(databaseHash()), before);
            continue;
        }
        // The question and the closing report.
        EXPECT_EQ(ui.messages.size(), 2u);
        EXPECT_EQ(ui.messages.back().icon, MsgIcon::Information) << ui.last().toStdString();
        // Six also where the preparation had already added six division rows: they were replaced
        // or dealt anew, not joined by a second set.
        EXPECT_EQ(gDB.scalar(QStringLiteral("SELECT COUNT(*) FROM [tHSR] WHERE [Year]=? AND [Grade]=? AND [TestT]=?"),
                             {year, getGcode(mine), dicTestt()})
                      .toInt(),
                  6);
        // Of the subjects outside the rights, no score came or went.
        EXPECT_EQ(outsideScores(), scoresBefore);
    }
}

// A run that would leave a student of the roll without a class (one it
// does not reach) is refused before the question, naming why, to a teacher
// who does not hold every class of the grade (an earlier roll of it has a
// 4班), and writes nothing. A teacher of every class of the grade holds its
// students without a class: his run, as the administrator's, leaves him
// there.
TEST_F(DivisionRights, ARunLeavingAStudentWithoutAClassIsRefusedToATeacherWithoutEveryClass)
{
    {
        const AsAdministrator admin;
        // Student 7 is on the roll but has no score, so the division cannot reach him. Student 8,
        // in the earlier year, only serves to give the grade a 4班, which 王老师 does not hold.
        addRollRow(QStringLiteral("tXNCN"), year, mine, 7, 1);
        addRollRow(QStringLiteral("tXNCN"), souYear, mine, 8, 4);
    }
    // Classes 1 to 3 are every class of the grade only once student 8 and his 4班 are gone, so the
    // same text serves both halves of the test.
    const QString everyClass = QStringLiteral("*42**43**44**46*+高一年+班1班+班2班+班3班+语文");
    loginWithRights(QStringLiteral("王老师"), everyClass);
    const QByteArray before = databaseHash();
    ui.messages.clear();
    balance(mine, QStringLiteral("2"));
    platform.reset();
    ASSERT_EQ(ui.messages.size(), 1u);
    // The usual refusal comes first, with the students without a class in place of a class name,
    // then the reason with their number, here one.
    EXPECT_EQ(ui.last(), QStringLiteral("用户--王老师的权限不够，请与系统管理员联系!（没有班级的学生不在其权限之内）\r\n"
                                        "这次分班后将有1名学生留在名单中而没有班级、座号。"));
    EXPECT_EQ(databaseHash(), before);

    {
        const AsAdministrator admin;
        // With its only student the 4班 disappears from the grade. Nothing else changes, so the
        // different outcome below rests on this row alone.
        gDB.exec(QStringLiteral("DELETE FROM [tXNCN] WHERE [ID]=8 AND [cls]=4"));
    }
    loginWithRights(QStringLiteral("王老师"), everyClass);
    ui.messages.clear();
    balance(mine, QStringLiteral("2"));
    platform.reset();
    EXPECT_EQ(ui.messages.size(), 2u) << ui.last().toStdString();
    // Student 7 stays on the roll with an empty class instead of being dropped or put into one.
    EXPECT_EQ(gDB.scalar(QStringLiteral("SELECT [ID] FROM [tXNCN] WHERE [Year]=? AND [Grade]=? AND [cls] IS NULL"),
                         {year, getGcode(mine)})
                  .toInt(),
              7);
}

// The other writers of the division: a promotion onto a roll replaces its
// backup, and a renumbering writes the seats into the roll rows of the
// students renumbered, whatever class the roll now gives them.
TEST_F(DivisionRights, APromotionAndARenumberingAskForEveryClassTheyWrite)
{
    // There is no field for the expected text, since both cases are refused because of class 3.
    struct Case {
        const char *what;
        std::function<void()> prepare;
        std::function<void()> write;
    };
    // In neither case does the teacher ask for class 3. In the first the promoted student is in
    // class 1, and only the old backup, which would be overwritten, holds class 3. In the second
    // the division rows place students 1 and 2 in class 1 while the roll has student 2 in class 3,
    // so a new seat for him would be written to a row of class 3.
    const std::vector<Case> cases = {
        {"promotion onto a roll whose backup holds class 3",
         [&] {
             addRollRow("backUptXNCN", year, mine, 9, 3);
             addRollRow("tXNCN", souYear, thirdGrade, 10, 1);
         },
         [&] { promote(thirdGrade, mine); }},
        {"renumbering class 1 whose student the roll now has in class 3",
         [&] {
             for (int id = 1; id <= 2; ++id)
                 addDivisionRow(id, 1, {});
             gDB.exec(QStringLiteral("UPDATE [tXNCN] SET [cls]=3 WHERE [Year]=? AND [Grade]=? AND [ID]=2"),
                      {year, getGcode(mine)});
         },
         [&] { renumber(mine, {QStringLiteral("1班")}); }},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.what);
        Transaction undo(gDB);
        {
            const AsAdministrator admin;
            c.prepare();
        }
        const QString before = QString::fromLatin1(databaseHash());
        ui.messages.clear();
        c.write();
        ASSERT_EQ(ui.messages.size(), 1u);
        EXPECT_EQ(ui.last(), refusal("3班"));
        EXPECT_EQ(QString::fromLatin1(databaseHash()), before);
    }

    // A backup is replaced only by a promotion onto a roll: onto none it
    // stays, and the promotion goes through.
    {
        const AsAdministrator admin;
        addRollRow("tXNCN", souYear, thirdGrade, 10, 1);
        // With the destination's roll emptied the promotion has nothing to back up. The backup row
        // of class 3 is therefore left alone and no longer stands in the way, unlike in the first
        // case above.
        gDB.exec(QStringLiteral("DELETE FROM [tXNCN] WHERE [Year]=? AND [Grade]=?"), {year, getGcode(mine)});
        addRollRow("backUptXNCN", year, mine, 9, 3);
    }
    ui.messages.clear();
    promote(thirdGrade, mine);
    EXPECT_EQ(ui.messages.back().icon, MsgIcon::Information) << ui.last().toStdString();
    EXPECT_EQ(gDB.scalar(QStringLiteral("SELECT COUNT(*) FROM [backUptXNCN] WHERE [Year]=? AND [Grade]=? AND [cls]=3"),
                         {year, getGcode(mine)})
                  .toInt(),
              1);
}

} // namespace
