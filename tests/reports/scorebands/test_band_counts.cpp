// Counts and name lists of the band reports over the stored totals and over
// a recount in memory.
#include "BandFixture.h"

#include "core/RankQueries.h"
#include "core/Totals.h"
#include "reports/scorebands/BandFigures.h"
#include "reports/scorebands/BandTable.h"

#include <numeric>

namespace {

using Counts = QVector<qint32>;

} // namespace

using BandCounts = BandFixture;

TEST_F(BandCounts, StepBandsCountEveryTotalOnce)
{
    // Class 1: 600, 599.5, 300, 299.5; class 2: 700 (above the full mark),
    // 0, 305, empty.
    setTotals({600, 599.5, 300, 299.5, 700, 0, 305, QVariant()});
    const BandCounter counter(exam(), BandField{});
    const auto columns = bandColumns(BandList::ofSteps(600, 300, 20), false);
    Counts one(17, 0), two(17, 0);
    one[0] = 1, one[1] = 1, one[15] = 1, one[16] = 1;
    two[0] = 1, two[15] = 1, two[16] = 1;
    EXPECT_EQ(counter.counts(1, columns), one);
    EXPECT_EQ(counter.counts(2, columns), two);

    // U 600, L 305, S 10: the lowest step is "319~|310", so a total of 305
    // is in the bottom column "310|以下" with 0.
    const auto uneven = bandColumns(BandList::ofSteps(600, 305, 10), false);
    const Counts c2 = counter.counts(2, uneven);
    EXPECT_EQ(std::accumulate(c2.begin(), c2.end(), 0), 3); // 700, 0 and 305
    EXPECT_EQ(c2.last(), 2);
}

TEST_F(BandCounts, GridBandsCountWhatLiesBetweenThemInTheLowerBand)
{
    // Class 1: 610, 609.5, 590, 589.5; class 2: 569.5, 550, 549.9, empty.
    setTotals({610, 609.5, 590, 589.5, 569.5, 550, 549.9, QVariant()});
    const BandCounter counter(exam(), BandField{});
    // 610以上, 609~590, 589~570, 569~550, 550以下.
    const auto columns = bandColumns(BandList::ofRows({{550, 569}, {570, 589}, {590, 609}}), false);
    EXPECT_EQ(counter.counts(1, columns), Counts({1, 2, 1, 0, 0}));
    EXPECT_EQ(counter.counts(2, columns), Counts({0, 0, 0, 2, 1}));
}

TEST_F(BandCounts, BottomBandBelowZeroCountsNothing)
{
    setTotals({0, 10, 25, 50, 0, 0, 0, 0});
    const BandCounter counter(exam(), BandField{});
    const auto columns = bandColumns(BandList::ofRows({{0, 19}, {20, 39}}), false);
    // 40以上, 20~39, 0~19, 0以下: each 0 once, in the band that starts at 0.
    EXPECT_EQ(counter.counts(1, columns), Counts({1, 1, 2, 0}));
    EXPECT_EQ(counter.counts(2, columns), Counts({0, 0, 4, 0}));
}

TEST_F(BandCounts, NamesAsTheLibraryListsThem)
{
    setTotals({500, 480, 500, 470, 490, 300, 300, 200});
    const QStringList one = namesOfClass(1), two = namesOfClass(2);
    const BandCounter counter(exam(), BandField{});

    // A tie shares a cell (the name met last on top), then the total.
    const QStringList cls1 = counter.topNames(1, 6, {0}, false);
    ASSERT_EQ(cls1.size(), 6);
    EXPECT_EQ(cls1[0], one[2] + u("\r\n") + one[0] + u("\r\n500"));
    EXPECT_EQ(cls1[1], one[1] + u("\r\n480"));
    EXPECT_EQ(cls1[2], one[3] + u("\r\n470"));
    EXPECT_TRUE(cls1[3].isEmpty() && cls1[5].isEmpty()); // fewer distinct totals than X

    // The grade's list carries the class suffix when asked.
    const QStringList grade = counter.topNames(0, 2, {0}, true);
    EXPECT_EQ(grade[0], one[2] + u("(1班)\r\n") + one[0] + u("(1班)\r\n500"));
    EXPECT_EQ(grade[1], two[0] + u("(2班)\r\n490"));
    // Leaving class 1 out of the grade.
    EXPECT_EQ(counter.topNames(0, 1, {1}, false)[0], two[0] + u("\r\n490"));

    // The same lists as getTopStsNames reads from the file.
    for (int cls : {0, 1, 2}) {
        QStringList stored;
        getTopStsNames(stored, exam(), {0}, cls, QString(), 3, QString(), true);
        EXPECT_EQ(counter.topNames(cls, 3, {0}, true), stored) << cls;
    }
}

