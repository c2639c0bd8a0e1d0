/*
 * Checks how score lines are worked out as shares of the counted students, written to the limit
 * rows of a year and grade, and reported when they pass the full mark. Each test starts from
 * emptied score and limit tables, fills them through the fixture's helpers, then calls the shell
 * functions and compares return values or the stored rows. Scores are mostly runs of whole numbers
 * from 1, so an expected line follows from its rank by simple subtraction. The last tests cover
 * the direction of the low line and the list of exams.
 */
#include "ShellFixture.h"

#include "shell/LevelLines.h"

#include <vector>

namespace {

const QString kYear = QStringLiteral("2025~2026学年");
const QString kFirst = QStringLiteral("上学期");

// The rows store the grade as 1 while the tested functions are given 初一年; both mean the same grade
// here.
struct LevelLines : ShellFixture {
    void SetUp() override
    {
        ShellFixture::SetUp();
        openDatabase();
        // Rows left in either table would change the number of students ranked or the limit rows
        // visited, so both are emptied once the database is open.
        gDB.exec(u("DELETE FROM tHSR"));
        gDB.exec(u("DELETE FROM tsubdim"));
    }
    // Score rows of grade 1 in one exam: each value a score text, a null
    // QVariant a blank; counted or not.
    void addScores(const QString &testt, const QString &subject, const std::vector<QVariant> &scores,
                   bool counted = true, const QString &xueqi = kFirst, int grade = 1)
    {
        Transaction t(gDB);
        // The subject becomes a column name in the statement, so it must be an existing column of
        // tHSR; the values themselves are bound.
        for (const QVariant &s : scores)
            gDB.exec(u("INSERT INTO tHSR(Year, XueQi, TestT, Grade, blnTongji, [%1]) VALUES (?,?,?,?,?,?)").arg(subject),
                     {kYear, xueqi, testt, grade, counted ? 1 : 0, s});
        t.commit();
    }
    // Both ends are included, so upTo(400, 300) gives 101 scores; an n below from gives none,
    // which the case without scores relies on.
    static std::vector<QVariant> upTo(int n, int from = 1)
    {
        std::vector<QVariant> v;
        for (int i = from; i <= n; ++i)
            v.push_back(QString::number(i));
        return v;
    }
    void addLimits(const QString &subject, int subcode, const QString &year = kYear, int grade = 1)
    {
        gDB.exec(u("INSERT INTO tsubdim(Subcode, Subject, Maxs, Es, liang, Jige, lowS, discount, Grade, year) "
                   "VALUES (?,?,100,90,80,60,20,1,?,?)"),
                 {subcode, subject, grade, year});
    }
    // Needs a matching row to exist, since the first one is taken without a check.
    QVariantList lines(const QString &subject, const QString &year = kYear)
    {
        return gDB.rows(u("SELECT Es, liang, Jige, lowS FROM tsubdim WHERE Subject=? AND year=?"), {subject, year})
            .front();
    }
};

QVariantList nums(double a, double b, double c, double d)
{
    return {a, b, c, d};
}

} // namespace

// k = percent × n / 100, a half to the even number; the scores 1..n make
// the k-th from the top n - k + 1 and the k-th from the bottom k.
TEST_F(LevelLines, TheScoreAtAShareOfTheCountedStudents)
{
    const struct {
        const char *what;
        int scored;
        int blanks;     // rows without a score in the subject
        // At 1000 such a row would top the ranking: with 200 scored and 50 of these let in, k = 25
        // would return 1000 instead of 181.
        int notCounted; // rows with blnTongji off, scoring 1000
        double percent;
        bool fromBottom;
        // 0 stands for no line.
        float expected;
    } cases[] = {
        {"235 at 10 %: k = 23.5 goes to 24", 235, 0, 0, 10, false, 212},
        {"225 at 10 %: k = 22.5 goes to 22", 225, 0, 0, 10, false, 204},
        {"4 at 10 %: k = 0, no line", 4, 0, 0, 10, false, 0},
        {"0 %: no line", 4, 0, 0, 0, false, 0},
        {"150 % of 4: k past n, no line", 4, 0, 0, 150, false, 0},
        {"the low line from the bottom", 200, 0, 0, 10, true, 20},
        {"80 % from the top", 200, 0, 0, 80, false, 41},
        {"blanks have no place in n: 170 scored, k = 17", 170, 30, 0, 10, true, 17},
        {"rows out of the statistics neither count nor rank", 200, 0, 50, 10, false, 181},
        {"nobody scored: no line", 0, 20, 0, 10, false, 0},
    };
    int exam = 0;
    for (const auto &c : cases) {
        // Each case gets an exam name of its own, so rows of earlier cases stay out of its count.
        const QString testt = u("考%1").arg(++exam);
        addScores(testt, u("语文"), upTo(c.scored));
        addScores(testt, u("语文"), std::vector<QVariant>(size_t(c.blanks), QVariant()));
        addScores(testt, u("语文"), std::vector<QVariant>(size_t(c.notCounted), u("1000")), false);
        EXPECT_EQ(getScoreAtPercent(kYear, u("初一年"), kFirst, testt, u("语文"), c.percent, c.fromBottom), c.expected)
            << c.what;
    }
}

