// Times the evaluation reports of the benchmark grade (3,000 students in 60
// classes of 50, each class with teachers of its own, 9 subjects, six
// segments): the teacher evaluation table from its settings to a PDF (the
// default teacher names, every figure, the evaluation run, the layout and
// the PDF) and the same as a .docx; the head-teacher evaluation with 总分
// as a block and "重新计算" (so 总分 is a working total of the subjects), in
// both counting forms, to a PDF and to a .docx (every figure, the evaluation
// run, the layout or the table, the file). Prints min and median of each
// output.
//
//   bench_evaluation [--runs N]
#include "BenchReports.h"

#include "platform/canvas/PageExporter.h"
#include "platform/canvas/ReportCanvas.h"
#include "reports/framework/EvaluationFormula.h"
#include "reports/framework/ReportPage.h"
#include "reports/framework/ReportRun.h"
#include "reports/teacher_eval/TeacherEvalReport.h"
#include "reports/headteacher_eval/EvalJob.h"

#include <QElapsedTimer>
#include <QFileInfo>
#include <QGuiApplication>
#include <QTemporaryDir>
#include <algorithm>
#include <cstdio>
#include <functional>

namespace {

// One output of one report: writes the file it is given.
struct Output {
    const char *name;
    std::function<void(const QString &file)> write;
    const char *suffix;
    std::vector<double> ms;
    qint64 bytes = 0;
};

} // namespace

int main(int argc, char *argv[])
{
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM"))
        qputenv("QT_QPA_PLATFORM", "offscreen");
    QGuiApplication app(argc, argv);
    const int runs = benchmarkRuns(app.arguments());
    QTemporaryDir dir;
    const SchoolPlan plan = openBenchmarkGrade(dir.filePath(QStringLiteral("bench.mdb")));
    gDB.exec(QStringLiteral("UPDATE [tHSR] SET [blnTongji]=1"));

    // A3 landscape, 1.5 cm margins.
    RptSettings s = benchmarkReportSettings(plan);
    s.page.kind = 11;
    s.page.paperWidth = 42.0f;
    s.page.paperHeight = 29.7f;
    s.page.orientation = 2;
    s.page.landscape = true;
    s.page.paperCode = 8;
    const PrintArea area = computePrintArea(s.page, s.headerHeight, s.footerHeight, 15, 200);
    s.printWidth = area.printWidth;
    s.printHeight = area.printHeight;
    s.titleStyle.text = QStringLiteral("教师教学质量评估表");

    TeacherEvalOptions o;
    const float bounds[6][2] = {{90, 0}, {80, 89.9f}, {70, 79.9f}, {60, 69.9f}, {50, 59.9f}, {50, -2}};
    for (int i = 0; i < 6; ++i)
        o.segments[size_t(i)] = {bounds[i][0], bounds[i][1]};
    o.rows = evaluation::defaultRows();

    const int rows = gDB.scalar(QStringLiteral("SELECT count(*) FROM tHSR")).toInt();
    std::printf("%d students in %d classes, %d subjects, six segments\n", rows, plan.classesPerGrade,
                int(plan.subjects.size()));

    std::vector<Output> outputs = {
        {"teacher evaluation",
         [&](const QString &file) {
             ReportCanvas &canvas = rpt();
             canvas.setPrinterBins({});
             ReportJob job;
             job.layout = [&o](ReportCanvas &r, const RptSettings &rs, const Progress &p) {
                 buildJiaoShiPingGuRpt(r, rs, o, p);
             };
             layoutReport(canvas, job, s, {});
             exportReport(canvas, CanvasFormat::Pdf, file);
             releaseRpt();
         },
         "pdf", {}, 0},
        {"teacher evaluation", [&](const QString &file) { writeJiaoShiPingGuWord(file, s, o, {}); }, "docx", {}, 0},
    };

    // The head-teacher evaluation: 总分 last, recomputed in memory.
    RptSettings h = s;
    h.page.kind = 12;
    h.subjects << QStringLiteral("总分");
    h.calcAgain = true;
    h.titleStyle.text = QStringLiteral("班主任及科任教师教学评估表");
    auto headTeacherJob = [](EvalForm form) {
        EvalOptions e;
        e.form = form;
        e.rows = evaluation::defaultRows();
        const float ends[6][2] = {{90, 0}, {80, 89}, {70, 79}, {60, 69}, {50, 59}, {50, -2}};
        for (int i = 0; i < 6; ++i)
            e.extras.segments[size_t(i)] = {ends[i][0], ends[i][1]};
        return headTeacherEvaluationJob([e] { return e; });
    };
    for (const auto &[name, form] : {std::pair{"head teacher cross", EvalForm::Cross},
                                     std::pair{"head teacher segment", EvalForm::Segment}}) {
        const ReportJob job = headTeacherJob(form);
        outputs.push_back({name,
                           [&h, job](const QString &file) {
                               ReportCanvas &canvas = rpt();
                               canvas.setPrinterBins({});
                               layoutReport(canvas, job, h, {});
                               exportReport(canvas, CanvasFormat::Pdf, file);
                               releaseRpt();
                           },
                           "pdf", {}, 0});
        outputs.push_back({name, [&h, job](const QString &file) { job.document(file, h, {}); }, "docx", {}, 0});
    }

    for (int r = 0; r < runs; ++r) {
        for (size_t k = 0; k < outputs.size(); ++k) {
            Output &out = outputs[(k + size_t(r)) % outputs.size()];
            const QString file = dir.filePath(QStringLiteral("evaluation.") + QLatin1String(out.suffix));
            QElapsedTimer t;
            t.start();
            out.write(file);
            out.ms.push_back(double(t.nsecsElapsed()) / 1e6);
            out.bytes = QFileInfo(file).size();
        }
    }
    for (const Output &out : outputs)
        std::printf("  %-20s %-5s min %7.1f ms, median %7.1f ms (%lld KB)\n", out.name, out.suffix,
                    *std::min_element(out.ms.begin(), out.ms.end()), medianOf(out.ms), qlonglong(out.bytes / 1024));
    return 0;
}
