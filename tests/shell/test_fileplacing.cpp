#include "ProcessRun.h"
#include "FixtureKey.h"
#include "CrashedFile.h"
#include "DbFilesFixture.h"
#include "shell/BackUpFiles.h"
#include "shell/DbCopies.h"
#include "shell/DbFiles.h"
#include "shell/FilePlacing.h"
#include "platform/files/FileBeside.h"
#include "shell/Paths.h"
#include "shell/Startup.h"

#include <QDateTime>
#include <QFileInfo>
#include <QProcess>
#include <QFile>

#include <functional>

#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

namespace {

struct FilePlacingTest : DbFilesFixture {
    // A file's modification time moved into the past.
    static void age(const QString &path)
    {
        QFile f(path);
        ASSERT_TRUE(f.open(QIODevice::ReadWrite));
        ASSERT_TRUE(f.setFileTime(QDateTime::currentDateTime().addSecs(-3600), QFileDevice::FileModificationTime));
    }
    static QString integrity(const QString &path)
    {
        Database db;
        db.open(path, FixtureKey::key());
        return db.scalar(u("PRAGMA integrity_check")).toString();
    }
    static QString grade1(const QString &path)
    {
        Database db;
        db.open(path, FixtureKey::key());
        return db.scalar(u("SELECT Grade FROM tGrade WHERE Gcode=1")).toString();
    }
};

// A crash leaves "X.mdb-journal" beside X.mdb. Whatever replaces X.mdb must
// not have that journal played into it, and the copy kept of X.mdb is the
// file as its journal restores it.
TEST_F(FilePlacingTest, AJournalGoesWithItsFileNeverIntoTheNewOne)
{
    const QString original = grade1(current);
    const struct {
        const char *what;
        const char *name;
        std::function<bool(const QString &target)> replace;
    } cases[] = {
        {"new database", "new.mdb",
         [](const QString &target) {
             UiRecorder ui;
             ui.files = {target};
             ui.answers = {MsgResult::Yes};
             QString made;
             const bool ok = chooseDBFileToSave(QString(), made, false);
             // The question, and where the file replaced went.
             EXPECT_EQ(ui.texts().size(), 2) << ui.last().toStdString();
             EXPECT_EQ(ui.last(), u("数据库文件《new.mdb》已用新文件代替。\n被取代的原文件已先保存在:")
                                      + QDir::toNativeSeparators(QDir(gstrAppPath).filePath(u("tempbackup/new.mdb"))));
             return ok;
         }},
        {"export", "export.mdb",
         [](const QString &target) {
             UiRecorder ui;
             const bool ok = exportToMdb(Exam::of(u("2024~2025学年"), u("上学期"), u("期中考"), u("初一年")), target);
             EXPECT_EQ(ui.texts(),
                       QStringList{u("数据库文件《export.mdb》已用导出的数据代替。\n被取代的原文件已先保存在:")
                                   + QDir::toNativeSeparators(QDir(gstrAppPath).filePath(u("tempbackup/export.mdb")))});
             return ok;
         }},
        {"backup over a backup", "backup/b.mdb",
         [](const QString &) {
             UiRecorder ui;
             ui.inputs = {u("b")};
             ui.answers = {MsgResult::Yes};
             const bool ok = backUpDatabase(QDir(gstrAppPath).filePath(u("backup")));
             EXPECT_EQ(ui.texts().size(), 2) << ui.last().toStdString();
             return ok;
         }},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.what);
        const QString target = folder.file(u(c.name));
        QFile::remove(target);
        ASSERT_TRUE(QFile::copy(current, target));
        leaveCrashedMidWrite(target);
        ASSERT_TRUE(QFile::exists(target + u("-journal")));
        QDir(folder.file(u("tempbackup"))).removeRecursively();

        EXPECT_TRUE(c.replace(target));
        EXPECT_EQ(integrity(target), u("ok"));
        EXPECT_TRUE(journalFiles(target).isEmpty());
        // The kept copy: the journal played, none left beside it.
        const QString kept = folder.file(u("tempbackup/") + fileTitle(target));
        EXPECT_EQ(tempBackups(), QStringList{fileTitle(target)});
        EXPECT_EQ(integrity(kept), u("ok"));
        EXPECT_EQ(grade1(kept), original);
    }
}

