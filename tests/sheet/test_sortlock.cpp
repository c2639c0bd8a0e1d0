/*
 * Sorts, locks, unlocks and deletes grid columns through the main window's menu commands, and
 * checks the rows, column state, database and messages that result. The fixture first writes known
 * 语文 scores for two classes into 期末考; open() then chooses grade, exam and class so that the grid
 * has rows. A test points gColindex at a column in place of a mouse click and calls runMenuItem(),
 * which acts on that column. The sort tests compare rows flattened to text by shown(), while the
 * lock tests read the model's colours and flags and also go through the frmLocked dialog.
 */
#include "SheetFixture.h"

#include "platform/ui/DialogKit.h"
#include "sheet/frmLocked.h"
#include "shell/CommandRegistry.h"

#include <QBrush>
#include <QPushButton>

namespace {

struct SortAndLock : SheetFixture {
    void SetUp() override
    {
        SheetFixture::SetUp();
        registerSheetCommands();
        // 语文 of 期末考: class 1 numbers 1 to 4, then class 2.
        const char *const scores[2][4] = {{"9", "100", nullptr, "85"}, {"85", "缺考", "9", "  "}};
        for (int cls = 1; cls <= 2; ++cls)
            for (int num = 1; num <= 4; ++num) {
                // Class 2 number 4 reads scores[1][3], the two blanks. A nullptr becomes an empty
                // QVariant and is stored as NULL, so the sorts meet both a missing score and one
                // of blanks.
                const char *s = scores[cls - 1][num - 1];
                gDB.exec(u("UPDATE tHSR SET 语文=? WHERE TestT='期末考' AND cls=? AND num=?"),
                         {s ? QVariant(u(s)) : QVariant(), cls, num});
            }
    }
    // Returns void because the fatal assertions require it. A failed choice leaves only this
    // helper, and the calling test runs on.
    void open(frmmain &w, const QString &cls)
    {
        ASSERT_TRUE(w.choose(w.cmbgrade, u("初一年")));
        ASSERT_TRUE(w.choose(w.cmbTesttype, u("期末考")));
        ASSERT_TRUE(w.choose(w.cmbcls, cls));
    }
    // Class-number:score of the rows shown.
    static QStringList shown(frmmain &w, int column)
    {
        // The score is copied as the grid shows it: a NULL leaves nothing after the colon
        // ("1-3:"), while blanks stay visible ("2-4:  ").
        QStringList out;
        for (int r = 0; r < w.grid->model()->storedRowCount(); ++r)
            out << w.grid->text(r, ScoreCol::Cls) + u("-") + w.grid->text(r, ScoreCol::Num) + u(":")
                       + w.grid->text(r, column);
        return out;
    }
};

} // namespace

TEST_F(SortAndLock, ScoresSortByValueWithBlanksApart)
{
    UiRecorder ui(UiRecorder::Strict);
    frmmain w;
    open(w, u("1班"));
    const int chinese = w.grid->columnIndex(u("语文"));
    w.gColindex = qint16(chinese);
    w.runMenuItem(u("mnu_Shengxu"));
    // Ordering by text would put 100 before 85 and 85 before 9; by value it is 9, 85, 100, with
    // the missing score ahead of them.
    EXPECT_EQ(shown(w, chinese), list({"1-3:", "1-1:9", "1-4:85", "1-2:100"}));
    w.runMenuItem(u("mnu_MJiangxu"));
    EXPECT_EQ(shown(w, chinese), list({"1-2:100", "1-4:85", "1-1:9", "1-3:"}));

    // The whole grade: equal values in class and number order; a text
    // without a number is 0, a score of blanks is none.
    ASSERT_TRUE(w.choose(w.cmbcls, u("所有班级")));
    w.runMenuItem(u("mnu_MShengxu"));
    EXPECT_EQ(shown(w, chinese),
              list({"1-3:", "2-4:  ", "2-2:缺考", "1-1:9", "2-3:9", "1-4:85", "2-1:85", "1-2:100"}));
    w.runMenuItem(u("mnu_Jiangxu"));
    // Not the ascending list reversed: only the values turn round. Equal scores keep class and
    // number order, so 1-4 still precedes 2-1 and 1-3 still precedes 2-4.
    EXPECT_EQ(shown(w, chinese),
              list({"1-2:100", "1-4:85", "2-1:85", "1-1:9", "2-3:9", "2-2:缺考", "1-3:", "2-4:  "}));
    EXPECT_TRUE(ui.messages.empty());
}

