// A journal left beside a file by another file's interrupted commit is set
// aside, never played; the file's own journal still is.

#include "EngineScript.h"
#include "KilledCommit.h"
#include "OtherCopy.h"
#include "TestSupport.h"
#include "platform/db/Database.h"
#include "platform/db/ForeignJournal.h"

#include <sqlite3.h>

#include <QDir>
#include <QFile>
#include <QFileInfo>

#include <functional>

namespace {

const QString kKeyText = QStringLiteral("j0urnal");
const DbKey kKey(kKeyText);

// A school's file: rows of fixed width that name the school, and a known
// user_version.
void makeFile(const QString &path, const QString &school)
{
    Database db;
    db.create(path, kKey);
    db.execScript(u("CREATE TABLE t(n INTEGER, school TEXT, v TEXT); PRAGMA user_version=5"));
    Transaction unit(db);
    for (int i = 0; i < 1500; ++i)
        db.exec(u("INSERT INTO t VALUES (?, ?, lower(hex(randomblob(100))))"), {i, school});
    unit.commit();
}

// How a unit begins: with page 1 changed first, as every commit changes it
// before its journal is synced, or with pages changed in place alone.
enum class FirstChange { PageOne, InPlace };

// The file at path as a unit that the engine had begun to write into it
// leaves it when its program is killed: the file with the unit's pages (at
// path + ".mid") and its hot journal (at path + ".journal"). The unit runs on
// a connection of its own whose tiny cache spills pages into the file; the
// file at path stays as it was committed. key empty: a plain file.
void leaveHotJournal(const QString &path, const DbKey &key, FirstChange first)
{
    sqlite3 *db = nullptr;
    ASSERT_EQ(sqlite3_open_v2(path.toUtf8().constData(), &db, SQLITE_OPEN_READWRITE, nullptr), SQLITE_OK);
    if (!key.isEmpty()) {
        key.keyHandle(db);
        sqlite3_exec(db, "PRAGMA cipher_page_size=4096", nullptr, nullptr, nullptr);
    }
    const char *begin = first == FirstChange::PageOne ? "PRAGMA cache_size=10; BEGIN; PRAGMA user_version=6;"
                                                      : "PRAGMA cache_size=10; BEGIN;";
    EXPECT_EQ(sqlite3_exec(db, begin, nullptr, nullptr, nullptr), SQLITE_OK) << sqlite3_errmsg(db);
    EXPECT_EQ(sqlite3_exec(db, "UPDATE t SET v=upper(v)", nullptr, nullptr, nullptr), SQLITE_OK) << sqlite3_errmsg(db);
    QFile::remove(path + u(".mid"));
    QFile::remove(path + u(".journal"));
    EXPECT_TRUE(QFile::copy(path, path + u(".mid")));
    EXPECT_TRUE(QFile::copy(path + u("-journal"), path + u(".journal")));
    sqlite3_exec(db, "ROLLBACK", nullptr, nullptr, nullptr);
    sqlite3_close(db);
}

// The bytes of the file at path, cut or filled with zeros to size bytes.
QByteArray sized(const QString &path, qint64 size)
{
    QByteArray bytes = readFile(path);
    bytes.resize(size, '\0');
    return bytes;
}

// The judge's verdict on the journal at journal beside a database file
// holding fileBytes.
JournalVerdict judgedAgainst(const QString &journal, const QByteArray &fileBytes)
{
    const QString path = journal + u(".judged-file");
    writeFile(path, fileBytes);
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly))
        return {JournalOwner::Unknown, u("test file unreadable")};
    return judgeJournal(journal, file.handle(), kKey);
}

JournalVerdict judgedAgainst(const QString &journal, const QString &filePath, const DbKey &key = kKey)
{
    QFile file(filePath);
    if (!file.open(QIODevice::ReadOnly))
        return {JournalOwner::Unknown, u("test file unreadable")};
    return judgeJournal(journal, file.handle(), key);
}

