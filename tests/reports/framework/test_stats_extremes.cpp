// Extremes, counts within two top-N lists, the total distribution's columns,
// means and deviations.

#include "core/ExamFixture.h"
#include "reports/framework/ReportError.h"
#include "db/Globals.h"
#include "platform/db/DbError.h"
#include "core/ExamRows.h"
#include "reports/framework/StatsCounts.h"
#include "reports/framework/StatsExtremes.h"

namespace {
struct StatsExtremes : ExamFixture {
    void TearDown() override
    {
        gbytStsfanWei = 0;
        ExamFixture::TearDown();
    }
};
} // namespace

TEST_F(StatsExtremes, TopNExtremesOverStoredRanksTiesIncluded)
{
    const struct { double total; QVariant rank; int flagged; } rows[] = {
        {600, 1, 1}, {550, 2, 1}, {500, 30, 1}, {495, 30, 1}, {490, 32, 1}, {700, QVariant(), 1}, {800, 1, 0},
    };
    int id = 0;
    for (const auto &r : rows) {
        ++id;
        addRow(id, 1 + id % 3, {{u("总分"), r.total}, {u("年段名次"), r.rank}, {u("blnTongji"), r.flagged}});
    }
    const Exam e = exam();
    EXPECT_EQ(getMaxInNjTopN(e, u("总分"), 30, {0}), 600.0f);
    EXPECT_EQ(getMinInNjTopN(e, u("总分"), 30, {0}), 495.0f); // both rows ranked 30 are in
    EXPECT_EQ(getMinInNjTopN(e, u("总分"), 29, {0}), 550.0f);
    EXPECT_EQ(getMaxScoreExcl(e, u("总分"), {0}), 700.0f);
}

TEST_F(StatsExtremes, ExtremesSkipBlanksAndStartFromTheFirstValue)
{
    // Ranked 1 to 5: Null first, then "", blanks, 75 and 88.
    const QVariant scores[] = {QVariant(), u(""), u("  "), u("75"), u("88")};
    for (int i = 0; i < 5; ++i)
        addRow(i + 1, 1, {{u("语文"), scores[i]}, {u("年段名次"), i + 1}});
    const Exam e = exam();
    EXPECT_EQ(getMinInNjTopN(e, u("语文"), 5, {0}), 75.0f); // not 0 from the Null or empty rows
    EXPECT_EQ(getMaxInNjTopN(e, u("语文"), 5, {0}), 88.0f);
    EXPECT_EQ(getMinInNjTopN(e, u("语文"), 3, {0}), 0.0f); // nothing counted
    EXPECT_EQ(getMaxInNjTopN(e, u("语文"), 3, {0}), 0.0f);
}

TEST_F(StatsExtremes, LeftOutListsOfTheExtremes)
{
    const int classes[] = {1, 4, 7, 2};
    const int totals[] = {500, 700, 650, 600};
    for (int i = 0; i < 4; ++i)
        addRow(i + 1, classes[i], {{u("总分"), totals[i]}, {u("年段名次"), i + 1}});
    const Exam e = exam();
    EXPECT_EQ(getMaxScoreExcl(e, u("总分"), {0}), 700.0f);
    EXPECT_EQ(getMaxScoreExcl(e, u("总分"), {4, 7}), 600.0f);
    EXPECT_EQ(getMaxInNjTopN(e, u("总分"), 4, {4}), 650.0f);
    EXPECT_EQ(getMaxInNjTopN(e, u("总分"), 4, {0, 4}), 700.0f); // a first entry of 0 ignores the rest
}

// Two students without a class (stored Null and 0) still hold the grade
// ranks 1 and 2 of the time they had a class; they are in no top N of the
// grade, whatever classes are left out.
TEST_F(StatsExtremes, StudentsWithoutAClassAreInNoTopNOfTheGrade)
{
    addRow(1, 0, {{u("总分"), 800}, {u("年段名次"), 1}});
    addRow(2, 0, {{u("总分"), 750}, {u("年段名次"), 2}, {u("cls"), 0}});
    addRow(3, 1, {{u("总分"), 700}, {u("年段名次"), 1}});
    addRow(4, 2, {{u("总分"), 600}, {u("年段名次"), 2}});
    const Exam e = exam();
    for (const QVector<qint16> &leftOut : {QVector<qint16>{0}, QVector<qint16>{2}}) {
        SCOPED_TRACE(leftOut.first());
        EXPECT_EQ(getMaxInNjTopN(e, u("总分"), 2, leftOut), 700.0f);
        EXPECT_EQ(getMinInNjTopN(e, u("总分"), 1, leftOut), 700.0f);
    }
    EXPECT_EQ(countClsInNjTopN(e, 0, 2), 0);
    EXPECT_EQ(countClsInNjTopN(e, 1, 2), 1);
}

