// What the look after each commit costs a one-row unit (a score stored as
// the grid stores a row) when another program opens the file at every
// write, as a sync client or an `inotifywait` loop does: for reading, or
// for reading and writing and closed without writing anything (which the
// system reports as a close after writing). The same units with each
// opener at work and with both paused, alternating unit by unit. The file
// is the benchmark grade padded with filler rows to the size of a school
// that keeps several years (55 MB by default), since what a look that
// reads every page costs grows with the file; --classes takes fewer classes
// of the grade for a small school's file.
//
//   bench_commit_opener [--runs N] [--folder DIR] [--mb M] [--classes C]
#include "BenchReports.h"
#include "BenchTiming.h"
#include "SchoolGenerator.h"

#include "db/Globals.h"
#include "platform/db/Database.h"

#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QTemporaryDir>

#include <atomic>
#include <csignal>
#include <cstdio>
#include <fcntl.h>
#include <sys/inotify.h>
#include <sys/mman.h>
#include <sys/wait.h>
#include <unistd.h>

namespace {

QString argument(const QStringList &args, const char *name, const QString &fallback)
{
    for (int i = 1; i + 1 < args.size(); ++i)
        if (args[i] == QLatin1String(name))
            return args[i + 1];
    return fallback;
}

// What the other program opens the file for.
enum Opener { Paused = 0, ForReading = 1, ForWriting = 2 };

// The other program: opens the file as *active says and closes it whenever
// the system tells of a write; it never writes. Raw calls only: it runs in
// a child forked from this process.
[[noreturn]] void openAtEveryWrite(const QByteArray &path, const std::atomic<int> *active)
{
    const int watch = ::inotify_init1(IN_CLOEXEC);
    ::inotify_add_watch(watch, path.constData(), IN_MODIFY);
    alignas(inotify_event) char buffer[4096];
    for (;;) {
        if (::read(watch, buffer, sizeof buffer) <= 0)
            continue;
        const int how = active->load();
        if (how == Paused)
            continue;
        const int fd = ::open(path.constData(), (how == ForWriting ? O_RDWR : O_RDONLY) | O_CLOEXEC);
        if (fd >= 0)
            ::close(fd);
    }
}

} // namespace

int main(int argc, char *argv[])
{
    QCoreApplication app(argc, argv);
    const int runs = benchmarkRuns(app.arguments(), 20);
    const QString parent = argument(app.arguments(), "--folder", QDir::tempPath());
    const double megabytes = argument(app.arguments(), "--mb", QStringLiteral("55")).toDouble();
    SchoolPlan grade = benchmarkGrade();
    grade.classesPerGrade = argument(app.arguments(), "--classes", QString::number(grade.classesPerGrade)).toInt();
    QTemporaryDir dir(parent + QStringLiteral("/bench_commit_opener-XXXXXX"));
    if (!dir.isValid()) {
        std::fprintf(stderr, "no folder in %s\n", qUtf8Printable(parent));
        return 1;
    }
    const QString path = dir.filePath(QStringLiteral("school.mdb"));
    generateSchool(path, grade);
    gDB.close();
    openAsAdministrator(path);
    gDB.execScript(QStringLiteral("CREATE TABLE [filler]([b] BLOB)"));
    while (double(QFileInfo(path).size()) < megabytes * 1024 * 1024) {
        Transaction unit(gDB);
        for (int i = 0; i < 1000; ++i)
            gDB.exec(QStringLiteral("INSERT INTO [filler]([b]) VALUES (randomblob(4000))"));
        unit.commit();
    }
    std::vector<qint64> rowids;
    for (const QVariantList &r : gDB.rows(QStringLiteral("SELECT rowid FROM [tHSR] ORDER BY rowid")))
        rowids.push_back(r[0].toLongLong());
    std::printf("file of %.1f MB in %s; %d rounds of one unit each way\n",
                double(QFileInfo(path).size()) / (1024 * 1024), qUtf8Printable(dir.path()), runs);

    auto *active = static_cast<std::atomic<int> *>(
        ::mmap(nullptr, sizeof(std::atomic<int>), PROT_READ | PROT_WRITE, MAP_SHARED | MAP_ANONYMOUS, -1, 0));
    new (active) std::atomic<int>(0);
    const QByteArray name = QFile::encodeName(path);
    const pid_t opener = ::fork();
    if (opener == 0)
        openAtEveryWrite(name, active);

    Timing quiet, reading, writing;
    Statement update(gDB, QStringLiteral("UPDATE [tHSR] SET [数学]=? WHERE rowid=?"));
    int unit = 0;
    const auto store = [&] {
        update.bind(1, 60 + unit % 40);
        update.bind(2, rowids[size_t(unit * 37) % rowids.size()]);
        update.step();
        update.reset();
        ++unit;
    };
    Timing *const timings[] = {&quiet, &reading, &writing};
    for (int run = 0; run < runs; ++run) {
        for (int k = 0; k < 3; ++k) {
            const int how = (run + k) % 3;
            active->store(how);
            ::usleep(20000);
            timings[how]->time(store);
        }
    }
    ::kill(opener, SIGKILL);
    ::waitpid(opener, nullptr, 0);

    quiet.print("one-row unit, nobody opens the file");
    reading.print("opened for reading at every write");
    writing.print("opened for writing, nothing written");
    reading.printRatio("opened for reading / quiet", quiet);
    writing.printRatio("opened for writing / quiet", quiet);
    gDB.close();
    return 0;
}
