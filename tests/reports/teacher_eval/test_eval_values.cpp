// The cells of the teacher evaluation, computed once for the canvas and the
// document.

#include "EvalFixture.h"
#include "reports/framework/ReportError.h"
#include "platform/db/DbError.h"

TEST_F(EvalFixture, TeacherRowsAndTheWholeGrade)
{
    teacher(1, "语文", "甲"); // nobody sat
    teacher(2, "语文", "乙"); // one scored student
    teacher(3, "语文", "丙");
    scores(1, "语文", {nullptr, ""});
    scores(2, "语文", {"77"});
    scores(3, "语文", {"70", "90"});
    scores(4, "语文", {"10"}); // an unticked class: not in the grade's row
    s.classes = {1, 2, 3};
    s.unselClasses = {4};
    // Counts instead of rates change the level cells only: the items stay
    // fractions, so values and ranks are the same.
    const struct { bool counts; const char *rows[4]; } cases[] = {
        {false,
         {"甲|1|0|0|0.0|0.0|0|0|0|0|0|0|0|0|0|0|0.0|3",
          "乙|2|1|77.0|0.0|0.0|0.0|0.0|100.0|0.0|0|0|1|0|0|0|177.0|2",
          "丙|3|2|80.0|500.0|10.0|50.0|50.0|100.0|0.0|1|0|1|0|0|0|355.0|1",
          "全年级|1,2,3|3|79.0|500.0|8.3|33.3|33.3|100.0|0.0|1|0|2|0|0|0||"}},
        {true,
         {"甲|1|0|0|0.0|0.0|0|0|0|0|0|0|0|0|0|0|0.0|3",
          "乙|2|1|77.0|0.0|0.0|0|0|1|0|0|0|1|0|0|0|177.0|2",
          "丙|3|2|80.0|500.0|10.0|1|1|2|0|1|0|1|0|0|0|355.0|1",
          "全年级|1,2,3|3|79.0|500.0|8.3|1|1|3|0|1|0|2|0|0|0||"}},
    };
    for (const auto &c : cases) {
        o.asCounts = c.counts;
        const TeacherEvalModel m = model();
        ASSERT_EQ(m.blocks.size(), 1);
        const TeacherEvalBlock &b = m.blocks[0];
        EXPECT_EQ(b.subject, u("语文"));
        EXPECT_EQ(b.teachers, 3);
        ASSERT_EQ(b.rows.size(), 4);
        for (int j = 0; j < 4; ++j)
            EXPECT_EQ(row(b, j), u(c.rows[j])) << "counts " << c.counts << " row " << j;
        EXPECT_EQ(scratchRows(), 0);
    }
}

TEST_F(EvalFixture, SegmentCellsByStyle)
{
    teacher(1, "语文", "甲");
    teacher(2, "语文", "乙");
    teacher(3, "语文", "丙");
    scores(1, "语文", {"95", "95", "95", "95", "95"});
    scores(2, "语文", {"95", "95", "95", "95", "95", "95", "95"});
    scores(3, "语文", {"10"});
    s.classes = {1, 2, 3};
    const struct { int style; const char *cells[4]; } cases[] = {
        {0, {"5", "7", "0", "12"}},
        {1, {"5", "12", "12", "12"}},
        {2, {"5/5", "7/12", "0/12", "12"}},
    };
    for (const auto &c : cases) {
        o.style = c.style;
        const TeacherEvalBlock b = model().blocks[0];
        for (int j = 0; j < 4; ++j)
            EXPECT_EQ(b.rows[j][10], u(c.cells[j])) << "style " << c.style << " row " << j;
        EXPECT_EQ(evalPageTag(c.style), u(std::array{"(表十一.样式①小计)共 1 页", "(表十一.样式②累计)共 1 页",
                                                     "(表十一.样式③小计/累计)共 1 页"}[size_t(c.style)]));
    }
}

