// Times the Apply buttons users press over one exam, database writes
// included, on generated grades of 1,000 to 30,000 students in classes of
// 50 with 9 subjects:
//   年段前N名   the statistics range's 应用 with range 2 (applyStatsRange):
//               the flags by scope, the plain totals, the grade ranks and
//               the flags of the first 240;
//   班级前X名   the class top-X dialog's 应用 (applyClsxScope): the totals,
//               every class ranked, the flags by each class's limit;
//   单科年段前  the single-subject dialogs' 应用 with range 2
//               (applySubjectRange): the grade ranked by one subject's own
//               score in memory, the flags of the first 240;
//   单科班级前X名 their class top-X (applySubjectClsxScope): every class
//               ranked by that score, the flags by each class's limit.
//
// For each, up to three programs run alternately in one process, on the
// same rows reset to their state before any Apply:
//   dialog      what the button calls;
//   floor       the least work with the same result: read the rows once,
//               compute in memory, write each row once with one prepared
//               statement in one transaction;
//   procedures  the same Apply as the procedures called one by one, as the
//               buttons did before they went through the one pass (at the
//               sizes given with --procedures; the single-subject Apply
//               stores no total or rank and has none).
// Every program's result is compared field by field with the procedures'
// (else the floor's) before timing starts. Prints medians of wall and CPU time, the ratios to
// the floor, the cost per row and the peak memory.
//
//   bench_recompute [--runs N] [--sizes 1000,3000,10000,30000] [--procedures 3000]
#include "SchoolGenerator.h"

#include "reports/framework/StatsApply.h"
#include "reports/scoredetail/ClassTopX.h"
#include "reports/scorebands/SubjectRange.h"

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

Exam benchExam(const Sample &e)
{
    return Exam::of(e.year, kXueqi, kTestt, kGrade);
}

// ---- 年段前N名

StatsApplyRequest rangeRequest(const Sample &e)
{
    StatsApplyRequest r;
    r.range = 2;
    r.scope = 0;
    r.zongFen = 300;
    r.njMingci = kRankLimit;
    r.subjects = e.subjects;
    return r;
}

void gradeRangeByDialog(const Sample &e)
{
    if (!applyStatsRange(benchExam(e), rangeRequest(e)).applied)
        throw DbError(QStringLiteral("the Apply was refused"));
}

void gradeRangeByProcedures(const Sample &e)
{
    const Exam exam = benchExam(e);
    Transaction t(gDB);
    saveTongjifanWei(exam, 2, 0, 300, kRankLimit);
    setTongjiByBenxiao(exam, 0);
    calcMingci(RankStyle::Competition, exam,
               {.scoreField = QStringLiteral("总分"), .subjects = e.subjects, .leftOutClasses = {0}, .cls = 0,
                .gradeRankField = QStringLiteral("年段名次"), .clsRankField = {}, .totalsDone = false, .scope = 0});
    setTongjiByNjMingci(exam, kRankLimit, 0);
    t.commit();
}

// ---- 班级前X名

class BenchCaller : public ClassTopXCaller {
public:
    explicit BenchCaller(const Sample &e) : m_e(e) {}
    Exam topXExam() const override { return benchExam(m_e); }
    int topXScope() const override { return 0; }
    int topXRange() const override { return 3; }
    float topXThreshold() const override { return 300; }
    qint32 topXRankLimit() const override { return kRankLimit; }
    QStringList topXSubjects() const override { return m_e.subjects; }
    QVector<qint16> topXListedClasses() const override
    {
        QVector<qint16> out;
        for (int c = 1; c <= m_e.classes; ++c)
            out << qint16(c);
        return out;
    }
    QVector<qint16> topXUnselClasses() const override { return {0}; }
    RankStyle rankStyle() const override { return RankStyle::Competition; }

private:
    const Sample &m_e;
};

void classTopXByDialog(const Sample &e)
{
    applyClsxScope(BenchCaller(e), Progress{});
}

void classTopXByProcedures(const Sample &e)
{
    const Exam exam = benchExam(e);
    Transaction t(gDB);
    calcZongFen(exam, QStringLiteral("总分"), e.subjects);
    for (int cls = 1; cls <= e.classes; ++cls)
        calcMingci(RankStyle::Competition, exam,
                   {.scoreField = QStringLiteral("总分"), .subjects = e.subjects, .leftOutClasses = {0}, .cls = cls,
                    .gradeRankField = {}, .clsRankField = QStringLiteral("班级名次"), .totalsDone = true, .scope = 0});
    setTongjiByClsMingci(exam, 0);
    saveTongjifanWei(exam, 3, 0, 300, kRankLimit);
    t.commit();
}

// ---- 单科年段前, 单科班级前X名: by the first subject's own score

