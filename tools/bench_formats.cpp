// Every file format of the benchmark grade's largest canvas outputs (3,000
// students in 60 classes of 50, 9 subjects, four exams), each with a long
// title, a subtitle and a footnote, from its settings to its file as a
// dialog makes it: the single-exam cards with "重新计算", the multi-exam cards
// (from the filled card table), the score strips in both styles, the letter
// strips, and the two- and multi-exam tracking sheets of the whole grade.
// The multi-exam cards are also timed on bare pages, without the three
// texts, to show what the texts cost. Target: every output under 1 s on an
// idle machine.
//
//   bench_formats [--runs N] [--out DIR] [--only NAME]   (--out keeps the files
//   there; --only runs the outputs whose name starts with NAME, such as
//   "multi cards .xlsx")
#include "BenchReports.h"
#include "SchoolGenerator.h"

#include "db/Globals.h"
#include "db/ScoreSchema.h"
#include "platform/canvas/ReportCanvas.h"
#include "platform/db/Database.h"
#include "reports/cards/CardLayouts.h"
#include "reports/letters/LetterReports.h"
#include "reports/scoredetail/ScoreList.h"
#include "reports/scoretracking/ScoreTracking.h"

#include <QDir>
#include <QGuiApplication>
#include <QTemporaryDir>
#include <cstdio>

