#include "ExamFixture.h"
#include "core/Evaluation.h"
#include "core/ScoreText.h"
#include "platform/ui/Messages.h"

#include <ostream>

namespace {

// Sources ① 上学期 期中考, ② 上学期 期末考, ③ 下学期 期中考 of the fixture's
// year and grade; the target is 下学期 学期总评成绩.
struct EvaluationFixture : ExamFixture {
    const QString target = u("学期总评成绩");
    const QString targetTerm = u("下学期");
    ZongPingSources sources{{{u("上学期"), u("期中考")}, {u("上学期"), u("期末考")}, {u("下学期"), u("期中考")}, {}}};

    void SetUp() override
    {
        ExamFixture::SetUp();
        // The roll: four named students (LiKe False) and one without a name.
        for (int id = 1; id <= 5; ++id)
            gDB.exec(QStringLiteral("INSERT INTO tXNCN (ID, Year, Grade, Cls, Num, StName, LiKe, stfrom, StSex) "
                                    "VALUES (?, ?, 1, ?, ?, ?, 0, ?, ?)"),
                     {id, year, id <= 2 ? 1 : 2, id, id == 5 ? QVariant(u("")) : QVariant(u("学生%1").arg(id)),
                      u("外校"), id == 3 ? u("") : u("女")});
        weights(u("语文"), {30, 30, 40, 0});
        weights(u("数学"), {25, 25, 25, 25});
        weights(u("英语"), {50, 50, 0, 0}, false); // takes no part
        weights(u("无此科"), {50, 50, 0, 0});      // has no column: left out
    }
    void weights(const QString &sub, std::initializer_list<QVariant> w, bool part = true)
    {
        QVariantList v{year, sub};
        v << QVariantList(w) << (part ? 1 : 0);
        gDB.exec(QStringLiteral("INSERT INTO TSubBLInZP (Year, Grade, Sub, Score1, Score2, Score3, Score4, blnHeCheng) "
                                "VALUES (?, 1, ?, ?, ?, ?, ?, ?)"),
                 v);
    }
    void examRow(int id, const QString &term, const QString &type, const QVariantMap &scores)
    {
        QString columns, marks;
        QVariantList values{id, year, term, type, id <= 2 ? 1 : 2};
        for (auto it = scores.cbegin(); it != scores.cend(); ++it) {
            columns += QLatin1Char(',') + quoteName(it.key());
            marks += QStringLiteral(",?");
            values << it.value();
        }
        gDB.exec(QStringLiteral("INSERT INTO tHSR (ID, Year, XueQi, TestT, Grade, cls%1) VALUES (?, ?, ?, ?, 1, ?%2)")
                     .arg(columns, marks),
                 values);
    }
    void score(int source, int id, const QVariantMap &scores)
    {
        examRow(id, sources[size_t(source)][0], sources[size_t(source)][1], scores);
    }
    QVariant targetField(int id, const QString &field)
    {
        return gDB.scalar(QStringLiteral("SELECT %1 FROM tHSR WHERE ID=? AND XueQi=? AND TestT=?").arg(quoteName(field)),
                          {id, targetTerm, target});
    }
    qint64 targetRows()
    {
        return gDB.scalar(QStringLiteral("SELECT COUNT(*) FROM tHSR WHERE XueQi=? AND TestT=?"), {targetTerm, target})
            .toLongLong();
    }
    bool run(QString *error = nullptr, const Progress &progress = {})
    {
        return calcZongPing(Exam::of(year, targetTerm, target, grade), sources, progress, error);
    }
};

} // namespace

TEST_F(EvaluationFixture, SubjectsThatTakePart)
{
    QStringList subs{u("旧")};
    getHeChengSubs(year, grade, subs);
    EXPECT_EQ(subs, (QStringList{u("语文"), u("数学"), u("无此科")}));
    getHeChengSubs(u("2030~2031学年"), grade, subs);
    EXPECT_EQ(subs, QStringList{QString()});
}