void subjectRangeByDialog(const Sample &e)
{
    if (!applySubjectRange(benchExam(e), rangeRequest(e), e.subjects.front()).applied)
        throw DbError(QStringLiteral("the Apply was refused"));
}

void subjectClassTopXByDialog(const Sample &e)
{
    applySubjectClsxScope(BenchCaller(e), e.subjects.front(), Progress{});
}

// ---- the floor: straight on the engine

struct FloorRow {
    qint64 rowid;
    int cls;
    float total;
    int rank;
    bool scored; // any score read: a row without one is never ranked by its own score
};

// The exam's rows with their plain totals, read with one statement.
std::vector<FloorRow> floorRead(const Sample &e)
{
    sqlite3 *db = gDB.handle();
    const ExamRows rows(benchExam(e));
    QString sql = QStringLiteral("SELECT rowid,[cls]");
    for (const QString &s : e.subjects)
        sql += QLatin1Char(',') + quoteName(s);
    sql += QStringLiteral(" FROM [tHSR] WHERE ") + rows.where;
    std::vector<FloorRow> data;
    sqlite3_stmt *st = nullptr;
    const QByteArray select = sql.toUtf8();
    sqlite3_prepare_v2(db, select.constData(), int(select.size()), &st, nullptr);
    const QByteArray key[] = {e.year.toUtf8(), kXueqi.toUtf8(), kTestt.toUtf8()};
    for (int i = 0; i < 3; ++i)
        sqlite3_bind_text(st, i + 1, key[i].constData(), int(key[i].size()), SQLITE_STATIC);
    sqlite3_bind_int(st, 4, rows.gcode);
    const int n = int(e.subjects.size());
    while (sqlite3_step(st) == SQLITE_ROW) {
        FloorRow r{sqlite3_column_int64(st, 0), sqlite3_column_int(st, 1), 0, 0, false};
        for (int i = 0; i < n; ++i) {
            const char *text = reinterpret_cast<const char *>(sqlite3_column_text(st, 2 + i));
            if (!text)
                continue;
            const QString s = QString::fromUtf8(text, sqlite3_column_bytes(st, 2 + i));
            if (hasScore(s)) {
                r.total += float(scoreValue(s));
                r.scored = true;
            }
        }
        data.push_back(r);
    }
    sqlite3_finalize(st);
    return data;
}

// Competition ranks of the rows given, highest total first.
void floorRank(std::vector<FloorRow> &data, std::vector<size_t> order)
{
    std::stable_sort(order.begin(), order.end(), [&](size_t a, size_t b) { return data[a].total > data[b].total; });
    for (size_t i = 0; i < order.size(); ++i)
        data[order[i]].rank = i > 0 && data[order[i]].total == data[order[i - 1]].total ? data[order[i - 1]].rank
                                                                                       : int(i + 1);
}

void floorWrite(const std::vector<FloorRow> &data, const char *rankField, int limit)
{
    sqlite3 *db = gDB.handle();
    // The values are known to be valid: no field rules checked on write.
    sqlite3_exec(db, "PRAGMA ignore_check_constraints=ON", nullptr, nullptr, nullptr);
    const QByteArray update = QByteArray("UPDATE [tHSR] SET [总分]=?,[blnTongji]=?,[") + rankField + "]=? WHERE rowid=?";
    sqlite3_stmt *st = nullptr;
    sqlite3_prepare_v2(db, update.constData(), -1, &st, nullptr);
    for (const FloorRow &r : data) {
        sqlite3_bind_double(st, 1, double(r.total));
        sqlite3_bind_int(st, 2, r.rank <= limit ? 1 : 0);
        sqlite3_bind_int(st, 3, r.rank);
        sqlite3_bind_int64(st, 4, r.rowid);
        if (sqlite3_step(st) != SQLITE_DONE)
            throw DbError(QString::fromUtf8(sqlite3_errmsg(db)));
        sqlite3_reset(st);
    }
    sqlite3_finalize(st);
    sqlite3_exec(db, "PRAGMA ignore_check_constraints=OFF", nullptr, nullptr, nullptr);
}

// The rows with the first subject's score for their total.
std::vector<FloorRow> floorReadScore(const Sample &e)
{
    Sample one = e;
    one.subjects = QStringList{e.subjects.front()};
    return floorRead(one);
}

