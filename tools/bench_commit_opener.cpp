// What the look after each commit costs a one-row unit (a score stored as
// the grid stores a row) when another program opens the file at every
// write, as a sync client or an `inotifywait` loop does: the same units
// with that program at work and paused, alternating unit by unit. The file
// is the benchmark grade padded with filler rows to the size of a school
// that keeps several years (55 MB by default), since what a look that
// reads every page costs grows with the file.
//
//   bench_commit_opener [--runs N] [--folder DIR] [--mb M]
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

// The other program: opens the file for reading and closes it whenever the
// system tells of a write, while *active is set. Raw calls only: it runs in
// a child forked from this process.
[[noreturn]] void openAtEveryWrite(const QByteArray &path, const std::atomic<int> *active)
{
    const int watch = ::inotify_init1(IN_CLOEXEC);
    ::inotify_add_watch(watch, path.constData(), IN_MODIFY);
    alignas(inotify_event) char buffer[4096];
    for (;;) {
        if (::read(watch, buffer, sizeof buffer) <= 0)
            continue;
        if (active->load() == 0)
            continue;
        const int fd = ::open(path.constData(), O_RDONLY | O_CLOEXEC);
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
    const qint64 megabytes = argument(app.arguments(), "--mb", QStringLiteral("55")).toLongLong();
    QTemporaryDir dir(parent + QStringLiteral("/bench_commit_opener-XXXXXX"));
    if (!dir.isValid()) {
        std::fprintf(stderr, "no folder in %s\n", qUtf8Printable(parent));
        return 1;
    }
    const QString path = dir.filePath(QStringLiteral("school.mdb"));
    generateSchool(path, benchmarkGrade());
    gDB.close();
    openAsAdministrator(path);
    gDB.execScript(QStringLiteral("CREATE TABLE [filler]([b] BLOB)"));
    while (QFileInfo(path).size() < megabytes * 1024 * 1024) {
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

    Timing quiet, opened;
    Statement update(gDB, QStringLiteral("UPDATE [tHSR] SET [数学]=? WHERE rowid=?"));
    int unit = 0;
    const auto store = [&] {
        update.bind(1, 60 + unit % 40);
        update.bind(2, rowids[size_t(unit * 37) % rowids.size()]);
        update.step();
        update.reset();
        ++unit;
    };
    for (int run = 0; run < runs; ++run) {
        for (int k = 0; k < 2; ++k) {
            const bool withOpener = (run + k) % 2 == 1;
            active->store(withOpener ? 1 : 0);
            ::usleep(20000);
            (withOpener ? opened : quiet).time(store);
        }
    }
    ::kill(opener, SIGKILL);
    ::waitpid(opener, nullptr, 0);

    quiet.print("one-row unit, nobody opens the file");
    opened.print("one-row unit, another program opens it at every write");
    opened.printRatio("with the opener / quiet", quiet);
    gDB.close();
    return 0;
}
