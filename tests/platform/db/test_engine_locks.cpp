#include "OtherCopy.h"
#include "TestSupport.h"
#include "platform/db/Database.h"
#include "platform/db/EngineLock.h"
#include "platform/db/FileMarks.h"

#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QFileInfo>
#include <QStringList>
#include <QThread>

#include <cstdio>
#include <functional>
#include <limits>
#include <memory>
#include <optional>
#include <vector>

#include <sys/stat.h>
#include <unistd.h>

namespace {

const QString kKeyText = QStringLiteral("l0cks");
const DbKey kKey(kKeyText);

void makeFile(const QString &path)
{
    Database db;
    db.create(path, kKey);
    db.execScript(u("CREATE TABLE t(n INTEGER); CREATE TABLE w(writer TEXT, n INTEGER)"));
}

qint64 countIn(const QString &path, const QString &sql)
{
    Database db;
    db.open(path, kKey);
    return db.scalar(sql).toLongLong();
}

// Whether /proc/locks shows this process's own record lock (the engine's
// kind) for writing on the engine's reserved byte of the file.
bool reservedHeldHere(const QString &path)
{
    struct stat st = {};
    if (::stat(QFile::encodeName(path).constData(), &st) != 0)
        return false;
    QFile locks(u("/proc/locks"));
    if (!locks.open(QIODevice::ReadOnly))
        return false;
    constexpr qint64 kReserved = 0x40000001;
    for (const QByteArray &line : locks.readAll().split('\n')) {
        // "1: POSIX  ADVISORY  WRITE 4242 08:01:1234 1073741825 1073741825"
        const QList<QByteArray> f = line.simplified().split(' ');
        if (f.size() < 8 || f[1] != "POSIX" || f[3] != "WRITE" || f[4].toLongLong() != ::getpid())
            continue;
        const QList<QByteArray> id = f[5].split(':');
        if (id.size() != 3 || id[2].toULongLong() != quint64(st.st_ino))
            continue;
        const qint64 end = f[7] == "EOF" ? std::numeric_limits<qint64>::max() : f[7].toLongLong();
        if (f[6].toLongLong() <= kReserved && kReserved <= end)
            return true;
    }
    return false;
}

int openDescriptors()
{
    return int(QDir(u("/proc/self/fd")).entryList(QDir::Files | QDir::System).size());
}

// Reads one answer line of a copy, however long it takes.
QString answer(OtherCopy &copy)
{
    while (!copy.process.canReadLine())
        if (!waitForOutput(copy.process))
            return {};
    return QString::fromUtf8(copy.process.readLine()).trimmed();
}

} // namespace

// The engine's lock of a unit is the process's record lock, which the system
// drops when the process closes any descriptor of the file. Whatever this
// process does with the file inside a unit, the lock stands until the
// commit, and another process's writer waits for it.
TEST(EngineLocks, AUnitHoldsTheEngineLockWhateverLooksAtTheFile)
{
    TempFolder folder;
    const QString path = folder.file(u("学校.mdb"));
    makeFile(path);
    Database db;
    db.open(path, kKey);
    const struct {
        const char *what;
        std::function<void()> look;
    } looks[] = {
        {"the unit's own start", [] {}},
        {"a statement that fails", [&] { EXPECT_THROW(db.exec(u("INSERT INTO none(n) VALUES (1)")), DbError); }},
        {"a look for another copy", [&] { EXPECT_FALSE(openInAnotherCopy(path)); }},
        {"a look for another program", [&] { EXPECT_FALSE(heldByAnotherProgram(path)); }},
        {"a second mark on the file",
         [&] {
             const int before = openDescriptors();
             const FileMark second(path);
             EXPECT_TRUE(second.identity().valid);
             EXPECT_EQ(openDescriptors(), before) << "a second mark opened a descriptor";
         }},
        {"the engine's read lock taken from outside", [&] { const EngineLock read(path, EngineLock::Read, 0); }},
        {"another connection of this process opened and closed",
         [&] {
             Database probe;
             probe.openReadOnly(path, kKey);
             probe.scalar(u("SELECT count(*) FROM t"));
             probe.close();
         }},
    };
    for (const auto &l : looks) {
        SCOPED_TRACE(l.what);
        Transaction unit(db);
        db.exec(u("INSERT INTO t(n) VALUES (1)"));
        l.look();
        EXPECT_TRUE(reservedHeldHere(path));
        // Another process's writer meets the lock: it waits, and gives up.
        {
            OtherCopy other(path, kKeyText);
            EXPECT_EQ(other.run(u("PRAGMA busy_timeout=50")), u("ok"));
            EXPECT_TRUE(other.run(u("INSERT INTO t(n) VALUES (2)")).startsWith(u("refused 另一个程序正在使用这个数据库")));
        }
        EXPECT_TRUE(reservedHeldHere(path));
        unit.commit();
        EXPECT_FALSE(reservedHeldHere(path));
    }
    db.close();
    EXPECT_EQ(countIn(path, u("SELECT count(*) FROM t WHERE n=1")), qint64(std::size(looks)));
    EXPECT_EQ(countIn(path, u("SELECT count(*) FROM t WHERE n=2")), 0);
}

