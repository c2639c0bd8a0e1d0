#include "AtCommit.h"
#include "SchoolFiles.h"
#include "TestSupport.h"
#include "platform/db/Database.h"
#include "platform/db/FileMarks.h"

#include <sqlite3.h>

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QRegularExpression>

#include <chrono>
#include <climits>
#include <cstdio>
#include <functional>
#include <thread>
#include <utility>

namespace {

const DbKey kKey(QStringLiteral("c0mmit"));

void makeFile(const QString &path, int rows, int width = 20)
{
    Database db;
    db.create(path, kKey);
    db.execScript(u("CREATE TABLE t(n INTEGER, s TEXT)"));
    Transaction unit(db);
    for (int i = 0; i < rows; ++i)
        db.exec(u("INSERT INTO t(n, s) VALUES (?, ?)"), {i, QString(width, QLatin1Char('x'))});
    unit.commit();
}

qint64 rowsIn(const QString &path)
{
    return ::rowsIn(path, kKey);
}

// The import of a class's scores: many rows in one unit.
void importRows(Database &db, int rows)
{
    Transaction unit(db);
    for (int i = 0; i < rows; ++i)
        db.exec(u("INSERT INTO t(n, s) VALUES (?, 'new')"), {1000 + i});
    unit.commit();
}

QString keptCopyIn(const QString &message)
{
    static const QRegularExpression named(u("现已另存为“([^”]+)”"));
    const QRegularExpressionMatch m = named.match(message);
    return m.hasMatch() ? QDir::fromNativeSeparators(m.captured(1)) : QString();
}

} // namespace

// Every connection runs with the commit durable once reported (the folder
// synced after the journal's deletion) and with nothing of a unit written
// before its commit.
TEST(CommitCheck, EveryConnectionCommitsDurablyAndSpillsNothing)
{
    TempFolder folder;
    const QString path = folder.file(u("a.mdb"));
    makeFile(path, 1);
    for (const auto &open : std::vector<std::function<void(Database &)>>{
             [&](Database &db) { db.open(path, kKey); },
             [&](Database &db) { db.openReadOnly(path, kKey); },
             [&](Database &db) { db.create(folder.file(u("new.mdb")), kKey); },
         }) {
        Database db;
        open(db);
        EXPECT_EQ(db.scalar(u("PRAGMA synchronous")).toInt(), 3);
        EXPECT_EQ(db.scalar(u("PRAGMA cache_spill")).toInt(), 0);
    }
}

