#include "ExamFixture.h"
#include "core/ScoreError.h"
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

    EXPECT_TRUE(delTesttScores(exam()));
    EXPECT_EQ(count(u("tHSR")), 4);
    EXPECT_EQ(count(u("tHSR"), u("Grade=1 AND Year=? AND XueQi=? AND TestT=?"), {year, xueqi, testt}), 0);
    EXPECT_EQ(count(u("tABSR")), 1);
    EXPECT_EQ(count(u("tHSRex")), 1);
    EXPECT_FALSE(delTesttScores(exam()));
    EXPECT_FALSE(delTesttScores(Exam::of(year, xueqi, testt, u("无此年级"))));

    EXPECT_TRUE(delTesttScores(Exam::of(year, xueqi, testt, u("高\"一"))));
    EXPECT_EQ(count(u("tHSR")), 3);
}

TEST_F(DeletionFixture, StudentsOutsideKeptClasses)
{
    // This year's roll: students 1 to 7 in classes 1, 2, 3, 4, 7, none and
    // 2; student 8 twice, in classes 2 and 3. Each has a record, a score, a
    // two-paper and a letter row of this year's grade. Elsewhere: student 2
    // in next year's roll and scores, student 4 in next year's scores only,
    // student 5 in another grade's scores of this year.
    const QVariant classes[] = {1, 2, 3, 4, 7, QVariant(), 2, 2};
    for (int id = 1; id <= 8; ++id) {
        addRoll(id, classes[id - 1], year);
        gDB.exec(QStringLiteral("INSERT INTO tStu (Id, StName) VALUES (?, ?)"), {id, u("学生%1").arg(id)});
        addScore(u("tHSR"), id, year, xueqi, testt);
        addScore(u("tABSR"), id, year, xueqi, testt);
        gDB.exec(QStringLiteral("INSERT INTO tHSRex (ID, Year, XueQi, TestT, Grade) VALUES (?, ?, ?, ?, 1)"),
                 {id, year, xueqi, testt});
    }
    addRoll(8, 3, year);
    addRoll(2, 5, nextYear);
    addScore(u("tHSR"), 2, nextYear, xueqi, testt);
    addScore(u("tHSR"), 4, nextYear, xueqi, testt);
    addScore(u("tHSR"), 5, year, xueqi, testt, 2);

    // Per student 1 to 8 after the call: '1' where the row is there.
    const struct {
        QVector<qint16> kept;
        bool result;
        const char *roll, *scores, *record;
    } cases[] = {
        // 2, 4, 5, 7 and 8's class-2 row go; 8 stays in class 3 with its scores;
        // only 7 has nothing left elsewhere and loses the record.
        {{1, 3, 3}, true, "10100101", "10100101", "11111101"},
        {{1, 3}, false, "10100101", "10100101", "11111101"}, // nobody left outside
        // (0): every class but 0 goes; the row without a class stays.
        {{0}, true, "00000100", "00000100", "01011100"},
    };
    for (const auto &c : cases) {
        EXPECT_EQ(delStsOutsideCls(year, grade, c.kept), c.result);
        for (int id = 1; id <= 8; ++id) {
            SCOPED_TRACE(testing::Message() << "kept " << c.kept.size() << " classes, student " << id);
            const auto there = [&](const char *bits) { return bits[id - 1] == '1' ? 1 : 0; };
            const QString thisExam = u("ID=? AND Year=? AND Grade=1");
            EXPECT_EQ(count(u("tXNCN"), thisExam, {id, year}) > 0, there(c.roll) == 1);
            EXPECT_EQ(count(u("tHSR"), thisExam, {id, year}), there(c.scores));
            EXPECT_EQ(count(u("tABSR"), thisExam, {id, year}), there(c.scores));
            EXPECT_EQ(count(u("tStu"), u("Id=?"), {id}), there(c.record));
            EXPECT_EQ(count(u("tHSRex"), u("ID=?"), {id}), 1); // letter rows stay
        }
    }
    // Other years and grades keep their rows.
    EXPECT_EQ(count(u("tXNCN"), u("ID=2 AND Year=?"), {nextYear}), 1);
    EXPECT_EQ(count(u("tHSR"), u("Year=?"), {nextYear}), 2);
    EXPECT_EQ(count(u("tHSR"), u("ID=5 AND Grade=2")), 1);

    EXPECT_THROW(delStsOutsideCls(year, grade, {}), ScoreError);
    EXPECT_EQ(count(u("tXNCN")), 2);
}

TEST_F(DeletionFixture, StudentsOutsideKeptClassesGoAllOrNothing)
{
    for (int id = 1; id <= 3; ++id) {
        addRoll(id, id, year);
        gDB.exec(QStringLiteral("INSERT INTO tStu (Id, StName) VALUES (?, ?)"), {id, u("学生%1").arg(id)});
        addScore(u("tHSR"), id, year, xueqi, testt);
    }
    // The last student's record refuses to go.
    gDB.exec(u("CREATE TRIGGER keep3 BEFORE DELETE ON tStu WHEN OLD.Id=3 BEGIN SELECT RAISE(ABORT, 'kept'); END"));
    EXPECT_THROW(delStsOutsideCls(year, grade, {1}), DbError);
    EXPECT_EQ(count(u("tXNCN")), 3);
    EXPECT_EQ(count(u("tHSR")), 3);
    EXPECT_EQ(count(u("tStu")), 3);
}

// One student's rows go with the grid's row or not at all, and the record
// goes with the student's last row.
TEST_F(DeletionFixture, OneStudentsRowsGoTogether)
{
    gDB.exec(QStringLiteral("INSERT INTO tStu (ID, StName) VALUES (7, ?)"), {u("学生7")});
    addRoll(7, 1, year);
    const auto rollOf7 = [this] { gDB.exec(QStringLiteral("DELETE FROM tXNCN WHERE ID=7")); };
    const struct {
        const char *what;
        qint32 id;
        bool gridRowGoes;
        bool deleted;
        qint64 rollsLeft, recordsLeft;
    } cases[] = {
        {"the grid refuses: nothing goes", 7, false, false, 1, 1},
        {"no student: only the grid's row", 0, true, true, 1, 1},
        {"the last row goes, and the record with it", 7, true, true, 0, 0},
    };
    for (const auto &c : cases) {
        bool gridAsked = false;
        const bool deleted = deleteStudentRows(c.id, rollOf7, [&] {
            gridAsked = true;
            gDB.exec(QStringLiteral("UPDATE tStu SET StName=StName||'x' WHERE ID=7")); // undone on refusal
            return c.gridRowGoes;
        });
        EXPECT_TRUE(gridAsked) << c.what;
        EXPECT_EQ(deleted, c.deleted) << c.what;
        EXPECT_EQ(count(u("tXNCN"), u("ID=7")), c.rollsLeft) << c.what;
        EXPECT_EQ(count(u("tStu"), u("ID=7")), c.recordsLeft) << c.what;
    }
    EXPECT_EQ(studentRowLabel(u("3"), u("12"), u("王明")), u("3班12号王明"));
    EXPECT_EQ(studentRowLabel(QString(), QString(), u("王明")), u("王明"));
}
