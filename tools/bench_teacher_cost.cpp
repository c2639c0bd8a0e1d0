// What a teacher's rights cost the writers he uses most, against the
// administrator doing the same, on the benchmark grade (3,000 students of
// 高一年 in 60 classes of 50, 9 subjects). The teacher holds 高一年, its 60
// classes and the 9 subjects; his connection carries the rights guard and
// his doors ask their rights questions. In one process the two alternate,
// step by step, each step committed as the user would:
//   应用        the statistics range's Apply with range 2 (flags, totals,
//               grade ranks, the flags of the first 240), from rows without
//               totals, ranks or flags;
//   成绩导入    the plain score import of the grade's workbook;
//   两卷导入    the two-paper import of the grade's two-paper workbook;
//   成绩换算    数学 of the exam multiplied by 0.5 (and put back untimed);
//   均衡分班    the balance division of the grade into its 60 classes as its
//               door runs it: for a user who does not hold the students a
//               run may leave without a class, a trial run first, taken
//               back.
// Each import alternates between two workbooks of other scores, so that
// every run writes every score. Prints the medians and, run by run, the
// teacher's time over the administrator's (wall and processor time).
//
//   bench_teacher_cost [runs] [step]   (a step's name runs that step alone)
#include "BenchTiming.h"
#include "GuardedGrade.h"
#include "GradeWorkbook.h"
#include "SchoolGenerator.h"

#include "core/ExamRows.h"
#include "core/ScoreArithmetic.h"
#include "db/CreateDB.h"
#include "db/Globals.h"
#include "division/DicMol.h"
#include "division/DicRights.h"
#include "exchange/ImportEntry.h"
#include "exchange/ImportLayout.h"
#include "exchange/ScoreImport.h"
#include "platform/db/Database.h"
#include "platform/workbook/WorkbookReader.h"
#include "reports/framework/StatsApply.h"
#include "shell/Rights.h"
#include "shell/RightsGuard.h"
#include "shell/WriteRights.h"

#include <QCoreApplication>
#include <QTemporaryDir>
#include <cstdio>

namespace {

void require(bool ok, const char *what)
{
    if (!ok)
        throw DbError(QString::fromUtf8(what));
}

} // namespace

