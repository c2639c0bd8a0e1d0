// Times the two division reports of the benchmark grade (3,000 students in
// 60 classes after a balance division, 9 subjects): the distribution of
// all 60 classes in 20 bands from its settings to a PDF, its figures alone
// against a floor program that reads the division rows once and counts
// every cell in one loop, and the roster of one class in two lists to PDF.
//
//   bench_division_reports [--runs N] [--keep FOLDER]   (FOLDER keeps the PDFs)
#include "BenchReports.h"
#include "SchoolGenerator.h"

#include "core/ExamKey.h"
#include "core/ScoreText.h"
#include "db/CreateDB.h"
#include "db/Globals.h"
#include "db/ScoreSchema.h"
#include "division/DicMol.h"
#include "platform/canvas/ReportCanvas.h"
#include "platform/db/Database.h"
#include "reports/division/DivisionReports.h"
#include "reports/framework/ReportPage.h"
#include "reports/framework/ReportRun.h"
#include "reports/framework/StatsExtremes.h"

#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QFileInfo>
#include <QGuiApplication>
#include <QHash>
#include <QSet>
#include <QTemporaryDir>
#include <algorithm>
#include <cstdio>
#include <functional>

namespace {

// Takes its own copy, so sorting leaves the caller's order alone. With 7 values it returns the
// fourth smallest; with an even count, such as 4, the upper of the middle two (index 2). An empty
// list gives 0.
double median(std::vector<double> v)
{
    std::sort(v.begin(), v.end());
    return v.empty() ? 0 : v[v.size() / 2];
}

// Wall time of one call in milliseconds, with the fraction kept: 2,500,000 ns gives 2.5.
double timed(const std::function<void()> &f)
{
    QElapsedTimer t;
    t.start();
    f();
    return double(t.nsecsElapsed()) / 1e6;
}

// The floor: one read of the division rows, totals and every cell of the
// table counted in one pass.
qint64 floorCounts(const Exam &exam, const QStringList &subjects, const QVector<float> &bands, int classes)
{
    // c is the number of bands. Row 1 counts totals at or above the top, rows 2 to c+1 the bands
    // downwards, c+2 the totals below them, c+4 the students, c+5 and c+6 the two sexes. Row c+3
    // is not filled here.
    const int nRows = getFenBuRowCount(bands);
    const int c = nRows - 6;
    // Column names cannot be bound as parameters, so they are quoted into the statement text.
    QStringList cols;
    for (const QString &s : subjects)
        cols << quoteName(s);
    Statement st(gDB, QStringLiteral("SELECT [cls],[stsex],") + cols.join(QLatin1Char(','))
                          + QStringLiteral(" FROM [tHSR] WHERE [Year]=? AND [XueQi]=? AND [TestT]=? AND [Grade]=? "
                                           "AND [blnTongji]=1"));
    st.bindAll({exam.year, exam.xueqi, exam.testt, int(getGcode(exam.grade))});
    // One extra element each way lets class and row numbers, which start at 1, serve as indexes;
    // 60 classes need 61 rows of counters.
    std::vector<std::vector<qint64>> counts(size_t(classes + 1), std::vector<qint64>(size_t(nRows + 1), 0));
    std::vector<double> sums(size_t(classes + 1), 0);
    while (st.step()) {
        const int k = st.value(0).toInt();
        // A class number outside 1 to classes would index past the counters.
        if (k < 1 || k > classes)
            continue;
        float total = 0;
        // Subject columns start at index 2, after class and sex. A subject without a score adds
        // nothing, so a student with no scores at all has a total of 0.
        for (int i = 0; i < subjects.size(); ++i) {
            const QVariant v = st.value(i + 2);
            if (hasScore(v))
                total += float(scoreValue(v.toString()));
        }
        auto &row = counts[size_t(k)];
        if (total >= bands[1])
            ++row[1];
        for (int j = 2; j <= c + 1; ++j) {
            // Each band ends 0.1 below the start of the one above, so neighbours share no total.
            // With a top of 1000 and a width of 40, j = 2 covers 960 to 999.9 and j = 3 covers 920
            // to 959.9.
            const float lower = bands[1] - float(j - 1) * bands[2];
            if (total >= lower && total <= lower + bands[2] - 0.1f)
                ++row[size_t(j)];
        }
        // With a lowest bound of 200 this takes totals from 0 to 199.9.
        if (total >= 0 && total <= bands[0] - 0.1f)
            ++row[size_t(c + 2)];
        sums[size_t(k)] += total;
        ++row[size_t(c + 4)];
        ++row[size_t(st.value(1).toString() == QStringLiteral("男") ? c + 5 : c + 6)];
    }
    // A student who falls in one score row adds 3 to this sum: that row, the head count and the
    // sex.
    qint64 all = 0;
    for (const auto &row : counts)
        for (qint64 v : row)
            all += v;
    return all;
}

} // namespace