int main(int argc, char *argv[])
{
    qputenv("QT_QPA_PLATFORM", "offscreen");
    QGuiApplication app(argc, argv);
    const int runs = benchmarkRuns(app.arguments(), 3);
    const QString out = benchmarkOut(app.arguments());
    const QString only = benchmarkOnly(app.arguments());

    QTemporaryDir temp;
    const QDir dir = benchmarkFolder(out, temp);
    const SchoolPlan plan = openFourExamGrade(dir);
    // The last exam is this one; the three before it are compared.
    const RptSettings s = lastExamSettings(plan);
    RptSettings bare = s;
    bare.titleStyle.text.clear();
    bare.subTitleStyle.text.clear();
    bare.footnoteStyle.text.clear();

    CardExams exams;
    for (int c = 0; c < 4; ++c)
        exams[size_t(c)] = {plan.exams[c].first, plan.exams[c].second};
    SinScoreExtras sin;
    sin.calcAgain = true;
    sin.subjects = plan.subjects;
    sin.ticked = s.classes;
    sin.unticked = {0};
    MoreSrRequest fill;
    fill.year = s.schoolYear;
    fill.grade = s.gradeName;
    fill.exams = exams;
    fill.calcAgain = true;
    fill.ticked = s.classes;
    fill.unticked = {0};
    fill.subjects = plan.subjects;
    fillMoreSr(fill, {});
    MoreScoreExtras more;
    more.subjects = plan.subjects;
    more.unticked = {0};
    more.exams = exams;

    ScoreListExtras strips;
    strips.clsScope = QStringLiteral("全年段");
    strips.selCols = QStringList{QStringLiteral("编号"), QStringLiteral("姓名"), QStringLiteral("班级")} + plan.subjects
                     + QStringList{QStringLiteral("总分"), QStringLiteral("班名"), QStringLiteral("段名")};
    ScoreListExtras letterStrips = strips;
    letterStrips.selCols = {QStringLiteral("编号"), QStringLiteral("姓名")};
    for (const QString &subject : plan.subjects)
        letterStrips.selCols << subject << subject + QStringLiteral("等级");
    letterStrips.selCols << QStringLiteral("班名") << QStringLiteral("段名") << QStringLiteral("总分");
    const QStringList labels = {QStringLiteral("A"), QStringLiteral("B"), QStringLiteral("C"), QStringLiteral("D"),
                                QStringLiteral("E")};

    TrackingExtras two;
    two.list = strips;
    two.list.colsPerPage = 2;
    two.others = {{plan.exams[2].first, plan.exams[2].second}};
    TrackingExtras three = two;
    three.others.clear();
    for (int e = 0; e < 3; ++e)
        three.others << TrackedExam{plan.exams[e].first, plan.exams[e].second};
    // Tabloid in landscape, as the tracking dialogs open.
    RptSettings tabloid = s;
    tabloid.page.paperWidth = 43.18f;
    tabloid.page.paperHeight = 27.94f;
    tabloid.page.orientation = 2;
    tabloid.page.landscape = true;
    tabloid.page.paperCode = 3;

    struct Report {
        QString name;
        int kind;
        const RptSettings *settings;
        BenchLayout layout;
    };
    const Report reports[] = {
        {QStringLiteral("single cards"), 24, &s,
         [&](ReportCanvas &c, const RptSettings &st, const Progress &p) { buildSinScoreRpt(c, st, sin, p); }},
        {QStringLiteral("multi cards"), 26, &s,
         [&](ReportCanvas &c, const RptSettings &st, const Progress &p) { buildMoreScoreRpt(c, st, more, p); }},
        {QStringLiteral("multi cards bare"), 26, &bare,
         [&](ReportCanvas &c, const RptSettings &st, const Progress &p) { buildMoreScoreRpt(c, st, more, p); }},
        {QStringLiteral("score strips 1"), 5, &s,
         [&](ReportCanvas &c, const RptSettings &st, const Progress &p) {
             buildScoreList(c, ScoreListKind::Strips, ScoreListStyle::Lines, st, strips, p);
         }},
        {QStringLiteral("score strips 2"), 5, &s,
         [&](ReportCanvas &c, const RptSettings &st, const Progress &p) {
             buildScoreList(c, ScoreListKind::Strips, ScoreListStyle::Boxes, st, strips, p);
         }},
        {QStringLiteral("letter strips"), 21, &s,
         [&](ReportCanvas &c, const RptSettings &st, const Progress &p) {
             buildLetterList(c, ScoreListKind::Strips, ScoreListStyle::Lines, st, letterStrips, labels, p);
         }},
        {QStringLiteral("two-exam sheet"), 19, &tabloid,
         [&](ReportCanvas &c, const RptSettings &st, const Progress &p) { buildTwoTestGenZongRpt(c, st, two, p); }},
        {QStringLiteral("multi-exam sheet"), 20, &tabloid,
         [&](ReportCanvas &c, const RptSettings &st, const Progress &p) { buildMoreTestGenZongRpt(c, st, three, p); }},
    };
    const std::pair<CanvasFormat, const char *> formats[] = {{CanvasFormat::Pdf, ".pdf"},
                                                             {CanvasFormat::Xlsx, ".xlsx"},
                                                             {CanvasFormat::Html, ".htm"},
                                                             {CanvasFormat::Rtf, ".rtf"},
                                                             {CanvasFormat::Text, ".txt"}};
    std::vector<BenchOutput> outputs;
    for (const Report &r : reports) {
        for (const auto &[format, suffix] : formats) {
            const QString name = r.name + QLatin1Char(' ') + QLatin1String(suffix);
            if (!only.isEmpty() && !name.startsWith(only))
                continue;
            QString file = r.name;
            file.replace(QLatin1Char(' '), QLatin1Char('_'));
            outputs.push_back({name,
                               [&r, format](const QString &f) { reportToFile(r.kind, *r.settings, r.layout, format, f); },
                               dir.filePath(file + QLatin1String(suffix))});
        }
    }
    const QByteArray heading = QStringLiteral("%1 classes, %2 subjects, four exams, %3 runs, title, subtitle and "
                                              "footnote on every page (but the bare cards):")
                                   .arg(plan.classesPerGrade)
                                   .arg(plan.subjects.size())
                                   .arg(runs)
                                   .toUtf8();
    runBenchOutputs(outputs, runs, heading.constData());
    return 0;
}
