// The whole benchmark grade's score list (3,000 students in 60 classes of
// 50, 14 columns: 编号, 姓名, 班级, the 9 subjects, 总分 and 段名) with
// "重新计算" ticked: the totals and ranks worked out in memory for the list
// (never stored), the list laid out on the canvas, the pages made and
// written to PDF. Target: under two seconds for all of it.
//
// The working totals are set against a floor program that does the least
// work with the same result: reads the exam's rows once and computes the
// totals and both ranks in memory. The two run alternately; both must give
// the same totals and ranks, and the stored ones must stay as they were.
// Prints min and median of each step and the ratio of ours to the floor.
//
//   bench_scorelist [--runs N]
#include "BenchReports.h"
#include "SchoolGenerator.h"

#include "core/ExamRows.h"
#include "core/Ranking.h"
#include "core/ScoreText.h"
#include "db/CreateDB.h"
#include "db/Globals.h"
#include "db/ScoreSchema.h"
#include "platform/canvas/PageExporter.h"
#include "platform/canvas/ReportCanvas.h"
#include "platform/db/Database.h"
#include "platform/db/Schema.h"
#include "reports/framework/ReportKinds.h"
#include "reports/scoredetail/ScoreList.h"

#include <QElapsedTimer>
#include <QFileInfo>
#include <QGuiApplication>
#include <QTemporaryDir>
#include <algorithm>
#include <cstdio>
#include <map>
#include <numeric>

namespace {

double median(std::vector<double> v)
{
    std::sort(v.begin(), v.end());
    return v.empty() ? 0 : v[v.size() / 2];
}

double minimum(const std::vector<double> &v)
{
    return v.empty() ? 0 : *std::min_element(v.begin(), v.end());
}

struct Row {
    qint64 rowid;
    int cls;
    float total;
    int clsRank = 0, gradeRank = 0;
};

// The floor: one read, totals and ranks in memory.
std::vector<Row> floorRecompute(const RptSettings &s)
{
    const ExamRows rows(s.exam());
    QStringList cols;
    for (const QString &sub : s.subjects)
        cols << quoteName(sub);
    std::vector<Row> all;
    {
        Statement q(gDB, QStringLiteral("SELECT rowid, cls, ") + cols.join(QLatin1Char(','))
                             + QStringLiteral(" FROM tHSR WHERE ") + rows.where);
        q.bindAll(rows.params);
        while (q.step()) {
            float total = 0;
            for (int i = 0; i < s.subjects.size(); ++i)
                if (!q.isNull(i + 2) && !q.text(i + 2).trimmed().isEmpty())
                    total += float(scoreValue(q.text(i + 2)));
            all.push_back({q.value(0).toLongLong(), q.value(1).toInt(), total});
        }
    }
    auto rank = [&](std::vector<Row *> rs, int Row::*field) {
        std::stable_sort(rs.begin(), rs.end(), [](const Row *a, const Row *b) { return a->total > b->total; });
        for (size_t i = 0; i < rs.size(); ++i)
            rs[i]->*field = (i > 0 && rs[i]->total == rs[i - 1]->total) ? rs[i - 1]->*field : int(i + 1);
    };
    std::map<int, std::vector<Row *>> byClass;
    std::vector<Row *> grade;
    for (Row &r : all) {
        byClass[r.cls].push_back(&r);
        grade.push_back(&r);
    }
    for (auto &[cls, rs] : byClass)
        rank(rs, &Row::clsRank);
    rank(grade, &Row::gradeRank);
    return all;
}

bool sameAsFloor(const WorkingScores &w, const std::vector<Row> &floor)
{
    for (const Row &r : floor)
        if (w.value(QStringLiteral("总分"), r.rowid, {}).toFloat() != r.total
            || w.value(QStringLiteral("班级名次"), r.rowid, {}).toInt() != r.clsRank
            || w.value(QStringLiteral("年段名次"), r.rowid, {}).toInt() != r.gradeRank)
            return false;
    return true;
}

QString storedRanks()
{
    QStringList out;
    Statement q(gDB, QStringLiteral("SELECT [总分],[班级名次],[年段名次] FROM tHSR ORDER BY rowid"));
    while (q.step())
        out << q.text(0) + QLatin1Char('/') + q.text(1) + QLatin1Char('/') + q.text(2);
    return out.join(QLatin1Char(';'));
}

} // namespace

