#include "ExamFixture.h"
#include "core/ExamRecompute.h"
#include "core/Ranking.h"
#include "core/RankQueries.h"
#include "core/RowCopies.h"
#include "core/ScoreRows.h"
#include "core/StatsRange.h"
#include "core/Totals.h"

namespace {
const QStringList kSubjects = {QStringLiteral("语文"), QStringLiteral("数学")};

std::vector<qint32> ranksOf(const std::vector<float> &scores, RankStyle style)
{
    std::vector<std::optional<float>> v(scores.begin(), scores.end());
    std::vector<qint32> out;
    for (const auto &r : rankValues(v, style))
        out.push_back(r.value_or(0));
    return out;
}
} // namespace

TEST(RankingCore, EveryStyleOnTies)
{
    struct Case {
        std::vector<float> scores;
        std::vector<qint32> competition, dense, sequential;
    };
    const Case cases[] = {
        {{580, 560, 560, 541}, {1, 2, 2, 4}, {1, 2, 2, 3}, {1, 2, 3, 4}},
        {{95, 95, 90, 88, 88, 70}, {1, 1, 3, 4, 4, 6}, {1, 1, 2, 3, 3, 4}, {1, 2, 3, 4, 5, 6}},
        {{560, 560, 560}, {1, 1, 1}, {1, 1, 1}, {1, 2, 3}},
        {{}, {}, {}, {}},
        // Equal only at single precision: 0.1+0.2 and 0.3 are one score.
        {{float(0.1 + 0.2), 0.3f}, {1, 1}, {1, 1}, {1, 2}},
        // In any order: each value keeps its place and takes its rank; in
        // the sequential style a tie goes to the value that came first.
        {{70, 95, 88, 95, 90, 88}, {6, 1, 4, 1, 3, 4}, {4, 1, 3, 1, 2, 3}, {6, 1, 4, 2, 3, 5}},
    };
    for (const Case &c : cases) {
        EXPECT_EQ(ranksOf(c.scores, RankStyle::Competition), c.competition);
        EXPECT_EQ(ranksOf(c.scores, RankStyle::Dense), c.dense);
        EXPECT_EQ(ranksOf(c.scores, RankStyle::Sequential), c.sequential);
    }
    // A missing value takes no rank, or one shared rank after every number.
    const std::vector<std::optional<float>> gaps = {std::nullopt, 90.0f, std::nullopt, 80.0f};
    using R = std::vector<std::optional<qint32>>;
    EXPECT_EQ(rankValues(gaps, RankStyle::Competition), (R{std::nullopt, 1, std::nullopt, 2}));
    EXPECT_EQ(rankValues(gaps, RankStyle::Competition, false, true), (R{3, 1, 3, 2}));
    EXPECT_EQ(rankValues(gaps, RankStyle::Dense, false, true), (R{3, 1, 3, 2}));
    // Sequential: the missing values take the places after, in their order.
    EXPECT_EQ(rankValues(gaps, RankStyle::Sequential, false, true), (R{3, 1, 4, 2}));
    // Lowest first where the smaller value is the better one.
    EXPECT_EQ(rankValues({3.0f, 1.0f, 2.0f, 1.0f}, RankStyle::Competition, true), (R{4, 1, 3, 1}));
}

struct RankFixture : ExamFixture {
    // Six students in two classes; benxiao: 1, 1, Null, 0, 1, 0.
    void SetUp() override
    {
        ExamFixture::SetUp();
        struct S { int id, cls; const char *yw, *sx; QVariant bx; };
        const S rows[] = {
            {1, 1, "95", "90", 1}, {2, 1, "90", "95", 1}, {3, 1, "80", "", QVariant()},
            {4, 2, "100", "100", 0}, {5, 2, "缺考", "70", 1}, {6, 2, nullptr, nullptr, 0},
        };
        for (const S &s : rows) {
            QVariantMap f;
            f[QStringLiteral("语文")] = s.yw ? QVariant(QString::fromUtf8(s.yw)) : QVariant();
            f[QStringLiteral("数学")] = s.sx ? QVariant(QString::fromUtf8(s.sx)) : QVariant();
            f[QStringLiteral("benXiao")] = s.bx;
            addRow(s.id, s.cls, f);
        }
    }
    QList<int> column(const QString &field)
    {
        QList<int> out;
        for (int id = 1; id <= 6; ++id) {
            const QVariant v = fieldOf(id, field);
            out << (v.isNull() ? -1 : v.toInt());
        }
        return out;
    }
};

