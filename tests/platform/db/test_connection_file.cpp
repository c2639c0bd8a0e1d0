// The file a connection holds, driven on an engine connection of the test's
// own: no Database around it.
#include "SchoolFiles.h"
#include "TestSupport.h"
#include "platform/db/CommitWrites.h"
#include "platform/db/ConnectionFile.h"
#include "platform/db/Database.h"
#include "platform/db/FileWatch.h"

#include <sqlite3.h>

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QRegularExpression>

#include <chrono>
#include <climits>
#include <cstdio>
#include <functional>
#include <memory>
#include <thread>

namespace {

const DbKey kKey(QStringLiteral("h3ld"));

void renameOver(const QString &from, const QString &to)
{
    ASSERT_EQ(std::rename(QFile::encodeName(from).constData(), QFile::encodeName(to).constData()), 0);
}

void resizeTo(const QString &path, qint64 size)
{
    ASSERT_TRUE(QFile::resize(path, size));
}

// The words of the DbError work throws, empty when it throws none.
QString refusal(const std::function<void()> &work)
{
    try {
        work();
    } catch (const DbError &e) {
        return e.message();
    }
    return {};
}

// An engine connection on a school's file, and the file it holds taken as
// the layer's open takes it.
struct Held {
    sqlite3 *db = nullptr;
    ConnectionFile file;

    explicit Held(const QString &path)
    {
        file.mark(path);
        EXPECT_EQ(sqlite3_open_v2(path.toUtf8().constData(), &db, SQLITE_OPEN_READWRITE, nullptr), SQLITE_OK);
        kKey.keyHandle(db);
        sql("PRAGMA cipher_page_size=4096");
        sql("SELECT count(*) FROM sqlite_master");
        sql("PRAGMA cache_spill=OFF");
        EXPECT_TRUE(file.attach(db, path, 2000));
        file.readCountAtOpen();
    }
    ~Held() { sqlite3_close_v2(db); }
    // Pages the engine read from the file since the last call.
    int pagesRead()
    {
        int now = 0;
        int highest = 0;
        sqlite3_db_status(db, SQLITE_DBSTATUS_CACHE_MISS, &now, &highest, 1);
        return now;
    }
    Held(const Held &) = delete;
    Held &operator=(const Held &) = delete;

    void sql(const char *text)
    {
        char *err = nullptr;
        EXPECT_EQ(sqlite3_exec(db, text, nullptr, nullptr, &err), SQLITE_OK) << (err ? err : "");
        sqlite3_free(err);
    }
    // One unit adding a row, as the layer runs it; between its COMMIT and
    // the look after it (and, given inUnit, while it runs), the file meets
    // what another program does.
    void addRow(const std::function<void()> &meanwhile = {}, const std::function<void()> &inUnit = {})
    {
        sql("BEGIN IMMEDIATE");
        try {
            file.beginUnit();
        } catch (...) {
            sql("ROLLBACK");
            throw;
        }
        sql("INSERT INTO t(n) VALUES (100)");
        if (inUnit)
            inUnit();
        const ConnectionFile::Commit commit = file.beforeCommit();
        const FileWatchMark mark = file.watchMark();
        const CommitWrites writes = file.noteWrites(commit);
        sql("COMMIT");
        if (meanwhile)
            meanwhile();
        file.afterCommit(commit, mark, writes);
    }
};

class ConnectionFileTest : public ::testing::Test {
protected:
    TempFolder folder;
    const QString path = folder.file(u("学校.mdb"));
    const QString other = folder.file(u("另一所学校.mdb"));
    const QString older = folder.file(u("学校的旧副本.mdb"));

    void SetUp() override
    {
        makeNumberedFile(path, kKey, 3);
        makeNumberedFile(other, kKey, 1);
    }
    void TearDown() override
    {
        ConnectionFile::setLetGoHook(nullptr);
        ConnectionFile::setKeptCopyFolder(QString());
    }
    QStringList keptCopies(const QString &in) const
    {
        return QDir(in).entryList({u("*（被*的文件*）*")}, QDir::Files, QDir::Name);
    }
};

} // namespace