// A file renamed over, deleted or copied over while the engine commits is
// never a silent "saved": the user is told what happened, the data
// committed into a file no longer at the path is kept in a copy the message
// names, and no later write goes anywhere until the file is opened again.
TEST(CommitCheck, AFileReplacedDuringTheCommitIsTold)
{
    TempFolder folder;
    const QString path = folder.file(u("学校.mdb"));
    const QString other = folder.file(u("另一所学校.mdb"));
    const QString older = folder.file(u("早.mdb"));
    const QString same = folder.file(u("同样大小的另一所学校.mdb"));
    const QString before = folder.file(u("提交前.mdb"));
    const auto renameOver = [&](const QString &from) {
        ASSERT_EQ(::rename(QFile::encodeName(from).constData(), QFile::encodeName(path).constData()), 0);
    };
    // Doubtful: another program wrote the file while the engine committed;
    // the same school's older copy reads as well as the very bytes.
    enum Outcome { Kept, NotInFile, Doubtful, Saved };
    const struct {
        const char *what;
        std::function<void()> change;
        Outcome outcome;
        qint64 rowsAtPath; // what the path holds afterwards; -1 nothing, -2 not read
    } cases[] = {
        {"another school's file renamed over it", [&] { renameOver(other); }, Kept, 50},
        {"an older copy of the same school renamed over it", [&] { renameOver(older); }, Kept, 1000},
        {"deleted", [&] { ASSERT_TRUE(QFile::remove(path)); }, Kept, -1},
        {"another school's larger file copied over it in place", [&] { copyInPlace(other, path); }, NotInFile, -2},
        {"another school's file of the same size copied over it in place", [&] { copyInPlace(same, path); },
         NotInFile, -2},
        {"cut to nothing", [&] { ASSERT_TRUE(QFile::resize(path, 0)); }, NotInFile, -2},
        // The engine then writes its pages onto the very bytes it had, or
        // onto an older state whose later saves are undone.
        {"the same bytes copied over it in place", [&] { copyInPlace(before, path); }, Doubtful, 1000 + 1 + 500},
        {"the same school's older copy copied over it in place", [&] { copyInPlace(older, path); }, Doubtful, -2},
    };
    atwrite::install();
    for (const auto &c : cases) {
        SCOPED_TRACE(c.what);
        for (const QString &f : QDir(folder.path()).entryList(QDir::Files))
            QFile::remove(folder.file(f));
        makeFile(path, 1000);
        makeFile(same, 1000);
        ASSERT_TRUE(QFile::copy(path, older));
        makeFile(other, 50, 2000);
        Database db;
        db.open(path, kKey);
        db.exec(u("INSERT INTO t(n, s) VALUES (1, 'before')"));
        ASSERT_TRUE(QFile::copy(path, before));
        QString message;
        {
            AtCommit at(c.change);
            try {
                importRows(db, 500);
            } catch (const DbError &e) {
                EXPECT_TRUE(Database::isMovedFile(e));
                message = e.message();
            }
        }
        if (c.outcome == Saved) {
            EXPECT_TRUE(message.isEmpty()) << message.toStdString();
            db.exec(u("INSERT INTO t(n, s) VALUES (2, 'after')"));
            db.close();
            EXPECT_EQ(rowsIn(path), c.rowsAtPath + 1);
            continue;
        }
        ASSERT_FALSE(message.isEmpty()) << "told saved";
        EXPECT_EQ(db.transactionDepth(), 0);
        EXPECT_TRUE(message.contains(QDir::toNativeSeparators(path))) << message.toStdString();
        const QString kept = keptCopyIn(message);
        if (c.outcome == Kept) {
            ASSERT_FALSE(kept.isEmpty()) << message.toStdString();
            EXPECT_EQ(QFileInfo(kept).absolutePath(), QFileInfo(path).absolutePath());
            // The copy is the file as committed: every row, the import's too.
            EXPECT_EQ(rowsIn(kept), 1000 + 1 + 500);
        } else {
            EXPECT_TRUE(kept.isEmpty()) << message.toStdString();
            EXPECT_TRUE(message.contains(c.outcome == Doubtful ? u("这次修改和以前保存的修改不一定还在这个文件里")
                                                              : u("这次修改没有留在这个文件里")))
                << message.toStdString();
        }
        // Nothing more is written anywhere, though the path holds a file.
        const QByteArray atPath = QFile::exists(path) ? readFile(path) : QByteArray();
        for (int i = 0; i < 2; ++i) {
            try {
                db.exec(u("INSERT INTO t(n, s) VALUES (2, 'after')"));
                ADD_FAILURE() << "a write after the loss";
            } catch (const DbError &e) {
                EXPECT_EQ(e.message(), Database::movedFileText());
            }
        }
        db.close();
        EXPECT_EQ(QFile::exists(path) ? readFile(path) : QByteArray(), atPath);
        if (c.rowsAtPath >= 0) {
            EXPECT_EQ(rowsIn(path), c.rowsAtPath);
        } else if (c.rowsAtPath == -1) {
            EXPECT_FALSE(QFile::exists(path));
        }
        // Opened again, the file at the path takes writes.
        if (c.rowsAtPath >= 0) {
            db.open(path, kKey);
            db.exec(u("INSERT INTO t(n, s) VALUES (3, 'reopened')"));
        }
    }
}