// A name may hold "%" followed by a digit: the second copy of it is the
// name with "(2)", never the name with its "%2" taken for the number.
TEST_F(FilePlacingTest, ANameHoldingPercentKeepsItsCopyName)
{
    const struct {
        const char *name;
        const char *second;
    } cases[] = {
        {"a%2b.mdb", "a%2b(2).mdb"},
        {"%1%3.mdb", "%1%3(2).mdb"},
        {"b%2", "b%2(2)"},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.name);
        QDir(folder.file(u("tempbackup"))).removeRecursively();
        const QString file = folder.file(u(c.name));
        QFile::remove(file);
        ASSERT_TRUE(QFile::copy(current, file));
        // The database copies' own free name, beside the file.
        EXPECT_EQ(freeFileName(folder.path(), u(c.name)), u(c.second));
        QString copy, why;
        ASSERT_TRUE(keepInTempBackup(file, &copy, &why)) << why.toStdString();
        ASSERT_TRUE(keepInTempBackup(file, &copy, &why)) << why.toStdString();
        EXPECT_EQ(fileTitle(copy), u(c.second));
        QStringList expected{u(c.name), u(c.second)};
        expected.sort();
        QStringList kept = tempBackups();
        kept.sort();
        EXPECT_EQ(kept, expected);
    }
}

// A journal whose file is gone is no reason to refuse the name, nor may it
// be played into the new file.
TEST_F(FilePlacingTest, AJournalWithoutItsFile)
{
    const QString target = folder.file(u("gone.mdb"));
    ASSERT_TRUE(QFile::copy(current, target));
    leaveCrashedMidWrite(target);
    QFile::remove(target);
    QString why;
    EXPECT_TRUE(buildNewDatabase(target, &why)) << why.toStdString();
    EXPECT_EQ(integrity(target), u("ok"));
    EXPECT_TRUE(journalFiles(target).isEmpty());
}

