// Times the teaching-quality tracking table of the benchmark grade (3,000
// students in 60 classes of 50, nine subjects and 总分, six segments) given
// a second exam to compare with: the figures of both exams alone, the
// canvas table of each form from its settings to a PDF, and the document
// of each form. Prints min and median of each.
//
//   bench_tracking [--runs N]
#include "BenchReports.h"

#include "db/Globals.h"
#include "db/ScoreSchema.h"
#include "platform/canvas/PageExporter.h"
#include "platform/canvas/ReportCanvas.h"
#include "platform/db/Database.h"
#include "reports/framework/ReportJob.h"
#include "reports/framework/ReportRun.h"
#include "reports/qualitytracking/TrackingReport.h"

#include <QElapsedTimer>
#include <QFileInfo>
#include <QGuiApplication>
#include <QTemporaryDir>
#include <algorithm>
#include <cstdio>

// Builds one school with two exams, then runs six steps over it in rounds and keeps the
// milliseconds of every run in the step's own list, from which the last loop takes min and median.
// The steps share gDB, s and x, so anything that alters these between rounds alters what is
// compared.
int main(int argc, char *argv[])
{
    // Has to come before QGuiApplication, whose constructor loads the platform plugin. A platform
    // chosen by the caller is kept; an unset or empty variable gives offscreen, which needs no
    // display.
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM"))
        qputenv("QT_QPA_PLATFORM", "offscreen");
    QGuiApplication app(argc, argv);
    const int runs = benchmarkRuns(app.arguments(), 7);

    QTemporaryDir dir;
    SchoolPlan plan = benchmarkGrade();
    // Further down plan.exams[1] is taken as the exam to compare with. That is this one as long as
    // benchmarkGrade() brings exactly one exam of its own.
    plan.exams << qMakePair(QStringLiteral("下学期"), QStringLiteral("期末考"));
    const QString path = dir.filePath(QStringLiteral("bench.mdb"));
    generateSchool(path, plan);
    openAsAdministrator(path);
    // Without a WHERE, so the rows of both exams are marked.
    gDB.exec(QStringLiteral("UPDATE [tHSR] SET [blnTongji]=1"));

    RptSettings s = benchmarkReportSettings(plan);
    benchmarkA3Landscape(s, 23);
    s.subjects << QStringLiteral("总分");
    s.calcAgain = true;
    s.titleStyle.text = QStringLiteral("教学质量一览表");
    QualityTrackingExtras x;
    const float bounds[6][2] = {{90, 0}, {80, 89.9f}, {70, 79.9f}, {60, 69.9f}, {50, 59.9f}, {50, -2}};
    for (int i = 0; i < 6; ++i)
        x.segments[size_t(i)] = {bounds[i][0], bounds[i][1]};
    x.semesterEx = plan.exams[1].first;
    x.examTypeEx = plan.exams[1].second;

    const int rows = gDB.scalar(QStringLiteral("SELECT count(*) FROM tHSR")).toInt();
    std::printf("%d score rows of two exams, %d classes, %d subjects and 总分, six segments, 重新计算\n", rows,
                plan.classesPerGrade, int(plan.subjects.size()));

    enum Kind { Figures, Canvas, Document };
    struct Step {
        const char *name;
        TrackingForm form;
        Kind kind;
        std::vector<double> ms;
        // Size after the latest run; stays 0 for Figures, which writes no file.
        qint64 bytes = 0;
    };
    Step steps[] = {{"figures, cross", TrackingForm::Cross, Figures, {}, 0},
                    {"figures, segment", TrackingForm::Segment, Figures, {}, 0},
                    {"PDF, cross", TrackingForm::Cross, Canvas, {}, 0},
                    {"PDF, segment", TrackingForm::Segment, Canvas, {}, 0},
                    {".docx, cross", TrackingForm::Cross, Document, {}, 0},
                    {".docx, segment", TrackingForm::Segment, Document, {}, 0}};
    const int n = int(std::size(steps));
    for (int r = 0; r < runs; ++r) {
        for (int k = 0; k < n; ++k) {
            // Each round starts one step later: round 0 runs 0 to 5, round 1 runs 1, 2, 3, 4, 5,
            // 0. No step is thus tied to the first or last place of a round.
            Step &step = steps[(k + r) % n];
            // Made before the clock starts. The lambda holds x by reference and returns a copy, so
            // x must outlive the job.
            const ReportJob job = trackingJob(step.form, [&x] { return x; });
            const QString file = dir.filePath(step.kind == Document ? QStringLiteral("tracking.docx")
                                                                     : QStringLiteral("tracking.pdf"));
            QElapsedTimer t;
            t.start();
            if (step.kind == Figures) {
                Transaction unit(gDB);
                // Destroyed at the end of this block, so freeing the figures is timed, as is the
                // commit.
                const TrackingFigures f = trackingFigures(s, x, step.form);
                unit.commit();
            } else if (step.kind == Canvas) {
                ReportCanvas &canvas = rpt();
                canvas.setPrinterBins({});
                layoutReport(canvas, job, s, {});
                exportReport(canvas, CanvasFormat::Pdf, file);
                releaseRpt();
            } else {
                job.document(file, s, {});
                releaseRpt();
            }
            // Read before the file size is looked up, which is therefore not timed.
            step.ms.push_back(double(t.nsecsElapsed()) / 1e6);
            if (step.kind != Figures)
                step.bytes = QFileInfo(file).size();
        }
    }
    // min_element needs at least one time per step, so runs must be 1 or more. Sizes are cut to
    // whole KB: 2,047 bytes print as 1.
    for (const Step &step : steps)
        std::printf("  %-17s min %7.1f ms, median %7.1f ms (%lld KB)\n", step.name,
                    *std::min_element(step.ms.begin(), step.ms.end()), medianOf(step.ms), qlonglong(step.bytes / 1024));
    return 0;
}
