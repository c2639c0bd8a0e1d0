#include "SheetFixture.h"

#include "sheet/ScoreGridWrites.h"
#include "sheet/ScoreRules.h"
#include "sheet/StudentRecords.h"

TEST(ScoreRules, TypingKeepsNumbersOnly)
{
    const struct {
        const char *typed, *kept;
    } cases[] = {
        {"8", "8"},
        {"8a", "8"},             // a letter after a number: the number stays
        {"a", ""},               // one character that is no number empties the cell
        {"-", ""},               // so does a minus sign typed first
        {"ab", "0"},             // a longer text without a leading number gives 0
        {"12.5x", "12.5"},
        {"95.", "95."},          // a decimal point may be typed on
        {"12345678901", "1234567890"}, // a number is cut to ten characters
        {"", ""},
    };
    for (const auto &c : cases) {
        QString t = QString::fromUtf8(c.typed);
        filterNumCellText(t);
        EXPECT_EQ(t, QString::fromUtf8(c.kept)) << c.typed;
    }
}

TEST(ScoreRules, AStoredScoreIsANumberOrNothing)
{
    const struct {
        const char *typed, *stored;
    } cases[] = {
        {"85", "85"}, {"-85", "85"}, {"85.50", "85.5"}, {" 90 ", "90"}, {"缺考", ""}, {"", ""}, {"8a", ""},
    };
    for (const auto &c : cases)
        EXPECT_EQ(scoreCellValue(QString::fromUtf8(c.typed)), QString::fromUtf8(c.stored)) << c.typed;
}

TEST(ScoreRules, TheDeleteQuestionNamesWhatTheRowHolds)
{
    EXPECT_EQ(delRecordQuestion(u("3"), u("12"), u("王明")), u("您确定要删除\"3班12号王明\"的本次考试成绩和本学年的学籍记录吗?"));
    EXPECT_EQ(delRecordQuestion(QString(), QString(), u("王明")), u("您确定要删除\"王明\"的本次考试成绩和本学年的学籍记录吗?"));
}

using FullMarks = SheetFixture;

TEST_F(FullMarks, AScoreUpToTheFullMarkPasses)
{
    const QString grade = u("初一年");
    gDB.exec(u("UPDATE tsubdim SET Maxs=150 WHERE Year=? AND Grade=1 AND Subject='数学'"), {year});
    gDB.exec(u("DELETE FROM tsubdim WHERE Year=? AND Grade=1 AND Subject='政治'"), {year});
    const struct {
        float score;
        const char *subject;
        bool within;
    } cases[] = {
        {150, "数学", true},
        {150.5f, "数学", false},
        {0, "数学", true},
        {100, "政治", true},    // no limits row: the full mark is 100
        {100.5f, "政治", false},
    };
    for (const auto &c : cases)
        EXPECT_EQ(isWithinMaxs(c.score, u(c.subject), year, grade), c.within) << c.subject << " " << c.score;
    EXPECT_EQ(scoreAboveFullMarkMessage(u("数学")), u("您输入数学成绩大于数学的满分!"));
}

// A long list of cells is cut so that its message box fits the screen.
TEST(ScoreRules, ALongListOfCellsSaysHowManyThereAre)
{
    QStringList cells;
    for (int i = 1; i <= 21; ++i)
        cells << QStringLiteral("1班 %1号 某 语文").arg(i);
    EXPECT_EQ(aboveFullMarkListMessage(cells.mid(0, 20)),
              QStringLiteral("以下成绩大于满分,没有改动:\r\n") + cells.mid(0, 20).join(QStringLiteral("\r\n")));
    const QString cut = lockedListMessage(cells);
    EXPECT_EQ(cut, QStringLiteral("以下单元格所在的列已锁定,没有改动:\r\n") + cells.mid(0, 20).join(QStringLiteral("\r\n"))
                       + QStringLiteral("\r\n……共21个单元格"));
}
