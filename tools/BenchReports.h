#pragma once

#include "BenchTiming.h"
#include "SchoolGenerator.h"

#include "db/CreateDB.h"
#include "db/Globals.h"
#include "db/ScoreSchema.h"
#include "platform/canvas/PageCheck.h"
#include "platform/canvas/PaperTable.h"
#include "platform/canvas/ReportCanvas.h"
#include "platform/db/Database.h"
#include "reports/framework/ReportPage.h"
#include "reports/framework/ReportRun.h"
#include "reports/framework/RptSettings.h"

#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QFileInfo>
#include <QTemporaryDir>
#include <QStringList>
#include <algorithm>
#include <cstdio>
#include <ctime>
#include <functional>
#include <vector>

// "--runs N" among the arguments, at least 1; fallback without it.
inline int benchmarkRuns(const QStringList &args, int fallback = 7)
{
    int runs = fallback;
    for (int i = 1; i + 1 < args.size(); ++i)
        if (args[i] == QLatin1String("--runs"))
            runs = std::max(1, args[i + 1].toInt());
    return runs;
}

// The benchmark grade generated into path and opened as gDB.
inline SchoolPlan openBenchmarkGrade(const QString &path)
{
    const SchoolPlan plan = benchmarkGrade();
    generateSchool(path, plan);
    openAsAdministrator(path);
    return plan;
}

// "--out DIR" among the arguments: where a benchmark leaves its files
// (empty: a temporary folder).
inline QString benchmarkOut(const QStringList &args)
{
    for (int i = 1; i + 1 < args.size(); ++i)
        if (args[i] == QLatin1String("--out"))
            return args[i + 1];
    return QString();
}

// "--only NAME" among the arguments: the outputs whose name starts with it
// are run (empty: every output).
inline QString benchmarkOnly(const QStringList &args)
{
    for (int i = 1; i + 1 < args.size(); ++i)
        if (args[i] == QLatin1String("--only"))
            return args[i + 1];
    return QString();
}

// Where a benchmark writes its files: the folder of "--out", made when
// missing, or else temp.
inline QDir benchmarkFolder(const QString &out, const QTemporaryDir &temp)
{
    if (out.isEmpty())
        return QDir(temp.path());
    QDir().mkpath(out);
    return QDir(out);
}

// The benchmark grade with four exams, generated into folder as bench.mdb
// and opened as gDB, every row counted. The last exam is the one the
// reports are of; the three before it are compared.
inline SchoolPlan fourExamPlan()
{
    SchoolPlan plan = benchmarkGrade();
    plan.exams = {{QStringLiteral("上学期"), QStringLiteral("第一次月考")},
                  {QStringLiteral("上学期"), QStringLiteral("期中考")},
                  {QStringLiteral("下学期"), QStringLiteral("期中考")},
                  {QStringLiteral("下学期"), QStringLiteral("期末考")}};
    return plan;
}

inline SchoolPlan openFourExamGrade(const QDir &folder)
{
    const SchoolPlan plan = fourExamPlan();
    const QString path = folder.filePath(QStringLiteral("bench.mdb"));
    QFile::remove(path);
    generateSchool(path, plan);
    openAsAdministrator(path);
    gDB.exec(QStringLiteral("UPDATE [tHSR] SET [blnTongji]=1"));
    return plan;
}

// What a school prints on every page: a long title in 黑体 18, a subtitle
// and a footnote.
inline void benchmarkPageTexts(RptSettings &s)
{
    s.titleStyle.text = QStringLiteral("青山县第一中学二〇〇八学年高一年级下学期期末考试成绩报告");
    s.titleStyle.font = CanvasFont{QStringLiteral("黑体"), 18};
    s.titleStyle.font.Bold = true;
    s.subTitleStyle.text = QStringLiteral("统计范围:全年段全部考生  制表:教务处");
    s.subTitleStyle.font = CanvasFont{QStringLiteral("宋体"), 10.5};
    s.footnoteStyle.text = QStringLiteral("注:成绩如有疑问,请于三日内向班主任或教务处提出。");
    s.footnoteStyle.font = CanvasFont{QStringLiteral("宋体"), 9};
    s.printFootnote = true;
}

// The report settings of the benchmark grade's first exam: every class
// ticked, class 0 left out, every subject.
inline RptSettings benchmarkReportSettings(const SchoolPlan &plan)
{
    RptSettings s;
    s.schoolYear = CreateDB::yearLabel(plan.today.year());
    s.semester = plan.exams[0].first;
    s.examType = plan.exams[0].second;
    s.gradeName = plan.grades[0];
    for (int c = 1; c <= plan.classesPerGrade; ++c)
        s.classes << qint16(c);
    s.unselClasses = {0};
    s.subjects = plan.subjects;
    benchmarkPageTexts(s);
    return s;
}

// The settings of the four-exam grade's reports (openFourExamGrade): its
// last exam, "重新计算" ticked.
inline RptSettings lastExamSettings(const SchoolPlan &plan)
{
    RptSettings s = benchmarkReportSettings(plan);
    s.semester = plan.exams[3].first;
    s.examType = plan.exams[3].second;
    s.calcAgain = true;
    return s;
}

