// A subject teacher's statistics and the evaluation table of teachers.

#include "core/ExamFixture.h"
#include "reports/framework/ReportError.h"
#include "platform/db/DbError.h"
#include "reports/framework/StatsCounts.h"
#include "reports/framework/StatsData.h"
#include "reports/framework/StatsExtremes.h"
#include "reports/framework/TeacherEvaluation.h"
#include "reports/framework/TeacherStats.h"
#include "db/ScoreSchema.h"

namespace {

// Sets up teachers and scores in the database, runs the teacher statistics and the evaluation on
// them, and compares the results with figures written out here. The first fixture fills tte and
// the score rows, then asks for a subject's teachers, their classes and the counts, sums and
// deviations over those classes. The second saves measures into tePingGuBiao, turns them into one
// value per name, ranks the values within a subject and reads both back, in that order because
// ranking needs the values. PingGuRun brackets such a sequence and leaves the table empty, or as
// it was, when the run ends.
struct TeacherStats : ExamFixture {
    // Gives one class a teacher in one subject. A null pointer is stored as NULL and "" as an
    // empty text; the default names below depend on that difference.
    void teacher(int cls, const char *subject, const char *name)
    {
        // Looks for the class row first, so that a second call for the same class, as for class 1
        // in 语文 and then in 数学, fills another column instead of adding a second row.
        const QVariant found = gDB.scalar(QStringLiteral("SELECT rowid FROM tte WHERE [year]=? AND [grade]=1 AND [cls]=?"),
                                          {year, cls});
        if (found.isNull())
            gDB.exec(QStringLiteral("INSERT INTO tte([year],[grade],[cls]) VALUES (?,1,?)"), {year, cls});
        // The subject is itself the column name, and an identifier cannot be bound as a parameter,
        // so it is put into the statement's text.
        gDB.exec(QStringLiteral("UPDATE tte SET [%1]=? WHERE [year]=? AND [grade]=1 AND [cls]=?").arg(u(subject)),
                 {name ? QVariant(u(name)) : QVariant(), year, cls});
    }
    // Flattens the list to "name:classes" pairs in the order received, so that one comparison
    // covers the teachers, their classes and their order.
    QString names(const QVector<SubTeacher> &list)
    {
        QStringList out;
        for (const SubTeacher &t : list)
            out << t.name + QLatin1Char(':') + t.classes;
        return out.join(QLatin1Char(' '));
    }
};

} // namespace

TEST_F(TeacherStats, TeachersOfASubjectAndTheirOrder)
{
    teacher(1, "语文", "A");
    teacher(2, "语文", "B");
    teacher(3, "语文", "A");
    teacher(4, "语文", "B");
    teacher(5, "语文", "C");   // not chosen
    teacher(6, "语文", "");    // no teacher
    teacher(1, "数学", "B");   // the same name in another subject
    const QVector<qint16> chosen = {1, 2, 3, 4, 6};
    // A's last chosen class is 3 and B's is 4, so A stands first. Class 6 is chosen, but its empty
    // name makes no entry.
    EXPECT_EQ(names(getSubTeachers(year, grade, u("语文"), chosen, false)), u("A:1,3 B:2,4"));
    // With the last argument true a class is written with its wording, 1 as 班1班, instead of as a
    // bare number.
    EXPECT_EQ(names(getSubTeachers(year, grade, u("语文"), chosen, true)), u("A:班1班,班3班 B:班2班,班4班"));
    EXPECT_EQ(names(getSubTeachers(year, grade, u("数学"), chosen, false)), u("B:1"));
    // B of class 2 only: a teacher stands at their last chosen class.
    teacher(4, "语文", nullptr);
    // With class 4 cleared, B's last class is 2 and comes before A's 3, so the two change places.
    EXPECT_EQ(names(getSubTeachers(year, grade, u("语文"), chosen, false)), u("B:2 A:1,3"));
    EXPECT_EQ(names(getSubTeachers(year, grade, u("语文"), {1, 2, 3, 4, 5}, false)), u("B:2 A:1,3 C:5"));
    // The rows of tte belong to a school year; a year without rows gives an empty list and no
    // error.
    EXPECT_TRUE(getSubTeachers(u("2023~2024学年"), grade, u("语文"), chosen, false).isEmpty());
    EXPECT_EQ(joinClsList({1, 2, 5}), u("1,2,5"));
}