TEST_F(LevelLines, AnAbsenceCountsAsNoughtAndBlanksAsNothing)
{
    // "缺考" reads as 0 and takes the lowest place; "  " is no score.
    std::vector<QVariant> scores = upTo(9);
    scores.push_back(u("缺考"));
    scores.push_back(u("  "));
    scores.push_back(u(""));
    addScores(u("期中考"), u("语文"), scores);
    // The lowest two are 0 and 1. Were the blank texts read as 0 too, the second from the bottom
    // would be 0.
    EXPECT_EQ(getScoreAtPercent(kYear, u("初一年"), kFirst, u("期中考"), u("语文"), 20, true), 1.0f); // n = 10, k = 2
    EXPECT_EQ(getScoreAtPercent(kYear, u("初一年"), kFirst, u("期中考"), u("语文"), 10, false), 9.0f);
    // A total is no subject's score; a subject without a column has none.
    EXPECT_EQ(getScoreAtPercent(kYear, u("初一年"), kFirst, u("期中考"), u("总分"), 10, false), 0.0f);
    EXPECT_EQ(getScoreAtPercent(kYear, u("初一年"), kFirst, u("期中考"), u("书法"), 10, false), 0.0f);
}

TEST_F(LevelLines, EveryLimitRowOfTheYearAndGradeGetsItsLinesInOneGo)
{
    addScores(u("期中考"), u("语文"), upTo(100));
    addScores(u("期中考"), u("语文"), std::vector<QVariant>(10, QVariant()));
    addScores(u("期中考"), u("总分"), upTo(400, 300)); // totals are never read
    addLimits(u("总分"), -1);
    addLimits(u("语文"), 1);
    addLimits(u("数学"), 2); // nobody has a score
    addLimits(u("书法"), 3); // no score column
    addLimits(u("语文"), 1, u("2024~2025学年"));
    std::vector<double> seen;
    const Progress progress{{}, [&](double v) { seen.push_back(v); }};

    calcSubDimByBili(kYear, u("初一年"), kFirst, u("期中考"), {10.0f, 30.0f, 60.0f, 10.0f}, true, progress);
    // With n = 100 the top shares give 100 - 10 + 1 = 91, then 71 and 41; the low line is the 10th
    // from the bottom.
    EXPECT_EQ(lines(u("语文")), nums(91, 71, 41, 10));
    EXPECT_EQ(lines(u("总分")), nums(90, 80, 60, 20));
    EXPECT_EQ(lines(u("数学")), nums(90, 80, 60, 20));
    EXPECT_EQ(lines(u("书法")), nums(90, 80, 60, 20));
    EXPECT_EQ(lines(u("语文"), u("2024~2025学年")), nums(90, 80, 60, 20));
    // Four limit rows belong to this year and grade, hence steps of 25; the row of the other year
    // takes no step. The closing 0 resets the progress.
    EXPECT_EQ(seen, (std::vector<double>{0, 25, 50, 75, 100, 0}));

    // A missing proportion keeps its line; the low line from the top when
    // the fourth level is not "低分".
    gDB.exec(u("UPDATE tsubdim SET Es=90, liang=80, Jige=60, lowS=20"));
    // The fourth share now counts from the top: k = 80 gives 100 - 80 + 1 = 21.
    calcSubDimByBili(kYear, u("初一年"), kFirst, u("期中考"), {10.0f, std::nullopt, 60.0f, 80.0f}, false);
    EXPECT_EQ(lines(u("语文")), nums(91, 80, 41, 21));
}

