// Times the user-defined tables on the benchmark grade (3,000 students in
// 60 classes of 50, 9 subjects), all classes chosen, the 9 subjects and the
// 5 totals as items, ranking conditions mixed (grade, stream, source
// category); each written into a new file:
//   score sheet: totals, ranks and averages, the stored writes, workbook
//   average table: totals, class averages, class ranks, workbook
//   tracking table: this exam and three further exams recomputed, workbook
// and, first, the score sheet's totals, ranks and stored writes alone.
// Prints min and median of each over the runs.
//
//   bench_custom [--runs N] [--out DIR]   (--out keeps the files there)
#include "BenchReports.h"
#include "SchoolGenerator.h"

#include "custom/UdtData.h"
#include "custom/UdtWorkbooks.h"
#include "db/CreateDB.h"
#include "db/Globals.h"
#include "db/ScoreSchema.h"
#include "platform/db/Database.h"

#include <QCoreApplication>
#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QFileInfo>
#include <QTemporaryDir>
#include <algorithm>
#include <cstdio>
#include <functional>


// Builds one school with four exams, sets its ranking conditions and rank columns once, then times
// four outputs over the same database. The setup stays outside the timings. The score sheet and
// the average table use exams[0]; the tracking table uses all four.
int main(int argc, char *argv[])
{
    QCoreApplication app(argc, argv);
    const QStringList args = app.arguments();
    const int runs = benchmarkRuns(args, 5);
    QString out;
    // Arguments are read as name and value pairs, so the index moves by two. An --out without a
    // value after it is ignored, and the last of several wins.
    for (int i = 1; i + 1 < args.size(); i += 2)
        if (args[i] == QLatin1String("--out"))
            out = args[i + 1];

    QTemporaryDir temp;
    const QDir dir(out.isEmpty() ? temp.path() : out);
    SchoolPlan plan = benchmarkGrade();
    plan.exams = {{QStringLiteral("上学期"), QStringLiteral("期中考")},
                  {QStringLiteral("上学期"), QStringLiteral("期末考")},
                  {QStringLiteral("下学期"), QStringLiteral("期中考")},
                  {QStringLiteral("下学期"), QStringLiteral("期末考")}};
    const QString path = dir.filePath(QStringLiteral("bench.mdb"));
    // generateSchool needs a path where no file exists, and a folder given with --out may still
    // hold the database of an earlier run.
    QFile::remove(path);
    generateSchool(path, plan);
    openAsAdministrator(path);

    const QString year = CreateDB::yearLabel(plan.today.year());
    const QString grade = plan.grades[0];
    std::vector<Exam> exams;
    // Keeps the order of plan.exams, so exams[0] is 上学期 期中考.
    for (const auto &[xueqi, testt] : plan.exams)
        exams.push_back(Exam::of(year, xueqi, testt, grade));
    QStringList items = plan.subjects;
    // Nine subjects and five totals give 14 items.
    items << QStringLiteral("三科总分") << QStringLiteral("四科总分") << QStringLiteral("五科总分")
          << QStringLiteral("六科总分") << QStringLiteral("总分");
    // Source categories on a third of the classes each, one third without.
    gDB.exec(QStringLiteral("UPDATE tHSR SET stfrom = CASE cls % 3 WHEN 0 THEN '城区' WHEN 1 THEN '乡镇' END"));
    gDB.exec(QStringLiteral("UPDATE tHSR SET blnTongji=1"));
    gDB.exec(QStringLiteral("INSERT INTO ZFOT([Grade]) VALUES (?)"), {int(exams[0].gcode)});
    // The texts go from three subjects to six, one for each of the first four totals; 总分 gets none
    // here.
    storeNTotalTexts(grade, {QStringLiteral("语文+数学+英语"), QStringLiteral("语文+数学+英语+物理"),
                             QStringLiteral("语文+数学+英语+物理+化学"),
                             QStringLiteral("语文+数学+英语+物理+化学+生物")});
    iniPMTJTJ(grade, false);
    const char *byStream[] = {"物理", "化学", "历史", "四科总分"};
    const char *bySource[] = {"地理", "生物", "六科总分"};
    // An UPDATE changes only rows that are already there, so iniPMTJTJ has to come first. Four
    // items get condition 1 and three get condition 2; the other 7 of the 14 keep what iniPMTJTJ
    // gave them.
    for (const char *s : byStream)
        gDB.exec(QStringLiteral("UPDATE tPMTJTJ SET tiaojian=1 WHERE Subject=?"), {QString::fromUtf8(s)});
    for (const char *s : bySource)
        gDB.exec(QStringLiteral("UPDATE tPMTJTJ SET tiaojian=2 WHERE Subject=?"), {QString::fromUtf8(s)});
    addSubMingciColumns(QStringLiteral("tHSR"), items, false);
    addSubMingciColumns(QStringLiteral("tavgpm"), items, true);

    QVector<qint16> classes;
    for (int c = 1; c <= plan.classesPerGrade; ++c)
        classes << qint16(c);
    // Class numbers run from 1 to 60, so a list holding only 0 names none of them.
    const QVector<qint16> leftOut = {0};
    // The rank flag goes into rankRows; only the average table passes false.
    auto recompute = [&](const Exam &e, bool rank = true) {
        UdtRecompute r{e, items, leftOut, false, RankStyle::Competition, {true, true, true, true}};
        r.rankRows = rank;
        return recomputeUdtRows(r);
    };
    // Deletes the file of the run before, so each run writes a new one. The outputs call it inside
    // make, so the deletion is timed too.
    auto fresh = [&](const QString &name) {
        const QString f = dir.filePath(name);
        QFile::remove(f);
        return f;
    };

    // make does the timed work and returns the path of the file it wrote. ms and cpu get one entry
    // per run, while file keeps only the last path.
    struct Output {
        QString name;
        std::function<QString()> make;
        std::vector<double> ms;
        QString file;
        std::vector<double> cpu = {};
    };
    std::vector<Output> outputs = {
        {QStringLiteral("  recompute"), [&] { recompute(exams[0]); return QString(); }, {}, {}},
        {QStringLiteral("score sheet"),
         [&] {
             const QString f = fresh(QStringLiteral("sheet.xlsx"));
             return exportScoreBBToExcel(f, recompute(exams[0]), leftOut, {}).written;
         },
         {},
         {}},
        {QStringLiteral("average table"),
         [&] {
             const QString f = fresh(QStringLiteral("average.xlsx"));
             {
                 // The inner block ends the unit of work before the export, which gets the exam
                 // and the items but not the rows.
                 Transaction t(gDB);
                 calcAvgPm(recompute(exams[0], false), classes, leftOut, RankStyle::Competition, {});
                 t.commit();
             }
             return exportAvgPmToExcel(f, exams[0], leftOut, items, {}).written;
         },
         {},
         {}},
        {QStringLiteral("tracking table"),
         [&] {
             const QString f = fresh(QStringLiteral("tracking.xlsx"));
             std::vector<UdtRows> rows;
             {
                 // One unit of work covers the recomputing of all four exams; rows lives outside
                 // it because the export needs them after the commit.
                 Transaction t(gDB);
                 for (const Exam &e : exams)
                     rows.push_back(recompute(e));
                 t.commit();
             }
             return exportGenZhong(f, rows, leftOut, false, {}, {}).written;
         },
         {},
         {}},
    };
    // Each run goes through all outputs before the next run starts, so a slow spell of the machine
    // is spread over them instead of falling on one.
    for (int r = 0; r < runs; ++r)
        for (Output &o : outputs) {
            QElapsedTimer t;
            t.start();
            const double cpu = cpuMs();
            o.file = o.make();
            o.ms.push_back(msSince(t));
            o.cpu.push_back(cpuMs() - cpu);
        }
    std::printf("%d classes, %lld items, 1 + 3 exams, %d runs:\n", plan.classesPerGrade, qlonglong(items.size()), runs);
    // The size is that of the file from the last run; the recompute entry writes none.
    for (const Output &o : outputs)
        std::printf("  %-15s min %7.1f ms, median %7.1f ms, cpu median %7.1f ms (%lld bytes)\n", qPrintable(o.name),
                    timingMinimum(o.ms), medianOf(o.ms), medianOf(o.cpu), qlonglong(QFileInfo(o.file).size()));
    return 0;
}
