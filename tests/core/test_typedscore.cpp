#include "ExamFixture.h"

#include "core/TypedScore.h"

using TypedScores = ExamFixture;

// Every grid that takes scores stores a typed one through this check.
TEST_F(TypedScores, ATypedScoreIsStoredOrRefusedByTheFullMark)
{
    gDB.exec(QStringLiteral("INSERT INTO tsubdim([Year],[Grade],[Subject],[Maxs]) VALUES (?,1,?,150)"),
             {year, QStringLiteral("数学")});
    const struct {
        const char *subject, *typed, *stored;
        bool refused;
    } cases[] = {
        {"数学", "150", "150", false},
        {"数学", "-150", "150", false},   // a minus sign is dropped before the check
        {"数学", "150.5", "0", true},
        {"数学", "缺考", "", false},       // no number: an empty cell, which no full mark refuses
        {"数学", "", "", false},
        {"政治", "100", "100", false},     // no limits row: the full mark is 100
        {"政治", "100.5", "0", true},
    };
    for (const auto &c : cases) {
        QVariant value = QString::fromUtf8(c.typed);
        const QString why = checkTypedScore(value, QString::fromUtf8(c.subject), year, grade);
        EXPECT_EQ(value.toString(), QString::fromUtf8(c.stored)) << c.subject << " " << c.typed;
        EXPECT_EQ(why, c.refused ? scoreAboveFullMarkMessage(QString::fromUtf8(c.subject)) : QString())
            << c.subject << " " << c.typed;
    }
    EXPECT_EQ(scoreAboveFullMarkMessage(QStringLiteral("政治")), QStringLiteral("您输入政治成绩大于政治的满分!"));
}
