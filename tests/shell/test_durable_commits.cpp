// Every connection the program opens on a school's file commits durably:
// in the delete-journal mode the commit is the journal's deletion, and the
// folder must be synced after it, or a power cut soon after a reported save
// brings the journal back and undoes the unit. A unit that writes keeps its
// pages in memory until its commit. Judged from the engine's side, on every
// connection each door opens, whoever opens it.

#include "ConnectionWatch.h"
#include "CrashedFile.h"
#include "DbFilesFixture.h"
#include "OtherCopy.h"
#include "core/Exam.h"
#include "platform/db/Recordset.h"
#include "shell/BackUpFiles.h"
#include "shell/DbFiles.h"
#include "shell/Startup.h"
#include "shell/Users.h"

#include <sqlite3.h>

#include <functional>

namespace {

// PRAGMA synchronous=EXTRA: the folder synced after the journal's deletion.
constexpr int kExtra = 3;

struct DurableCommits : DbFilesFixture {
    // Made before SetUp: the working file's first open is seen too.
    ConnectionWatch watch;
    QString backup;

    void SetUp() override
    {
        DbFilesFixture::SetUp();
        backup = folder.file(u("backup"));
    }
    void TearDown() override
    {
        installStartupHooks({});
        DbFilesFixture::TearDown();
    }

    // A file of the layout before the last upgrades, which a door brings up
    // to date.
    static void makeOlder(const QString &path)
    {
        Database db;
        db.open(path, FixtureKey::key());
        db.execScript(u("DROP TABLE [tPMTJTJ]; DROP TABLE [tavgpm]"));
        db.dropColumn(u("tHSR"), u("KS"));
    }

    // A cell stored as the grid stores a row: the working connection in use.
    void storeCell(const QString &value)
    {
        Recordset rs(gDB, u("tGrade"));
        rs.moveFirst();
        rs.edit();
        rs.setField(u("Grade"), value);
        rs.update();
    }

    // What the watch saw since the last look.
    struct Seen {
        size_t connections = 0; // readings of a connection's settings
        size_t units = 0;       // journals of units deleted
        size_t playbacks = 0;   // journals a crash left, played and deleted
    };
    // Fails on each connection seen since the last look that commits less
    // durably. A journal a crash left is not judged: it is deleted before
    // any setting of the connection can hold (the engine plays it as it
    // first reads the file), and should it come back it is played again
    // onto the same pages.
    Seen judgeSeen()
    {
        Seen seen;
        for (const ConnectionWatch::Reading &r : watch.takeReadings()) {
            ++seen.connections;
            EXPECT_EQ(r.synchronous, kExtra) << r.file << " at " << r.moment;
            // What spilling would break is a unit's: a backup's target or a
            // copy whose journal the engine plays runs none.
            if (r.moment != "close") {
                EXPECT_EQ(r.cacheSpill, 0) << r.file << " at " << r.moment;
            }
        }
        for (const ConnectionWatch::Deletion &d : watch.takeDeletions()) {
            ++(d.ofUnit ? seen.units : seen.playbacks);
            if (d.ofUnit) {
                EXPECT_TRUE(d.folderSynced) << d.journal;
            }
        }
        return seen;
    }
};

} // namespace

