// Another school's journal beside a school's file, as a sync tool leaves
// it when it renames that school's file over this one in the middle of a
// commit: every door opens the file as it is and says where the journal
// went; the file's own journal is still played.

#include "CrashedFile.h"
#include "DbFilesFixture.h"
#include "FixtureKey.h"
#include "KilledCommit.h"
#include "TemplateDatabase.h"
#include "platform/db/ForeignJournal.h"
#include "platform/ui/Messages.h"
#include "shell/BackUpFiles.h"
#include "shell/DbCopies.h"
#include "shell/DbFiles.h"
#include "shell/FilePlacing.h"
#include "shell/OpenDB.h"
#include "shell/Passwords.h"
#include "shell/PathFiles.h"
#include "shell/Startup.h"

#include <sqlite3.h>

#include <QDir>
#include <QFile>
#include <QFileInfo>

#include <functional>

namespace {

// How the killed unit began: page 1 first, as every commit changes it
// before its journal is synced, or pages changed in place alone.
enum class FirstChange { PageOne, InPlace };

void run(sqlite3 *db, const char *sql)
{
    EXPECT_EQ(sqlite3_exec(db, sql, nullptr, nullptr, nullptr), SQLITE_OK) << sql << ": " << sqlite3_errmsg(db);
}

// The file at path as its program leaves it when it is killed while the
// engine writes a unit into it, the old pages in its hot journal beside it.
// PageOne: the program killed in its commit, every page of the unit written,
// page 1 first. InPlace: another program whose tiny cache spills pages of
// the unit into the file before its end, page 1 not yet (what it wrote is
// copied aside while it is open).
void leaveKilledUnit(const QString &path, FirstChange first)
{
    if (first == FirstChange::PageOne) {
        EXPECT_TRUE(killInTheCommit(path, FixtureKey::key(), [](Database &db) {
            db.exec(u("PRAGMA user_version=99"));
            db.exec(u("CREATE TABLE filler(x)"));
            db.exec(u("WITH RECURSIVE c(i) AS (SELECT 1 UNION ALL SELECT i+1 FROM c WHERE i<200) "
                      "INSERT INTO filler SELECT randomblob(3000) FROM c"));
            db.exec(u("UPDATE tGrade SET Grade='改了' WHERE Gcode=1"));
        }));
        return;
    }
    sqlite3 *db = nullptr;
    ASSERT_EQ(sqlite3_open_v2(QFile::encodeName(path).constData(), &db, SQLITE_OPEN_READWRITE, nullptr), SQLITE_OK);
    FixtureKey::key().keyHandle(db);
    run(db, "PRAGMA cipher_page_size=4096");
    // Rows to change in place, committed first.
    run(db, "CREATE TABLE filler(x TEXT)");
    run(db, "WITH RECURSIVE c(i) AS (SELECT 1 UNION ALL SELECT i+1 FROM c WHERE i<1500) "
            "INSERT INTO filler SELECT lower(hex(randomblob(100))) FROM c");
    run(db, "PRAGMA cache_size=10");
    run(db, "BEGIN");
    run(db, "UPDATE filler SET x=upper(x)");
    keepAsACrashLeavesIt(path, [&] {
        run(db, "ROLLBACK");
        sqlite3_close(db);
    });
}

QString gradeOne(Database &db)
{
    return db.scalar(u("SELECT Grade FROM tGrade WHERE Gcode=1")).toString();
}

struct ForeignJournal : DbFilesFixture {
    QString a, b, schoolB;
    QByteArray bBytes, aJournal;