// One unit of the program's on the file: its commit count and the engine's
// change counter each move on by one.
void oneUnit(const QString &path)
{
    Database db;
    db.open(path, kKey);
    Transaction unit(db);
    db.exec(u("UPDATE t SET v=upper(v) WHERE n=0"));
    unit.commit();
}

// A commit of another program's: the change counter moves on, the count not.
void otherProgramsCommit(const QString &path, const char *change = "UPDATE t SET v=lower(v) WHERE n=1")
{
    sqlite3 *db = nullptr;
    ASSERT_EQ(sqlite3_open_v2(path.toUtf8().constData(), &db, SQLITE_OPEN_READWRITE, nullptr), SQLITE_OK);
    kKey.keyHandle(db);
    sqlite3_exec(db, "PRAGMA cipher_page_size=4096", nullptr, nullptr, nullptr);
    EXPECT_EQ(sqlite3_exec(db, change, nullptr, nullptr, nullptr), SQLITE_OK) << sqlite3_errmsg(db);
    sqlite3_close(db);
}

struct Schools : ::testing::Test {
    TempFolder folder;
    QString a, b;

    void SetUp() override
    {
        a = folder.file(u("甲校.mdb"));
        b = folder.file(u("乙校.mdb"));
        makeFile(a, u("甲"));
        makeFile(b, u("乙"));
        takeSetAsideJournals();
    }
    // A's journal beside B, as a sync tool's rename over A's path leaves it.
    void besideB(FirstChange first)
    {
        leaveHotJournal(a, kKey, first);
        ASSERT_TRUE(QFile::copy(a + u(".journal"), b + u("-journal")));
    }
    // What a is left as by the killed unit: its pages half written, its own
    // journal beside it.
    void aCrashed()
    {
        QFile::remove(a);
        ASSERT_TRUE(QFile::rename(a + u(".mid"), a));
        ASSERT_TRUE(QFile::copy(a + u(".journal"), a + u("-journal")));
    }
    QStringList besideFiles(const QString &path)
    {
        const QFileInfo info(path);
        return QDir(info.absolutePath()).entryList({info.fileName() + u("?*")}, QDir::Files, QDir::Name);
    }
};

