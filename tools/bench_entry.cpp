// Times what the main window does with a whole grade of 3,000 students (60
// classes of 50, 9 subjects):
//   entry new      general entry on an exam without rows: the grade's score
//                  rows made from the roll and bound, then bound again under
//                  "所有班级";
//   entry again    the same on the exam that has them (student fields
//                  written again, scores untouched);
//   sort           the grade's rows bound again in the order of a subject's
//                  scores.
// Beside each, its floor, run alternately in the same process:
//   new floor      one INSERT ... SELECT from the roll, then the keyset of
//                  the rows read once;
//   sort floor     the same ordering query stepped once over its rowids.
// Prints medians of wall and CPU time and the ratios to the floors.
//
//   bench_entry [--runs N]
#include "BenchReports.h"
#include "SchoolGenerator.h"

#include "core/ExamKey.h"
#include "core/ExamRows.h"
#include "core/GridBinding.h"
#include "db/CreateDB.h"
#include "db/Globals.h"
#include "db/ScoreSchema.h"
#include "platform/db/Database.h"
#include "platform/grid/RecordsetModel.h"
#include "platform/ui/ListBox.h"
#include "sheet/ScoreSort.h"

#include <QCoreApplication>
#include <QElapsedTimer>
#include <QTemporaryDir>
#include <algorithm>
#include <cstdio>
#include <ctime>
#include <functional>
#include <vector>

namespace {

const QString kGrade = QStringLiteral("高一年"), kXueqi = QStringLiteral("上学期");
const QString kNewExam = QStringLiteral("期末考"), kOldExam = QStringLiteral("期中考");

double cpuNow()
{
    timespec ts{};
    clock_gettime(CLOCK_PROCESS_CPUTIME_ID, &ts);
    return ts.tv_sec * 1e3 + ts.tv_nsec / 1e6;
}

struct Times {
    std::vector<double> wall, cpu;
    void time(const std::function<void()> &f)
    {
        QElapsedTimer t;
        const double c = cpuNow();
        t.start();
        f();
        wall.push_back(t.nsecsElapsed() / 1e6);
        cpu.push_back(cpuNow() - c);
    }
};

double median(std::vector<double> v)
{
    std::sort(v.begin(), v.end());
    return v.empty() ? 0 : v[v.size() / 2];
}

// The main window's five selectors and grid, without widgets.
struct Window {
    RecordsetModel grid;
    MemoryListBox year, grade, cls, xueqi, testt;

    Window(const QString &y, const QString &exam)
    {
        for (auto [box, text] : {std::pair{&year, y}, {&grade, kGrade}, {&cls, QStringLiteral("所有班级")},
                                 {&xueqi, kXueqi}, {&testt, exam}})
            box->setText(text);
        grid.columns().resize(14 + 9); // the window's columns are kept
    }
    void load(bool generate)
    {
        ScoreGridWindow w{grid, year, grade, cls, xueqi, testt};
        loadScoresToGrid(w, Progress{}, generate);
    }
};

void generalEntry(const QString &year, const QString &exam)
{
    Window w(year, exam);
    w.load(true);  // the grade's rows, bound
    w.load(false); // "所有班级" chosen: bound again
}

void deleteExam(const QString &year, const QString &exam)
{
    const ExamRows rows(Exam::of(year, kXueqi, exam, kGrade));
    gDB.exec(QStringLiteral("DELETE FROM [tHSR] WHERE ") + rows.where, rows.params);
}

void newFloor(const QString &year)
{
    const QString fields = QStringLiteral("[ID],[stname],[num],[stcode],[bmh],[zkh],[stsex],[like],[bs],[first],"
                                          "[benxiao],[stfrom],[cls],[grade],[year]");
    {
        Transaction t(gDB);
        gDB.exec(QStringLiteral("INSERT INTO [tHSR](") + fields + QStringLiteral(",[xueqi],[testt]) SELECT ") + fields
                     + QStringLiteral(",?,? FROM [tXNCN] WHERE [Year]=? AND [Grade]=?"),
                 {kXueqi, kNewExam, year, int(getGcode(kGrade))});
        t.commit();
    }
    const ExamRows rows(Exam::of(year, kXueqi, kNewExam, kGrade));
    Recordset rs(gDB, QStringLiteral("SELECT * FROM [tHSR] WHERE ") + rows.where
                          + QStringLiteral(" ORDER BY [cls],[num]"),
                 rows.params);
}

void sortFloor(const QString &year)
{
    const ExamRows rows(Exam::of(year, kXueqi, kOldExam, kGrade));
    Statement st(gDB, QStringLiteral("SELECT rowid FROM [tHSR] WHERE ") + rows.where
                          + QStringLiteral(" ORDER BY (trim(ifnull([数学],''),' '||char(9,10,13))='') ASC,"
                                           "CASE WHEN (trim(ifnull([数学],''),' '||char(9,10,13))='') THEN 0 ELSE "
                                           "CAST([数学] AS REAL) END DESC,[cls],[num],rowid"));
    st.bindAll(rows.params);
    while (st.step()) {
    }
}

void report(const char *name, const Times &t, const Times *floor)
{
    const double wall = median(t.wall), cpu = median(t.cpu);
    std::printf("  %-13s wall median %7.1f ms (min %7.1f, max %7.1f), cpu median %7.1f ms", name, wall,
                *std::min_element(t.wall.begin(), t.wall.end()), *std::max_element(t.wall.begin(), t.wall.end()),
                cpu);
    if (floor)
        std::printf("; to floor: wall %.2f, cpu %.2f", wall / median(floor->wall), cpu / median(floor->cpu));
    std::printf("\n");
}

} // namespace

