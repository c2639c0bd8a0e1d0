/*
 * Runs the main window's general entry and column presets as a user would, then checks the
 * messages raised, the score rows in the database and the state of two student columns. A test
 * queues its answer in the recorder before running a command, because the question comes up inside
 * that call. Row counts are read by SQL and not from the grid, so rows made and rows shown are
 * checked apart.
 */
#include "SheetFixture.h"

#include "shell/CommandRegistry.h"

#include <QLabel>
#include <QTableView>

namespace {

struct EntryModes : SheetFixture {
    void SetUp() override
    {
        SheetFixture::SetUp();
        registerSheetCommands();
    }
    // A cls of 0 counts the whole grade. The extra condition and its bound value are added under
    // the same test, so placeholders and values stay equal in number.
    int examRows(const QString &testt, int cls = 0)
    {
        return scalar(u("SELECT count(*) FROM tHSR WHERE Year=? AND Grade=1 AND XueQi='上学期' AND TestT=?")
                          + (cls ? u(" AND cls=?") : QString()),
                      cls ? QVariantList{year, testt, cls} : QVariantList{year, testt})
            .toInt();
    }
    QStringList shownRows(frmmain &w)
    {
        QStringList out;
        for (int r = 0; r < w.grid->model()->storedRowCount(); ++r)
            out << w.grid->text(r, ScoreCol::Cls) + u("-") + w.grid->text(r, ScoreCol::Num);
        return out;
    }
    // Shown, editable and resizable together, or none of them.
    static QString columnState(frmmain &w, int column)
    {
        const GridColumn &c = w.grid->column(column);
        const bool hidden = w.grid->view()->isColumnHidden(column);
        if (!hidden && !c.locked && c.allowSizing)
            return u("in use");
        if (hidden && c.locked && !c.allowSizing)
            return u("away");
        // A column hidden but still unlocked ends here, so a preset that sets only some of the
        // three flags matches neither expected word.
        return u("mixed");
    }
};

} // namespace

TEST_F(EntryModes, GeneralEntryMakesTheGradesRowsAndKeepsTypedScores)
{
    UiRecorder ui(UiRecorder::Strict);
    frmmain w;
    ASSERT_TRUE(w.choose(w.cmbgrade, u("初一年")));
    ASSERT_TRUE(w.choose(w.cmbcls, u("1班")));
    ASSERT_EQ(examRows(u("期中考")), 4); // the class picked made its rows
    w.runMenuItem(u("mnu_WenliS"));
    const int chinese = w.grid->columnIndex(u("语文"));
    typeInto(w, 0, chinese, u("77"));

    ui.answers = {MsgResult::Yes};
    w.runMenuItem(u("mnu_Scoresinput"));
    EXPECT_EQ(ui.texts(), list({"您将重新生成初一年期中考成绩记录吗?"}));
    EXPECT_EQ(ui.messages[0].icon, MsgIcon::None);
    // Class 1 already had its 4 rows; Yes adds 4 for class 2 and duplicates none.
    EXPECT_EQ(examRows(u("期中考")), 8);
    EXPECT_EQ(w.cmbcls->currentText(), u("所有班级"));
    EXPECT_EQ(shownRows(w), list({"1-1", "1-2", "1-3", "1-4", "2-1", "2-2", "2-3", "2-4"}));
    EXPECT_EQ(w.gridCaption->text(), year + u("上学期期中考初一年所有班级成绩编辑"));
    EXPECT_EQ(columnState(w, ScoreCol::Stsex), u("away"));
    EXPECT_EQ(columnState(w, ScoreCol::Like), u("away"));

    // Again, after a score typed under the whole grade: nothing typed goes.
    typeInto(w, 5, chinese, u("66"));
    ui.answers = {MsgResult::Yes};
    w.runToolButton(10);
    EXPECT_EQ(examRows(u("期中考")), 8);
    // Row 5 counts from zero across both classes, which is 2-2, so its 66 follows the 77 of 1-1.
    // The exact text also shows that no other row gained a score.
    EXPECT_EQ(scalar(u("SELECT group_concat(语文) FROM (SELECT 语文 FROM tHSR WHERE TestT='期中考' AND 语文 IS NOT NULL "
                       "ORDER BY cls, num)"))
                  .toString(),
              u("77,66"));
}