TEST_F(TeacherStats, FiguresOfATeachersClassesOnly)
{
    teacher(1, "语文", "A");
    teacher(11, "语文", "K");
    teacher(2, "语文", "B");
    const struct { int cls; const char *score; } rows[] = {
        {1, "60"}, {1, "80"}, {1, ""}, {11, "100"}, {11, "90"}, {2, "70"}, {7, "82.5"},
    };
    int id = 0;
    // The blank score in class 1 makes a row for a student without a result. Class 11 is there to
    // catch a comparison of class numbers as text, where 1 would also match 11.
    for (const auto &r : rows)
        addRow(++id, r.cls, {{u("语文"), u(r.score)}});
    const Exam e = exam();
    // Class 7 is in neither list: no teacher's class, but in the grade.
    const QVector<qint16> chosen = {1, 11};
    const QString s = u("语文");
    const QVector<int> a = teacherClasses(e, s, chosen, u("A"));
    EXPECT_EQ(a, QVector<int>{1});                                    // class 11 is not class 1
    EXPECT_EQ(teacherClasses(e, s, chosen, u("K")), QVector<int>{11});
    EXPECT_TRUE(teacherClasses(e, s, chosen, u("B")).isEmpty());      // class 2 not chosen
    EXPECT_TRUE(teacherClasses(e, s, chosen, u("无名")).isEmpty());
    // Zero and negative numbers are dropped and a repeated class is kept once, at its first place:
    // 3, 0, 1, 3, -2 becomes 3, 1.
    EXPECT_EQ(gradeClasses({3, 0, 1, 3, -2}), (QVector<int>{3, 1}));
    // Class 1 has three rows, but the blank one is not counted: two scores, 60 + 80 = 140.
    EXPECT_EQ(countScoredInClasses(e, a, s), 2);
    EXPECT_EQ(sumScoresInClasses(e, a, s), 140.0f);
    EXPECT_EQ(countScoredInClasses(e, {1, 11}, s), 4);
    // An empty class list means no students, not the whole grade.
    EXPECT_EQ(countScoredInClasses(e, {}, s), 0);

    // Starts at a value that no expectation below uses, so an output left unwritten would show.
    float meanStd = -1;
    // The deviation is taken about the mean passed in and divided by the count: 60 and 80 about 70
    // give the root of (100 + 100) / 2 = 10. The two differences cancel out, so the mean standard
    // score is the 500 passed in.
    EXPECT_FLOAT_EQ(calcStdScoreInClasses(e, a, s, 70, 100, 500, meanStd), 10);
    EXPECT_FLOAT_EQ(meanStd, 500);
    EXPECT_FLOAT_EQ(calcStdScoreInClasses(e, {}, s, 70, 100, 500, meanStd), 0);
    EXPECT_FLOAT_EQ(meanStd, 0); // nothing counted: 0 and 0, not 1
    // Classes 1, 11 and 7: 60, 80, 100, 90, 82.5 about 82.5.
    EXPECT_NEAR(calcStdScoreInClasses(e, {1, 11, 7}, s, 82.5f, 10, 50, meanStd), 13.2288, 1e-4);
    EXPECT_NEAR(meanStd, 50, 1e-4);

    // atMost is the count with the flag true, atLeast with it false, both against the lower line;
    // band is the count from lower up to upper.
    struct Case { const char *what; float lower, upper; int atMost, atLeast, band; };
    const Case cases[] = {
        {"on the upper line", 60, 80, 1, 2, 1},
        {"between", 70, 90, 1, 1, 1},
    };
    for (const Case &c : cases) {
        // Both directions include the line itself: with 60 as the line, the score 60 is in "at
        // most" (1) and in "at least" (2).
        EXPECT_EQ(countLowsOrAboveInClasses(e, a, s, c.lower, true), c.atMost) << c.what;
        EXPECT_EQ(countLowsOrAboveInClasses(e, a, s, c.lower, false), c.atLeast) << c.what;
        // The band takes its lower line but not its upper one: from 60 to 80 only the score 60
        // counts, so bands that meet never count a score twice.
        EXPECT_EQ(countBandInClasses(e, a, s, c.lower, c.upper), c.band) << c.what;
    }
    // Segments 90, 80, 70, 60 and below: each score once over the classes.
    EXPECT_EQ(countBandsInClasses(e, {1, 11, 7}, s, {90, 80, 70, 60, kBottomBand}),
              (QVector<qint32>{2, 2, 0, 1, 0}));
}

