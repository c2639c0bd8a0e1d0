// Times the teaching-quality overview of the benchmark grade (3,000 students
// in 60 classes of 50, 9 subjects and 总分, six segments, "重新计算" ticked)
// from its settings to a PDF, in both counting forms: the failed-subject
// counts stored again, the working total, every figure, the layout and the
// PDF; and the same to a .docx as "Word报表" writes it (recount, working
// total, every figure, the table, the saved file). Prints min and median of
// each form and output.
//
//   bench_overview [--runs N]
#include "BenchReports.h"

#include "db/Globals.h"
#include "db/ScoreSchema.h"
#include "platform/canvas/PageExporter.h"
#include "platform/canvas/ReportCanvas.h"
#include "platform/db/Database.h"
#include "reports/framework/ReportRun.h"
#include "reports/quality/QualityJob.h"
#include "reports/quality_docs/OverviewDocument.h"

#include <QElapsedTimer>
#include <QFileInfo>
#include <QGuiApplication>
#include <QTemporaryDir>
#include <algorithm>
#include <cstdio>

int main(int argc, char *argv[])
{
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM"))
        qputenv("QT_QPA_PLATFORM", "offscreen");
    QGuiApplication app(argc, argv);
    const int runs = benchmarkRuns(app.arguments(), 7);

    QTemporaryDir dir;
    const SchoolPlan plan = openBenchmarkGrade(dir.filePath(QStringLiteral("bench.mdb")));
    gDB.exec(QStringLiteral("UPDATE [tHSR] SET [blnTongji]=1"));
    installOverviewDocumentWriters();

    RptSettings s = benchmarkReportSettings(plan);
    benchmarkA3Landscape(s, 1);
    s.subjects << QStringLiteral("总分");
    s.calcAgain = true;
    s.titleStyle.text = QStringLiteral("教学质量一览表");
    QualityExtras x;
    const float bounds[6][2] = {{90, 0}, {80, 89.9f}, {70, 79.9f}, {60, 69.9f}, {50, 59.9f}, {50, -2}};
    for (int i = 0; i < 6; ++i)
        x.segments[size_t(i)] = {bounds[i][0], bounds[i][1]};

    const int rows = gDB.scalar(QStringLiteral("SELECT count(*) FROM tHSR")).toInt();
    std::printf("%d students in %d classes, %d subjects and 总分, six segments, 重新计算\n", rows,
                plan.classesPerGrade, int(plan.subjects.size()));

    struct Form {
        const char *name;
        OverviewForm form;
        bool document;
        std::vector<double> ms;
        qint64 bytes = 0;
    };
    Form forms[] = {{"cross", OverviewForm::Cross, false, {}, 0},
                    {"segment", OverviewForm::Segment, false, {}, 0},
                    {"cross", OverviewForm::Cross, true, {}, 0},
                    {"segment", OverviewForm::Segment, true, {}, 0}};
    for (int r = 0; r < runs; ++r) {
        for (int k = 0; k < 4; ++k) {
            Form &f = forms[(k + r) % 4];
            const QString file = dir.filePath(f.document ? QStringLiteral("overview.docx") : QStringLiteral("overview.pdf"));
            QElapsedTimer t;
            t.start();
            if (f.document) {
                writeOverviewDocument(f.form, file, s, x, {});
            } else {
                ReportCanvas &canvas = rpt();
                canvas.setPrinterBins({});
                layoutReport(canvas, overviewJob(f.form, [&x] { return x; }), s, {});
                exportReport(canvas, CanvasFormat::Pdf, file);
                releaseRpt();
            }
            f.ms.push_back(double(t.nsecsElapsed()) / 1e6);
            f.bytes = QFileInfo(file).size();
        }
    }
    for (const Form &f : forms)
        std::printf("  %-8s min %7.1f ms, median %7.1f ms (%s of %lld KB)\n", f.name,
                    *std::min_element(f.ms.begin(), f.ms.end()), medianOf(f.ms), f.document ? ".docx" : "PDF",
                    qlonglong(f.bytes / 1024));
    return 0;
}
