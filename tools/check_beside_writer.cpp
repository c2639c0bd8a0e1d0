// Start-up's check of the working file while another copy of the program
// writes to it: a child process adds rows one commit at a time and removes
// them again, as an import does, for as long as the checks run; the parent
// opens the file as start-up does, over and over, and counts the verdicts.
// A sound file must never be called damaged.
//   check_beside_writer [--checks N] [--rows N] [FILE.mdb]
// Without a file a new database is made.
#include "FixtureKey.h"
#include "db/CreateDB.h"
#include "db/Globals.h"
#include "db/ScoreSchema.h"
#include "platform/db/Database.h"
#include "shell/DbCopies.h"
#include "shell/PathFiles.h"
#include "shell/Paths.h"

#include <QCoreApplication>
#include <QFile>
#include <QTemporaryDir>

#include <csignal>
#include <cstdio>
#include <sys/mman.h>
#include <sys/wait.h>
#include <unistd.h>

namespace {

// The writer: rows added, then removed, one commit each, until killed.
[[noreturn]] void write(const QString &path, int rows, int ready, long *commits)
{
    Database db;
    db.open(path, FixtureKey::key());
    bool told = false;
    for (;;) {
        for (int i = 0; i < rows; ++i)
            db.exec(QStringLiteral("INSERT INTO [TXL]([XLName]) VALUES(?)"), {QStringLiteral("写入%1").arg(i)}), ++*commits;
        if (!told) {
            told = ::write(ready, "r", 1) == 1;
            ::close(ready);
        }
        for (int i = 0; i < rows; ++i)
            db.exec(QStringLiteral("DELETE FROM [TXL] WHERE [XLName]=?"), {QStringLiteral("写入%1").arg(i)}), ++*commits;
    }
}

} // namespace

int main(int argc, char *argv[])
{
    QCoreApplication app(argc, argv);
    int checks = 300, rows = 300;
    QString source;
    const QStringList args = app.arguments();
    for (int i = 1; i < args.size(); ++i) {
        if (args[i] == QLatin1String("--checks") && i + 1 < args.size())
            checks = args[++i].toInt();
        else if (args[i] == QLatin1String("--rows") && i + 1 < args.size())
            rows = args[++i].toInt();
        else
            source = args[i];
    }
    QTemporaryDir home;
    gstrAppPath = home.path();
    iniSysPaths();
    const QString path = joinPath(gstrAppPath, QStringLiteral("work.mdb"));
    if (source.isEmpty()) {
        CreateDB builder;
        builder.CreateDatabase(path, false, false, QString());
    } else if (!QFile::copy(source, path)) {
        std::fprintf(stderr, "cannot copy %s\n", qUtf8Printable(source));
        return 1;
    }

    int ready[2];
    if (::pipe(ready) != 0)
        return 1;
    // The writer's commits, counted where both processes see them.
    auto *commits = static_cast<long *>(
        ::mmap(nullptr, sizeof(long), PROT_READ | PROT_WRITE, MAP_SHARED | MAP_ANONYMOUS, -1, 0));
    if (commits == MAP_FAILED)
        return 1;
    *commits = 0;
    const pid_t writer = ::fork();
    if (writer == 0) {
        ::close(ready[0]);
        write(path, rows, ready[1], commits);
    }
    ::close(ready[1]);
    char c;
    if (::read(ready[0], &c, 1) != 1) {
        std::fprintf(stderr, "the writer did not start\n");
        return 1;
    }

    int opened = 0, damaged = 0, changed = 0, other = 0;
    for (int i = 0; i < checks; ++i) {
        Database db;
        QString why;
        if (openDatabaseFile(db, path, &why, PageCheck::Quick))
            ++opened;
        else if (why.contains(QStringLiteral("已损坏")))
            ++damaged;
        else if (why.contains(QStringLiteral("改动")))
            ++changed;
        else
            ++other;
        if (!why.isEmpty() && (damaged + changed + other) <= 3)
            std::fprintf(stderr, "%s\n", qUtf8Printable(why));
    }
    // A writer that gave up (a lock held past its wait) has ended by now.
    int status = 0;
    const bool writerFailed = ::waitpid(writer, &status, WNOHANG) == writer;
    ::kill(writer, SIGKILL);
    ::waitpid(writer, nullptr, 0);

    Database db;
    db.open(path, FixtureKey::key());
    std::printf("%d checks beside a writer of %d rows (%ld commits%s): %d opened, %d damaged, %d changed, "
                "%d other; integrity_check afterwards: %s\n",
                checks, rows, *commits, writerFailed ? ", then it failed" : "", opened, damaged, changed, other,
                qUtf8Printable(db.scalar(QStringLiteral("PRAGMA integrity_check")).toString()));
    return damaged == 0 && !writerFailed ? 0 : 1;
}