TEST_F(EvaluationFixture, WeightedSumsOverTheSources)
{
    // Student 1: 语文 80, 90 and a blank; 数学 in ① and ② only.
    score(0, 1, {{u("语文"), u("80")}, {u("数学"), u("80")}, {u("英语"), u("99")}});
    score(1, 1, {{u("语文"), u("90")}, {u("数学"), u("60")}});
    score(2, 1, {{u("语文"), u(" ")}});
    // Student 2: no row in any source. Student 3: 语文 is no number (缺考,
    // 12分) in two sources and blank in the third; 数学 85.5 in ③ only.
    score(0, 3, {{u("语文"), u("缺考")}});
    score(1, 3, {{u("语文"), u("12分")}});
    score(2, 3, {{u("语文"), u("")}, {u("数学"), u("85.5")}});
    // Student 4: two rows in one source; the first counts.
    score(0, 4, {{u("语文"), u("100")}});
    score(0, 4, {{u("语文"), u("50")}});
    // An old target row of a student no longer in the roll goes.
    examRow(9, targetTerm, target, {{u("语文"), u("77")}});

    UiRecorder ui;
    ASSERT_TRUE(run());
    EXPECT_TRUE(ui.messages.empty());

    EXPECT_EQ(targetRows(), 4); // the named students of the roll
    const struct {
        int id;
        QVariant yuwen, shuxue;
    } expected[] = {
        {1, u("51"), u("35")},             // 80×0.3 + 90×0.3; 80×0.25 + 60×0.25
        {2, QVariant(), QVariant()},       // nothing to sum: blank, not 0
        {3, u("0"), u("21.375")},          // a text that is no number is a score that adds nothing
        {4, u("30"), QVariant()},
    };
    for (const auto &e : expected) {
        SCOPED_TRACE(e.id);
        EXPECT_EQ(targetField(e.id, u("语文")), e.yuwen);
        EXPECT_EQ(targetField(e.id, u("数学")), e.shuxue);
        EXPECT_TRUE(targetField(e.id, u("英语")).isNull());
    }
    // The roll's own fields come over; LiKe and stfrom keep the defaults; an
    // empty StSex leaves the default.
    EXPECT_EQ(targetField(1, u("stname")), u("学生1"));
    EXPECT_EQ(targetField(1, u("Year")), year);
    EXPECT_EQ(targetField(3, u("cls")).toInt(), 2);
    EXPECT_EQ(targetField(3, u("num")).toInt(), 3);
    EXPECT_EQ(targetField(1, u("LiKe")).toInt(), 1);
    EXPECT_TRUE(targetField(1, u("stfrom")).isNull());
    EXPECT_EQ(targetField(1, u("stsex")), u("女"));
    EXPECT_EQ(targetField(3, u("stsex")), u("男"));
}

TEST_F(EvaluationFixture, NoSubjectTakesPart)
{
    gDB.exec(QStringLiteral("UPDATE TSubBLInZP SET blnHeCheng=0"));
    score(0, 1, {{u("语文"), u("80")}});
    ASSERT_TRUE(run());
    EXPECT_EQ(targetRows(), 4);
    EXPECT_TRUE(targetField(1, u("语文")).isNull());
}

TEST_F(EvaluationFixture, ProgressPassesOneHundredAndEndsAtZero)
{
    score(0, 1, {{u("语文"), u("80")}});
    std::vector<double> values;
    ASSERT_TRUE(run(nullptr, Progress{{}, [&](double v) { values.push_back(v); }}));
    ASSERT_GE(values.size(), size_t(3));
    EXPECT_EQ(values.front(), 0);
    EXPECT_EQ(values[values.size() - 2], 100);
    EXPECT_EQ(values.back(), 0);
    // 5 roll rows below 10, then 4 rows × 3 subjects from 10 up.
    EXPECT_EQ(values.size(), size_t(5 + 4 * 3 + 2));
    EXPECT_NEAR(values[5 + 11], 11 * 90.0 / 13 + 10, 1e-4);
}

