// The score tracking of the benchmark grade given four exams: ten classes
// (500 students, the 9 subjects with 总分, 班名 and 段名, "重新计算" ticked)
// as the two-exam and as the multi-exam sheet, each laid out and written
// to PDF; and the two-exam document of the whole grade (3,000 students).
// Target: each under two seconds. Prints min and median of each.
//
//   bench_scoretracking [--runs N]
#include "BenchReports.h"
#include "SchoolGenerator.h"

#include "db/Globals.h"
#include "db/ScoreSchema.h"
#include "platform/canvas/PageExporter.h"
#include "platform/canvas/ReportCanvas.h"
#include "platform/db/Database.h"
#include "reports/framework/ReportKinds.h"
#include "reports/scoretracking/ScoreTracking.h"

#include <QElapsedTimer>
#include <QFileInfo>
#include <QGuiApplication>
#include <QTemporaryDir>
#include <algorithm>
#include <cstdio>
#include <functional>

// Generates a grade with four exams, then times two tracking sheets and one document over it. One
// settings object is prepared for the whole grade and a copy is cut down to ten classes; one set
// of columns is likewise copied and given different comparison exams. In each round both sheets
// pass through the shared canvas, from layout to PDF, and the document is written after them. The
// medians at the end decide the yes or no on the target.
int main(int argc, char *argv[])
{
    // Has to come before the application object, which picks its platform plugin on construction.
    qputenv("QT_QPA_PLATFORM", "offscreen");
    QGuiApplication app(argc, argv);
    const int runs = benchmarkRuns(app.arguments(), 5);

    QTemporaryDir dir;
    SchoolPlan plan = benchmarkGrade();
    // The order matters, as the comparison exams are picked by index below: the two-exam case
    // takes entry 1, the multi-exam case entries 1 to 3. Entry 0 is in neither list, and it is the
    // exam whose students are counted in the printout.
    plan.exams = {{QStringLiteral("上学期"), QStringLiteral("期中考")},
                  {QStringLiteral("上学期"), QStringLiteral("第一次月考")},
                  {QStringLiteral("上学期"), QStringLiteral("期末考")},
                  {QStringLiteral("下学期"), QStringLiteral("期中考")}};
    const QString path = dir.filePath(QStringLiteral("bench.mdb"));
    generateSchool(path, plan);
    openAsAdministrator(path);
    // Without a WHERE this sets the flag on the rows of all four exams, not just the first.
    gDB.exec(QStringLiteral("UPDATE tHSR SET [blnTongji]=1"));

    // The whole grade for the document; ten classes for the sheets.
    RptSettings grade = benchmarkReportSettings(plan);
    grade.headerHeight = 1.5f;
    grade.footerHeight = 1.0f;
    grade.calcAgain = true;
    grade.titleStyle.text = QStringLiteral("成绩跟踪表");
    // Tabloid in landscape, as the dialogs open.
    grade.page.paperWidth = 43.18f;
    grade.page.paperHeight = 27.94f;
    grade.page.landscape = true;
    // The 3 is the left and right margin of 1.5 cm each, as passed to iniRptViewer below: 43.18 -
    // 3 leaves 40.18 cm, turned into twips, less 200.
    grade.printWidth = float((43.18 - 3) * TwipsPerCm - 200);
    // Top and bottom margins take 3 cm, and the header of 1.5 and footer of 1.0 another 2.5, so
    // 22.44 cm remain before the 200 twips come off.
    grade.printHeight = float((27.94 - 3 - 2.5) * TwipsPerCm - 200);
    // Copied only after paper, print area and title are set, so the sheets and the document share
    // them and differ just in their classes.
    RptSettings ten = grade;
    ten.classes.resize(10);
    ten.unselClasses.clear();
    // Keeps the unselected list in step with the shortened selection: with 60 classes it holds 11
    // to 60, fifty entries.
    for (int c = 11; c <= plan.classesPerGrade; ++c)
        ten.unselClasses << qint16(c);

    TrackingExtras x;
    // Makes 2 + 9 + 3 = 14 columns, the number printed at the end.
    x.list.selCols = QStringList{QStringLiteral("编号"), QStringLiteral("姓名")} + plan.subjects
                     + QStringList{QStringLiteral("总分"), QStringLiteral("班名"), QStringLiteral("段名")};
    x.list.clsScope = QStringLiteral("全年段");
    x.list.colsPerPage = 2;
    TrackingExtras two = x;
    two.others = {{plan.exams[1].first, plan.exams[1].second}};
    TrackingExtras more = x;
    for (int e = 1; e <= 3; ++e)
        more.others << TrackedExam{plan.exams[e].first, plan.exams[e].second};

    // The three vectors grow together, one entry per run, and whole is the sum of the other two.
    // extras only points at two or more, which must therefore outlive the sheets.
    struct Sheet {
        const char *name;
        int kind;
        const TrackingExtras *extras;
        std::function<void(ReportCanvas &, const RptSettings &, const TrackingExtras &, const Progress &)> build;
        std::vector<double> layout, pdf, whole;
        int controls = 0;
    };
    Sheet sheets[] = {{"two-exam sheet", 19, &two, buildTwoTestGenZongRpt, {}, {}, {}, 0},
                      {"multi-exam sheet", 20, &more, buildMoreTestGenZongRpt, {}, {}, {}, 0}};
    std::vector<double> document;
    const QString pdfFile = dir.filePath(QStringLiteral("sheet.pdf"));
    const QString docFile = dir.filePath(QStringLiteral("tracking.docx"));
    for (int r = 0; r < runs; ++r) {
        for (Sheet &sheet : sheets) {
            ReportCanvas &canvas = rpt();
            canvas.setPrinterBins({});
            iniRptViewer(canvas, {.kind = sheet.kind, .caption = {}, .paperWidth = 43.18f, .paperHeight = 27.94f, .leftMargin = 1.5f,
                                  .rightMargin = 1.5f, .topMargin = 1.5f, .bottomMargin = 1.5f, .orientation = 2,
                                  .landscape = false, .paperCode = 3, .bin = 7});
            // Started after the canvas is set up, so the first figure covers just the build and
            // the making of the pages.
            QElapsedTimer t;
            t.start();
            sheet.build(canvas, ten, *sheet.extras, {});
            const CanvasPages &made = canvas.run();
            sheet.layout.push_back(msSince(t));
            // Read between taking the layout time and restarting the timer, so it counts towards
            // neither figure, and before releaseRpt() lets the canvas go.
            sheet.controls = canvas.Detail().count();
            t.restart();
            // made is bound to what canvas.run() returned, so the export has to finish before the
            // canvas is released.
            exportPages(made, CanvasFormat::Pdf, pdfFile);
            sheet.pdf.push_back(msSince(t));
            sheet.whole.push_back(sheet.layout.back() + sheet.pdf.back());
            releaseRpt();
        }
        QElapsedTimer t;
        t.start();
        // Takes grade, not ten, so this time is for all classes and can't be compared directly
        // with the sheets.
        writeTwoTestGenZongWord(docFile, grade, two, {});
        document.push_back(msSince(t));
    }

    std::printf("sheets: %d students of ten classes, %lld columns, %d and %d detail controls\n",
                gDB.scalar(QStringLiteral("SELECT count(*) FROM tHSR WHERE cls<=10 AND xueqi='上学期' AND "
                                          "testt='期中考'"))
                    .toInt(),
                qlonglong(x.list.selCols.size()), sheets[0].controls, sheets[1].controls);
    std::printf("document: %d students, %lld bytes\n",
                gDB.scalar(QStringLiteral("SELECT count(*) FROM tHSR WHERE xueqi='上学期' AND testt='期中考'")).toInt(),
                qlonglong(QFileInfo(docFile).size()));
    auto line = [](const QString &name, const std::vector<double> &v) {
        std::printf("%-40s min %7.1f ms   median %7.1f ms\n", name.toUtf8().constData(), timingMinimum(v), medianOf(v));
    };
    // The document and both sheets must each pass; one slow median is enough for a no. Medians of
    // 1,900, 1,500 and 2,100 ms give no, and so does exactly 2,000.
    bool fast = medianOf(document) < 2000;
    for (const Sheet &sheet : sheets) {
        line(QString::fromUtf8(sheet.name) + QStringLiteral(", recompute and layout"), sheet.layout);
        line(QString::fromUtf8(sheet.name) + QStringLiteral(", PDF written"), sheet.pdf);
        line(QString::fromUtf8(sheet.name) + QStringLiteral(", whole"), sheet.whole);
        fast = fast && medianOf(sheet.whole) < 2000;
    }
    line(QStringLiteral("two-exam document, recompute included"), document);
    // The verdict is only printed: the exit code stays 0 when the target is missed.
    std::printf("each under two seconds: %s\n", fast ? "yes" : "no");
    return 0;
}
