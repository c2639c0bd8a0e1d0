// Times the score import of a workbook of a whole grade: 3,000 students in
// 60 classes of 50 with 9 subjects, written with the workbook layer. Four
// cases: the exam's rows all there with other scores (every score row
// edited), the same workbook once more (nothing to change), a new exam of
// the same students (score rows added), and students new to the roll
// (students, roll rows and score rows added). Prints the median of several
// runs, with the reading and checking of the same workbook (each check the
// import makes before it writes) timed on its own, alternately with the
// imports, and each import's time as a multiple of it
// (the median of the runs' ratios, so that a slow moment of the machine
// counts once). Then the other three imports of the same grade, each from
// two workbooks of other scores in turn: two papers (with the totals into
// the score rows), two grades sharing rooms, and by room and seat.
#include "BenchTiming.h"
#include "GradeWorkbook.h"
#include "SchoolGenerator.h"

#include "db/CreateDB.h"
#include "db/Globals.h"
#include "db/ScoreSchema.h"
#include "exchange/ImportEntry.h"
#include "exchange/ScoreImport.h"
#include "exchange/ScoreSheetCheck.h"
#include "exchange/ScoreSheetReader.h"
#include "platform/workbook/WorkbookReader.h"
#include "shell/WriteRights.h"

#include <QCoreApplication>
#include <QElapsedTimer>
#include <QTemporaryDir>
#include <algorithm>
#include <cstdio>
#include <ctime>
#include <functional>
#include <sys/resource.h>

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
    const QString xueqi = QStringLiteral("上学期"), grade = QStringLiteral("高一年");
    const QString file = writeGradeWorkbook(dir.filePath(QStringLiteral("成绩.xlsx")), year, grade, plan.subjects);
    // The same students with other scores.
    const QString other =
        writeGradeWorkbook(dir.filePath(QStringLiteral("成绩二.xlsx")), year, grade, plan.subjects, 8);
    std::printf("workbook: %d students, %lld subjects\n",
                gDB.scalar(QStringLiteral("SELECT COUNT(*) FROM tXNCN")).toInt(), qlonglong(plan.subjects.size()));
    storeSubjectMapping(WorkbookReader::open(file), QStringLiteral("成绩"));

    // The exams of the runs are entries of the lists, as a user adds them.
    for (int r = 0; r < runs; ++r) {
        gDB.exec(QStringLiteral("INSERT INTO [testt]([Tname]) VALUES (?)"), {QStringLiteral("模拟考%1").arg(r)});
        gDB.exec(QStringLiteral("INSERT INTO [TXL]([XLName]) VALUES (?)"), {CreateDB::yearLabel(3000 + r)});
    }

    // The first import adds the exam's two-paper rows: in the timed ones
    // every row is there, and each run brings the other workbook's scores.
    const Exam midterm = Exam::of(year, xueqi, QStringLiteral("期中考"), grade);
    importScoresFromExcel(midterm, file, QStringLiteral("成绩"), 5000);

    Timing read, existing, again, newExam, newStudents;
    int rows = 0;
    for (int r = 0; r < runs; ++r) {
        const QString &book = r % 2 ? file : other;
        // Every check that the import makes before it writes: the exam's
        // entries, the rights, the sheet's layout, the mapping, the rows.
        read.time([&] {
            Exam exam = midterm;
            const QString why =
                examChoiceProblem(exam.year, exam.xueqi, exam.testt) + WriteRights().refusal(exam.grade);
            const WorkbookReader reader = WorkbookReader::open(book);
            const Sheet sheet = reader.sheet(QStringLiteral("成绩"));
            if (!why.isEmpty() || !sheetLayoutProblem(sheet, QStringLiteral("成绩"), plainScoreLayout(), 5000).isEmpty()
                || mappedSubjects().isEmpty())
                std::printf("the workbook does not pass the import's checks\n");
            rows = int(readScoreSheet(sheet, 5000).rows.size());
        });
        existing.time([&] { importScoresFromExcel(midterm, book, QStringLiteral("成绩"), 5000); });
        again.time([&] { importScoresFromExcel(midterm, book, QStringLiteral("成绩"), 5000); });
        newExam.time([&] {
            importScoresFromExcel(Exam::of(year, xueqi, QStringLiteral("模拟考%1").arg(r), grade), book,
                                  QStringLiteral("成绩"), 5000);
        });
        // Another school year: nobody is in its roll yet.
        newStudents.time([&] {
            importScoresFromExcel(Exam::of(CreateDB::yearLabel(3000 + r), xueqi, QStringLiteral("期中考"), grade), book,
                                  QStringLiteral("成绩"), 5000);
        });
    }
    std::printf("rows read and checked: %d\n", rows);
    read.print("open, read and check the sheet");
    existing.print("import, every score row there (edited)");
    again.print("import, the same workbook again");
    newExam.print("import, a new exam (score rows added)");
    newStudents.print("import, students new to the roll (everything added)");
    std::printf("import time over the time to read and check, run by run:\n");
    existing.printRatio("  every score row there (edited)", read);
    again.printRatio("  the same workbook again", read);
    newExam.printRatio("  a new exam", read);
    newStudents.printRatio("  students new to the roll", read);

    // The other layouts, each into the exam whose rows are all there.
    auto timeLayout = [&](const char *what, GradeFile kind, const ImportLayout &layout,
                          const std::function<void(const QString &)> &import) {
        // Files of their own: a workbook written again over an existing one
        // would gain a sheet beside the old one, not replace it.
        const QString files[2] = {
            writeGradeWorkbook(dir.filePath(QStringLiteral("a%1.xlsx").arg(int(kind))), year, grade, plan.subjects, 7,
                               kind),
            writeGradeWorkbook(dir.filePath(QStringLiteral("b%1.xlsx").arg(int(kind))), year, grade, plan.subjects, 8,
                               kind)};
        storeSubjectMapping(WorkbookReader::open(files[0]), QStringLiteral("成绩"), layout);
        import(files[1]); // the rows of the layout's tables are there
        Timing t;
        for (int r = 0; r < runs; ++r)
            t.time([&] { import(files[r % 2]); });
        t.print(what);
    };
    timeLayout("two papers, with the totals into the score rows", GradeFile::TwoPapers, twoPaperLayout(),
               [&](const QString &f) { importABScoresFromExcel(midterm, f, QStringLiteral("成绩"), 5000); });
    timeLayout("two grades sharing rooms", GradeFile::TwoGrades, twoGradeLayout(), [&](const QString &f) {
        importTwoNjScoresFromExcel(year, xueqi, QStringLiteral("期中考"), f, QStringLiteral("成绩"), 5000);
    });
    // Rooms and seats as the entry by room gives them: class and number.
    gDB.exec(QStringLiteral("UPDATE tHSR SET KS=cls, KSNum=num WHERE TestT='期中考'"));
    timeLayout("by room and seat", GradeFile::ByRoom, byRoomLayout(),
               [&](const QString &f) { importScoresByKSNum(midterm, f, QStringLiteral("成绩"), 5000); });

    rusage usage{};
    getrusage(RUSAGE_SELF, &usage);
    std::printf("peak memory: %.1f MiB\n", usage.ru_maxrss / 1024.0);
    gDB.close();
    return 0;
}
