// A student deleted from an exam's grid stays deleted: his seats in the
// exams of the roll he left go, those of a roll that still holds him stay,
// and generating score rows by room makes none for a seat whose student is
// not on the roll.
#include "EntryFixture.h"

#include "entry/ScoreByRoom.h"
#include "entry/frmABScoreInput.h"

#include <functional>
#include <memory>

namespace {

struct DeletedStudents : EntryFixture {
    const QString lastYear = QStringLiteral("2000~2001学年");

    // Every student of the grade seated in 期中考 and 期末考 of this year;
    // 1班1号 also on last year's roll and seated in its 期中考.
    void seat()
    {
        for (const char *testt : {"期中考", "期末考"})
            gDB.exec(u("INSERT INTO tKaoShiBianPai(KaoShiIndex, KSNum, Year, Xueqi, testt, Grade, Cls, Num, ID, stName, zkh) "
                       "SELECT cls, num, Year, '上学期', ?, Grade, cls, num, ID, StName, '' FROM tXNCN "
                       "WHERE Year=? AND Grade=1"),
                     {u(testt), year});
        const qint64 id = idOf(1, 1);
        gDB.exec(u("INSERT INTO tXNCN(ID, Grade, Cls, Num, Year, StName) VALUES (?, 1, 1, 1, ?, '去年')"), {id, lastYear});
        gDB.exec(u("INSERT INTO tKaoShiBianPai(KaoShiIndex, KSNum, Year, Xueqi, testt, Grade, Cls, Num, ID, stName, zkh) "
                   "VALUES (1, 1, ?, '上学期', '期中考', 1, 1, 1, ?, '去年', '')"),
                 {lastYear, id});
    }
    int seatsOf(qint64 id, const QString &inYear)
    {
        return scalar(u("SELECT count(*) FROM tKaoShiBianPai WHERE ID=? AND Year=?"), {id, inYear}).toInt();
    }
};

// Chooses the row of the student in the grid.
bool chooseStudent(BoundGrid *grid, qint64 id)
{
    for (int r = 0; r < grid->model()->storedRowCount(); ++r)
        if (grid->text(r, ScoreCol::Id) == QString::number(id)) {
            grid->setCurrentCell(r, ScoreCol::Stname);
            return true;
        }
    return false;
}

} // namespace

TEST_F(DeletedStudents, ADeletedStudentLeavesTheSeatingAndGenerationLeavesHimOut)
{
    const struct Door {
        const char *name;
        // Deletes the student of id from the exam's grid, the question answered yes.
        std::function<void(DeletedStudents &, qint64 id)> remove;
    } doors[] = {
        {"成绩编辑",
         [](DeletedStudents &f, qint64 id) {
             frmmain w;
             ASSERT_TRUE(w.choose(w.cmbgrade, f.grade));
             ASSERT_TRUE(w.choose(w.cmbTesttype, u("期末考")));
             ASSERT_TRUE(w.choose(w.cmbcls, u("1班")));
             ASSERT_TRUE(chooseStudent(w.grid, id));
             w.delCurScoreRecord();
             w.markUnloaded();
         }},
        {"AB卷录入",
         [](DeletedStudents &f, qint64 id) {
             frmABScoreInput w;
             ASSERT_TRUE(pick(w.cmbgrade, f.grade));
             ASSERT_TRUE(pick(w.cmbcls, u("1班")));
             ASSERT_TRUE(pick(w.cmbSub, u("数学")));
             ASSERT_TRUE(chooseStudent(w.grid, id));
             w.delABScoreRecord();
         }},
    };
    for (const Door &door : doors) {
        SCOPED_TRACE(door.name);
        TearDown();
        SetUp();
        seat();
        const qint64 gone = idOf(1, 1), kept = idOf(1, 2);
        // A seat left by a student deleted before, whatever the door then.
        gDB.exec(u("INSERT INTO tKaoShiBianPai(KaoShiIndex, KSNum, Year, Xueqi, testt, Grade, Cls, Num, ID, stName, zkh) "
                   "VALUES (2, 9, ?, '上学期', '期中考', 1, 2, 9, 99999, '早已删除', '')"),
                 {year});
        UiRecorder ui;
        ui.answers = {MsgResult::Yes};
        door.remove(*this, gone);
        ASSERT_EQ(scalar(u("SELECT count(*) FROM tXNCN WHERE ID=? AND Year=?"), {gone, year}).toInt(), 0);
        EXPECT_EQ(seatsOf(gone, year), 0);
        EXPECT_EQ(seatsOf(gone, lastYear), 1); // still on that roll
        EXPECT_EQ(seatsOf(kept, year), 2);

        ASSERT_TRUE(genKSScoreRows(year, u("上学期"), u("期中考"), grade, {}));
        const auto madeFor = [&](qint64 id) {
            return scalar(u("SELECT count(*) FROM tHSR WHERE ID=? AND Year=? AND TestT='期中考'"), {id, year}).toInt();
        };
        EXPECT_EQ(madeFor(gone), 0);
        EXPECT_EQ(madeFor(99999), 0);
        EXPECT_EQ(madeFor(kept), 1);
        EXPECT_EQ(scalar(u("SELECT count(*) FROM tHSR WHERE Year=? AND TestT='期中考'"), {year}).toInt(), 7);
    }
}