TEST_F(RankFixture, TotalsSkipBlanksAndCountTextsAsZero)
{
    calcZongFen(exam(), QStringLiteral("总分"), QStringList(kSubjects) << QStringLiteral("总分") << QString());
    EXPECT_EQ(column(QStringLiteral("总分")), (QList<int>{185, 185, 80, 200, 70, 0}));
    // Coefficients come from the subject limits of the year and grade.
    gDB.exec(QStringLiteral("UPDATE tsubdim SET discount=0.5 WHERE Subject='语文' AND Year=? AND Grade=1"), {year});
    calcZongFen(exam(), QStringLiteral("总分一"), kSubjects, {.withCoefficient = true, .stream = std::nullopt});
    EXPECT_FLOAT_EQ(fieldOf(1, QStringLiteral("总分一")).toFloat(), 47.5f + 90);
    // The stream filter leaves the other stream's totals as they were.
    gDB.exec(QStringLiteral("UPDATE tHSR SET LiKe=0 WHERE ID=4"));
    calcZongFen(exam(), QStringLiteral("总分二"), kSubjects, {.withCoefficient = false, .stream = true});
    EXPECT_EQ(column(QStringLiteral("总分二")), (QList<int>{185, 185, 80, 0, 70, 0}));
    EXPECT_THROW(calcZongFen(exam(), QStringLiteral("总分"), {QStringLiteral("无此科")}),
                 DbError);
}

TEST_F(RankFixture, GradeAndClassRanksInBothStylesAndScopes)
{
    // Totals: 185, 185, 80, 200, 70, 0.
    calcMingciBulianxu(exam(), {.scoreField = QStringLiteral("总分"), .subjects = kSubjects, .leftOutClasses = {0},
                                .cls = 0, .gradeRankField = QStringLiteral("年段名次"), .clsRankField = {},
                                .totalsDone = false, .scope = 0});
    EXPECT_EQ(column(QStringLiteral("年段名次")), (QList<int>{2, 2, 4, 1, 5, 6}));
    calcMingciLianxu(exam(), {.scoreField = QStringLiteral("总分"), .subjects = kSubjects, .leftOutClasses = {0},
                              .cls = 0, .gradeRankField = QStringLiteral("年段名次"), .clsRankField = {},
                              .totalsDone = true, .scope = 0});
    EXPECT_EQ(column(QStringLiteral("年段名次")), (QList<int>{2, 2, 3, 1, 4, 5}));

    // Own school only: the Null mark and the other school keep their ranks.
    calcMingciBulianxu(exam(), {.scoreField = QStringLiteral("总分"), .subjects = kSubjects, .leftOutClasses = {0},
                                .cls = 0, .gradeRankField = QStringLiteral("年段名次"), .clsRankField = {},
                                .totalsDone = true, .scope = 1});
    EXPECT_EQ(column(QStringLiteral("年段名次")), (QList<int>{1, 1, 3, 1, 3, 5}));
    // Other school only (benxiao False): a Null mark is not one of them.
    calcMingciBulianxu(exam(), {.scoreField = QStringLiteral("总分"), .subjects = kSubjects, .leftOutClasses = {0},
                                .cls = 0, .gradeRankField = QStringLiteral("年段名次"), .clsRankField = {},
                                .totalsDone = true, .scope = 2});
    EXPECT_EQ(column(QStringLiteral("年段名次")), (QList<int>{1, 1, 3, 1, 3, 2}));

    // Class 2 left out of a grade ranking keeps its old ranks.
    calcMingciBulianxu(exam(), {.scoreField = QStringLiteral("总分"), .subjects = kSubjects, .leftOutClasses = {2},
                                .cls = 0, .gradeRankField = QStringLiteral("年段名次"), .clsRankField = {},
                                .totalsDone = true, .scope = 0});
    EXPECT_EQ(column(QStringLiteral("年段名次")), (QList<int>{1, 1, 3, 1, 3, 2}));

    // A class ranking ignores the left-out list and writes only its class.
    calcMingciBulianxu(exam(), {.scoreField = QStringLiteral("总分"), .subjects = kSubjects, .leftOutClasses = {2},
                                .cls = 2, .gradeRankField = {}, .clsRankField = QStringLiteral("班级名次"),
                                .totalsDone = true, .scope = 0});
    EXPECT_EQ(column(QStringLiteral("班级名次")), (QList<int>{-1, -1, -1, 1, 2, 3}));
}