namespace {

// What this process holds on a file besides its open connection's mark.
struct HeldHere {
    Database &db;
    const QString path;
    std::vector<std::unique_ptr<EngineLock>> locks;
    std::unique_ptr<Statement> read; // begun and not ended: the engine's shared lock
    std::optional<Transaction> unit; // the engine's reserved lock
    void lock(EngineLock::Kind kind)
    {
        locks.push_back(std::make_unique<EngineLock>(path, kind, 0));
        EXPECT_TRUE(locks.back()->held());
    }
    void beginRead()
    {
        read = std::make_unique<Statement>(db, u("SELECT name FROM sqlite_master"));
        EXPECT_TRUE(read->step());
    }
};

} // namespace

// Another process at work on the file is told apart from whatever this one
// holds: its own engine locks, nested either way, its connection's read or
// unit, its mark. Another process takes each of its locks where this one
// leaves room, and the answer is whether it got it.
TEST(EngineLocks, AnotherProgramIsToldApartFromWhatThisOneHolds)
{
    TempFolder folder;
    const QString path = folder.file(u("学校.mdb"));
    makeFile(path);
    Database db;
    db.open(path, kKey);
    OtherCopy other(path, kKeyText);
    ASSERT_EQ(other.run(u("PRAGMA busy_timeout=0")), u("ok"));
    const char *const theirs[] = {"read", "unit", "engine read", "engine write"};
    const struct {
        const char *here;
        std::function<void(HeldHere &)> take;
        bool theyGet[std::size(theirs)];
    } cases[] = {
        {"only the mark", [](HeldHere &) {}, {true, true, true, true}},
        {"a Read", [](HeldHere &h) { h.lock(EngineLock::Read); }, {true, true, true, false}},
        {"a Write", [](HeldHere &h) { h.lock(EngineLock::Write); }, {false, false, false, false}},
        {"a Read inside a Write",
         [](HeldHere &h) {
             h.lock(EngineLock::Write);
             h.lock(EngineLock::Read);
         },
         {false, false, false, false}},
        {"a Write inside a Read",
         [](HeldHere &h) {
             h.lock(EngineLock::Read);
             h.lock(EngineLock::Write);
         },
         {false, false, false, false}},
        {"a read of its connection", [](HeldHere &h) { h.beginRead(); }, {true, true, true, false}},
        {"a Read and a read of its connection",
         [](HeldHere &h) {
             h.lock(EngineLock::Read);
             h.beginRead();
         },
         {true, true, true, false}},
        {"a unit of its connection", [](HeldHere &h) { h.unit.emplace(h.db); }, {true, false, true, false}},
        {"a Read and a unit of its connection",
         [](HeldHere &h) {
             h.lock(EngineLock::Read);
             h.unit.emplace(h.db);
         },
         {true, false, true, false}},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.here);
        HeldHere here{db, path, {}, {}, {}};
        c.take(here);
        EXPECT_FALSE(heldByAnotherProgram(path));
        for (size_t i = 0; i < std::size(theirs); ++i) {
            SCOPED_TRACE(theirs[i]);
            const QString answer = other.run(u("hold ") + u(theirs[i]));
            const bool theyHold = answer == u("held");
            EXPECT_EQ(theyHold, c.theyGet[i]) << answer.toStdString();
            EXPECT_EQ(heldByAnotherProgram(path), theyHold);
            EXPECT_EQ(other.run(u("let go")), u("ok"));
        }
    }
}

