#include "TestSupport.h"
#include "platform/db/Database.h"

#include <stdexcept>

namespace {

const DbKey kKey(QStringLiteral("k3y"));

struct UnitFixture : ::testing::Test {
    TempFolder folder;
    Database db;
    void SetUp() override
    {
        db.create(folder.file(QStringLiteral("t.mdb")), kKey);
        TableDef t;
        t.name = QStringLiteral("tNotes");
        t.fields = {FieldDef::of(QStringLiteral("num"), FieldType::Long)};
        db.createTable(t);
    }
    void add(int n) { db.exec(QStringLiteral("INSERT INTO tNotes(num) VALUES (?)"), {n}); }
    QString nums() { return db.scalar(QStringLiteral("SELECT group_concat(num) FROM tNotes")).toString(); }
    QStringList fields(const QString &table = QStringLiteral("tNotes"))
    {
        QStringList out;
        for (const FieldDef &f : db.tableDef(table).fields)
            out << f.name;
        return out;
    }
};

} // namespace

TEST_F(UnitFixture, AJoinedGuardIsPartOfTheUnitItJoins)
{
    {
        Transaction outer(db);
        Transaction joined(db, Transaction::Join);
        EXPECT_EQ(db.transactionDepth(), 1); // no savepoint of its own
        add(1);
        joined.commit();
    } // the unit is given up: the joined work goes with it
    EXPECT_EQ(nums(), QString());
    {
        Transaction outer(db);
        {
            Transaction joined(db, Transaction::Join);
            add(2);
            joined.commit();
        }
        outer.commit();
    }
    EXPECT_EQ(nums(), QStringLiteral("2"));
    // Alone, a joined guard is a unit of its own.
    {
        Transaction alone(db, Transaction::Join);
        EXPECT_EQ(db.transactionDepth(), 1);
        add(3);
    }
    EXPECT_EQ(nums(), QStringLiteral("2"));
    EXPECT_EQ(db.transactionDepth(), 0);
}

// A joined step that fails leaves part of its work in the unit, which it
// cannot undo alone: the unit must then refuse to commit, even when its
// caller went on past the failure. A step guarded by a savepoint of its
// own can still fail alone.
TEST_F(UnitFixture, AFailedJoinedStepSpoilsTheUnitButNotASavepointAroundIt)
{
    const auto failingStep = [&] {
        Transaction joined(db, Transaction::Join);
        add(10);
        throw std::runtime_error("step failed");
    };
    add(1);
    {
        Transaction outer(db);
        add(2);
        try {
            failingStep();
        } catch (const std::runtime_error &) {
        }
        add(3);
        try {
            outer.commit();
            ADD_FAILURE() << "a spoiled unit committed";
        } catch (const DbError &e) {
            EXPECT_EQ(e.message(), QStringLiteral("这一组修改中有一步没有完成，全部修改都已撤销"));
        }
    }
    EXPECT_EQ(nums(), QStringLiteral("1"));
    EXPECT_EQ(db.transactionDepth(), 0);

    {
        Transaction outer(db);
        add(2);
        try {
            Transaction step(db);
            failingStep();
        } catch (const std::runtime_error &) {
        }
        add(3);
        outer.commit();
    }
    EXPECT_EQ(nums(), QStringLiteral("1,2,3"));
}

// Definitions are read once per schema version; every way the schema can
// change must still be seen, including a change undone, whose version
// number the next change takes again, and a change by another connection.
TEST_F(UnitFixture, TableDefinitionFollowsEverySchemaChange)
{
    EXPECT_EQ(fields(QStringLiteral("TNOTES")), QStringList{QStringLiteral("num")});
    db.addColumn(QStringLiteral("tNotes"), FieldDef::of(QStringLiteral("a"), FieldType::Long));
    EXPECT_EQ(fields(), (QStringList{QStringLiteral("num"), QStringLiteral("a")}));
    {
        Transaction t(db);
        db.addColumn(QStringLiteral("tNotes"), FieldDef::of(QStringLiteral("undone"), FieldType::Long));
        EXPECT_EQ(fields().size(), 3);
    }
    // Straight after the undo, with no definition read in between.
    db.execScript(QStringLiteral("ALTER TABLE [tNotes] ADD COLUMN [b] VARCHAR(10,1)"));
    EXPECT_EQ(fields(), (QStringList{QStringLiteral("num"), QStringLiteral("a"), QStringLiteral("b")}));
    {
        Database other;
        other.open(db.path(), kKey);
        other.dropColumn(QStringLiteral("tNotes"), QStringLiteral("a"));
    }
    EXPECT_EQ(fields(), (QStringList{QStringLiteral("num"), QStringLiteral("b")}));
    EXPECT_THROW(db.tableDef(QStringLiteral("tNone")), DbError);
}

// What a reader that keeps rows in memory asks to know they are still the
// file's: rows written, units ended and undone, another program's commits.
TEST_F(UnitFixture, CountersOfChangesUnitsAndOtherProgramsCommits)
{
    const qint64 changes = db.totalChanges();
    const qint64 version = db.dataVersion();
    const quint64 ended = db.unitsEnded(), undone = db.rollbacks();
    add(1);
    EXPECT_EQ(db.totalChanges(), changes + 1);
    EXPECT_EQ(db.dataVersion(), version); // its own commits do not move it
    {
        Transaction undone(db);
        add(2);
        Transaction kept(db);
        add(3);
        kept.commit();
    }
    EXPECT_EQ(db.totalChanges(), changes + 3); // undone rows were written all the same
    // The lone write was a unit of its own, checked as every unit is.
    EXPECT_EQ(db.unitsEnded(), ended + 3);
    EXPECT_EQ(db.rollbacks(), undone + 1);

    Database other;
    other.open(db.path(), kKey);
    other.exec(QStringLiteral("INSERT INTO tNotes(num) VALUES (4)"));
    EXPECT_NE(db.dataVersion(), version);
    EXPECT_EQ(db.totalChanges(), changes + 3);
    // Its statement goes with the connection: the file can be closed and reopened.
    db.close();
    db.open(other.path(), kKey);
    EXPECT_EQ(nums(), QStringLiteral("1,4"));
}
