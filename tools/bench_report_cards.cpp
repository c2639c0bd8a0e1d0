// Times the report cards of the benchmark grade (3,000 students in 60
// classes of 50, 9 subjects) given four exams: the single-exam cards with
// "重新计算" to PDF, the rebuild of the card table MoreSR over the four
// exams with "重新计算", and the multi-exam cards from the filled table to
// PDF.
//
//   bench_report_cards [--runs N] [--out DIR]   (--out keeps the files there)
#include "BenchReports.h"
#include "SchoolGenerator.h"

#include "db/Globals.h"
#include "db/ScoreSchema.h"
#include "platform/canvas/ReportCanvas.h"
#include "platform/db/Database.h"
#include "reports/cards/CardLayouts.h"
#include "reports/framework/ReportPage.h"
#include "reports/framework/ReportRun.h"

#include <QDir>
#include <QElapsedTimer>
#include <QFileInfo>
#include <QGuiApplication>
#include <QTemporaryDir>
#include <algorithm>
#include <cstdio>

// Runs three steps in the same order in each round: cards for one exam, the refill of MoreSR, and
// the cards that depend on that refill. Each step is a closure returning its page count, measured
// in wall and CPU time, with the summary printed after the last round. The requests are built once
// and captured by reference, so they must outlive the rounds.
int main(int argc, char *argv[])
{
    // Must precede the application object, which loads the platform plugin; offscreen needs no
    // display.
    qputenv("QT_QPA_PLATFORM", "offscreen");
    QGuiApplication app(argc, argv);
    const int runs = benchmarkRuns(app.arguments(), 5);
    const QString out = benchmarkOut(app.arguments());

    QTemporaryDir temp;
    const QDir dir(out.isEmpty() ? temp.path() : out);
    // The plan has to hold at least four exams, as indexes 0 to 3 are read below.
    const SchoolPlan plan = fourExamPlan();
    const QString path = dir.filePath(QStringLiteral("bench.mdb"));
    generateSchool(path, plan);
    openAsAdministrator(path);

    RptSettings s = benchmarkReportSettings(plan);
    // Replaces the exam chosen by the shared settings with the plan's fourth one, the exam of the
    // single cards.
    s.semester = plan.exams[3].first;
    s.examType = plan.exams[3].second;
    s.titleStyle.text = QStringLiteral("成绩报送单");

    CardExams exams;
    // Filled before the requests below, because both fill and more are initialised from exams.
    for (int c = 0; c < 4; ++c)
        exams[size_t(c)] = {plan.exams[c].first, plan.exams[c].second};
    const SinScoreExtras sin{-1, true, plan.subjects, s.classes, {0}};
    const MoreSrRequest fill{s.schoolYear, s.gradeName, exams, true, s.classes, {0}, plan.subjects};
    const MoreScoreExtras more{-1, plan.subjects, {0}, exams};

    struct Output {
        QString name;
        std::function<int(const QString &)> make;
        QString file;
        std::vector<double> ms;
        int pages = 0;
        // Last and with its own default, so the lists below can stop after ms and leave pages at 0
        // and cpu empty.
        std::vector<double> cpu = {};
    };
    std::vector<Output> outputs = {
        {QStringLiteral("single cards PDF"),
         [&](const QString &f) {
             return reportToPdf(24, s, [&](ReportCanvas &c, const RptSettings &st, const Progress &p) { buildSinScoreRpt(c, st, sin, p); }, f);
         },
         dir.filePath(QStringLiteral("single.pdf")), {}},
        {QStringLiteral("fillMoreSr"),
         [&](const QString &) {
             fillMoreSr(fill, {});
             // The refill makes no pages and has no file, so its summary line shows 0 pages and 0
             // bytes.
             return 0;
         },
         QString(), {}},
        {QStringLiteral("multi cards PDF"),
         [&](const QString &f) {
             return reportToPdf(26, s, [&](ReportCanvas &c, const RptSettings &st, const Progress &p) { buildMoreScoreRpt(c, st, more, p); }, f);
         },
         dir.filePath(QStringLiteral("multi.pdf")), {}},
    };
    // The order is not rotated: the multi-exam cards need MoreSR filled, and in the first round
    // only the step before them does that.
    for (int r = 0; r < runs; ++r)
        for (Output &o : outputs) {
            // A write before each run: the rows are read again.
            gDB.exec(QStringLiteral("UPDATE [tHSR] SET [blnTongji]=1 WHERE rowid=1"));
            // Started after the update, so that write is left out of the measured time.
            QElapsedTimer t;
            t.start();
            const double cpu = cpuMs();
            o.pages = o.make(o.file);
            o.ms.push_back(double(t.nsecsElapsed()) / 1e6);
            o.cpu.push_back(cpuMs() - cpu);
        }
    // Counted once after the last round, outside the timing.
    const qint64 rows = gDB.scalar(QStringLiteral("SELECT COUNT(*) FROM [MoreSR]")).toLongLong();
    std::printf("%d classes, %lld subjects, four exams, %d runs (MoreSR %lld rows):\n", plan.classesPerGrade,
                qlonglong(plan.subjects.size()), runs, rows);
    // min_element is dereferenced, so at least one run is required; pages and file size are those
    // of the last run.
    for (const Output &o : outputs)
        std::printf("  %-17s min %7.1f ms, median %7.1f ms, cpu median %7.1f ms (%d pages, %lld bytes)\n",
                    qPrintable(o.name), *std::min_element(o.ms.begin(), o.ms.end()), medianOf(o.ms), medianOf(o.cpu),
                    o.pages, qlonglong(o.file.isEmpty() ? 0 : QFileInfo(o.file).size()));
    return 0;
}