TEST_F(SortAndLock, FullWidthScoresSortAsTheirPlainTwins)
{
    // Only class 2 is rewritten, so each full-width score meets a plain one from class 1: ８５
    // beside 85, ＋９ beside 9. The last is a full-width space, which must count as no score.
    const char *const twins[4] = {"８５", "缺考", "＋９", "　"};
    for (int num = 1; num <= 4; ++num)
        gDB.exec(u("UPDATE tHSR SET 语文=? WHERE TestT='期末考' AND cls=2 AND num=?"), {u(twins[num - 1]), num});
    UiRecorder ui(UiRecorder::Strict);
    frmmain w;
    open(w, u("所有班级"));
    const int chinese = w.grid->columnIndex(u("语文"));
    w.gColindex = qint16(chinese);
    w.runMenuItem(u("mnu_MShengxu"));
    // The same order as with plain digits, and the cells still show the full-width text: sorting
    // reads the value without rewriting the score.
    EXPECT_EQ(shown(w, chinese),
              list({"1-3:", "2-4:　", "2-2:缺考", "1-1:9", "2-3:＋９", "1-4:85", "2-1:８５", "1-2:100"}));
    EXPECT_TRUE(ui.messages.empty());
}

TEST_F(SortAndLock, OtherColumnsSortByTheirOwnOrderAndTheColumnsStay)
{
    UiRecorder ui(UiRecorder::Strict);
    frmmain w;
    open(w, u("2班"));
    // A hidden column and an odd width are set before the sort, so that a sort which rebuilt the
    // columns with their defaults would show up below.
    const int math = w.grid->columnIndex(u("数学"));
    w.gColindex = qint16(math);
    w.runMenuItem(u("kHideFields"));
    w.grid->column(ScoreCol::Stname).width = 123;
    w.grid->applyColumns();

    w.gColindex = ScoreCol::Stname;
    w.runMenuItem(u("mnu_MJiangxu"));
    QStringList names;
    for (int r = 0; r < w.grid->model()->storedRowCount(); ++r) {
        names << w.grid->text(r, ScoreCol::Stname);
        EXPECT_EQ(w.grid->text(r, ScoreCol::Cls), u("2"));
    }
    QStringList expected = names;
    // QString's > compares UTF-16 code units, not the locale's collation, so the names are
    // expected in descending code order. The size check that follows keeps two empty lists from
    // passing as equal.
    std::sort(expected.begin(), expected.end(), [](const QString &a, const QString &b) { return a > b; });
    EXPECT_EQ(names.size(), 4);
    EXPECT_EQ(names, expected);
    EXPECT_TRUE(w.grid->view()->isColumnHidden(math));
    EXPECT_EQ(w.grid->view()->columnWidth(ScoreCol::Stname), 123);

    // Rows typed after a sort belong to the exam shown.
    typeInto(w, 0, w.grid->columnIndex(u("语文")), u("60"));
    // Moving to another row is what writes the typed one. The score is then looked up by names[0],
    // the student the sort put in row 0, to show that it reached that student's record.
    w.grid->setCurrentCell(1, ScoreCol::Stname);
    EXPECT_EQ(scalar(u("SELECT 语文 FROM tHSR WHERE TestT='期末考' AND cls=2 AND stname=?"), {names[0]}).toString(),
              u("60"));
}

TEST_F(SortAndLock, ASortWithoutRowsOrOnAMissingFieldDoesNothing)
{
    UiRecorder ui(UiRecorder::Strict);
    frmmain w;
    w.gColindex = ScoreCol::Stname;
    w.runMenuItem(u("mnu_MShengxu")); // no grade: no rows bound
    EXPECT_EQ(w.grid->model()->storedRowCount(), 0);
    open(w, u("1班"));
    const QStringList before = shown(w, ScoreCol::Num);
    // Neither name is a column of the grid. The second also holds the bracket that would end an
    // SQL name quoted as [name], so it must be turned away before it reaches a statement.
    w.sortGridByField(u("没有这个字段"), 0);
    w.sortGridByField(u("a]b"), 1);
    EXPECT_EQ(shown(w, ScoreCol::Num), before);
    EXPECT_TRUE(ui.messages.empty());
}

TEST_F(SortAndLock, LockAndUnlockColourTheColumn)
{
    frmmain w;
    open(w, u("1班"));
    RecordsetModel *m = w.grid->model();
    const auto colour = [&](int column) { return m->data(m->index(0, column), Qt::BackgroundRole).value<QBrush>().color(); };
    w.gColindex = ScoreCol::Stname;
    w.runMenuItem(u("mnu_lockFlds"));
    EXPECT_EQ(colour(ScoreCol::Stname), QColor(192, 255, 255));
    EXPECT_FALSE(m->flags(m->index(0, ScoreCol::Stname)) & Qt::ItemIsEditable);
    w.runMenuItem(u("mnu_UnlockFlds"));
    // An unlocked column gives no background at all, not a white one, hence the test for an
    // invalid variant.
    EXPECT_FALSE(m->data(m->index(0, ScoreCol::Stname), Qt::BackgroundRole).isValid());
    EXPECT_TRUE(m->flags(m->index(0, ScoreCol::Stname)) & Qt::ItemIsEditable);
    // The leading columns too, from the pop-up.
    w.gColindex = ScoreCol::Year;
    w.runMenuItem(u("mnu_lockFlds"));
    EXPECT_TRUE(w.grid->column(ScoreCol::Year).locked);
}

