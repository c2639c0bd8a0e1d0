// The evaluation's figures on small fixtures: level counts of both forms,
// segments, the evaluation of each class and what stays out of it.
#include "HeadEvalFixture.h"

#include "platform/base/AppError.h"

namespace {

std::array<QString, 4> levelsOf(const HeadTeacherEvaluation &m, int column = 0, int block = 0)
{
    return m.columns[size_t(column)].blocks[size_t(block)].levels;
}

std::array<QString, 4> four(const char *a, const char *b, const char *c, const char *d)
{
    return {u(a), u(b), u(c), u(d)};
}

} // namespace

using EvalFigures = HeadEvalFixture;

TEST_F(EvalFigures, LevelCountsOfBothFormsAndEveryFourthLevel)
{
    // Lines 90, 80, 60, 20; ten rows, one blank. A score on a line counts
    // once in the segment form, in the level the line begins.
    addScores(1, 1, "语文", {"95", "90", "85", "80", "70", "60", "50", "20", "10", nullptr});
    x.asCounts = true;
    struct Case {
        const char *fourth;
        EvalForm form;
        std::array<QString, 4> counts;
    };
    const Case cases[] = {
        {"低分", EvalForm::Cross, four("2", "4", "6", "2")},
        {"低分", EvalForm::Segment, four("2", "2", "2", "2")}, // 50 and the blank in no level
        {"D等", EvalForm::Cross, four("2", "4", "6", "8")},    // every score from 20 up
        {"D等", EvalForm::Segment, four("2", "2", "2", "2")},  // 50 and 20; 10 in no level
    };
    for (const Case &c : cases) {
        renameFourthLevel(u(c.fourth));
        const HeadTeacherEvaluation m = figures(c.form);
        SCOPED_TRACE(QString(u(c.fourth) + QString::number(int(c.form))).toStdString());
        EXPECT_EQ(levelsOf(m), c.counts);
        EXPECT_EQ(levelsOf(m, 1), c.counts); // "合计" of one class
        EXPECT_EQ(m.levelCaptions[3], u(c.fourth) + u("人数"));
        EXPECT_EQ(m.columns[0].blocks[0].sat, u("9"));
    }

    // Rates of the same rows: count x 100 / 9 with two decimals; the bottom
    // rows are rates even with counts asked for.
    renameFourthLevel(u("低分"));
    x.asCounts = false;
    const HeadTeacherEvaluation m = figures(EvalForm::Cross);
    EXPECT_EQ(levelsOf(m), four("22.22", "44.44", "66.67", "22.22"));
    EXPECT_EQ(m.levelCaptions[0], u("优秀率%"));
    EXPECT_EQ(m.columns[0].blocks[0].average, u("62.22"));
    EXPECT_EQ(m.columns[0].bottom[6], u("62.22"));

    // The good line on the excellent line: nothing in the good band.
    setLimits(u("语文"), 100, 90, 90, 60, 20);
    EXPECT_EQ(levelsOf(figures(EvalForm::Segment))[1], u("0.00"));
}

TEST_F(EvalFigures, EachScoreCountsInTheSegmentWhoseStartItReaches)
{
    // Full mark 150: 90% is 135, 89% 133.5, 50% is 75; the top segment has
    // no ceiling, the bottom one takes what lies under 75.
    setLimits(u("语文"), 150, 135, 120, 90, 30);
    addScores(1, 1, "语文", {"150", "135", "134.5", "133.6", "120", "75", "74.9", "0", nullptr});
    const HeadTeacherEvaluation m = figures();
    EXPECT_EQ(m.segmentCaptions,
              list({"90%以上", "80～89%", "70～79%", "60～69%", "50～59%", "50%以下"}));
    // 134.5 and 133.6 lie above "80～89%" (133.5) and below "90%": in the lower.
    EXPECT_EQ(m.columns[0].blocks[0].segments, list({"2", "3", "0", "0", "1", "2"}));

    x.inPoints = true;
    x.segments = {SegmentRow{134.5f, 0}, SegmentRow{-1, -1}, SegmentRow{75, 120}, SegmentRow{-1, -1},
                  SegmentRow{-1, -1}, SegmentRow{75, -2}};
    const HeadTeacherEvaluation p = figures();
    EXPECT_EQ(p.segmentCaptions, list({"134.5分以上", "75～120分", "75分以下"}));
    // 133.6 lies between "75～120分" and "134.5分以上": in the lower one.
    EXPECT_EQ(p.columns[0].blocks[0].segments, list({"3", "3", "2"}));
    EXPECT_EQ(p.columns[1].blocks[0].segments, list({"3", "3", "2"}));
}