// Engine locks on one file nest, though they share one descriptor's locks.
// Another process finds a Write whole after a Read came and went inside it,
// and a Read as it was after a Write inside it ended or could not be had.
TEST(EngineLocks, AnInnerEngineLockLeavesTheOuterOneAsItWas)
{
    TempFolder folder;
    const QString path = folder.file(u("学校.mdb"));
    makeFile(path);
    OtherCopy other(path, kKeyText);
    ASSERT_EQ(other.run(u("PRAGMA busy_timeout=0")), u("ok"));
    const QString read = u("SELECT count(*) FROM t");
    const QString write = u("INSERT INTO t(n) VALUES (1)");
    // Refused because another program holds the file, not for another cause.
    const auto refused = [&](const QString &line) { return other.run(line).startsWith(u("refused 另一个程序正在")); };
    {
        const EngineLock outer(path, EngineLock::Write, 0);
        ASSERT_TRUE(outer.held());
        {
            const EngineLock inner(path, EngineLock::Read, 0);
            EXPECT_TRUE(inner.held());
        }
        EXPECT_TRUE(refused(read));
        EXPECT_TRUE(refused(write));
        EXPECT_TRUE(refused(u("hold engine read")));
        EXPECT_EQ(other.run(u("let go")), u("ok"));
    }
    EXPECT_EQ(other.run(read), u("ok"));
    {
        const EngineLock outer(path, EngineLock::Read, 0);
        ASSERT_TRUE(outer.held());
        {
            const EngineLock inner(path, EngineLock::Write, 0);
            EXPECT_TRUE(inner.held());
            EXPECT_TRUE(refused(read));
        }
        EXPECT_EQ(other.run(read), u("ok"));
        EXPECT_TRUE(refused(write));
        // Beside another process's read the Write waits in vain, and goes.
        EXPECT_EQ(other.run(u("hold read")), u("held"));
        {
            const EngineLock inner(path, EngineLock::Write, 0);
            EXPECT_FALSE(inner.held());
            EXPECT_FALSE(inner.failure().isEmpty());
        }
        EXPECT_EQ(other.run(u("let go")), u("ok"));
        EXPECT_EQ(other.run(read), u("ok"));
        EXPECT_TRUE(refused(write));
    }
    EXPECT_EQ(other.run(write), u("ok"));
}

