// Times the letter-grade reports of the benchmark grade (3,000 students in
// 60 classes of 50, 9 subjects), each from its settings to its file, with
// "重新计算": the summary list of the grade to PDF, the detail sheet of ten
// classes to PDF and the detail document of the grade.
//
//   bench_letter_reports [--runs N] [--out DIR]   (--out keeps the files there)
#include "BenchReports.h"

#include "reports/letters/LetterReports.h"

#include <QDir>
#include <QFileInfo>
#include <QGuiApplication>
#include <QTemporaryDir>
#include <cstdio>

int main(int argc, char *argv[])
{
    qputenv("QT_QPA_PLATFORM", "offscreen");
    QGuiApplication app(argc, argv);
    const int runs = benchmarkRuns(app.arguments(), 5);
    const QString out = benchmarkOut(app.arguments());
    QTemporaryDir temp;
    if (!out.isEmpty())
        QDir().mkpath(out);
    const QDir dir(out.isEmpty() ? temp.path() : out);
    const SchoolPlan plan = openBenchmarkGrade(dir.filePath(QStringLiteral("bench.mdb")));

    RptSettings s = benchmarkReportSettings(plan);
    s.calcAgain = true;
    s.titleStyle.text = QStringLiteral("ABCD成绩");
    gDB.exec(QStringLiteral("UPDATE [tHSR] SET [blnTongji]=1"));
    const QStringList labels = {QStringLiteral("A"), QStringLiteral("B"), QStringLiteral("C"), QStringLiteral("D"),
                                QStringLiteral("E")};
    ScoreListExtras summary;
    summary.clsScope = QStringLiteral("全年段");
    summary.selCols = {QStringLiteral("编号"), QStringLiteral("姓名")};
    for (const QString &subject : plan.subjects)
        summary.selCols << subject << subject + QStringLiteral("等级");
    summary.selCols << QStringLiteral("班名") << QStringLiteral("段名") << QStringLiteral("总分");
    ScoreListExtras detail = summary;
    detail.selCols = QStringList{QStringLiteral("编号"), QStringLiteral("姓名")} + plan.subjects;
    detail.selCols << QStringLiteral("总分") << QStringLiteral("等级") << QStringLiteral("等级名次");
    // Ten classes ticked; the sheet is one page of 500 rows in two blocks.
    RptSettings ten = s;
    ten.classes.clear();
    ten.unselClasses.clear();
    for (int c = 1; c <= plan.classesPerGrade; ++c)
        (c <= 10 ? ten.classes : ten.unselClasses) << qint16(c);
    ScoreListExtras tenDetail = detail;
    tenDetail.colsPerPage = 2;
    const LetterDetailDef def;

    // The sheet of ten classes in two blocks on A3 turned, as the dialog
    // takes it for two blocks.
    benchmarkA3Landscape(ten, 22);

    std::vector<BenchOutput> outputs = {
        {QStringLiteral("summary PDF"),
         [&](const QString &f) {
             reportToPdf(21, s, [&](ReportCanvas &c, const RptSettings &st, const Progress &p) {
                 buildLetterList(c, ScoreListKind::List, ScoreListStyle::Lines, st, summary, labels, p);
             }, f);
         },
         dir.filePath(QStringLiteral("summary.pdf"))},
        {QStringLiteral("detail PDF"),
         [&](const QString &f) {
             reportToPdf(22, ten, [&](ReportCanvas &c, const RptSettings &st, const Progress &p) {
                 buildABCDScoresDetailRpt(c, st, tenDetail, def, p);
             }, f);
         },
         dir.filePath(QStringLiteral("detail.pdf"))},
        {QStringLiteral("detail .docx"), [&](const QString &f) { writeABCDScoresDetailWord(f, s, detail, def, {}); },
         dir.filePath(QStringLiteral("detail.docx"))},
    };
    const QByteArray heading = QStringLiteral("%1 classes, %2 subjects, %3 runs, each with the recompute and the letter rebuild:")
                                   .arg(plan.classesPerGrade).arg(s.subjects.size()).arg(runs).toUtf8();
    runBenchOutputs(outputs, runs, heading.constData());
    return 0;
}
