// Times the Apply of a report dialog over one exam: totals, failed-subject
// counts, the flag by scope, grade and class ranks in both styles and the
// flag by grade rank, database writes included, on generated grades of
// 1,000 to 30,000 students in classes of 50 with 9 subjects.
//
// Three programs run alternately in one process, each on the same rows
// reset to their state before any Apply:
//   apply       recomputeExam, the Apply in one pass;
//   procedures  the same Apply as the procedures called one by one in one
//               transaction (at the sizes given with --procedures);
//   floor       the least work with the same result: read the rows once,
//               compute in memory, write each row once with one prepared
//               statement in one transaction.
// Every run's result is compared field by field with the procedures' before
// timing starts. Prints medians of wall and CPU time, the ratios to the
// floor, the cost per row and the peak memory.
//
//   bench_recompute [--runs N] [--sizes 1000,3000,10000,30000] [--procedures 3000]
#include "SchoolGenerator.h"

#include "core/ExamRecompute.h"
#include "core/ExamRows.h"
#include "core/Ranking.h"
#include "core/ScoreText.h"
#include "core/Selections.h"
#include "core/StatsRange.h"
#include "core/Totals.h"
#include "db/CreateDB.h"
#include "db/Globals.h"
#include "db/ScoreSchema.h"

#include <sqlite3.h>

#include <QCoreApplication>
#include <QElapsedTimer>
#include <QTemporaryDir>
#include <algorithm>
#include <cmath>
#include <cstdio>
#include <ctime>
#include <functional>
#include <map>
#include <sys/resource.h>

