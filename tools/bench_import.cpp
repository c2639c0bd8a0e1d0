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
// the score rows), two grades sharing rooms, and by room and seat. Last,
// the two-paper import beside the plain import of the same grade, the two
// alternating run by run, in a grade of 3,000 and in one of 6,000: each
// over the plain import, and the larger grade over the smaller, so that
// a cost that grows faster than the rows shows.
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
#include <array>
#include <cstdio>
#include <ctime>
#include <functional>
#include <sys/resource.h>

namespace {

// The plain and the two-paper import of one grade of classes × 50
// students, alternating, each bringing other scores every run (every
// score row and two-paper row edited, the sums written).
struct SideBySide {
    Timing plain, papers;
};

SideBySide plainBesideTwoPapers(const QString &folder, int classes, int runs)
{
    const QString path = folder + QStringLiteral("/side%1.mdb").arg(classes);
    SchoolPlan plan = benchmarkGrade();
    plan.classesPerGrade = classes;
    generateSchool(path, plan);
    openAsAdministrator(path);
    const QString year = CreateDB::yearLabel(plan.today.year());
    const QString grade = QStringLiteral("高一年");
    const Exam midterm = Exam::of(year, QStringLiteral("上学期"), QStringLiteral("期中考"), grade);
    const auto files = [&](GradeFile kind, const char *name) {
        std::array<QString, 2> out;
        for (int i = 0; i < 2; ++i)
            out[size_t(i)] = writeGradeWorkbook(folder + QStringLiteral("/%1%2-%3.xlsx").arg(QLatin1String(name)).arg(classes).arg(i),
                                                year, grade, plan.subjects, quint32(7 + i), kind);
        return out;
    };
    const std::array<QString, 2> plainFiles = files(GradeFile::Plain, "plain"),
                                 paperFiles = files(GradeFile::TwoPapers, "papers");
    // The two-paper file reads its captions as papers, without the mapping.
    storeSubjectMapping(WorkbookReader::open(plainFiles[0]), QStringLiteral("成绩"));
    const auto plain = [&](int i) { return importScoresFromExcel(midterm, plainFiles[size_t(i)], QStringLiteral("成绩"), 10000); };
    const auto papers = [&](int i) {
        return importABScoresFromExcel(midterm, paperFiles[size_t(i)], QStringLiteral("成绩"), 10000);
    };
    // Every two-paper row there, as in the timed runs.
    plain(1);
    if (papers(1).rowsImported != classes * 50)
        std::printf("the two-paper file did not import every row\n");
    SideBySide out;
    for (int r = 0; r < runs; ++r) {
        out.plain.time([&] { plain(r % 2); });
        out.papers.time([&] { papers(r % 2); });
    }
    gDB.close();
    return out;
}

void printSideBySide(const QString &folder, int runs)
{
    std::printf("the two-paper import beside the plain import of the same grade:\n");
    const SideBySide small = plainBesideTwoPapers(folder, 60, runs);
    const SideBySide large = plainBesideTwoPapers(folder, 120, runs);
    small.plain.print("  3,000 students, plain");
    small.papers.print("  3,000 students, two papers");
    large.plain.print("  6,000 students, plain");
    large.papers.print("  6,000 students, two papers");
    small.papers.printRatio("  3,000: two papers over plain, run by run", small.plain);
    large.papers.printRatio("  6,000: two papers over plain, run by run", large.plain);
    std::printf("  %-50s plain %5.2f, two papers %5.2f; cpu plain %5.2f, two papers %5.2f\n",
                "6,000 over 3,000 (medians):", medianOf(large.plain.wall) / medianOf(small.plain.wall),
                medianOf(large.papers.wall) / medianOf(small.papers.wall),
                medianOf(large.plain.cpu) / medianOf(small.plain.cpu),
                medianOf(large.papers.cpu) / medianOf(small.papers.cpu));
    // The two grades run one after the other: a machine busier for one of
    // them moves both imports' growth alike.
    std::printf("  %-50s %5.2f; cpu %5.2f\n", "two papers' growth over plain's growth:",
                (medianOf(large.papers.wall) / medianOf(small.papers.wall))
                    / (medianOf(large.plain.wall) / medianOf(small.plain.wall)),
                (medianOf(large.papers.cpu) / medianOf(small.papers.cpu))
                    / (medianOf(large.plain.cpu) / medianOf(small.plain.cpu)));
}

} // namespace

int main(int argc, char *argv[])
{
    QCoreApplication app(argc, argv);
    // [runs] [--papers: the two-paper import beside the plain one alone]
    int runs = 9;
    bool papersOnly = false;
    for (int i = 1; i < argc; ++i) {
        if (QLatin1String(argv[i]) == QLatin1String("--papers"))
            papersOnly = true;
        else
            runs = std::max(1, atoi(argv[i]));
    }
    QTemporaryDir dir;
    if (papersOnly) {
        printSideBySide(dir.path(), runs);
        return 0;
    }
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

    gDB.close();
    printSideBySide(dir.path(), runs);

    rusage usage{};
    getrusage(RUSAGE_SELF, &usage);
    std::printf("peak memory: %.1f MiB\n", usage.ru_maxrss / 1024.0);
    return 0;
}
