// Defaults a dialog shows: stored at once in a short unit, so that another
// copy of the program never waits on them, and taken back when the dialog
// is left without anything done in it.

#include "ExamFixture.h"

#include "core/PendingDefaults.h"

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

} // namespace
