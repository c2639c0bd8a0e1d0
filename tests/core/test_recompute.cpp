/*
 * Checks that recomputeExam and calcZongFens, which work in one pass, store the same totals,
 * counts, ranks and flags as the separate procedures called in sequence. A grade file is generated
 * once, altered to hold the awkward rows, and copied for each test, which opens its copy through
 * the global gDB. The comparisons take text snapshots of tHSR, run one way inside a transaction
 * that is dropped, run the other way from the same starting rows, and compare. Further tests cover
 * failure with wrong names, nested transactions, progress reports and scores typed in full-width
 * characters.
 */
#include "SchoolGenerator.h"
#include "FixtureKey.h"
#include "TestSupport.h"
#include "core/ExamRecompute.h"
#include "core/ExamRows.h"
#include "core/Ranking.h"
#include "core/StatsRange.h"
#include "core/Totals.h"
#include "db/CreateDB.h"
#include "db/Globals.h"
#include "db/ScoreSchema.h"

#include <QFile>
#include <QTemporaryDir>
#include <functional>

namespace {

const QString kXueqi = QStringLiteral("上学期"), kTestt = QStringLiteral("期中考"), kGrade = QStringLiteral("初一年");
// A fixed date rather than the clock's: the generator gets it as its today, and kYear is derived
// from it, so theExam() names the year the generated rows belong to whenever the tests run.
const QDate kToday(2024, 10, 8);
const QString kYear = CreateDB::yearLabel(kToday.year());

// The exam of the open database.
Exam theExam()
{
    return Exam::of(kYear, kXueqi, kTestt, kGrade);
}

// A generated grade of five classes (ties, blank scores and "缺考" come with
// the generator's scores), plus the rows that the rules single out: a row
// without a class, one without an own-school mark, one without any score,
// the best total three times over in two classes, an other-school total of
// 630, and a second exam that no Apply may touch.
// Class limits: class 1 has 5 (and a later row with 40 that is not read),
// class 2 a Null limit, class 3 has 10, the others none.
QString gradeTemplate()
{
    // Static, so the folder outlives the call and the file can be copied by later tests; the
    // initializer below runs once per process, at the first SetUp.
    static QTemporaryDir dir;
    static const QString path = [] {
        const QString p = dir.filePath(QStringLiteral("grade.mdb"));
        SchoolPlan plan;
        plan.grades = {kGrade};
        plan.classesPerGrade = 5;
        plan.minClassSize = 30;
        plan.maxClassSize = 45;
        plan.exams = {{kXueqi, kTestt}, {kXueqi, QStringLiteral("期末考")}};
        plan.today = kToday;
        // The updates below change scores after generation, so figures computed here would no
        // longer fit them; the tests compute their own.
        plan.computeTotalsAndRanks = false;
        generateSchool(p, plan);
        gDB.open(p, FixtureKey::key());
        // Shared tail of the updates: the bound value is the num within a class, and the clause
        // appended after it picks the class. It keeps them all to the first exam, leaving the
        // second as generated.
        const QString exam = QStringLiteral(" WHERE TestT='期中考' AND num=?");
        gDB.exec(QStringLiteral("UPDATE tHSR SET cls=NULL") + exam + QStringLiteral(" AND cls=1"), {3});
        gDB.exec(QStringLiteral("UPDATE tHSR SET benXiao=NULL") + exam + QStringLiteral(" AND cls=2"), {4});
        QStringList blank;
        for (const QString &s : plan.subjects)
            blank << quoteName(s) + QStringLiteral("=NULL");
        gDB.exec(QStringLiteral("UPDATE tHSR SET ") + blank.join(QLatin1Char(',')) + exam + QStringLiteral(" AND cls=3"), {5});
        QStringList full;
        for (const QString &s : plan.subjects)
            full << quoteName(s) + QStringLiteral("='150'");
        // Must come before the copy from num 1 further down, which spreads these full marks.
        // Scores are written as text, hence the quotes inside the SQL.
        gDB.exec(QStringLiteral("UPDATE tHSR SET ") + full.join(QLatin1Char(',')) + exam + QStringLiteral(" AND cls=1"), {1});
        // An other-school total of exactly 630, for a threshold at that line.
        full.replaceInStrings(QStringLiteral("'150'"), QStringLiteral("'70'"));
        // With nine subjects at 70 each the total is 9 x 70 = 630. The list was rewritten in
        // place, so the full-mark update has to be done by now.
        gDB.exec(QStringLiteral("UPDATE tHSR SET benXiao=0,") + full.join(QLatin1Char(',')) + exam + QStringLiteral(" AND cls=5"),
                 {6});
        QStringList copied;
        for (const QString &s : plan.subjects)
            copied << quoteName(s) + QStringLiteral("=(SELECT ") + quoteName(s)
                    + QStringLiteral(" FROM tHSR WHERE TestT='期中考' AND cls=1 AND num=1)");
        // Num 2 of classes 1 and 4 takes over the scores of num 1 in class 1, so three rows share
        // the best total: two in class 1 and one in class 4.
        gDB.exec(QStringLiteral("UPDATE tHSR SET ") + copied.join(QLatin1Char(',')) + exam
                     + QStringLiteral(" AND cls IN (1,4)"),
                 {2});
        iniClsx(theExam(), {1, 2, 3});
        // Has no WHERE and so sets every row of the table; the second row for class 1 is inserted
        // afterwards, or its 40 would become 5 as well.
        gDB.exec(QStringLiteral("UPDATE tClsx SET clsx=CASE cls WHEN 1 THEN 5 WHEN 2 THEN NULL ELSE 10 END"));
        gDB.exec(QStringLiteral("INSERT INTO tClsx(Year,Xueqi,Grade,testt,cls,clsx) VALUES (?,?,1,?,1,40)"),
                 {kYear, kXueqi, kTestt});
        // SetUp opens the copy through the same gDB, so the template has to be closed before the
        // path is handed out.
        gDB.close();
        return p;
    }();
    return path;
}

// Gives each test a private copy of the grade, so what one test stores is never seen by another,
// and the slow generation is paid for once.
struct RecomputeFixture : ::testing::Test {
    TempFolder folder;
    QStringList subjects;