TEST_F(EvaluationFixture, FailureOrRefusalKeepsTheOldTarget)
{
    examRow(1, targetTerm, target, {{u("语文"), u("77")}});
    const struct {
        const char *name;
        std::function<void(EvaluationFixture &)> setUp;
        const char *error;
    } cases[] = {
        {"target is a source",
         [](EvaluationFixture &f) { f.sources[3] = {f.targetTerm, f.target}; },
         "总评的目标考试“下学期 学期总评成绩”不能同时作为它的来源考试"},
        // 12345.67 × 10^8 % is too long for a score column.
        {"result too long",
         [](EvaluationFixture &f) {
             f.score(0, 2, {{u("语文"), u("12345.67")}});
             gDB.exec(QStringLiteral("UPDATE TSubBLInZP SET Score1=100000000 WHERE Sub=?"), {u("语文")});
         },
         "“语文”的计算结果“12345670000”超过 10 个字符，无法保存"},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.name);
        const ZongPingSources saved = sources;
        c.setUp(*this);
        QString error;
        std::vector<double> values;
        EXPECT_FALSE(run(&error, Progress{{}, [&](double v) { values.push_back(v); }}));
        EXPECT_EQ(error, u(c.error));
        EXPECT_EQ(targetRows(), 1);
        EXPECT_EQ(targetField(1, u("语文")), u("77"));
        if (!values.empty()) {
            EXPECT_EQ(values.back(), 0);
        }
        sources = saved;
    }
}

// Students whose stored scores differ only in full-width or plain forms get
// the same overall scores: "１２" adds what "12" adds, "＋１２" what "+12" adds.
TEST_F(EvaluationFixture, FullWidthScoresAddWhatTheirPlainTwinsAdd)
{
    const struct {
        int id;
        const char *yuwen[3], *shuxue[3];
    } students[] = {
        {1, {"80", "90.5", "缺考"}, {"-3", " 12 ", "+4"}},
        {2, {"８０", "９０．５", "缺考"}, {"－３", "　１２　", "＋４"}},
        {3, {"+80", "+90.5", "缺考"}, {"-3", "12", "4"}},
        {4, {"＋８０", "９０。５", "缺考"}, {"－３", "１２", "４"}},
    };
    for (const auto &s : students)
        for (int source = 0; source < 3; ++source)
            score(source, s.id, {{u("语文"), u(s.yuwen[source])}, {u("数学"), u(s.shuxue[source])}});
    ASSERT_TRUE(run());
    for (const auto &s : students) {
        SCOPED_TRACE(s.id);
        EXPECT_EQ(targetField(s.id, u("语文")), u("51.15")); // 80×0.3 + 90.5×0.3; 缺考 adds nothing
        EXPECT_EQ(targetField(s.id, u("数学")), u("3.25"));  // (−3 + 12 + 4)×0.25
    }
}

// The overall evaluation reads a stored score as a total reads it: a line
// feed, a no-break space or a return inside is a blank, "&H1F" is 31 and
// "1D1" is 10.
TEST_F(EvaluationFixture, StoredFormsAddWhatTheirTotalsRead)
{
    const struct {
        int id;
        const char16_t *text;
        const char *overall; // 语文 × (0.3 + 0.3 + 0.4)
    } students[] = {
        {1, u"7\n0", "70"}, {2, u"\u00a0\r85", "85"}, {3, u"&H1F", "31"}, {4, u"1D1", "10"},
    };
    for (const auto &s : students)
        for (int source = 0; source < 3; ++source)
            score(source, s.id, {{u("语文"), QString::fromUtf16(s.text)}});
    ASSERT_TRUE(run());
    for (const auto &s : students) {
        SCOPED_TRACE(s.id);
        EXPECT_EQ(targetField(s.id, u("语文")), u(s.overall));
        EXPECT_DOUBLE_EQ(scoreValue(QString::fromUtf16(s.text)), targetField(s.id, u("语文")).toDouble());
    }
}