// A report from its settings to a file in the format as a dialog makes it: the page of
// the kind with the printable area, the layout, the pages written, the
// canvas released. Returns the number of pages.
using BenchLayout = std::function<void(ReportCanvas &, const RptSettings &, const Progress &)>;
// Time a make spends on a step timed aside: left out of the output's
// figures and shown beside them.
struct BenchAside {
    double ms = 0;
    double cpu = 0;
};
inline BenchAside &benchAside()
{
    static BenchAside aside;
    return aside;
}

// With timeCheck, the page check is run once more on the laid-out pages and
// timed aside, so that its share of the making shows beside the output.
inline int reportToFile(int kind, const RptSettings &settings, const BenchLayout &layout, CanvasFormat format,
                        const QString &file, bool timeCheck = false)
{
    ReportCanvas &r = rpt();
    RptSettings run = settings;
    run.page.kind = kind;
    const PrintArea a =
        computePrintArea(run.page, run.headerHeight, run.footerHeight, r.PageHeader().Height + r.PageFooter().Height, 200);
    run.printWidth = a.printWidth;
    run.printHeight = a.printHeight;
    ReportJob job;
    job.layout = layout;
    layoutReport(r, job, run, {});
    exportReport(r, format, file);
    const int pages = r.pageCount();
    if (timeCheck) {
        const CanvasPages &laid = r.run();
        QElapsedTimer t;
        t.start();
        const double cpu = cpuMs();
        pagecheck::checkPages(laid);
        benchAside().ms += msSince(t);
        benchAside().cpu += cpuMs() - cpu;
    }
    releaseRpt();
    return pages;
}

inline int reportToPdf(int kind, const RptSettings &settings, const BenchLayout &layout, const QString &file)
{
    return reportToFile(kind, settings, layout, CanvasFormat::Pdf, file);
}

// A3 landscape with 1.5 cm margins and 1 cm header and footer, as a grade of
// sixty classes is printed, and its printable area for the canvas's design
// sections (15 twips).
inline void benchmarkA3Landscape(RptSettings &s, int kind)
{
    s.page.kind = kind;
    s.page.paperWidth = 42.0f;
    s.page.paperHeight = 29.7f;
    s.page.orientation = 2;
    s.page.landscape = true;
    s.page.paperCode = 8;
    s.headerHeight = 1.0f;
    s.footerHeight = 1.0f;
    const PrintArea area = computePrintArea(s.page, s.headerHeight, s.footerHeight, 15);
    s.printWidth = area.printWidth;
    s.printHeight = area.printHeight;
}

// The paper a dialog opens with, by its name in the paper list, turned as
// the dialog turns it, for the report kind.
inline void benchmarkPaper(RptSettings &s, const QString &paperName, int kind)
{
    float w = 0, h = 0;
    int orientation = 1;
    bool landscape = false;
    s.page.kind = kind;
    s.page.paperCode = getPaperSize(paperName, w, h, orientation, landscape);
    s.page.paperWidth = landscape ? h : w;
    s.page.paperHeight = landscape ? w : h;
    s.page.orientation = landscape ? 2 : 1;
    s.page.landscape = landscape;
    const PrintArea area = computePrintArea(s.page, s.headerHeight, s.footerHeight, 0, 200);
    s.printWidth = area.printWidth;
    s.printHeight = area.printHeight;
}

// One output of a report benchmark: its name, how it is made into a file,
// the file and the times of its runs.
struct BenchOutput {
    QString name;
    std::function<void(const QString &)> make;
    QString file;
    std::vector<double> ms = {};
    std::vector<double> cpu = {};
    std::vector<double> checkMs = {}; // the page check's, where it is timed aside
};

// Runs every output runs times in turn, each after a write to the score
// rows (so they are read again), then prints min and median of each with
// the size of its file under the heading.
inline void runBenchOutputs(std::vector<BenchOutput> &outputs, int runs, const char *heading)
{
    for (int r = 0; r < runs; ++r)
        for (BenchOutput &o : outputs) {
            gDB.exec(QStringLiteral("UPDATE [tHSR] SET [blnTongji]=1 WHERE rowid=1"));
            QElapsedTimer t;
            t.start();
            const double cpu = cpuMs();
            benchAside() = {};
            o.make(o.file);
            const BenchAside aside = benchAside();
            o.ms.push_back(msSince(t) - aside.ms);
            o.cpu.push_back(cpuMs() - cpu - aside.cpu);
            if (aside.ms > 0)
                o.checkMs.push_back(aside.ms);
        }
    std::printf("%s\n", heading);
    int width = 24;
    for (const BenchOutput &o : outputs)
        width = std::max(width, int(o.name.size()));
    for (const BenchOutput &o : outputs) {
        std::printf("  %-*s min %7.1f ms, median %7.1f ms, cpu median %7.1f ms (%lld bytes)", width, qPrintable(o.name),
                    timingMinimum(o.ms), medianOf(o.ms), medianOf(o.cpu), qlonglong(QFileInfo(o.file).size()));
        if (!o.checkMs.empty())
            std::printf(", page check %6.1f ms (%.0f%%)", medianOf(o.checkMs),
                        100 * medianOf(o.checkMs) / std::max(medianOf(o.ms), 1e-9));
        std::printf("\n");
    }
}