    void SetUp() override
    {
        const QString path = folder.file(QStringLiteral("grade.mdb"));
        // The template is built inside this call and uses gDB itself, so it must come before the
        // open below. A failed copy ends SetUp here, and googletest then skips the test body.
        ASSERT_TRUE(QFile::copy(gradeTemplate(), path));
        QFile(path).setPermissions(QFile::ReadOwner | QFile::WriteOwner);
        gDB.open(path, FixtureKey::key());
        // The template left the plan's subjects at their default, so a default plan yields the
        // same list in the same order.
        subjects = SchoolPlan().subjects;
    }
    void TearDown() override { gDB.close(); }

    // Every field of every score row, both exams.
    static QStringList rows()
    {
        QStringList out;
        // Ordering by rowid lines up two snapshots row by row, and a difference in any cell shows
        // as a different string.
        for (const QVariantList &r : gDB.rows(QStringLiteral("SELECT rowid,* FROM tHSR ORDER BY rowid"))) {
            QStringList cells;
            // A Null gets a word of its own, since toString() would turn it into the same empty
            // text as a blank score.
            for (const QVariant &v : r)
                cells << (v.isNull() ? QStringLiteral("Null") : v.toString());
            out << cells.join(QLatin1Char('|'));
        }
        return out;
    }
    static int count(const QString &where)
    {
        return gDB.scalar(QStringLiteral("SELECT count(*) FROM tHSR WHERE TestT='期中考' AND ") + where).toInt();
    }
};

} // namespace

