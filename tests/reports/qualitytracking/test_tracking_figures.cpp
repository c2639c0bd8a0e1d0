// The tracking table's figures, apart from any layout: every cell of both
// exams and of "合计" in both counting forms.
#include "TrackingFixture.h"

#include "platform/base/AppError.h"
#include "platform/db/DbError.h"
#include "platform/db/Schema.h"

namespace {

// Works out the tracking table from the score rows of two exams and compares its figures as text,
// with no canvas involved. The fixture's s (classes, subjects) and x (counting options) hold the
// settings, so a test changes them and the score rows first and calls figures() afterwards. Values
// are read by exam side, column, subject and row: the columns follow s.classes with "合计" one past
// the last class, and the rows start at 1. column() pairs both sides so that a whole column can be
// held against kCases.
struct TrackingFigureTest : TrackingFixture {
    // The block of one column as "上次/本次" per row, from row 1.
    static QStringList column(const TrackingFigures &f, int c, int k = 0)
    {
        QStringList out;
        // Class 1 has 2 and 4 students who sat, so row 1 reads "2/4". Without a teacher on either
        // side row 2 is the bare "/".
        for (int r = 1; r <= f.rowCount(); ++r)
            out << f.value(TrackingSide::Compared, c, k, r) + u("/") + f.value(TrackingSide::This, c, k, r);
        return out;
    }
};

// One setting of the table with everything it must then show for the first subject. The score rows
// are the same in each case, so a difference between two cases comes from the form, the counts
// switch or the fourth level's name.
struct Case {
    const char *name;
    TrackingForm form;
    // Goes into x.asCounts and alters rows 4 to 7 alone: the 25.00 of class 1 becomes 1, one of
    // four students.
    bool counts;
    const char *fourthLevel;
    // Rows 1 to 13 (到考人数, 科任老师, 平均分, four levels, six segments) of
    // class 1, class 2 and "合计", each "上次/本次".
    std::vector<const char *> first, second, total;
};

// Class 1 has 92, 81, 65 and 40 in this exam, class 2 has 100 and 15. The average is 278 / 4 =
// 69.50 in class 1 and 393 / 6 = 65.50 in "合计", taken over the students and not over the class
// averages. Crosswise 92 is also good and a pass, giving 25, 50 and 75 percent; by segment each
// score counts in one level, giving 25, 25 and 25.
const Case kCases[] = {
    {"cross rates", TrackingForm::Cross, false, "低分",
     {"2/4", "/", "74.00/69.50", "0.00/25.00", "50.00/50.00", "100.00/75.00", "0.00/0.00",
      "0/1", "1/1", "0/0", "1/1", "0/0", "0/1"},
     {"0/2", "/", "0.00/57.50", "0.00/50.00", "0.00/50.00", "0.00/50.00", "0.00/50.00",
      "0/1", "0/0", "0/0", "0/0", "0/0", "0/1"},
     {"2/6", "/", "74.00/65.50", "0.00/33.33", "50.00/50.00", "100.00/66.67", "0.00/16.67",
      "0/2", "1/1", "0/0", "1/1", "0/0", "0/2"}},
    {"segment rates", TrackingForm::Segment, false, "低分",
     {"2/4", "/", "74.00/69.50", "0.00/25.00", "50.00/25.00", "50.00/25.00", "0.00/0.00",
      "0/1", "1/1", "0/0", "1/1", "0/0", "0/1"},
     {"0/2", "/", "0.00/57.50", "0.00/50.00", "0.00/0.00", "0.00/0.00", "0.00/50.00",
      "0/1", "0/0", "0/0", "0/0", "0/0", "0/1"},
     {"2/6", "/", "74.00/65.50", "0.00/33.33", "50.00/16.67", "50.00/16.67", "0.00/16.67",
      "0/2", "1/1", "0/0", "1/1", "0/0", "0/2"}},
    {"cross counts", TrackingForm::Cross, true, "低分",
     {"2/4", "/", "74.00/69.50", "0/1", "1/2", "2/3", "0/0", "0/1", "1/1", "0/0", "1/1", "0/0", "0/1"},
     {"0/2", "/", "0.00/57.50", "0/1", "0/1", "0/1", "0/1", "0/1", "0/0", "0/0", "0/0", "0/0", "0/1"},
     {"2/6", "/", "74.00/65.50", "0/2", "1/3", "2/4", "0/1", "0/2", "1/1", "0/0", "1/1", "0/0", "0/2"}},
    // Under another name the fourth level counts from the low line up
    // (cross) or in its band below the pass line (segment).
    {"cross, fourth level renamed", TrackingForm::Cross, true, "待及格",
     {"2/4", "/", "74.00/69.50", "0/1", "1/2", "2/3", "2/4", "0/1", "1/1", "0/0", "1/1", "0/0", "0/1"},
     {"0/2", "/", "0.00/57.50", "0/1", "0/1", "0/1", "0/1", "0/1", "0/0", "0/0", "0/0", "0/0", "0/1"},
     {"2/6", "/", "74.00/65.50", "0/2", "1/3", "2/4", "2/5", "0/2", "1/1", "0/0", "1/1", "0/0", "0/2"}},
    {"segment, fourth level renamed", TrackingForm::Segment, false, "待及格",
     {"2/4", "/", "74.00/69.50", "0.00/25.00", "50.00/25.00", "50.00/25.00", "0.00/25.00",
      "0/1", "1/1", "0/0", "1/1", "0/0", "0/1"},
     {"0/2", "/", "0.00/57.50", "0.00/50.00", "0.00/0.00", "0.00/0.00", "0.00/0.00",
      "0/1", "0/0", "0/0", "0/0", "0/0", "0/1"},
     {"2/6", "/", "74.00/65.50", "0.00/33.33", "50.00/16.67", "50.00/16.67", "0.00/16.67",
      "0/2", "1/1", "0/0", "1/1", "0/0", "0/2"}},
};

} // namespace