// Whose journal it is, as the engine would play it: a table of the shapes a
// journal takes and what each must be taken for.
TEST_F(Schools, AJournalIsJudgedByTheFirstPageItWouldPlay)
{
    // Copies of the same school, each with a's salt: one a unit behind a,
    // one that saved as often as a since; a's page 1 as another unit's
    // commit writes it (a unit on, with that unit's mark), as a build that
    // kept no mark wrote it (the count one on), as another program's commit
    // writes it (the count as it was), and copies that went on further.
    const QString older = folder.file(u("older.mdb")), asOften = folder.file(u("as-often.mdb")),
                  written = folder.file(u("written.mdb")), unmarked = folder.file(u("unmarked.mdb")),
                  byOther = folder.file(u("by-other.mdb")), goneOn = folder.file(u("gone-on.mdb")),
                  otherTwice = folder.file(u("other-twice.mdb"));
    ASSERT_TRUE(QFile::copy(a, older));
    ASSERT_TRUE(QFile::copy(a, asOften));
    oneUnit(a);
    oneUnit(asOften);
    for (const QString &copy : {written, unmarked, byOther, goneOn, otherTwice})
        ASSERT_TRUE(QFile::copy(a, copy));
    oneUnit(written);
    {
        Database db;
        db.open(unmarked, kKey);
        const qint64 count = db.scalar(u("PRAGMA application_id")).toLongLong();
        engineScript(db, u("BEGIN; UPDATE t SET v=upper(v) WHERE n=0; PRAGMA application_id=%1; COMMIT")
                             .arg(qint32(count + 1)));
    }
    otherProgramsCommit(byOther);
    oneUnit(goneOn);
    oneUnit(goneOn);
    otherProgramsCommit(otherTwice);
    otherProgramsCommit(otherTwice);
    leaveHotJournal(a, kKey, FirstChange::PageOne);
    const QByteArray journal = readFile(a + u(".journal"));
    const qint64 committedSize = QFileInfo(a).size();
    const int pageSize = 4096;
    ASSERT_EQ(journal.mid(0, 8), QByteArray("\xd9\xd5\x05\xf9\x20\xa1\x63\xd7", 8));
    const qint64 sector = 512;
    const auto changed = [&](qint64 at, const QByteArray &bytes) {
        QByteArray j = journal;
        j.replace(at, bytes.size(), bytes);
        return j;
    };
    // Byte 96 of a page is one the checksum adds up.
    const qint64 summedByte = sector + 4 + 96;
    const QByteArray otherByte(1, char(journal[summedByte] ^ 0x5a));
    const struct {
        const char *what;
        QByteArray journal;
        QByteArray file;
        JournalOwner owner;
    } cases[] = {
        {"its own", journal, sized(a, committedSize), JournalOwner::Own},
        {"another school's", journal, sized(b, committedSize), JournalOwner::Foreign},
        {"a unit on, by another unit", journal, sized(written, committedSize), JournalOwner::Foreign},
        {"page 1 a build that kept no mark wrote", journal, sized(unmarked, committedSize), JournalOwner::Own},
        // Another program keeps no count: one commit of its is not told
        // from two, and the engine's change counter tells no more.
        {"page 1 another program's commit wrote", journal, sized(byOther, committedSize),
         JournalOwner::Unknown},
        {"the same school's older copy", journal, sized(older, committedSize), JournalOwner::Foreign},
        {"the same school's copy saved as often", journal, sized(asOften, committedSize), JournalOwner::Foreign},
        {"the same school's copy two units on", journal, sized(goneOn, committedSize), JournalOwner::Foreign},
        {"the same school's copy two commits on", journal, sized(otherTwice, committedSize),
         JournalOwner::Unknown},
        {"page 1 cut short", journal, readFile(a).left(2000), JournalOwner::Unknown},
        // Before its sync the engine leaves the header zero: no journal.
        {"not yet synced", changed(0, QByteArray(12, '\0')), sized(b, committedSize), JournalOwner::None},
        {"no magic number", changed(1, QByteArray(1, '\0')), sized(b, committedSize), JournalOwner::None},
        {"page size unreadable", changed(24, QByteArray("\0\0\x03\0", 4)), sized(b, committedSize),
         JournalOwner::Unknown},
        // The first record (page 1) fails its checksum: the engine plays
        // nothing, and cuts the file to the size the journal names.
        {"checksum fails, sizes agree", changed(summedByte, otherByte), sized(b, committedSize),
         JournalOwner::None},
        {"checksum fails, file longer", changed(summedByte, otherByte), sized(b, committedSize + pageSize),
         JournalOwner::Unknown},
        {"cut inside its first record", journal.left(sector + 100), sized(b, committedSize), JournalOwner::None},
        // A plain file's page 1 begins with the format's name in every file.
        {"plain file beside", journal, QByteArray("SQLite format 3\0", 16), JournalOwner::Foreign},
        {"short file", journal, QByteArray("SQLite", 6), JournalOwner::Unknown},
    };
    const QString path = folder.file(u("judged-journal"));
    for (const auto &c : cases) {
        SCOPED_TRACE(c.what);
        writeFile(path, c.journal);
        const JournalVerdict verdict = judgedAgainst(path, c.file);
        EXPECT_EQ(int(verdict.owner), int(c.owner)) << verdict.why.toStdString();
        EXPECT_EQ(verdict.owner == JournalOwner::Unknown, !verdict.why.isEmpty());
    }
    EXPECT_EQ(int(judgedAgainst(folder.file(u("none")), a).owner), int(JournalOwner::None));
}