// The fixture must hold what the comparison is meant to exercise.
TEST_F(RecomputeFixture, GradeHoldsTiesBlanksAndAbsences)
{
    // The generated file has no totals computed, and the tie check below groups by them.
    calcZongFen(theExam(), QStringLiteral("总分"), subjects);
    EXPECT_GT(count(QStringLiteral("[语文] IS NULL OR [数学] IS NULL OR [英语] IS NULL OR [物理] IS NULL")), 0);
    // The bound text is looked for across the nine subject columns, so a row counts once however
    // many of its subjects hold it.
    EXPECT_GT(gDB.scalar(QStringLiteral("SELECT count(*) FROM tHSR WHERE ? IN ([政治],[语文],[数学],[英语],[物理],"
                                        "[化学],[历史],[地理],[生物])"),
                         {QStringLiteral("缺考")})
                  .toInt(),
              0);
    // Counts totals shared by more than one row. The three rows with full marks already form such
    // a group, at 9 x 150 = 1350.
    EXPECT_GT(gDB.scalar(QStringLiteral("SELECT count(*) FROM (SELECT [总分] FROM tHSR WHERE TestT='期中考' "
                                        "GROUP BY [总分] HAVING count(*) > 1)"))
                  .toInt(),
              0);
    EXPECT_EQ(count(QStringLiteral("cls IS NULL")), 1);
    EXPECT_EQ(count(QStringLiteral("benXiao IS NULL")), 1);
    EXPECT_GT(count(QStringLiteral("benXiao=0")), 0);
}

