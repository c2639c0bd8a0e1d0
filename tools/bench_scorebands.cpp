// Times the total-score band report of the benchmark grade (3,000 students
// in 60 classes of 50, 9 subjects): all classes, 17 bands, "重新计算"
// ticked (the total worked out in memory), six names per class and for the
// grade, from its settings to a PDF file and to a .docx document; and the
// per-subject report of the same grade (9 subjects, ten band rows each:
// 5,400 counts) to both.
//
//   bench_scorebands [--runs N]
#include "BenchReports.h"
#include "SchoolGenerator.h"

#include "core/RankQueries.h"
#include "db/CreateDB.h"
#include "db/Globals.h"
#include "db/ScoreSchema.h"
#include "platform/canvas/ReportCanvas.h"
#include "platform/db/Database.h"
#include "reports/framework/ReportKinds.h"
#include "reports/framework/ReportPage.h"
#include "reports/framework/ReportRun.h"
#include "reports/scorebands/BandReport.h"

#include <QElapsedTimer>
#include <QFileInfo>
#include <QGuiApplication>
#include <QTemporaryDir>
#include <algorithm>
#include <cstdio>

namespace {

double median(std::vector<double> v)
{
    std::sort(v.begin(), v.end());
    return v.empty() ? 0 : v[v.size() / 2];
}

} // namespace

int main(int argc, char *argv[])
{
    qputenv("QT_QPA_PLATFORM", "offscreen");
    QGuiApplication app(argc, argv);
    const int runs = benchmarkRuns(app.arguments(), 7);

    QTemporaryDir dir;
    const SchoolPlan plan = openBenchmarkGrade(dir.filePath(QStringLiteral("bench.mdb")));

    RptSettings s = benchmarkReportSettings(plan);
    s.calcAgain = true;
    s.titleStyle.text = QStringLiteral("总分分数段分布一览表");
    s.footnoteStyle.text = QStringLiteral("说明:X分以上,指大于等于≥X分。X分以下,指小于<X分。");
    s.page.kind = 2;
    gDB.exec(QStringLiteral("UPDATE [tHSR] SET [blnTongji]=1"));

    BandSettings b;
    const float full = sumSubMaxs(s.schoolYear, s.gradeName, s.subjects);
    b.bands = BandList::ofSteps(full, full - 300, 20); // 17 columns

    EachSubSettings e;
    e.steps = BandList::ofSteps(100, 20, 10); // ten rows
    ReportJob bandsJob, eachJob;
    bandsJob.layout = [&b](ReportCanvas &c, const RptSettings &st, const Progress &p) { buildFenShuduanRpt(c, st, b, p); };
    eachJob.layout = [&e](ReportCanvas &c, const RptSettings &st, const Progress &p) { buildEachSubFenBuRpt(c, st, e, p); };

    auto toPdf = [&](const QString &file, const ReportJob &job) {
        ReportCanvas &r = rpt();
        RptSettings run = s;
        const PrintArea a = computePrintArea(run.page, run.headerHeight, run.footerHeight,
                                             r.PageHeader().Height + r.PageFooter().Height, 200);
        run.printWidth = a.printWidth;
        run.printHeight = a.printHeight;
        layoutReport(r, job, run, {});
        exportReport(r, CanvasFormat::Pdf, file);
        releaseRpt();
    };
    auto toDocx = [&](const QString &file) { writeFenShuduanWord(file, s, b, {}); };
    auto eachDocx = [&](const QString &file) { writeEachSubFenBuWord(file, s, e, {}); };

    struct Output {
        const char *name;
        std::function<void(const QString &)> make;
        QString file;
        std::vector<double> ms;
    };
    Output outputs[] = {
        {"PDF", [&](const QString &f) { toPdf(f, bandsJob); }, dir.filePath(QStringLiteral("bands.pdf")), {}},
        {".docx", toDocx, dir.filePath(QStringLiteral("bands.docx")), {}},
        {"27 PDF", [&](const QString &f) { toPdf(f, eachJob); }, dir.filePath(QStringLiteral("each.pdf")), {}},
        {"27 .docx", eachDocx, dir.filePath(QStringLiteral("each.docx")), {}}};
    constexpr int kOutputs = 4;
    for (int r = 0; r < runs; ++r)
        for (int k = 0; k < kOutputs; ++k) {
            Output &o = outputs[(k + r) % kOutputs];
            // A write before each run: the rows are read again.
            gDB.exec(QStringLiteral("UPDATE [tHSR] SET [blnTongji]=1 WHERE rowid=1"));
            QElapsedTimer t;
            t.start();
            o.make(o.file);
            o.ms.push_back(double(t.nsecsElapsed()) / 1e6);
        }
    std::printf("%d classes, %lld subjects; kind 2: 17 bands, recount, top 6; kind 27: ten rows each:\n",
                plan.classesPerGrade, qlonglong(s.subjects.size()));
    for (const Output &o : outputs)
        std::printf("  %-8s min %7.1f ms, median %7.1f ms (%lld bytes)\n", o.name,
                    *std::min_element(o.ms.begin(), o.ms.end()), median(o.ms), qlonglong(QFileInfo(o.file).size()));
    return 0;
}