TEST_F(StatsExtremes, CountInBothTopListsRanksTheSubjectInMemory)
{
    // 数学 ranks 2 to 70 by value 200 - k; an unflagged 250 of class 2 ranks
    // first (ranking takes every row of the scope). Class 1: ranked 10th in
    // 数学 and 60th by total; 40th and 45th. Class 3: four tied at 49 with
    // totals ranked 1 to 4, the next at 53 (dense 50) ranked 5th, and a
    // blank 数学 ranked 6th by total.
    addRow(1, 2, {{u("数学"), u("250")}, {u("年段名次"), 100}, {u("blnTongji"), 0}, {u("benxiao"), 0}});
    int totalRank = 0;
    for (int k = 2; k <= 70; ++k) {
        int cls = 2, rank = 100, value = 200 - k;
        if (k == 10) { cls = 1; rank = 60; }
        if (k == 40) { cls = 1; rank = 45; }
        if (k >= 49 && k <= 53) { cls = 3; rank = ++totalRank; }
        if (k >= 49 && k <= 52)
            value = 151;
        addRow(k, cls, {{u("数学"), QString::number(value)}, {u("年段名次"), rank}, {u("总分一"), 7}, {u("段名一"), 9}});
    }
    addRow(71, 3, {{u("数学"), u(" ")}, {u("年段名次"), 6}});
    const Exam e = exam();

    struct Case { const char *what; int cls; QVector<qint16> leftOut; int n; bool consecutive; int scope; int count; };
    const Case cases[] = {
        {"10th and 60th out, 40th and 45th in", 1, {0}, 50, false, 0, 1},
        {"four tied at 49 within 50; the next is 53", 3, {0}, 50, false, 0, 4},
        {"dense ranks: the next is 50", 3, {0}, 50, true, 0, 5},
        {"a blank score has no rank", 3, {0}, 100, false, 0, 5},
        {"class 2 left out of the ranking", 3, {2}, 5, false, 0, 4},
        {"class 2 left out, dense", 3, {2}, 5, true, 0, 5},
        {"own-school students: the unflagged 250 is not ranked", 3, {0}, 52, false, 1, 5},
        {"all students: it is", 3, {0}, 52, false, 0, 4},
    };
    for (const Case &c : cases) {
        // The scope is the caller's, whatever a dialog left process-wide.
        gbytStsfanWei = quint8(c.scope == 0 ? 1 : 0);
        EXPECT_EQ(countClsInTopNBoth(e, c.cls, c.leftOut, u("数学"), c.n,
                                     c.consecutive ? RankStyle::Dense : RankStyle::Competition, c.scope),
                  c.count)
            << c.what;
    }
    // The stored working columns are as they were.
    EXPECT_EQ(gDB.scalar(QStringLiteral("SELECT COUNT(*) FROM tHSR WHERE [总分一]=7 AND [段名一]=9")).toInt(), 69);
}

TEST_F(StatsExtremes, DistributionCaptions)
{
    const QVector<float> seg = {300, 600, 20};
    struct Case { int column; const char *caption; };
    const Case cases[] = {
        {1, "600分以上"}, {2, "580～599.9"}, {3, "560～579.9"}, {16, "300～319.9"}, {17, "300分以下"},
        {18, "平均分"}, {19, "班生数"}, {20, "男生数"}, {21, "女生数"}, {22, ""}, {0, ""}, {-1, ""},
    };
    for (const Case &c : cases)
        EXPECT_EQ(getFenBuColCaption(c.column, seg), u(c.caption)) << c.column;
    EXPECT_EQ(getFenBuColCaption(2, {300, 600, 7.5f}), u("592.5～599.9"));
    // The bottom column is named by the lowest step it lies under, where the
    // steps do not reach the low end: 450/700/70 steps down to 490.
    struct Bottom { QVector<float> seg; int column; const char *caption, *lowest; };
    const Bottom bottoms[] = {{{450, 700, 70}, 5, "490分以下", "490～559.9"},
                              {{450, 700, 50}, 7, "450分以下", "450～499.9"},
                              {{305, 600, 20}, 16, "320分以下", "320～339.9"},
                              {{300, 600, 7.5f}, 42, "300分以下", "300～307.4"}};
    for (const Bottom &b : bottoms) {
        EXPECT_EQ(getFenBuColCaption(b.column, b.seg), u(b.caption)) << b.caption;
        EXPECT_EQ(getFenBuColCaption(b.column - 1, b.seg), u(b.lowest)) << b.caption;
    }
    // A step not above 0, or the ends the wrong way, gives no band columns:
    // the bottom one takes everything below the top one.
    for (const QVector<float> &bad : {QVector<float>{300, 600, 0}, QVector<float>{300, 600, -20},
                                      QVector<float>{600, 300, 20}}) {
        EXPECT_EQ(getFenBuColCaption(2, bad), singleText(bad[1]) + u("分以下"));
        EXPECT_EQ(getFenBuColCaption(6, bad), u("女生数"));
        EXPECT_EQ(getFenBuColCaption(7, bad), QString());
    }
}

