#include "OtherCopy.h"
#include "SchoolFiles.h"
#include "TestSupport.h"
#include "platform/db/Database.h"
#include "platform/db/Recordset.h"
#include "platform/db/FileMarks.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QRegularExpression>

#include <cstdio>
#include <functional>


namespace {

const DbKey kKey(QStringLiteral("m0ved"));

void makeFile(const QString &path, int rows)
{
    makeNumberedFile(path, kKey, rows);
}

qint64 rowsIn(const QString &path)
{
    return ::rowsIn(path, kKey);
}

DbError failure(const std::function<void()> &work)
{
    try {
        work();
    } catch (const DbError &e) {
        return e;
    }
    ADD_FAILURE() << "no failure";
    return DbError(QString());
}

} // namespace

// What a connection writes after its file was moved or replaced would land
// in a file nobody opens again: every write is refused, in Chinese alone,
// and neither the file it has open nor the one now at the path changes.
TEST(MovedFile, AWriteIntoAFileMovedOrReplacedIsRefused)
{
    TempFolder folder;
    const QString path = folder.file(u("学校.mdb"));
    QDir(folder.path()).mkdir(u("elsewhere"));
    const QString away = folder.file(u("elsewhere/学校.mdb"));
    const struct {
        const char *what;
        std::function<void()> change;
        qint64 rowsAtPath; // -1: nothing there
        bool keptCopy = false; // the file opened was deleted
    } cases[] = {
        {"moved by a file manager", [&] { ASSERT_TRUE(QFile::rename(path, away)); }, -1},
        {"replaced by a sync tool, as a new file written beside it",
         [&] {
             ASSERT_TRUE(QFile::copy(path, path + u(".sync")));
             ASSERT_TRUE(QFile::remove(path));
             ASSERT_TRUE(QFile::rename(path + u(".sync"), path));
         },
         2, true},
        {"replaced by another copy's restore of an older backup",
         [&] {
             makeFile(folder.file(u("备份.mdb")), 0);
             ASSERT_TRUE(QFile::rename(path, away));
             ASSERT_TRUE(QFile::rename(folder.file(u("备份.mdb")), path));
         },
         0},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.what);
        QFile::remove(path);
        QFile::remove(away);
        makeFile(path, 1);
        Database db;
        db.open(path, kKey);
        db.exec(u("INSERT INTO t(n) VALUES (1)"));
        c.change();
        const std::function<void()> writes[] = {
            [&] { db.exec(u("INSERT INTO t(n) VALUES (2)")); },
            [&] {
                Transaction unit(db);
                db.exec(u("INSERT INTO t(n) VALUES (3)"));
                unit.commit();
            },
            [&] { db.exec(u("UPDATE t SET n=9")); },
        };
        bool first = true;
        for (const auto &write : writes) {
            const DbError e = failure(write);
            // A file deleted after a save into it: the first refusal names
            // the copy the saves were kept in.
            static const QRegularExpression keptCopy(u("。文件被换成了另一个文件时的数据已原样另存为“([^”]+)”$"));
            const QRegularExpressionMatch kept = keptCopy.match(e.message());
            if (first && c.keptCopy) {
                ASSERT_TRUE(kept.hasMatch()) << e.message().toStdString();
                EXPECT_EQ(rowsIn(kept.captured(1)), 2);
                EXPECT_EQ(e.message().left(e.message().size() - kept.capturedLength()), Database::movedFileText());
                first = false;
                continue;
            }
            EXPECT_EQ(e.message(), Database::movedFileText());
            EXPECT_TRUE(e.detail().isEmpty()) << e.message().toStdString();
            EXPECT_TRUE(Database::isMovedFile(e));
            EXPECT_EQ(db.transactionDepth(), 0);
        }
        // Reading the file it has open still works, and it holds what it held.
        EXPECT_EQ(db.scalar(u("SELECT count(*) FROM t")).toLongLong(), 2);
        EXPECT_EQ(db.scalar(u("SELECT count(*) FROM t WHERE n=9")).toLongLong(), 0);
        db.close();
        if (c.rowsAtPath >= 0) {
            EXPECT_EQ(rowsIn(path), c.rowsAtPath);
        }
        else
            EXPECT_FALSE(QFile::exists(path));
    }
    EXPECT_TRUE(Database::movedFileText().startsWith(u("数据库文件已被移走或换成了另一个文件")));
    EXPECT_TRUE(Database::movedFileText().endsWith(u("这次修改没有保存。请重新打开数据库")));
}