// Two copies of one school that another program wrote once each look
// alike on page 1 (it keeps no count, and the change counters move on
// together): one copy's journal is told from the other's by the pages it
// would play, and beside the other copy it is not played, whatever it holds
// (here: the other copy's password gone).
TEST_F(Schools, CopiesAnotherProgramWroteAlikeAreToldByThePagesTheJournalPlays)
{
    const QString twin = folder.file(u("甲校同步副本.mdb"));
    ASSERT_TRUE(QFile::copy(a, twin));
    otherProgramsCommit(a, "UPDATE t SET v='password' WHERE n=700");
    otherProgramsCommit(twin, "UPDATE t SET v='' WHERE n=700");
    leaveHotJournal(twin, kKey, FirstChange::PageOne);
    const QString journal = twin + u(".journal");

    const JournalVerdict own = judgedAgainst(journal, twin);
    EXPECT_EQ(int(own.owner), int(JournalOwner::Own)) << own.why.toStdString();
    const JournalVerdict besideA = judgedAgainst(journal, a);
    EXPECT_EQ(int(besideA.owner), int(JournalOwner::Unknown));
    EXPECT_TRUE(besideA.why.contains(u("另一个副本"))) << besideA.why.toStdString();

    // At the open: refused in words, the file and the journal as they were.
    ASSERT_TRUE(QFile::copy(journal, a + u("-journal")));
    const QByteArray file = readFile(a), journalBytes = readFile(journal);
    Database db;
    try {
        db.open(a, kKey);
        ADD_FAILURE() << "opened";
    } catch (const DbError &e) {
        EXPECT_TRUE(e.message().contains(u("无法判断它是否属于这个文件"))) << e.message().toStdString();
    }
    EXPECT_EQ(readFile(a), file);
    EXPECT_EQ(readFile(a + u("-journal")), journalBytes);
    QFile::remove(a + u("-journal"));
    db.open(a, kKey);
    EXPECT_EQ(db.scalar(u("SELECT v FROM t WHERE n=700")).toString(), u("password"));
}

// A plain file's journal is judged by its header as an encrypted one's:
// every plain file has the same first bytes. One whose unit has not yet
// changed page 1 (pages changed in place and spilled) cannot be told.
TEST_F(Schools, APlainFileIsJudgedByItsHeaderAndAJournalWithoutPageOneIsUnknown)
{
    const QString plain = folder.file(u("plain.db"));
    {
        sqlite3 *db = nullptr;
        ASSERT_EQ(sqlite3_open(plain.toUtf8().constData(), &db), SQLITE_OK);
        sqlite3_exec(db, "CREATE TABLE t(n, school, v); WITH RECURSIVE c(i) AS (SELECT 1 UNION ALL SELECT i+1 FROM c "
                         "WHERE i<1500) INSERT INTO t SELECT i, 'p', lower(hex(randomblob(100))) FROM c",
                     nullptr, nullptr, nullptr);
        sqlite3_close(db);
    }
    const QString plainCopy = folder.file(u("plain-copy.db"));
    ASSERT_TRUE(QFile::copy(plain, plainCopy));
    for (int i = 0; i < 2; ++i) {
        sqlite3 *db = nullptr;
        ASSERT_EQ(sqlite3_open(plainCopy.toUtf8().constData(), &db), SQLITE_OK);
        sqlite3_exec(db, "UPDATE t SET v=upper(v) WHERE n=1", nullptr, nullptr, nullptr);
        sqlite3_close(db);
    }
    leaveHotJournal(plain, DbKey(QString()), FirstChange::PageOne);
    const JournalVerdict plainOwn =
        judgedAgainst(plain + u(".journal"), plain, DbKey(QString()));
    EXPECT_EQ(int(plainOwn.owner), int(JournalOwner::Own)) << plainOwn.why.toStdString();
    const JournalVerdict plainOther =
        judgedAgainst(plain + u(".journal"), plainCopy, DbKey(QString()));
    EXPECT_EQ(int(plainOther.owner), int(JournalOwner::Foreign)) << plainOther.why.toStdString();

    leaveHotJournal(a, kKey, FirstChange::InPlace);
    const JournalVerdict inPlace = judgedAgainst(a + u(".journal"), a);
    EXPECT_EQ(int(inPlace.owner), int(JournalOwner::Unknown));
    EXPECT_TRUE(inPlace.why.contains(u("第一页"))) << inPlace.why.toStdString();
}

