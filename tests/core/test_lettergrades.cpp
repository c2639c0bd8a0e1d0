#include "ExamFixture.h"
#include "core/LetterGrades.h"

#include <ostream>

namespace {

const QStringList kLabels = {u("A"), u("B"), u("C"), u("D"), u("E")};

struct LetterFixture : ExamFixture {
    QVariant exField(int id, const QString &field)
    {
        return gDB.scalar(QStringLiteral("SELECT %1 FROM tHSRex WHERE ID=?").arg(quoteName(field)), {id});
    }
    qint64 exRows() { return gDB.scalar(QStringLiteral("SELECT COUNT(*) FROM tHSRex")).toLongLong(); }
    void rebuild(int cls, const QStringList &subjects, const QStringList &labels = kLabels)
    {
        createHsrEx(exam(), cls, subjects, labels, 10, 30, {}, 5, 4, 3, 2);
    }
};

} // namespace

TEST_F(LetterFixture, LabelOfOneScore)
{
    // A new file gives 数学 the lines 135, 120, 90, 30 of its full mark 150;
    // X has no limits and takes 90, 80, 60, 20.
    const struct {
        const char *subject, *score, *label;
    } cases[] = {
        {"X", "90", "A"},    {"X", "89.5", "B"}, {"X", "60", "C"},   {"X", "20.5", "D"},
        {"X", "20", "E"},    {"X", "-95", "A"},  {"X", "缺考", "E"}, {"X", "85分", "B"},
        {"X", "", ""},       {"X", "  ", ""},    // a blank score has no letter
        {"数学", "135", "A"}, {"数学", "100", "C"}, {"数学", "30", "E"},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(std::string(c.subject) + " " + c.score);
        EXPECT_EQ(getDengjiOfScore(u(c.subject), u(c.score), year, grade, kLabels), u(c.label));
    }
}

TEST(LetterGrades, TotalLetterAgainstFourLines)
{
    const std::pair<float, const char *> cases[] = {
        {500, "A"}, {400, "B"}, {399.5f, "C"}, {300, "C"}, {200, "D"}, {199.5f, "E"}, {-1, "E"},
    };
    for (const auto &[score, letter] : cases)
        EXPECT_EQ(getABCDE(score, 500, 400, 300, 200), QString::fromUtf8(letter)) << score;
}

TEST_F(LetterFixture, RebuildRatesCountsAndCopies)
{
    const QStringList subjects = {u("语文"), u("数学"), u("英语"), u("物理"), u("化学"), u("综合")};
    auto scores = [&](std::initializer_list<QVariant> values) {
        QVariantMap m;
        int i = 0;
        for (const QVariant &v : values)
            m[subjects[i++]] = v;
        return m;
    };
    // Lines 135, 120, 90, 30 for 语文, 数学, 英语; 90, 80, 60, 20 for the
    // others. Three A, one B, one E; 综合 (no letter column in a new file) blank.
    QVariantMap one = scores({u("140"), u("138"), u("136"), u("85"), u("10"), QVariant()});
    one[u("stFrom")] = u("外校");
    one[u("三科排名")] = 7; // a rank field is never copied
    one[u("KS")] = 3;       // nor a field the letter table lacks
    one[u("blnTongji")] = QVariant(); // Null takes the letter table's default
    addRow(1, 1, one);
    // Nothing but blanks: no letter, no counts.
    QVariantMap two = scores({u(""), u("  "), QVariant(), u(""), QVariant(), u(" ")});
    two[u("stFrom")] = u("");
    addRow(2, 1, two);
    // 综合 is rated too; "缺考" reads 0.
    addRow(3, 2, scores({u("缺考"), QVariant(), QVariant(), QVariant(), QVariant(), u("65")}));
    addRow(4, 1, {}, u("期末考")); // another exam

    std::vector<double> progress;
    createHsrEx(exam(), -1, subjects, kLabels, 10, 30,
                Progress{{}, [&](double v) { progress.push_back(v); }}, 5, 4, 3, 2);

    EXPECT_EQ(exRows(), 3);
    const struct {
        int id;
        QVariantList letters; // per subject
        QVariant counts;
        double weighted;
    } expected[] = {
        {1, {u("A"), u("A"), u("A"), u("B"), u("E"), QVariant()}, u("3A1B1E"), 5 * 3 + 4 * 1 + 1},
        {2, {QVariant(), QVariant(), QVariant(), QVariant(), QVariant(), QVariant()}, QVariant(), 0},
        {3, {u("E"), QVariant(), QVariant(), QVariant(), QVariant(), u("C")}, u("1C1E"), 3 + 1},
    };
    for (const auto &e : expected) {
        SCOPED_TRACE(e.id);
        for (int k = 0; k < subjects.size(); ++k)
            EXPECT_EQ(exField(e.id, subjects[k] + u("等级")), e.letters[k]) << subjects[k].toStdString();
        EXPECT_EQ(exField(e.id, u("等级")), e.counts);
        EXPECT_DOUBLE_EQ(exField(e.id, u("等级成绩")).toDouble(), e.weighted);
        EXPECT_TRUE(exField(e.id, u("等级名次")).isNull());
    }
    EXPECT_EQ(exField(1, u("语文")), u("140"));
    EXPECT_EQ(exField(3, u("综合")), u("65"));
    EXPECT_EQ(exField(1, u("stFrom")), u("外校"));
    EXPECT_TRUE(exField(2, u("stFrom")).isNull());
    EXPECT_TRUE(exField(1, u("三科排名")).isNull());
    EXPECT_EQ(exField(1, u("blnTongji")).toInt(), 1);
    EXPECT_EQ(exField(3, u("cls")).toInt(), 2);

    // Once per row and subject, from 10 over a span of 30.
    ASSERT_EQ(progress.size(), size_t(3 * 6));
    EXPECT_NEAR(progress.front(), 10 + 30.0 / 18, 1e-4);
    EXPECT_NEAR(progress.back(), 40, 1e-4);
}