// Missing teachers are named for the output only: tte stays as it was.
TEST_F(TeacherStats, DefaultTeacherNamesFillOnlyWhatIsMissingAndAreNeverStored)
{
    teacher(2, "语文", "王老师");
    teacher(3, "英语", "");  // an empty name is "no teacher" and stays
    // 总分 is in the list and has to be accepted, although a subject that is unknown makes the same
    // call throw further down.
    const QStringList subjects = {u("语文"), u("数学"), u("英语"), u("总分")};
    // A full copy of the table, compared at the end to show that the default names were not
    // written to it.
    const auto before = gDB.rows(QStringLiteral("SELECT * FROM tte ORDER BY rowid"));
    const QVector<qint16> chosen = {2, 3, 4};
    {
        // The names hold only while the returned object lives, so it has to be kept in a variable;
        // the inner block ends its life before the checks that follow.
        const auto defaults = defaultTeNames(year, grade, subjects, chosen);
        // Class 3 has a row without a 语文 name and class 4 has no row at all; both get a name made
        // of class, subject and 老师.
        EXPECT_EQ(names(getSubTeachers(year, grade, u("语文"), chosen, false)), u("王老师:2 3班语文老师:3 4班语文老师:4"));
        EXPECT_EQ(names(getSubTeachers(year, grade, u("数学"), chosen, false)),
                  u("2班数学老师:2 3班数学老师:3 4班数学老师:4"));
        // Class 3 is left out here: its stored empty name counts as set, so no default replaces
        // it.
        EXPECT_EQ(names(getSubTeachers(year, grade, u("英语"), chosen, false)), u("2班英语老师:2 4班英语老师:4"));
        // The lookup from name to classes sees the default names too, so figures can be computed
        // for such a teacher.
        EXPECT_EQ(teacherClasses(exam(), u("语文"), chosen, u("4班语文老师")), QVector<int>{4});
        // 政治 was not asked for.
        EXPECT_EQ(names(getSubTeachers(year, grade, u("政治"), chosen, false)), QString());
    }
    // With the object gone, the same query finds only the stored teacher again.
    EXPECT_EQ(names(getSubTeachers(year, grade, u("语文"), chosen, false)), u("王老师:2"));
    EXPECT_EQ(gDB.rows(QStringLiteral("SELECT * FROM tte ORDER BY rowid")), before);
    // An unknown subject is named.
    try {
        defaultTeNames(year, grade, {u("数学"), u("无此科目")}, {4});
        ADD_FAILURE();
    } catch (const DbError &e) {
        EXPECT_TRUE(e.message().contains(u("无此科目")));
    }
}

namespace {

struct Evaluation : ExamFixture {
    // Each row reads weight, operator, item. The rates are stored as fractions, so 200 times an
    // 优秀率 of 0.2 gives 40, and the negative weight makes low scores reduce the value.
    const QVector<PingGuRow> weights = {
        {u("1.0"), u("乘"), u("平均分")}, {u("200"), u("乘"), u("优秀率")}, {u("100"), u("乘"), u("良好率")},
        {u("150"), u("乘"), u("及格率")}, {u("-50"), u("乘"), u("低分率")},
    };
    // Saves the measures one by one under item numbers from 1, in the order of the weights above;
    // a shorter list writes just the first items.
    void store(const char *name, const char *subject, std::initializer_list<float> measures)
    {
        int item = 0;
        for (float m : measures)
            saveTePingGuItem(exam(), u(name), m, ++item, u(subject));
    }
    float value(const char *name)
    {
        // Starts at -1 because 0 is a real answer, the one for a name without a row.
        float v = -1;
        qint32 rank = -1;
        getPingGuZhiAndMingci(exam(), u(name), v, rank);
        return v;
    }
    qint32 rank(const char *name)
    {
        float v = -1;
        qint32 r = -1;
        getPingGuZhiAndMingci(exam(), u(name), v, r);
        return r;
    }
};

} // namespace