TEST_F(EvalFixture, LevelsInBothCountingFormsAndTheFourthLevelsName)
{
    teacher(1, "语文", "甲");
    scores(1, "语文", {"95", "85", "65", "45", "30", "10"});
    s.classes = {1};
    o.asCounts = true;
    // Lines 90, 80, 60 and 20: the fourth counts at or below 20 only when
    // named "低分"; otherwise upwards from 20 (to 60 in the segment form).
    const struct { bool cross; const char *fourth, *levels; } cases[] = {
        {true, "低分", "1|2|3|1"},
        {false, "低分", "1|1|1|1"},
        {true, "D等", "1|2|3|5"},
        {false, "D等", "1|1|1|2"},
    };
    for (const auto &c : cases) {
        gDB.exec(u("UPDATE tABCDETable SET Name=? WHERE code=4"), {u(c.fourth)});
        o.cross = c.cross;
        const TeacherEvalBlock b = model().blocks[0];
        const QString levels = QStringList{b.rows[0][6], b.rows[0][7], b.rows[0][8], b.rows[0][9]}.join(u("|"));
        EXPECT_EQ(levels, u(c.levels)) << c.cross << " " << c.fourth;
    }
}

TEST_F(EvalFixture, PercentSegmentsOfTheFullMark)
{
    setLimits("语文", 150, 135, 120, 90, 30);
    teacher(1, "语文", "甲");
    scores(1, "语文", {"135", "134.9", "75", "74.99", "0"});
    s.classes = {1};
    o.inPoints = false;
    const TeacherEvalBlock b = model().blocks[0];
    EXPECT_EQ(b.rows[0][10], u("1")); // from 90% of 150: 135
    EXPECT_EQ(b.rows[0][11], u("1")); // 134.9, above 89.9% (134.85): still below 135
    EXPECT_EQ(b.rows[0][14], u("1")); // 50% to 59.9%: 75
    EXPECT_EQ(b.rows[0][15], u("2")); // below 50%: 74.99 and 0
    EXPECT_EQ(b.rows[1][11], u("1"));  // the grade's row alike
}

TEST_F(EvalFixture, EverySegmentScoreOnceAtTheCaptionsEdges)
{
    teacher(1, "语文", "甲");
    // Segments in points: 90以上, 80～89.9, 70～79.9, 60～69.9, 50～59.9, 50以下.
    scores(1, "语文", {"100", "90", "89.95", "89.5", "80", "79.99", "69.95", "60", "59.95", "50", "49.9", "0", ""});
    s.classes = {1};
    for (bool inPoints : {true, false}) { // the full mark is 100: percent and points alike
        o.inPoints = inPoints;
        const TeacherEvalBlock b = model().blocks[0];
        for (int j : {0, 1}) {
            QStringList cells;
            for (int k = 10; k < 16; ++k)
                cells << b.rows[j][size_t(k)];
            EXPECT_EQ(cells.join(u("|")), u("2|3|1|2|2|2")) << inPoints << " row " << j;
            EXPECT_EQ(b.rows[j][2], u("12"));
        }
    }
}

TEST_F(EvalFixture, TheWholeGradeCountsAClassWithoutTeacherInEveryCell)
{
    teacher(1, "语文", "甲");
    teacher(2, "语文", ""); // no teacher named for class 2
    scores(1, "语文", {"60", "80"});
    scores(2, "语文", {"100", "60", nullptr});
    const TeacherEvalBlock b = model().blocks[0];
    ASSERT_EQ(b.teachers, 1);
    ASSERT_EQ(b.rows.size(), 2);
    EXPECT_TRUE(row(b, 0).startsWith(u("甲|1|2|70.0|500.0|10.0|0.0|50.0|100.0|0.0|0|1|0|1|0|0|"))) << row(b, 0).toStdString();
    // 60, 80, 100, 60: average 75, deviation sqrt(275), standard scores of
    // the same four rows about their own mean.
    EXPECT_EQ(row(b, 1), u("全年级|1,2|4|75.0|500.0|16.6|25.0|50.0|100.0|0.0|1|1|0|2|0|0||"));
}

