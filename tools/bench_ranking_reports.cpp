// Times the ranking reports of the benchmark grade (3,000 students in 60
// classes of 50, 9 subjects), each from its settings to a PDF file and to a
// .docx document: the top-N with four limits and "重新计算", the both-ends
// 10 and 10 over the grade, the rank bands 1 to 500 by 10 of the total
// (recounted) and of one subject.
//
//   bench_ranking_reports [--runs N] [--out DIR]   (--out keeps the files there)
#include "BenchReports.h"
#include "SchoolGenerator.h"

#include "db/CreateDB.h"
#include "db/Globals.h"
#include "db/ScoreSchema.h"
#include "platform/canvas/ReportCanvas.h"
#include "platform/db/Database.h"
#include "reports/framework/ReportPage.h"
#include "reports/framework/ReportRun.h"
#include "reports/ranking/RankingReport.h"

#include <QDir>
#include <QElapsedTimer>
#include <QFileInfo>
#include <QGuiApplication>
#include <QTemporaryDir>
#include <algorithm>
#include <cstdio>

// Describes eight outputs over one opened school database, each as a label, a closure and a target
// file, and leaves running them to runBenchOutputs. The closures capture the settings and the
// per-report requests by reference, so those locals must stay alive and unchanged until that call
// returns. The database has to be open before the flag update, which goes through the global gDB
// and touches every row of tHSR.
int main(int argc, char *argv[])
{
    // Qt picks its platform plugin while the application object is constructed, so this has to
    // come first; it also replaces a value already set in the environment.
    qputenv("QT_QPA_PLATFORM", "offscreen");
    QGuiApplication app(argc, argv);
    const int runs = benchmarkRuns(app.arguments(), 5);
    const QString out = benchmarkOut(app.arguments());
    QTemporaryDir temp;
    const QDir dir(out.isEmpty() ? temp.path() : out);
    // The database shares the folder with the reports, so --out keeps bench.mdb as well.
    const SchoolPlan plan = openBenchmarkGrade(dir.filePath(QStringLiteral("bench.mdb")));

    RptSettings s = benchmarkReportSettings(plan);
    s.calcAgain = true;
    s.titleStyle.text = QStringLiteral("排名报表");
    gDB.exec(QStringLiteral("UPDATE [tHSR] SET [blnTongji]=1"));

    const TopNSettings topN{{30, 80, 120, 200}, RankStyle::Competition};
    const BothEndsSettings ends{10, 10, 0, RankStyle::Competition};
    // Ranks 1 to 500 in steps of 10 make 50 bands, from 1-10 up to 491-500.
    const RankBandSettings total{1, 500, 10, RankStyle::Competition, false};
    // Copied only after calcAgain and the title are set, so the single-subject report inherits
    // both; a later change to s would not reach it.
    RptSettings one = s;
    one.subjects = QStringList(plan.subjects.first());
    const RankBandSettings single{1, 500, 10, RankStyle::Competition, true};

    std::vector<BenchOutput> outputs = {
        {QStringLiteral("top-N PDF"),
         [&](const QString &f) {
             // The callback's parameters leave no room for topN, so the inner lambda adds it; the
             // builder takes its settings from st, which reportToPdf hands over, and not from s.
             reportToPdf(6, s, [&](ReportCanvas &c, const RptSettings &st, const Progress &p) { buildZFQianNRpt(c, st, topN, p); }, f);
         },
         dir.filePath(QStringLiteral("topn.pdf"))},
        {QStringLiteral("top-N .docx"), [&](const QString &f) { writeZFQianNWord(f, s, topN, {}); },
         dir.filePath(QStringLiteral("topn.docx"))},
        {QStringLiteral("ends PDF"),
         [&](const QString &f) {
             reportToPdf(28, s, [&](ReportCanvas &c, const RptSettings &st, const Progress &p) { buildLiangDuanFBRpt(c, st, ends, p); }, f);
         },
         dir.filePath(QStringLiteral("ends.pdf"))},
        {QStringLiteral("ends .docx"), [&](const QString &f) { writeLiangDuanFBWord(f, s, ends, {}); },
         dir.filePath(QStringLiteral("ends.docx"))},
        {QStringLiteral("bands PDF"),
         [&](const QString &f) {
             reportToPdf(29, s, [&](ReportCanvas &c, const RptSettings &st, const Progress &p) { buildMingciDetailRpt(c, st, total, p); }, f);
         },
         dir.filePath(QStringLiteral("bands.pdf"))},
        {QStringLiteral("bands .docx"), [&](const QString &f) { writeMingciDetailWord(f, s, total, {}); },
         dir.filePath(QStringLiteral("bands.docx"))},
        {QStringLiteral("subject PDF"),
         [&](const QString &f) {
             reportToPdf(29, one, [&](ReportCanvas &c, const RptSettings &st, const Progress &p) { buildMingciDetailRpt(c, st, single, p); }, f);
         },
         dir.filePath(QStringLiteral("subject.pdf"))},
        {QStringLiteral("subject .docx"), [&](const QString &f) { writeMingciDetailWord(f, one, single, {}); },
         dir.filePath(QStringLiteral("subject.docx"))},
    };
    // Held in a named variable because constData() points into it: the bytes must live through the
    // call below.
    const QByteArray heading =
        QStringLiteral("%1 classes, %2 subjects, %3 runs:").arg(plan.classesPerGrade).arg(s.subjects.size()).arg(runs).toUtf8();
    runBenchOutputs(outputs, runs, heading.constData());
    return 0;
}