TEST_F(Evaluation, ValuesOfTheFiveTerms)
{
    store("甲", "语文", {75, 0.2f, 0.5f, 0.8f, 0.1f});
    // Five saves for one name and subject fill five columns of a single row.
    EXPECT_EQ(gDB.scalar(QStringLiteral("SELECT COUNT(*) FROM tePingGuBiao")).toInt(), 1);
    calcPingGuZhi(exam(), u("甲"), weights);
    EXPECT_FLOAT_EQ(value("甲"), 280); // 75 + 40 + 50 + 120 - 5

    struct Case { const char *what; const char *weight, *op; float measure, term; };
    const Case cases[] = {
        {"除 by a measure of 0 adds nothing", "10", "除", 0, 0},
        {"除", "10", "除", 0.5f, 20},
        {"减", "100", "减", 30, 70},
        {"加", "5", "加", 30, 35},
        {"another operator adds nothing", "5", "", 30, 0},
    };
    for (const Case &c : cases) {
        // The same name is used in each pass, so the new measure and value must replace the old
        // ones: 10 / 0.5 = 20 is followed by 100 - 30 = 70, not by 90.
        store("乙", "语文", {c.measure});
        calcPingGuZhi(exam(), u("乙"), {{u(c.weight), u(c.op), u("平均分")}});
        EXPECT_FLOAT_EQ(value("乙"), c.term) << c.what;
    }
    // A weight that is no number and an unknown item both throw, while an unknown operator just
    // adds nothing.
    EXPECT_THROW(calcPingGuZhi(exam(), u("乙"), {{u("十"), u("乘"), u("平均分")}}), ReportError);
    EXPECT_THROW(calcPingGuZhi(exam(), u("乙"), {{u("1"), u("乘"), u("总分率")}}), ReportError);
    EXPECT_EQ(getPingGuItemField(u("及格率")), u("Jige"));
    EXPECT_EQ(getPingGuItemField(u("总分率")), QString());
    // A name without a row.
    EXPECT_EQ(value("丙"), 0.0f);
    EXPECT_EQ(rank("丙"), 0);
    EXPECT_THROW(saveTePingGuItem(exam(), u(""), 1, 1, u("班级评估")), ReportError);
}

TEST_F(Evaluation, FiveMeasuresAtOnceStoreWhatFiveCallsStore)
{
    store("甲", "语文", {75, 0.2f, 0.5f, 0.8f, 0.1f});
    saveTePingGuItems(exam(), u("乙"), {75, 0.2f, 0.5f, 0.8f, 0.1f}, u("语文"));
    // Tename is left out of the columns because it is the one that differs between the two rows.
    const QString row = QStringLiteral("SELECT [Year],[XueQi],[testt],[Grade],[Subject],[PingJunFen],[Es],[Liang],"
                                       "[Jige],[Lows] FROM tePingGuBiao WHERE [Tename]=?");
    const auto one = gDB.rows(row, {u("甲")});
    const auto five = gDB.rows(row, {u("乙")});
    // Stops the test here if a row is missing, since front() on an empty result is undefined.
    ASSERT_EQ(one.size(), 1u);
    ASSERT_EQ(five.size(), 1u);
    EXPECT_EQ(five.front(), one.front());
    EXPECT_THROW(saveTePingGuItems(exam(), u(" "), {1, 2, 3, 4, 5}, u("语文")), ReportError);
    // The refused blank name has added no row to the two.
    EXPECT_EQ(gDB.scalar(QStringLiteral("SELECT COUNT(*) FROM tePingGuBiao")).toInt(), 2);
}

