// Head counts, sums, teacher look-ups and the level, band and segment counts
// over an exam's counted rows.

#include "core/ExamFixture.h"
#include "platform/db/DbError.h"
#include "reports/framework/StatsCounts.h"

namespace {

QVariantMap score(const char *subject, const QVariant &value, bool flagged = true)
{
    return {{u(subject), value}, {QStringLiteral("blnTongji"), flagged ? 1 : 0}};
}

struct StatsCounts : ExamFixture {};

} // namespace

TEST_F(StatsCounts, BlankScoresAreNoScoreAndUnflaggedRowsCountNowhere)
{
    // Class 1: "85", "", " ", Null flagged, and 90 not flagged.
    addRow(1, 1, score("语文", u("85")));
    addRow(2, 1, score("语文", u("")));
    addRow(3, 1, score("语文", u(" ")));
    addRow(4, 1, score("语文", QVariant()));
    addRow(5, 1, score("语文", u("90"), false));
    const Exam e = exam();
    EXPECT_EQ(countScoredStudents(e, 1, u("语文")), 1);
    EXPECT_EQ(sumSubScores(e, 1, u("语文")), 85.0f);
    EXPECT_EQ(countTongjiStudents(e, 1, QString()), 4);
    EXPECT_EQ(countEsInCls(e, 1, u("语文"), 0), 1);
    EXPECT_EQ(countLowsInCls(e, 1, u("语文"), 20, false), 0); // the blanks are not 0
}

TEST_F(StatsCounts, ScoresReadByTheirLeadingNumber)
{
    addRow(1, 2, score("数学", u("85分")));
    addRow(2, 2, score("数学", u("缺考")));
    addRow(3, 2, score("数学", u("33.3")));
    addRow(4, 3, score("数学", u("33.3")));
    addRow(5, 3, score("数学", u("33.3")));
    addRow(6, 3, score("数学", u("33.4")));
    const Exam e = exam();
    EXPECT_EQ(countScoredStudents(e, 2, u("数学")), 3); // 缺考 sat, as 0
    EXPECT_EQ(sumSubScores(e, 2, u("数学")), 118.3f);
    EXPECT_EQ(countLowsInCls(e, 2, u("数学"), 20, false), 1);
    EXPECT_EQ(sumSubScores(e, 3, u("数学")), 100.0f); // never more than two decimals
}

TEST_F(StatsCounts, ScopesOfClassesGradeAndLeftOutLists)
{
    const char *sexes[] = {"男", "女", "女", "男", "女", "女", "男"};
    const int classes[] = {3, 3, 3, 2, 5, 1, 0};
    for (int i = 0; i < 7; ++i)
        addRow(i + 1, classes[i], {{u("cls"), classes[i]}, {u("StSex"), u(sexes[i])}, {u("语文"), u("70")}});
    addRow(8, -1, {{u("语文"), u("70")}}); // a row without a class
    const Exam e = exam();

    EXPECT_EQ(countTongjiStudents(e, 3, u("女")), 2);
    EXPECT_EQ(countTongjiStudents(e, 3, u("男")), 1);
    EXPECT_EQ(countTongjiStudents(e, 3, QString()), 3);
    // Below 1 the whole grade, the sex ignored.
    EXPECT_EQ(countTongjiStudents(e, 0, u("女")), 8);
    EXPECT_EQ(countScoredStudents(e, 0, u("语文")), 8);
    // Elsewhere class 0 is the rows of class 0.
    EXPECT_EQ(sumSubScores(e, 0, u("语文")), 70.0f);
    EXPECT_EQ(countEsInCls(e, 0, u("语文"), 60), 1);
    // The grade less a list: {0} leaves out no class of the grade (numbered
    // from 1); the row without a class is never in a list's scope.
    EXPECT_EQ(countScoredStudentsExcl(e, {0}, u("语文")), 6);
    EXPECT_EQ(countScoredStudentsExcl(e, {2, 5}, u("语文")), 5);
    EXPECT_EQ(sumSubScoresExcl(e, {2, 5}, u("语文")), 350.0f);
    EXPECT_EQ(countEsExcl(e, {3}, u("语文"), 70), 4);
    EXPECT_EQ(countBandsExcl(e, {0}, u("语文"), {80, 70, kBottomBand}), (QVector<qint32>{0, 6, 0}));
    EXPECT_EQ(countBandsInCls(e, 3, u("语文"), {80, 70, kBottomBand}), (QVector<qint32>{0, 3, 0}));
}