TEST_F(TrackingFigureTest, EveryCellOfBothExamsAndTheTotalInEachForm)
{
    for (const Case &c : kCases) {
        SCOPED_TRACE(c.name);
        // The options and the level's name outlive a pass of the loop, so each case sets both
        // again before its figures are worked out.
        x.asCounts = c.counts;
        renameFourthLevel(u(c.fourthLevel));
        const TrackingFigures f = figures(c.form);
        // Stops here on a wrong row count, since column() runs to rowCount() and its lists would
        // no longer line up with the 13 expected texts.
        ASSERT_EQ(f.rowCount(), 13);
        auto expected = [](const std::vector<const char *> &v) {
            QStringList out;
            for (const char *t : v)
                out << u(t);
            return out;
        };
        EXPECT_EQ(column(f, 0), expected(c.first));
        EXPECT_EQ(column(f, 1), expected(c.second));
        EXPECT_EQ(column(f, 2), expected(c.total));
        // The flag follows the name alone: any text other than "低分" in these cases turns the
        // fourth level into one counted upwards.
        EXPECT_EQ(f.fourthLevelAbove, u(c.fourthLevel) != u("低分"));
    }
}

TEST_F(TrackingFigureTest, HeadsCaptionsAndTeachers)
{
    teacher(1, u("班主任"), u("王芳"));
    teacher(1, u("语文"), u("李明"));
    // Three classes put "合计" in column 3. Class 24 has no students, and its label keeps the digits
    // although Chinese class names are on.
    s.classes = {1, 2, 24};
    s.chineseClsName = true;
    s.subjects = {u("语文"), u("总分")};
    const TrackingFigures f = figures();
    EXPECT_EQ(QStringList({f.classLabel(0), f.classLabel(1), f.classLabel(2), f.classLabel(3)}),
              QStringList({u("一班"), u("二班"), u("24班"), u("合计")}));
    EXPECT_EQ(QStringList({f.headTeacher(0), f.headTeacher(1), f.headTeacher(3)}),
              QStringList({u("王芳"), u(""), u("")}));
    // Class size of this exam only: the blank counts as a student.
    EXPECT_EQ(QStringList({f.classSizeText(0), f.classSizeText(1), f.classSizeText(2), f.classSizeText(3)}),
              QStringList({u("5"), u("2"), u("0"), u("7")}));
    // One teacher for both exams; none for 总分 and none in "合计".
    EXPECT_EQ(f.value(TrackingSide::Compared, 0, 0, 2), u("李明"));
    EXPECT_EQ(f.value(TrackingSide::This, 0, 0, 2), u("李明"));
    // The third argument picks the subject by its place in s.subjects, so 1 is 总分.
    EXPECT_EQ(f.value(TrackingSide::This, 0, 1, 2), u(""));
    EXPECT_EQ(f.value(TrackingSide::This, 3, 0, 2), u(""));

    QStringList captions;
    for (int r = 1; r <= f.rowCount(); ++r)
        captions << f.rowCaption(r);
    EXPECT_EQ(captions, QStringList({u("到考人数"), u("科任老师"), u("平均分"), u("优秀率%"), u("良好率%"), u("及格率%"),
                                     u("低分率%"), u("90%以上"), u("80～89.9%"), u("70～79.9%"), u("60～69.9%"),
                                     u("50～59.9%"), u("50%以下")}));
    x.asCounts = true;
    x.inPoints = true;
    // Two emptied segments take their rows away and the later ones move up: 13 - 2 = 11 rows, with
    // the fourth segment now in row 9 straight after the first.
    x.segments[1] = {};
    x.segments[2] = {};
    const TrackingFigures g = figures();
    EXPECT_EQ(g.rowCount(), 11);
    EXPECT_EQ(QStringList({g.rowCaption(4), g.rowCaption(8), g.rowCaption(9), g.rowCaption(11)}),
              QStringList({u("优秀人数"), u("90分以上"), u("60～69.9分"), u("50分以下")}));
}

