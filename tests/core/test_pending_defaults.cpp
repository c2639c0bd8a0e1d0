// Defaults a dialog shows: stored at once in a short unit, so that another
// copy of the program never waits on them, and taken back when the dialog
// is left without anything done in it.

#include "ExamFixture.h"

#include "core/PendingDefaults.h"
#include "platform/db/Recordset.h"

namespace {

struct PendingDefaultsTest : ExamFixture {
    std::unique_ptr<Database> other;

    void SetUp() override
    {
        ExamFixture::SetUp();
        other = std::make_unique<Database>();
        other->setBusyTimeout(0);
        other->open(gDB.path(), ScoreSchema::dbPassword());
    }
    void TearDown() override
    {
        other.reset();
        ExamFixture::TearDown();
    }
    void writeRooms(PendingDefaults &d)
    {
        d.write([&] {
            for (int i = 1; i <= 3; ++i)
                gDB.exec(QStringLiteral("INSERT INTO tKaoShiCanShu([index],Year,XueQi,TestT) VALUES (?,?,?,?)"),
                         {i, year, xueqi, testt});
        });
    }
    int rooms(Database &db) { return db.scalar(QStringLiteral("SELECT count(*) FROM tKaoShiCanShu")).toInt(); }
};

TEST_F(PendingDefaultsTest, AnotherCopySeesAndWritesWhileTheyArePending)
{
    PendingDefaults d;
    writeRooms(d);
    EXPECT_TRUE(d.pending());
    EXPECT_EQ(rooms(*other), 3);
    EXPECT_NO_THROW(other->exec(QStringLiteral("INSERT INTO tHSR(ID,Year,XueQi,TestT,Grade) VALUES (1,?,?,?,1)"),
                                {year, xueqi, testt}));
    // Left with nothing done: the defaults go, the other copy's row stays.
    d.settle();
    EXPECT_FALSE(d.pending());
    EXPECT_EQ(rooms(gDB), 0);
    EXPECT_EQ(gDB.scalar(QStringLiteral("SELECT count(*) FROM tHSR")).toInt(), 1);
}

TEST_F(PendingDefaultsTest, WhatStaysAndWhatGoes)
{
    const struct {
        const char *name;
        std::function<void(PendingDefaults &, Database &)> between;
        int roomsLeft;
    } cases[] = {
        // Something else written here: the user's work keeps the defaults.
        {"an edit here", [](PendingDefaults &, Database &) {
             gDB.exec(QStringLiteral("UPDATE tKaoShiCanShu SET KaoShiDiDian='一楼' WHERE [index]=1"));
         }, 3},
        {"kept", [](PendingDefaults &d, Database &) { d.keep(); }, 3},
        // A row the other copy changed is its work now: only that one stays.
        {"a row changed by the other copy", [](PendingDefaults &, Database &o) {
             o.exec(QStringLiteral("UPDATE tKaoShiCanShu SET KaoShiDiDian='二楼' WHERE [index]=2"));
         }, 1},
        // Gone already (another copy replaced the rooms): nothing to take back.
        {"rows deleted by the other copy", [](PendingDefaults &, Database &o) {
             o.exec(QStringLiteral("DELETE FROM tKaoShiCanShu"));
         }, 0},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.name);
        gDB.exec(QStringLiteral("DELETE FROM tKaoShiCanShu"));
        {
            PendingDefaults d;
            writeRooms(d);
            c.between(d, *other);
        } // the dialog goes
        EXPECT_EQ(rooms(gDB), c.roomsLeft);
    }
}