TEST_F(EntryModes, GeneralEntryAnsweredNoReloadsOnlyTheClass)
{
    UiRecorder ui(UiRecorder::Strict);
    frmmain w;
    ASSERT_TRUE(w.choose(w.cmbgrade, u("初一年")));
    ASSERT_TRUE(w.choose(w.cmbcls, u("2班")));
    // This preset brings the sex column into use, so finding it away at the end shows that general
    // entry hides it even after No.
    w.runMenuItem(u("mnu_GeneralS"));
    ui.answers = {MsgResult::No};
    w.runMenuItem(u("mnu_RegenScores"));
    EXPECT_EQ(examRows(u("期中考"), 1), 0);
    EXPECT_EQ(examRows(u("期中考"), 2), 4);
    EXPECT_EQ(shownRows(w), list({"2-1", "2-2", "2-3", "2-4"}));
    EXPECT_EQ(w.cmbcls->currentText(), u("2班"));
    EXPECT_EQ(columnState(w, ScoreCol::Stsex), u("away"));
}

TEST_F(EntryModes, GeneralEntryWithoutAGradeAsksThenSaysSo)
{
    UiRecorder ui(UiRecorder::Strict);
    frmmain w;
    w.runMenuItem(u("mnu_WenliS"));
    ui.answers = {MsgResult::Yes};
    w.runMenuItem(u("mnu_Scoresinput"));
    // With no grade picked the question leaves the grade out, and the missing grade is reported
    // only after Yes.
    EXPECT_EQ(ui.texts(), list({"您将重新生成期中考成绩记录吗?", "请您指定年级!"}));
    EXPECT_EQ(ui.messages[1].icon, MsgIcon::Information);
    EXPECT_EQ(scalar(u("SELECT count(*) FROM tHSR WHERE TestT='期中考'")).toInt(), 0);
    EXPECT_EQ(columnState(w, ScoreCol::Stsex), u("away"));
    EXPECT_EQ(columnState(w, ScoreCol::Like), u("away"));
}

TEST_F(EntryModes, EveryWayToGeneralEntryNeedsTheRight)
{
    UiRecorder ui(UiRecorder::Strict);
    loginAs(u("王老师"), u("*19*+初一年+班1班+语文"));
    frmmain w;
    ASSERT_TRUE(w.choose(w.cmbgrade, u("初一年")));
    w.runMenuItem(u("mnu_Scoresinput"));
    w.runMenuItem(u("mnu_RegenScores"));
    w.runToolButton(10);
    w.runMenuItem(u("mnu_GeneralS"));
    const QString refusal = u("用户--王老师的权限不够，请与系统管理员联系!");
    // One refusal per command and nothing else: the right is checked before the question is asked.
    EXPECT_EQ(ui.texts(), QStringList(4, refusal));
    EXPECT_EQ(scalar(u("SELECT count(*) FROM tHSR WHERE TestT='期中考'")).toInt(), 0);
}

TEST_F(EntryModes, DivisionPresetsSetTheColumnsAndAskNothing)
{
    UiRecorder ui(UiRecorder::Strict);
    frmmain w;
    w.show();
    ASSERT_TRUE(w.choose(w.cmbgrade, u("初一年")));
    ASSERT_TRUE(w.choose(w.cmbcls, u("1班")));
    const int rows = examRows(u("期中考"));
    // The first preset comes again at the end to show that a column put away by the second one
    // returns.
    const struct {
        const char *item;
        const char *sex, *stream;
    } cases[] = {
        {"mnu_WenliS", "in use", "in use"},
        {"mnu_GeneralS", "in use", "away"},
        {"mnu_WenliS", "in use", "in use"},
    };
    for (const auto &c : cases) {
        w.runMenuItem(u(c.item));
        EXPECT_EQ(columnState(w, ScoreCol::Stsex), u(c.sex)) << c.item;
        EXPECT_EQ(columnState(w, ScoreCol::Like), u(c.stream)) << c.item;
    }
    // As wide as the name, as the other student columns are.
    QTableView *view = w.grid->view();
    // This relies on the loop ending with both columns shown, since Qt reports a hidden column's
    // width as 0.
    for (int c : {ScoreCol::Stsex, ScoreCol::Like})
        EXPECT_EQ(view->columnWidth(c), view->columnWidth(ScoreCol::Stname)) << c;
    // The rows are read again: a sex written elsewhere shows.
    gDB.exec(u("UPDATE tHSR SET StSex='女' WHERE TestT='期中考' AND cls=1 AND num=1"));
    w.runMenuItem(u("mnu_GeneralS"));
    EXPECT_EQ(w.grid->text(0, ScoreCol::Stsex), u("女"));
    EXPECT_EQ(examRows(u("期中考")), rows);
    EXPECT_TRUE(ui.messages.empty());
}
