// Times the head-teacher and subject-teacher evaluation of the benchmark
// grade (3,000 students in 60 classes of 50, 9 subjects and 总分, six
// segments, "重新计算" ticked, so 总分 is a working total) from its settings
// to a PDF and to a .docx, in both counting forms: the working total, every
// figure, the evaluation in its scratch rows, the layout and the file.
// Prints min and median of each form and output.
//
//   bench_headteacher_eval [--runs N] [--keep FOLDER]
//
// --keep copies the last PDF and documents of each form into FOLDER, for a
// look at what was timed.
#include "BenchReports.h"

#include "db/Globals.h"
#include "db/ScoreSchema.h"
#include "platform/canvas/PageExporter.h"
#include "platform/canvas/ReportCanvas.h"
#include "platform/db/Database.h"
#include "reports/framework/EvaluationFormula.h"
#include "reports/framework/ReportPage.h"
#include "reports/framework/ReportRun.h"
#include "reports/headteacher_eval/EvalJob.h"

#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QFileInfo>
#include <QGuiApplication>
#include <QTemporaryDir>
#include <algorithm>
#include <cstdio>

namespace {

double median(std::vector<double> v)
{
    std::sort(v.begin(), v.end());
    return v[v.size() / 2];
}

} // namespace

int main(int argc, char *argv[])
{
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM"))
        qputenv("QT_QPA_PLATFORM", "offscreen");
    QGuiApplication app(argc, argv);
    int runs = 7;
    QString keep;
    const QStringList args = app.arguments();
    for (int i = 1; i + 1 < args.size(); i += 2) {
        if (args[i] == QLatin1String("--runs"))
            runs = std::max(1, args[i + 1].toInt());
        else if (args[i] == QLatin1String("--keep"))
            keep = args[i + 1];
    }

    QTemporaryDir dir;
    const SchoolPlan plan = benchmarkGrade();
    const QString path = dir.filePath(QStringLiteral("bench.mdb"));
    generateSchool(path, plan);
    gDB.open(path, ScoreSchema::dbPassword());
    gDB.exec(QStringLiteral("UPDATE [tHSR] SET [blnTongji]=1"));

    // A3 landscape, 1.5 cm margins, as a grade of sixty classes is printed.
    RptSettings s = benchmarkReportSettings(plan);
    s.page.kind = 12;
    s.page.paperWidth = 42.0f;
    s.page.paperHeight = 29.7f;
    s.page.orientation = 2;
    s.page.landscape = true;
    s.page.paperCode = 8;
    s.headerHeight = 1.5f;
    s.footerHeight = 1.5f;
    const PrintArea area = computePrintArea(s.page, s.headerHeight, s.footerHeight, 15, 200);
    s.printWidth = area.printWidth;
    s.printHeight = area.printHeight;
    s.subjects << QStringLiteral("总分");
    s.calcAgain = true;
    s.titleStyle.text = QStringLiteral("班主任及科任教师教学评估表");
    EvalOptions o;
    o.rows = evaluation::defaultRows();
    const float bounds[6][2] = {{90, 0}, {80, 89}, {70, 79}, {60, 69}, {50, 59}, {50, -2}};
    for (int i = 0; i < 6; ++i)
        o.extras.segments[size_t(i)] = {bounds[i][0], bounds[i][1]};

    const int rows = gDB.scalar(QStringLiteral("SELECT count(*) FROM tHSR")).toInt();
    std::printf("%d students in %d classes, %d subjects and 总分, six segments, 重新计算\n", rows,
                plan.classesPerGrade, int(plan.subjects.size()));

    struct Form {
        const char *name;
        EvalForm form;
        bool document;
        std::vector<double> ms;
        qint64 bytes = 0;
    };
    Form forms[] = {{"cross", EvalForm::Cross, false, {}, 0},
                    {"segment", EvalForm::Segment, false, {}, 0},
                    {"cross", EvalForm::Cross, true, {}, 0},
                    {"segment", EvalForm::Segment, true, {}, 0}};
    for (int r = 0; r < runs; ++r) {
        for (int k = 0; k < 4; ++k) {
            Form &f = forms[(k + r) % 4];
            EvalOptions fo = o;
            fo.form = f.form;
            const ReportJob job = headTeacherEvaluationJob([fo] { return fo; });
            const QString file = dir.filePath(f.document ? QStringLiteral("eval.docx") : QStringLiteral("eval.pdf"));
            QElapsedTimer t;
            t.start();
            if (f.document) {
                job.document(file, s, {});
            } else {
                ReportCanvas &canvas = rpt();
                canvas.setPrinterBins({});
                layoutReport(canvas, job, s, {});
                exportReport(canvas, CanvasFormat::Pdf, file);
                releaseRpt();
            }
            f.ms.push_back(double(t.nsecsElapsed()) / 1e6);
            f.bytes = QFileInfo(file).size();
            if (!keep.isEmpty()) {
                const QString kept = QDir(keep).filePath(QLatin1String(f.name) + QLatin1Char('.')
                                                         + QFileInfo(file).suffix());
                QFile::remove(kept);
                QFile::copy(file, kept);
            }
        }
    }
    for (const Form &f : forms)
        std::printf("  %-8s min %7.1f ms, median %7.1f ms (%s of %lld KB)\n", f.name,
                    *std::min_element(f.ms.begin(), f.ms.end()), median(f.ms), f.document ? ".docx" : "PDF",
                    qlonglong(f.bytes / 1024));
    return 0;
}
