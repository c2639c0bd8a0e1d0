// The column lists of the score-list dialogs, on lists held in memory.
#include "TestSupport.h"
#include "reports/scoredetail/ColumnChoice.h"

#include "platform/ui/Messages.h"

namespace {

// Three in-memory list boxes and the ColumnChoice that works on them. The boxes are declared
// before c because members are built in declaration order and c is given all three.
struct Lists {
    MemoryListBox waiting, chosen, subjects;
    ColumnChoice c{waiting, chosen, subjects};

    Lists()
    {
        for (const char *s : {"语文", "数学", "英语"})
            subjects.addItem(u(s));
        refresh();
    }
    void refresh()
    {
        c.iniSelCols();
        c.iniWaitSelCols();
    }
    // Ticking alone does not rebuild the column lists here; the refresh that follows carries the
    // change into them.
    void tick(const char *subject, bool on)
    {
        subjects.setSelected(subjects.findText(u(subject)), on);
        refresh();
    }
    void setMode(bool on)
    {
        c.totalMode = on;
        refresh();
    }
    // The move buttons work on the current row, so a test picks a caption here before it clicks.
    void choose(ListBox &l, const char *caption) { l.setCurrentIndex(l.findText(u(caption))); }
};

TEST(ColumnLists, SubjectsAndTotalModeKeepTheUsersOrder)
{
    Lists l;
    EXPECT_EQ(l.chosen.items(), list({"编号", "姓名", "班名", "段名", "总分"}));
    EXPECT_EQ(l.waiting.items(), list({"班级", "学籍号", "准考号", "报名号"}));

    l.tick("语文", true);
    l.tick("数学", true);
    EXPECT_EQ(l.chosen.items(), list({"编号", "姓名", "班名", "段名", "总分", "语文", "数学"}));
    l.tick("语文", false);
    EXPECT_EQ(l.chosen.items(), list({"编号", "姓名", "班名", "段名", "总分", "数学"}));

    // A plain-total caption moved to the waiting list goes too.
    l.choose(l.chosen, "班名");
    l.c.cmdToLeft_Click();
    l.setMode(true);
    // 编号, 姓名 and 数学 keep their places, 段名 and 总分 drop out, and the six split captions are
    // appended.
    EXPECT_EQ(l.chosen.items(), list({"编号", "姓名", "数学", "总分一", "总分二", "班名一", "班名二", "段名一", "段名二"}));
    EXPECT_EQ(l.waiting.items(), list({"班级", "学籍号", "准考号", "报名号"}));
    l.choose(l.chosen, "段名一");
    l.c.cmdToLeft_Click();
    l.setMode(false);
    // 班名 comes back as a chosen column although it had been moved to the waiting list before the
    // mode changed.
    EXPECT_EQ(l.chosen.items(), list({"编号", "姓名", "数学", "班名", "段名", "总分"}));
    EXPECT_EQ(l.waiting.items(), list({"班级", "学籍号", "准考号", "报名号"}));
}

TEST(ColumnLists, ButtonsMoveFixedCaptionsAndRefuseSubjects)
{
    UiRecorder ui;
    Lists l;
    l.tick("语文", true);

    l.choose(l.chosen, "姓名");
    l.c.cmdToLeft_Click();
    EXPECT_EQ(l.waiting.items().last(), u("姓名"));
    l.choose(l.waiting, "姓名");
    l.c.CmdToRight_Click();
    // A caption moved back goes to the end, so 姓名 does not regain its second place.
    EXPECT_EQ(l.chosen.items(), list({"编号", "班名", "段名", "总分", "语文", "姓名"}));
    EXPECT_EQ(l.waiting.items(), list({"班级", "学籍号", "准考号", "报名号"}));

    l.choose(l.chosen, "语文");
    l.c.cmdToLeft_Click();
    EXPECT_EQ(ui.last(), u("如果您不想统计<语文>科,请去掉打勾。"));
    EXPECT_EQ(l.chosen.count(), 6);

    l.c.cmdAllToleft_Click();
    EXPECT_EQ(l.chosen.items(), list({"语文"}));
    l.c.cmdAllToRight_Click();
    EXPECT_EQ(l.chosen.items(),
              list({"语文", "班级", "学籍号", "准考号", "报名号", "编号", "班名", "段名", "总分", "姓名"}));
    EXPECT_EQ(l.waiting.count(), 0);

    l.choose(l.chosen, "语文");
    // No caption is chosen again between the two clicks, so the selection must follow 语文 from row
    // 0 to row 1 for the second click to bring it back.
    l.c.cmdDownEX_Click();
    EXPECT_EQ(l.chosen.itemText(1), u("语文"));
    l.c.CmdUpEx_Click();
    EXPECT_EQ(l.chosen.itemText(0), u("语文"));

    // Everything out: the report is then refused by the dialog.
    l.c.cmdAllToleft_Click();
    // The refresh must not put back the fixed captions now waiting, or the chosen list would not
    // end up empty.
    l.tick("语文", false);
    EXPECT_EQ(l.chosen.count(), 0);
}

// A total keeps the ticked subjects that its plus-joined text names. If it names none of them it
// takes every ticked subject, so 大语文+英语 with 语文 and 数学 ticked gives 语文+数学, where a substring match
// would give 语文 alone. With nothing ticked it reads 未定义.
TEST(ColumnLists, FootnoteNamesTheSubjectsOfEachTotal)
{
    const struct {
        bool mode;
        QStringList ticked;
        QString zf1, zf2, expected;
    } cases[] = {
        {false, list({"语文"}), u("语文"), u("数学"), QString()},
        // No ZFOT row: both totals hold every ticked subject.
        {true, list({"语文", "数学"}), QString(), QString(), u("总分一:语文+数学\n总分二:语文+数学")},
        {true, {}, u("语文"), u("数学"), u("总分一:未定义\n总分二:未定义")},
        {true, list({"语文", "数学", "英语"}), u("语文+数学"), u("英语"), u("总分一:语文+数学\n总分二:英语")},
        {true, list({"史"}), u("史"), u("语文"), u("总分一:史\n总分二:史")},
        // A subject is in a total only under its whole name: 语文 is not
        // named by 大语文.
        {true, list({"语文", "数学"}), u("大语文+英语"), u("数学"), u("总分一:语文+数学\n总分二:数学")},
    };
    for (const auto &c : cases)
        EXPECT_EQ(zfOneTwoFootnote(c.mode, c.ticked, c.zf1, c.zf2), c.expected) << c.zf1.toStdString();
}

} // namespace
