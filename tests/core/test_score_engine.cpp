// The engine of totals and ranks: one arithmetic for every total, one
// ranker for every rank, and a stored ranking that agrees with the ranks
// computed in memory.
#include "ExamFixture.h"
#include "core/Ranking.h"
#include "core/ScoreEngine.h"
#include "core/ScoreText.h"
#include "core/StoreColumns.h"
#include "core/Totals.h"

#include <cstring>

namespace {
quint32 bitsOf(float f)
{
    quint32 b;
    std::memcpy(&b, &f, sizeof b);
    return b;
}
} // namespace

TEST(ScoreEngineArithmetic, EachAdditionIsHeldInSinglePrecision)
{
    // The weighted scores are worked out in double and the running total is
    // rounded to single after each addition, as the stored field holds it.
    const float total = addToTotal(addToTotal(addToTotal(0, 14.3, 1.2f), 109, 0.7f), 45.9, 0.6f);
    float expected = float(14.3 * double(1.2f));
    expected = float(double(expected) + 109 * double(0.7f));
    expected = float(double(expected) + 45.9 * double(0.6f));
    EXPECT_EQ(bitsOf(total), bitsOf(expected));
    EXPECT_EQ(total, 121.0f);
    // Rounding each weighted score to single before adding it, as one of
    // the old sums did, gives another total: 120.999992.
    float other = 0;
    other += float(14.3 * double(1.2f));
    other += float(109 * double(0.7f));
    other += float(45.9 * double(0.6f));
    EXPECT_NE(bitsOf(total), bitsOf(other));
}

struct ScoreEngine : ExamFixture {
    // Seven students in three classes: benxiao 1, 1, Null, 0, 1, 0, 1;
    // row 7 has no class.
    void SetUp() override
    {
        ExamFixture::SetUp();
        struct S { int id, cls; const char *yw, *sx, *yy; QVariant bx; };
        const S rows[] = {
            {1, 1, "14.3", "109", "45.9", 1},  {2, 1, "90", "95", " ", 1},     {3, 1, "80", "", nullptr, QVariant()},
            {4, 2, "100", "100", "20", 0},     {5, 2, "缺考", "70", "5", 1},   {6, 2, nullptr, nullptr, nullptr, 0},
            {7, 0, "60", "60", "60", 1},
        };
        for (const S &s : rows) {
            QVariantMap f;
            auto put = [&](const char *name, const char *v) {
                f[u(name)] = v ? QVariant(QString::fromUtf8(v)) : QVariant();
            };
            put("语文", s.yw);
            put("数学", s.sx);
            put("英语", s.yy);
            f[u("benXiao")] = s.bx;
            addRow(s.id, s.cls, f);
        }
    }
    const QStringList subjects = {u("语文"), u("数学"), u("英语")};
};

TEST_F(ScoreEngine, StoredAndWorkingTotalsAreOneArithmetic)
{
    const float factors[] = {1.2f, 0.7f, 0.6f};
    for (int k = 0; k < 3; ++k)
        gDB.exec(u("UPDATE tsubdim SET discount=? WHERE Subject=? AND Year=? AND Grade=1"),
                 {double(factors[k]), subjects[k], year});
    const TotalTerms terms = TotalTerms::of(year, grade, QStringList(subjects) << u("总分") << QString(), true);
    ASSERT_EQ(terms.subjects, subjects); // the total field and the empty name are no subject
    ASSERT_EQ(terms.factors, std::vector<float>(std::begin(factors), std::end(factors)));

    const ExamScores rows(exam(), subjects);
    const auto totals = rows.totals(terms);
    calcZongFen(exam(), u("总分"), subjects, {.withCoefficient = true, .stream = std::nullopt});
    for (size_t i = 0; i < rows.size(); ++i)
        EXPECT_EQ(bitsOf(fieldOf(int(i) + 1, u("总分")).toFloat()), bitsOf(*totals[i])) << "row " << i + 1;
    // 14.3×1.2 + 109×0.7 + 45.9×0.6 as the arithmetic has it; a blank adds
    // nothing, "缺考" reads 0, a row without any score totals 0.
    EXPECT_EQ(bitsOf(*totals[0]), bitsOf(addToTotal(addToTotal(addToTotal(0, 14.3, 1.2f), 109, 0.7f), 45.9, 0.6f)));
    EXPECT_FLOAT_EQ(*totals[1], addToTotal(addToTotal(0, 90, 1.2f), 95, 0.7f));
    EXPECT_FLOAT_EQ(*totals[4], addToTotal(addToTotal(0, 70, 0.7f), 5, 0.6f));
    EXPECT_EQ(*totals[5], 0.0f);
}

