// What opening a file made before costs while another connection holds its
// write lock: the migration is not waited for and the file opens with its
// older forms. Against the floor, the same file opened once migrated and
// free.
//
//   bench_held_open [--runs N]
#include "BenchReports.h"
#include "BenchTiming.h"

#include "platform/db/Database.h"

#include <QCoreApplication>
#include <QTemporaryDir>
#include <cstdio>

namespace {

const DbKey kKey(QStringLiteral("bench"));

void makeOldFile(const QString &path)
{
    Database db;
    db.create(path, kKey);
    db.execScript(QStringLiteral("CREATE TABLE [tOld] ([num] INTEGER, [总分] FLOAT CONSTRAINT [总分] CHECK "
                                 "(typeof([总分]) IN ('integer','real','null'))); PRAGMA user_version=0;"));
}

} // namespace

int main(int argc, char *argv[])
{
    QCoreApplication app(argc, argv);
    const int runs = benchmarkRuns(app.arguments(), 20);
    QTemporaryDir dir;
    const QString held = dir.filePath(QStringLiteral("held.mdb")), free = dir.filePath(QStringLiteral("free.mdb"));
    makeOldFile(held);
    makeOldFile(free);
    {
        Database migrated;
        migrated.open(free, kKey);
    }
    Database holder;
    holder.open(held, kKey);
    holder.execScript(QStringLiteral("BEGIN IMMEDIATE; INSERT INTO tOld(num) VALUES (9);"));

    Timing whileHeld, floor;
    for (int run = 0; run < runs; ++run) {
        floor.time([&] {
            Database db;
            db.open(free, kKey);
        });
        whileHeld.time([&] {
            Database db;
            db.open(held, kKey);
        });
    }
    holder.execScript(QStringLiteral("COMMIT"));
    floor.print("open, migrated and free (floor)");
    whileHeld.print("open, migration pending, lock held elsewhere");
    whileHeld.printRatio("  / floor", floor);
    return 0;
}
