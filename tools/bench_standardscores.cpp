// The detail sheet with standard scores of ten classes of the benchmark
// grade (500 students, the 9 subjects and 总分, in two blocks) laid out
// on the canvas, its page made and written to PDF; and the score detail
// document of the whole grade (3,000 students, 14 columns) written as
// .docx. Target: each under two seconds. Prints min and median of each.
//
//   bench_standardscores [--runs N]
#include "BenchReports.h"
#include "SchoolGenerator.h"

#include "db/CreateDB.h"
#include "db/Globals.h"
#include "db/ScoreSchema.h"
#include "platform/canvas/PageExporter.h"
#include "platform/canvas/ReportCanvas.h"
#include "platform/db/Database.h"
#include "reports/framework/ReportKinds.h"
#include "reports/scoredetail/StandardScores.h"

#include <QElapsedTimer>
#include <QFileInfo>
#include <QGuiApplication>
#include <QTemporaryDir>
#include <algorithm>
#include <cstdio>

namespace {

// Takes its own copy, so sorting leaves the caller's run order alone. An even count gives the
// upper of the two middle values: 1, 2, 3, 4 yields v[2] = 3.
double median(std::vector<double> v)
{
    std::sort(v.begin(), v.end());
    return v.empty() ? 0 : v[v.size() / 2];
}

// The empty case is answered first, because min_element would then return end(), which must not be
// dereferenced.
double minimum(const std::vector<double> &v)
{
    return v.empty() ? 0 : *std::min_element(v.begin(), v.end());
}

} // namespace

int main(int argc, char *argv[])
{
    // Has to come before the application object, whose constructor picks the platform plugin; with
    // "offscreen" no display is needed.
    qputenv("QT_QPA_PLATFORM", "offscreen");
    QGuiApplication app(argc, argv);
    const int runs = benchmarkRuns(app.arguments(), 5);

    QTemporaryDir dir;
    const SchoolPlan plan = openBenchmarkGrade(dir.filePath(QStringLiteral("bench.mdb")));

    RptSettings s = benchmarkReportSettings(plan);
    // Printable area in twips: 36.8 cm of paper less two side margins of 1.5 cm, and 26 cm less 3
    // cm of margins and the 2.5 cm of header (1.5) and footer (1.0) set below. Change these
    // together with the page set up in the run loop.
    s.printWidth = float(36.8 - 3) * float(TwipsPerCm) - 200;
    s.printHeight = float(26 - 3 - 2.5) * float(TwipsPerCm) - 200;
    s.headerHeight = 1.5f;
    s.footerHeight = 1.0f;
    s.calcAgain = false;
    s.titleStyle.text = QStringLiteral("成绩明细表");
    s.page.paperWidth = 36.8f;
    s.page.paperHeight = 26.0f;
    s.page.landscape = true;
    gDB.exec(QStringLiteral("UPDATE tHSR SET [blnTongji]=1"));

    // Ten classes: the other fifty are left out of the sheet and its means.
    RptSettings ten = s;
    // classes and unselClasses must stay complementary: 1 to 10 here, 11 up to classesPerGrade
    // below. s itself keeps the whole grade for the document.
    ten.classes.resize(10);
    ten.unselClasses.clear();
    for (int c = 11; c <= plan.classesPerGrade; ++c)
        ten.unselClasses << qint16(c);
    ScoreListExtras sheet;
    sheet.selCols = QStringList{QStringLiteral("编号"), QStringLiteral("姓名")} + plan.subjects
                    + QStringList{QStringLiteral("总分")};
    sheet.clsScope = QStringLiteral("全年段");
    sheet.colsPerPage = 2;
    const StandardScoreDef def;

    ScoreListExtras list;
    list.selCols = QStringList{QStringLiteral("编号"), QStringLiteral("姓名"), QStringLiteral("班级")} + plan.subjects
                   + QStringList{QStringLiteral("总分"), QStringLiteral("段名")};
    list.clsScope = QStringLiteral("全年段");

    std::vector<double> layout, pdf, sheetWhole, document;
    int labels = 0;
    const QString pdfFile = dir.filePath(QStringLiteral("sheet.pdf"));
    const QString docFile = dir.filePath(QStringLiteral("list.docx"));
    for (int r = 0; r < runs; ++r) {
        // Fetched anew in each run, since releaseRpt() ends the previous one.
        ReportCanvas &canvas = rpt();
        canvas.setPrinterBins({});
        // Page set-up comes before the timer starts, so it is in none of the figures.
        iniRptViewer(canvas, {.kind = 18, .caption = {}, .paperWidth = 36.8f, .paperHeight = 26.0f, .leftMargin = 1.5f,
                              .rightMargin = 1.5f, .topMargin = 1.5f, .bottomMargin = 1.5f, .orientation = 2,
                              .landscape = false, .paperCode = 8, .bin = 7});
        QElapsedTimer t;
        t.start();
        buildStandardScoresRpt(canvas, ten, sheet, def, {});
        // made is a reference to the canvas's pages, so the export has to be finished before
        // releaseRpt().
        const CanvasPages &made = canvas.run();
        layout.push_back(double(t.nsecsElapsed()) / 1e6);
        labels = canvas.Detail().count();
        t.restart();
        exportPages(made, CanvasFormat::Pdf, pdfFile);
        pdf.push_back(double(t.nsecsElapsed()) / 1e6);
        // Adds the two timed parts; reading the control count between them is left out by the
        // restart.
        sheetWhole.push_back(layout.back() + pdf.back());
        releaseRpt();

        t.restart();
        // Takes s, not ten: this document covers all classes.
        writeScoresWord(docFile, s, list, {});
        document.push_back(double(t.nsecsElapsed()) / 1e6);
    }
    const int students = gDB.scalar(QStringLiteral("SELECT count(*) FROM tHSR WHERE cls<=10")).toInt();
    std::printf("sheet: %d students, %d detail controls, PDF of %lld bytes\n", students, labels,
                qlonglong(QFileInfo(pdfFile).size()));
    std::printf("document: %d students, %lld columns, %lld bytes\n",
                gDB.scalar(QStringLiteral("SELECT count(*) FROM tHSR")).toInt(), qlonglong(list.selCols.size()),
                qlonglong(QFileInfo(docFile).size()));
    auto line = [](const char *name, const std::vector<double> &v) {
        std::printf("%-30s min %7.1f ms   median %7.1f ms\n", name, minimum(v), median(v));
    };
    line("sheet layout and page", layout);
    line("sheet PDF written", pdf);
    line("sheet whole", sheetWhole);
    line("score detail document", document);
    // Judged on medians, so one slow run does not turn the answer; the exit code is 0 either way.
    std::printf("each under two seconds: %s\n",
                median(sheetWhole) < 2000 && median(document) < 2000 ? "yes" : "no");
    return 0;
}