TEST_F(ScoreEngine, StoredRanksAreTheEnginesRanksInEveryScopeAndStyle)
{
    // Plain totals: 169.2, 185, 80, 220, 75, 0, 180 (no class).
    calcZongFen(exam(), u("总分"), subjects);
    const ExamScores rows(exam(), QStringList{u("总分")});
    std::vector<std::optional<float>> totals;
    for (size_t i = 0; i < rows.size(); ++i)
        totals.push_back(float(*rows.score(i, 0)));
    struct Case { QVector<qint16> leftOut; int scope; };
    const Case cases[] = {{{0}, 0}, {{0}, 1}, {{0}, 2}, {{0, 2}, 0}, {{}, 0}};
    for (const Case &c : cases)
        for (RankStyle style : {RankStyle::Competition, RankStyle::Dense}) {
            SCOPED_TRACE(testing::Message() << "scope " << c.scope << " left out " << c.leftOut.size()
                                            << " style " << int(style));
            gDB.exec(u("UPDATE tHSR SET 年段名次=NULL, 班级名次=NULL"));
            calcMingci(style, exam(), {.scoreField = u("总分"), .subjects = subjects, .leftOutClasses = c.leftOut,
                                       .cls = 0, .gradeRankField = u("年段名次"), .clsRankField = {}, .totalsDone = true,
                                       .scope = c.scope});
            for (int cls = 1; cls <= 2; ++cls)
                calcMingci(style, exam(), {.scoreField = u("总分"), .subjects = subjects, .leftOutClasses = c.leftOut,
                                           .cls = cls, .gradeRankField = {}, .clsRankField = u("班级名次"),
                                           .totalsDone = true, .scope = c.scope});
            const auto grade = ranksOf(rows, totals, RankScope::ofGrade(c.leftOut, c.scope), style);
            const auto classes = classRanksOf(rows, totals, c.scope, style);
            for (size_t i = 0; i < rows.size(); ++i) {
                const QVariant g = fieldOf(int(i) + 1, u("年段名次")), k = fieldOf(int(i) + 1, u("班级名次"));
                EXPECT_EQ(g.isNull() ? std::optional<qint32>() : std::optional<qint32>(g.toInt()), grade[i]) << i + 1;
                EXPECT_EQ(k.isNull() ? std::optional<qint32>() : std::optional<qint32>(k.toInt()), classes[i]) << i + 1;
            }
        }
    // Spot values: own school, competition: 185, 169.2, 80 (Null mark out), 75.
    const auto own = ranksOf(rows, totals, RankScope::ofGrade({0}, 1), RankStyle::Competition);
    EXPECT_EQ(own, (std::vector<std::optional<qint32>>{2, 1, std::nullopt, std::nullopt, 3, std::nullopt, std::nullopt}));
}

TEST_F(ScoreEngine, TheStoreStepWritesOnlyWhatItIsGiven)
{
    const ExamScores rows(exam(), subjects);
    const auto totals = rows.totals(TotalTerms::plain(subjects));
    const auto ranks = ranksOf(rows, totals, RankScope::ofClass(2, 0), RankStyle::Competition);
    gDB.exec(u("UPDATE tHSR SET 班级名次=99"));
    storeColumn(u("tHSR"), rows.rowid, u("班级名次"), asStored(ranks), true);
    for (int id = 1; id <= 7; ++id) {
        const int expected = id == 4 ? 1 : id == 5 ? 2 : id == 6 ? 3 : 99;
        EXPECT_EQ(fieldOf(id, u("班级名次")).toInt(), expected) << id;
    }
    EXPECT_THROW(storeColumn(u("tHSR"), rows.rowid, u("无此字段"), asStored(ranks)), DbError);
}

TEST_F(ScoreEngine, SeveralFieldsAreStoredTogetherAsEachAloneWould)
{
    // Each row is written once with the fields it is given: a field given
    // none keeps its value with onlyValues and is cleared without; a row
    // past the values given is not touched.
    const ExamScores rows(exam(), subjects);
    const QStringList fields{u("班级名次"), u("年段名次")};
    const std::vector<std::vector<QVariant>> values{{1, QVariant(), 3, QVariant(), 5},
                                                    {QVariant(), 2, 4, QVariant(), 6, 7}};
    for (const bool onlyValues : {true, false}) {
        SCOPED_TRACE(onlyValues);
        gDB.exec(u("UPDATE tHSR SET 班级名次=99, 年段名次=99"));
        storeColumns(u("tHSR"), rows.rowid, fields, values, onlyValues);
        for (size_t i = 0; i < rows.size(); ++i)
            for (size_t k = 0; k < 2; ++k) {
                const QVariant stored = fieldOf(int(i) + 1, fields[qsizetype(k)]);
                const bool past = i >= values[k].size();
                const QVariant expected = past                    ? QVariant(99)
                                          : values[k][i].isNull() ? (onlyValues ? QVariant(99) : QVariant())
                                                                  : values[k][i];
                EXPECT_EQ(stored.isNull(), expected.isNull()) << "row " << i + 1 << " field " << k;
                if (!expected.isNull()) {
                    EXPECT_EQ(stored.toInt(), expected.toInt()) << "row " << i + 1 << " field " << k;
                }
            }
    }
    EXPECT_THROW(storeColumns(u("tHSR"), rows.rowid, fields, {values[0]}), DbError);
}

TEST_F(ExamFixture, ExamScoresReadEveryStoredTextAsTheScoreReader)
{
    // Plain digits are read from the stored bytes; every other text goes
    // through the general reader. Both must give what it gives.
    const char *texts[] = {"85",   "92.5", "0.1",  "085",        "85.",       ".5",           ".",   "1.2.3", " 85",
                           "85 ",  "85分", "缺考", "",           "   ",       "\xe3\x80\x80", "1e2", "-5",    "+5",
                           "&H10", "１２", "9.",   "1234567.25", "00000000.5"};
    int id = 0;
    for (const char *t : texts)
        addRow(++id, 1, {{u("语文"), QString::fromUtf8(t)}});
    addRow(++id, 1, {{u("语文"), QVariant()}});
    const ExamScores rows(exam(), {u("语文")});
    ASSERT_EQ(rows.size(), std::size(texts) + 1);
    for (size_t i = 0; i < std::size(texts); ++i) {
        const QString text = QString::fromUtf8(texts[i]);
        const std::optional<double> expected = hasScore(text) ? std::optional<double>(scoreValue(text)) : std::nullopt;
        EXPECT_EQ(rows.score(i, 0), expected) << '"' << texts[i] << '"';
    }
    EXPECT_EQ(rows.score(std::size(texts), 0), std::nullopt); // Null
}