TEST_F(BandCounts, RecountIsTheLibrarysTotalKeptInMemory)
{
    setTotals({1, 2, 3, 4, 5, 6, 7, 8});
    const QVariantList before = storedTotals();
    const QStringList subjects = list({"语文", "数学", "英语"});
    BandField field;
    field.subjects = subjects;
    field.recount = true;
    {
        const BandCounter counter(exam(), field);
        const auto all = bandColumns(BandList::ofSteps(0, 0, 1), false); // 0以上 and nothing below
        EXPECT_EQ(counter.counts(1, all)[0], 4);
        const QStringList top = counter.topNames(0, 1, {0}, false);
        EXPECT_FALSE(top[0].endsWith(u("\r\n8"))); // not the stored 8
    }
    EXPECT_EQ(storedTotals(), before);

    // The working sums are what calcZongFen would store.
    const auto sums = workingSums(exam(), subjects, true);
    calcZongFen(exam(), u("总分"), subjects, {.withCoefficient = true, .stream = std::nullopt});
    Statement s(gDB, QStringLiteral("SELECT rowid,[总分] FROM tHSR"));
    int n = 0;
    while (s.step()) {
        ++n;
        EXPECT_FLOAT_EQ(sums.value(s.value(0).toLongLong()).value_or(-1), float(s.value(1).toDouble()));
    }
    EXPECT_EQ(n, 8);
}

TEST_F(BandCounts, FillMakesTwentyPointBandsBelowTheMaximum)
{
    const BandTable table;
    struct Case {
        float max;
        int rows;
        std::pair<float, float> first, last;
    } cases[] = {{300, 10, {100, 119}, {280, 299}}, {200, 9, {20, 39}, {180, 199}}, {150, 7, {10, 29}, {130, 149}},
                 {295.5f, 10, {95.5f, 114.5f}, {275.5f, 294.5f}}, {35, 1, {15, 34}, {15, 34}}, {20, 0, {}, {}}};
    for (const Case &c : cases) {
        ui->answers = {MsgResult::Yes};
        EXPECT_TRUE(fillBands(table, true, c.max, u("x")));
        const auto rows = table.rows();
        ASSERT_EQ(rows.size(), c.rows) << c.max;
        if (c.rows > 0) {
            EXPECT_EQ(rows.first(), c.first) << c.max;
            EXPECT_EQ(rows.last(), c.last) << c.max;
        }
    }
}

TEST_F(BandCounts, FillRefusedWithoutSubjectOrAtTheQuestion)
{
    const BandTable table;
    EXPECT_TRUE(fillBands(table, true, 300, u("x"))); // empty table: no question
    EXPECT_TRUE(ui->messages.empty());
    EXPECT_FALSE(fillBands(table, false, 750, u("请您指定科目以便求总分!")));
    EXPECT_EQ(ui->last(), u("请您指定科目以便求总分!"));
    ui->answers = {MsgResult::No};
    EXPECT_FALSE(fillBands(table, true, 750, u("x")));
    EXPECT_EQ(ui->last(), u("您确定用默认值取代现有的分数段区间么?"));
    EXPECT_EQ(table.rows().first(), std::make_pair(100.0f, 119.0f));
}