// Each door that opens, checks, copies or makes a school's file, as the user
// walks through it, and the working file used after it. The watch sees every
// connection the engine opens, the layer's and those a door opens on its own
// (a backup's target, a copy whose journal is played), so that a door not
// named here still meets the same judgement through the doors it shares.
TEST_F(DurableCommits, EveryConnectionOfEveryDoorCommitsDurably)
{
    const QString other = makeDatabase(u("other.mdb"));
    makeOlder(other);
    const Exam exam = Exam::of(u("2024~2025学年"), u("上学期"), u("期中考"), u("初一年"));
    // The backup as a crash in the middle of a write leaves it at path. The
    // crash is the test's own doing (its connection lets the cache spill):
    // what the watch saw of it is passed by.
    const auto leaveCrashedCopy = [&](const QString &path) {
        QFile::copy(backup + u("/b.mdb"), path);
        leaveCrashedMidWrite(path);
        watch.takeReadings();
        watch.takeDeletions();
    };
    const struct {
        const char *door;
        std::function<void(UiRecorder &)> walk;
        bool playsAJournal; // meets a file with the journal a crash left
    } doors[] = {
        // Start-up and a login that stores the password's hash.
        {"start-up",
         [&](UiRecorder &) {
             gDB.exec(u("UPDATE [User] SET [PWD]=? WHERE [Id]=1"), {u("OLDPW")});
             gDB.close();
             StartupHooks hooks;
             hooks.login = [] {
                 gstrUser = builtinUserName();
                 return checkUserPwd(builtinUserName(), u("oldpw"));
             };
             hooks.showMainWindow = [] {};
             installStartupHooks(hooks);
             ASSERT_TRUE(Main());
             storeCell(u("启动后"));
         },
         false},
        {"打开",
         [&](UiRecorder &ui) {
             ui.files = {other};
             ASSERT_TRUE(openDBFile());
             storeCell(u("打开后"));
         },
         false},
        {"备份",
         [&](UiRecorder &ui) {
             ui.inputs = {u("b")};
             ASSERT_TRUE(backUpDatabase(backup));
         },
         false},
        {"恢复",
         [&](UiRecorder &) {
             ASSERT_TRUE(restoreBackUpFile(backup, u("b.mdb")));
             storeCell(u("恢复后"));
         },
         false},
        {"恢复 of a backup a crash left",
         [&](UiRecorder &) {
             leaveCrashedCopy(backup + u("/crashed.mdb"));
             ASSERT_TRUE(restoreBackUpFile(backup, u("crashed.mdb")));
             storeCell(u("恢复后"));
         },
         true},
        {"打开 of a file a crash left",
         [&](UiRecorder &ui) {
             leaveCrashedCopy(folder.file(u("crashed.mdb")));
             ui.files = {folder.file(u("crashed.mdb"))};
             ASSERT_TRUE(openDBFile());
             storeCell(u("打开后"));
         },
         true},
        {"升级",
         [&](UiRecorder &) {
             makeOlder(backup + u("/b.mdb"));
             ASSERT_TRUE(upgradeBackUpFile(backup, u("b.mdb")));
         },
         false},
        {"新建",
         [&](UiRecorder &ui) {
             ui.files = {folder.file(u("new.mdb"))};
             QString made;
             ASSERT_TRUE(chooseDBFileToSave(QString(), made, false));
         },
         false},
        {"导出", [&](UiRecorder &) { ASSERT_TRUE(exportToMdb(exam, folder.file(u("export.mdb")))); }, false},
    };
    for (const auto &d : doors) {
        SCOPED_TRACE(d.door);
        {
            UiRecorder ui;
            d.walk(ui);
            EXPECT_FALSE(ui.texts().join(u("\n")).contains(u("失败"))) << ui.texts().join(u("\n")).toStdString();
        }
        const Seen seen = judgeSeen();
        // The door's own work went through connections the watch saw, and
        // committed at least one unit.
        EXPECT_GT(seen.connections, 0u);
        EXPECT_GT(seen.units, 0u);
        EXPECT_EQ(seen.playbacks > 0, d.playsAJournal);
    }
}

// Another running copy of the program commits as durably: it opens the file
// through the same layer in a process of its own.
TEST_F(DurableCommits, AnotherCopyCommitsAsDurably)
{
    OtherCopy copy(current, FixtureKey::text());
    EXPECT_EQ(copy.run(u("UPDATE [tGrade] SET [Grade]=[Grade]")), u("ok"));
    EXPECT_EQ(copy.run(u("value PRAGMA synchronous")), QString::number(kExtra));
    EXPECT_EQ(copy.run(u("value PRAGMA cache_spill")), u("0"));
}

// The watch is no formality: a connection opened beside the layer at the
// engine's own setting is seen, writing and deleting its journal unsynced.
TEST_F(DurableCommits, AConnectionAtTheEnginesSettingIsSeen)
{
    const QString path = makeDatabase(u("raw.mdb"));
    watch.takeReadings();
    watch.takeDeletions();
    sqlite3 *db = nullptr;
    ASSERT_EQ(sqlite3_open_v2(QFile::encodeName(path).constData(), &db, SQLITE_OPEN_READWRITE, nullptr), SQLITE_OK);
    FixtureKey::key().keyHandle(db);
    sqlite3_exec(db, "PRAGMA cipher_page_size=4096", nullptr, nullptr, nullptr);
    EXPECT_EQ(sqlite3_exec(db, "UPDATE [tGrade] SET [Grade]=[Grade]", nullptr, nullptr, nullptr), SQLITE_OK);
    sqlite3_close(db);
    const std::vector<ConnectionWatch::Reading> readings = watch.takeReadings();
    ASSERT_EQ(readings.size(), 2u);
    EXPECT_EQ(readings[0].moment.substr(0, 6), "write:");
    EXPECT_EQ(readings[1].moment, "close");
    for (const ConnectionWatch::Reading &r : readings) {
        EXPECT_EQ(r.synchronous, 2);
        EXPECT_GT(r.cacheSpill, 0);
    }
    const std::vector<ConnectionWatch::Deletion> deletions = watch.takeDeletions();
    ASSERT_EQ(deletions.size(), 1u);
    EXPECT_TRUE(deletions[0].ofUnit);
    EXPECT_FALSE(deletions[0].folderSynced);
}