// Another school's journal beside B: B opens with its own data, the
// journal lies under the name the notice gives, byte for byte; A with its
// own journal comes back to its last committed state once the program that
// wrote the journal played it.
TEST_F(Schools, AnotherFilesJournalIsSetAsideAndTheOwnIsPlayed)
{
    besideB(FirstChange::PageOne);
    const QByteArray journal = readFile(b + u("-journal"));
    {
        Database db;
        db.open(b, kKey);
        EXPECT_EQ(db.scalar(u("PRAGMA integrity_check")).toString(), u("ok"));
        EXPECT_EQ(db.scalar(u("SELECT count(*) FROM t WHERE school='乙'")).toInt(), 1500);
        EXPECT_EQ(db.scalar(u("PRAGMA user_version")).toInt(), 5);
    }
    const QString aside = b + u("-journal.另一文件的日志");
    EXPECT_FALSE(QFileInfo::exists(b + u("-journal")));
    EXPECT_EQ(readFile(aside), journal);
    const QStringList told = takeSetAsideJournals();
    ASSERT_EQ(told.size(), 1);
    EXPECT_TRUE(told[0].contains(QDir::toNativeSeparators(b))) << told[0].toStdString();
    EXPECT_TRUE(told[0].contains(u("“") + QDir::toNativeSeparators(aside) + u("”"))) << told[0].toStdString();
    EXPECT_TRUE(takeSetAsideJournals().isEmpty());

    // A second such journal never takes the first one's name.
    ASSERT_TRUE(QFile::copy(a + u(".journal"), b + u("-journal")));
    Database().openReadOnly(b, kKey);
    EXPECT_EQ(readFile(aside + u("(2)")), journal);
    EXPECT_EQ(readFile(aside), journal);
    takeSetAsideJournals();

    // A's own journal, of a program that let the unit's pages into the file
    // before its commit (the program never does): whether it is A's or a
    // copy's cannot be told, and A is not opened. Opened by that program,
    // the journal is played, and A opens at its last committed state.
    aCrashed();
    const QByteArray crashed = readFile(a);
    EXPECT_THROW(Database().open(a, kKey), DbError);
    EXPECT_EQ(readFile(a), crashed);
    {
        sqlite3 *raw = nullptr;
        ASSERT_EQ(sqlite3_open_v2(a.toUtf8().constData(), &raw, SQLITE_OPEN_READWRITE, nullptr), SQLITE_OK);
        kKey.keyHandle(raw);
        sqlite3_exec(raw, "PRAGMA cipher_page_size=4096; SELECT count(*) FROM t", nullptr, nullptr, nullptr);
        sqlite3_close(raw);
    }
    EXPECT_FALSE(QFileInfo::exists(a + u("-journal")));
    {
        Database db;
        db.open(a, kKey);
        EXPECT_EQ(db.scalar(u("PRAGMA integrity_check")).toString(), u("ok"));
        EXPECT_EQ(db.scalar(u("PRAGMA user_version")).toInt(), 5);
        EXPECT_EQ(db.scalar(u("SELECT count(*) FROM t WHERE school='甲' AND v=lower(v)")).toInt(), 1500);
    }
    EXPECT_EQ(besideFiles(a), list({"甲校.mdb.journal"}));
    EXPECT_TRUE(takeSetAsideJournals().isEmpty());
}

// A journal whose file cannot be told is not handed to the engine: the open
// is refused in words that name it, and nothing changes.
TEST_F(Schools, AnUnknownJournalRefusesTheOpenUntouched)
{
    besideB(FirstChange::InPlace);
    const QByteArray file = readFile(b), journal = readFile(b + u("-journal"));
    for (const bool readOnly : {false, true}) {
        SCOPED_TRACE(readOnly);
        Database db;
        try {
            readOnly ? db.openReadOnly(b, kKey) : db.open(b, kKey);
            ADD_FAILURE() << "opened";
        } catch (const DbError &e) {
            EXPECT_TRUE(e.message().contains(u("“") + QDir::toNativeSeparators(b + u("-journal")) + u("”")))
                << e.message().toStdString();
            EXPECT_TRUE(e.message().contains(u("无法判断它是否属于这个文件"))) << e.message().toStdString();
        }
        EXPECT_FALSE(db.isOpen());
        EXPECT_EQ(readFile(b), file);
        EXPECT_EQ(readFile(b + u("-journal")), journal);
    }
    EXPECT_TRUE(takeSetAsideJournals().isEmpty());
}