TEST_F(Evaluation, RanksWithoutSharedPlacesInStoredOrder)
{
    const struct { const char *name; float mean; } rows[] = {{"甲", 280}, {"乙", 300}, {"丙", 280}, {"丁", 99}};
    for (const auto &r : rows) {
        // Converted to std::string because == on two char pointers would compare addresses, not
        // text.
        store(r.name, r.name == std::string("丁") ? "数学" : "语文", {r.mean});
        calcPingGuZhi(exam(), u(r.name), {{u("1"), u("乘"), u("平均分")}});
    }
    rankPingGuZhi(exam(), u("语文"));
    EXPECT_EQ(rank("乙"), 1);
    // 甲 and 丙 both have 280; the one stored first takes place 2 and the other place 3.
    EXPECT_EQ(rank("甲"), 2);
    EXPECT_EQ(rank("丙"), 3);
    EXPECT_EQ(rank("丁"), 0); // another subject
    clearTePingGuBiao(exam());
    EXPECT_EQ(gDB.scalar(QStringLiteral("SELECT COUNT(*) FROM tePingGuBiao")).toInt(), 0);
}

TEST_F(Evaluation, AFailedRunLeavesNoRow)
{
    try {
        PingGuRun run(exam());
        store("甲", "语文", {75, 0.2f, 0.5f, 0.8f, 0.1f});
        // The weight "x" throws, so finish() is not reached and the run object is destroyed with
        // its work undone, the stored row included.
        calcPingGuZhi(exam(), u("甲"), {{u("x"), u("乘"), u("平均分")}}); // fails
        run.finish();
        ADD_FAILURE();
    } catch (const ReportError &) {
    }
    EXPECT_EQ(gDB.scalar(QStringLiteral("SELECT COUNT(*) FROM tePingGuBiao")).toInt(), 0);

    // A whole run: stored, ranked, read, and gone at the end.
    PingGuRun run(exam());
    store("甲", "语文", {75, 0.2f, 0.5f, 0.8f, 0.1f});
    calcPingGuZhi(exam(), u("甲"), weights);
    rankPingGuZhi(exam(), u("语文"));
    // Value and rank have to be read before finish(), which empties the table.
    EXPECT_EQ(rank("甲"), 1);
    run.finish();
    EXPECT_EQ(gDB.scalar(QStringLiteral("SELECT COUNT(*) FROM tePingGuBiao")).toInt(), 0);
}

TEST_F(Evaluation, ARunMakesTheTableAnOlderDatabaseLacks)
{
    gDB.exec(QStringLiteral("DROP TABLE tePingGuBiao"));
    // A failing run leaves the database as it was, without the table.
    try {
        PingGuRun run(exam());
        // Storing works only because starting the run has already created the table; the failure
        // comes from the weight in the next call.
        store("甲", "语文", {75});
        calcPingGuZhi(exam(), u("甲"), {{u("x"), u("乘"), u("平均分")}});
        run.finish();
        ADD_FAILURE();
    } catch (const ReportError &) {
    }
    EXPECT_FALSE(gDB.hasTable(QStringLiteral("tePingGuBiao")));

    // The failed run took its table away again, so this one has to create it anew; after finish()
    // the table stays and only its rows go.
    PingGuRun run(exam());
    store("甲", "语文", {75, 0.2f, 0.5f, 0.8f, 0.1f});
    calcPingGuZhi(exam(), u("甲"), weights);
    rankPingGuZhi(exam(), u("语文"));
    EXPECT_FLOAT_EQ(value("甲"), 280);
    EXPECT_EQ(rank("甲"), 1);
    run.finish();
    // The table as a new database has it, and empty.
    ASSERT_TRUE(gDB.hasTable(QStringLiteral("tepingguBiao")));
    EXPECT_EQ(gDB.tableDef(QStringLiteral("tePingGuBiao")).fields.size(), ScoreSchema::tePingGuBiao().fields.size());
    EXPECT_EQ(gDB.scalar(QStringLiteral("SELECT COUNT(*) FROM tePingGuBiao")).toInt(), 0);
}
