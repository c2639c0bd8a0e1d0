// One owner for every column a name makes: a subject whose columns another
// owner has is refused at every door that adds a subject, naming the
// column and its owner, and the refusal leaves the file as it was.
#include "DatabaseChanges.h"
#include "ExamFixture.h"
#include "core/LetterGrades.h"
#include "core/ScoreError.h"
#include "core/SubjectColumns.h"
#include "core/Subjects.h"
#include "db/ColumnOwners.h"

namespace {

struct ColumnOwnersTest : ExamFixture {
    // A registered subject with its columns and a score.
    void addSubjectWithScores(const QString &subject)
    {
        ASSERT_TRUE(addNewSub(subject));
        applySubjectChanges();
        ASSERT_TRUE(gDB.hasColumn(QStringLiteral("tHSR"), subject));
        addRow(1, 1, {{subject, QStringLiteral("88")}});
    }
};

// A name that another owner's column stands in the way of, and why.
struct OwnerCase {
    const char *first;  // a subject registered before, with scores; empty: none
    const char *second; // the name then asked for
    const char *why;
};

const OwnerCase kCases[] = {
    // The rank column a user-defined table makes for 书法 is the other's score column.
    {"书法排名", "书法", "成绩表的字段“书法排名”已属于科目“书法排名”"},
    {"书法", "书法排名", "成绩表的字段“书法排名”已属于科目“书法”"},
    // 三科's rank column would be the fixed rank of 三科总分.
    {"", "三科", "成绩表的字段“三科排名”已属于“三科总分”"},
    {"", "四科总分", "成绩表的字段“四科总分”已属于“四科总分”"},
    // The average table's teacher column of a subject.
    {"", "语文老师", "平均分排名表的字段“语文老师”已属于科目“语文”"},
    {"书法", "书法老师", "平均分排名表的字段“书法老师”已属于科目“书法”"},
    // Fixed fields, named with the table's spelling.
    {"", "ClsMaster", "平均分排名表中已有同名的字段“ClsMaster”"},
    {"", "subte", "平均分排名表中已有同名的字段“SubTe”"},
    {"", "First", "成绩表中已有同名的字段“First”"},
    {"", "index", "成绩表中已有同名的字段“Index”"},
    {"", "总分", "成绩表中已有同名的字段“总分”"},
    {"", "班主任", "任课教师表中已有同名的字段“班主任”"},
};

} // namespace

// Each case through every door that adds a subject: the dialog's add, an
// import naming both in one file, and a name registered unchecked that the
// main window's close would give columns. Nothing changes on a refusal.
TEST_F(ColumnOwnersTest, ANameWhoseColumnsAnotherOwnerHasIsRefusedAtEveryDoor)
{
    for (const OwnerCase &c : kCases) {
        SCOPED_TRACE(c.second);
        if (&c != kCases) { // a fresh file per case
            TearDown();
            SetUp();
        }
        const QString first = u(c.first), second = u(c.second), why = u(c.why);

        // Both new in one import: the second is judged beside the first.
        if (!first.isEmpty()) {
            EXPECT_EQ(subjectNameProblem(second, {first}), why);
        }

        if (!first.isEmpty())
            addSubjectWithScores(first);
        const QStringList before = databaseRows();

        EXPECT_EQ(subjectNameProblem(second), why);
        try {
            addNewSub(second);
            ADD_FAILURE() << "added";
        } catch (const ScoreError &e) {
            EXPECT_EQ(e.message(), u("科目名“") + second + u("”不能使用：") + why);
        }
        // The import's column adder tells the same and adds nothing (a
        // fixed field of the score table is no subject to it).
        if (!gDB.hasColumn(QStringLiteral("tHSR"), second)) {
            EXPECT_EQ(addSubFields({second}, QStringLiteral("tHSR"), false, false),
                      QStringList{u("科目名“") + second + u("”不能使用：") + why});
        }
        EXPECT_EQ(databaseChanges(before, databaseRows()), QStringList());

        // A name registered unchecked waits for the close with no column.
        gDB.exec(QStringLiteral("INSERT INTO tsubs(Subject,iVisible,isNew) VALUES (?,1,1)"), {second});
        const QStringList registered = databaseRows();
        applySubjectChanges();
        EXPECT_EQ(databaseChanges(registered, databaseRows()), QStringList());
    }
}

// A file made before these checks holds both names; the letter grades of
// the later would write into the earlier's column.
TEST_F(ColumnOwnersTest, LettersAreRefusedWhereTheColumnStandsForAnotherSubject)
{
    addSubjectWithScores(QStringLiteral("心理等级"));
    gDB.exec(QStringLiteral("INSERT INTO tsubs(Subject,iVisible,isNew) VALUES (?,1,0)"), {u("心理")});
    addSubjectColumn(QStringLiteral("tHSR"), u("心理"), 10);
    addRow(2, 1, {{u("心理"), QStringLiteral("70")}});
    const QStringList before = databaseRows();
    HsrExRequest how;
    how.subjects = {u("心理")};
    try {
        createHsrEx(exam(), how, Progress{});
        ADD_FAILURE() << "rated";
    } catch (const ScoreError &e) {
        EXPECT_EQ(e.message(), u("“心理”的等级不能保存：等级成绩表的字段“心理等级”已属于科目“心理等级”"));
    }
    EXPECT_EQ(databaseChanges(before, databaseRows()), QStringList());
}

// The registry speaks for the tables' own subjects and totals too.
TEST_F(ColumnOwnersTest, EveryColumnHasTheOwnerThatMakesIt)
{
    const ColumnOwners::Registry owners({u("书法")});
    struct Case {
        const char *table, *column;
        ColumnOwner::Kind kind;
        const char *owner;
    };
    const Case cases[] = {
        {"tHSR", "语文排名", ColumnOwner::Subject, "语文"},
        {"tavgpm", "语文", ColumnOwner::Subject, "语文"},
        {"tavgpm", "书法老师", ColumnOwner::Subject, "书法"},
        {"tABSR", "书法2", ColumnOwner::Subject, "书法"},
        {"tHSRex", "书法等级", ColumnOwner::Subject, "书法"},
        {"MoreSR", "书法4", ColumnOwner::Subject, "书法"},
        {"tABSR", "五科排名", ColumnOwner::Total, "五科总分"},
        {"tavgpm", "六科总分", ColumnOwner::Total, "六科总分"},
        {"tHSR", "年段名次", ColumnOwner::Fixed, "年段名次"},
        {"tte", "班主任", ColumnOwner::Fixed, "班主任"},
        {"tHSR", "书法老师", ColumnOwner::None, ""},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.column);
        const ColumnOwner o = owners.owner(u(c.table), u(c.column));
        EXPECT_EQ(o.kind, c.kind);
        EXPECT_EQ(o.name, u(c.owner));
    }
    EXPECT_EQ(ColumnOwners::rankColumn(u("总分")), u("年段名次"));
    EXPECT_EQ(ColumnOwners::rankColumn(u("三科总分")), u("三科排名"));
    EXPECT_EQ(ColumnOwners::rankColumn(u("书法")), u("书法排名"));
}
