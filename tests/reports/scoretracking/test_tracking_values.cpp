// The change of a tracked column, the subtitles, and the values each exam
// gives a row.
#include "TrackingFixture.h"

#include "platform/db/Database.h"

namespace {

TEST(TrackingChange, ArrowsAndDecimals)
{
    const struct {
        QVariant now, before;
        const char *shown;
    } cases[] = {
        {u("85.5"), u("80"), "↑5.5"},
        {u("76"), u("81"), "↓5"},
        {u("80"), u("80"), "0"},
        {u("80.0"), u("80"), "0"},
        {u(""), u("80"), ""},            // a blank on either side
        {u("80"), u("  "), ""},
        {QVariant(), u("80"), ""},
        {u("90.5"), u("90.4"), "↑0.1"},  // no binary noise
        {u("50"), u("49.9"), "↑0.1"},
        {u("85.25"), u("80.5"), "↑4.75"},
        {u("85分"), u("80"), "↑5"},      // the leading number
        {u("缺考"), u("80"), "↓80"},     // a text without one reads 0
        {QVariant(5), QVariant(10), "↓5"}, // a rank that got better
        {QVariant(10), QVariant(5), "↑5"},
        {QVariant(double(456.5f)), QVariant(double(450.1f)), "↑6.4"}, // totals stored as singles
        // Every stored form counts its decimals as every reader reads it.
        {u("８５．５"), u("116"), "↓30.5"},
        {u("85.5"), u("116"), "↓30.5"},
        {QString::fromUtf16(u"7\n0"), u("70"), "0"},
        {QString::fromUtf16(u"\u00a085"), u("80"), "↑5"},
        {QString::fromUtf16(u"\r85.5"), u("80"), "↑5.5"},
        {u("&H1F"), u("30"), "↑1"},
        {u("1D1"), u("9.5"), "↑0.5"},
        {u("8.55E1"), u("80"), "↑5.5"},
        {QString::fromUtf16(u"\u00a0\r"), u("80"), ""}, // blanks only: no score
    };
    for (const auto &c : cases)
        EXPECT_EQ(changeText(c.now, c.before), u(c.shown)) << c.now.toString() << " / " << c.before.toString();
}

TEST(TrackingTitles, SubtitlesNameEveryExam)
{
    const TrackedExam now{u("上学期"), u("期末考")};
    EXPECT_EQ(twoTestSubtitle(now, {u("上学期"), u("期中考")}), u("本次(上学期期末考);上次(上学期期中考)"));
    EXPECT_EQ(moreTestSubtitle(now, {{u("上学期"), u("期中考")}, {u("下学期"), u("期中考")}, {u("下学期"), u("期末考")}}),
              u("本次(上学期期末考);第①次(上学期期中考);第②次(下学期期中考);第③次(下学期期末考)"));
}

// Each row of this exam takes the counted row of the same student in each
// other exam; a student without one there (no row, or not counted) has
// nothing, and an exam without rows gives nothing.
TEST_F(TrackingFixture, EachExamGivesTheCountedRowOfTheStudent)
{
    const TrackingData d = readTrackingData(settings(), extras(list({"编号", "语文"}), threeOthers()));
    ASSERT_EQ(d.rowCount(), 7);
    ASSERT_EQ(d.examCount(), 3);
    const struct {
        int row;
        const char *num, *now, *first, *second, *third;
    } rows[] = {
        {0, "1", "50", "45.5", "", "33"}, {1, "2", "45", "50", "", "34"},
        {2, "3", "40", "", "", "35"}, // not counted in ①
        {3, "4", "40", "", "", "36"}, // no row in ①
        {4, "1", "60", "60", "", "37"}, {5, "3", "", "61", "", "39"}, {6, "4", "50", "", "", "40"},
    };
    for (const auto &r : rows) {
        EXPECT_EQ(d.now(r.row, 0).toString(), u(r.num)) << r.row;
        EXPECT_EQ(d.now(r.row, 1).toString(), u(r.now)) << r.row;
        const char *others[] = {r.first, r.second, r.third};
        for (int e = 0; e < 3; ++e)
            EXPECT_EQ(d.other(e, r.row, 1).toString(), u(others[e])) << r.row << " exam " << e;
    }
    // A row not counted in another exam is null, not an empty text.
    EXPECT_TRUE(d.other(0, 2, 1).isNull());
}

// The class scope and order of the score lists: class 2 alone, by 语文
// descending (the blank last).
TEST_F(TrackingFixture, RowsFollowTheScoreListsScopeAndOrder)
{
    TrackingExtras x = extras(list({"编号", "语文"}));
    x.list.clsScope = u("2班");
    x.list.sortItem = u("语文");
    x.list.sortAscending = false;
    const TrackingData d = readTrackingData(settings(), x);
    QStringList order;
    for (int i = 0; i < d.rowCount(); ++i)
        order << d.now(i, 0).toString() + u(":") + d.other(0, i, 1).toString();
    EXPECT_EQ(order, list({"1:60", "4:", "3:61"}));
}

} // namespace