TEST_F(EvalFixture, ASubjectWithoutTeacher)
{
    teacher(1, "语文", "");
    teacher(2, "语文", "");
    scores(1, "语文", {"3"});
    scores(2, "语文", {"4"});
    const TeacherEvalBlock b = model().blocks[0];
    EXPECT_EQ(b.teachers, 0);
    ASSERT_EQ(b.rows.size(), 1);
    // The grade's row counts the classes' rows all the same: 3 and 4, their
    // average, deviation and standard scores about that average.
    EXPECT_EQ(row(b, 0), u("全年级|1,2|2|3.5|500.0|0.5|0.0|0.0|0.0|100.0|0|0|0|0|0|2||"));
}

TEST_F(EvalFixture, EachSubjectRankedOnItsOwnEqualValuesNeverShareARank)
{
    teacher(1, "语文", "甲");
    teacher(2, "语文", "乙");
    teacher(3, "语文", "丙");
    teacher(1, "数学", "甲"); // the same name in a second subject
    teacher(2, "数学", "丁");
    teacher(3, "数学", "丁");
    scores(1, "语文", {"80"});
    scores(2, "语文", {"80"});
    scores(3, "语文", {"90"});
    scores(1, "数学", {"50"});
    scores(2, "数学", {"70"});
    s.classes = {1, 2, 3};
    s.subjects = {u("语文"), u("数学")};
    const TeacherEvalModel m = model();
    ASSERT_EQ(m.blocks.size(), 2);
    auto valueAndRank = [](const TeacherEvalBlock &b) {
        QStringList out;
        for (int j = 0; j < b.teachers; ++j)
            out << b.rows[j][0] + u(":") + b.rows[j][16] + u("/") + b.rows[j][17];
        return out.join(u(" "));
    };
    EXPECT_EQ(valueAndRank(m.blocks[0]), u("甲:330.0/2 乙:330.0/3 丙:540.0/1"));
    EXPECT_EQ(valueAndRank(m.blocks[1]), u("甲:50.0/2 丁:170.0/1"));
    EXPECT_EQ(m.blocks[1].rows[1][1], u("2,3"));
    EXPECT_EQ(scratchRows(), 0);
}

TEST_F(EvalFixture, ProgressOverClassesTimesSubjects)
{
    s.subjects = {u("语文"), u("数学"), u("英语")};
    std::vector<double> values;
    const TeacherEvalModel m = model(Progress{{}, [&](double v) { values.push_back(v); }});
    // 30 before the rows, then 30 + 70 x rows / 6 for 2 classes by 3
    // subjects, capped at 100 from the seventh of nine rows on; 100 at the end.
    const double expected[] = {30, 30, 41.667, 53.333, 65, 76.667, 88.333, 100, 100, 100, 100};
    ASSERT_EQ(values.size(), std::size(expected));
    for (size_t i = 0; i < values.size(); ++i)
        EXPECT_NEAR(values[i], expected[i], 0.01) << i;
    // The classes without teachers print default names; none is stored.
    ASSERT_EQ(m.blocks.size(), 3);
    EXPECT_EQ(m.blocks[2].rows[1][0], u("2班英语老师"));
    EXPECT_EQ(gDB.scalar(u("SELECT count(*) FROM tte")).toInt(), 0);
}

TEST_F(EvalFixture, ARunLeavesNoScratchRowAndMakesAMissingTable)
{
    teacher(1, "语文", "甲");
    scores(1, "语文", {"80"});
    gDB.exec(u("DROP TABLE tePingGuBiao"));
    EXPECT_EQ(model().blocks[0].rows[0][16], u("330.0"));
    EXPECT_EQ(scratchRows(), 0);

    o.rows[2].item = u("总分率"); // no such item: the run fails whole
    EXPECT_THROW(model(), ReportError);
    EXPECT_EQ(scratchRows(), 0);
}