// Two copies storing one numbered row per unit at once: one in long units
// (as 应用 runs), one in short ones (as a grid row is stored when left).
// Every row told saved is in the file, no unit is told saved that is not,
// and none fails as a disk fault.
TEST(EngineLocks, TwoCopiesWritingAtOnceLoseNothing)
{
    TempFolder folder;
    const QString path = folder.file(u("学校.mdb"));
    makeFile(path);
    const struct {
        const char *writer;
        int units;
        int pauseUs;
    } writers[] = {{"A", 150, 20000}, {"B", 850, 2000}};
    OtherCopy a(path, kKeyText), b(path, kKeyText);
    OtherCopy *copies[] = {&a, &b};
    for (int i = 0; i < 2; ++i)
        copies[i]->process.write(QStringLiteral("units %1 %2 %3\n")
                                     .arg(writers[i].units)
                                     .arg(QString::fromLatin1(writers[i].writer))
                                     .arg(writers[i].pauseUs)
                                     .toUtf8());
    // Sent at once: a process's writes wait in its buffer otherwise, until
    // the test waits for that process.
    for (OtherCopy *copy : copies)
        copy->process.waitForBytesWritten();
    const QStringList answers = {answer(a), answer(b)};
    a.end();
    b.end();
    for (int i = 0; i < 2; ++i) {
        const QString writer = QString::fromLatin1(writers[i].writer);
        SCOPED_TRACE(writer.toStdString());
        const QStringList f = answers[i].split(QLatin1Char(' '));
        ASSERT_GE(f.size(), 6) << answers[i].toStdString();
        const int saved = f[1].toInt();
        EXPECT_EQ(saved + f[3].toInt() + f[5].toInt(), writers[i].units);
        EXPECT_EQ(f[3].toInt(), 0) << "told a disk or network fault";
        // Waiting for the other unit never runs out here.
        EXPECT_EQ(f[5].toInt(), 0) << answers[i].toStdString();
        EXPECT_EQ(countIn(path, u("SELECT count(*) FROM w WHERE writer='%1'").arg(writer)), saved);
        EXPECT_EQ(countIn(path, u("SELECT count(DISTINCT n) FROM w WHERE writer='%1'").arg(writer)), saved);
        std::printf("%s: %s; %lld in the file\n", writers[i].writer, qPrintable(answers[i]),
                    countIn(path, u("SELECT count(*) FROM w WHERE writer='%1'").arg(writer)));
    }
}

namespace {

// What a sync tool or a file manager does to the file at path while a unit
// runs; other is another school's file.
struct FileChange {
    const char *what;
    std::function<void(const QString &path, const QString &other)> change;
    // other is a backup of this very school, taken before the unit and
    // written to since: the same salt, another state.
    bool sameSchool = false;
};

void copyInPlace(const QString &path, const QString &other)
{
    QFile out(path);
    ASSERT_TRUE(out.open(QIODevice::WriteOnly | QIODevice::Truncate | QIODevice::ExistingOnly));
    ASSERT_EQ(out.write(readFile(other)), QFileInfo(other).size());
}

// The file to copy in for a change: another school's, or a backup of the
// school at path made now (while no unit holds it) with rows of its own.
QString sourceFor(const FileChange &c, const QString &path, const QString &other)
{
    if (!c.sameSchool)
        return other;
    const QString backup = path + u(".bak");
    QFile::remove(backup);
    EXPECT_TRUE(QFile::copy(path, backup));
    Database db;
    db.open(backup, kKey);
    for (int i = 0; i < 300; ++i)
        db.exec(u("INSERT INTO w(writer, n) VALUES ('backup', ?)"), {i});
    return backup;
}

const FileChange kChanges[] = {
    {"renamed over by a sync tool",
     [](const QString &path, const QString &other) {
         ASSERT_TRUE(QFile::copy(other, path + u(".sync")));
         ASSERT_EQ(::rename(QFile::encodeName(path + u(".sync")).constData(), QFile::encodeName(path).constData()), 0);
     }},
    {"deleted by a file manager", [](const QString &path, const QString &) { ASSERT_TRUE(QFile::remove(path)); }},
    {"another school's file copied over it in place", copyInPlace},
    {"a backup of the same school copied over it in place", copyInPlace, true},
};

// The rows of the import in the file now at path; -1 when none is there.
qint64 importedAtPath(const QString &path)
{
    if (!QFileInfo::exists(path))
        return -1;
    return countIn(path, u("SELECT count(*) FROM t WHERE n>=1000000"));
}

} // namespace