// Defaults that change rows already there cannot be taken back alone: kept.
TEST_F(PendingDefaultsTest, ChangesToRowsAlreadyThereAreKept)
{
    gDB.exec(QStringLiteral("INSERT INTO tKaoShiCanShu([index],Year,XueQi,TestT) VALUES (9,?,?,?)"), {year, xueqi, testt});
    {
        PendingDefaults d;
        d.write([&] {
            gDB.exec(QStringLiteral("UPDATE tKaoShiCanShu SET KaoShiDiDian='楼' WHERE [index]=9"));
            gDB.exec(QStringLiteral("INSERT INTO tKaoShiCanShu([index],Year,XueQi,TestT) VALUES (10,?,?,?)"),
                     {year, xueqi, testt});
        });
        EXPECT_FALSE(d.pending());
    }
    EXPECT_EQ(rooms(gDB), 2);
}

// Held defaults are shown, never written before the user confirms: another
// copy sees nothing, leaving writes nothing, and a store made after the other
// copy set the rows up adds none of its own.
TEST_F(PendingDefaultsTest, HeldDefaultsWaitForTheUser)
{
    const auto heldRooms = [&](PendingDefaults &d) {
        d.hold([y = year, x = xueqi, t = testt] {
            if (gDB.scalar(QStringLiteral("SELECT count(*) FROM tKaoShiCanShu WHERE Year=? AND XueQi=? AND TestT=?"),
                           {y, x, t})
                    .toInt()
                == 0)
                for (int i = 1; i <= 3; ++i)
                    gDB.exec(QStringLiteral("INSERT INTO tKaoShiCanShu([index],Year,XueQi,TestT) VALUES (?,?,?,?)"),
                             {i, y, x, t});
        });
    };
    const auto shown = [&](PendingDefaults &d) {
        auto rs = std::make_shared<Recordset>(gDB, QStringLiteral("SELECT * FROM tKaoShiCanShu ORDER BY [index]"));
        d.showIn(*rs);
        return rs;
    };
    {
        PendingDefaults d;
        heldRooms(d);
        EXPECT_TRUE(d.held());
        EXPECT_EQ(rooms(*other), 0);
        EXPECT_EQ(shown(d)->recordCount(), 3);
        d.settle();
        EXPECT_EQ(rooms(gDB), 0);
    }
    EXPECT_EQ(rooms(gDB), 0);

    // An edit through the grid's set stores every row with it.
    {
        PendingDefaults d;
        heldRooms(d);
        auto rs = shown(d);
        rs->move(1);
        EXPECT_EQ(rs->field(QStringLiteral("index")).toInt(), 2);
        rs->edit();
        rs->setField(QStringLiteral("KaoShiDiDian"), QStringLiteral("二楼"));
        rs->update();
        EXPECT_FALSE(d.held());
        EXPECT_EQ(rooms(*other), 3);
        EXPECT_EQ(gDB.scalar(QStringLiteral("SELECT [index] FROM tKaoShiCanShu WHERE KaoShiDiDian='二楼'")).toInt(), 2);
        EXPECT_EQ(rs->field(QStringLiteral("KaoShiDiDian")).toString(), QStringLiteral("二楼"));
    }
    EXPECT_EQ(rooms(gDB), 3);

    // The other copy set the rooms up meanwhile: its rows are all there are,
    // and the edit of a row never stored is refused, not put elsewhere.
    gDB.exec(QStringLiteral("DELETE FROM tKaoShiCanShu"));
    {
        PendingDefaults d;
        heldRooms(d);
        auto rs = shown(d);
        other->exec(QStringLiteral("INSERT INTO tKaoShiCanShu([index],Year,XueQi,TestT) VALUES (7,?,?,?)"),
                    {year, xueqi, testt});
        rs->move(0);
        rs->edit();
        rs->setField(QStringLiteral("KaoShiDiDian"), QStringLiteral("一楼"));
        EXPECT_THROW(rs->update(), DbError);
    }
    EXPECT_EQ(rooms(gDB), 1);
    EXPECT_EQ(gDB.scalar(QStringLiteral("SELECT count(*) FROM tKaoShiCanShu WHERE KaoShiDiDian IS NOT NULL")).toInt(),
              0);
}

} // namespace