int main(int argc, char *argv[])
{
    QCoreApplication app(argc, argv);
    const int runs = benchmarkRuns(app.arguments(), 9);

    QTemporaryDir dir;
    const SchoolPlan plan = openBenchmarkGrade(dir.filePath(QStringLiteral("bench.mdb")));
    const QString year = CreateDB::yearLabel(plan.today.year());
    const int students = gDB.scalar(QStringLiteral("SELECT count(*) FROM [tXNCN]")).toInt();
    std::printf("%d students in %d classes, %d subjects, %d runs\n", students, plan.classesPerGrade,
                int(plan.subjects.size()), runs);

    // What general entry leaves is what the floor leaves: one row per student.
    deleteExam(year, kNewExam);
    generalEntry(year, kNewExam);
    const int made = gDB.scalar(QStringLiteral("SELECT count(*) FROM [tHSR] WHERE [TestT]=?"), {kNewExam}).toInt();
    deleteExam(year, kNewExam);
    newFloor(year);
    const int floorMade = gDB.scalar(QStringLiteral("SELECT count(*) FROM [tHSR] WHERE [TestT]=?"), {kNewExam}).toInt();
    if (made != students || floorMade != students) {
        std::printf("rows made: %d by general entry, %d by the floor, for %d students\n", made, floorMade, students);
        return 1;
    }

    Times entryNew, entryAgain, floorNew, sort, floorSort;
    RecordsetModel grid;
    grid.columns().resize(14 + 9);
    const Exam old = Exam::of(year, kXueqi, kOldExam, kGrade);
    for (int r = 0; r < runs; ++r) {
        // Alternately first, so that neither side always runs second.
        for (int k = 0; k < 2; ++k) {
            deleteExam(year, kNewExam);
            if ((k + r) % 2 == 0)
                entryNew.time([&] { generalEntry(year, kNewExam); });
            else
                floorNew.time([&] { newFloor(year); });
        }
        entryAgain.time([&] { generalEntry(year, kOldExam); });
        for (int k = 0; k < 2; ++k) {
            if ((k + r) % 2 == 0)
                sort.time([&] { grid.setRecordset(openScoreRowsSortedBy(old, -1, QStringLiteral("数学"), true), true); });
            else
                floorSort.time([&] { sortFloor(year); });
        }
    }
    report("entry new", entryNew, &floorNew);
    report("new floor", floorNew, nullptr);
    report("entry again", entryAgain, &floorNew);
    report("sort", sort, &floorSort);
    report("sort floor", floorSort, nullptr);
    gDB.close();
    return 0;
}
