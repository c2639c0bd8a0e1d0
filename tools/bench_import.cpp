// Times the score import of a workbook of a whole grade: 3,000 students in
// 60 classes of 50 with 9 subjects, written with the workbook layer. Three
// cases: the exam's rows all there (every row edited), a new exam of the
// same students (score rows added), and students new to the roll (students,
// roll rows and score rows added). Prints the median of several runs, with
// the reading and checking of the sheet timed on its own.
#include "GradeWorkbook.h"
#include "SchoolGenerator.h"

#include "db/CreateDB.h"
#include "db/Globals.h"
#include "db/ScoreSchema.h"
#include "exchange/ImportEntry.h"
#include "exchange/ScoreImport.h"
#include "exchange/ScoreSheetReader.h"
#include "platform/workbook/WorkbookReader.h"

#include <QCoreApplication>
#include <QElapsedTimer>
#include <QTemporaryDir>
#include <algorithm>
#include <cstdio>
#include <functional>
#include <sys/resource.h>

namespace {

struct Timing {
    std::vector<double> ms;
    void add(double v) { ms.push_back(v); }
    void print(const char *what)
    {
        std::sort(ms.begin(), ms.end());
        std::printf("%-58s median %6.1f ms, min %6.1f ms, max %6.1f ms (%zu runs)\n", what, ms[ms.size() / 2],
                    ms.front(), ms.back(), ms.size());
    }
};

double timed(const std::function<void()> &f)
{
    QElapsedTimer t;
    t.start();
    f();
    return t.nsecsElapsed() / 1e6;
}

} // namespace

int main(int argc, char *argv[])
{
    QCoreApplication app(argc, argv);
    const int runs = argc > 1 ? std::max(1, atoi(argv[1])) : 9;
    QTemporaryDir dir;
    const QString path = dir.filePath(QStringLiteral("bench.mdb"));
    const SchoolPlan plan = benchmarkGrade();
    generateSchool(path, plan);
    gDB.open(path, ScoreSchema::dbPassword());

    const QString year = CreateDB::yearLabel(plan.today.year());
    const QString xueqi = QStringLiteral("上学期"), grade = QStringLiteral("高一年");
    const QString file = writeGradeWorkbook(dir.filePath(QStringLiteral("成绩.xlsx")), year, grade, plan.subjects);
    std::printf("workbook: %d students, %lld subjects\n",
                gDB.scalar(QStringLiteral("SELECT COUNT(*) FROM tXNCN")).toInt(), qlonglong(plan.subjects.size()));
    storeSubjectMapping(WorkbookReader::open(file), QStringLiteral("成绩"));

    // The exams of the runs are entries of the lists, as a user adds them.
    for (int r = 0; r < runs; ++r) {
        gDB.exec(QStringLiteral("INSERT INTO [testt]([Tname]) VALUES (?)"), {QStringLiteral("模拟考%1").arg(r)});
        gDB.exec(QStringLiteral("INSERT INTO [TXL]([XLName]) VALUES (?)"), {CreateDB::yearLabel(3000 + r)});
    }

    Timing read, existing, newExam, newStudents;
    int rows = 0;
    for (int r = 0; r < runs; ++r) {
        read.add(timed([&] {
            const WorkbookReader book = WorkbookReader::open(file);
            rows = int(readScoreSheet(book.sheet(QStringLiteral("成绩")), 5000).rows.size());
        }));
        existing.add(timed([&] {
            importScoreWorkbook(Exam::of(year, xueqi, QStringLiteral("期中考"), grade), file, QStringLiteral("成绩"), 5000);
        }));
        newExam.add(timed([&] {
            importScoreWorkbook(Exam::of(year, xueqi, QStringLiteral("模拟考%1").arg(r), grade), file, QStringLiteral("成绩"),
                                5000);
        }));
        // Another school year: nobody is in its roll yet.
        newStudents.add(timed([&] {
            importScoreWorkbook(Exam::of(CreateDB::yearLabel(3000 + r), xueqi, QStringLiteral("期中考"), grade), file,
                                QStringLiteral("成绩"), 5000);
        }));
    }
    std::printf("rows read and checked: %d\n", rows);
    read.print("open, read and check the sheet");
    existing.print("import, every score row there (edited)");
    newExam.print("import, a new exam (score rows added)");
    newStudents.print("import, students new to the roll (everything added)");
    rusage usage{};
    getrusage(RUSAGE_SELF, &usage);
    std::printf("peak memory: %.1f MiB\n", usage.ru_maxrss / 1024.0);
    gDB.close();
    return 0;
}