    void SetUp() override
    {
        DbFilesFixture::SetUp();
        // Two schools' files, each made by the program's builder with its
        // own salt; B's first grade bears B's name.
        a = folder.file(u("甲校.mdb"));
        b = folder.file(u("乙校.mdb"));
        makeTemplateDatabase(a);
        makeTemplateDatabase(b);
        schoolB = u("乙校的年级");
        {
            Database db;
            db.open(b, FixtureKey::key());
            db.exec(u("UPDATE tGrade SET Grade=? WHERE Gcode=1"), {schoolB});
        }
        bBytes = readFile(b);
        takeSetAsideJournals();
    }
    QString aside() const { return b + u("-journal.另一文件的日志"); }
    // B as it stood, with A's journal beside it.
    void placeBesideB()
    {
        QFile::remove(b);
        QFile::remove(aside());
        writeFile(b, bBytes);
        writeFile(b + u("-journal"), aJournal);
    }
    void expectBSound(Database &db)
    {
        EXPECT_EQ(db.scalar(u("PRAGMA integrity_check")).toString(), u("ok"));
        EXPECT_EQ(gradeOne(db), schoolB);
    }
    void reopen()
    {
        saveDBPath(current, u("current.mdb"));
        ASSERT_TRUE(OpenDB());
    }
    // Every door opens B as it is, with B's own data, and says once which
    // journal was set aside and under which name; the journal lies there
    // byte for byte.
    void openAtEveryDoorSettingAside()
    {
        for (const Door &door : doors()) {
            SCOPED_TRACE(door.name);
            placeBesideB();
            UiRecorder ui;
            EXPECT_TRUE(door.open(b, ui));
            const QString said = ui.texts().join(u("\n"));
            EXPECT_FALSE(said.contains(u("已损坏"))) << said.toStdString();
            EXPECT_EQ(said.count(u("不属于这个文件")), 1) << said.toStdString();
            EXPECT_TRUE(said.contains(u("“") + QDir::toNativeSeparators(b + u("-journal")) + u("”")))
                << said.toStdString();
            EXPECT_TRUE(said.contains(u("已改名为“") + QDir::toNativeSeparators(aside()) + u("”")))
                << said.toStdString();
            EXPECT_FALSE(QFileInfo::exists(b + u("-journal")));
            EXPECT_EQ(readFile(aside()), aJournal);
            ASSERT_TRUE(gDB.isOpen());
            if (QByteArray(door.name) == "升级") {
                Database db;
                db.open(b, FixtureKey::key());
                expectBSound(db);
            } else {
                expectBSound(gDB);
            }
            reopen();
        }
    }
    struct Door {
        const char *name;
        std::function<bool(const QString &path, UiRecorder &ui)> open;
    };
    // The doors that judge and open a user's file, each on the file at path;
    // the user declines every choice offered.
    static std::vector<Door> doors()
    {
        const auto dirOf = [](const QString &p) { return QFileInfo(p).absolutePath(); };
        const auto nameOf = [](const QString &p) { return QFileInfo(p).fileName(); };
        return {
            {"start-up",
             [](const QString &path, UiRecorder &ui) {
                 saveDBPath(path, QFileInfo(path).fileName());
                 gDB.close();
                 ui.answers = {MsgResult::Cancel};
                 return openStartupDatabase(false);
             }},
            {"打开",
             [](const QString &path, UiRecorder &ui) {
                 ui.files = {path};
                 return openDBFile();
             }},
            {"restore",
             [=](const QString &path, UiRecorder &) { return restoreBackUpFile(dirOf(path), nameOf(path)); }},
            {"升级",
             [=](const QString &path, UiRecorder &) { return upgradeBackUpFile(dirOf(path), nameOf(path)); }},
        };
    }
};

// Every door opens B as it is, with B's own data, and says once which
// journal was set aside and under which name; the journal lies there byte
// for byte. A, with its own journal, opens at its last committed state.
TEST_F(ForeignJournal, EveryDoorSetsAsideAnotherSchoolsJournal)
{
    const QString gradeOfA = [&] {
        Database db;
        db.open(a, FixtureKey::key());
        return gradeOne(db);
    }();
    leaveKilledUnit(a, FirstChange::PageOne);
    aJournal = readFile(a + u("-journal"));
    ASSERT_FALSE(aJournal.isEmpty());

    openAtEveryDoorSettingAside();

    UiRecorder ui;
    ASSERT_TRUE(doors()[0].open(a, ui));
    EXPECT_EQ(ui.texts(), QStringList());
    EXPECT_EQ(gradeOne(gDB), gradeOfA);
    EXPECT_FALSE(gDB.hasTable(u("filler")));
    EXPECT_FALSE(QFileInfo::exists(a + u("-journal")));
    EXPECT_TRUE(QDir(folder.path()).entryList({u("甲校.mdb-journal*")}, QDir::Files).isEmpty());
}

// A restore refused at the backup's password has set the other school's
// journal aside all the same: the restore says so, and leaves nothing for
// another door to tell later.
TEST_F(ForeignJournal, ARestoreRefusedAtThePasswordTellsTheJournalSetAside)
{
    leaveKilledUnit(a, FirstChange::PageOne);
    aJournal = readFile(a + u("-journal"));
    {
        Database db;
        db.open(b, FixtureKey::key());
        db.exec(u("UPDATE [User] SET PWD=? WHERE Id=1"), {storedPassword(u("SECRET"))});
    }
    bBytes = readFile(b);
    for (const QString &typed : {u("nope"), QString()}) {
        SCOPED_TRACE(typed.isNull() ? "cancelled" : "wrong password");
        placeBesideB();
        UiRecorder ui;
        ui.inputs = {typed};
        EXPECT_FALSE(restoreBackUpFile(QFileInfo(b).absolutePath(), QFileInfo(b).fileName()));
        const QString said = ui.texts().join(u("\n"));
        EXPECT_EQ(said.count(u("不属于这个文件")), 1) << said.toStdString();
        EXPECT_TRUE(said.contains(u("已改名为“") + QDir::toNativeSeparators(aside()) + u("”"))) << said.toStdString();
        EXPECT_EQ(takeSetAsideJournals(), QStringList());
        EXPECT_EQ(readFile(aside()), aJournal);
        EXPECT_EQ(readFile(b), bBytes);
        EXPECT_EQ(gDB.path(), current);
    }
}

qint64 pagesLength(Database &db)
{
    return db.scalar(u("PRAGMA page_count")).toLongLong() * db.scalar(u("PRAGMA page_size")).toLongLong();
}

// A file with bytes past its last page (appended by another tool, or
// doubled by a bad copy) is taken at every door as its pages: the open cuts
// the rest, and the writes after it are saved with nothing to tell.
TEST_F(ForeignJournal, EveryDoorTakesAFileWithBytesPastItsLastPageAsItsPages)
{
    const struct {
        const char *what;
        QByteArray bytes;
    } tails[] = {
        {"one byte", QByteArray(1, 'z')},
        {"5000 bytes", QByteArray(5000, 'z')},
        {"one page", QByteArray(4096, 'z')},
        {"the file doubled", bBytes},
    };
    for (const auto &tail : tails)
        for (const Door &door : doors()) {
            SCOPED_TRACE(std::string(tail.what) + ", " + door.name);
            gDB.close();
            writeFile(b, bBytes + tail.bytes);
            UiRecorder ui;
            ASSERT_TRUE(door.open(b, ui)) << ui.texts().join(u("\n")).toStdString();
            const bool upgrade = QByteArray(door.name) == "升级";
            // 升级 writes the file named; the other doors open what they took.
            const QString taken = upgrade ? b : gDB.path();
            const qint64 length = QFileInfo(taken).size();
            Database own;
            if (upgrade)
                own.open(taken, FixtureKey::key());
            Database &db = upgrade ? own : gDB;
            EXPECT_EQ(length, pagesLength(db));
            for (int i = 0; i < 3; ++i)
                EXPECT_NO_THROW(db.exec(u("UPDATE tGrade SET Grade=? WHERE Gcode=1"), {u("改%1").arg(i)}));
            EXPECT_EQ(gradeOne(db), u("改2"));
            EXPECT_EQ(QFileInfo(taken).size(), pagesLength(db));
            own.close();
            reopen();
        }
}

// A journal whose file cannot be told (its unit had not changed page 1
// yet) is not handed to the engine at any door: the door refuses in words
// that name it, and neither file changes.
TEST_F(ForeignJournal, EveryDoorRefusesAJournalItCannotJudge)
{
    leaveKilledUnit(a, FirstChange::InPlace);
    aJournal = readFile(a + u("-journal"));
    for (const Door &door : doors()) {
        SCOPED_TRACE(door.name);
        placeBesideB();
        UiRecorder ui;
        EXPECT_FALSE(door.open(b, ui));
        const QString said = ui.texts().join(u("\n"));
        EXPECT_TRUE(said.contains(u("无法判断它是否属于这个文件"))) << said.toStdString();
        EXPECT_TRUE(said.contains(u("“") + QDir::toNativeSeparators(b + u("-journal")) + u("”")))
            << said.toStdString();
        EXPECT_FALSE(said.contains(u("已损坏"))) << said.toStdString();
        EXPECT_EQ(readFile(b), bBytes);
        EXPECT_EQ(readFile(b + u("-journal")), aJournal);
        EXPECT_FALSE(QFileInfo::exists(aside()));
        reopen();
    }
}

// The copy kept in tempbackup before a file is replaced is the file as it
// is: another school's journal beside it is set aside, not played into the
// copy.
TEST_F(ForeignJournal, TheKeptCopyIsTheFileAsItIs)
{
    leaveKilledUnit(a, FirstChange::PageOne);
    aJournal = readFile(a + u("-journal"));
    placeBesideB();
    QString copy, why;
    ASSERT_TRUE(keepInTempBackup(b, &copy, &why)) << why.toStdString();
    {
        Database db;
        db.open(copy, FixtureKey::key());
        expectBSound(db);
    }
    EXPECT_FALSE(QFileInfo::exists(copy + u("-journal")));
    EXPECT_EQ(readFile(aside()), aJournal);
    EXPECT_EQ(readFile(b), bBytes);
    UiRecorder ui;
    tellSetAsideJournals();
    ASSERT_EQ(ui.texts().size(), 1);
    EXPECT_TRUE(ui.texts()[0].contains(QDir::toNativeSeparators(aside()))) << ui.texts()[0].toStdString();
}

// One unit of the program's on the file at path.
void changeIn(const QString &path, const QString &sql, const QVariantList &params = {})
{
    Database db;
    db.open(path, FixtureKey::key());
    Transaction unit(db);
    db.exec(sql, params);
    unit.commit();
}

// A copy of B, the same school with the same salt, killed in a commit after
// B and the copy each saved: its journal beside B is the copy's, not B's, at
// every door, whether B saved more often than the copy or as often.
TEST_F(ForeignJournal, EveryDoorSetsAsideTheSameSchoolsOtherCopysJournal)
{
    const struct {
        const char *what;
        int fileSaves, copySaves;
    } cases[] = {
        {"the file two units on", 2, 0},
        {"both saved as often", 1, 1},
        {"the file a unit further", 2, 1},
    };
    const QByteArray firstB = bBytes;
    for (const auto &c : cases) {
        SCOPED_TRACE(c.what);
        gDB.close();
        writeFile(b, firstB);
        const QString copy = folder.file(u("乙校副本%1%2.mdb").arg(c.fileSaves).arg(c.copySaves));
        ASSERT_TRUE(QFile::copy(b, copy));
        for (int i = c.fileSaves; i > 0; --i)
            changeIn(b, u("UPDATE tGrade SET Grade=? WHERE Gcode=1"), {i > 1 ? schoolB + u("后来") : schoolB});
        for (int i = 0; i < c.copySaves; ++i)
            changeIn(copy, u("UPDATE tGrade SET Grade='副本' WHERE Gcode=1"));
        bBytes = readFile(b);
        ASSERT_TRUE(killInTheCommit(copy, FixtureKey::key(), [](Database &db) {
            db.exec(u("UPDATE tGrade SET Grade='副本改了' WHERE Gcode=1"));
        }));
        aJournal = readFile(copy + u("-journal"));
        ASSERT_FALSE(aJournal.isEmpty());
        reopen();
        openAtEveryDoorSettingAside();
    }
}

// The administrator password of a school file whose own crash journal, a
// unit killed while it changed that password, gives another password than
// the file as it lies. 打开 and the start-up ask for the password of both
// states before the journal is played: a wrong or cancelled answer leaves
// the file and its journal as they were, byte for byte; the right one
// opens the school as the journal gives it.
struct CrashedPassword : DbFilesFixture {
    QString school;
    QByteArray fileBytes, journalBytes;