TEST_F(LetterFixture, SubjectAddedByTheUserGetsItsColumns)
{
    // 书法 is a subject with a score column in tHSR only; a subject whose
    // name cannot be a column has no scores and is passed over.
    for (const char *sub : {"书法", "书\"法"})
        gDB.exec(QStringLiteral("INSERT INTO tsubs (Subject, iVisible, isNew) VALUES (?, 1, 0)"), {u(sub)});
    gDB.addColumn(QStringLiteral("tHSR"), FieldDef::text(u("书法"), 10, true));
    addRow(1, 1, {{u("书法"), u("88")}});

    rebuild(-1, {u("书法")});

    EXPECT_EQ(exField(1, u("书法")), u("88"));
    EXPECT_EQ(exField(1, u("书法等级")), u("B"));
    EXPECT_TRUE(gDB.hasColumn(QStringLiteral("tHSRex"), u("综合等级")));
}

TEST_F(LetterFixture, EqualLabelsCountUnderTheFirst)
{
    addRow(1, 1, {{u("物理"), u("95")}, {u("化学"), u("85")}});
    rebuild(-1, {u("物理"), u("化学")}, {u("优"), u("优"), u("中"), u("差"), u("差")});
    EXPECT_EQ(exField(1, u("等级")), u("2优"));
    EXPECT_DOUBLE_EQ(exField(1, u("等级成绩")).toDouble(), 2 * 5);
}

TEST_F(LetterFixture, ClassRebuildLeavesOtherClassesAndFailureLeavesAll)
{
    addRow(1, 1, {{u("物理"), u("95")}});
    addRow(2, 2, {{u("物理"), u("70")}});
    rebuild(-1, {u("物理")});
    gDB.exec(QStringLiteral("UPDATE tHSR SET [物理]='50'"));
    gDB.exec(QStringLiteral("UPDATE tHSRex SET [等级名次]=9"));

    rebuild(2, {u("物理")});
    EXPECT_EQ(exField(1, u("物理等级")), u("A"));
    EXPECT_EQ(exField(1, u("等级名次")).toInt(), 9);
    EXPECT_EQ(exField(2, u("物理等级")), u("D")); // 70 became 50
    EXPECT_TRUE(exField(2, u("等级名次")).isNull());

    // A label too long for a letter column fails the whole rebuild, which
    // then leaves the old letter rows as they were.
    // (Both scores are 50 now, which takes the fourth label.)
    EXPECT_THROW(rebuild(-1, {u("物理")}, {u("A"), u("B"), u("C"), u("十一个字的等级名称太长了"), u("E")}), DbError);
    EXPECT_EQ(exRows(), 2);
    EXPECT_EQ(exField(1, u("物理等级")), u("A"));
    // So does a subject that has no column.
    EXPECT_THROW(rebuild(-1, {u("书法")}), DbError);
    EXPECT_EQ(exRows(), 2);
}

TEST_F(LetterFixture, RanksOfTheWeightedLetterScore)
{
    // 等级成绩 95, 95, 90, 88, 88, 70; own-school flags 1, 1, 0, 1, 1, 0.
    const struct { int id, cls; double score; int benxiao; } rows[] = {
        {1, 1, 95, 1}, {2, 2, 95, 1}, {3, 1, 90, 0}, {4, 3, 88, 1}, {5, 2, 88, 1}, {6, 1, 70, 0},
    };
    for (const auto &r : rows)
        gDB.exec(QStringLiteral("INSERT INTO tHSRex (ID, Year, XueQi, TestT, Grade, cls, benxiao, [等级成绩]) "
                                "VALUES (?, ?, ?, ?, 1, ?, ?, ?)"),
                 {r.id, year, xueqi, testt, r.cls, r.benxiao, r.score});
    using Ranks = QList<QVariant>;
    const QVariant n;
    const struct {
        bool bulianxu;
        QVector<qint16> leftOut;
        int cls, scope;
        const char *field;
        Ranks expected; // ids 1 to 6; Null where the row is not ranked
    } cases[] = {
        {false, {0}, 0, 0, "等级名次", {1, 1, 2, 3, 3, 4}},
        {true, {0}, 0, 0, "等级名次", {1, 1, 3, 4, 4, 6}},
        {true, {2}, 0, 0, "等级名次", {1, n, 2, 3, n, 4}},
        {false, {0}, 0, 1, "等级名次", {1, 1, n, 2, 2, n}},
        {true, {0}, 0, 2, "等级名次", {n, n, 1, n, n, 2}},
        {true, {3}, 1, 0, "班级名次", {1, n, 2, n, n, 3}}, // a class ignores the left-out list
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(std::string(c.field) + (c.bulianxu ? " competition" : " dense") + " scope " + std::to_string(c.scope));
        gDB.exec(QStringLiteral("UPDATE tHSRex SET [等级名次]=NULL, [班级名次]=NULL"));
        (c.bulianxu ? rankHsrExBulianxu : rankHsrExLianxu)(
            exam(), {.scoreField = u("等级成绩"), .subjects = {}, .leftOutClasses = c.leftOut, .cls = c.cls,
                     .gradeRankField = u("等级名次"), .clsRankField = u("班级名次"), .totalsDone = true, .scope = c.scope});
        Ranks got;
        for (int id = 1; id <= 6; ++id)
            got << exField(id, u(c.field));
        for (int i = 0; i < 6; ++i)
            EXPECT_EQ(got[i].isNull() ? -1 : got[i].toInt(), c.expected[i].isNull() ? -1 : c.expected[i].toInt())
                << "ID " << i + 1;
    }
}