int main(int argc, char *argv[])
{
    // Must be set before QGuiApplication is constructed, which is when Qt picks its platform
    // plugin; offscreen needs no display.
    qputenv("QT_QPA_PLATFORM", "offscreen");
    QGuiApplication app(argc, argv);
    int runs = 7;
    QString keep;
    const QStringList args = app.arguments();
    // Options come in pairs of name and value. A count below 1, or text that is no number (toInt
    // gives 0), becomes 1, so the timing lists are never empty when their minimum is taken.
    for (int i = 1; i + 1 < args.size(); i += 2)
        if (args[i] == QLatin1String("--runs"))
            runs = std::max(1, args[i + 1].toInt());
        else if (args[i] == QLatin1String("--keep"))
            keep = args[i + 1];

    QTemporaryDir dir;
    const SchoolPlan plan = benchmarkGrade();
    const QString path = dir.filePath(QStringLiteral("bench.mdb"));
    generateSchool(path, plan);
    openAsAdministrator(path);

    const QString year = CreateDB::yearLabel(plan.today.year());
    const QString grade = plan.grades[0];
    DicOptions options;
    options.subjects = plan.subjects;
    // The division comes first because the plan, the distribution and the roster below are all
    // about its 60 classes.
    balanceDic(year, grade, {year, plan.exams[0].first, grade, plan.exams[0].second}, options, 60);

    RptSettings s;
    s.schoolYear = year;
    s.gradeName = grade;
    for (int c = 1; c <= 60; ++c)
        s.classes << qint16(c);
    benchmarkPageTexts(s);
    s.page.paperWidth = 43.18f;
    s.page.paperHeight = 27.94f;
    s.page.orientation = 2;
    FenBuOptions fenBu;
    fenBu.plan = readDicFenBuPlan(year, grade, 60);
    // Lowest bound, top and width: (1000 - 200) / 40 = 20.
    fenBu.bands = {200, 1000, 40}; // 20 bands
    StsNameOptions roster;
    roster.cls = 1;
    roster.cols = 2;
    roster.fields = {QStringLiteral("编号"), QStringLiteral("姓名"), QStringLiteral("性别")};

    // Works on a copy of the settings, so the kind and print size of one report do not carry over
    // to the next. The canvas comes from rpt() and is given back at the end, so r must not be used
    // after releaseRpt.
    auto toPdf = [&](int kind, const ReportJob &job, const QString &file) {
        ReportCanvas &r = rpt();
        RptSettings run = s;
        run.page.kind = kind;
        const PrintArea a = computePrintArea(run.page, run.headerHeight, run.footerHeight,
                                             r.PageHeader().Height + r.PageFooter().Height, 300);
        run.printWidth = a.printWidth;
        run.printHeight = a.printHeight;
        layoutReport(r, job, run, {});
        exportReport(r, CanvasFormat::Pdf, file);
        releaseRpt();
    };
    // Both jobs reach their options through lambdas that capture by reference, so fenBu and roster
    // must outlive them.
    const ReportJob fenBuReport = fenBuJob([&] { return fenBu; });
    const ReportJob rosterReport = stsNameJob([&] { return roster; });
    const Exam exam = dicExam(year, grade);
    const QString fenBuPdf = dir.filePath(QStringLiteral("fenbu.pdf"));
    const QString rosterPdf = dir.filePath(QStringLiteral("roster.pdf"));

    std::vector<double> pdf, figures, floor, names;
    qint64 floorSum = 0;
    for (int r = 0; r < runs; ++r) {
        // A write before each run: the rows are read again.
        gDB.exec(QStringLiteral("UPDATE [tHSR] SET [blnTongji]=1 WHERE rowid=1"));
        pdf.push_back(timed([&] { toPdf(9, fenBuReport, fenBuPdf); }));
        // The PDF run has just read the rows; writing again keeps the figures from profiting from
        // that.
        gDB.exec(QStringLiteral("UPDATE [tHSR] SET [blnTongji]=1 WHERE rowid=1"));
        figures.push_back(timed([&] {
            Transaction unit(gDB);
            // Held by name, so it lives past the last getFenBuColValue call below.
            const auto totals = dicWorkingTotals(exam, fenBu.plan);
            const int nRows = getFenBuRowCount(fenBu.bands);
            // Asks for the table cell by cell, class by class, and drops the values, since only
            // the time counts.
            for (int k = 1; k <= 60; ++k)
                for (int j = 1; j <= nRows; ++j)
                    getFenBuColValue(j, k, QString(), fenBu.bands, exam);
            unit.commit();
        }));
        // Needs no write before it, because floorCounts runs its own query each time.
        floor.push_back(timed([&] { floorSum = floorCounts(exam, plan.subjects, fenBu.bands, 60); }));
        names.push_back(timed([&] { toPdf(7, rosterReport, rosterPdf); }));
    }
    std::printf("%d classes, %lld subjects, %d rows per class (%lld counted by the floor):\n", 60,
                qlonglong(plan.subjects.size()), getFenBuRowCount(fenBu.bands), floorSum);
    std::printf("  distribution to PDF     min %7.1f ms, median %7.1f ms (%lld bytes)\n",
                *std::min_element(pdf.begin(), pdf.end()), median(pdf), qlonglong(QFileInfo(fenBuPdf).size()));
    std::printf("  its figures             min %7.1f ms, median %7.1f ms\n",
                *std::min_element(figures.begin(), figures.end()), median(figures));
    // The ratio divides the medians: figures at 30 ms against a floor of 10 ms print 3.0.
    std::printf("  floor (one pass)        min %7.1f ms, median %7.1f ms, ratio %.1f\n",
                *std::min_element(floor.begin(), floor.end()), median(floor), median(figures) / median(floor));
    std::printf("  roster of 1班 to PDF     min %7.1f ms, median %7.1f ms (%lld bytes)\n",
                *std::min_element(names.begin(), names.end()), median(names), qlonglong(QFileInfo(rosterPdf).size()));
    // The PDFs lie in the temporary folder, which is deleted when main returns, so they are copied
    // out before that. QFile::copy does not overwrite a file that is already in FOLDER.
    if (!keep.isEmpty()) {
        QFile::copy(fenBuPdf, QDir(keep).filePath(QStringLiteral("fenbu.pdf")));
        QFile::copy(rosterPdf, QDir(keep).filePath(QStringLiteral("roster.pdf")));
    }
    return 0;
}
