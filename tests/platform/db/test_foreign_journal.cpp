// A journal left beside a file by another file's interrupted commit is set
// aside, never played; the file's own journal still is.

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

QByteArray headOf(const QString &path)
{
    return readFile(path).left(16);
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
        QByteArray head;
        qint64 fileSize;
        JournalOwner owner;
    } cases[] = {
        {"its own", journal, headOf(a), committedSize, JournalOwner::Own},
        {"another school's", journal, headOf(b), committedSize, JournalOwner::Foreign},
        // Before its sync the engine leaves the header zero: no journal.
        {"not yet synced", changed(0, QByteArray(12, '\0')), headOf(b), committedSize, JournalOwner::None},
        {"no magic number", changed(1, QByteArray(1, '\0')), headOf(b), committedSize, JournalOwner::None},
        {"page size unreadable", changed(24, QByteArray("\0\0\x03\0", 4)), headOf(b), committedSize,
         JournalOwner::Unknown},
        // The first record (page 1) fails its checksum: the engine plays
        // nothing, and cuts the file to the size the journal names.
        {"checksum fails, sizes agree", changed(summedByte, otherByte), headOf(b), committedSize,
         JournalOwner::None},
        {"checksum fails, file longer", changed(summedByte, otherByte), headOf(b),
         committedSize + pageSize, JournalOwner::Unknown},
        {"cut inside its first record", journal.left(sector + 100), headOf(b), committedSize, JournalOwner::None},
        // A plain file's page 1 begins with the format's name in every file.
        {"plain file beside", journal, QByteArray("SQLite format 3\0", 16), committedSize, JournalOwner::Foreign},
        {"short file", journal, QByteArray("SQLite", 6), committedSize, JournalOwner::Unknown},
    };
    const QString path = folder.file(u("judged-journal"));
    for (const auto &c : cases) {
        SCOPED_TRACE(c.what);
        writeFile(path, c.journal);
        const JournalVerdict verdict = judgeJournal(path, c.head, c.fileSize);
        EXPECT_EQ(int(verdict.owner), int(c.owner)) << verdict.why.toStdString();
        EXPECT_EQ(verdict.owner == JournalOwner::Unknown, !verdict.why.isEmpty());
    }
    EXPECT_EQ(int(judgeJournal(folder.file(u("none")), headOf(a), committedSize).owner), int(JournalOwner::None));
}

// Journals that cannot be told: a plain file's own, and one whose unit has
// not yet changed page 1 (pages changed in place and spilled).
TEST_F(Schools, AJournalWithoutItsOwnerIsUnknown)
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
    leaveHotJournal(plain, DbKey(QString()), FirstChange::PageOne);
    const JournalVerdict plainOwn = judgeJournal(plain + u(".journal"), headOf(plain), QFileInfo(plain).size());
    EXPECT_EQ(int(plainOwn.owner), int(JournalOwner::Unknown));

    leaveHotJournal(a, kKey, FirstChange::InPlace);
    const JournalVerdict inPlace = judgeJournal(a + u(".journal"), headOf(a), QFileInfo(a).size());
    EXPECT_EQ(int(inPlace.owner), int(JournalOwner::Unknown));
    EXPECT_TRUE(inPlace.why.contains(u("第一页"))) << inPlace.why.toStdString();
}

// Another school's journal beside B: B opens with its own data, the
// journal lies under the name the notice gives, byte for byte; A with its
// own journal comes back to its last committed state.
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

    aCrashed();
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
        const JournalCheck check = setAsideForeignJournal(b, 2000);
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
    const JournalCheck check = setAsideForeignJournal(b, 2000);
    EXPECT_FALSE(check.setAside.isEmpty());
    EXPECT_FALSE(QFileInfo::exists(b + u("-journal")));
    EXPECT_EQ(readFile(b + u("-journal.另一文件的日志")), journal);
}

} // namespace
