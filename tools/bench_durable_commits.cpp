// What a durable commit costs a unit of the benchmark grade (3,000 students
// of 高一年 in 60 classes of 50, 9 subjects):
//   one cell     a score stored as the grid stores a row (a unit of its own);
//   500 rows     one unit of 500 score rows, as an import stores them.
// Each on the program's connection as it runs (synchronous=EXTRA: the folder
// synced after the journal's deletion), and on the same connection set back
// to FULL after its open, so that the setting is all that differs; and as
// the floor, the engine's own connection on a copy of the file running the
// same statements at FULL and at EXTRA with nothing of the layer around
// them. The four alternate unit by unit, their order turned each round.
// Prints ms per unit and the ratios; the file system's fsync is what it
// measures, so run it on the disk the users have (and on tmpfs to see the
// rest alone).
//
//   bench_durable_commits [--runs N] [--folder DIR]
#include "BenchReports.h"
#include "BenchTiming.h"
#include "FixtureKey.h"
#include "SchoolGenerator.h"

#include "db/Globals.h"
#include "platform/db/Database.h"
#include "platform/db/Recordset.h"

#include <sqlite3.h>

#include <QCoreApplication>
#include <QFile>
#include <QTemporaryDir>
#include <cstdio>
#include <iterator>
#include <sys/vfs.h>

namespace {

constexpr int kFull = 2, kExtra = 3;
constexpr int kImportRows = 500;
constexpr int kCellsPerRound = 10;

QString folderArgument(const QStringList &args)
{
    for (int i = 1; i + 1 < args.size(); ++i)
        if (args[i] == QLatin1String("--folder"))
            return args[i + 1];
    return QDir::tempPath();
}

const char *fileSystemOf(const QString &folder)
{
    struct statfs s = {};
    if (statfs(QFile::encodeName(folder).constData(), &s) != 0)
        return "unknown";
    switch (s.f_type) {
    case 0xEF53: return "ext4";
    case 0x01021994: return "tmpfs";
    case 0x9123683E: return "btrfs";
    case 0x58465342: return "xfs";
    case 0x794C7630: return "overlayfs";
    default: return "other";
    }
}

// The score a unit writes: another each time, so that every unit changes
// its pages.
double scoreFor(int unit)
{
    return 60 + unit % 40;
}

// The program's connection: gDB as the login leaves it.
struct ProgramWriter {
    Recordset grid;
    Statement update;
    ProgramWriter()
        : grid(gDB, QStringLiteral("SELECT * FROM [tHSR] ORDER BY rowid")),
          update(gDB, QStringLiteral("UPDATE [tHSR] SET [数学]=? WHERE rowid=?"))
    {}
    void setSynchronous(int level) { gDB.execScript(QStringLiteral("PRAGMA synchronous=%1").arg(level)); }
    void cell(int row, double value)
    {
        grid.move(row % grid.recordCount());
        grid.edit();
        grid.setField(QStringLiteral("数学"), value);
        grid.update();
    }
    void rows(const std::vector<qint64> &rowids, int first, double value)
    {
        Transaction unit(gDB);
        for (int i = 0; i < kImportRows; ++i) {
            update.bindDouble(1, value);
            update.bindInt(2, rowids[size_t(first + i) % rowids.size()]);
            update.step();
            update.reset();
        }
        unit.commit();
    }
};

// The least work: the engine alone on a copy of the file.
struct FloorWriter {
    sqlite3 *db = nullptr;
    sqlite3_stmt *update = nullptr;
    explicit FloorWriter(const QString &path)
    {
        sqlite3_open_v2(QFile::encodeName(path).constData(), &db, SQLITE_OPEN_READWRITE | SQLITE_OPEN_NOMUTEX, nullptr);
        FixtureKey::key().keyHandle(db);
        sqlite3_exec(db, "PRAGMA cipher_page_size=4096; PRAGMA cache_size=-65536", nullptr, nullptr, nullptr);
        sqlite3_prepare_v2(db, "UPDATE [tHSR] SET [数学]=? WHERE rowid=?", -1, &update, nullptr);
    }
    ~FloorWriter()
    {
        sqlite3_finalize(update);
        sqlite3_close(db);
    }
    void setSynchronous(int level)
    {
        const QByteArray pragma = "PRAGMA synchronous=" + QByteArray::number(level);
        sqlite3_exec(db, pragma.constData(), nullptr, nullptr, nullptr);
    }
    void store(qint64 rowid, double value)
    {
        sqlite3_bind_double(update, 1, value);
        sqlite3_bind_int64(update, 2, rowid);
        if (sqlite3_step(update) != SQLITE_DONE)
            std::fprintf(stderr, "floor: %s\n", sqlite3_errmsg(db));
        sqlite3_reset(update);
    }
    void cell(qint64 rowid, double value) { store(rowid, value); }
    void rows(const std::vector<qint64> &rowids, int first, double value)
    {
        sqlite3_exec(db, "BEGIN IMMEDIATE", nullptr, nullptr, nullptr);
        for (int i = 0; i < kImportRows; ++i)
            store(rowids[size_t(first + i) % rowids.size()], value);
        sqlite3_exec(db, "COMMIT", nullptr, nullptr, nullptr);
    }
};

// Finer than Timing::print: a unit on tmpfs takes a tenth of a millisecond.
void printPerUnit(const char *what, const Timing &t)
{
    std::printf("%-44s median %8.2f ms, min %8.2f, max %8.2f; cpu median %8.2f ms (%zu units)\n", what,
                medianOf(t.wall), timingMinimum(t.wall), timingMaximum(t.wall), medianOf(t.cpu), t.wall.size());
}

struct Way {
    const char *name;
    int level;
    bool program;
    Timing cell, rows;
};

} // namespace

