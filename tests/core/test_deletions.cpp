#include "ExamFixture.h"
#include "core/Deletions.h"
#include "core/ExamKey.h"

namespace {

struct DeletionFixture : ExamFixture {
    const QString nextYear = u("2025~2026学年");

    void addRoll(int id, const QVariant &cls, const QString &inYear)
    {
        gDB.exec(QStringLiteral("INSERT INTO tXNCN (ID, Year, Grade, Cls, StName) VALUES (?, ?, 1, ?, ?)"),
                 {id, inYear, cls, u("学生%1").arg(id)});
    }
    void addScore(const QString &table, int id, const QString &inYear, const QString &term, const QString &type,
                  int gcode = 1)
    {
        gDB.exec(QStringLiteral("INSERT INTO %1 (ID, Year, XueQi, TestT, Grade, cls) VALUES (?, ?, ?, ?, ?, 1)")
                     .arg(quoteName(table)),
                 {id, inYear, term, type, gcode});
    }
    qint64 count(const QString &table, const QString &where = u("1"), const QVariantList &params = {})
    {
        return gDB.scalar(QStringLiteral("SELECT COUNT(*) FROM %1 WHERE %2").arg(quoteName(table), where), params)
            .toLongLong();
    }
};

} // namespace

TEST_F(DeletionFixture, ExamScoresOfOneGrade)
{
    // A grade name holding a double quote works like any other.
    gDB.exec(QStringLiteral("INSERT INTO tGrade (Grade) VALUES (?)"), {u("高\"一")});
    const int quoted = getGcode(u("高\"一"));
    for (int id = 1; id <= 3; ++id)
        addRow(id, id); // three classes of the exam
    addScore(u("tHSR"), 4, year, xueqi, testt, 2);      // another grade
    addScore(u("tHSR"), 5, year, u("下学期"), testt);   // another semester
    addScore(u("tHSR"), 6, nextYear, xueqi, testt);     // another year
    addScore(u("tHSR"), 7, year, xueqi, testt, quoted);
    addScore(u("tABSR"), 1, year, xueqi, testt);
    gDB.exec(QStringLiteral("INSERT INTO tHSRex (ID, Year, XueQi, TestT, Grade) VALUES (1, ?, ?, ?, 1)"),
             {year, xueqi, testt});

    EXPECT_TRUE(delTesttScores(year, grade, xueqi, testt));
    EXPECT_EQ(count(u("tHSR")), 4);
    EXPECT_EQ(count(u("tHSR"), u("Grade=1 AND Year=? AND XueQi=? AND TestT=?"), {year, xueqi, testt}), 0);
    EXPECT_EQ(count(u("tABSR")), 1);
    EXPECT_EQ(count(u("tHSRex")), 1);
    EXPECT_FALSE(delTesttScores(year, grade, xueqi, testt));
    EXPECT_FALSE(delTesttScores(year, u("无此年级"), xueqi, testt));

    EXPECT_TRUE(delTesttScores(year, u("高\"一"), xueqi, testt));
    EXPECT_EQ(count(u("tHSR")), 3);
}

TEST_F(DeletionFixture, StudentsOutsideKeptClasses)
{
    // Classes 1 to 4 and 7, a row without a class, and student 2 also in the
    // next year's roll. Every student has a record, scores of two years and
    // a two-paper row.
    const QVariant classes[] = {1, 2, 3, 4, 7, QVariant()};
    for (int id = 1; id <= 6; ++id) {
        addRoll(id, classes[id - 1], year);
        gDB.exec(QStringLiteral("INSERT INTO tStu (Id, StName) VALUES (?, ?)"), {id, u("学生%1").arg(id)});
        addScore(u("tHSR"), id, year, xueqi, testt);
        addScore(u("tHSR"), id, nextYear, xueqi, testt);
        addScore(u("tABSR"), id, year, xueqi, testt);
        gDB.exec(QStringLiteral("INSERT INTO tHSRex (ID, Year, XueQi, TestT, Grade) VALUES (?, ?, ?, ?, 1)"),
                 {id, year, xueqi, testt});
    }
    addRoll(2, 5, nextYear);

    const struct {
        QVector<qint16> kept;
        bool result;
        QList<int> gone; // students deleted by this call
    } cases[] = {
        {{1, 3, 3}, true, {2, 4, 5}},
        {{1, 3}, false, {}},          // nobody left outside
        {{0}, true, {1, 3}},          // (0): every class but 0 goes; the row without a class stays
    };
    QList<int> goneSoFar;
    for (const auto &c : cases) {
        EXPECT_EQ(delStsOutsideCls(year, grade, c.kept), c.result);
        goneSoFar << c.gone;
        for (int id = 1; id <= 6; ++id) {
            SCOPED_TRACE(id);
            const qint64 expected = goneSoFar.contains(id) ? 0 : 1;
            EXPECT_EQ(count(u("tStu"), u("Id=?"), {id}), expected);
            EXPECT_EQ(count(u("tHSR"), u("ID=?"), {id}), 2 * expected); // both years
            EXPECT_EQ(count(u("tABSR"), u("ID=?"), {id}), expected);
            EXPECT_EQ(count(u("tXNCN"), u("ID=? AND Year=?"), {id, year}), expected);
            EXPECT_EQ(count(u("tHSRex"), u("ID=?"), {id}), 1); // letter rows stay
        }
    }
    EXPECT_EQ(count(u("tXNCN"), u("ID=2 AND Year=?"), {nextYear}), 1);

    EXPECT_THROW(delStsOutsideCls(year, grade, {}), DbError);
    EXPECT_EQ(count(u("tXNCN")), 2);
}
