// What the cells of the overview say: attendance, averages, the level rows
// of both counting forms, segments and the failed-subject figures.
#include "OverviewFixture.h"

#include "reports/quality/QualityJob.h"
#include "reports/framework/WorkingTotal.h"
#include "reports/framework/StatsData.h"

namespace {
using Overview = OverviewFixture;
}

TEST_F(Overview, OneClassInBothFormsWithRatesAndHeadCounts)
{
    // 95, 85, 65, 30 and a blank, default lines 90, 80, 60, 20.
    addScores(1, 1, "语文", {"95", "85", "65", "30", nullptr});
    struct Case {
        const char *what;
        OverviewForm form;
        bool counts;
        const char *fourth;
        QStringList levels;
    };
    const Case cases[] = {
        {"cross, rates", OverviewForm::Cross, false, "低分", list({"25.00", "50.00", "75.00", "0.00"})},
        {"segment, rates", OverviewForm::Segment, false, "低分", list({"25.00", "25.00", "25.00", "0.00"})},
        {"cross, head counts", OverviewForm::Cross, true, "低分", list({"1", "2", "3", "0"})},
        {"segment, head counts", OverviewForm::Segment, true, "低分", list({"1", "1", "1", "0"})},
        // Any other fourth name counts at or above the low line: all four in
        // the cross form, only 30 in [20, 60) in the segment form.
        {"cross, fourth renamed", OverviewForm::Cross, false, "专科", list({"25.00", "50.00", "75.00", "100.00"})},
        {"segment, fourth renamed", OverviewForm::Segment, false, "专科", list({"25.00", "25.00", "25.00", "25.00"})},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.what);
        renameFourthLevel(u(c.fourth));
        x.asCounts = c.counts;
        build(c.form);
        EXPECT_EQ(block(1, 1, 1), u("4"));
        EXPECT_EQ(block(1, 1, 3), u("68.75"));
        EXPECT_EQ(levels(1), c.levels);
        EXPECT_EQ(levels(2), c.levels); // the grade column of one class
        EXPECT_EQ(block(2, 1, 3), u("68.75"));
        const QString suffix = c.counts ? u("人数") : u("率%");
        EXPECT_EQ(at(700, 1220 + 6 * R()), u(c.fourth) + suffix);
    }
}

TEST_F(Overview, GradeColumnAddsUpTheClassesAndRunsNoQuery)
{
    addScores(1, 1, "语文", {"60", "70", "80", "90"}); // 300 over 4: 75.00
    addScores(10, 2, "语文", {"100"});
    addScores(20, 3, "语文", {"0", "0"});                // not ticked: not in the grade
    s.classes = {2, 1};
    build(OverviewForm::Cross);
    EXPECT_EQ(at(2170, 380), u("2班"));
    EXPECT_EQ(at(2170 + C(), 380), u("1班"));
    EXPECT_EQ(at(2170 + 2 * C(), 380), u("合计"));
    EXPECT_EQ(block(1, 1, 3), u("100.00"));
    EXPECT_EQ(block(2, 1, 3), u("75.00"));
    EXPECT_EQ(block(3, 1, 1), u("5"));
    EXPECT_EQ(block(3, 1, 3), u("80.00")); // over all students, not the mean of 75 and 100
    EXPECT_EQ(at(2170 + 2 * C(), 940), u("5")); // class sizes added
    EXPECT_EQ(block(3, 1, 2), QString());     // no teacher for the grade
}

TEST_F(Overview, SegmentsInPercentOfTheFullMarkAndInPoints)
{
    setLimits(u("语文"), 150, 135, 120, 90, 30);
    // 90% of 150 is 135: 135 and up; 80 to 89.9% from 120 up to 135, so
    // 134.9 (above 89.9% of 150, 134.85) counts there; the sixth below 50%.
    addScores(1, 1, "语文", {"150", "135", "134.9", "120", "75", "74.9", "0"});
    x.inPoints = false;
    build(OverviewForm::Segment);
    QStringList captions, counts;
    for (int seg = 1; seg <= 6; ++seg) {
        captions << at(1300, double(1220.0f) + (6 + seg) * R());
        counts << block(1, 1, 7 + seg);
    }
    EXPECT_EQ(captions, list({"90%以上", "80～89.9%", "70～79.9%", "60～69.9%", "50～59.9%", "50%以下"}));
    EXPECT_EQ(counts, list({"2", "2", "0", "0", "1", "2"})); // all 7 scores, each once

    // A segment given but not printed keeps its scores: 134.9 and 120 are
    // counted in no printed segment, never in "70～79.9%" below them.
    x.segments[1].shown = false;
    build(OverviewForm::Segment);
    ASSERT_EQ(G(), 5);
    counts.clear();
    for (int seg = 1; seg <= 5; ++seg)
        counts << block(1, 1, 7 + seg);
    EXPECT_EQ(counts, list({"2", "0", "0", "1", "2"}));
    x.segments[1].shown = true;

    // In points, an unticked segment leaves no gap.
    x.inPoints = true;
    x.segments[1] = x.segments[3] = x.segments[4] = {};
    build(OverviewForm::Segment);
    EXPECT_EQ(G(), 3);
    EXPECT_EQ(at(1300, double(1220.0f) + 7 * R()), u("90分以上"));
    EXPECT_EQ(at(1300, double(1220.0f) + 8 * R()), u("70～79.9分"));
    EXPECT_EQ(at(1300, double(1220.0f) + 9 * R()), u("50分以下"));
    EXPECT_EQ(block(1, 1, 8), u("4")); // 120 to 150: from 90 up to the full mark + 100
    EXPECT_EQ(block(1, 1, 10), u("1"));
}