TEST_F(RankFixture, FlagsByScopeTotalAndRankLimits)
{
    const auto flags = [&] { return column(QStringLiteral("blnTongji")); };
    setTongjiByBenxiao(exam(), 2);
    EXPECT_EQ(flags(), (QList<int>{0, 0, 1, 1, 0, 1}));
    setTongjiByBenxiao(exam(), 1);
    EXPECT_EQ(flags(), (QList<int>{1, 1, 0, 0, 1, 0}));

    // Totals 185, 185, 80, 200, 70, 0; a total at the line counts.
    setTongjiByZongFen(exam(), 0, kSubjects, 185);
    EXPECT_EQ(flags(), (QList<int>{1, 1, 0, 1, 0, 0}));
    setTongjiByZongFen(exam(), 1, kSubjects, 185);
    EXPECT_EQ(flags(), (QList<int>{1, 1, 0, 0, 0, 0}));

    calcMingciBulianxu(exam(), {.scoreField = QStringLiteral("总分"), .subjects = kSubjects, .leftOutClasses = {0},
                                .cls = 0, .gradeRankField = QStringLiteral("年段名次"), .clsRankField = {},
                                .totalsDone = true, .scope = 0});
    gDB.exec(QStringLiteral("UPDATE tHSR SET [年段名次]=NULL WHERE ID=4"));
    setTongjiByNjMingci(exam(), 2, 0); // ranks 2, 2, 4, Null, 5, 6
    EXPECT_EQ(flags(), (QList<int>{1, 1, 0, 0, 0, 0}));

    // Class limits: class 1 stored as 1, class 2 without a row (30).
    for (int c = 1; c <= 2; ++c)
        calcMingciBulianxu(exam(), {.scoreField = QStringLiteral("总分"), .subjects = kSubjects, .leftOutClasses = {0},
                                    .cls = c, .gradeRankField = {}, .clsRankField = QStringLiteral("班级名次"),
                                    .totalsDone = true, .scope = 0});
    iniClsx(exam(), {1});
    gDB.exec(QStringLiteral("UPDATE tClsx SET clsx=1"));
    setTongjiByClsMingci(exam(), 0);
    EXPECT_EQ(flags(), (QList<int>{1, 1, 0, 1, 1, 1}));
    // A Null limit reads as 30 instead of failing.
    gDB.exec(QStringLiteral("UPDATE tClsx SET clsx=NULL"));
    EXPECT_EQ(getClsx(exam(), 1), 30);
    EXPECT_EQ(getClsx(Exam::of(year, xueqi, QStringLiteral("期末考"), grade), 1), 30);
}