// A commit that nothing disturbed is told saved, whatever else happens to
// the file before or after it: a unit that wrote nothing is not looked at
// again, and another copy's commit between two units is no older file.
TEST(CommitCheck, AnUndisturbedCommitIsSaved)
{
    TempFolder folder;
    const QString path = folder.file(u("a.mdb"));
    makeFile(path, 10);
    Database a, b;
    a.open(path, kKey);
    b.open(path, kKey);
    for (int i = 0; i < 20; ++i) {
        Database &db = i % 2 ? a : b;
        importRows(db, i % 3 == 0 ? 300 : 1);
        db.exec(u("DELETE FROM t WHERE n = ?"), {1000});
        Transaction nothing(db);
        nothing.commit();
    }
    const qint64 count = a.scalar(u("PRAGMA application_id")).toLongLong();
    EXPECT_GT(count, 40);
    EXPECT_EQ(b.scalar(u("PRAGMA application_id")).toLongLong(), count);
    EXPECT_EQ(a.scalar(u("PRAGMA integrity_check")).toString(), u("ok"));
}

// The same school's older backup copied over the file in place between two
// units has the file's inode and salt: its commit count tells it, and the
// next write refuses instead of writing into the older file.
TEST(CommitCheck, AnOlderCopyPutInPlaceBetweenUnitsIsRefused)
{
    TempFolder folder;
    const QString path = folder.file(u("学校.mdb"));
    const QString backup = folder.file(u("早.mdb"));
    makeFile(path, 5);
    Database db;
    db.open(path, kKey);
    db.exec(u("UPDATE t SET n = 50 WHERE rowid = 1"));
    ASSERT_TRUE(QFile::copy(path, backup));
    db.exec(u("UPDATE t SET n = 77 WHERE rowid = 1"));
    copyInPlace(backup, path);
    const QByteArray copied = readFile(path);
    for (const auto &write : std::vector<std::function<void()>>{
             [&] { db.exec(u("UPDATE t SET n = 1 WHERE rowid = 2")); },
             [&] { importRows(db, 4); },
         }) {
        try {
            write();
            ADD_FAILURE() << "written into the older copy";
        } catch (const DbError &e) {
            EXPECT_EQ(e.message(), Database::movedFileText());
        }
    }
    db.close();
    EXPECT_EQ(readFile(path), copied);
    // 打开 goes on with the file as it now is.
    db.open(path, kKey);
    EXPECT_EQ(db.scalar(u("SELECT n FROM t WHERE rowid = 1")).toInt(), 50);
    db.exec(u("UPDATE t SET n = 78 WHERE rowid = 1"));
}

// The look before the commit holds for every unit, a large one too: the
// connection writes nothing into the file before its commit, so another
// copy of the same school put in place meanwhile is found, and the unit's
// taking back writes nothing into the file that is there now.
TEST(CommitCheck, ALargeUnitFindsAFileCopiedInDuringIt)
{
    TempFolder folder;
    const QString path = folder.file(u("学校.mdb"));
    const QString same = folder.file(u("备份.mdb"));
    const QString other = folder.file(u("另一所学校.mdb"));
    for (const QString &copied : {same, other}) {
        SCOPED_TRACE(copied.toStdString());
        for (const QString &f : QDir(folder.path()).entryList(QDir::Files))
            QFile::remove(folder.file(f));
        makeFile(path, 1000);
        ASSERT_TRUE(QFile::copy(path, same));
        makeFile(other, 1000);
        Database db;
        db.open(path, kKey);
        db.exec(u("UPDATE t SET n = -1 WHERE rowid <= 5"));
        db.execScript(u("PRAGMA cache_size=30"));
        try {
            Transaction unit(db);
            db.exec(u("UPDATE t SET s = ?"), {QString(300, QLatin1Char('y'))});
            copyInPlace(copied, path);
            unit.commit();
            ADD_FAILURE() << "told saved";
        } catch (const DbError &e) {
            EXPECT_EQ(e.message(), Database::movedFileText());
        }
        EXPECT_EQ(db.transactionDepth(), 0);
        db.close();
        EXPECT_EQ(readFile(path), readFile(copied));
        Database check;
        check.open(path, kKey);
        EXPECT_EQ(check.scalar(u("PRAGMA integrity_check")).toString(), u("ok"));
    }
}