// Scores 1..150 under a full mark: the lines set above it are stored and
// handed back by subject and line; a Null full mark has nothing to be above.
TEST_F(LevelLines, LinesAboveTheFullMarkAreStoredAndHandedBack)
{
    addScores(u("期中考"), u("数学"), upTo(150));
    addLimits(u("数学"), 1);
    const struct {
        const char *what;
        QVariant fullMark;
        std::array<std::optional<float>, 4> percents;
        bool lowFromBottom;
        std::vector<std::pair<int, float>> above; // line, value
    } cases[] = {
        {"full mark 100: k = 15 gives 136, k = 45 gives 106", 100, {10.0f, 30.0f, 60.0f, 10.0f}, true, {{0, 136}, {1, 106}}},
        {"full mark 150: none", 150, {10.0f, 30.0f, 60.0f, 10.0f}, true, {}},
        {"no full mark: none", QVariant(), {10.0f, 30.0f, 60.0f, 10.0f}, true, {}},
        {"the low line from the top: k = 8 gives 143", 100, {std::nullopt, std::nullopt, std::nullopt, 5.0f}, false,
         {{3, 143}}},
    };
    for (const auto &c : cases) {
        // Resetting the lines before each case matters for missing shares, which would otherwise
        // keep values of the case before.
        gDB.exec(u("UPDATE tsubdim SET Maxs=?, Es=90, liang=80, Jige=60, lowS=20"), {c.fullMark});
        const std::vector<LineAboveFullMark> above =
            calcSubDimByBili(kYear, u("初一年"), kFirst, u("期中考"), c.percents, c.lowFromBottom);
        // Stops here on a differing size, because the loop indexes both lists together.
        ASSERT_EQ(above.size(), c.above.size()) << c.what;
        for (size_t i = 0; i < above.size(); ++i) {
            EXPECT_EQ(above[i].subject, u("数学")) << c.what;
            EXPECT_EQ(above[i].line, c.above[i].first) << c.what;
            EXPECT_EQ(above[i].value, c.above[i].second) << c.what;
            // Only cases with a full mark of 100 expect entries, so the number can be fixed.
            EXPECT_EQ(above[i].fullMark, 100.0f) << c.what;
            static const char *const fields[] = {"Es", "liang", "Jige", "lowS"};
            // The line number picks the column, 0 for Es up to 3 for lowS. No condition is needed,
            // as the table holds a single row.
            EXPECT_EQ(gDB.scalar(u("SELECT %1 FROM tsubdim").arg(u(fields[above[i].line]))).toFloat(),
                      c.above[i].second)
                << c.what << ": stored all the same";
        }
    }
    // The line number also picks the level name, so 3 reads D等 and 0 reads A等.
    EXPECT_EQ(linesAboveFullMarkText({{u("数学"), 3, 143, 100}, {u("物理"), 0, 100.5f, 100}},
                                     {u("A等"), u("B等"), u("C等"), u("D等")}),
              u("以下分数线高于该科的满分，请检查满分是否正确：\n数学 D等分数线 143，满分 100\n物理 A等分数线 100.5，满分 100"));
    EXPECT_TRUE(linesAboveFullMarkText({}, {}).isEmpty());
}

TEST_F(LevelLines, LowLineDirection)
{
    EXPECT_TRUE(lowLineFromBottom(u("低分")));
    EXPECT_FALSE(lowLineFromBottom(u("地专")));
}

TEST_F(LevelLines, TheExamsOfTheGradeBySemester)
{
    addScores(u("期末考"), u("语文"), upTo(1));
    // Two rows of one exam must give one entry in the list.
    addScores(u("期中考"), u("语文"), upTo(2));
    addScores(u("月考"), u("语文"), upTo(1), false, u("下学期")); // listed though not counted
    addScores(u("会考"), u("语文"), upTo(1), true, kFirst, 2);     // another grade
    EXPECT_EQ(listExamsOfGrade(kYear, u("初一年")), list({"上学期**期末考", "上学期**期中考", "下学期**月考"}));
    EXPECT_TRUE(listExamsOfGrade(kYear, u("没有的年级")).isEmpty());

    QString xueqi, testt;
    // The split is at the first pair of asterisks, so an exam name may contain another; text
    // without a pair is refused.
    ASSERT_TRUE(splitExamEntry(u("下学期**月考**二"), xueqi, testt));
    EXPECT_EQ(xueqi, u("下学期"));
    EXPECT_EQ(testt, u("月考**二"));
    EXPECT_FALSE(splitExamEntry(u("下学期月考"), xueqi, testt));
}