// Students 5 (class Null) and 6 (class 0) hold grade and class ranks from
// before they lost their class; every other row holds a stale 50 + ID.
// Every ranking of the grade or of a class, by the procedures or in one
// pass, takes both ranks of the classless rows away and ranks the classed
// rows only, and no flag by rank follows a classless row's rank.
TEST_F(ExamFixture, RowsWithoutAClassHoldNoGradeOrClassRank)
{
    // 语文 and the total: 80, 60 in class 1; 90, 70 in class 2; 99, 98 classless.
    const struct { int id, cls; const char *score; int gradeRank, classRank; } students[] = {
        {1, 1, "80", 51, 51}, {2, 1, "60", 52, 52}, {3, 2, "90", 53, 53},
        {4, 2, "70", 54, 54}, {5, -1, "99", 1, 1},  {6, 0, "98", 2, 1}};
    for (const auto &st : students) {
        QVariantMap f{{u("语文"), u(st.score)}, {u("总分"), QString::fromUtf8(st.score).toInt()}};
        if (st.cls == 0)
            f[u("cls")] = 0; // stored 0, as a re-imported export has it
        addRow(st.id, st.cls, f);
    }
    const QStringList subjects = {u("语文")};
    const auto reset = [&] {
        for (const auto &st : students)
            gDB.exec(u("UPDATE tHSR SET 年段名次=?, 班级名次=?, blnTongji=1 WHERE ID=?"),
                     {st.gradeRank, st.classRank, st.id});
    };
    const auto column = [&](const QString &field) {
        QList<int> out;
        for (int id = 1; id <= 6; ++id) {
            const QVariant v = fieldOf(id, field);
            out << (v.isNull() ? -1 : v.toInt());
        }
        return out;
    };
    const auto grade = [&](const QVector<qint16> &leftOut) {
        calcMingciBulianxu(exam(), {.scoreField = u("总分"), .subjects = subjects, .leftOutClasses = leftOut, .cls = 0,
                                    .gradeRankField = u("年段名次"), .clsRankField = {}, .totalsDone = true, .scope = 0});
    };
    const auto cls = [&](int c) {
        calcMingciLianxu(exam(), {.scoreField = u("总分"), .subjects = subjects, .leftOutClasses = {0}, .cls = c,
                                  .gradeRankField = {}, .clsRankField = u("班级名次"), .totalsDone = true, .scope = 0});
    };
    const auto pass = [&](std::vector<RecomputeStep> steps) { recomputeExam(exam(), subjects, steps); };
    using S = RecomputeStep;
    const QList<int> staleGrade = {51, 52, 53, 54, 1, 2}, staleClass = {51, 52, 53, 54, 1, 1}, allFlags = {1, 1, 1, 1, 1, 1};
    // A ranking of either kind leaves a classless row neither rank.
    const QList<int> gradeLeft = {51, 52, 53, 54, -1, -1}, classLeft = gradeLeft;
    struct Case {
        const char *what;
        std::function<void()> run;
        QList<int> gradeRanks, classRanks, flags; // -1: Null
    };
    const Case cases[] = {
        {"grade, every class ticked", [&] { grade({0}); }, {2, 4, 1, 3, -1, -1}, classLeft, allFlags},
        {"grade, class 2 left out: it keeps its ranks", [&] { grade({2}); }, {1, 2, 53, 54, -1, -1}, classLeft,
         allFlags},
        {"class 1", [&] { cls(1); }, gradeLeft, {1, 2, 53, 54, -1, -1}, allFlags},
        {"grade in one pass, class 1 left out", [&] { pass({S::totals(), S::gradeRanks(RankStyle::Competition, 0, {1})}); },
         {51, 52, 1, 2, -1, -1}, classLeft, allFlags},
        {"class 2 in one pass", [&] { pass({S::classRanks(RankStyle::Dense, 0, {2})}); }, gradeLeft,
         {51, 52, 1, 2, -1, -1}, allFlags},
        {"every class in one pass", [&] { pass({S::classRanks(RankStyle::Competition, 0)}); }, gradeLeft,
         {1, 2, 1, 2, -1, -1}, allFlags},
        {"flag by grade rank", [&] { setTongjiByNjMingci(exam(), 2, 0); }, staleGrade, staleClass, {0, 0, 0, 0, 0, 0}},
        {"flag by grade rank in one pass", [&] { pass({S::flagByGradeRank(2, 0)}); }, staleGrade, staleClass,
         {0, 0, 0, 0, 0, 0}},
        {"flag by class rank (limit 30)", [&] { setTongjiByClsMingci(exam(), 0); }, staleGrade, staleClass,
         {0, 0, 0, 0, 0, 0}},
        {"flag by class rank in one pass", [&] { pass({S::flagByClassRank(0)}); }, staleGrade, staleClass,
         {0, 0, 0, 0, 0, 0}},
        {"grade ranked and flagged in one pass", [&] {
             pass({S::gradeRanks(RankStyle::Competition, 0, {2}), S::flagByGradeRank(2, 0)});
         }, {1, 2, 53, 54, -1, -1}, classLeft, {1, 1, 0, 0, 0, 0}},
        {"the grade's rows regenerated", [&] { createNjHsrRows(exam(), Progress()); }, gradeLeft, classLeft, allFlags},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.what);
        reset();
        c.run();
        EXPECT_EQ(column(u("年段名次")), c.gradeRanks);
        EXPECT_EQ(column(u("班级名次")), c.classRanks);
        EXPECT_EQ(column(u("blnTongji")), c.flags);
    }
}