// Another file copied over the open one in place keeps its device and
// inode: what the connection reads or writes next is told as a replaced
// file, never as a wrong password or a damaged file, and the file copied
// there stays as it came. An older copy of the same school (same salt) reads
// as the school, but its commit count went back: no write goes into it, so
// no value saved before is silently undone under later ones.
TEST(MovedFile, AFileCopiedOverItInPlace)
{
    TempFolder folder;
    const QString path = folder.file(u("学校.mdb"));
    const QString other = folder.file(u("另一所学校.mdb"));
    const QString older = folder.file(u("旧的.mdb"));
    const QString emptied = folder.file(u("空的.mdb"));
    const struct {
        const char *what;
        QString copied;
        bool told;          // the moved-file text for every read and write
        bool writesRefused; // the moved-file text for every write
        qint64 rowsAtPath;  // after the writes; -1: not a database any more
    } cases[] = {
        {"another school's file", other, true, true, 5},
        {"an older copy of the same file", older, false, true, 1},
        {"the file emptied", emptied, true, true, -1},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.what);
        for (const QString &f : {path, other, older, emptied})
            QFile::remove(f);
        makeFile(path, 1);
        ASSERT_TRUE(QFile::copy(path, older));
        makeFile(other, 5);
        {
            QFile empty(emptied);
            ASSERT_TRUE(empty.open(QIODevice::WriteOnly));
        }
        Database db;
        db.open(path, kKey);
        db.exec(u("INSERT INTO t(n) VALUES (1)"));
        // A row read before, kept by a grid's rows: read again after the
        // copy it is read from the file again, never from what a failed
        // read of another row left behind.
        Recordset rows(db, u("t"));
        EXPECT_EQ(rows.fieldAt(0, 0).toInt(), 0);
        const FileIdentity before = fileIdentity(path);
        copyInPlace(c.copied, path);
        ASSERT_TRUE(fileIdentity(path) == before);
        if (c.told) {
            EXPECT_TRUE(Database::isMovedFile(failure([&] { rows.fieldAt(1, 0); })));
            EXPECT_TRUE(Database::isMovedFile(failure([&] { rows.fieldAt(0, 0); })));
        }
        const std::function<void()> work[] = {
            [&] { db.scalar(u("SELECT count(*) FROM t")); },
            [&] { db.exec(u("INSERT INTO t(n) VALUES (2)")); },
            [&] {
                Transaction unit(db);
                db.exec(u("INSERT INTO t(n) VALUES (3)"));
                unit.commit();
            },
        };
        for (const auto &step : work) {
            if (!c.told && (&step == &work[0] || !c.writesRefused)) {
                EXPECT_NO_THROW(step());
                continue;
            }
            const DbError e = failure(step);
            EXPECT_EQ(e.message(), Database::movedFileText());
            EXPECT_TRUE(e.detail().isEmpty()) << e.detail().toStdString();
            EXPECT_EQ(db.transactionDepth(), 0);
        }
        db.close();
        if (c.writesRefused) {
            EXPECT_EQ(readFile(path), readFile(c.copied));
        }
        if (c.rowsAtPath >= 0) {
            EXPECT_EQ(rowsIn(path), c.rowsAtPath);
        }
    }
}

