// What start-up's check of the working file costs: the file copied with its
// journals, the engine's check, the layout and the stored values judged on
// the copy, before the file itself is opened; against opening it alone.
//   bench_startup FILE.mdb... [--runs N]
// Files are made with make_school, e.g. 3,000 students:
//   make_school s3k.mdb --grades 高一年 --classes 60 --min 50 --max 50
#include "BenchTiming.h"

#include "db/Globals.h"
#include "platform/db/Database.h"
#include "shell/OpenDB.h"
#include "shell/PathFiles.h"
#include "shell/Paths.h"
#include "shell/Startup.h"

#include <QCoreApplication>
#include <QFile>
#include <QFileInfo>
#include <QTemporaryDir>
#include <cstdio>

int main(int argc, char *argv[])
{
    QCoreApplication app(argc, argv);
    QStringList files;
    int runs = 5;
    const QStringList args = app.arguments();
    for (int i = 1; i < args.size(); ++i) {
        if (args[i] == QLatin1String("--runs") && i + 1 < args.size())
            runs = args[++i].toInt();
        else
            files << args[i];
    }
    for (const QString &file : files) {
        QTemporaryDir home;
        gstrAppPath = home.path();
        iniSysPaths();
        const QString path = joinPath(gstrAppPath, QStringLiteral("work.mdb"));
        if (!QFile::copy(file, path)) {
            std::fprintf(stderr, "cannot copy %s\n", file.toUtf8().constData());
            return 1;
        }
        saveDBPath(path, QStringLiteral("work.mdb"));
        const int students = [&] {
            OpenDB();
            return gDB.scalar(QStringLiteral("SELECT count(*) FROM tStu")).toInt();
        }();
        std::printf("%s: %.1f MB, %d students\n", file.toUtf8().constData(), QFileInfo(path).size() / 1048576.0,
                    students);
        Timing opened, checked;
        for (int r = 0; r < runs; ++r) {
            gDB.close();
            opened.time([] {
                if (!OpenDB())
                    std::fprintf(stderr, "not opened\n");
            });
            gDB.close();
            checked.time([] {
                if (!openStartupDatabase(false))
                    std::fprintf(stderr, "not opened\n");
            });
        }
        gDB.close();
        opened.print("open only");
        checked.print("start-up: checked on a copy, then opened");
        checked.printRatio("ratio", opened);
    }
    return 0;
}