// Each Apply, run once as the procedures called one after another and once
// in one pass, leaves every field of every row the same. The cases run in
// turn on the same file, each starting from what the one before stored, so
// that rows that keep their figures are met as well as rows that change.
TEST_F(RecomputeFixture, OnePassWritesWhatTheProceduresWrite)
{
    using S = RecomputeStep;
    const QString total = QStringLiteral("总分"), gradeRank = QStringLiteral("年段名次"), classRank = QStringLiteral("班级名次");
    // Seven entries: an empty name, the total field itself, the first four subjects, and the
    // second subject again. Both ways have to treat the odd ones alike.
    const QStringList odd = QStringList{QString(), total} + subjects.mid(0, 4) + QStringList{subjects[1]};
    // The grade has classes 1 to 5 only, so 9 is a class without rows.
    const QVector<qint16> classes = {1, 2, 3, 4, 5, 9};
    // One Apply in both forms: steps go to recomputeExam, procedures makes the matching separate
    // calls, and both receive the same subjects. The order of the steps has to mirror the order of
    // the calls, because later ones read what earlier ones stored.
    struct Case {
        const char *what;
        QStringList subjects;
        std::vector<RecomputeStep> steps;
        std::function<void(const QStringList &)> procedures;
    };
    const Case cases[] = {
        {"the benchmark's Apply: totals, counts, scope, both rank styles, grade-rank limit", subjects,
         {S::totals(), S::failedCounts(), S::flagByScope(0), S::gradeRanks(RankStyle::Competition, 0),
          S::classRanks(RankStyle::Competition, 0), S::gradeRanks(RankStyle::Dense, 0), S::classRanks(RankStyle::Dense, 0),
          S::flagByGradeRank(40, 0)},
         [&](const QStringList &subs) {
             calcZongFen(theExam(), total, subs);
             calcFailureSubs(theExam(), subs);
             setTongjiByBenxiao(theExam(), 0);
             // Both styles write the same two rank fields, so the dense ranks replace the
             // competition ones and the flagging by grade rank below works on dense figures. For
             // the three equal best, competition ranking goes 1, 1, 1, 4 and dense 1, 1, 1, 2.
             for (RankStyle style : {RankStyle::Competition, RankStyle::Dense}) {
                 // Cls 0 with only gradeRankField set ranks the whole grade; the calls below name
                 // one class each and set only clsRankField. totalsDone is true because
                 // calcZongFen has already run.
                 calcMingci(style, theExam(), {.scoreField = total, .subjects = subs, .leftOutClasses = {0}, .cls = 0,
                                               .gradeRankField = gradeRank, .clsRankField = {}, .totalsDone = true,
                                               .scope = 0});
                 for (int c = 1; c <= 5; ++c)
                     calcMingci(style, theExam(), {.scoreField = total, .subjects = subs, .leftOutClasses = {0},
                                                   .cls = c, .gradeRankField = {}, .clsRankField = classRank,
                                                   .totalsDone = true, .scope = 0});
             }
             setTongjiByNjMingci(theExam(), 40, 0);
         }},
        {"top of the grade, own school, classes 2 and 4 left out, competition", subjects.mid(0, 3),
         {S::flagByScope(1), S::totals(), S::gradeRanks(RankStyle::Competition, 1, {2, 4}), S::flagByGradeRank(30, 1)},
         [&](const QStringList &subs) {
             setTongjiByBenxiao(theExam(), 1);
             // The competition style under its own function name. No calcZongFen precedes it, so
             // totalsDone is false and the totals come from this call, matching the totals step of
             // the one pass.
             calcMingciBulianxu(theExam(), {.scoreField = total, .subjects = subs, .leftOutClasses = {2, 4}, .cls = 0,
                                            .gradeRankField = gradeRank, .clsRankField = {}, .totalsDone = false,
                                            .scope = 1});
             setTongjiByNjMingci(theExam(), 30, 1);
         }},
        {"total above a threshold, other schools, a total at the line", subjects,
         {S::flagByScope(2), S::flagByTotal(2, 630)},
         [&](const QStringList &subs) {
             setTongjiByBenxiao(theExam(), 2);
             // The row in class 5 with 630 lies exactly on this threshold, where "above" and "at
             // least" would give different flags.
             setTongjiByZongFen(theExam(), 2, subs, 630);
         }},
        {"class top-X in the dense style, a class without rows among them", subjects,
         {S::totals(), S::classRanks(RankStyle::Dense, 0, classes), S::flagByClassRank(1)},
         [&](const QStringList &subs) {
             // The dense style, one call per class. Each call has totalsDone false, while the one
             // pass computes the totals a single time for all of them.
             for (qint16 c : classes)
                 calcMingciLianxu(theExam(), {.scoreField = total, .subjects = subs, .leftOutClasses = {0}, .cls = c,
                                              .gradeRankField = {}, .clsRankField = classRank, .totalsDone = false,
                                              .scope = 0});
             setTongjiByClsMingci(theExam(), 1);
         }},
        {"empty entries, a total and a repeated subject among the subjects", odd,
         {S::totals(), S::flagByScope(1), S::failedCounts(), S::classRanks(RankStyle::Competition, 2)},
         [&](const QStringList &subs) {
             calcZongFen(theExam(), total, subs);
             setTongjiByBenxiao(theExam(), 1);
             calcFailureSubs(theExam(), subs);
             // The step in this case lists no classes, so leaving the list out has to amount to
             // ranking all five.
             for (int c = 1; c <= 5; ++c)
                 calcMingciBulianxu(theExam(), {.scoreField = total, .subjects = subs, .leftOutClasses = {0}, .cls = c,
                                                .gradeRankField = {}, .clsRankField = classRank, .totalsDone = true,
                                                .scope = 2});
         }},
        {"a scope outside 0 to 2 leaves the flags and ranks every row", subjects.mid(2),
         {S::totals(), S::flagByScope(7), S::gradeRanks(RankStyle::Dense, 7, {}), S::flagByGradeRank(25, 7)},
         [&](const QStringList &subs) {
             setTongjiByBenxiao(theExam(), 7);
             // The left-out list is empty here and in the step, where the other cases leave out
             // class 0 or name classes.
             calcMingciLianxu(theExam(), {.scoreField = total, .subjects = subs, .leftOutClasses = {}, .cls = 0,
                                          .gradeRankField = gradeRank, .clsRankField = {}, .totalsDone = false,
                                          .scope = 7});
             setTongjiByNjMingci(theExam(), 25, 7);
         }},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.what);
        const QStringList before = rows();
        QStringList byProcedures, inOnePass;
        {
            // Never committed, so the procedures' work is rolled back at the end of the block and
            // the one pass starts from the same rows. The snapshot has to be taken before that.
            Transaction t(gDB);
            c.procedures(c.subjects);
            byProcedures = rows();
        }
        {
            Transaction t(gDB);
            recomputeExam(theExam(), c.subjects, c.steps);
            inOnePass = rows();
            // Committed, so the next case starts from these figures.
            t.commit();
        }
        // Guards against a case in which neither way changes anything, which would pass the
        // comparison below without proving anything.
        EXPECT_NE(byProcedures, before);
        EXPECT_EQ(inOnePass, byProcedures);
    }
}