// Rows generated again carry no rank of a classless row: the two-paper rows
// made from the score rows, and the score rows' flags by a rank of an exam
// whose range is a rank.
TEST_F(ExamFixture, GeneratedRowsOfAClasslessStudentHoldNoRankNorFlagByRank)
{
    addRow(1, 1, {{u("总分"), 80}, {u("年段名次"), 7}, {u("班级名次"), 3}, {u("段名一"), 4}, {u("blnTongji"), 1}});
    addRow(2, 0, {{u("cls"), 0}, {u("总分"), 99}, {u("年段名次"), 1}, {u("班级名次"), 1}, {u("段名一"), 1},
                  {u("blnTongji"), 1}});
    addRow(3, -1, {{u("总分"), 98}, {u("年段名次"), 2}, {u("班级名次"), 1}, {u("班名二"), 2}, {u("blnTongji"), 1}});
    const auto ranksIn = [&](const char *table) {
        QList<QVariantList> out;
        for (const QVariantList &r : gDB.rows(u("SELECT ID,年段名次,班级名次,段名一,班名二 FROM [%1] WHERE TestT=? "
                                                "ORDER BY ID")
                                                  .arg(u(table)),
                                              {testt}))
            out << r;
        return out;
    };
    const QVariant N;
    copyHsrToABsr(exam(), qint16(0));
    EXPECT_EQ(ranksIn("tABSR"), (QList<QVariantList>{{1, 7, 3, 4, N}, {2, N, N, N, N}, {3, N, N, N, N}}));

    for (const auto &[range, flags] : std::vector<std::pair<int, QList<int>>>{{3, {1, 0, 0}}, {2, {1, 0, 0}},
                                                                           {1, {1, 1, 1}}}) {
        SCOPED_TRACE(range);
        gDB.exec(u("UPDATE tHSR SET blnTongji=1"));
        saveTongjifanWei(exam(), range, 0, 300, 240);
        createNjHsrRows(exam(), Progress());
        EXPECT_EQ(ranksIn("tHSR"), (QList<QVariantList>{{1, 7, 3, 4, N}, {2, N, N, N, N}, {3, N, N, N, N}}));
        QList<int> got;
        for (int id = 1; id <= 3; ++id)
            got << fieldOf(id, u("blnTongji")).toInt();
        EXPECT_EQ(got, flags);
    }
}

TEST_F(ExamFixture, StoredRangeReadsDefaultsAndKeepsOneRow)
{
    const TongjiFanWei none = getTongjifanWei(exam());
    EXPECT_EQ(none.range, 0);
    EXPECT_EQ(none.scope, 0);
    EXPECT_EQ(none.zongFen, 300.0f);
    EXPECT_EQ(none.njMingci, 240);
    saveTongjifanWei(exam(), 1, 2, 450.5f, 100);
    saveTongjifanWei(exam(), 2, 1, 500, 50);
    EXPECT_EQ(gDB.scalar(QStringLiteral("SELECT count(*) FROM SetTongjifanWei")).toInt(), 1);
    TongjiFanWei got = getTongjifanWei(exam());
    EXPECT_EQ(got.range, 2);
    EXPECT_EQ(got.scope, 1);
    EXPECT_EQ(got.zongFen, 500.0f);
    EXPECT_EQ(got.njMingci, 50);
    // Nulls: the caller's scope and range stay, threshold and limit fall back.
    gDB.exec(QStringLiteral("UPDATE SetTongjifanWei SET StsfanWei=NULL, TongjifanWei=NULL, ZongFen=NULL, iNjMingci=NULL"));
    int range = 3, scope = 2;
    float zf = 1;
    qint32 nj = 1;
    getTongjifanWei(exam(), range, scope, zf, nj);
    EXPECT_EQ(range, 3);
    EXPECT_EQ(scope, 2);
    EXPECT_EQ(zf, 300.0f);
    EXPECT_EQ(nj, 240);

    iniClsx(exam(), {1, 2, 4});
    gDB.exec(QStringLiteral("UPDATE tClsx SET clsx=cls*10"));
    iniClsx(exam(), {1, 2, 3, 4});
    EXPECT_EQ(gDB.scalar(QStringLiteral("SELECT group_concat(cls||':'||clsx) FROM (SELECT * FROM tClsx ORDER BY cls)")).toString(),
              QStringLiteral("1:10,2:20,3:30,4:40"));
}