TEST_F(StatsCounts, LevelBandAndSegmentBoundaries)
{
    struct Case {
        const char *what;
        const char *score;
        int es, liang, jige, lowsClear, lowsSet, liangBand, lowsBandClear, lowsBandSet, segment;
    };
    // Lines: Es 90, liang 80, Jige 60, lows 20; segment: the band 80 of the
    // segments 90, 80, 60 and the bottom one (-1: in no segment).
    const Case cases[] = {
        {"on the excellent line", "90", 1, 1, 1, 0, 1, 0, 0, 0, 0},
        {"just below it", "89.95", 0, 1, 1, 0, 1, 1, 0, 0, 1}, // between 80~89.9 and 90: the lower one
        {"top of the good band", "89.9", 0, 1, 1, 0, 1, 1, 0, 0, 1},
        {"on the good line", "80", 0, 1, 1, 0, 1, 1, 0, 0, 1},
        {"on the low line", "20", 0, 0, 0, 1, 1, 0, 1, 1, 3},
        {"above the low line", "20.5", 0, 0, 0, 0, 1, 0, 0, 1, 3},
        {"nought", "0", 0, 0, 0, 1, 0, 0, 1, 0, 3},
        {"no leading number", "缺考", 0, 0, 0, 1, 0, 0, 1, 0, 3},
        {"only blanks", "  ", 0, 0, 0, 0, 0, 0, 0, 0, -1},
    };
    int id = 0;
    for (const Case &c : cases) {
        gDB.exec(QStringLiteral("DELETE FROM tHSR"));
        addRow(++id, 4, score("英语", u(c.score)));
        const Exam e = exam();
        const QString s = u("英语");
        EXPECT_EQ(countEsInCls(e, 4, s, 90), c.es) << c.what;
        EXPECT_EQ(countLiangInCls(e, 4, s, 80), c.liang) << c.what;
        EXPECT_EQ(countJigeInCls(e, 4, s, 60), c.jige) << c.what;
        EXPECT_EQ(countLowsInCls(e, 4, s, 20, false), c.lowsClear) << c.what;
        EXPECT_EQ(countLowsInCls(e, 4, s, 20, true), c.lowsSet) << c.what;
        EXPECT_EQ(countLiangBandInCls(e, 4, s, 80, 90), c.liangBand) << c.what;
        EXPECT_EQ(countJigeBandInCls(e, 4, s, 80, 90), c.liangBand) << c.what;
        // Flag clear: the upper bound plays no part.
        EXPECT_EQ(countLowsBandInCls(e, 4, s, 20, 60, false), c.lowsBandClear) << c.what;
        EXPECT_EQ(countLowsBandInCls(e, 4, s, 20, -5, false), c.lowsBandClear) << c.what;
        EXPECT_EQ(countLowsBandInCls(e, 4, s, 20, 60, true), c.lowsBandSet) << c.what;
        QVector<qint32> segments(4, 0);
        if (c.segment >= 0)
            segments[c.segment] = 1;
        EXPECT_EQ(countBandsInCls(e, 4, s, {90, 80, 60, kBottomBand}), segments) << c.what;
        EXPECT_EQ(countBandsExcl(e, {0}, s, {90, 80, 60, kBottomBand}), segments) << c.what;
    }
}

TEST(BandOf, EveryValueFallsInExactlyOneBand)
{
    const float inf = std::numeric_limits<float>::infinity();
    struct Case {
        const char *what;
        QVector<float> ends;
        float value;
        int band;
    };
    const Case cases[] = {
        // Highest first, as most tables show them: 600 above, 580 ... 320, below.
        {"on a lower end", {600, 580, 320, kBottomBand}, 580, 1},
        {"just under the end above", {600, 580, 320, kBottomBand}, 599.95f, 1},
        {"the top band has no ceiling", {600, 580, 320, kBottomBand}, 1e9f, 0},
        {"the bottom band takes what the lowest step leaves", {600, 580, 320, kBottomBand}, 319.9f, 3},
        {"below nought", {600, 580, 320, kBottomBand}, -5, 3},
        // Lowest first.
        {"ascending: on a lower end", {kBottomBand, 60, 80, 90}, 80, 2},
        {"ascending: between captions", {kBottomBand, 60, 80, 90}, 89.5f, 2},
        {"ascending: top", {kBottomBand, 60, 80, 90}, 100, 3},
        // Without a bottom band the lowest band takes everything below.
        {"no bottom band", {90, 80}, 12, 1},
        // Ends in no order: the highest end the value reaches.
        {"unordered", {70, 90, 80}, 85, 2},
        {"equal ends: the first", {90, 80, 80, 60}, 80, 1},
        {"infinite value", {90, 80}, inf, 0},
        {"one band", {50}, 3, 0},
        {"no band", {}, 50, -1},
    };
    for (const Case &c : cases)
        EXPECT_EQ(bandOf(c.value, c.ends), c.band) << c.what;
}

