// What the rights guard of the connection costs the two bulk writers a
// teacher of a whole grade uses most, on the benchmark grade (3,000
// students of 高一年 in 60 classes of 50, 9 subjects):
//   应用        the statistics range's Apply with range 2 (applyStatsRange):
//               flags, totals, grade ranks, the flags of the first 240;
//   两卷导入    the two-paper import of the grade's workbook, the sums into
//               the score rows.
// Each runs alternately as the administrator (no guards) and as a teacher
// of 高一年, its 60 classes and the 9 subjects (guards on the connection,
// refusing nothing of this), on the same rows. Both must leave the same
// rows before timing starts. Prints medians and the guarded run over the
// unguarded one, run by run.
//
//   bench_rights_guard [runs]
#include "BenchTiming.h"
#include "GradeWorkbook.h"
#include "SchoolGenerator.h"

#include "core/ExamRows.h"
#include "db/CreateDB.h"
#include "db/Globals.h"
#include "exchange/ImportEntry.h"
#include "exchange/ScoreImport.h"
#include "platform/db/Database.h"
#include "platform/workbook/WorkbookReader.h"
#include "reports/framework/StatsApply.h"
#include "shell/Rights.h"
#include "shell/RightsGuard.h"

#include <QCoreApplication>
#include <QTemporaryDir>
#include <cstdio>

namespace {

const QString kTeacher = QStringLiteral("段长");

void asAdministrator()
{
    gstrUser = QStringLiteral("管理员");
    gstrAuthority.clear();
}

void asTeacher(const QString &rights)
{
    gstrUser = kTeacher;
    gstrAuthority = rights;
}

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
    QTemporaryDir dir;
    const QString path = dir.filePath(QStringLiteral("bench.mdb"));
    const SchoolPlan plan = benchmarkGrade();
    generateSchool(path, plan);
    openAsAdministrator(path);
    installRightsGuardHooks();

    const QString year = CreateDB::yearLabel(plan.today.year());
    const QString grade = QStringLiteral("高一年");
    const Exam exam = Exam::of(year, QStringLiteral("上学期"), QStringLiteral("期中考"), grade);
    QStringList classes;
    for (int c = 1; c <= 60; ++c)
        classes << QStringLiteral("%1班").arg(c);
    const QString rights = buildRightsText({}, {grade}, classes, plan.subjects);
    gDB.exec(QStringLiteral("INSERT INTO [User](UN, popedom, AdditionalAuthority) VALUES (?,0,?)"), {kTeacher, rights});

    StatsApplyRequest apply;
    apply.range = 2;
    apply.scope = 0;
    apply.zongFen = 300;
    apply.njMingci = 240;
    apply.subjects = plan.subjects;

    const QString books[2] = {
        writeGradeWorkbook(dir.filePath(QStringLiteral("a.xlsx")), year, grade, plan.subjects, 7, GradeFile::TwoPapers),
        writeGradeWorkbook(dir.filePath(QStringLiteral("b.xlsx")), year, grade, plan.subjects, 8, GradeFile::TwoPapers)};
    storeSubjectMapping(WorkbookReader::open(books[0]), QStringLiteral("成绩"), twoPaperLayout());
    // The exam's two-paper rows are there before the timed runs.
    importABScoresFromExcel(exam, books[1], QStringLiteral("成绩"), 5000);

    // The login is outside the timed runs: the guards are made at the first
    // statement after it, once per login.
    const auto login = [&](bool teacher) {
        teacher ? asTeacher(rights) : asAdministrator();
        gDB.scalar(QStringLiteral("SELECT 1"));
    };
    const auto applyAs = [&](bool teacher) {
        Q_UNUSED(teacher);
        if (!applyStatsRange(exam, apply).applied)
            throw DbError(QStringLiteral("the Apply was refused"));
    };
    const auto importAs = [&](int r) {
        const ImportResult result = importABScoresFromExcel(exam, books[r % 2], QStringLiteral("成绩"), 5000);
        if (result.rowsImported == 0 || !result.refused.empty())
            throw DbError(QStringLiteral("the import wrote nothing or refused rows"));
    };

    // Both leave the same rows, and the teacher's runs were guarded.
    login(false);
    importAs(0);
    applyAs(false);
    const QString unguarded = dump(exam);
    login(true);
    importAs(0);
    applyAs(true);
    if (dump(exam) != unguarded || !rightsGuardsActive()) {
        std::printf("the guarded runs differ from the unguarded ones\n");
        return 1;
    }
    std::printf("guard triggers for the teacher: %lld\n", qlonglong(rightsGuardSql().size()));

    Timing applyPlain, applyGuarded, importPlain, importGuarded;
    for (int r = 0; r < runs; ++r) {
        login(false);
        applyPlain.time([&] { applyAs(false); });
        importPlain.time([&] { importAs(r); });
        login(true);
        applyGuarded.time([&] { applyAs(true); });
        importGuarded.time([&] { importAs(r); });
    }
    applyPlain.print("应用, the administrator (no guards)");
    applyGuarded.print("应用, a teacher of the grade (guards)");
    applyGuarded.printRatio("应用: guarded over unguarded", applyPlain);
    importPlain.print("two-paper import, the administrator (no guards)");
    importGuarded.print("two-paper import, a teacher of the grade (guards)");
    importGuarded.printRatio("two-paper import: guarded over unguarded", importPlain);
    gDB.close();
    return 0;
}