// What an interrupted run left is removed where the program next works; only
// names the program made go (a user's name that looks alike stays), and
// only when no one is at work on them.
TEST_F(FilePlacingTest, LeftoversOfOurOwnAreRemoved)
{
    const QString other = folder.file(u("elsewhere"));
    ASSERT_TRUE(QDir().mkpath(other));
    const auto ours = [](const char *target, const char *tag) { return nameBeside(u(target), u(tag)); };
    const QString built = ours("MdataBase.mdb", "building");
    const struct {
        QString name;
        int size;
        bool old;
        bool removed;
    } cases[] = {
        {built, 4096, true, true},
        {built + u("-journal"), 1000, true, true},
        {ours("b.mdb", "copying"), 8191, true, true},
        {ours("c.mdb", "copying") + u("-journal"), 700, true, true}, // a journal stepped aside
        {ours("d.mdb", "keeping"), 3000, true, true},                // a kept copy cut short: named, below
        {ours("f.mdb", "keeping"), 4096, true, true},                // a kept copy whole: named, below
        {ours("e.mdb", "keeping") + u("-wal"), 100, true, true},
        {nameBeside(ours("导出.mdb", "building"), u("building")), 0, true, true}, // the build inside a build
        {ours("x.mdb", "building"), 4096, false, false},                          // may be another copy's work
        {ours("y.mdb", "building"), 100, true, false},                            // not whole pages
        {ours("报表.pdf", "writing"), 4096, true, false}, // an output's, not the database work's
        {u("期末成绩.copying-2024"), 4096, true, false},
        {u("期末成绩.mdb.keeping-2024"), 4096, true, false},
        {u("成绩.building-备份.mdb"), 4096, true, false},
        {u("notes.copying-2.txt"), 4096, true, false},
        {u("x.mdb.building-abc"), 4096, true, false},
        {built.toUpper(), 4096, true, false},
        {u("x.mdb.building-"), 4096, true, false},
    };
    for (const QString &where : {folder.path(), other})
        for (const auto &c : cases) {
            const QString path = QDir(where).filePath(c.name);
            writeFile(path, QByteArray(c.size, 'x'));
            // A kept copy is readable by others only once whole.
            if (const NameBeside made = madeBeside(c.name); made.target == u("d.mdb") && made.tag == u("keeping"))
                QFile::setPermissions(path, QFileDevice::ReadOwner | QFileDevice::WriteOwner);
            if (c.old)
                age(path);
        }

    // Start-up clears the program folder; making a database there, the folder
    // of the new file.
    installStartupHooks({});
    gDB.close();
    UiRecorder ui;
    Main();
    // The start names the copies it gave their names, and says which may
    // be cut short.
    const QStringList told = ui.texts().filter(u("上次程序结束时正在另存的数据库副本"));
    EXPECT_EQ(told.size(), 2) << ui.texts().join(u("\n")).toStdString();
    EXPECT_EQ(told.filter(u("可能不完整")).size(), 1) << told.join(u("\n")).toStdString();
    ui.files = {QDir(other).filePath(u("新.mdb"))};
    QString made;
    ASSERT_TRUE(chooseDBFileToSave(QString(), made, false));
    for (const QString &where : {folder.path(), other}) {
        for (const auto &c : cases)
            EXPECT_EQ(QFile::exists(QDir(where).filePath(c.name)), !c.removed)
                << where.toStdString() << " " << c.name.toStdString();
        // A kept copy is a school's last copy: the whole one has its name
        // now, the one cut short a name that says so.
        EXPECT_EQ(readFile(QDir(where).filePath(u("f.mdb"))), QByteArray(4096, 'x')) << where.toStdString();
        EXPECT_FALSE(QFile::exists(QDir(where).filePath(u("d.mdb"))));
        EXPECT_EQ(readFile(QDir(where).filePath(u("d（可能不完整）.mdb"))), QByteArray(3000, 'x')) << where.toStdString();
    }
}

// Another program at work on a file: its leftover-like file stays, and the
// file is not replaced under it.
TEST_F(FilePlacingTest, AFileAnotherProgramHoldsIsLeftAlone)
{
    const QString leftover = nameBeside(folder.file(u("x.mdb")), u("building"));
    const QString held = folder.file(u("held.mdb"));
    std::vector<std::unique_ptr<QProcess>> holders;
    for (const QString &path : {leftover, held}) {
        auto holder = std::make_unique<QProcess>();
        holder->start(QString::fromUtf8(HOLD_LOCK), {path});
        ASSERT_TRUE(waitForOutput(*holder)) << holder->readAllStandardError().toStdString();
        ASSERT_EQ(holder->readAllStandardOutput(), QByteArray("held\n"));
        holders.push_back(std::move(holder));
    }
    age(leftover);
    EXPECT_TRUE(heldByAnotherProgram(held));
    EXPECT_FALSE(heldByAnotherProgram(current)); // held by this program only

    removeLeftovers(folder.path());
    EXPECT_TRUE(QFile::exists(leftover));

    const QByteArray before = readFile(held);
    UiRecorder ui;
    ui.files = {held};
    ui.answers = {MsgResult::Yes};
    QString made;
    EXPECT_FALSE(chooseDBFileToSave(QString(), made, false));
    EXPECT_EQ(ui.last(), u("数据库文件《held.mdb》正被其他程序使用，等了5秒仍未结束，读不出其中学校的管理员密码，"
                           "所以没有用新文件代替它，文件没有改动。请先关闭那个程序再试。"));
    EXPECT_EQ(readFile(held), before);
    EXPECT_TRUE(tempBackups().isEmpty());

    for (auto &holder : holders) {
        holder->closeWriteChannel();
        waitToEnd(*holder);
    }
    removeLeftovers(folder.path());
    EXPECT_FALSE(QFile::exists(leftover));
}

