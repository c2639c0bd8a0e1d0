/*
 * Exercises a recordset over a four-row table: which rows its keyset holds, what it reads afresh
 * from the database, and how inserts, edits and deletes pass through it. Each test gets its own
 * file and table from the fixture, then changes rows through the set or behind its back with
 * db.exec. A change starts with edit or addNew, takes values through setField, and stays pending
 * until update succeeds or cancelUpdate drops it.
 */
#include "TestSupport.h"
#include "platform/db/Recordset.h"

namespace {

struct RsFixture : ::testing::Test {
    // Declared before db, so it is destroyed after it: the connection goes before the folder
    // holding its file.
    TempFolder folder;
    Database db;
    void SetUp() override
    {
        db.create(folder.file(QStringLiteral("r.mdb")), DbKey(QStringLiteral("k")));
        TableDef t;
        t.name = QStringLiteral("tXNCN");
        t.fields = {FieldDef::of(QStringLiteral("ID"), FieldType::Long, 0),
                    FieldDef::of(QStringLiteral("Cls"), FieldType::Integer),
                    FieldDef::text(QStringLiteral("StName"), 50, true),
                    FieldDef::text(QStringLiteral("Year"), 100, false, QStringLiteral("空白记录"))};
        db.createTable(t);
        // IDs 2 and 4 get Cls 1, IDs 1 and 3 get Cls 2; Year is left out so that its default fills
        // it.
        for (int i = 1; i <= 4; ++i)
            db.exec(QStringLiteral("INSERT INTO tXNCN(ID, Cls, StName) VALUES (?,?,?)"),
                    {i, i % 2 + 1, QStringLiteral("学生%1").arg(i)});
    }
    QString names() { return db.scalar(QStringLiteral("SELECT group_concat(StName) FROM tXNCN")).toString(); }
};

} // namespace

TEST_F(RsFixture, WalksAKeysetAndSeesLaterChanges)
{
    Recordset rs(db, QStringLiteral("select * from tXNCN where Cls=? order by ID desc"), {1});
    ASSERT_TRUE(rs.updatable());
    EXPECT_EQ(rs.recordCount(), 2);
    EXPECT_EQ(rs.field(QStringLiteral("id")).toInt(), 4);
    // The set still stands on ID 4, so the new name can only show if row 2 is read after this
    // update.
    db.exec(QStringLiteral("UPDATE tXNCN SET StName='改名' WHERE ID=2"));
    rs.moveNext();
    EXPECT_EQ(rs.field(QStringLiteral("StName")).toString(), QStringLiteral("改名"));
    rs.moveNext();
    EXPECT_TRUE(rs.eof());
    EXPECT_THROW(rs.field(QStringLiteral("ID")), DbError);
    // A row that enters the condition later is not part of the keyset.
    db.exec(QStringLiteral("UPDATE tXNCN SET Cls=1"));
    EXPECT_EQ(rs.recordCount(), 2);
    // Runs the query again with the same parameter; all four rows now have Cls 1.
    rs.requery();
    EXPECT_EQ(rs.recordCount(), 4);
}

TEST_F(RsFixture, AddNewTakesDefaultsAndJoinsTheKeyset)
{
    Recordset rs(db, QStringLiteral("tXNCN"));
    rs.addNew();
    rs.setField(QStringLiteral("StName"), QStringLiteral("新生"));
    rs.update();
    EXPECT_EQ(rs.recordCount(), 5);
    rs.moveLast();
    EXPECT_EQ(rs.field(QStringLiteral("StName")).toString(), QStringLiteral("新生"));
    EXPECT_EQ(rs.field(QStringLiteral("Year")).toString(), QStringLiteral("空白记录"));
    // ID falls back to the 0 given in its definition, not to a next number; Cls has no default and
    // stays null.
    EXPECT_EQ(rs.field(QStringLiteral("ID")).toInt(), 0);
    EXPECT_TRUE(rs.field(QStringLiteral("Cls")).isNull());
}

TEST_F(RsFixture, RefusedUpdateKeepsThePendingRowAndTheTable)
{
    Recordset rs(db, QStringLiteral("select * from tXNCN order by ID"));
    rs.edit();
    rs.setField(QStringLiteral("Year"), QString(QLatin1String("")));
    // setField takes the value and only update refuses it, leaving the edit open until it is
    // cancelled.
    EXPECT_THROW(rs.update(), DbError);
    EXPECT_TRUE(rs.editing());
    rs.cancelUpdate();
    EXPECT_EQ(rs.field(QStringLiteral("Year")).toString(), QStringLiteral("空白记录"));
    EXPECT_THROW(rs.setField(QStringLiteral("Year"), QStringLiteral("x")), DbError); // no edit pending
    rs.edit();
    rs.setField(QStringLiteral("StName"), QStringLiteral("甲"));
    rs.update();
    EXPECT_EQ(names(), QStringLiteral("甲,学生2,学生3,学生4"));
}

TEST_F(RsFixture, DeleteThenMoveNextVisitsEveryRow)
{
    Recordset rs(db, QStringLiteral("select * from tXNCN order by ID"));
    QStringList seen;
    while (!rs.eof()) {
        seen << rs.field(QStringLiteral("StName")).toString();
        if (rs.field(QStringLiteral("ID")).toInt() % 2 == 0)
            rs.deleteRow();
        // A deleted row must keep its place until this move: if deleting ID 2 already stepped to
        // ID 3, the move would land on ID 4 and only three names would be seen.
        rs.moveNext();
    }
    EXPECT_EQ(seen.size(), 4);
    EXPECT_EQ(rs.recordCount(), 2);
    EXPECT_EQ(names(), QStringLiteral("学生1,学生3"));
}

TEST_F(RsFixture, GroupedQueriesAreReadOnlySnapshots)
{
    Recordset rs(db, QStringLiteral("select Cls, count(*) as n from tXNCN group by Cls order by Cls"));
    EXPECT_FALSE(rs.updatable());
    EXPECT_EQ(rs.recordCount(), 2);
    EXPECT_EQ(rs.field(QStringLiteral("n")).toInt(), 2);
    EXPECT_THROW(rs.addNew(), DbError);
}

// An edit of a row that another statement deleted writes nothing: it must
// say so, not pass for stored.
TEST_F(RsFixture, AnEditOfARowDeletedElsewhereIsRefused)
{
    Recordset rs(db, QStringLiteral("select * from tXNCN order by ID"));
    db.exec(QStringLiteral("DELETE FROM tXNCN WHERE ID=1"));
    // Starting the edit succeeds although row 1 is gone; the loss surfaces in update.
    rs.edit();
    rs.setField(QStringLiteral("StName"), QStringLiteral("甲"));
    EXPECT_THROW(rs.update(), DbError);
    EXPECT_TRUE(rs.editing());
    EXPECT_EQ(names(), QStringLiteral("学生2,学生3,学生4"));
}

// A column dropped under an open set never shows the next column's values
// under its name.
TEST_F(RsFixture, ADroppedColumnIsNeverReadFromItsNeighbour)
{
    Recordset rs(db, QStringLiteral("select * from tXNCN order by ID"));
    db.dropColumn(QStringLiteral("tXNCN"), QStringLiteral("Cls"));
    rs.moveNext();
    EXPECT_THROW(rs.field(QStringLiteral("Cls")), DbError);
    // In a new set StName has moved up into the place Cls held, and must still be found by name.
    Recordset fresh(db, QStringLiteral("tXNCN"));
    EXPECT_EQ(fresh.field(QStringLiteral("StName")).toString(), QStringLiteral("学生1"));
}