// A reader of the file makes a commit wait for the file's exclusive lock,
// for seconds if it likes, with the unit's journal already beside the file.
// Whatever is put in place meanwhile, the same school's older copy among
// it, the commit looks once more when it has the lock and writes nothing
// into it: the unit is refused, and the file at the path stays as it was
// put there, no mixture of its pages and the unit's.
TEST(CommitCheck, AFileReplacedWhileTheCommitWaitsIsNotWritten)
{
    TempFolder folder;
    const QString path = folder.file(u("学校.mdb"));
    const QString older = folder.file(u("早.mdb"));
    const QString other = folder.file(u("另一所学校.mdb"));
    const struct {
        const char *what;
        std::function<void()> change;
    } cases[] = {
        {"the same school's older copy copied over it", [&] { copyInPlace(older, path); }},
        {"another school's file copied over it", [&] { copyInPlace(other, path); }},
        {"cut to nothing", [&] { ASSERT_TRUE(QFile::resize(path, 0)); }},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.what);
        for (const QString &f : QDir(folder.path()).entryList(QDir::Files))
            QFile::remove(folder.file(f));
        makeFile(path, 1000);
        makeFile(other, 1000);
        Database db;
        db.open(path, kKey);
        db.exec(u("UPDATE t SET n = 50 WHERE rowid = 1"));
        ASSERT_TRUE(QFile::copy(path, older));
        db.exec(u("UPDATE t SET n = 61 WHERE rowid = 1"));

        Database reader;
        reader.open(path, kKey);
        ASSERT_EQ(sqlite3_exec(reader.handle(), "BEGIN; SELECT count(*) FROM t;", nullptr, nullptr, nullptr),
                  SQLITE_OK);
        QByteArray putThere;
        std::thread meanwhile([&] {
            std::this_thread::sleep_for(std::chrono::milliseconds(400));
            c.change();
            putThere = readFile(path);
            std::this_thread::sleep_for(std::chrono::milliseconds(400));
            sqlite3_exec(reader.handle(), "COMMIT", nullptr, nullptr, nullptr);
        });
        QString message;
        try {
            db.exec(u("UPDATE t SET n = 62 WHERE rowid = 900"));
        } catch (const DbError &e) {
            message = e.message();
        }
        meanwhile.join();
        EXPECT_EQ(message, Database::movedFileText());
        EXPECT_EQ(db.transactionDepth(), 0);
        db.close();
        reader.close();
        EXPECT_EQ(readFile(path), putThere);
        EXPECT_FALSE(QFile::exists(path + u("-journal")));
    }
}

// Another program may turn the open file to a write-ahead log; the engine
// then follows it, and a unit would live in the log beside the file, where
// no copy of the file has it. Every unit is refused, stopped as for a moved
// file, and the file keeps what it had.
TEST(CommitCheck, AFileTurnedToAWriteAheadLogTakesNoUnit)
{
    TempFolder folder;
    const QString path = folder.file(u("学校.mdb"));
    makeFile(path, 10);
    Database db;
    db.open(path, kKey);
    db.exec(u("INSERT INTO t(n, s) VALUES (1, 'saved')"));
    Database other;
    other.open(path, kKey);
    ASSERT_EQ(other.scalar(u("PRAGMA journal_mode=WAL")).toString(), u("wal"));
    for (const auto &write : std::vector<std::function<void()>>{
             [&] { db.exec(u("INSERT INTO t(n, s) VALUES (2, 'in the log')")); },
             [&] { importRows(db, 20); },
         }) {
        try {
            write();
            ADD_FAILURE() << "a unit written into the log";
        } catch (const DbError &e) {
            // Said as it happened, in the user's words, and stopped as a
            // moved file is.
            EXPECT_EQ(e.message(), u("数据库文件“%1”被另一个程序改成了预写日志（WAL）方式，本程序在这种方式下不能保存修改，"
                                     "这次修改没有保存。请关闭那个程序后重新打开数据库")
                                       .arg(QDir::toNativeSeparators(path)));
            EXPECT_TRUE(Database::isMovedFile(e));
        }
        EXPECT_EQ(db.transactionDepth(), 0);
    }
    EXPECT_EQ(other.scalar(u("SELECT count(*) FROM t")).toLongLong(), 11);
}

