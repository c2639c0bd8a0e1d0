/*
 * Table-driven checks of the small helpers that turn tick-box lists, stored limits, captions and
 * clipboard text into the values the program works with. Lists are built in memory by ticked() and
 * handed to the selection and list helpers, so ticks can be set up without a window. The
 * LimitsTest cases instead read through gDB, which ExamFixture supplies, and change its tables
 * before asking again. Where a helper fills a caller's list, the list starts with stale entries,
 * so a result that merely appends would show up.
 */
#include "ExamFixture.h"

#include "core/ListUtils.h"
#include "core/Selections.h"
#include "platform/ui/Clipboard.h"

#include <ostream>

namespace {

// A list of tick boxes; "+" before a text ticks it.
MemoryListBox ticked(std::initializer_list<const char *> items)
{
    MemoryListBox box(false);
    for (const char *s : items) {
        // The mark is cut off before the text is stored: "+1班" becomes the item "1班", ticked. The
        // tick is set after addItem because the new item is then the last one, at count() - 1.
        const QString t = u(s);
        box.addItem(t.startsWith(u'+') ? t.mid(1) : t);
        box.setSelected(box.count() - 1, t.startsWith(u'+'));
    }
    return box;
}

using Classes = QVector<qint16>;

TEST(Selections, ChosenAndLeftOutClasses)
{
    // An item's leading digits give its class number, as in "3班" for 3. 所有班级 is expected as -1,
    // and 一班, which has no digits, as 0.
    const struct {
        MemoryListBox list;
        Classes chosen, leftOut;
    } cases[] = {
        {ticked({"+1班", "2班", "+3班"}), {1, 3}, {2}},
        {ticked({"+1班", "+2班"}), {1, 2}, {0}}, // all chosen: (0) leaves no class out
        {ticked({"+所有班级", "+一班", "4班"}), {-1, 0}, {4}},
        {ticked({"1班", "2班"}), {7, 7}, {1, 2}}, // nothing chosen: the array is not touched
        {ticked({}), {7, 7}, {0}},
        // 0班, the students without a class: left out after the numbered
        // classes, and alone as (0, 0), never as the (0) of all ticked.
        {ticked({"+0班", "+1班", "+2班"}), {0, 1, 2}, {0}},
        {ticked({"0班", "+1班", "2班"}), {1}, {2, 0}},
        {ticked({"0班", "+1班", "+2班"}), {1, 2}, {0, 0}},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.list.items().join(u(",")).toStdString());
        // No case has a class 7, so {7, 7} tells an untouched array from a written one. getSelCls
        // leaves it as it was when nothing is ticked, so a caller must not take the content for a
        // fresh choice; the left-out arrays are overwritten in all these cases.
        Classes chosen{7, 7}, leftOut{7, 7}, leftOutEx{7, 7};
        getSelCls(chosen, c.list);
        getUnSelCls(leftOut, c.list);
        getUnSelClsEx(leftOutEx, c.list);
        EXPECT_EQ(chosen, c.chosen);
        EXPECT_EQ(leftOut, c.leftOut);
        EXPECT_EQ(leftOutEx, c.leftOut);
    }
}

TEST(Selections, ChosenSubjectsWithOrWithoutTheTotal)
{
    const MemoryListBox some = ticked({"+语文", "英语", "+数学"});
    const MemoryListBox none = ticked({"语文", "数学"});
    const struct {
        // A reference, so the two lists above must outlive the table. With nothing ticked and no
        // total, the expected result is one empty string, not an empty list.
        const MemoryListBox &list;
        bool total;
        QStringList expected;
    } cases[] = {
        {some, false, {u("语文"), u("数学")}},
        {some, true, {u("语文"), u("数学"), u("总分")}},
        {none, false, {QString()}},
        {none, true, {u("总分")}},
    };
    for (const auto &c : cases) {
        QStringList subjects{u("旧")};
        getSelSubs(subjects, c.list, c.total);
        EXPECT_EQ(subjects, c.expected);
    }
}

// Adds nothing to ExamFixture; it only gives the database tests a suite name of their own.
class LimitsTest : public ExamFixture {};

