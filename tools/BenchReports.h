#pragma once

#include "SchoolGenerator.h"

#include "db/CreateDB.h"
#include "platform/canvas/ReportCanvas.h"
#include "reports/framework/ReportPage.h"
#include "reports/framework/ReportRun.h"
#include "reports/framework/RptSettings.h"

#include <QDir>
#include <QStringList>
#include <algorithm>
#include <vector>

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
    return s;
}

// The median of the times of a benchmark's runs.
inline double benchMedian(std::vector<double> v)
{
    std::sort(v.begin(), v.end());
    return v.empty() ? 0 : v[v.size() / 2];
}

// "--runs N" and "--out DIR" of the report benchmarks.
struct BenchArgs {
    int runs = 5;
    QString out; // empty: a temporary folder
};
inline BenchArgs benchArgs(const QStringList &args, int runs)
{
    BenchArgs a;
    a.runs = runs;
    for (int i = 1; i + 1 < args.size(); i += 2) {
        if (args[i] == QLatin1String("--runs"))
            a.runs = std::max(1, args[i + 1].toInt());
        else if (args[i] == QLatin1String("--out"))
            a.out = args[i + 1];
    }
    return a;
}

// A report of a kind laid out from its settings as the dialogs lay it out
// (the printable area worked out, 200 twips off its height) and written as
// a PDF file; its page count.
inline int benchReportToPdf(int kind, const RptSettings &settings,
                            const std::function<void(ReportCanvas &, const RptSettings &, const Progress &)> &layout,
                            const QString &file)
{
    ReportCanvas &r = rpt();
    RptSettings run = settings;
    run.page.kind = kind;
    const PrintArea a = computePrintArea(run.page, run.headerHeight, run.footerHeight,
                                         r.PageHeader().Height + r.PageFooter().Height, 200);
    run.printWidth = a.printWidth;
    run.printHeight = a.printHeight;
    ReportJob job;
    job.layout = layout;
    layoutReport(r, job, run, {});
    exportReport(r, CanvasFormat::Pdf, file);
    const int pages = r.pageCount();
    releaseRpt();
    return pages;
}
