/*
 * Exercises the functions that keep and read the reference data behind scores: bands, level names,
 * the subjects of the two totals, the total's row in tsubdim and grade names. Writers are checked
 * by reading their tables back through gDB with plain SQL, so the stored state itself is compared.
 * Readers get rows inserted by hand and are judged by what they leave in the caller's variables,
 * which start with old values to show whether these are kept or replaced. Within a test the steps
 * share one database, so later expectations build on earlier calls.
 */
#include "ExamFixture.h"

#include "core/References.h"
#include "db/CreateDB.h"
#include "db/Globals.h"
#include "db/ScoreSchema.h"

#include <ostream>
#include <utility>
#include <vector>

namespace {

using Bands = std::vector<std::pair<double, double>>;

class ReferencesTest : public ExamFixture {
protected:

    // Reads in Id order, so a comparison also checks the order in which the bands were written. A
    // Null bound would come back as 0.
    static Bands storedBands(const QString &table)
    {
        Bands out;
        // The table name is joined into the text because SQL cannot bind a name as a parameter.
        for (const QVariantList &r : gDB.rows(QStringLiteral("SELECT StartS, EndS FROM ") + table
                                              + QStringLiteral(" ORDER BY Id")))
            out.emplace_back(r.value(0).toDouble(), r.value(1).toDouble());
        return out;
    }
    // Ordered by code, which lines the names up with the four arguments of saveABCDENames.
    static QStringList levelNames()
    {
        QStringList out;
        for (const QVariantList &r : gDB.rows(QStringLiteral("SELECT Name FROM tABCDETable ORDER BY code")))
            out << r.value(0).toString();
        return out;
    }

};

// Bands from (first start, count), 20 points apart, each 19 wide.
Bands twentyWide(double first, int count)
{
    // Halves and whole numbers are exact in binary, so the bands can be compared with plain
    // equality, 10.5 included.
    Bands out;
    for (int i = 0; i < count; ++i)
        out.emplace_back(first + 20 * i, first + 20 * i + 19);
    return out;
}

} // namespace

TEST_F(ReferencesTest, RebuildShuduanWritesBandsBelowTheMaximumLowestFirst)
{
    struct Case {
        float maximum;
        Bands expected;
    };
    // The top band starts 20 below the maximum and the rest step down from there: 750 gives
    // 730-749 first and stops at 550-569, the tenth.
    const Case cases[] = {
        {150.0f, twentyWide(10, 7)},   // 10-29 .. 130-149
        {150.5f, twentyWide(10.5, 7)}, // the fraction is kept
        {750.0f, twentyWide(550, 10)}, // at most ten bands
        {100.0f, twentyWide(20, 4)},   // the band starting at 0 is left out
        {20.0f, {}},
        {0.0f, {}},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.maximum);
        // A leftover band stands in the table before each call, so even the cases expecting no
        // bands prove that the old rows are cleared.
        gDB.exec(QStringLiteral("INSERT INTO tZFFenShuduan(StartS, EndS) VALUES(1, 2)"));
        rebuildShuduan(c.maximum, false);
        EXPECT_EQ(storedBands(QStringLiteral("tZFFenShuduan")), c.expected);
    }
    // The single-subject bands live in their own table.
    EXPECT_TRUE(storedBands(QStringLiteral("tSinSubShuduan")).empty());
    rebuildShuduan(100.0f, true);
    EXPECT_EQ(storedBands(QStringLiteral("tSinSubShuduan")), twentyWide(20, 4));
    // Holds because the last case above, maximum 0, left this table empty; a case with bands
    // placed last would break it.
    EXPECT_TRUE(storedBands(QStringLiteral("tZFFenShuduan")).empty());
}

TEST_F(ReferencesTest, SaveABCDENamesRenamesOnlyTheLevelsGiven)
{
    // An empty name means no change, so the second and fourth levels keep the names they had. The
    // quote must be stored as it is.
    saveABCDENames(QStringLiteral("A\"等"), QString(), QStringLiteral("C等"), QString());
    EXPECT_EQ(levelNames(), (QStringList{QStringLiteral("A\"等"), QStringLiteral("良好"),
                                         QStringLiteral("C等"), QStringLiteral("低分")}));

    // A name too long for the table renames none of the four.
    EXPECT_THROW(saveABCDENames(QStringLiteral("甲"), QString(31, QLatin1Char('x')), QString(), QString()),
                 DbError);
    // The first name was valid in the failed call, so finding the old one shows that nothing was
    // written before the error.
    EXPECT_EQ(levelNames().first(), QStringLiteral("A\"等"));
}