// Which file the path holds now: another file renamed or copied over it,
// the file deleted or emptied tell themselves; the same file, wherever it
// went in between, does not.
TEST_F(ConnectionFileTest, TheFileAtThePathIsToldApartFromAnother)
{
    const struct {
        const char *what;
        std::function<void()> change;
        bool replaced;
    } cases[] = {
        {"left alone", [] {}, false},
        {"renamed away and back",
         [&] {
             renameOver(path, path + u(".away"));
             renameOver(path + u(".away"), path);
         },
         false},
        {"deleted", [&] { ASSERT_TRUE(QFile::remove(path)); }, true},
        {"deleted, another file at its name",
         [&] {
             ASSERT_TRUE(QFile::remove(path));
             ASSERT_TRUE(QFile::copy(other, path));
         },
         true},
        {"another school renamed over it",
         [&] {
             ASSERT_TRUE(QFile::copy(other, path + u(".new")));
             renameOver(path + u(".new"), path);
         },
         true},
        {"another school copied over it in place", [&] { copyInPlace(other, path); },
         true},
        {"emptied in place", [&] { resizeTo(path, 0); }, true},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.what);
        QFile::remove(path);
        makeNumberedFile(path, kKey, 3);
        Held held(path);
        c.change();
        int error = 0;
        EXPECT_EQ(held.file.fileReplaced(&error), c.replaced);
        const QString words = refusal([&] { held.file.requireSameFile(false); });
        if (c.replaced)
            EXPECT_TRUE(words.startsWith(Database::movedFileText())) << words.toStdString();
        else
            EXPECT_EQ(words, QString());
    }
}

// The same school's older copy has the same salt, and copied in place the
// same inode: its commit count, behind the one this connection committed,
// tells it when the next unit begins. Another copy's commits move the count
// on, also across the end of the header's 32 bits.
TEST_F(ConnectionFileTest, AnOlderCopyInPlaceIsToldByItsCountAndACountRunsRound)
{
    {
        ASSERT_TRUE(QFile::copy(path, older));
        Held held(path);
        held.addRow();
        copyInPlace(older, path);
        int error = 0;
        EXPECT_FALSE(held.file.fileReplaced(&error));
        EXPECT_EQ(refusal([&] { held.addRow(); }), Database::movedFileText());
    }
    for (const qint64 start : {qint64(-5), qint64(INT_MAX) - 1, qint64(INT_MAX), qint64(INT_MIN)}) {
        SCOPED_TRACE(start);
        {
            Database db;
            db.open(path, kKey);
            db.execScript(u("PRAGMA application_id=%1").arg(start));
        }
        Held held(path);
        EXPECT_EQ(held.file.readCommitCount(), start);
        // Another copy commits in between, then this one twice.
        Database another;
        another.open(path, kKey);
        another.exec(u("INSERT INTO t(n) VALUES (7)"));
        EXPECT_EQ(refusal([&] { held.addRow(); }), QString());
        EXPECT_EQ(refusal([&] { held.addRow(); }), QString());
        const qint64 now = held.file.readCommitCount();
        EXPECT_TRUE(ConnectionFile::countBehind(start, now)) << now;
        EXPECT_FALSE(ConnectionFile::countBehind(now, start)) << now;
    }
}

// The look just after a commit: a file renamed over, cut or grown, or
// written by another program while the engine committed is told, each in
// its words, and takes no further write; another copy that only opened
// and closed the file moved nothing.
TEST_F(ConnectionFileTest, TheLookAfterACommitTellsWhatHappenedToTheFile)
{
    enum Told { Nothing, RenamedOver, OtherContent, WrittenDuring };
    const struct {
        const char *what;
        std::function<void()> meanwhile;
        Told told;
    } cases[] = {
        {"left alone", [] {}, Nothing},
        {"opened for writing and closed by another copy",
         [&] {
             QFile f(path);
             ASSERT_TRUE(f.open(QIODevice::ReadWrite));
             f.close();
         },
         Nothing},
        {"read by another copy", [&] { (void)readFile(path); }, Nothing},
        {"another school renamed over it",
         [&] {
             ASSERT_TRUE(QFile::copy(other, path + u(".new")));
             renameOver(path + u(".new"), path);
         },
         RenamedOver},
        {"cut by a page", [&] { resizeTo(path, QFileInfo(path).size() - 4096); },
         OtherContent},
        {"bytes appended", [&] { resizeTo(path, QFileInfo(path).size() + 100); },
         OtherContent},
        {"doubled", [&] {
             const QByteArray bytes = readFile(path);
             QFile f(path);
             ASSERT_TRUE(f.open(QIODevice::Append));
             ASSERT_EQ(f.write(bytes), bytes.size());
         },
         OtherContent},
        {"its own bytes written over it in place",
         [&] {
             const QByteArray bytes = readFile(path);
             // A modification time of its own: the system's clock for it is coarse.
             std::this_thread::sleep_for(std::chrono::milliseconds(20));
             QFile f(path);
             ASSERT_TRUE(f.open(QIODevice::ReadWrite));
             ASSERT_EQ(f.write(bytes), bytes.size());
         },
         WrittenDuring},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.what);
        for (const QString &f : keptCopies(folder.path()))
            QFile::remove(folder.file(f));
        QFile::remove(path);
        makeNumberedFile(path, kKey, 3);
        Held held(path);
        const QString words = refusal([&] { held.addRow([&] { c.meanwhile(); }); });
        const QString native = QDir::toNativeSeparators(path);
        switch (c.told) {
        case Nothing:
            EXPECT_EQ(words, QString());
            EXPECT_EQ(refusal([&] { held.addRow(); }), QString());
            continue;
        case RenamedOver: {
            const QStringList kept = keptCopies(folder.path());
            ASSERT_EQ(kept.size(), 1) << words.toStdString();
            const QString copy = QDir::toNativeSeparators(folder.file(kept.first()));
            EXPECT_TRUE(words.contains(u("这次修改写进了原来的文件，现已另存为“%1”").arg(copy))) << words.toStdString();
            EXPECT_EQ(rowsIn(folder.file(kept.first()), kKey), 4);
            break;
        }
        case OtherContent:
            EXPECT_TRUE(words.startsWith(u("保存这次修改的同时，另一个程序把别的内容写到了数据库文件“%1”上").arg(native)))
                << words.toStdString();
            break;
        case WrittenDuring:
            EXPECT_TRUE(words.startsWith(u("保存这次修改的同时，另一个程序写了数据库文件“%1”").arg(native)))
                << words.toStdString();
            break;
        }
        // Nothing more goes to a file lost under a commit.
        EXPECT_EQ(refusal([&] { held.file.requireSameFile(false); }), Database::movedFileText());
    }
}

