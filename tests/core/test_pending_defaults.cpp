// Defaults a dialog shows: held in memory, so that another copy of the
// program never waits on them nor loses them, and stored only with the
// user's first command or edit.

#include "ExamFixture.h"
#include "FixtureKey.h"

#include "core/PendingDefaults.h"
#include "platform/db/Recordset.h"

namespace {

// What tells an exam's rooms apart.
const QStringList kRoomKey{QStringLiteral("Year"), QStringLiteral("XueQi"), QStringLiteral("TestT"),
                           QStringLiteral("index")};

struct PendingDefaultsTest : ExamFixture {
    std::unique_ptr<Database> other;

    void SetUp() override
    {
        ExamFixture::SetUp();
        other = std::make_unique<Database>();
        other->setBusyTimeout(0);
        other->open(gDB.path(), FixtureKey::key());
    }
    void TearDown() override
    {
        other.reset();
        ExamFixture::TearDown();
    }
    int rooms(Database &db) { return db.scalar(QStringLiteral("SELECT count(*) FROM tKaoShiCanShu")).toInt(); }
    // Rooms 1 to count of the exam, held in d.
    void holdRooms(PendingDefaults &d, int count)
    {
        d.hold(
            [y = year, x = xueqi, t = testt, count] {
                for (int i = 1; i <= count; ++i)
                    gDB.exec(QStringLiteral("INSERT INTO tKaoShiCanShu([index],Year,XueQi,TestT) VALUES (?,?,?,?)"),
                             {i, y, x, t});
            },
            kRoomKey);
    }
};

// Held defaults are shown, never written before the user confirms: another
// copy sees nothing, leaving writes nothing, and a store made after the other
// copy set the rows up adds none of its own.
TEST_F(PendingDefaultsTest, HeldDefaultsWaitForTheUser)
{
    const auto heldRooms = [&](PendingDefaults &d) {
        d.hold(
            [y = year, x = xueqi, t = testt] {
                if (gDB.scalar(
                           QStringLiteral("SELECT count(*) FROM tKaoShiCanShu WHERE Year=? AND XueQi=? AND TestT=?"),
                           {y, x, t})
                        .toInt()
                    == 0)
                    for (int i = 1; i <= 3; ++i)
                        gDB.exec(QStringLiteral("INSERT INTO tKaoShiCanShu([index],Year,XueQi,TestT) VALUES (?,?,?,?)"),
                                 {i, y, x, t});
            },
            kRoomKey);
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
        EXPECT_EQ(rooms(*other), 3);
        d.store(); // the command after the edit adds nothing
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

// A command stores the defaults in its unit. Whether that unit is kept or
// taken back (a refusal after the store), an edit through the grid's set
// afterwards lands on the row shown, stored once.
TEST_F(PendingDefaultsTest, AnEditAfterACommandLandsOnTheRowShown)
{
    for (const bool kept : {true, false}) {
        SCOPED_TRACE(kept ? "kept" : "taken back");
        gDB.exec(QStringLiteral("DELETE FROM tKaoShiCanShu"));
        PendingDefaults d;
        d.hold(
            [y = year, x = xueqi, t = testt] {
                if (gDB.scalar(QStringLiteral("SELECT count(*) FROM tKaoShiCanShu")).toInt() == 0)
                    for (int i = 1; i <= 3; ++i)
                        gDB.exec(QStringLiteral("INSERT INTO tKaoShiCanShu([index],Year,XueQi,TestT) VALUES (?,?,?,?)"),
                                 {i, y, x, t});
            },
            kRoomKey);
        auto rs = std::make_shared<Recordset>(gDB, QStringLiteral("SELECT * FROM tKaoShiCanShu ORDER BY [index]"));
        d.showIn(*rs);
        {
            Transaction command(gDB);
            d.store();
            if (kept)
                command.commit();
            else
                command.rollback();
        }
        EXPECT_EQ(rooms(*other), kept ? 3 : 0);
        rs->move(1);
        rs->edit();
        rs->setField(QStringLiteral("KaoShiDiDian"), QStringLiteral("二楼"));
        rs->update();
        EXPECT_EQ(rooms(*other), 3);
        EXPECT_EQ(other->scalar(QStringLiteral("SELECT [index] FROM tKaoShiCanShu WHERE KaoShiDiDian='二楼'")).toInt(),
                  2);
    }
}

// What was held for one exam is dropped when the dialog turns to another:
// the second exam's set shows its own rows alone, and a write through the
// first exam's set stores nothing of it.
TEST_F(PendingDefaultsTest, DefaultsOfWhatWasShownBeforeAreDropped)
{
    const auto roomsOf = [](const QString &y, const QString &x, const QString &t) {
        return std::make_shared<Recordset>(
            gDB, QStringLiteral("SELECT * FROM tKaoShiCanShu WHERE Year=? AND XueQi=? AND TestT=? ORDER BY [index]"),
            QVariantList{y, x, t});
    };
    const QString stored = testt + QStringLiteral("二");
    gDB.exec(QStringLiteral("INSERT INTO tKaoShiCanShu([index],Year,XueQi,TestT) VALUES (1,?,?,?)"),
             {year, xueqi, stored});
    PendingDefaults d;
    holdRooms(d, 10);
    auto first = roomsOf(year, xueqi, testt);
    d.showIn(*first);
    ASSERT_EQ(first->recordCount(), 10);

    d.settle(); // the exam with a room is shown next
    EXPECT_FALSE(d.held());
    auto second = roomsOf(year, xueqi, stored);
    d.showIn(*second);
    EXPECT_EQ(second->recordCount(), 1);
    EXPECT_FALSE(second->hasUnstored());

    first->move(0);
    first->edit();
    first->setField(QStringLiteral("KaoShiDiDian"), QStringLiteral("一楼"));
    EXPECT_THROW(first->update(), DbError);
    EXPECT_EQ(rooms(gDB), 1);
}

// A row mayKeep refuses is taken back in the unit that stores the others,
// and a write to it is refused.
TEST_F(PendingDefaultsTest, ARowMayKeepRefusesIsNeverStored)
{
    PendingDefaults d;
    d.mayKeep = [](const QString &table, long long rowid) {
        return gDB.scalar(QStringLiteral("SELECT [index] FROM %1 WHERE rowid=?").arg(table), {rowid}).toInt() != 2;
    };
    holdRooms(d, 3);
    auto rs = std::make_shared<Recordset>(gDB, QStringLiteral("SELECT * FROM tKaoShiCanShu ORDER BY [index]"));
    d.showIn(*rs);
    rs->move(0);
    rs->edit();
    rs->setField(QStringLiteral("KaoShiDiDian"), QStringLiteral("一楼"));
    rs->update();
    EXPECT_EQ(other->rows(QStringLiteral("SELECT [index] FROM tKaoShiCanShu ORDER BY [index]")),
              (std::vector<QVariantList>{{1}, {3}}));
    EXPECT_EQ(other->scalar(QStringLiteral("SELECT [index] FROM tKaoShiCanShu WHERE KaoShiDiDian='一楼'")).toInt(), 1);
    rs->move(1);
    rs->edit();
    rs->setField(QStringLiteral("KaoShiDiDian"), QStringLiteral("二楼"));
    EXPECT_THROW(rs->update(), DbError);
    rs->cancelUpdate();
    // Still shown as it was, so that its grid shows it locked for its key.
    EXPECT_EQ(rs->field(QStringLiteral("index")).toInt(), 2);
    EXPECT_THROW(rs->deleteRow(), DbError);
    EXPECT_EQ(rooms(gDB), 2);
}

// Another copy stores some of the defaults (not all, not none) between
// showing and storing: this store adds the others, and each row shown is
// written where its key is stored, never on the row of another key.
TEST_F(PendingDefaultsTest, RowsShownLandOnTheStoredRowOfTheirKey)
{
    const QString insert = QStringLiteral("INSERT INTO tKaoShiCanShu([index],Year,XueQi,TestT) VALUES (?,?,?,?)");
    PendingDefaults d;
    d.hold(
        [insert, y = year, x = xueqi, t = testt] {
            for (int i = 1; i <= 4; ++i)
                if (gDB.scalar(QStringLiteral("SELECT count(*) FROM tKaoShiCanShu WHERE [index]=? AND Year=? AND "
                                              "XueQi=? AND TestT=?"),
                               {i, y, x, t})
                        .toInt()
                    == 0)
                    gDB.exec(insert, {i, y, x, t});
        },
        kRoomKey);
    auto rs = std::make_shared<Recordset>(gDB, QStringLiteral("SELECT * FROM tKaoShiCanShu ORDER BY [index]"));
    d.showIn(*rs);
    ASSERT_EQ(rs->recordCount(), 4);
    // Rooms 2 and 3 by the other copy, one of them with a place already.
    other->exec(insert, {2, year, xueqi, testt});
    other->exec(insert, {3, year, xueqi, testt});
    other->exec(QStringLiteral("UPDATE tKaoShiCanShu SET KaoShiName='原名' WHERE [index]=3"));
    // Each room shown gets its floor typed, in the order a user might go.
    for (const int index : {2, 4, 1, 3}) {
        rs->move(index - 1);
        ASSERT_EQ(rs->field(QStringLiteral("index")).toInt(), index);
        rs->edit();
        rs->setField(QStringLiteral("KaoShiDiDian"), QStringLiteral("%1楼").arg(index));
        rs->update();
    }
    EXPECT_EQ(other->rows(QStringLiteral("SELECT [index],KaoShiName,KaoShiDiDian FROM tKaoShiCanShu ORDER BY [index]")),
              (std::vector<QVariantList>{{1, QVariant(), QStringLiteral("1楼")},
                                         {2, QVariant(), QStringLiteral("2楼")},
                                         {3, QStringLiteral("原名"), QStringLiteral("3楼")},
                                         {4, QVariant(), QStringLiteral("4楼")}}));
}

// Defaults held without a key could never be matched to their stored rows:
// refused in every build, not only where assertions are compiled in, and
// the defaults held before stay held and are still stored.
TEST_F(PendingDefaultsTest, DefaultsWithoutAKeyAreRefused)
{
    PendingDefaults d;
    holdRooms(d, 2);
    const std::vector<std::pair<const char *, QStringList>> keys = {
        {"no field", {}},
        {"a blank field", {QStringLiteral("Year"), QStringLiteral(" ")}},
        {"an empty field", {QString()}},
    };
    for (const auto &[what, key] : keys) {
        try {
            d.hold([] { gDB.exec(QStringLiteral("DELETE FROM tKaoShiCanShu")); }, key);
            ADD_FAILURE() << what << ": held";
        } catch (const std::logic_error &e) {
            EXPECT_NE(std::string(e.what()).find("key fields"), std::string::npos) << what << ": " << e.what();
        }
        EXPECT_TRUE(d.held()) << what;
    }
    d.store();
    EXPECT_EQ(rooms(*other), 2);
}

} // namespace