// While another program holds its write lock, the journal beside the file
// is that writer's: it is not judged, not moved, and the engine leaves it
// alone too. Once the writer is gone it is judged.
TEST_F(Schools, AWritersJournalIsNeverJudged)
{
    leaveHotJournal(a, kKey, FirstChange::PageOne);
    const QByteArray journal = readFile(a + u(".journal"));
    {
        OtherCopy writer(b, kKeyText);
        ASSERT_EQ(writer.run(u("BEGIN IMMEDIATE")), u("ok"));
        ASSERT_TRUE(QFile::copy(a + u(".journal"), b + u("-journal")));
        const JournalCheck check = setAsideForeignJournal(b, 2000, kKey);
        EXPECT_TRUE(check.setAside.isEmpty());
        EXPECT_TRUE(check.refusal.isEmpty());
        {
            Database db;
            db.open(b, kKey);
            EXPECT_EQ(db.scalar(u("SELECT count(*) FROM t WHERE school='乙'")).toInt(), 1500);
        }
        EXPECT_EQ(readFile(b + u("-journal")), journal);
        EXPECT_TRUE(takeSetAsideJournals().isEmpty());
    }
    const JournalCheck check = setAsideForeignJournal(b, 2000, kKey);
    EXPECT_FALSE(check.setAside.isEmpty());
    EXPECT_FALSE(QFileInfo::exists(b + u("-journal")));
    EXPECT_EQ(readFile(b + u("-journal.另一文件的日志")), journal);
}

int schoolRows(Database &db, const QString &school)
{
    return db.scalar(u("SELECT count(*) FROM t WHERE school=? AND n<10"), {school}).toInt();
}

// Copies of one school share its salt. The crash journal of one copy (a
// program killed in its commit) beside another copy, or a copy's own beside
// its older copy renamed over it, is set aside, and the file keeps what it
// committed; the copy's own journal beside it is still played.
TEST_F(Schools, ACopysCrashJournalIsNotPlayedIntoTheSameSchoolsFile)
{
    const QString copy = folder.file(u("甲校副本.mdb"));
    const QString older = folder.file(u("甲校旧.mdb"));
    ASSERT_TRUE(QFile::copy(a, copy));
    ASSERT_TRUE(QFile::copy(a, older));
    const auto crashedUnit = [](Database &db) { db.exec(u("UPDATE t SET school='崩溃' WHERE n<10")); };
    const auto save = [](const QString &path, const QString &school) {
        Database db;
        db.open(path, kKey);
        db.exec(u("UPDATE t SET school=? WHERE n<10"), {school});
    };
    // A copy taken from a; a saved fileSaves times and the copy copySaves
    // times, then the copy's next unit killed in its commit: its journal
    // beside a.
    const auto copySavedBesideA = [&](const QString &name, int fileSaves, int copySaves) {
        const QString other = folder.file(name);
        ASSERT_TRUE(QFile::copy(a, other));
        for (int i = 0; i < fileSaves; ++i)
            save(a, u("甲后来%1").arg(i));
        for (int i = 0; i < copySaves; ++i)
            save(other, u("副本%1").arg(i));
        ASSERT_TRUE(killInTheCommit(other, kKey, crashedUnit));
        ASSERT_TRUE(QFile::copy(other + u("-journal"), a + u("-journal")));
    };
    const struct {
        const char *what;
        std::function<void()> place; // leaves a's journal or the copy's beside a
        QString kept;                // the school a's ten rows name after the open
    } cases[] = {
        {"another copy's journal",
         [&] {
             {
                 Database db;
                 db.open(a, kKey);
                 Transaction work(db);
                 db.exec(u("UPDATE t SET school='甲改' WHERE n<10"));
                 work.commit();
             }
             oneUnit(a);
             ASSERT_TRUE(killInTheCommit(copy, kKey, crashedUnit));
             ASSERT_TRUE(QFile::copy(copy + u("-journal"), a + u("-journal")));
         },
         u("甲改")},
        {"the file's journal beside its older copy",
         [&] {
             ASSERT_TRUE(killInTheCommit(a, kKey, crashedUnit));
             QFile::remove(a);
             ASSERT_TRUE(QFile::rename(older, a));
         },
         u("甲")},
        // Copies saved the same number of times hold the same count, and
        // page 1 of one a unit on holds the count a unit after the other's.
        {"a copy's journal, both saved as often", [&] { copySavedBesideA(u("同样多.mdb"), 1, 1); }, u("甲后来0")},
        {"a copy's journal, the file a unit further", [&] { copySavedBesideA(u("少一次.mdb"), 2, 1); },
         u("甲后来1")},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.what);
        c.place();
        const QByteArray journal = readFile(a + u("-journal"));
        ASSERT_FALSE(journal.isEmpty());
        {
            Database db;
            db.open(a, kKey);
            EXPECT_EQ(db.scalar(u("PRAGMA integrity_check")).toString(), u("ok"));
            EXPECT_EQ(schoolRows(db, c.kept), 10);
        }
        EXPECT_FALSE(QFileInfo::exists(a + u("-journal")));
        EXPECT_EQ(readFile(a + u("-journal.另一文件的日志")), journal);
        EXPECT_EQ(takeSetAsideJournals().size(), 1);
        QFile::remove(a + u("-journal.另一文件的日志"));
    }
    // The copy's own journal, its commit's pages in the file: played.
    {
        Database db;
        db.open(copy, kKey);
        EXPECT_EQ(db.scalar(u("PRAGMA integrity_check")).toString(), u("ok"));
        EXPECT_EQ(schoolRows(db, u("崩溃")), 0);
        EXPECT_EQ(schoolRows(db, u("甲")), 10);
    }
    EXPECT_FALSE(QFileInfo::exists(copy + u("-journal")));
    EXPECT_TRUE(takeSetAsideJournals().isEmpty());
}