TEST_F(LimitsTest, SubjectLimitsWithDefaults)
{
    // The new file holds 语文 of 初一年 for 2024~2025学年 with a full mark of 150.
    gDB.exec(QStringLiteral("INSERT INTO tGrade (Grade) VALUES (?)"), {u("高\"一")});
    // The limits are stored under a grade code but asked for by grade name, so 13 has to be the
    // code tGrade gives the row added just above. The NULL columns exercise the defaults.
    gDB.exec(QStringLiteral("INSERT INTO tsubdim (Subject, Maxs, Es, liang, Jige, lowS, discount, Grade, "
                            "[year]) VALUES (?, 120, NULL, 96, NULL, 24, NULL, 13, ?)"),
             {u("数学"), year});
    // A missing limit takes a fixed default that is not scaled to the full mark: with Maxs 120 and
    // Es NULL, es is 90, not 108, and jige is 60, not 72.
    const struct {
        const char *grade, *subject;
        SubDim expected;
    } cases[] = {
        {"初一年", "语文", {150, 135, 120, 90, 30, 1}},
        {"初一年", "体育", {100, 90, 80, 60, 20, 1}},      // no row
        {"高\"一", "数学", {120, 90, 96, 60, 24, 1}},      // a blank limit takes its default
        {"没有的年段", "语文", {100, 90, 80, 60, 20, 1}},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(std::string(c.grade) + " " + c.subject);
        const SubDim got = getSubDim(year, u(c.grade), u(c.subject));
        const float m = got.maxs, e = got.es, l = got.liang, j = got.jige, lo = got.lows, d = got.discount;
        // Exact float comparison is fine here, since all the expected limits are whole numbers.
        EXPECT_EQ((std::vector<float>{m, e, l, j, lo, d}),
                  (std::vector<float>{c.expected.maxs, c.expected.es, c.expected.liang, c.expected.jige,
                                      c.expected.lows, c.expected.discount}));
    }
}

TEST_F(LimitsTest, LevelNames)
{
    QStringList names{u("旧")};
    getABCDENames(names);
    EXPECT_EQ(names, (QStringList{u("优秀"), u("良好"), u("及格"), u("低分")}));

    // A deleted row and a NULL name both leave an empty text in their place, so the list keeps
    // four entries and each name stays at the position of its code.
    gDB.exec(QStringLiteral("DELETE FROM tABCDETable WHERE code=4"));
    gDB.exec(QStringLiteral("UPDATE tABCDETable SET Name=NULL WHERE code=2"));
    getABCDENames(names);
    EXPECT_EQ(names, (QStringList{u("优秀"), u(""), u("及格"), u("")}));
}

TEST(Captions, ChineseNumerals)
{
    // Numerals are written in words up to 23; 24, zero and negative numbers come out as digits.
    const struct { int n; const char *text; } cases[] = {
        {1, "一"}, {3, "三"}, {10, "十"}, {11, "十一"}, {20, "二十"}, {23, "二十三"},
        {24, "24"}, {0, "0"}, {-2, "-2"},
    };
    for (const auto &c : cases)
        EXPECT_EQ(getChineseNum(c.n), u(c.text)) << c.n;
}

TEST(Captions, StatisticItemsAndRankFields)
{
    // Indexes 0 and 9 lie outside the named items and give an empty text.
    const char *const items[] = {"", "名次", "评估值", "低分率%", "及格率%", "良好率%", "优秀率%", "平均分", "班主任", ""};
    for (int i = 0; i <= 9; ++i)
        EXPECT_EQ(getStsItemName(i), u(items[i])) << i;

    // Totals with a fixed rank field drop 总分 from the name, as 三科总分 gives 三科排名. Other names just
    // get 排名 appended, hence 七科总分排名.
    const struct { const char *total, *rank; } ranks[] = {
        {"总分", "年段名次"},     {"总分一", "段名一"},     {"总分二", "段名二"},
        {"三科总分", "三科排名"}, {"四科总分", "四科排名"}, {"五科总分", "五科排名"},
        {"六科总分", "六科排名"}, {"数学", "数学排名"},     {"七科总分", "七科总分排名"},
    };
    for (const auto &r : ranks)
        EXPECT_EQ(getRankField(u(r.total)), u(r.rank)) << r.total;
}

