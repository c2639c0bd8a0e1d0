// Times the exam-room printouts of the benchmark grade (3,000 students in
// 60 classes of 50) arranged into 100 rooms of "7,7,8,8" in roster order:
// the arrangement list by class for "所有班级" (3,000 rows) and the admission
// cards of "所有班级" (3,000 cards), each from its settings to a PDF file.
//
//   bench_room_lists [--runs N] [--out DIR]   (--out keeps the files there)
#include "BenchReports.h"
#include "SchoolGenerator.h"

#include "db/CreateDB.h"
#include "db/Globals.h"
#include "db/ScoreSchema.h"
#include "examrooms/KaoShiBianPai.h"
#include "examrooms/KaoShiBianPaiRpt.h"
#include "examrooms/RoomPrintouts.h"
#include "platform/db/Database.h"

#include <QDir>
#include <QElapsedTimer>
#include <QFileInfo>
#include <QGuiApplication>
#include <QTemporaryDir>
#include <cstdio>

// Generates the grade's database, seats its students in rooms, then times two report builders over
// the same seating. The steps depend on each other: the room rows are committed before
// bianPaiByNum runs, and the seating is done before a report is made. Both outputs read the shared
// settings s and byClass, and go through reportToPdf. Each run adds one time to its Output, and
// the figures are printed after the last run.
int main(int argc, char *argv[])
{
    // Qt reads the platform name while QGuiApplication is constructed, so it has to be set first;
    // offscreen lets the reports be made without a display.
    qputenv("QT_QPA_PLATFORM", "offscreen");
    QGuiApplication app(argc, argv);
    const int runs = benchmarkRuns(app.arguments(), 5);
    const QString out = benchmarkOut(app.arguments());
    // Removed with its contents when main returns, which is why the database and the PDFs outlast
    // the run only when --out names another directory.
    QTemporaryDir temp;
    const QDir dir(out.isEmpty() ? temp.path() : out);
    const SchoolPlan plan = openBenchmarkGrade(dir.filePath(QStringLiteral("bench.mdb")));

    RptSettings s = benchmarkReportSettings(plan);
    s.titleStyle.text = QStringLiteral("考室编排表");
    const Exam exam = s.exam();
    const int rooms = 100;
    {
        Transaction t(gDB);
        // Room numbers start at 1. A room of "7,7,8,8" has 7+7+8+8 = 30 places, so 100 rooms hold
        // 3,000, just enough for the grade.
        for (int i = 1; i <= rooms; ++i)
            gDB.exec(QStringLiteral("INSERT INTO tKaoShiCanShu([index],KaoShiName,KaoShiPaiLie,Year,XueQi,TestT,Grade) "
                                    "VALUES (?,?,?,?,?,?,?)"),
                     {i, QStringLiteral("第%1考场").arg(i), QStringLiteral("7,7,8,8"), exam.year, exam.xueqi,
                      exam.testt, int(exam.gcode)});
        t.commit();
    }
    bianPaiByNum(exam, false, true, {});
    // Read back from the table, so the printed figure is what was really seated and not the
    // planned 3,000.
    const qint64 seated = gDB.scalar(QStringLiteral("SELECT COUNT(*) FROM tKaoShiBianPai")).toLongLong();

    RoomListSettings byClass;
    byClass.classLabel = QStringLiteral("所有班级");
    byClass.fields = {QStringLiteral("班级"), QStringLiteral("编号"), QStringLiteral("学籍号"),
                      QStringLiteral("准考号"), QStringLiteral("姓名"), QStringLiteral("考场"),
                      QStringLiteral("座位"), QStringLiteral("地点"), QStringLiteral("成绩")};

    struct Output {
        QString name;
        std::function<int(const QString &)> make;
        QString file;
        std::vector<double> ms;
        int pages = 0;
    };
    // The lambdas hold s and byClass by reference, so both must outlive this vector, and a change
    // to either would reach both reports.
    std::vector<Output> outputs = {
        {QStringLiteral("list by class, 所有班级"),
         [&](const QString &f) {
             return reportToPdf(13, s, [&](ReportCanvas &c, const RptSettings &st, const Progress &p) {
                 rptKaoShiByCls(c, st, byClass, p);
             }, f);
         },
         dir.filePath(QStringLiteral("byclass.pdf")), {}},
        {QStringLiteral("admission cards, 所有班级"),
         [&](const QString &f) {
             return reportToPdf(17, s, [&](ReportCanvas &c, const RptSettings &st, const Progress &p) {
                 rptKaoShiZheng(c, st, byClass, p);
             }, f);
         },
         dir.filePath(QStringLiteral("cards.pdf")), {}},
    };
    for (int r = 0; r < runs; ++r)
        for (Output &o : outputs) {
            QElapsedTimer t;
            t.start();
            // The file is written inside the timed call and replaced on each run, so the page
            // count and size printed below belong to the last run.
            o.pages = o.make(o.file);
            o.ms.push_back(double(t.nsecsElapsed()) / 1e6);
        }
    std::printf("%lld students seated in %d rooms, %d runs:\n", qlonglong(seated), rooms, runs);
    for (const Output &o : outputs)
        std::printf("  %-28s min %7.1f ms, median %7.1f ms (%d pages, %lld bytes)\n", qPrintable(o.name),
                    *std::min_element(o.ms.begin(), o.ms.end()), medianOf(o.ms), o.pages,
                    qlonglong(QFileInfo(o.file).size()));
    return 0;
}