// Another program that opens the file at every write, even for writing, and
// closes it without writing anything (a sync client looking) costs the look
// the read back of the unit's pages, not a read of every page; a write of
// another program's since the unit began is still read for and told, even
// of the file's own bytes and within one tick of the file's clock.
TEST_F(ConnectionFileTest, AnOpenerThatWritesNothingCostsOnlyTheReadBack)
{
    std::unique_ptr<QFile> opener;
    const auto openForWriting = [&] {
        opener = std::make_unique<QFile>(path);
        ASSERT_TRUE(opener->open(QIODevice::ReadWrite));
    };
    const auto writeOwnPage = [&] {
        const QByteArray page = readFile(path).left(4096);
        ASSERT_EQ(opener->write(page), page.size());
        ASSERT_TRUE(opener->flush());
    };
    const auto close = [&] { opener.reset(); };
    enum Look { ReadBack, EveryPage, WrittenDuring };
    const struct {
        const char *what;
        std::function<void()> inUnit, meanwhile;
        Look look;
    } cases[] = {
        {"left alone", {}, {}, ReadBack},
        {"read", {}, [&] { (void)readFile(path); }, ReadBack},
        {"opened for writing, nothing written", {}, [&] { openForWriting(); close(); }, ReadBack},
        {"opened for writing while the unit ran, closed after the commit", openForWriting, close, ReadBack},
        {"a page of its own written back after the commit", {},
         [&] {
             openForWriting();
             writeOwnPage();
             close();
         },
         WrittenDuring},
        {"a page of its own written back while the unit ran, closed after the commit",
         [&] {
             openForWriting();
             writeOwnPage();
         },
         close, EveryPage},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.what);
        QFile::remove(path);
        makeNumberedFile(path, kKey, 3);
        int pages = 0;
        {
            Held filler(path);
            filler.sql("CREATE TABLE f(b BLOB)");
            filler.sql("WITH RECURSIVE k(i) AS (SELECT 1 UNION ALL SELECT i + 1 FROM k WHERE i < 300) "
                       "INSERT INTO f SELECT randomblob(3000) FROM k");
        }
        Held held(path);
        const QString words = refusal([&] {
            held.addRow(
                [&] {
                    if (c.meanwhile)
                        c.meanwhile();
                    pages = int(QFileInfo(path).size() / 4096);
                    (void)held.pagesRead();
                },
                c.inUnit);
        });
        const int read = held.pagesRead();
        ASSERT_GT(pages, 250);
        if (c.look == EveryPage) {
            EXPECT_GT(read, pages / 2);
        } else if (c.look == ReadBack) {
            EXPECT_LT(read, 10);
        }
        if (c.look == WrittenDuring) {
            EXPECT_TRUE(words.startsWith(
                u("保存这次修改的同时，另一个程序写了数据库文件“%1”").arg(QDir::toNativeSeparators(path))))
                << words.toStdString();
            continue;
        }
        EXPECT_EQ(words, QString());
        EXPECT_EQ(refusal([&] { held.addRow(); }), QString());
    }
}

