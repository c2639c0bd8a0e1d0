// The rows held in memory never outlive a change of the data.

#include "core/ExamFixture.h"
#include "FixtureKey.h"
#include "reports/framework/StatsCounts.h"
#include "reports/framework/StatsData.h"
#include "reports/framework/StatsExtremes.h"

namespace {
struct StatsData : ExamFixture {};
} // namespace

TEST_F(StatsData, FiguresFollowEveryChange)
{
    const qint64 row = addRow(1, 1, {{u("语文"), u("80")}});
    const Exam e = exam();
    EXPECT_EQ(sumSubScores(e, 1, u("语文")), 80.0f);

    gDB.exec(QStringLiteral("UPDATE tHSR SET [语文]='90' WHERE rowid=?"), {row});
    EXPECT_EQ(sumSubScores(e, 1, u("语文")), 90.0f);

    // Read inside a unit that is then undone: the undone value is gone.
    {
        Transaction t(gDB);
        gDB.exec(QStringLiteral("UPDATE tHSR SET [语文]='10' WHERE rowid=?"), {row});
        EXPECT_EQ(sumSubScores(e, 1, u("语文")), 10.0f);
    }
    {
        Transaction t(gDB); // the same depth again, nothing written
        EXPECT_EQ(sumSubScores(e, 1, u("语文")), 90.0f);
    }

    // Another program's commit.
    {
        Database other;
        other.open(gDB.path(), FixtureKey::key());
        other.exec(QStringLiteral("UPDATE tHSR SET [语文]='70', [blnTongji]=1"));
        other.exec(QStringLiteral("INSERT INTO tHSR([ID],[Year],[XueQi],[TestT],[Grade],[cls],[语文]) VALUES (2,?,?,?,1,1,'5')"),
                   {year, xueqi, testt});
    }
    EXPECT_EQ(sumSubScores(e, 1, u("语文")), 75.0f);
    EXPECT_EQ(countTongjiStudents(e, 1, QString()), 2);

    // Inside units, which no other program writes in; but it may between two.
    {
        Transaction t(gDB);
        EXPECT_EQ(sumSubScores(e, 1, u("语文")), 75.0f);
        t.commit();
    }
    {
        Database other;
        other.open(gDB.path(), FixtureKey::key());
        other.exec(QStringLiteral("UPDATE tHSR SET [语文]='60' WHERE ID=1"));
    }
    {
        Transaction t(gDB);
        EXPECT_EQ(sumSubScores(e, 1, u("语文")), 65.0f);
        t.commit();
    }

    // Reopened.
    gDB.close();
    {
        Database other;
        other.open(folder.file(QStringLiteral("test.mdb")), FixtureKey::key());
        other.exec(QStringLiteral("DELETE FROM tHSR WHERE ID=2"));
    }
    gDB.open(folder.file(QStringLiteral("test.mdb")), FixtureKey::key());
    EXPECT_EQ(sumSubScores(e, 1, u("语文")), 60.0f);
}

TEST_F(StatsData, AWorkingFieldStandsInForTheStoredOne)
{
    const qint64 a = addRow(1, 1, {{u("总分"), 300}, {u("年段名次"), 2}});
    const qint64 b = addRow(2, 1, {{u("总分"), 400}, {u("年段名次"), 1}});
    addRow(3, 2, {{u("总分"), 500}, {u("年段名次"), 3}});
    const Exam e = exam();
    {
        stats::WorkingField total(e, u("总分"), {{a, 250.0f}, {b, std::nullopt}});
        EXPECT_EQ(sumSubScores(e, 1, u("总分")), 250.0f);
        EXPECT_EQ(countScoredStudents(e, 1, u("总分")), 1);
        EXPECT_EQ(getMaxScoreExcl(e, u("总分"), {0}), 250.0f); // the row not given holds no value
    }
    EXPECT_EQ(sumSubScores(e, 1, u("总分")), 700.0f);
    EXPECT_EQ(getMaxScoreExcl(e, u("总分"), {0}), 500.0f);
    EXPECT_EQ(gDB.scalar(QStringLiteral("SELECT SUM([总分]) FROM tHSR")).toDouble(), 1200.0);
}