// A file changed while a unit runs is found before the commit, under the
// unit's lock: the unit is taken back with the moved-file text, and nothing
// it wrote is claimed saved. The file at the path keeps what it had.
TEST(EngineLocks, AFileChangedDuringAUnitIsFoundBeforeItsCommit)
{
    TempFolder folder;
    const QString path = folder.file(u("学校.mdb"));
    const QString other = folder.file(u("另一所学校.mdb"));
    makeFile(other);
    for (const FileChange &c : kChanges) {
        SCOPED_TRACE(c.what);
        QFile::remove(path);
        makeFile(path);
        const QString source = sourceFor(c, path, other);
        const QByteArray copied = readFile(source);
        Database db;
        db.open(path, kKey);
        bool toldSaved = false;
        try {
            Transaction unit(db);
            for (int i = 0; i < 500; ++i) {
                db.exec(u("INSERT INTO t(n) VALUES (?)"), {1000000 + i});
                if (i == 250)
                    c.change(path, source);
            }
            unit.commit();
            toldSaved = true;
        } catch (const DbError &e) {
            EXPECT_TRUE(Database::isMovedFile(e)) << e.message().toStdString();
            // A file deleted or renamed over is named where it was kept.
            EXPECT_TRUE(e.message().startsWith(Database::movedFileText())) << e.message().toStdString();
        }
        EXPECT_FALSE(toldSaved);
        EXPECT_EQ(db.transactionDepth(), 0);
        db.close();
        // Another school's file copied in stays as it came: none of this
        // file's pages is written into it, by the commit or the rollback.
        if (std::string(c.what).find("in place") != std::string::npos) {
            EXPECT_EQ(readFile(path), copied);
        }
        EXPECT_LE(importedAtPath(path), 0);
    }
}

// As it was found: another copy imports 500 rows in one unit while this one
// renames another file over its file, deletes it or copies another over it.
// No import is told saved whose rows are not in the file at the path.
TEST(EngineLocks, AnImportBesideASyncToolIsNeverToldSavedInAFileNobodyOpens)
{
    TempFolder folder;
    const QString path = folder.file(u("学校.mdb"));
    const QString other = folder.file(u("另一所学校.mdb"));
    makeFile(other);
    constexpr int kRounds = 12;
    for (const FileChange &c : kChanges) {
        SCOPED_TRACE(c.what);
        int toldSavedNotThere = 0, refused = 0, changedDuringUnit = 0;
        for (int round = 0; round < kRounds; ++round) {
            QFile::remove(path);
            makeFile(path);
            const QString source = sourceFor(c, path, other);
            OtherCopy copy(path, kKeyText);
            QElapsedTimer timer;
            timer.start();
            copy.process.write("import 500 200\n");
            copy.process.waitForBytesWritten();
            // Midway through the unit, at another moment each round.
            QThread::msleep(40 + 10 * round);
            copy.process.waitForReadyRead(0);
            const bool duringUnit = !copy.process.canReadLine();
            c.change(path, source);
            const QString told = answer(copy);
            copy.end();
            changedDuringUnit += duringUnit ? 1 : 0;
            if (told == u("ok")) {
                // Not even into another school's file copied in its place.
                EXPECT_FALSE(duringUnit) << "an import told saved after its file changed";
                if (importedAtPath(path) != 500)
                    ++toldSavedNotThere;
            } else {
                // Found before the commit, or (on a slow machine) by the
                // look after it: then the import lies in the file that was
                // replaced, kept under the name told.
                const bool beforeCommit = told.startsWith(u("refused ") + Database::movedFileText());
                const bool atCommit = told.startsWith(u("refused 保存这次修改的同时"));
                EXPECT_TRUE(beforeCommit || atCommit) << told.toStdString();
                EXPECT_LE(importedAtPath(path), 0);
                const int keptAt = told.indexOf(u("现已另存为“"));
                if (atCommit && keptAt >= 0) {
                    const int from = keptAt + int(u("现已另存为“").size());
                    const QString kept = told.mid(from, told.indexOf(u("”"), from) - from);
                    EXPECT_EQ(importedAtPath(kept), 500) << told.toStdString();
                    QFile::remove(kept);
                }
                ++refused;
            }
        }
        std::printf("%s: %d of %d changed during the unit, %d refused, %d told saved but not at the path\n", c.what,
                    changedDuringUnit, kRounds, refused, toldSavedNotThere);
        EXPECT_GT(changedDuringUnit, 0);
        EXPECT_EQ(toldSavedNotThere, 0);
    }
}
