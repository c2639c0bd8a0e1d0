// The figures of the three reports on the small school: who is counted,
// listed and banded, and that the score rows stay as they were.
#include "RankingFixture.h"

#include "core/ExamKey.h"
#include "db/Globals.h"
#include "reports/ranking/RankingFigures.h"
#include "reports/ranking/RankingReport.h"

#include <gtest/gtest.h>

struct RankingFigures : RankingFixture {};

namespace {
RankStyle styleOf(bool dense)
{
    return dense ? RankStyle::Dense : RankStyle::Competition;
}
} // namespace

TEST_F(RankingFigures, TopNCountsTiesInBothStylesAndUncountedRowsRankButDoNotCount)
{
    RptSettings s = settings();
    s.calcAgain = true; // the sum of 语文 and 数学, ranked for this output
    struct Case {
        bool consecutive;
        int n;
        QVector<qint32> total;   // class 1, class 2
        QVector<qint32> maths;
    } cases[] = {
        // 150 ×3 share rank 1, 145 is 4th, 140 ×2 are 5th: the first 3 are 3
        // students; 数学 ranks 95, 90, 80, 70 first: rows 3 and 4 are in both
        // first 3, rows 2 to 5 in both first 4.
        {false, 3, {2, 1}, {1, 1}},
        {false, 4, {2, 2}, {2, 2}},
        // Dense: ranks 1 (150), 2 (145), 3 (140) take six students.
        {true, 3, {4, 2}, {1, 2}},
    };
    for (const Case &c : cases) {
        const auto working = workingTotalOf(s, styleOf(c.consecutive), false);
        const QVector<TopNRow> rows = topNBlock(s, TopNSettings{{}, styleOf(c.consecutive)}, c.n);
        ASSERT_EQ(rows.size(), 3);
        EXPECT_EQ(rows[0].caption, u("总分"));
        EXPECT_EQ(rows[0].counts, c.total) << c.n << c.consecutive;
        EXPECT_EQ(rows[0].sum, c.total[0] + c.total[1]);
        EXPECT_EQ(rows[2].caption, u("数学"));
        EXPECT_EQ(rows[2].counts, c.maths) << c.n << c.consecutive;
    }
    // Without the work the stored ranks 1 .. 8 count: the first 3 are class 1's.
    const auto before = snapshot();
    s.calcAgain = false;
    EXPECT_EQ(topNBlock(s, {}, 3)[0].counts, (QVector<qint32>{3, 0}));
    EXPECT_EQ(topNBlock(s, {}, 3)[0].highest, 1000.0f);

    // Row 2 does not count: it still holds its place, so the first 3 of
    // the total are rows 2, 3 and 4, of which only 3 and 4 are counted.
    uncount(2);
    s.calcAgain = true;
    const auto working = workingTotalOf(s, RankStyle::Competition, false);
    const QVector<TopNRow> rows = topNBlock(s, {}, 3);
    EXPECT_EQ(rows[0].counts, (QVector<qint32>{1, 1}));
    EXPECT_EQ(rows[0].lowest, 150.0f);
    EXPECT_EQ(rows[2].lowest, 80.0f); // 数学 of rows 3 and 4
    EXPECT_EQ(rows[2].highest, 90.0f);
    gDB.exec(QStringLiteral("UPDATE tHSR SET blnTongji=1"));
    EXPECT_EQ(snapshot(), before);
}

// The top-N figures rank in the scope of their settings, whatever scope
// another dialog left process-wide.
TEST_F(RankingFigures, TopNRanksInTheScopeOfItsSettings)
{
    // 数学's best, row 5 (95, total 145), is of another school.
    gDB.exec(QStringLiteral("UPDATE tHSR SET benxiao=0 WHERE rowid=?"), {rowids[5]});
    RptSettings s = settings();
    s.calcAgain = true;
    const struct {
        int scope;
        QVector<qint32> maths; // class 1, class 2 within the first 2 of 数学 and of the total
    } cases[] = {
        {0, {0, 1}}, // 95 and 90 are first in 数学; row 5's total is only 4th
        {1, {1, 1}}, // 90 and 80 first: rows 3 and 4, both first by total
        {2, {0, 1}}, // row 5 alone
    };
    for (const auto &c : cases) {
        s.stsFanWei = c.scope;
        for (int left = 0; left <= 2; ++left) {
            gbytStsfanWei = quint8(left);
            const auto working = workingTotalOf(s, RankStyle::Competition, false);
            const QVector<TopNRow> rows = topNBlock(s, {}, 2);
            EXPECT_EQ(rows[2].counts, c.maths) << "scope " << c.scope << ", left behind " << left;
        }
    }
    gbytStsfanWei = 0;
}

