// What the rights guard of the connection costs the two bulk writers a
// teacher of a whole grade uses most, on the benchmark grade (3,000
// students of 高一年 in 60 classes of 50, 9 subjects):
//   应用        the statistics range's Apply with range 2 (applyStatsRange):
//               flags, totals, grade ranks, the flags of the first 240;
//   两卷导入    the two-paper import of the grade's workbook, the sums into
//               the score rows.
// Each runs alternately as a teacher of 高一年, its 60 classes and the 9
// subjects, guarded (refusing nothing of this), and the same with the guard
// lifted, on the same rows, each run taken back. Both must leave the same
// rows before timing starts. Prints medians and the guarded run over the
// lifted one, run by run.
//
//   bench_rights_guard [runs]
#include "BenchTiming.h"
#include "GuardedGrade.h"
#include "GradeWorkbook.h"
#include "SchoolGenerator.h"

#include "core/ExamRows.h"
#include "db/CreateDB.h"
#include "db/Globals.h"
#include "exchange/ImportEntry.h"
#include "exchange/ScoreImport.h"
#include "platform/db/Database.h"
#include "platform/db/TakenBackUnit.h"
#include "platform/workbook/WorkbookReader.h"
#include "reports/framework/StatsApply.h"
#include "shell/Rights.h"
#include "shell/RightsGuard.h"

#include <QCoreApplication>
#include <QTemporaryDir>
#include <cstdio>

namespace {

// The exam's rows as the writers leave them.
QString dump(const Exam &exam)
{
    const ExamRows rows(exam);
    QString out;
    for (const QVariantList &r :
         gDB.rows(QStringLiteral("SELECT * FROM [tHSR] WHERE ") + rows.where + QStringLiteral(" ORDER BY rowid"), rows.params))
        for (const QVariant &v : r)
            out += (v.isNull() ? QStringLiteral("-") : v.toString()) + QLatin1Char('|');
    return out;
}

} // namespace

int main(int argc, char *argv[])
{
    QCoreApplication app(argc, argv);
    const int runs = argc > 1 ? std::max(1, atoi(argv[1])) : 9;
    GuardedGrade school;
    const QTemporaryDir &dir = school.dir;
    const SchoolPlan &plan = school.plan;
    const QString &year = school.year, &grade = school.grade;
    const Exam exam = school.exam;
    const QString &rights = school.rights;

    StatsApplyRequest applyRequest;
    applyRequest.range = 2;
    applyRequest.scope = 0;
    applyRequest.zongFen = 300;
    applyRequest.njMingci = 240;
    applyRequest.subjects = plan.subjects;

    const QString books[2] = {
        writeGradeWorkbook(dir.filePath(QStringLiteral("a.xlsx")), year, grade, plan.subjects, 7, GradeFile::TwoPapers),
        writeGradeWorkbook(dir.filePath(QStringLiteral("b.xlsx")), year, grade, plan.subjects, 8, GradeFile::TwoPapers)};
    storeSubjectMapping(WorkbookReader::open(books[0]), QStringLiteral("成绩"), twoPaperLayout());
    // The exam's two-paper rows are there before the timed runs.
    importABScoresFromExcel(exam, books[1], QStringLiteral("成绩"), 5000);

    // Each run starts from the same rows and is taken back, so that every
    // run writes every row: the Apply from rows without totals, ranks or
    // flags, the import from the other workbook's scores. The same teacher
    // runs guarded, and with the guard lifted for the unit (as a unit taken
    // back may), so that the door's own work is the same in both.
    Login{GuardedGrade::teacher(), rights}.enter();
    if (!rightsGuardsActive()) {
        std::printf("the teacher's connection carries no guard\n");
        return 1;
    }
    std::printf("guard triggers for the teacher: %lld\n", qlonglong(rightsGuardSql().size()));
    const ExamRows examRows(exam);
    const auto fresh = [&] {
        gDB.exec(QStringLiteral("UPDATE [tHSR] SET [总分]=0,[FailureSubs]=-1,[blnTongji]=1,[年段名次]=NULL,[班级名次]=NULL "
                                "WHERE ")
                     + examRows.where,
                 examRows.params);
    };
    const auto run = [&](bool guarded, const std::function<void()> &work) {
        if (guarded) {
            Transaction unit(gDB);
            work();
        } else {
            const TakenBackUnit unit(gDB);
            work();
        }
    };
    const auto apply = [&] {
        fresh();
        if (!applyStatsRange(exam, applyRequest).applied)
            throw DbError(QStringLiteral("the Apply was refused"));
    };
    int book = 0;
    const auto import = [&] {
        const ImportResult result = importABScoresFromExcel(exam, books[book], QStringLiteral("成绩"), 5000);
        if (result.rowsImported == 0 || !result.refused.empty())
            throw DbError(QStringLiteral("the import wrote nothing or refused rows"));
    };
    // Both give the same rows.
    QString lifted, guarded;
    run(false, [&] { apply(); lifted = dump(exam); });
    run(true, [&] { apply(); guarded = dump(exam); });
    if (lifted != guarded) {
        std::printf("the guarded Apply differs from the unguarded one\n");
        return 1;
    }

    Timing applyPlain, applyGuarded, importPlain, importGuarded;
    for (int r = 0; r < runs; ++r) {
        book = r % 2;
        applyPlain.time([&] { run(false, apply); });
        applyGuarded.time([&] { run(true, apply); });
        importPlain.time([&] { run(false, import); });
        importGuarded.time([&] { run(true, import); });
    }
    applyPlain.print("应用, guard lifted");
    applyGuarded.print("应用, guarded");
    applyGuarded.printRatio("应用: guarded over lifted", applyPlain);
    importPlain.print("two-paper import, guard lifted");
    importGuarded.print("two-paper import, guarded");
    importGuarded.printRatio("two-paper import: guarded over lifted", importPlain);
    gDB.close();
    return 0;
}
