/*
 * Checks that a promotion replaces the destination's roll in tXNCN with the source year's
 * students, keeps the replaced rows in backUptXNCN, and that a restore brings them back. Each test
 * seeds the two tables directly, calls shengjiXncn or restoreXncn, and compares rows as the
 * ID:cls:num strings that roll() returns. Both calls return false and leave the tables alone when
 * there is nothing to copy.
 */
#include "DivisionFixture.h"

namespace {

using Promotion = DivisionFixture;

TEST_F(Promotion, ReplacesTheDestinationAndRestoreBringsItBack)
{
    const int sg = getGcode(souGrade);
    for (int id = 1; id <= 3; ++id)
        insert(QStringLiteral("tXNCN"), {{"Year", souYear}, {"Grade", sg}, {"ID", id}, {"cls", id}, {"num", 10 + id},
                                         {"jisu", 1}, {"xpAddress", QStringLiteral("p%1").arg(id)}});
    addRoll(8, {{"cls", 1}, {"num", 1}});
    addRoll(9, {{"cls", 2}, {"num", 1}});
    // This older backup row has to go: a promotion onto a filled roll replaces the backup instead
    // of adding to it.
    insert(QStringLiteral("backUptXNCN"), {{"Year", year}, {"Grade", g}, {"ID", 77}});

    ASSERT_TRUE(shengjiXncn(year, grade, souYear, souGrade));
    EXPECT_EQ(roll(), QStringList({"1:1:11", "2:2:12", "3:3:13"}));
    EXPECT_EQ(gDB.scalar(QStringLiteral("SELECT COUNT(*) FROM [tXNCN] WHERE [Year]=? AND [jisu]=1 AND "
                                        "[xpAddress] LIKE 'p%'"),
                         {year})
                  .toInt(),
              3);
    EXPECT_EQ(roll(QStringLiteral("backUptXNCN")), QStringList({"8:1:1", "9:2:1"}));
    // The source stays.
    EXPECT_EQ(gDB.scalar(QStringLiteral("SELECT COUNT(*) FROM [tXNCN] WHERE [Year]=?"), {souYear}).toInt(), 3);

    // The same promotion again never doubles the students.
    ASSERT_TRUE(shengjiXncn(year, grade, souYear, souGrade));
    // The second run backs up the first run's result, so students 8 and 9 are now gone from both
    // tables.
    EXPECT_EQ(roll().size(), 3);
    EXPECT_EQ(roll(QStringLiteral("backUptXNCN")), QStringList({"1:1:11", "2:2:12", "3:3:13"}));

    // Restore twice: the backup stays.
    gDB.exec(QStringLiteral("UPDATE [backUptXNCN] SET [ID]=[ID]+7, [cls]=[cls]+7"));
    // The shift by 7 sets the backup apart from the roll: 1:1:11 becomes 8:8:11, so a restore that
    // did nothing would fail.
    ASSERT_TRUE(restoreXncn(year, grade, year, grade));
    const QStringList restored = roll();
    EXPECT_EQ(restored, QStringList({"8:8:11", "9:9:12", "10:10:13"}));
    // A stray student the second restore has to remove.
    addRoll(99);
    ASSERT_TRUE(restoreXncn(year, grade, year, grade));
    EXPECT_EQ(roll(), restored);
    EXPECT_EQ(roll(QStringLiteral("backUptXNCN")), restored);
}

TEST_F(Promotion, AnEmptySourceOrBackupChangesNothing)
{
    addRoll(8, {{"cls", 1}, {"num", 1}});
    EXPECT_FALSE(shengjiXncn(year, grade, souYear, souGrade));
    EXPECT_FALSE(restoreXncn(year, grade, year, grade));
    EXPECT_EQ(roll(), QStringList{"8:1:1"});
    EXPECT_TRUE(roll(QStringLiteral("backUptXNCN")).isEmpty());
}

TEST_F(Promotion, IntoAnEmptyRollTheOlderBackupStays)
{
    const int sg = getGcode(souGrade);
    insert(QStringLiteral("tXNCN"), {{"Year", souYear}, {"Grade", sg}, {"ID", 1}, {"cls", 1}});
    insert(QStringLiteral("backUptXNCN"), {{"Year", year}, {"Grade", g}, {"ID", 77}, {"cls", 5}});
    ASSERT_TRUE(shengjiXncn(year, grade, souYear, souGrade));
    // There was no roll to save, so the old backup was not replaced. The row was stored without
    // num, hence nothing after the last colon.
    EXPECT_EQ(roll(QStringLiteral("backUptXNCN")), QStringList{"77:5:"});
    ASSERT_TRUE(restoreXncn(year, grade, year, grade));
    EXPECT_EQ(roll(), QStringList{"77:5:"});
}

} // namespace
