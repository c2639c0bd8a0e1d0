// Times the whole recomputation of one exam on a generated grade of 3,000
// students in 60 classes of 50 with 9 subjects: totals, failed-subject
// counts, class and grade ranks in both styles, and the statistics flag,
// database writes included. Prints the median of several runs and the peak
// memory.
#include "SchoolGenerator.h"

#include "core/Ranking.h"
#include "core/StatsRange.h"
#include "core/Totals.h"
#include "db/CreateDB.h"
#include "db/Globals.h"
#include "db/ScoreSchema.h"

#include <QCoreApplication>
#include <QElapsedTimer>
#include <QTemporaryDir>
#include <algorithm>
#include <cstdio>
#include <sys/resource.h>

int main(int argc, char *argv[])
{
    QCoreApplication app(argc, argv);
    const int runs = argc > 1 ? std::max(1, atoi(argv[1])) : 9;
    QTemporaryDir dir;
    const QString path = dir.filePath(QStringLiteral("bench.mdb"));
    const SchoolPlan plan = benchmarkGrade();
    QElapsedTimer gen;
    gen.start();
    generateSchool(path, plan);
    std::printf("generated 3000 students in %lld ms\n", gen.elapsed());

    gDB.open(path, ScoreSchema::dbPassword());
    const QString year = CreateDB::yearLabel(plan.today.year());
    const QString xueqi = QStringLiteral("上学期"), testt = QStringLiteral("期中考"), grade = QStringLiteral("高一年");
    const QStringList subs = plan.subjects;

    std::vector<double> times;
    for (int r = 0; r < runs; ++r) {
        QElapsedTimer t;
        t.start();
        // The Apply of a report dialog runs as one unit of work.
        Transaction apply(gDB);
        calcZongFen(year, xueqi, testt, grade, QStringLiteral("总分"), subs, false, false, false);
        calcFailureSubs(year, xueqi, testt, grade, subs);
        setTongjiByBenxiao(year, xueqi, testt, grade, 0);
        for (bool bulianxu : {true, false}) {
            calcMingci(bulianxu, year, xueqi, testt, grade, QStringLiteral("总分"), subs, {0}, 0,
                       QStringLiteral("年段名次"), QString(), true, 0);
            for (int cls = 1; cls <= 60; ++cls)
                calcMingci(bulianxu, year, xueqi, testt, grade, QStringLiteral("总分"), subs, {0}, cls, QString(),
                           QStringLiteral("班级名次"), true, 0);
        }
        setTongjiByNjMingci(year, xueqi, testt, grade, 240, 0);
        apply.commit();
        times.push_back(t.nsecsElapsed() / 1e6);
    }
    std::sort(times.begin(), times.end());
    rusage usage{};
    getrusage(RUSAGE_SELF, &usage);
    std::printf("whole recomputation of one exam (3000 rows): median %.1f ms, min %.1f ms, max %.1f ms over %d runs\n",
                times[times.size() / 2], times.front(), times.back(), runs);
    std::printf("peak memory: %.1f MiB\n", usage.ru_maxrss / 1024.0);
    gDB.close();
    return 0;
}