// Bytes past the last page (appended by another tool, or a file doubled by
// a bad copy) are no page of the school: the open cuts them, and where it
// cannot (another copy reading), the look after each commit allows for
// them. Every unit is saved, never told written over by another program.
TEST(CommitCheck, BytesPastTheLastPageAreNoOtherProgramsWrite)
{
    TempFolder folder;
    const QString path = folder.file(u("学校.mdb"));
    const auto append = [&](const QByteArray &bytes) {
        QFile f(path);
        ASSERT_TRUE(f.open(QIODevice::Append));
        ASSERT_EQ(f.write(bytes), bytes.size());
    };
    const struct {
        const char *what;
        std::function<void()> change;
        bool readerAtOpen; // another copy reads while the file is opened
    } cases[] = {
        {"bytes appended", [&] { append(QByteArray(100, 'z')); }, false},
        {"the file doubled", [&] { append(readFile(path)); }, false},
        {"the file doubled, another copy reading at the open", [&] { append(readFile(path)); }, true},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.what);
        QFile::remove(path);
        makeFile(path, 200);
        const qint64 pagesLength = QFileInfo(path).size();
        Database reader;
        if (c.readerAtOpen)
            reader.open(path, kKey);
        c.change();
        if (c.readerAtOpen) {
            ASSERT_EQ(sqlite3_exec(reader.handle(), "BEGIN; SELECT count(*) FROM t;", nullptr, nullptr, nullptr),
                      SQLITE_OK);
        }
        Database db;
        db.setBusyTimeout(300);
        db.open(path, kKey);
        if (c.readerAtOpen) {
            sqlite3_exec(reader.handle(), "COMMIT", nullptr, nullptr, nullptr);
            EXPECT_GT(QFileInfo(path).size(), pagesLength);
        } else {
            EXPECT_EQ(QFileInfo(path).size(), pagesLength);
        }
        db.exec(u("INSERT INTO t(n, s) VALUES (500, 'one')"));
        importRows(db, 300);
        db.exec(u("DELETE FROM t WHERE n < 100"));
        db.close();
        reader.close();
        EXPECT_EQ(rowsIn(path), 200 - 100 + 1 + 300);
    }
}

// The commit count lives in a signed 32-bit field and may hold anything
// another tool left there: it runs round from any value, and an older copy
// put in place is still told by it across the turn.
TEST(CommitCheck, TheCommitCountRunsRoundFromAnyValue)
{
    TempFolder folder;
    const QString path = folder.file(u("学校.mdb"));
    const QString older = folder.file(u("早.mdb"));
    for (const qint64 start : {qint64(-5), qint64(INT_MAX) - 1, qint64(INT_MAX), qint64(INT_MIN), qint64(0)}) {
        SCOPED_TRACE(start);
        QFile::remove(path);
        QFile::remove(older);
        makeFile(path, 5);
        {
            Database db;
            db.open(path, kKey);
            db.execScript(u("PRAGMA application_id=%1").arg(start));
        }
        Database db;
        db.open(path, kKey);
        db.exec(u("UPDATE t SET n = 50 WHERE rowid = 1"));
        ASSERT_TRUE(QFile::copy(path, older));
        for (int i = 0; i < 3; ++i)
            db.exec(u("UPDATE t SET n = ? WHERE rowid = 1"), {60 + i});
        // Four units on; the low bits mark the unit that wrote it.
        const quint32 now = quint32(db.scalar(u("PRAGMA application_id")).toLongLong());
        EXPECT_EQ(((now >> 12) - (quint32(start) >> 12)) & 0xfffff, 4u);
        copyInPlace(older, path);
        try {
            db.exec(u("UPDATE t SET n = 99 WHERE rowid = 2"));
            ADD_FAILURE() << "written into the older copy";
        } catch (const DbError &e) {
            EXPECT_EQ(e.message(), Database::movedFileText());
        }
    }
}