TEST_F(Overview, AClassWithNoCountedStudent)
{
    addScores(1, 1, "语文", {"80"});
    addScores(2, 2, "语文", {"70", "90"}, false);
    s.classes = {1, 2};
    build(OverviewForm::Cross);
    EXPECT_EQ(at(2170 + C(), 940), u("0"));
    EXPECT_EQ(block(2, 1, 1), u("0"));
    EXPECT_EQ(block(2, 1, 3), u("0.00"));
    EXPECT_EQ(levels(2), list({"0.00", "0.00", "0.00", "0.00"}));
    QStringList failures;
    for (int j = 1; j <= 8; ++j)
        failures << failed(2, j);
    EXPECT_EQ(failures, list({"0.00", "0", "0.00", "0", "0.00", "0", "0.00", "0"}));
}

// Two of forty fail three subjects. The total is a block of the table, with
// a pass line no student reaches, and still no failed subject: the
// failed-subject rows count the subjects only.
TEST_F(Overview, TotalIsNeverAFailedSubject)
{
    setLimits(u("总分"), 300, 290, 280, 250, 10);
    for (int id = 1; id <= 40; ++id) {
        const char *v = id <= 2 ? "10" : "80";
        addRow(id, 1, {{u("语文"), u(v)}, {u("数学"), u(v)}, {u("英语"), u(v)}, {u("blnTongji"), 1}});
    }
    s.subjects = list({"语文", "数学", "英语", "总分"});
    s.calcAgain = true;
    const QVariant storedFailures = fieldOf(1, u("FailureSubs"));
    Transaction unit(gDB);
    const auto total = workingTotal(s);
    ASSERT_TRUE(total);
    build(OverviewForm::Cross);
    unit.commit();

    EXPECT_EQ(failed(1, 1), u("5.00"));
    EXPECT_EQ(failed(1, 2), u("2"));
    EXPECT_EQ(failed(1, 8), u("38"));
    EXPECT_EQ(failed(2, 7), u("95.00"));
    // The recount is the output's own: the stored counts are not touched.
    EXPECT_EQ(fieldOf(1, u("FailureSubs")), storedFailures);
    // The total's block reads the working total: (38 × 240 + 2 × 30) / 40.
    EXPECT_EQ(block(1, 4, 3), u("229.50"));
    EXPECT_EQ(block(1, 4, 2), QString());
    // The stored totals are not touched.
    EXPECT_TRUE(fieldOf(3, u("总分")).isNull() || fieldOf(3, u("总分")).toDouble() == 0);
}

TEST_F(Overview, WorkingTotalWithCoefficientsAndOnlyWhenAsked)
{
    gDB.exec(u("INSERT INTO tsubdim([Subcode],[Subject],[Year],[Grade],[Maxs],[Es],[liang],[Jige],[lowS],[discount]) "
               "VALUES (1,'数学',?,1,100,90,80,60,20,0.5)"),
             {year});
    addRow(1, 1, {{u("语文"), u("80")}, {u("数学"), u("60")}, {u("blnTongji"), 1}});
    addRow(2, 1, {{u("语文"), u("")}, {u("blnTongji"), 1}}); // no score: total 0
    s.subjects = list({"语文", "数学", "总分"});
    s.calcAgain = false;
    EXPECT_FALSE(workingTotal(s));
    s.calcAgain = true;
    for (const auto &[discount, average] : {std::pair{false, "70.00"}, std::pair{true, "55.00"}}) {
        s.useDiscount = discount;
        const auto total = workingTotal(s);
        build(OverviewForm::Cross);
        EXPECT_EQ(block(1, 3, 3), u(average)) << discount; // (140 + 0) / 2, (110 + 0) / 2
    }
}

TEST_F(Overview, RatesAndAverageTexts)
{
    EXPECT_EQ(overviewRate(1, 3), u("33.33"));
    EXPECT_EQ(overviewRate(2, 3), u("66.67"));
    EXPECT_EQ(overviewRate(40, 40), u("100.00"));
    EXPECT_EQ(overviewRate(5, 0), u("0.00"));
    EXPECT_EQ(overviewAverage(275.0f, 4), u("68.75"));
    EXPECT_THROW(overviewRate(30000000, 1), AppError); // n × 100 beyond 32 bits
}