// The segments are percentages of the full mark, so at 150 the same scores fall lower: 92 lands in
// the fourth segment, 81 in the fifth, 65 and 40 in the last.
TEST_F(TrackingFigureTest, PercentSegmentsOfAFullMarkOf150)
{
    // Segments 135-250, 120-134.85, 105-119.85, 90-104.85, 75-89.85, 0-74.999.
    setLimits(u("语文"), 150, 135, 120, 90, 30);
    const TrackingFigures f = figures();
    QStringList now, first;
    for (int r = 8; r <= 13; ++r) {
        now << f.value(TrackingSide::This, 0, 0, r);
        first << f.value(TrackingSide::Compared, 0, 0, r);
    }
    EXPECT_EQ(now, QStringList({u("0"), u("0"), u("0"), u("1"), u("1"), u("2")}));
    EXPECT_EQ(first, QStringList({u("0"), u("0"), u("0"), u("0"), u("1"), u("1")}));
    // The same limits judge both exams: 88 and 60 are below the pass line 90.
    EXPECT_EQ(f.value(TrackingSide::Compared, 0, 0, 6), u("0.00"));
    // Row 6 is the pass rate: of the four only 92 reaches 90.
    EXPECT_EQ(f.value(TrackingSide::This, 0, 0, 6), u("25.00"));
}

TEST_F(TrackingFigureTest, EveryScoreOfBothExamsInOneSegment)
{
    // Segments from 135, 120, 105, 90, 75 and below: 134.9 is above the
    // caption "80～89.9%" (134.85) yet below 135, and counts there.
    setLimits(u("语文"), 150, 135, 120, 90, 30);
    addScores(30, 2, {"134.9", "74.99"});
    // The closing true puts these rows in the compared exam, where class 2 otherwise has no
    // scores. 119.95 and 89.95 lie between a caption's upper end and the next segment's start, as
    // 134.9 does.
    addScores(40, 2, {"134.9", "119.95", "89.95"}, true);
    const TrackingFigures f = figures(TrackingForm::Segment);
    // Joins rows 8 to 13 of one column. The counts must add up to row 1 of that column, or a score
    // was lost or counted twice: 1 + 2 + 1 + 4 = 8 in "合计".
    auto segments = [&](TrackingSide side, int c) {
        QStringList out;
        for (int r = 8; r <= 13; ++r)
            out << f.value(side, c, 0, r);
        return out.join(u(","));
    };
    EXPECT_EQ(segments(TrackingSide::This, 0), u("0,0,0,1,1,2"));     // 92, 81, 65 and 40
    EXPECT_EQ(segments(TrackingSide::This, 1), u("0,1,0,1,0,2"));     // 100, 15, 134.9, 74.99
    EXPECT_EQ(segments(TrackingSide::This, 2), u("0,1,0,2,1,4"));     // all 8 who sat
    EXPECT_EQ(segments(TrackingSide::Compared, 0), u("0,0,0,0,1,1")); // 88, 60
    EXPECT_EQ(segments(TrackingSide::Compared, 1), u("0,1,1,0,1,0")); // 134.9, 119.95, 89.95
    EXPECT_EQ(segments(TrackingSide::Compared, 2), u("0,1,1,0,2,1"));
    EXPECT_EQ(f.value(TrackingSide::This, 2, 0, 1), u("8"));
    EXPECT_EQ(f.value(TrackingSide::Compared, 2, 0, 1), u("5"));
}

// An exam is matched by semester and type together, and then by the flag. Matching on one of them
// alone would raise the head counts above the 2 and 4 expected here.
TEST_F(TrackingFigureTest, TheExamComparedCountsItsOwnFlagsAndNothingElse)
{
    // A row of this exam's semester with the compared type, and one of the
    // compared semester with this type: neither belongs to either exam's
    // other half.
    addRow(20, 1, {{u("语文"), u("99")}, {u("blnTongji"), 1}}, testtEx);
    addRow(21, 1, {{u("语文"), u("99")}, {u("blnTongji"), 1}, {u("XueQi"), xueqiEx}});
    // A compared row without the flag is not counted.
    addRow(22, 1, {{u("语文"), u("99")}, {u("blnTongji"), 0}, {u("XueQi"), xueqiEx}}, testtEx);
    const TrackingFigures f = figures();
    EXPECT_EQ(f.value(TrackingSide::Compared, 0, 0, 1), u("2"));
    EXPECT_EQ(f.value(TrackingSide::This, 0, 0, 1), u("4"));
}

TEST_F(TrackingFigureTest, ASubjectWithoutATeacherColumnShowsNoTeacher)
{
    // The column has to exist before the row is added and before figures() reads it. The new
    // student is the only one with a score in it, hence the count of 1.
    gDB.addColumn(u("tHSR"), FieldDef::text(u("书法"), 10, true));
    addRow(30, 1, {{u("书法"), u("85")}, {u("blnTongji"), 1}});
    s.subjects = {u("书法")};
    const TrackingFigures f = figures();
    EXPECT_EQ(f.value(TrackingSide::This, 0, 0, 2), u(""));
    EXPECT_EQ(f.value(TrackingSide::This, 0, 0, 1), u("1"));
}

// The subject's name is used as a column, so one the table lacks makes the query fail, and
// figures() must let the DbError through instead of returning empty cells.
TEST_F(TrackingFigureTest, AFailingQueryRisesWithItsCause)
{
    s.subjects = {u("无此科目")};
    EXPECT_THROW(figures(), DbError);
}
