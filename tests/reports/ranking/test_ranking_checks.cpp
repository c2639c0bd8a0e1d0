// The number boxes and bands of the ranking dialogs, without a database.
#include "TestSupport.h"

#include "reports/ranking/RankingReport.h"

#include <gtest/gtest.h>

TEST(RankingChecks, BandsCountWholeBandsOfTheRange)
{
    struct Case {
        int start, end, width, bands;
    } cases[] = {
        {1, 500, 10, 50},
        {1, 95, 10, 9},    // 91 to 95 are in no band
        {100, 51, 10, 5},  // the magnitude of the floored quotient
        {1, 500, 0, 0},    // no width: the header alone
        {1, 11, 10, 1},
    };
    for (const Case &c : cases)
        EXPECT_EQ(rankBandCount(c.start, c.end, c.width), c.bands) << c.start << " " << c.end << " " << c.width;
}

TEST(RankingChecks, BandRefusals)
{
    EXPECT_EQ(rankBandRefusal(20, 100, 10), QString());
    EXPECT_EQ(rankBandRefusal(100, 20, 10), u("终止名次不能小于起始名次!"));
    EXPECT_EQ(rankBandRefusal(5, 5, 1), u("终止名次和起始名次的差值不能小于间隔名次"));
    EXPECT_EQ(rankBandRefusal(1, 11, 10), QString()); // a difference equal to the width passes
    EXPECT_EQ(rankBandRefusal(1, 10, 10), u("终止名次和起始名次的差值不能小于间隔名次"));
}

TEST(RankingChecks, Texts)
{
    EXPECT_EQ(topNCaption(30), u("总分前30名"));
    EXPECT_EQ(rankClassLabel(3, true), u("三班"));
    EXPECT_EQ(rankClassLabel(24, true), u("24班"));
    EXPECT_EQ(rankClassLabel(3, false), u("3班"));
    const char *labels[] = {"前1名", "前2名", "后3名", "后2名", "后1名"};
    for (int row = 1; row <= 5; ++row)
        EXPECT_EQ(bothEndsRowLabel(row, 2, 3), u(labels[row - 1]));
    EXPECT_EQ(countText(4, 12), u("4/12"));
}