int main(int argc, char *argv[])
{
    qputenv("QT_QPA_PLATFORM", "offscreen");
    QGuiApplication app(argc, argv);
    const int runs = benchmarkRuns(app.arguments(), 5);

    QTemporaryDir dir;
    const SchoolPlan plan = openBenchmarkGrade(dir.filePath(QStringLiteral("bench.mdb")));

    RptSettings s = benchmarkReportSettings(plan);
    s.printWidth = float(18 * TwipsPerCm - 200);
    s.printHeight = float(24 * TwipsPerCm);
    s.headerHeight = 1.5f;
    s.footerHeight = 1.0f;
    s.calcAgain = true;
    s.titleStyle.text = QStringLiteral("成绩明细表");
    ScoreListExtras x;
    x.selCols = QStringList{QStringLiteral("编号"), QStringLiteral("姓名"), QStringLiteral("班级")} + plan.subjects
                + QStringList{QStringLiteral("总分"), QStringLiteral("段名")};
    x.clsScope = QStringLiteral("全年段");
    const int rowCount = gDB.scalar(QStringLiteral("SELECT count(*) FROM tHSR")).toInt();

    // Both must give the same; neither stores anything.
    const QString before = storedRanks();
    if (!sameAsFloor(scoreListWorking(s, x), floorRecompute(s))) {
        std::printf("the working totals and the floor differ\n");
        return 1;
    }

    std::vector<double> recompute, floor, layout, pdf, whole;
    int pages = 0;
    const QString file = dir.filePath(QStringLiteral("list.pdf"));
    for (int r = 0; r < runs; ++r) {
        QElapsedTimer t;
        t.start();
        floorRecompute(s);
        floor.push_back(double(t.nsecsElapsed()) / 1e6);

        t.restart();
        scoreListWorking(s, x);
        recompute.push_back(double(t.nsecsElapsed()) / 1e6);

        ReportCanvas &canvas = rpt();
        canvas.setPrinterBins({});
        iniRptViewer(canvas, {.kind = 3, .caption = {}, .paperWidth = 21, .paperHeight = 29.7f, .leftMargin = 1.5f,
                              .rightMargin = 1.5f, .topMargin = 1.5f, .bottomMargin = 1.5f, .orientation = 1,
                              .landscape = false, .paperCode = 9, .bin = 7});
        t.restart();
        buildScoreList(canvas, ScoreListKind::List, ScoreListStyle::Lines, s, x, {});
        const CanvasPages &made = canvas.run();
        layout.push_back(double(t.nsecsElapsed()) / 1e6);
        t.restart();
        exportPages(made, CanvasFormat::Pdf, file);
        pdf.push_back(double(t.nsecsElapsed()) / 1e6);
        pages = made.count();
        releaseRpt();
        whole.push_back(layout.back() + pdf.back());
    }
    if (storedRanks() != before) {
        std::printf("the list changed the stored totals or ranks\n");
        return 1;
    }
    std::printf("%d students, %lld columns, %d pages, PDF of %lld bytes\n", rowCount, qlonglong(x.selCols.size()),
                pages, qlonglong(QFileInfo(file).size()));
    auto line = [](const char *name, const std::vector<double> &v) {
        std::printf("%-28s min %7.1f ms   median %7.1f ms\n", name, minimum(v), median(v));
    };
    line("working totals (ours)", recompute);
    line("working totals (floor)", floor);
    line("layout, pages, working", layout);
    line("PDF written", pdf);
    line("whole list with 重新计算", whole);
    std::printf("working totals / floor: %.2f (medians)\n", median(recompute) / std::max(0.001, median(floor)));
    std::printf("whole list under two seconds: %s\n", median(whole) < 2000 ? "yes" : "no");
    return 0;
}