// A restore, an 打开 or a start killed at any moment leaves at most its own
// copy (and that copy's journal) in DataBases: the restore its copy on the
// way to the working file, 打开 and start-up the copy they check the file
// on. The next start removes them and works on a whole file; a copy another
// running program holds stays.
TEST_F(FilePlacingTest, WhatAKilledRestoreOpenOrStartLeavesGoesAtTheNextStart)
{
    const QString backupFolder = folder.file(u("backup"));
    const QString name = u("大.mdb");
    {
        // Large enough that the door is still at work when it is killed.
        const QString big = QDir(backupFolder).filePath(name);
        ASSERT_TRUE(QFile::copy(current, big));
        Database db;
        db.open(big, FixtureKey::key());
        db.exec(u("CREATE TABLE ballast(x)"));
        for (int i = 0; i < 60; ++i)
            db.exec(u("INSERT INTO ballast VALUES (randomblob(100000))"));
    }
    const QDir databases(folder.file(u("DataBases")));
    // Whatever a door leaves in DataBases beside the files already there,
    // under any name.
    const auto files = [&] { return databases.entryList(QDir::Files | QDir::Hidden | QDir::System); };
    const QStringList there = files();
    const auto leftovers = [&] {
        QStringList left = files();
        for (const QString &file : there)
            left.removeAll(file);
        return left;
    };
    installStartupHooks({});
    // The kills land at points of the door's own progress: after the child
    // has read a share of the file's size since its copy appeared (the
    // checks read the copy), whatever the machine's load.
    const qint64 size = QFileInfo(QDir(backupFolder).filePath(name)).size();
    const struct {
        const char *door;
        std::function<void(UiRecorder &)> run;
    } doors[] = {
        {"restore", [&](UiRecorder &) { restoreBackUpFile(backupFolder, name); }},
        {"打开",
         [&](UiRecorder &ui) {
             ui.files = {QDir(backupFolder).filePath(name)};
             openDBFile();
         }},
        // Start-up judges the working file on a copy of its own.
        {"start-up",
         [&](UiRecorder &) {
             saveDBPath(QDir(backupFolder).filePath(name), name);
             Main();
         }},
    };
    for (const auto &door : doors) {
        SCOPED_TRACE(door.door);
        int killedAtWork = 0;
        for (const double share : {0.0, 0.125, 0.25, 0.5, 1.0, 1.5, 2.0, 3.0}) {
            SCOPED_TRACE(share);
            gDB.close();
            const pid_t child = ::fork();
            ASSERT_NE(child, -1);
            if (child == 0) {
                UiRecorder ui;
                door.run(ui);
                ::_exit(0);
            }
            int status = 0;
            bool exited = false;
            const auto ended = [&] { return exited = exited || ::waitpid(child, &status, WNOHANG) == child; };
            while (leftovers().isEmpty() && !ended())
                ::usleep(100);
            if (!exited) {
                const qint64 from = bytesRead(child);
                while (!ended() && bytesRead(child) - from < qint64(share * double(size)))
                    ::usleep(100);
            }
            if (!exited) {
                ::kill(child, SIGKILL);
                ::waitpid(child, &status, 0);
            }
            if (!leftovers().isEmpty())
                ++killedAtWork;
            // The next start comes later than the quiet time a running copy gets.
            for (const QString &file : leftovers())
                age(databases.filePath(file));
            // The next start on the working file (the test's big file is
            // no working file: its ballast is no table of the program's).
            saveDBPath(current, u("current.mdb"));
            Main();
            EXPECT_EQ(leftovers(), QStringList());
            // Whichever file the path file names is whole.
            ASSERT_TRUE(OpenDB());
            EXPECT_EQ(gDB.scalar(u("PRAGMA integrity_check")).toString(), u("ok"));
        }
        // The kills hit the door at work, not before or after it.
        EXPECT_GE(killedAtWork, 3);
    }

    // Another running program's copy: held, or written to moments ago.
    const QString held = nameBeside(databases.filePath(u("current.mdb")), u("copying"));
    const QString fresh = nameBeside(databases.filePath(u("current.mdb")), u("copying"));
    QProcess holder;
    holder.start(QString::fromUtf8(HOLD_LOCK), {held});
    ASSERT_TRUE(waitForOutput(holder)) << holder.readAllStandardError().toStdString();
    age(held);
    writeFile(fresh, QByteArray(5000, 'x'));
    Main();
    EXPECT_TRUE(QFile::exists(held));
    EXPECT_TRUE(QFile::exists(fresh));
    holder.closeWriteChannel();
    waitToEnd(holder);
    age(fresh);
    Main();
    EXPECT_EQ(leftovers(), QStringList());
}

} // namespace