int main(int argc, char *argv[])
{
    QCoreApplication app(argc, argv);
    const int runs = benchmarkRuns(app.arguments(), 20);
    const QString parent = folderArgument(app.arguments());
    QTemporaryDir dir(parent + QStringLiteral("/bench_durable_commits-XXXXXX"));
    if (!dir.isValid()) {
        std::fprintf(stderr, "no folder in %s\n", qUtf8Printable(parent));
        return 1;
    }
    const QString path = dir.filePath(QStringLiteral("school.mdb")),
                  floorPath = dir.filePath(QStringLiteral("floor.mdb"));
    generateSchool(path, benchmarkGrade());
    gDB.close();
    QFile::copy(path, floorPath);
    openAsAdministrator(path);
    std::printf("files in %s (%s)\n", qUtf8Printable(dir.path()), fileSystemOf(dir.path()));

    ProgramWriter program;
    FloorWriter floor(floorPath);
    std::vector<qint64> rowids;
    for (const QVariantList &r : gDB.rows(QStringLiteral("SELECT rowid FROM [tHSR] ORDER BY rowid")))
        rowids.push_back(r[0].toLongLong());
    std::printf("%zu score rows; %d cells and one unit of %d rows per way and round, %d rounds\n", rowids.size(),
                kCellsPerRound, kImportRows, runs);

    Way ways[] = {
        {"program, EXTRA (now)", kExtra, true, {}, {}},
        {"program, FULL (the setting before)", kFull, true, {}, {}},
        {"floor, FULL", kFull, false, {}, {}},
        {"floor, EXTRA", kExtra, false, {}, {}},
    };
    constexpr int kWays = int(std::size(ways));
    int unit = 0;
    for (int run = 0; run < runs; ++run) {
        for (int k = 0; k < kWays; ++k) {
            Way &way = ways[(run + k) % kWays];
            way.program ? program.setSynchronous(way.level) : floor.setSynchronous(way.level);
            for (int c = 0; c < kCellsPerRound; ++c, ++unit) {
                const int row = (unit * 37) % int(rowids.size());
                way.cell.time([&] {
                    way.program ? program.cell(row, scoreFor(unit)) : floor.cell(rowids[size_t(row)], scoreFor(unit));
                });
            }
            const int first = (unit * 53) % int(rowids.size());
            way.rows.time([&] {
                way.program ? program.rows(rowids, first, scoreFor(unit)) : floor.rows(rowids, first, scoreFor(unit));
            });
            ++unit;
        }
    }
    program.setSynchronous(kExtra);

    for (const auto &[what, timing] : {std::pair{"one cell", &Way::cell}, std::pair{"500 rows", &Way::rows}}) {
        std::printf("\n%s, ms per unit:\n", what);
        for (const Way &way : ways)
            printPerUnit(way.name, way.*timing);
        std::printf("ratios, unit by unit:\n");
        (ways[0].*timing).printRatio("  program EXTRA / program FULL (the setting)", ways[1].*timing);
        (ways[3].*timing).printRatio("  floor EXTRA / floor FULL (the setting alone)", ways[2].*timing);
        (ways[1].*timing).printRatio("  program FULL / floor FULL (the layer's path)", ways[2].*timing);
        (ways[0].*timing).printRatio("  program EXTRA / floor FULL (all of it)", ways[2].*timing);
    }
    gDB.close();
    return 0;
}