TEST_F(StatsCounts, StoredRanksAndFailedSubjects)
{
    // Grade ranks 1, 29, 30, 30, 31 and Null in class 1; 30 in class 2.
    const QVariant ranks[] = {1, 29, 30, 30, 31, QVariant()};
    const int failures[] = {3, 3, 2, 0, -1, 1};
    for (int i = 0; i < 6; ++i)
        addRow(i + 1, 1, {{u("年段名次"), ranks[i]}, {u("FailureSubs"), failures[i]}});
    addRow(7, 2, {{u("年段名次"), 30}, {u("FailureSubs"), 3}});
    addRow(8, 1, {{u("年段名次"), 2}, {u("FailureSubs"), 3}, {u("blnTongji"), 0}});
    const Exam e = exam();
    EXPECT_EQ(countClsInNjTopN(e, 1, 30), 4); // both rows ranked 30
    EXPECT_EQ(countClsInNjTopN(e, 1, 29), 2);
    EXPECT_EQ(countFailureSubsInCls(e, 1, 3), 2);
    EXPECT_EQ(countFailureSubsInCls(e, 1, 2), 1);
    EXPECT_EQ(countFailureSubsInCls(e, 1, 1), 1);
    EXPECT_EQ(countFailureSubsInCls(e, 1, 0), 1); // the row of -1 (never counted) in none
}

TEST_F(StatsCounts, NothingFlaggedOrAnUnknownGradeGivesNoughts)
{
    addRow(1, 1, {{u("语文"), u("80")}, {u("StSex"), u("女")}, {u("blnTongji"), 0}});
    const Exam none = Exam::of(year, xueqi, testt, u("无此年级"));
    for (const Exam &e : {exam(), none}) {
        EXPECT_EQ(countTongjiStudents(e, 1, QString()), 0);
        EXPECT_EQ(countScoredStudents(e, 0, u("语文")), 0);
        EXPECT_EQ(sumSubScores(e, 1, u("语文")), 0.0f);
        EXPECT_EQ(countJigeInCls(e, 1, u("语文"), 60), 0);
        EXPECT_EQ(countFailureSubsInCls(e, 1, -1), 0);
    }
    gDB.exec(QStringLiteral("INSERT INTO tte([year],[grade],[cls],[班主任]) VALUES (?,1,1,?)"), {year, u("王老师")});
    EXPECT_EQ(getBanZhurenOfCls(year, u("无此年级"), 1), QString());
}

TEST_F(StatsCounts, TeachersOfAClass)
{
    gDB.exec(QStringLiteral("INSERT INTO tte([year],[grade],[cls],[班主任],[语文]) VALUES (?,1,1,?,?)"),
             {year, u("王老师"), u("李老师")});
    gDB.exec(QStringLiteral("INSERT INTO tte([year],[grade],[cls],[班主任]) VALUES (?,1,2,?)"), {year, u(" ")});
    EXPECT_EQ(getBanZhurenOfCls(year, grade, 1), u("王老师"));
    EXPECT_EQ(getSubTeacherOfCls(year, grade, 1, u("语文")), u("李老师"));
    EXPECT_EQ(getBanZhurenOfCls(year, grade, 2), QString());    // blank
    EXPECT_EQ(getSubTeacherOfCls(year, grade, 2, u("语文")), QString());
    EXPECT_EQ(getBanZhurenOfCls(year, grade, 11), QString());   // no row
    EXPECT_EQ(getBanZhurenOfCls(u("2023~2024学年"), grade, 1), QString());
    // 总分 has no teacher column and is never looked up.
    EXPECT_EQ(getSubTeacherOfCls(year, grade, 1, u("总分")), QString());
}

TEST_F(StatsCounts, ValuesAreBoundAndNamesChecked)
{
    // A year label holding a double quote is a value like any other.
    const QString odd = u("2024\"~2025学年");
    gDB.exec(QStringLiteral("INSERT INTO tHSR([ID],[Year],[XueQi],[TestT],[Grade],[cls],[语文]) VALUES (1,?,?,?,1,1,'88')"),
             {odd, xueqi, testt});
    addRow(2, 1, score("语文", u("70")));
    EXPECT_EQ(sumSubScores(Exam::of(odd, xueqi, testt, grade), 1, u("语文")), 88.0f);
    EXPECT_EQ(sumSubScores(exam(), 1, u("语文")), 70.0f);

    for (const char *name : {"无此科目", "语文]", "语文\"x"}) {
        try {
            sumSubScores(exam(), 1, u(name));
            ADD_FAILURE() << name;
        } catch (const DbError &e) {
            EXPECT_TRUE(e.message().contains(u(name))) << e.message().toStdString();
        }
    }
    EXPECT_THROW(getSubTeacherOfCls(year, grade, 1, u("无此科目")), DbError);
}

TEST_F(StatsCounts, AStudentWithTwoRowsCountsOnce)
{
    // Student 1 twice with the same score, student 2 twice with two scores.
    addRow(1, 1, score("语文", u("80")));
    addRow(1, 1, score("语文", u("80")));
    addRow(2, 1, score("语文", u("70")));
    addRow(2, 1, score("语文", u("75")));
    const Exam e = exam();
    EXPECT_EQ(countTongjiStudents(e, 1, QString()), 2);
    EXPECT_EQ(countScoredStudents(e, 1, u("语文")), 3); // one per distinct (student, score)
    EXPECT_EQ(countScoredStudentsExcl(e, {0}, u("语文")), 3);
}