// The same file under its path again, or under a second name of its own
// (a hard link), is the file the connection has open.
TEST(MovedFile, TheSameFileBackAtItsPathTakesWrites)
{
    TempFolder folder;
    const QString path = folder.file(u("a.mdb"));
    makeFile(path, 0);
    Database db;
    db.open(path, kKey);
    ASSERT_TRUE(QFile::rename(path, path + u(".away")));
    EXPECT_TRUE(Database::isMovedFile(failure([&] { db.exec(u("INSERT INTO t(n) VALUES (1)")); })));
    ASSERT_TRUE(QFile::rename(path + u(".away"), path));
    db.exec(u("INSERT INTO t(n) VALUES (1)"));
    Transaction unit(db);
    db.exec(u("INSERT INTO t(n) VALUES (2)"));
    unit.commit();
    EXPECT_EQ(db.scalar(u("SELECT count(*) FROM t")).toLongLong(), 2);
}

// Another process that has the file open through the layer is seen, and only
// while it runs: its end, also by a kill, takes its mark with it. This
// process's own connections never count, however many there are; the mark
// follows the file, not its name.
TEST(FileMarks, AnotherCopyIsSeenWhileItRunsAndNeverThisOne)
{
    TempFolder folder;
    const QString path = folder.file(u("学校.mdb"));
    makeFile(path, 0);
    Database own, second;
    own.open(path, kKey);
    second.open(path, kKey);
    EXPECT_FALSE(openInAnotherCopy(path));
    EXPECT_FALSE(openInAnotherCopy(folder.file(u("none.mdb"))));
    {
        OtherCopy other(path, u("m0ved"));
        EXPECT_TRUE(openInAnotherCopy(path));
        second.close();
        EXPECT_TRUE(openInAnotherCopy(path));
        ASSERT_TRUE(QFile::rename(path, path + u(".moved")));
        EXPECT_TRUE(openInAnotherCopy(path + u(".moved")));
        ASSERT_TRUE(QFile::rename(path + u(".moved"), path));
        other.end();
        EXPECT_FALSE(openInAnotherCopy(path));
    }
    {
        OtherCopy other(path, u("m0ved"));
        EXPECT_TRUE(openInAnotherCopy(path));
        other.kill();
        EXPECT_FALSE(openInAnotherCopy(path));
    }
    // With no connection of its own the look still sees only others.
    own.close();
    OtherCopy other(path, u("m0ved"));
    EXPECT_TRUE(openInAnotherCopy(path));
    other.end();
    EXPECT_FALSE(openInAnotherCopy(path));
}

// The other copy's own writes, after its file was replaced under it: the
// refusal it shows is the Chinese one alone, and nothing reaches either file.
TEST(FileMarks, AnotherCopyWhoseFileWasReplacedIsToldBeforeItsNextWrite)
{
    TempFolder folder;
    const QString path = folder.file(u("学校.mdb"));
    makeFile(path, 0);
    OtherCopy other(path, u("m0ved"));
    EXPECT_EQ(other.run(u("INSERT INTO t(n) VALUES (1)")), u("ok"));
    makeFile(folder.file(u("新.mdb")), 0);
    ASSERT_TRUE(QFile::rename(path, folder.file(u("旧.mdb"))));
    ASSERT_TRUE(QFile::rename(folder.file(u("新.mdb")), path));
    EXPECT_EQ(other.run(u("INSERT INTO t(n) VALUES (2)")), u("refused ") + Database::movedFileText());
    other.end();
    EXPECT_EQ(rowsIn(path), 0);
    EXPECT_EQ(rowsIn(folder.file(u("旧.mdb"))), 1);
}