TEST(Captions, VerticalText)
{
    // Breaks stand between characters only: three characters get two breaks, a single one gets
    // none.
    EXPECT_EQ(getVerticalText(u("班主任")), u("班\r\n主\r\n任"));
    EXPECT_EQ(getVerticalText(u("班")), u("班"));
    EXPECT_EQ(getVerticalText(QString()), QString());
    EXPECT_EQ(getVerticalText(u("𠀋A")), u("𠀋\r\nA")); // a character beyond the basic plane stays whole
}

// ---- list and text utilities -------------------------------------------------

TEST(ListUtils, MovingAnItemKeepsItsTick)
{
    MemoryListBox list = ticked({"+语文", "数学", "英语"});
    // 数学 is unticked and swaps with the ticked 语文, so both ticks have to travel with their texts.
    // The current index follows the moved item, which lets repeated calls carry it further.
    list.setCurrentIndex(1);
    moveListItemUp(list);
    EXPECT_EQ(list.items(), (QStringList{u("数学"), u("语文"), u("英语")}));
    EXPECT_FALSE(list.isSelected(0));
    EXPECT_TRUE(list.isSelected(1));
    EXPECT_EQ(list.currentIndex(), 0);

    moveListItemUp(list); // already first
    EXPECT_EQ(list.items(), (QStringList{u("数学"), u("语文"), u("英语")}));

    list.setCurrentIndex(1);
    moveListItemDown(list);
    EXPECT_EQ(list.items(), (QStringList{u("数学"), u("英语"), u("语文")}));
    EXPECT_TRUE(list.isSelected(2));
    EXPECT_EQ(list.currentIndex(), 2);

    moveListItemDown(list); // already last
    EXPECT_EQ(list.items(), (QStringList{u("数学"), u("英语"), u("语文")}));

    MemoryListBox empty(false);
    moveListItemUp(empty);
    moveListItemDown(empty);
    EXPECT_EQ(empty.count(), 0);

    // ticked() sets no current index, and without one a move must leave the order alone.
    MemoryListBox noCurrent = ticked({"语文", "数学"});
    moveListItemDown(noCurrent);
    EXPECT_EQ(noCurrent.items(), (QStringList{u("语文"), u("数学")}));
}

TEST(ListUtils, ClipboardCells)
{
    const struct {
        const char *clipboard;
        int row, col;
        QVariant cell; // null: no such cell
    } cases[] = {
        {"a\tb\r\nc\td\r\n", 1, 1, u("a")},
        {"a\tb\r\nc\td\r\n", 2, 2, u("d")},
        {"a\tb\r\nc\td\r\n", 3, 1, QVariant()},
        {"a\tb\r\nc\td\r\n", 1, 3, QVariant()},
        {"a\tb", 1, 1, u("a")},
        {"a\tb", 1, 2, u("b")},         // the last cell needs no line break after it
        {"a\tb\nc\td", 2, 1, u("c")},   // a lone line feed ends a row too
        {"a\tb\nc\td", 2, 2, u("d")},
        {"a\t\tc\r\n", 1, 2, u("")},    // an empty cell that exists
        {"", 1, 1, QVariant()},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(std::string(c.clipboard) + " @" + std::to_string(c.row) + "," + std::to_string(c.col));
        setClipboardText(u(c.clipboard));
        // Rows and columns count from 1.
        const QVariant got = getClipboardCell(c.row, c.col);
        // An empty cell and a missing one both read as "" through toString(), so validity is
        // compared as well.
        EXPECT_EQ(got.isValid(), c.cell.isValid());
        EXPECT_EQ(got.toString(), c.cell.toString());
    }
    setClipboardText(QString());
}

TEST(ListUtils, PercentBoxSettlesAtMostHundred)
{
    // One call takes at most one character off a number that is too large: "150" becomes "15", but
    // "9999" only "999", which is still above 100 and needs the next call to reach "99".
    const struct { const char *typed, *shown; } steps[] = {
        {"a", ""},     {"-", ""},     {"12a", "12"}, {"ab", "0"},    {"-30", "30"},
        {"150", "15"}, {"100", "100"}, {"99.5", "99.5"}, {"", ""},  {"1000", "100"},
        {"9999", "999"}, {"999", "99"},
    };
    for (const auto &s : steps) {
        QString text = u(s.typed);
        checkPercentText(text);
        EXPECT_EQ(text, u(s.shown)) << s.typed;
    }
}

} // namespace