// Several totals in one pass write what calcZongFen writes for each, one
// after another; a wrong name among them writes none of them.
TEST_F(RecomputeFixture, SeveralTotalsInOnePassWriteWhatEachCalcZongFenWrites)
{
    const QStringList odd = QStringList{QString(), QStringLiteral("总分")} + subjects.mid(0, 2) + QStringList{subjects[1]};
    // Four total fields with different lists: three plain subjects, a list with an empty, a total
    // and a repeated entry, the last five of the nine subjects, and no subjects at all.
    const std::vector<std::pair<QString, QStringList>> totals = {
        {QStringLiteral("三科总分"), subjects.mid(0, 3)},
        {QStringLiteral("四科总分"), odd},
        {QStringLiteral("五科总分"), subjects.mid(4, 5)},
        {QStringLiteral("六科总分"), {}},
    };
    const QStringList before = rows();
    QStringList oneByOne;
    {
        // Dropped at the end of the block, so calcZongFens below meets the rows as they were
        // before.
        Transaction t(gDB);
        for (const auto &[field, subs] : totals)
            calcZongFen(theExam(), field, subs);
        oneByOne = rows();
    }
    EXPECT_NE(oneByOne, before);
    calcZongFens(theExam(), totals);
    EXPECT_EQ(rows(), oneByOne);

    // The first total is emptied so that a partial write would show: it stands first in the lists
    // below and is valid, and would be filled again if it were stored before the wrong entry is
    // met.
    gDB.exec(QStringLiteral("UPDATE tHSR SET [三科总分]=NULL"));
    const QStringList cleared = rows();
    // Two kinds of wrong entry: an unknown subject under a valid total field, and a subject's own
    // column given as the field to write.
    for (const auto &wrong : std::vector<std::pair<QString, QStringList>>{{QStringLiteral("三科总分"), {QStringLiteral("无此科")}},
                                                                         {QStringLiteral("语文"), subjects.mid(0, 3)}})
        EXPECT_THROW(calcZongFens(theExam(), {totals[0], totals[1], wrong}), AppError) << qPrintable(wrong.first);
    EXPECT_EQ(rows(), cleared);
}

TEST_F(RecomputeFixture, AloneItIsOneUnitAndAWrongSubjectChangesNothing)
{
    const QStringList before = rows();
    std::vector<double> values;
    bool shown = false;
    Progress progress;
    // Keeps just the last value passed, so the check for true further down also says that the pass
    // does not hide the progress at its end.
    progress.visible = [&](bool v) { shown = v; };
    progress.value = [&](double v) { values.push_back(v); };
    const std::vector<RecomputeStep> steps = {RecomputeStep::totals(), RecomputeStep::gradeRanks(RankStyle::Competition, 0)};
    // The unknown subject stands last, after nine valid ones, and the rows must still come out
    // untouched.
    EXPECT_THROW(recomputeExam(theExam(), QStringList(subjects) << QStringLiteral("无此科"), steps),
                 DbError);
    EXPECT_EQ(rows(), before);

    recomputeExam(theExam(), subjects, steps, progress);
    // Called outside any transaction, the recompute has to close the one it works in.
    EXPECT_EQ(gDB.transactionDepth(), 0);
    EXPECT_EQ(count(QStringLiteral("[年段名次]=1")), 3); // the three equal best
    // A single Null also means that the row without any score does get a rank, and that scope 0
    // leaves out no school.
    EXPECT_EQ(count(QStringLiteral("[年段名次] IS NULL")), 1); // the row without a class
    EXPECT_TRUE(shown);
    ASSERT_FALSE(values.empty());
    EXPECT_TRUE(std::is_sorted(values.begin(), values.end()));
    EXPECT_EQ(values.back(), 100);

    // Inside a unit that is given up, nothing of it stays.
    const QStringList ranked = rows();
    {
        // The recompute runs nested here and finishes normally, yet its work depends on this outer
        // transaction, which ends without a commit. One subject instead of nine makes the totals
        // differ from those stored.
        Transaction outer(gDB);
        recomputeExam(theExam(), subjects.mid(0, 1), steps);
        EXPECT_NE(rows(), ranked);
    }
    EXPECT_EQ(rows(), ranked);
}