// A school file deleted, or renamed over, before this copy saved anything
// lives on only in the connection: the first look that finds it and every
// letting go (a write refused, the close, the open of another file) keep it
// beside the path, once, and name the copy. Where nothing can be written,
// the words say the saves were not kept.
TEST(MovedFile, TheLastCopyIsKeptAtEveryLettingGo)
{
    TempFolder folder;
    QDir(folder.path()).mkdir(u("school"));
    const QString path = folder.file(u("school/学校.mdb"));
    const QString other = folder.file(u("另一所学校.mdb"));
    makeFile(other, 0);
    QStringList told;
    Database::setLetGoHook([&](const QString &words) { told << words; });
    const auto keptCopies = [&] {
        return QDir(folder.file(u("school"))).entryList({u("学校（*）.mdb")}, QDir::Files);
    };
    // The copy's name and the words say what happened to the file.
    const struct {
        const char *what;
        std::function<void()> change;
        QString named, said;
    } changes[] = {
        {"deleted", [&] { ASSERT_TRUE(QFile::remove(path)); }, u("学校（被删除的文件"), u("文件被删除时")},
        {"another file renamed over it",
         [&] {
             ASSERT_TRUE(QFile::copy(other, path + u(".new")));
             ASSERT_EQ(std::rename(QFile::encodeName(path + u(".new")).constData(), QFile::encodeName(path).constData()),
                       0);
         },
         u("学校（被换走的文件"), u("文件被换成了另一个文件时")},
    };
    const struct {
        const char *what;
        std::function<QString(Database &)> letGo; // what the user reads
    } doors[] = {
        {"a write", [](Database &db) { return failure([&] { db.exec(u("INSERT INTO t(n) VALUES (9)")); }).message(); }},
        {"the close",
         [&](Database &db) {
             db.close();
             return told.value(0);
         }},
        {"the open of another file",
         [&](Database &db) {
             db.open(other, kKey);
             return told.value(0);
         }},
        // The look that kept the copy was a refusal no window showed (a
        // step that goes on past it): the letting go names the copy.
        {"a refused write nobody showed, then the close",
         [&](Database &db) {
             (void)failure([&] { db.exec(u("INSERT INTO t(n) VALUES (9)")); });
             db.close();
             return told.value(0);
         }},
    };
    for (const auto &c : changes)
        for (const auto &door : doors) {
            SCOPED_TRACE(std::string(c.what) + ", " + door.what);
            for (const QString &f : QDir(folder.file(u("school"))).entryList(QDir::Files))
                QFile::remove(folder.file(u("school/") + f));
            told.clear();
            makeFile(path, 3);
            Database db;
            db.open(path, kKey);
            c.change();
            const QString words = door.letGo(db);
            db.close();
            ASSERT_EQ(keptCopies().size(), 1) << words.toStdString();
            EXPECT_TRUE(keptCopies().first().startsWith(c.named)) << keptCopies().first().toStdString();
            const QString kept = folder.file(u("school/") + keptCopies().first());
            EXPECT_TRUE(words.contains(c.said + u("的数据已原样另存为“%1”").arg(QDir::toNativeSeparators(kept))))
                << words.toStdString();
            // This copy saved nothing since it opened the file.
            EXPECT_FALSE(words.contains(u("保存的修改"))) << words.toStdString();
            EXPECT_EQ(rowsIn(kept), 3);
            // Told once: the close after a write's refusal keeps nothing more.
            EXPECT_LE(told.size(), 1);
        }

    // Nowhere to write: the folder is gone with the file.
    for (const auto &door : doors) {
        SCOPED_TRACE(door.what);
        told.clear();
        QDir(folder.file(u("school"))).removeRecursively();
        QDir(folder.path()).mkdir(u("school"));
        makeFile(path, 3);
        Database db;
        db.open(path, kKey);
        ASSERT_TRUE(QDir(folder.file(u("school"))).removeRecursively());
        const QString words = door.letGo(db);
        db.close();
        EXPECT_TRUE(words.contains(u("没能另存出来"))) << words.toStdString();
        EXPECT_FALSE(words.contains(u("已另存为"))) << words.toStdString();
    }
    Database::setLetGoHook(nullptr);
}