int main(int argc, char *argv[])
{
    QCoreApplication app(argc, argv);
    const int runs = argc > 1 ? std::max(1, atoi(argv[1])) : 7;
    GuardedGrade school;
    const QTemporaryDir &dir = school.dir;
    const SchoolPlan &plan = school.plan;
    const QString &year = school.year, &grade = school.grade, &xueqi = school.xueqi;
    const Exam exam = school.exam;
    const QString &rights = school.rights;
    const Login teacher{GuardedGrade::teacher(), rights};
    const Login administrator{gstrUser, QString()};

    const QString plain[2] = {
        writeGradeWorkbook(dir.filePath(QStringLiteral("p7.xlsx")), year, grade, plan.subjects, 7),
        writeGradeWorkbook(dir.filePath(QStringLiteral("p8.xlsx")), year, grade, plan.subjects, 8)};
    const QString papers[2] = {
        writeGradeWorkbook(dir.filePath(QStringLiteral("a7.xlsx")), year, grade, plan.subjects, 7, GradeFile::TwoPapers),
        writeGradeWorkbook(dir.filePath(QStringLiteral("a8.xlsx")), year, grade, plan.subjects, 8, GradeFile::TwoPapers)};
    const auto mapPlain = [&] { storeSubjectMapping(WorkbookReader::open(plain[0]), QStringLiteral("成绩")); };
    const auto mapPapers = [&] {
        storeSubjectMapping(WorkbookReader::open(papers[0]), QStringLiteral("成绩"), twoPaperLayout());
    };
    // The exam's two-paper rows are there before the timed runs.
    mapPapers();
    importABScoresFromExcel(exam, papers[1], QStringLiteral("成绩"), 5000);

    teacher.enter();
    if (!rightsGuardsActive()) {
        std::printf("the teacher's connection carries no guard\n");
        return 1;
    }
    {
        int narrowed = 0;
        const QStringList guards = rightsGuardSql();
        for (const QString &sql : guards)
            narrowed += sql.contains(QStringLiteral(" AFTER UPDATE OF ")) ? 1 : 0;
        std::printf("guard triggers for the teacher: %lld, of them watching some columns only: %d; "
                    "the grade's students without a class are his: %s\n",
                    qlonglong(guards.size()), narrowed, WriteRights().classless(grade) ? "yes" : "no");
        if (qEnvironmentVariableIsSet("BENCH_GUARD_SQL"))
            for (const QString &sql : guards)
                std::printf("%s\n", qPrintable(sql));
    }

    StatsApplyRequest applyRequest;
    applyRequest.range = 2;
    applyRequest.scope = 0;
    applyRequest.zongFen = 300;
    applyRequest.njMingci = 240;
    applyRequest.subjects = plan.subjects;
    const ExamRows examRows(exam);
    const auto fresh = [&] {
        gDB.exec(QStringLiteral("UPDATE [tHSR] SET [总分]=0,[FailureSubs]=-1,[blnTongji]=1,[年段名次]=NULL,[班级名次]=NULL "
                                "WHERE ")
                     + examRows.where,
                 examRows.params);
    };

    const DicSource source{year, xueqi, grade, QStringLiteral("期中考")};
    DicOptions dicOptions;
    dicOptions.subjects = plan.subjects;
    const auto divide = [&](const Progress &progress, DicOutcome &outcome) {
        require(balanceDic(year, grade, source, dicOptions, 60, progress, &outcome), "the division did not run");
    };

    struct Step {
        const char *name;
        std::function<void()> before; // untimed, as the same user
        std::function<void()> work;
        std::function<void()> after; // untimed, as the same user
    };
    int book = 0;
    std::vector<Step> steps;
    steps.push_back({"应用", fresh,
                     [&] { require(applyStatsRange(exam, applyRequest).applied, "the Apply was refused"); }, {}});
    steps.push_back({"成绩导入", mapPlain,
                     [&] {
                         const ImportResult r =
                             importScoresFromExcel(exam, plain[book++ % 2], QStringLiteral("成绩"), 5000);
                         require(r.rowsImported > 0 && r.refused.empty(), "the score import wrote nothing or refused rows");
                     },
                     {}});
    steps.push_back({"两卷导入", mapPapers,
                     [&] {
                         const ImportResult r =
                             importABScoresFromExcel(exam, papers[book++ % 2], QStringLiteral("成绩"), 5000);
                         require(r.rowsImported > 0 && r.refused.empty(), "the two-paper import wrote nothing or refused rows");
                     },
                     {}});
    steps.push_back({"成绩换算", {},
                     [&] {
                         require(calcSubScore(exam, QStringLiteral("数学"), QStringLiteral("乘以"), 0.5f, Progress()),
                                 "the conversion did not run");
                     },
                     [&] { calcSubScore(exam, QStringLiteral("数学"), QStringLiteral("乘以"), 2.0f, Progress()); }});
    steps.push_back({"均衡分班", {},
                     [&] {
                         const QString refusal = dicClasslessRefusal(WriteRights(), year, grade, divide);
                         require(refusal.isEmpty(), "the division's door refused");
                         DicOutcome outcome;
                         divide(Progress(), outcome);
                     },
                     {}});

    const QString only = argc > 2 ? QString::fromLocal8Bit(argv[2]) : QString();
    for (const Step &step : steps) {
        if (!only.isEmpty() && only != QString::fromUtf8(step.name))
            continue;
        Timing asTeacherTiming, asAdministratorTiming;
        for (int r = 0; r < runs; ++r) {
            // Who goes first changes run by run.
            for (int turn = 0; turn < 2; ++turn) {
                const bool asTeacher = (r + turn) % 2 == 0;
                (asTeacher ? teacher : administrator).enter();
                if (step.before)
                    step.before();
                gDB.scalar(QStringLiteral("SELECT 1"));
                (asTeacher ? asTeacherTiming : asAdministratorTiming).time(step.work);
                if (step.after)
                    step.after();
            }
        }
        std::printf("%s\n", step.name);
        asAdministratorTiming.print("  administrator");
        asTeacherTiming.print("  teacher of the whole grade");
        asTeacherTiming.printRatio("  teacher over administrator", asAdministratorTiming);
        std::fflush(stdout);
    }
    gDB.close();
    return 0;
}