// The grade's scores written again in full-width forms, half of the rows
// with a plus in front, give every total, count and rank the plain texts
// give: a stored score reads one way whatever form the school typed it in.
TEST_F(RecomputeFixture, FullWidthScoresGiveThePlainTotalsAndRanks)
{
    const std::vector<RecomputeStep> steps = {
        RecomputeStep::totals(), RecomputeStep::failedCounts(),
        RecomputeStep::gradeRanks(RankStyle::Competition, 0), RecomputeStep::classRanks(RankStyle::Competition, 0)};
    // Every field but the scores themselves.
    const auto computed = [&] {
        QStringList fields;
        for (const QVariantList &c : gDB.rows(QStringLiteral("PRAGMA table_info(tHSR)")))
            if (!subjects.contains(c.value(1).toString()))
                fields << quoteName(c.value(1).toString());
        QStringList out;
        for (const QVariantList &r :
             gDB.rows(QStringLiteral("SELECT ") + fields.join(QLatin1Char(',')) + QStringLiteral(" FROM tHSR ORDER BY rowid"))) {
            QStringList cells;
            for (const QVariant &v : r)
                cells << (v.isNull() ? QStringLiteral("Null") : v.toString());
            out << cells.join(QLatin1Char('|'));
        }
        return out;
    };
    // Takes a function that turns a quoted column name into an SQL expression and applies it to
    // all subjects in one UPDATE. Rows with an even rowid and a non-blank first subject are
    // touched; neither rewrite blanks a score, so both reach the same rows.
    const auto rewrite = [&](const std::function<QString(const QString &)> &sql) {
        QStringList sets;
        for (const QString &s : subjects)
            sets << quoteName(s) + QLatin1Char('=') + sql(quoteName(s));
        gDB.exec(QStringLiteral("UPDATE tHSR SET ") + sets.join(QLatin1Char(','))
                 + QStringLiteral(" WHERE TestT='期中考' AND rowid % 2 = 0 AND trim(ifnull(") + quoteName(subjects[0])
                 + QStringLiteral(",''))<>''"));
    };

    recomputeExam(theExam(), subjects, steps);
    const QStringList plain = computed();
    // Makes sure the baseline holds real totals, as equal snapshots of empty figures would say
    // nothing.
    ASSERT_GT(count(QStringLiteral("[总分]>0")), 100);

    // "+85": the plus reads as no sign at all.
    rewrite([](const QString &f) {
        // Just texts that begin with a digit get the plus, so "缺考" and blanks stay as they are; a
        // Null fails the GLOB test and falls to ELSE, remaining Null.
        return QStringLiteral("CASE WHEN %1 GLOB '[0-9]*' THEN '+'||%1 ELSE %1 END").arg(f);
    });
    // Proves the rewrite reached a good number of rows before the figures are compared.
    ASSERT_GT(gDB.scalar(QStringLiteral("SELECT count(*) FROM tHSR WHERE [语文] LIKE '+%'")).toInt(), 50);
    recomputeExam(theExam(), subjects, steps);
    EXPECT_EQ(computed(), plain);

    // "＋８５．５" and every other score of those rows in full-width digits.
    rewrite([](QString f) {
        // Wraps the column in ten nested replace() calls, one per digit. The full-width digits
        // follow each other in Unicode just as the plain ones do, so adding d to either zero gives
        // a matching pair.
        for (char16_t d = 0; d < 10; ++d)
            f = QStringLiteral("replace(%1,'%2','%3')").arg(f, QString(QChar(char16_t(u'0' + d))),
                                                             QString(QChar(char16_t(u'０' + d))));
        // Works on the texts the first rewrite left, so a stored "+85.5" becomes "＋８５．５". Without
        // that earlier plus, the count of "＋" below would find nothing.
        return QStringLiteral("replace(replace(%1,'.','．'),'+','＋')").arg(f);
    });
    ASSERT_GT(gDB.scalar(QStringLiteral("SELECT count(*) FROM tHSR WHERE [语文] LIKE '＋%'")).toInt(), 50);
    recomputeExam(theExam(), subjects, steps);
    EXPECT_EQ(computed(), plain);
}