TEST_F(ExamFixture, FailedSubjectsCountUpToThree)
{
    // Pass lines: 语文 and 数学 90, 英语 a Null line (read as 60), 物理 60.
    gDB.exec(QStringLiteral("UPDATE tsubdim SET Jige=NULL WHERE Subject='英语' AND Year=? AND Grade=1"), {year});
    const QStringList subs = {QStringLiteral("语文"), QStringLiteral("数学"), QStringLiteral("英语"), QStringLiteral("物理")};
    auto row = [&](int id, const char *yw, const char *sx, const char *yy, const char *wl, bool counted = true) {
        QVariantMap f;
        const char *v[] = {yw, sx, yy, wl};
        for (int i = 0; i < 4; ++i)
            f[subs[i]] = v[i] ? QVariant(QString::fromUtf8(v[i])) : QVariant();
        f[QStringLiteral("blnTongji")] = counted ? 1 : 0;
        addRow(id, 1, f);
    };
    row(1, "89", "89", "59", "缺考");  // four fails count as 3
    row(2, "90", "90", "60", "60");    // a score at the line passes
    row(3, nullptr, "", " ", "59");    // blanks are no fail
    row(4, "0", "0", "0", "0", false); // not counted: keeps -1
    std::vector<double> values;
    Progress p;
    bool shown = false;
    p.visible = [&](bool v) { shown = v; };
    p.value = [&](double v) { values.push_back(v); };
    calcFailureSubs(exam(), subs, p);
    EXPECT_TRUE(shown);
    EXPECT_EQ(values, (std::vector<double>{0, 20, 40}));
    QList<int> got;
    for (int id = 1; id <= 4; ++id)
        got << fieldOf(id, QStringLiteral("FailureSubs")).toInt();
    EXPECT_EQ(got, (QList<int>{3, 0, 1, -1}));
}

TEST_F(ExamFixture, TopAndBottomListsAndRankBands)
{
    const int totals[] = {650, 650, 640, 630, 630, 620};
    for (int i = 0; i < 6; ++i)
        addRow(i + 1, i % 2 + 1, {{QStringLiteral("总分"), totals[i]}, {QStringLiteral("年段名次"), i + 1}});
    addRow(7, 1, {{QStringLiteral("总分"), 700}, {QStringLiteral("blnTongji"), 0}, {QStringLiteral("年段名次"), 1}});

    QStringList r;
    getTopStsNames(r, exam(), {0}, 0, QString(), 3, QString(), true);
    EXPECT_EQ(r, (QStringList{QStringLiteral("学生2(2班)\r\n学生1(1班)\r\n650"), QStringLiteral("学生3(1班)\r\n640"),
                              QStringLiteral("学生5(1班)\r\n学生4(2班)\r\n630")}));
    getTopStsNames(r, exam(), {0}, 1, QString(), 5, QString(), true);
    EXPECT_EQ(r, (QStringList{QStringLiteral("学生1\r\n650"), QStringLiteral("学生3\r\n640"),
                              QStringLiteral("学生5\r\n630"), QString(), QString()}));
    // Without class 2, the grade is class 1: the students without a class,
    // stored Null or 0, are not in it.
    addRow(8, 0, {{QStringLiteral("总分"), 660}});
    addRow(9, 0, {{QStringLiteral("总分"), 660}, {QStringLiteral("cls"), 0}});
    getTopStsNames(r, exam(), {2}, 0, QString(), 2, QString(), false);
    EXPECT_EQ(r, (QStringList{QStringLiteral("学生1\r\n650"), QStringLiteral("学生3\r\n640")}));
    EXPECT_FLOAT_EQ(sumSubMaxs(year, grade, {QStringLiteral("语文"), QStringLiteral("体育")}), 150 + 100);
    EXPECT_EQ(getFailureItemName(1), QStringLiteral("三科以上不及格比例"));
    EXPECT_EQ(getFailureItemName(9), QString());
}