TEST_F(StatsExtremes, DistributionValues)
{
    const QVariant totals[] = {600, 599.95, 599.9, 300, 299.9, QVariant()};
    const char *sexes[] = {"男", "女", "女", "男", "女", "男"};
    for (int i = 0; i < 6; ++i)
        addRow(i + 1, 1, {{u("总分一"), totals[i]}, {u("StSex"), u(sexes[i])}});
    addRow(7, 2, {{u("总分一"), 1000001}, {u("总分二"), 650}});
    const Exam e = exam();
    const QVector<float> seg = {300, 600, 20};
    struct Case { int column; int cls; const char *tag; const char *value; };
    const Case cases[] = {
        {1, 1, "", "1"},         // 600
        {2, 1, "", "2"},         // 599.9, and 599.95 between "599.9" and "600" in the lower column
        {3, 1, "(理)", "0"},
        {16, 1, "", "1"},        // 300
        {17, 1, "", "1"},        // 299.9; the blank total is in no column
        {18, 1, "", "399.96"},   // 2399.75 over the class size 6, blank total included
        {19, 1, "", "6"},
        {20, 1, "", "3"},
        {21, 1, "", "3"},
        {22, 1, "", ""},
        {1, 2, "", "1"},         // above one million: the top column has no ceiling
        {1, 2, "(文)", "1"},     // 总分二
        {18, 3, "", "0.0"},      // a class with no counted student
    };
    for (const Case &c : cases)
        EXPECT_EQ(getFenBuColValue(c.column, c.cls, u(c.tag), seg, e), u(c.value)) << c.column << " " << c.cls;
    EXPECT_THROW(getFenBuColValue(1, 1, u("(体)"), seg, e), ReportError);
}

TEST_F(StatsExtremes, DistributionCountsEveryTotalInOneColumn)
{
    // Low 305, high 600, step 20: the steps run down to 320, so 305 to 319.9
    // lie below the lowest caption "320～339.9" and count in "320分以下".
    const float totals[] = {609.5f, 600, 599.95f, 580, 579.99f, 339.95f, 320, 319.9f, 310, 305, 304.9f, 0};
    int id = 0;
    for (float t : totals)
        addRow(++id, 1, {{u("总分一"), t}});
    addRow(++id, 1, {{u("总分一"), QVariant()}});
    const Exam e = exam();
    const QVector<float> seg = {305, 600, 20};
    const int columns = getFenBuRowCount(seg) - 4; // the band columns with the top and the bottom one
    ASSERT_EQ(columns, 16);
    EXPECT_EQ(getFenBuColCaption(15, seg), u("320～339.9"));
    EXPECT_EQ(getFenBuColCaption(16, seg), u("320分以下"));
    QVector<qint32> counts;
    int sum = 0;
    for (int c = 1; c <= columns; ++c) {
        counts << getFenBuColValue(c, 1, QString(), seg, e).toInt();
        sum += counts.back();
    }
    EXPECT_EQ(sum, 12); // every total once, the blank nowhere
    QVector<qint32> expected(columns, 0);
    expected[0] = 2;  // 609.5, 600
    expected[1] = 2;  // 599.95, 580
    expected[2] = 1;  // 579.99, between "579.9" and "580"
    expected[14] = 2; // 339.95, 320
    expected[15] = 5; // 319.9, 310, 305, 304.9, 0
    EXPECT_EQ(counts, expected);
}

TEST_F(StatsExtremes, MeansAndPopulationDeviations)
{
    const struct { int cls; QVariant score; } rows[] = {
        {5, u("60")}, {5, u("80")}, {5, u("")}, {3, u("100")}, {6, u("缺考")}, {6, u("100")}, {7, u("70.005")},
        {7, u("70.004")}, {8, u("42")},
    };
    int id = 0;
    for (const auto &r : rows)
        addRow(++id, r.cls, {{u("化学"), r.score}});
    const Exam e = exam();
    const QString s = u("化学");
    struct Case { const char *what; int cls; QVector<qint16> leftOut; float mean, deviation; };
    const Case cases[] = {
        {"a blank counts in neither", 5, {0}, 70, 10},
        {"the class alone, whatever the list", 5, {5}, 70, 10},
        {"no leading number reads 0", 6, {0}, 50, 50},
        {"one value", 8, {0}, 42, 0},
        {"the grade less classes 3, 6 and 7", 0, {3, 6, 7}, 182.0f / 3, 15.5206f}, // 60, 80, 42
        {"a class with no row", 9, {0}, 0, 1},
    };
    for (const Case &c : cases) {
        EXPECT_FLOAT_EQ(getAvgScore(e, s, c.leftOut, c.cls), c.mean) << c.what;
        EXPECT_NEAR(getStdDev(e, s, c.leftOut, c.cls), c.deviation, 1e-4) << c.what;
    }
    // Single precision, not cut to two decimals.
    EXPECT_EQ(getAvgScore(e, s, {0}, 7), (70.005f + 70.004f) / 2);
    EXPECT_NE(getAvgScore(e, s, {0}, 7), 70.0f);

    gDB.exec(QStringLiteral("UPDATE tHSR SET blnTongji=0"));
    EXPECT_EQ(getAvgScore(e, s, {0}, 0), 0.0f);
    EXPECT_EQ(getStdDev(e, s, {0}, 0), 1.0f);
}