TEST_F(RankingFigures, BothEndsListBestAndWorstFirstWithoutBlanks)
{
    const auto before = snapshot();
    RptSettings s = settings();
    BothEndsSettings b;
    b.first = 3;
    b.last = 2;
    const QVector<BothEndsColumn> cols = bothEndsColumns(s, b);
    ASSERT_EQ(cols.size(), 3);
    // 语文: the tie at 80 in storage order; row 6 without a score is not
    // among the lowest.
    EXPECT_EQ(cols[0].caption, u("语文"));
    EXPECT_EQ(cols[0].top, (QStringList{name(0) + u("90"), name(7) + u("85"), name(1) + u("80")}));
    EXPECT_EQ(cols[0].bottom, (QStringList{name(5) + u("50"), name(4) + u("60")}));
    // The total as stored totals are summed: the blank adds nothing.
    EXPECT_EQ(cols[2].caption, u("总分"));
    EXPECT_EQ(cols[2].top, (QStringList{name(2) + u("150"), name(3) + u("150"), name(4) + u("150")}));
    EXPECT_EQ(cols[2].bottom, (QStringList{name(6) + u("40"), name(7) + u("115")}));

    // One class of four, fewer than N and than N + M: empty cells, and the
    // same student in both blocks.
    b.scopeClass = 2;
    b.first = 5;
    b.last = 5;
    const QVector<BothEndsColumn> one = bothEndsColumns(s, b);
    EXPECT_EQ(one[0].top, (QStringList{name(7) + u("85"), name(4) + u("60"), name(5) + u("50"), QString(), QString()}));
    EXPECT_EQ(one[0].bottom.first(), name(5) + u("50"));
    EXPECT_EQ(one[1].top.first(), name(5) + u("95"));

    // Weighted: the subject's coefficient times its score, and in the total.
    gDB.exec(QStringLiteral("DELETE FROM tsubdim WHERE [subject]=?"), {u("数学")});
    gDB.exec(QStringLiteral("INSERT INTO tsubdim([year],[Grade],[Subject],[discount]) VALUES(?,?,?,?)"),
             {year, getGcode(u("初一年")), u("数学"), 0.5});
    s.useDiscount = true;
    b = BothEndsSettings{};
    b.first = 1;
    b.last = 1;
    const QVector<BothEndsColumn> weighted = bothEndsColumns(s, b);
    EXPECT_EQ(weighted[1].top, QStringList(name(5) + u("47.5")));
    EXPECT_EQ(weighted[2].top, QStringList(name(0) + u("115"))); // 90 + 25
    EXPECT_EQ(snapshot(), before);
}

TEST_F(RankingFigures, RankBandsOfTheStoredRanksTheWorkingTotalAndOneSubject)
{
    const auto before = snapshot();
    RptSettings s = settings();
    RankBandSettings b;
    b.start = 1;
    b.end = 8;
    b.width = 2;
    // Stored ranks 1 .. 8: two students a band, class 1 in the first two.
    QVector<RankBand> bands = rankBands(s, b);
    ASSERT_EQ(bands.size(), 4);
    EXPECT_EQ(bands[0].low, 1);
    EXPECT_EQ(bands[0].high, 2);
    EXPECT_EQ(bands[0].counts, (QVector<qint32>{2, 0}));
    EXPECT_EQ(bands[0].average, 999.5f);
    EXPECT_EQ(bands[3].counts, (QVector<qint32>{0, 2}));

    // The working total in the skipping style: 150 ×3 rank 1, 145 is 4th,
    // 140 ×2 5th, 115 7th, 40 8th.
    s.calcAgain = true;
    bands = rankBands(s, b);
    const QVector<qint32> counts[] = {{2, 1}, {0, 1}, {2, 0}, {0, 2}};
    const float averages[] = {150, 145, 140, 77.5};
    for (int k = 0; k < 4; ++k) {
        EXPECT_EQ(bands[k].counts, counts[k]) << k;
        EXPECT_EQ(bands[k].average, averages[k]) << k;
    }

    // One subject, ranked whatever "重新计算" says; the blank has no rank.
    s.calcAgain = false;
    s.subjects = list({"语文"});
    b.singleSubject = true;
    bands = rankBands(s, b);
    // 语文 ranks: 90 1, 85 2, 80 80 3, 70 5, 60 6, 50 7; row 6 none.
    EXPECT_EQ(bands[0].counts, (QVector<qint32>{1, 1}));
    EXPECT_EQ(bands[0].average, 87.5f);
    EXPECT_EQ(bands[1].counts, (QVector<qint32>{2, 0}));
    EXPECT_EQ(bands[2].counts, (QVector<qint32>{1, 1}));
    EXPECT_EQ(bands[3].counts, (QVector<qint32>{0, 1}));
    EXPECT_EQ(bands[3].average, 50.0f);
    EXPECT_EQ(snapshot(), before);
}