// The last copy, kept as the connection lets go of a file that is gone
// from its path: named after the school's file, what became of it, the
// moment and, when that name is taken, a number; in the program's folder
// for kept copies when the school's folder went with it; and said not kept
// where neither can take it.
TEST_F(ConnectionFileTest, TheLastCopyIsNamedAfterTheSchoolsFile)
{
    QStringList told;
    ConnectionFile::setLetGoHook([&](const QString &words) { told << words; });
    const QString stamp = u("\\d{8}-\\d{6}");
    const struct {
        const char *name;
        const char *kept; // a pattern, %1 the moment
    } names[] = {
        {"实验中学.mdb", "实验中学（被删除的文件%1）\\.mdb"},
        {"高一.期末.mdb", "高一\\.期末（被删除的文件%1）\\.mdb"},
        {"成绩", "成绩（被删除的文件%1）\\.mdb"},
        {"旧成绩.MDB", "旧成绩（被删除的文件%1）\\.MDB"},
    };
    for (const auto &n : names) {
        SCOPED_TRACE(n.name);
        told.clear();
        const QString school = folder.file(u(n.name));
        makeNumberedFile(school, kKey, 2);
        {
            // Two connections hold the same school when it is deleted.
            Held one(school);
            Held two(school);
            ASSERT_TRUE(QFile::remove(school));
            one.file.letGo(false);
            two.file.letGo(false);
        }
        ASSERT_EQ(told.size(), 2);
        QStringList kept = keptCopies(folder.path());
        ASSERT_EQ(kept.size(), 2);
        const QRegularExpression first(u("^") + u(n.kept).arg(stamp) + u("$"));
        const QRegularExpression second(u("^") + u(n.kept).arg(stamp + u("(-2)?")) + u("$"));
        EXPECT_TRUE(first.match(kept.first()).hasMatch() || first.match(kept.last()).hasMatch())
            << kept.join(u(" ")).toStdString();
        for (const QString &k : kept) {
            EXPECT_TRUE(second.match(k).hasMatch()) << k.toStdString();
            EXPECT_EQ(rowsIn(folder.file(k), kKey), 2);
            // Made whole, it reads as a copy and not as a leftover.
            EXPECT_TRUE(QFileInfo(folder.file(k)).permissions().testFlag(QFileDevice::ReadOther));
            EXPECT_EQ(told.filter(u("另存为“%1”").arg(QDir::toNativeSeparators(folder.file(k)))).size(), 1)
                << told.join(u("\n")).toStdString();
            QFile::remove(folder.file(k));
        }
    }

    // A file still at its path is no last copy: nothing is kept or told.
    told.clear();
    {
        Held held(path);
        held.file.letGo(false);
    }
    EXPECT_TRUE(told.isEmpty());
    EXPECT_TRUE(keptCopies(folder.path()).isEmpty());

    // The folder gone with the file.
    const QString keptFolder = folder.file(u("tempbackup"));
    ASSERT_TRUE(QDir(folder.path()).mkdir(u("tempbackup")));
    ASSERT_TRUE(QDir(folder.path()).mkdir(u("school")));
    const QString inFolder = folder.file(u("school/学校.mdb"));
    for (const bool keptFolderSet : {true, false}) {
        SCOPED_TRACE(keptFolderSet);
        told.clear();
        ConnectionFile::setKeptCopyFolder(keptFolderSet ? keptFolder : QString());
        ASSERT_TRUE(QDir(folder.path()).mkpath(u("school")));
        makeNumberedFile(inFolder, kKey, 2);
        {
            Held held(inFolder);
            ASSERT_TRUE(QDir(folder.file(u("school"))).removeRecursively());
            held.file.letGo(false);
        }
        ASSERT_EQ(told.size(), 1);
        const QStringList kept = keptCopies(keptFolder);
        if (keptFolderSet) {
            ASSERT_EQ(kept.size(), 1);
            EXPECT_TRUE(told.first().contains(QDir::toNativeSeparators(QDir(keptFolder).filePath(kept.first()))))
                << told.first().toStdString();
            EXPECT_EQ(rowsIn(QDir(keptFolder).filePath(kept.first()), kKey), 2);
            QFile::remove(QDir(keptFolder).filePath(kept.first()));
        } else {
            EXPECT_TRUE(kept.isEmpty());
            EXPECT_TRUE(told.first().contains(u("没能另存出来"))) << told.first().toStdString();
        }
    }
}