// The return value tells whether the grade has a row, not whether both totals are filled: grade 2
// returns true with one of them Null.
TEST_F(ReferencesTest, GetZFOneTwoSubsFillsOnlyTheTotalsThatHoldSubjects)
{
    // Grade 1 = 初一年 has both totals; grade 2 = 初二年 only the first.
    gDB.exec(QStringLiteral("INSERT INTO ZFOT(Grade, 总分一, 总分二) VALUES(1, ?, ?)"),
             {QStringLiteral("语文+数学"), QStringLiteral("物理+化学")});
    gDB.exec(QStringLiteral("INSERT INTO ZFOT(Grade, 总分一) VALUES(2, ?)"), {QStringLiteral("英语")});

    struct Case {
        const char *grade;
        bool found;
        const char *zf1;
        const char *zf2;
    };
    const Case cases[] = {
        {"初一年", true, "语文+数学", "物理+化学"},
        {"初二年", true, "英语", "旧二"}, // a Null total keeps the caller's text
        {"初三年", false, "旧一", "旧二"}, // no row
        {"没有的年级", false, "旧一", "旧二"},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.grade);
        // Set afresh for each case, or texts filled in by an earlier grade would pass for kept
        // ones.
        QString zf1 = QStringLiteral("旧一"), zf2 = QStringLiteral("旧二");
        EXPECT_EQ(getZFOneTwoSubs(zf1, zf2, QString::fromUtf8(c.grade)), c.found);
        EXPECT_EQ(zf1, QString::fromUtf8(c.zf1));
        EXPECT_EQ(zf2, QString::fromUtf8(c.zf2));
    }
}

TEST_F(ReferencesTest, SaveZongFenDimKeepsOneTotalRowPerYearAndGrade)
{
    const QString year = QStringLiteral("2030\"届");
    const QString select = QStringLiteral("SELECT Maxs, Es, liang, Jige, lowS, discount, Subcode FROM tsubdim "
                                          "WHERE year=? AND Grade=? AND Subject='总分'");
    // An existing row with its own coefficient and code is overwritten.
    gDB.exec(QStringLiteral("INSERT INTO tsubdim(Subject, year, Grade, discount, Subcode, Maxs) "
                            "VALUES('总分', ?, 5, 0.5, 7, 1)"),
             {year});

    // The five numbers land in Maxs, Es, liang, Jige and lowS in that order. The second call
    // differs in each, so the row must show the later save.
    saveZongFenDim(year, QStringLiteral("高一年"), 750, 600, 500, 450, 300);
    saveZongFenDim(year, QStringLiteral("高一年"), 700, 650.5f, 550, 420, 280);
    auto rows = gDB.rows(select, {year, 5});
    ASSERT_EQ(rows.size(), 1u);
    // The inserted 0.5 and 7 have become 1 and -1: saving resets discount and Subcode as well as
    // the five numbers.
    EXPECT_EQ(rows[0], (QVariantList{700.0, 650.5, 550.0, 420.0, 280.0, 1.0, -1}));

    // No row yet: one is added for that grade alone.
    saveZongFenDim(year, QStringLiteral("高二年"), 100, 90, 80, 60, 20);
    rows = gDB.rows(select, {year, 6});
    ASSERT_EQ(rows.size(), 1u);
    EXPECT_EQ(rows[0], (QVariantList{100.0, 90.0, 80.0, 60.0, 20.0, 1.0, -1}));
    EXPECT_EQ(gDB.rows(select, {year, 5}).size(), 1u);
}

TEST_F(ReferencesTest, GetGradeNameFallsBackToTheWholeSchool)
{
    // Codes 0 and 99 have no grade of their own and give the name for the whole school.
    const std::pair<int, const char *> cases[] = {{1, "初一年"}, {12, "高三理"}, {0, "全校"}, {99, "全校"}};
    for (const auto &[code, name] : cases)
        EXPECT_EQ(getGradeName(code), QString::fromUtf8(name)) << code;
}

TEST_F(ReferencesTest, GetSinSubShuduanExListsTheLatestBandFirst)
{
    const QString insert = QStringLiteral("INSERT INTO tSinSubShuduanEx(Subject, StartS, EndS) VALUES(?,?,?)");
    gDB.exec(insert, {QStringLiteral("数学"), 90, 100});
    gDB.exec(insert, {QStringLiteral("语文"), 1, 2});
    gDB.exec(insert, {QStringLiteral("数学"), 80, 89});
    gDB.exec(QStringLiteral("INSERT INTO tSinSubShuduanEx(Subject, EndS) VALUES(?, 59.5)"), {QStringLiteral("物\"理")});

    // Starts with a band that belongs to no subject, so the result must replace the contents and
    // not add to them.
    QVector<std::pair<float, float>> bands{{7, 7}};
    getSinSubShuduanEx(QStringLiteral("数学"), bands);
    // The order follows insertion, not score: 80-89 was added after 90-100 and so comes first.
    EXPECT_EQ(bands, (QVector<std::pair<float, float>>{{80, 89}, {90, 100}}));

    // A missing start stays 0.
    getSinSubShuduanEx(QStringLiteral("物\"理"), bands);
    EXPECT_EQ(bands, (QVector<std::pair<float, float>>{{0, 59.5f}}));

    // A subject without bands gets the eight defaults, highest first.
    getSinSubShuduanEx(QStringLiteral("英语"), bands);
    EXPECT_EQ(bands, (QVector<std::pair<float, float>>{{90, 100},
                                                       {80, 89.9f},
                                                       {70, 79.9f},
                                                       {60, 69.9f},
                                                       {50, 59.9f},
                                                       {40, 49.9f},
                                                       {30, 39.9f},
                                                       {20, 29.9f}}));
}