TEST_F(EvalFigures, SegmentsOfAClassAddUpToItsScoredStudents)
{
    // Full mark 100, segments 90 up, 80～89, ..., 50～59, under 50: every
    // score between two captions' whole ends counts in the lower segment.
    addScores(1, 1, "语文", {"100", "90", "89.5", "89.99", "80", "79.5", "69.9", "60", "59.5", "50", "49.9", "0",
                             nullptr});
    addScores(20, 2, "语文", {"99.5", "89.5"});
    s.classes = {1, 2};
    for (bool inPoints : {false, true}) {
        x.inPoints = inPoints;
        const HeadTeacherEvaluation m = figures();
        EXPECT_EQ(m.columns[0].blocks[0].sat, u("12"));
        EXPECT_EQ(m.columns[0].blocks[0].segments, list({"2", "3", "1", "2", "2", "2"})) << inPoints;
        EXPECT_EQ(m.columns[1].blocks[0].segments, list({"1", "1", "0", "0", "0", "0"})) << inPoints;
        EXPECT_EQ(m.columns[2].blocks[0].segments, list({"3", "4", "1", "2", "2", "2"})) << inPoints;
    }
}

TEST_F(EvalFigures, EachClassIsEvaluatedOnItsOwnFiguresAndRankedOnce)
{
    // Class 1: average 75.5, shares 0.2, 0.5, 0.8 and 0.1 of ten.
    addScores(1, 1, "语文", {"100", "99", "89", "89", "89", "79", "79", "79", "20", "32"});
    // Classes 2 and 3 share a head teacher, class 4 has none, and classes
    // 4 and 5 come out equal.
    addScores(20, 2, "语文", {"60", "60"});
    addScores(30, 3, "语文", {"70"});
    addScores(40, 4, "语文", {"50"});
    addScores(50, 5, "语文", {"50"});
    setHeadTeacher(1, "张老师");
    setHeadTeacher(2, "王老师");
    setHeadTeacher(3, "王老师");
    setHeadTeacher(4, nullptr);
    setHeadTeacher(5, "李老师");
    s.classes = {1, 2, 3, 4, 5};

    const HeadTeacherEvaluation m = figures();
    struct Expected {
        const char *head, *value, *rank;
    };
    const Expected expected[] = {
        {"张老师", "265.5", "1"}, // 75.5 + 40 + 75 + 80 - 5
        {"王老师", "160.0", "3"}, // 60 + 100
        {"王老师", "170.0", "2"}, // 70 + 100
        {"", "50.0", "4"},        // evaluated without a head teacher
        {"李老师", "50.0", "5"},  // equal values take consecutive ranks
    };
    for (int i = 0; i < 5; ++i) {
        SCOPED_TRACE(i + 1);
        const EvalBottom &b = m.columns[size_t(i)].bottom;
        EXPECT_EQ(b[7], u(expected[i].head));
        EXPECT_EQ(m.columns[size_t(i)].headTeacher, u(expected[i].head));
        EXPECT_EQ(b[1], u(expected[i].value));
        EXPECT_EQ(b[0], u(expected[i].rank));
    }
    EXPECT_EQ(m.columns[0].bottom[6], u("75.50"));
    EXPECT_EQ((std::array<QString, 4>{m.columns[0].bottom[5], m.columns[0].bottom[4], m.columns[0].bottom[3],
                                      m.columns[0].bottom[2]}),
              four("20.00", "50.00", "80.00", "10.00"));
    EXPECT_FLOAT_EQ(m.evaluations[0].items[1], 0.2f);
    // The column "合计": its own rows empty, the rest with one decimal.
    const EvalBottom &total = m.columns[5].bottom;
    EXPECT_EQ(list({"", "", "", ""}), (QStringList{total[0], total[1], total[7], m.columns[5].headTeacher}));
    EXPECT_EQ(total[6], u("69.7")); // (755 + 120 + 70 + 50 + 50) / 15
    EXPECT_EQ(scratchRows(), 0);
    EXPECT_EQ(gDB.scalar(u("SELECT COUNT(*) FROM tte")).toInt(), 5); // teachers untouched

    // A weight that is no number ends the run with its cause; the scratch
    // rows go with it.
    o.rows[2].weight = u("abc");
    EXPECT_THROW(figures(), AppError);
    EXPECT_EQ(scratchRows(), 0);
}