    // The administrator's password before the killed unit, and what the
    // unit was setting it to; empty for none.
    void leave(const QString &before, const QString &during)
    {
        school = folder.file(u("学校.mdb"));
        makeTemplateDatabase(school);
        const auto stored = [](const QString &p) { return p.isEmpty() ? QVariant() : QVariant(hashPassword(p)); };
        changeIn(school, u("UPDATE [User] SET [PWD]=? WHERE [Id]=1"), {stored(before)});
        ASSERT_TRUE(killInTheCommit(school, FixtureKey::key(), [&](Database &db) {
            db.exec(u("UPDATE [User] SET [PWD]=? WHERE [Id]=1"), {stored(during)});
        }));
        fileBytes = readFile(school);
        journalBytes = readFile(school + u("-journal"));
        ASSERT_FALSE(journalBytes.isEmpty());
    }
    void expectUntouched()
    {
        EXPECT_EQ(readFile(school), fileBytes);
        EXPECT_EQ(readFile(school + u("-journal")), journalBytes);
    }
};

TEST_F(CrashedPassword, TheDoorsAskThePasswordOfEveryStateBeforeAnythingIsPlayed)
{
    const struct {
        const char *what;
        QString before, during;
    } cases[] = {
        {"the journal gives none, the file one", QString(), u("SECRET")},
        {"the journal gives one, the file none", u("SECRET"), QString()},
    };
    const struct {
        const char *what;
        std::function<bool(const QString &path, UiRecorder &ui)> open;
    } doors[] = {
        {"打开",
         [](const QString &path, UiRecorder &ui) {
             ui.files = {path};
             return openDBFile();
         }},
        {"start-up",
         [](const QString &path, UiRecorder &ui) {
             saveDBPath(path, QFileInfo(path).fileName());
             gDB.close();
             ui.answers = {MsgResult::Cancel};
             return openStartupDatabase(false);
         }},
    };
    for (const auto &c : cases)
        for (const auto &door : doors) {
            SCOPED_TRACE(std::string(c.what) + ", " + door.what);
            gDB.close();
            if (!school.isEmpty()) {
                QFile::remove(school);
                QFile::remove(school + u("-journal"));
            }
            leave(c.before, c.during);
            for (const QString &answer : {u("WRONG"), QString()}) {
                UiRecorder ui;
                ui.inputs = {answer};
                EXPECT_FALSE(door.open(school, ui));
                EXPECT_EQ(ui.maskedPrompts.size(), 1) << ui.texts().join(u("\n")).toStdString();
                expectUntouched();
                EXPECT_FALSE(gDB.isOpen() && sameFile(gDB.path(), school));
            }
            UiRecorder ui;
            ui.inputs = {u("secret")};
            EXPECT_TRUE(door.open(school, ui)) << ui.texts().join(u("\n")).toStdString();
            EXPECT_EQ(ui.maskedPrompts.size(), 1);
            ASSERT_TRUE(gDB.isOpen());
            EXPECT_FALSE(QFileInfo::exists(school + u("-journal")));
            EXPECT_EQ(noPassword(gDB.scalar(u("SELECT [PWD] FROM [User] WHERE [Id]=1"))), c.before.isEmpty());
            saveDBPath(current, u("current.mdb"));
            ASSERT_TRUE(OpenDB());
        }
}

// A passwordless copy of a protected school, saved as often as the school
// and killed in its next commit: its journal beside the school is set aside
// at the start-up and 打开, and the administrator keeps the password.
TEST_F(CrashedPassword, APasswordlessCopysJournalLeavesThePasswordAsItIs)
{
    school = folder.file(u("学校.mdb"));
    makeTemplateDatabase(school);
    const QString copy = folder.file(u("学校副本.mdb"));
    ASSERT_TRUE(QFile::copy(school, copy));
    changeIn(school, u("UPDATE [User] SET [PWD]=? WHERE [Id]=1"), {hashPassword(u("SECRET"))});
    changeIn(copy, u("UPDATE [User] SET [PWD]=NULL WHERE [Id]=1"));
    ASSERT_TRUE(killInTheCommit(copy, FixtureKey::key(), [](Database &db) {
        db.exec(u("UPDATE tGrade SET Grade='副本改了' WHERE Gcode=1"));
    }));
    const QByteArray journal = readFile(copy + u("-journal"));
    ASSERT_FALSE(journal.isEmpty());
    const std::vector<ForeignJournal::Door> doors = ForeignJournal::doors();
    for (const auto &door : {doors[0], doors[1]}) {
        SCOPED_TRACE(door.name);
        gDB.close();
        QFile::remove(school + u("-journal.另一文件的日志"));
        writeFile(school + u("-journal"), journal);
        UiRecorder ui;
        ui.inputs = {u("secret")};
        ASSERT_TRUE(door.open(school, ui)) << ui.texts().join(u("\n")).toStdString();
        EXPECT_FALSE(noPassword(gDB.scalar(u("SELECT [PWD] FROM [User] WHERE [Id]=1"))));
        EXPECT_FALSE(QFileInfo::exists(school + u("-journal")));
        EXPECT_EQ(readFile(school + u("-journal.另一文件的日志")), journal);
        saveDBPath(current, u("current.mdb"));
        ASSERT_TRUE(OpenDB());
    }
}

} // namespace