TEST_F(SortAndLock, TheLockDialogListsFromStudentCodeOnAndKeepsRightsLocks)
{
    UiRecorder ui(UiRecorder::Strict);
    // The rights name 语文 but not 数学, so opening the class leaves 数学 locked and 语文 open to typing.
    loginAs(u("赵老师"), u("*15*+初一年+班1班+语文"));
    frmmain w;
    open(w, u("1班"));
    const int math = w.grid->columnIndex(u("数学"));
    const int chinese = w.grid->columnIndex(u("语文"));
    ASSERT_TRUE(w.grid->column(math).locked); // no right to 数学
    frmLocked d(w);
    EXPECT_EQ(d.windowTitle(), u("锁定/解锁字段"));
    QStringList expected;
    for (int i = ScoreCol::Stcode; i < w.grid->columnCount(); ++i)
        expected << w.grid->column(i).caption;
    EXPECT_EQ(d.lstLockFlds->items(), expected);
    EXPECT_EQ(d.lstLockFlds->items().first(), u("学籍号"));
    // A tick stands for an unlocked column, so 数学, locked for want of rights, starts without one.
    EXPECT_FALSE(d.lstLockFlds->ticked().contains(u("数学")));
    EXPECT_TRUE(d.lstLockFlds->ticked().contains(u("语文")));

    d.lstLockFlds->setAllTicked(true);
    d.lstLockFlds->setTicked(d.lstLockFlds->items().mid(1)); // 学籍号 unticked
    d.CmdOK->click();
    EXPECT_TRUE(w.grid->column(ScoreCol::Stcode).locked);
    EXPECT_FALSE(w.grid->column(chinese).locked);
    EXPECT_TRUE(w.grid->column(math).locked); // the ticked 数学 stays locked
    // OK applies the ticks without the dialog being accepted and closed, so the second round below
    // clicks the same d.
    EXPECT_FALSE(d.isHidden() && d.result() == QDialog::Accepted);
    d.lstLockFlds->setAllTicked(true);
    d.CmdOK->click();
    EXPECT_FALSE(w.grid->column(ScoreCol::Stcode).locked);
    EXPECT_TRUE(w.grid->column(math).locked);
    // Nor does the pop-up unlock it: the refusal says why.
    w.gColindex = qint16(math);
    w.runMenuItem(u("mnu_UnlockFlds"));
    EXPECT_TRUE(w.grid->column(math).locked);
    // The only message of the whole test: the dialog passed over 数学 silently on both clicks, and
    // just the pop-up command reports the refusal.
    EXPECT_EQ(ui.texts(), list({"用户--赵老师的权限不够，请与系统管理员联系!"}));
}

TEST_F(SortAndLock, ThePopUpDeletesOnlyASubjectsColumn)
{
    UiRecorder ui(UiRecorder::Strict);
    frmmain w;
    open(w, u("1班"));
    w.gColindex = ScoreCol::Stname;
    w.runMenuItem(u("mnu_DelSub"));
    EXPECT_EQ(ui.texts(), list({"请您用鼠标的左键单击科目,然后删除!"}));

    const int math = w.grid->columnIndex(u("数学"));
    w.gColindex = qint16(math);
    // Answering No must leave both the grid column and the subject's isNew mark of 0 as they were.
    ui.answers = {MsgResult::No};
    w.runMenuItem(u("mnu_DelSub"));
    EXPECT_EQ(ui.last(), u("您确定要删除[数学]科目?(不可恢复)"));
    EXPECT_EQ(w.grid->columnIndex(u("数学")), math);
    EXPECT_EQ(scalar(u("SELECT isNew FROM tsubs WHERE Subject='数学'")).toInt(), 0);
    ui.answers = {MsgResult::Yes};
    w.runMenuItem(u("mnu_DelSub"));
    EXPECT_EQ(w.grid->columnIndex(u("数学")), -1);
    // Yes takes the column off the grid at once but only marks the subject with -1, the mark
    // dropDeletedSubColumns() works from, so the scores in tHSR are still there at this point.
    EXPECT_EQ(scalar(u("SELECT isNew FROM tsubs WHERE Subject='数学'")).toInt(), -1);
    EXPECT_TRUE(gDB.hasColumn(u("tHSR"), u("数学"))); // until the window closes
}