TEST_F(EvalFigures, TheTotalIsABlockButNoPartOfAnyEvaluationRow)
{
    // The total's own lines put 190 in its pass level and 170 in none; the
    // class rows count 语文 alone, so the good rate never falls below the
    // excellent one.
    setLimits(u("总分"), 300, 270, 240, 180, 60);
    addRow(1, 1, {{u("语文"), u("95")}, {u("总分"), 190}, {u("blnTongji"), 1}});
    addRow(2, 1, {{u("语文"), u("85")}, {u("总分"), 170}, {u("blnTongji"), 1}});
    addRow(3, 2, {{u("blnTongji"), 1}}); // nothing sat
    s.classes = {1, 2};
    s.subjects = list({"语文", "总分"});
    for (EvalForm form : {EvalForm::Cross, EvalForm::Segment}) {
        const HeadTeacherEvaluation m = figures(form);
        const EvalBlock &total = m.columns[0].blocks[1];
        EXPECT_EQ(total.sat, u("2"));
        EXPECT_EQ(total.teacher, u(""));
        EXPECT_EQ(total.average, u("180.00"));
        EXPECT_EQ(total.levels, four("0.00", "0.00", "50.00", "0.00"));
        // 名次, 评估值, 低分率%, 及格率%, 良好率%, 优秀率%, 平均分 of class 1,
        // of class 2 (nothing sat) and of "合计".
        const char *c1Cross[] = {"1", "440.0", "0.00", "100.00", "100.00", "50.00", "90.00"};
        const char *c1Segment[] = {"1", "265.0", "0.00", "0.00", "50.00", "50.00", "90.00"};
        const char *c2[] = {"2", "0.0", "0.00", "0.00", "0.00", "0.00", "0.00"};
        const char *gCross[] = {"", "", "0.0", "100.0", "100.0", "50.0", "90.0"};
        const char *gSegment[] = {"", "", "0.0", "0.0", "50.0", "50.0", "90.0"};
        const bool cross = form == EvalForm::Cross;
        for (int k = 0; k < 7; ++k) {
            SCOPED_TRACE(k + 1);
            EXPECT_EQ(m.columns[0].bottom[size_t(k)], u(cross ? c1Cross[k] : c1Segment[k]));
            EXPECT_EQ(m.columns[1].bottom[size_t(k)], u(c2[k]));
            EXPECT_EQ(m.columns[2].bottom[size_t(k)], u(cross ? gCross[k] : gSegment[k]));
        }
        // Class 2 sat nothing: 0, 0.00 everywhere, counts of 0.
        EXPECT_EQ(m.columns[1].blocks[0].sat, u("0"));
        EXPECT_EQ(m.columns[1].blocks[0].average, u("0.00"));
        EXPECT_EQ(m.columns[1].blocks[0].levels, four("0.00", "0.00", "0.00", "0.00"));
        EXPECT_EQ(m.columns[1].size, u("1"));
        EXPECT_EQ(m.columns[2].size, u("3"));
    }
    // Nothing sat in the whole grade: the bottom rows of "合计" read 0.
    s.classes = {2};
    const HeadTeacherEvaluation empty = figures();
    EXPECT_EQ(empty.columns[1].bottom[6], u("0"));
    EXPECT_EQ(empty.columns[1].bottom[2], u("0"));
}

TEST_F(EvalFigures, ProgressRunsThroughTheColumnsAndEndsAtNought)
{
    addScores(1, 1, "语文", {"80"});
    s.classes = {1, 2, 3};
    std::vector<double> values;
    const Progress p{{}, [&](double v) { values.push_back(v); }};
    figures(EvalForm::Cross, p);
    EXPECT_EQ(values, (std::vector<double>{25, 50, 75, 100, 0}));
    values.clear();
    s.calcAgain = true;
    figures(EvalForm::Segment, p);
    EXPECT_EQ(values, (std::vector<double>{61, 62, 63, 64, 65, 66, 73.5, 81, 88.5, 96, 0}));
}