namespace {

const QString kXueqi = QStringLiteral("上学期"), kTestt = QStringLiteral("期中考"), kGrade = QStringLiteral("高一年");
const qint32 kRankLimit = 240;

struct Sample {
    QString year;
    QStringList subjects;
    int classes = 0;
};

// Every field an Apply writes, row by row.
QString resultDump(const Sample &e)
{
    const ExamRows rows(Exam::of(e.year, kXueqi, kTestt, kGrade));
    QString out;
    for (const QVariantList &r : gDB.rows(QStringLiteral("SELECT rowid,[总分],[FailureSubs],[blnTongji],[年段名次],[班级名次] "
                                                         "FROM [tHSR] WHERE ") + rows.where + QStringLiteral(" ORDER BY rowid"),
                                          rows.params)) {
        for (const QVariant &v : r)
            out += (v.isNull() ? QStringLiteral("-") : v.toString()) + QLatin1Char(' ');
        out += QLatin1Char('\n');
    }
    return out;
}

// The rows as before any Apply: no totals, counts or ranks, all counted.
void reset(const Sample &e)
{
    const ExamRows rows(Exam::of(e.year, kXueqi, kTestt, kGrade));
    Transaction t(gDB);
    gDB.exec(QStringLiteral("UPDATE [tHSR] SET [总分]=0,[FailureSubs]=-1,[blnTongji]=1,[年段名次]=NULL,[班级名次]=NULL WHERE ")
                 + rows.where,
             rows.params);
    t.commit();
}

void applyByProcedures(const Sample &e)
{
    Transaction apply(gDB);
    const Exam exam = Exam::of(e.year, kXueqi, kTestt, kGrade);
    calcZongFen(exam, QStringLiteral("总分"), e.subjects);
    calcFailureSubs(exam, e.subjects);
    setTongjiByBenxiao(exam, 0);
    for (RankStyle style : {RankStyle::Competition, RankStyle::Dense}) {
        calcMingci(style, exam, {.scoreField = QStringLiteral("总分"), .subjects = e.subjects, .leftOutClasses = {0},
                                 .cls = 0, .gradeRankField = QStringLiteral("年段名次"), .clsRankField = {},
                                 .totalsDone = true, .scope = 0});
        for (int cls = 1; cls <= e.classes; ++cls)
            calcMingci(style, exam, {.scoreField = QStringLiteral("总分"), .subjects = e.subjects, .leftOutClasses = {0},
                                     .cls = cls, .gradeRankField = {}, .clsRankField = QStringLiteral("班级名次"),
                                     .totalsDone = true, .scope = 0});
    }
    setTongjiByNjMingci(exam, kRankLimit, 0);
    apply.commit();
}

void applyInOnePass(const Sample &e)
{
    Transaction apply(gDB);
    std::vector<RecomputeStep> steps = {RecomputeStep::totals(), RecomputeStep::failedCounts(),
                                        RecomputeStep::flagByScope(0)};
    for (RankStyle style : {RankStyle::Competition, RankStyle::Dense}) {
        steps.push_back(RecomputeStep::gradeRanks(style, 0));
        steps.push_back(RecomputeStep::classRanks(style, 0));
    }
    steps.push_back(RecomputeStep::flagByGradeRank(kRankLimit, 0));
    recomputeExam(Exam::of(e.year, kXueqi, kTestt, kGrade), e.subjects, steps);
    apply.commit();
}

// The floor: straight on the engine, nothing but the figures this Apply
// leaves behind (the dense ranks, written last).
void applyFloor(const Sample &e)
{
    sqlite3 *db = gDB.handle();
    const ExamRows rows(Exam::of(e.year, kXueqi, kTestt, kGrade));
    QString sql = QStringLiteral("SELECT rowid,[cls],[blnTongji]");
    for (const QString &s : e.subjects)
        sql += QLatin1Char(',') + quoteName(s);
    sql += QStringLiteral(" FROM [tHSR] WHERE ") + rows.where;
    std::vector<float> passLines;
    for (const QString &s : e.subjects)
        passLines.push_back(getSubDim(e.year, kGrade, s).jige);

    struct Row {
        qint64 rowid;
        int cls;
        float total;
        int failed;
        int gradeRank, classRank;
    };
    std::vector<Row> data;
    Transaction t(gDB);
    sqlite3_stmt *st = nullptr;
    const QByteArray select = sql.toUtf8();
    sqlite3_prepare_v2(db, select.constData(), int(select.size()), &st, nullptr);
    const QByteArray key[] = {e.year.toUtf8(), kXueqi.toUtf8(), kTestt.toUtf8()};
    for (int i = 0; i < 3; ++i)
        sqlite3_bind_text(st, i + 1, key[i].constData(), int(key[i].size()), SQLITE_STATIC);
    sqlite3_bind_int(st, 4, rows.gcode);
    const int n = int(e.subjects.size());
    while (sqlite3_step(st) == SQLITE_ROW) {
        Row r{sqlite3_column_int64(st, 0), sqlite3_column_int(st, 1), 0, -1, 0, 0};
        const bool counted = sqlite3_column_int(st, 2) == 1;
        int failed = 0;
        for (int i = 0; i < n; ++i) {
            const char *text = reinterpret_cast<const char *>(sqlite3_column_text(st, 3 + i));
            if (!text)
                continue;
            const QString s = QString::fromUtf8(text, sqlite3_column_bytes(st, 3 + i));
            if (!hasScore(s))
                continue;
            const double v = scoreValue(s);
            r.total += float(v);
            if (failed < 3 && float(v) < passLines[size_t(i)])
                ++failed;
        }
        if (counted)
            r.failed = failed;
        data.push_back(r);
    }
    sqlite3_finalize(st);

    std::vector<size_t> order(data.size());
    for (size_t i = 0; i < order.size(); ++i)
        order[i] = i;
    std::sort(order.begin(), order.end(), [&](size_t a, size_t b) { return data[a].total > data[b].total; });
    int rank = 0;
    std::map<int, std::pair<int, float>> classRank; // last rank and total per class
    for (size_t i = 0; i < order.size(); ++i) {
        Row &r = data[order[i]];
        if (i == 0 || r.total != data[order[i - 1]].total)
            ++rank;
        r.gradeRank = rank;
        auto [it, added] = classRank.try_emplace(r.cls, 1, r.total);
        if (!added && it->second.second != r.total)
            it->second = {it->second.first + 1, r.total};
        r.classRank = it->second.first;
    }

    // The values are known to be valid: no field rules checked on write.
    sqlite3_exec(db, "PRAGMA ignore_check_constraints=ON", nullptr, nullptr, nullptr);
    const char *update = "UPDATE [tHSR] SET [总分]=?,[FailureSubs]=?,[blnTongji]=?,[年段名次]=?,[班级名次]=? WHERE rowid=?";
    sqlite3_prepare_v2(db, update, -1, &st, nullptr);
    for (const Row &r : data) {
        sqlite3_bind_double(st, 1, double(r.total));
        sqlite3_bind_int(st, 2, r.failed);
        sqlite3_bind_int(st, 3, r.gradeRank <= kRankLimit ? 1 : 0);
        sqlite3_bind_int(st, 4, r.gradeRank);
        sqlite3_bind_int(st, 5, r.classRank);
        sqlite3_bind_int64(st, 6, r.rowid);
        if (sqlite3_step(st) != SQLITE_DONE)
            throw DbError(QString::fromUtf8(sqlite3_errmsg(db)));
        sqlite3_reset(st);
    }
    sqlite3_finalize(st);
    sqlite3_exec(db, "PRAGMA ignore_check_constraints=OFF", nullptr, nullptr, nullptr);
    t.commit();
}

struct Clock {
    double wall, cpu;
};

double cpuNow()
{
    timespec ts{};
    clock_gettime(CLOCK_PROCESS_CPUTIME_ID, &ts);
    return ts.tv_sec * 1e3 + ts.tv_nsec / 1e6;
}

Clock timed(const std::function<void()> &f)
{
    QElapsedTimer t;
    const double cpu = cpuNow();
    t.start();
    f();
    return {t.nsecsElapsed() / 1e6, cpuNow() - cpu};
}

double median(std::vector<double> v)
{
    std::sort(v.begin(), v.end());
    return v.empty() ? 0 : v[v.size() / 2];
}

struct Program {
    const char *name;
    std::function<void(const Sample &)> run;
    std::vector<double> wall, cpu;
};

double peakMiB()
{
    rusage usage{};
    getrusage(RUSAGE_SELF, &usage);
    return usage.ru_maxrss / 1024.0;
}

} // namespace