// A write-ahead log left by a copy of the same school that another program
// switched to that mode is no log of a file in the rollback mode: it is set
// aside, not read into the file.
TEST_F(Schools, ALogBesideARollbackFileIsSetAside)
{
    const QString copy = folder.file(u("甲校副本.mdb"));
    ASSERT_TRUE(QFile::copy(a, copy));
    sqlite3 *db = nullptr;
    ASSERT_EQ(sqlite3_open_v2(copy.toUtf8().constData(), &db, SQLITE_OPEN_READWRITE, nullptr), SQLITE_OK);
    kKey.keyHandle(db);
    sqlite3_exec(db, "PRAGMA cipher_page_size=4096", nullptr, nullptr, nullptr);
    EXPECT_EQ(sqlite3_exec(db, "PRAGMA journal_mode=WAL; PRAGMA wal_autocheckpoint=0;"
                               "UPDATE t SET school='副本' WHERE n<10",
                           nullptr, nullptr, nullptr),
              SQLITE_OK)
        << sqlite3_errmsg(db);
    const QByteArray log = readFile(copy + u("-wal"));
    sqlite3_close(db);
    ASSERT_FALSE(log.isEmpty());
    writeFile(a + u("-wal"), log);
    {
        Database opened;
        opened.open(a, kKey);
        EXPECT_EQ(schoolRows(opened, u("副本")), 0);
        EXPECT_EQ(schoolRows(opened, u("甲")), 10);
        EXPECT_EQ(opened.scalar(u("PRAGMA journal_mode")).toString(), u("delete"));
    }
    EXPECT_FALSE(QFileInfo::exists(a + u("-wal")));
    EXPECT_EQ(readFile(a + u("-wal.另一文件的日志")), log);
    const QStringList told = takeSetAsideJournals();
    ASSERT_EQ(told.size(), 1);
    EXPECT_TRUE(told[0].contains(QDir::toNativeSeparators(a + u("-wal")))) << told[0].toStdString();
}

} // namespace