// The flags alone: the stored totals and ranks stay.
void floorWriteFlags(const std::vector<FloorRow> &data, int limit)
{
    sqlite3 *db = gDB.handle();
    sqlite3_exec(db, "PRAGMA ignore_check_constraints=ON", nullptr, nullptr, nullptr);
    sqlite3_stmt *st = nullptr;
    sqlite3_prepare_v2(db, "UPDATE [tHSR] SET [blnTongji]=? WHERE rowid=?", -1, &st, nullptr);
    for (const FloorRow &r : data) {
        sqlite3_bind_int(st, 1, r.rank > 0 && r.rank <= limit ? 1 : 0);
        sqlite3_bind_int64(st, 2, r.rowid);
        if (sqlite3_step(st) != SQLITE_DONE)
            throw DbError(QString::fromUtf8(sqlite3_errmsg(db)));
        sqlite3_reset(st);
    }
    sqlite3_finalize(st);
    sqlite3_exec(db, "PRAGMA ignore_check_constraints=OFF", nullptr, nullptr, nullptr);
}

void subjectRangeFloor(const Sample &e)
{
    Transaction t(gDB);
    saveTongjifanWei(benchExam(e), 2, 0, 300, kRankLimit);
    std::vector<FloorRow> data = floorReadScore(e);
    std::vector<size_t> ranked;
    for (size_t i = 0; i < data.size(); ++i)
        if (data[i].scored)
            ranked.push_back(i);
    floorRank(data, ranked);
    floorWriteFlags(data, kRankLimit);
    t.commit();
}

void subjectClassTopXFloor(const Sample &e)
{
    Transaction t(gDB);
    std::vector<FloorRow> data = floorReadScore(e);
    std::map<int, std::vector<size_t>> byClass;
    for (size_t i = 0; i < data.size(); ++i)
        if (data[i].scored)
            byClass[data[i].cls].push_back(i);
    for (auto &[cls, rows] : byClass)
        floorRank(data, rows);
    floorWriteFlags(data, 30); // no class has a limit of its own: 30 each
    saveTongjifanWei(benchExam(e), 3, 0, 300, kRankLimit);
    t.commit();
}

void gradeRangeFloor(const Sample &e)
{
    Transaction t(gDB);
    std::vector<FloorRow> data = floorRead(e);
    std::vector<size_t> all(data.size());
    for (size_t i = 0; i < all.size(); ++i)
        all[i] = i;
    floorRank(data, all);
    floorWrite(data, "年段名次", kRankLimit);
    saveTongjifanWei(benchExam(e), 2, 0, 300, kRankLimit);
    t.commit();
}

void classTopXFloor(const Sample &e)
{
    Transaction t(gDB);
    std::vector<FloorRow> data = floorRead(e);
    std::map<int, std::vector<size_t>> byClass;
    for (size_t i = 0; i < data.size(); ++i)
        byClass[data[i].cls].push_back(i);
    for (auto &[cls, rows] : byClass)
        floorRank(data, rows);
    floorWrite(data, "班级名次", 30); // no class has a limit of its own: 30 each
    saveTongjifanWei(benchExam(e), 3, 0, 300, kRankLimit);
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
        openAsAdministrator(path);
        Sample exam{CreateDB::yearLabel(plan.today.year()), plan.subjects, plan.classesPerGrade};
        const int rowCount = gDB.scalar(QStringLiteral("SELECT count(*) FROM tHSR")).toInt();
        std::printf("\n%d students in %d classes (generated in %lld ms)\n", rowCount, exam.classes, gen.elapsed());

        struct Scenario {
            const char *name;
            std::function<void(const Sample &)> dialog, floor, procedures;
        };
        const Scenario scenarios[] = {
            {"年段前N名", gradeRangeByDialog, gradeRangeFloor, gradeRangeByProcedures},
            {"班级前X名", classTopXByDialog, classTopXFloor, classTopXByProcedures},
            {"单科年段前", subjectRangeByDialog, subjectRangeFloor, {}},
            {"单科班级前X名", subjectClassTopXByDialog, subjectClassTopXFloor, {}},
        };
        for (const Scenario &sc : scenarios) {
            std::printf(" %s\n", sc.name);
            std::vector<Program> programs = {{"dialog", sc.dialog, {}, {}}, {"floor", sc.floor, {}, {}}};
            if (sc.procedures && withProcedures.contains(size))
                programs.push_back({"procedures", sc.procedures, {}, {}});

            // The same figures from every program, or no timing at all.
            reset(exam);
            (sc.procedures ? sc.procedures : sc.floor)(exam);
            const QString expected = resultDump(exam);
            for (Program &p : programs) {
                reset(exam);
                p.run(exam);
                if (resultDump(exam) != expected) {
                    std::printf("%s: the figures differ from those of the %s\n", p.name,
                                sc.procedures ? "procedures" : "floor");
                    return 1;
                }
            }
            std::printf("  every program's totals, flags and ranks equal those of the %s\n",
                        sc.procedures ? "procedures" : "floor");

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
        }
        std::printf("  peak memory so far: %.1f MiB\n", peakMiB());
        gDB.close();
    }
    std::printf("\npeak memory: %.1f MiB over %d runs per size\n", peakMiB(), runs);
    return 0;
}
