// Times the division of the benchmark grade (3,000 students in 60 classes,
// 9 subjects) by balance and by two-speed division into 60 classes, database
// writes included: backup of the roll, division rows copied from the exam,
// deals, seats, the new roll and TdicT, each run one unit of work; and by the
// arts/science balance and two-speed divisions into 30 science and 30 arts
// classes.
//
//   bench_division [runs]
#include "BenchTiming.h"
#include "SchoolGenerator.h"

#include "db/CreateDB.h"
#include "db/Globals.h"
#include "db/ScoreSchema.h"
#include "division/DicMol.h"
#include "platform/db/Database.h"

#include <QCoreApplication>
#include <QElapsedTimer>
#include <QTemporaryDir>
#include <algorithm>
#include <cstdio>
#include <functional>

int main(int argc, char *argv[])
{
    QCoreApplication app(argc, argv);
    const int runs = argc > 1 ? std::max(1, atoi(argv[1])) : 9;
    QTemporaryDir dir;
    const QString path = dir.filePath(QStringLiteral("bench.mdb"));
    const SchoolPlan plan = benchmarkGrade();
    generateSchool(path, plan);
    openAsAdministrator(path);

    const QString year = CreateDB::yearLabel(plan.today.year());
    const QString grade = QStringLiteral("高一年");
    const DicSource source{year, QStringLiteral("上学期"), grade, QStringLiteral("期中考")};
    DicOptions options;
    options.subjects = plan.subjects;
    QVector<qint16> first, other;
    for (qint16 c = 1; c <= 60; ++c)
        (c <= 10 ? first : other) << c;
    std::printf("%d students in the roll, 60 classes, %lld subjects\n",
                gDB.scalar(QStringLiteral("SELECT COUNT(*) FROM tXNCN")).toInt(), qlonglong(plan.subjects.size()));

    DicOptions wenli = options;
    wenli.subjects = plan.subjects.mid(0, 6);
    wenli.subjectsEx = plan.subjects.mid(0, 3) + plan.subjects.mid(6);
    wenli.allSubjects = plan.subjects;
    QVector<qint16> like, wenke, likeFirst, likeOther, wenkeFirst, wenkeOther;
    for (qint16 c = 1; c <= 60; ++c) {
        (c <= 30 ? like : wenke) << c;
        (c <= 5 ? likeFirst : c <= 30 ? likeOther : c <= 35 ? wenkeFirst : wenkeOther) << c;
    }

    Timing balance, twoSpeed, wenliBalance, wenliTwoSpeed;
    for (int i = 0; i < runs; ++i) {
        balance.time([&] { balanceDic(year, grade, source, options, 60); });
        twoSpeed.time([&] { progressDic(year, grade, source, options, first, other); });
        wenliBalance.time([&] { wenliBalanceDic(year, grade, source, wenli, like, wenke); });
        wenliTwoSpeed.time(
            [&] { wenliProgressDic(year, grade, source, wenli,
                                      {.likeFirst = likeFirst, .likeOther = likeOther, .wenkeFirst = wenkeFirst,
                                       .wenkeOther = wenkeOther}); });
    }
    const int placed = gDB.scalar(QStringLiteral("SELECT COUNT(*) FROM tXNCN WHERE [Year]=? AND [cls] IS NOT NULL"),
                                  {year})
                           .toInt();
    std::printf("%d students placed after the last run\n", placed);
    balance.print("balance division (60 classes)");
    twoSpeed.print("two-speed division (10 + 50)");
    wenliBalance.print("arts/science balance (30 + 30)");
    wenliTwoSpeed.print("arts/science two-speed (5+25, 5+25)");
    return 0;
}