// Every failed read or write is told in Chinese by its cause; a full disk
// names what is needed rounded up and what is left rounded down, so that
// the space named as left never covers the space named as needed.
TEST(FileFailureCause, EachCauseInTheUsersWords)
{
    constexpr qint64 KB = 1024, MB = 1024 * KB;
    const struct {
        int error;
        FileEnd end;
        qint64 needed, available;
        const char *said;
    } cases[] = {
        {ENOSPC, FileEnd::Write, 4 * MB - 100, 40 * KB, "磁盘已满：需要 4 MB 的空间，只剩不到 1 MB"},
        {ENOSPC, FileEnd::Write, 4 * MB + 1, 3 * MB + 900 * KB, "磁盘已满：需要 5 MB 的空间，只剩 3 MB"},
        {ENOSPC, FileEnd::Write, 0, 0, "磁盘已满：需要 1 MB 的空间，只剩不到 1 MB"},
        {EDQUOT, FileEnd::Write, 2 * MB, -1, "超出了磁盘配额：需要 2 MB 的空间"},
        {EFBIG, FileEnd::Write, 236 * KB, -1, "文件大小超出了系统允许的上限（需要写入 1 MB）"},
        {EROFS, FileEnd::Write, 0, -1, "目标文件夹在只读的磁盘上，不能写入"},
        {EACCES, FileEnd::Write, 0, -1, "没有在目标文件夹中写入文件的权限"},
        {EACCES, FileEnd::Read, 0, -1, "没有读取这个文件的权限"},
        {EPERM, FileEnd::Read, 0, -1, "没有读取这个文件的权限"},
        {EIO, FileEnd::Read, 0, -1, "读取磁盘时出错，文件所在的磁盘可能已损坏"},
        {ENOENT, FileEnd::Write, 0, -1, "目标文件夹不存在"},
        {ENAMETOOLONG, FileEnd::Write, 0, -1, "无法写入文件（文件名太长）"},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.said);
        EXPECT_EQ(fileFailureCause(c.error, c.end, c.needed, c.available), u(c.said));
    }
}

// A folder the system reports only vaguely (the engine's "cannot open" for a
// file it could not create) is told by the folder itself.
TEST_F(FilePlacingTest, AVagueWriteFailureIsToldByTheFolder)
{
    EXPECT_EQ(writeFailureCause(ENOENT, folder.file(u("no such folder/x.mdb"))), u("目标文件夹不存在"));
    EXPECT_EQ(writeFailureCause(EFBIG, folder.file(u("x.mdb")), 3 << 20),
              u("文件大小超出了系统允许的上限（需要写入 3 MB）"));
    // A full disk reads what is left from the disk: never more than there is.
    const QString full = writeFailureCause(ENOSPC, folder.file(u("x.mdb")), 1);
    EXPECT_TRUE(full.startsWith(u("磁盘已满：需要 1 MB 的空间，只剩"))) << full.toStdString();
}