int main(int argc, char *argv[])
{
    QCoreApplication app(argc, argv);
    int runs = 9;
    QList<int> sizes = {1000, 3000, 10000, 30000};
    QList<int> withProcedures = {3000};
    const QStringList args = app.arguments();
    for (int i = 1; i + 1 < args.size(); i += 2) {
        const auto numbers = [&] {
            QList<int> out;
            for (const QString &s : args[i + 1].split(QLatin1Char(','), Qt::SkipEmptyParts))
                out << s.toInt();
            return out;
        };
        if (args[i] == QLatin1String("--runs"))
            runs = std::max(1, args[i + 1].toInt());
        else if (args[i] == QLatin1String("--sizes"))
            sizes = numbers();
        else if (args[i] == QLatin1String("--procedures"))
            withProcedures = numbers();
    }

    QTemporaryDir dir;
    for (int size : sizes) {
        SchoolPlan plan = benchmarkGrade();
        plan.classesPerGrade = std::max(1, size / 50);
        const QString path = dir.filePath(QStringLiteral("bench%1.mdb").arg(size));
        QElapsedTimer gen;
        gen.start();
        generateSchool(path, plan);
        gDB.open(path, ScoreSchema::dbPassword());
        Sample exam{CreateDB::yearLabel(plan.today.year()), plan.subjects, plan.classesPerGrade};
        const int rowCount = gDB.scalar(QStringLiteral("SELECT count(*) FROM tHSR")).toInt();
        std::printf("\n%d students in %d classes (generated in %lld ms)\n", rowCount, exam.classes, gen.elapsed());

        std::vector<Program> programs = {{"apply", applyInOnePass, {}, {}}, {"floor", applyFloor, {}, {}}};
        if (withProcedures.contains(size))
            programs.push_back({"procedures", applyByProcedures, {}, {}});

        // The same figures from every program, or no timing at all.
        reset(exam);
        applyByProcedures(exam);
        const QString expected = resultDump(exam);
        for (Program &p : programs) {
            reset(exam);
            p.run(exam);
            if (resultDump(exam) != expected) {
                std::printf("%s: the figures differ from those of the procedures\n", p.name);
                return 1;
            }
        }
        std::printf("every program's totals, counts, flags and ranks equal those of the procedures\n");

        for (int r = 0; r < runs; ++r) {
            // Alternate the order so that neither side always runs second.
            for (size_t k = 0; k < programs.size(); ++k) {
                Program &p = programs[(k + size_t(r)) % programs.size()];
                reset(exam);
                const Clock c = timed([&] { p.run(exam); });
                p.wall.push_back(c.wall);
                p.cpu.push_back(c.cpu);
            }
        }
        const double floorWall = median(programs[1].wall), floorCpu = median(programs[1].cpu);
        for (const Program &p : programs) {
            const double wall = median(p.wall), cpu = median(p.cpu);
            std::printf("  %-10s wall median %8.1f ms (min %8.1f, max %8.1f), cpu median %8.1f ms; "
                        "%6.2f us per row; to floor: wall %.2f, cpu %.2f\n",
                        p.name, wall, *std::min_element(p.wall.begin(), p.wall.end()),
                        *std::max_element(p.wall.begin(), p.wall.end()), cpu, wall * 1000 / rowCount,
                        wall / floorWall, cpu / floorCpu);
        }
        std::printf("  peak memory so far: %.1f MiB\n", peakMiB());
        gDB.close();
    }
    std::printf("\npeak memory: %.1f MiB over %d runs per size\n", peakMiB(), runs);
    return 0;
}
