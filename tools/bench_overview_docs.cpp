// Times the teaching-quality overview document of the benchmark grade
// (3,000 students in 60 classes of 50, 9 subjects and 总分, six segments,
// "重新计算" ticked) in both counting forms, as "Word报表" runs it: the
// failed-subject counts stored again and the working total in one unit of
// work, every figure, the table and the saved .docx. Prints min and median
// of each form.
//
//   bench_overview_docs [--runs N]
#include "SchoolGenerator.h"

#include "db/CreateDB.h"
#include "db/Globals.h"
#include "db/ScoreSchema.h"
#include "platform/db/Database.h"
#include "reports/quality/QualityJob.h"
#include "reports/quality_docs/OverviewDocument.h"

#include <QCoreApplication>
#include <QElapsedTimer>
#include <QFileInfo>
#include <QTemporaryDir>
#include <algorithm>
#include <cstdio>

namespace {

double median(std::vector<double> v)
{
    std::sort(v.begin(), v.end());
    return v[v.size() / 2];
}

} // namespace

int main(int argc, char *argv[])
{
    QCoreApplication app(argc, argv);
    int runs = 7;
    const QStringList args = app.arguments();
    for (int i = 1; i + 1 < args.size(); i += 2)
        if (args[i] == QLatin1String("--runs"))
            runs = std::max(1, args[i + 1].toInt());

    QTemporaryDir dir;
    const SchoolPlan plan = benchmarkGrade();
    const QString path = dir.filePath(QStringLiteral("bench.mdb"));
    generateSchool(path, plan);
    gDB.open(path, ScoreSchema::dbPassword());
    gDB.exec(QStringLiteral("UPDATE [tHSR] SET [blnTongji]=1"));
    installOverviewDocumentWriters();

    // A3 landscape, as a grade of sixty classes is printed.
    RptSettings s;
    s.page.kind = 1;
    s.page.paperWidth = 42.0f;
    s.page.paperHeight = 29.7f;
    s.page.orientation = 2;
    s.page.landscape = true;
    s.page.paperCode = 8;
    s.schoolYear = CreateDB::yearLabel(plan.today.year());
    s.semester = plan.exams[0].first;
    s.examType = plan.exams[0].second;
    s.gradeName = plan.grades[0];
    for (int c = 1; c <= plan.classesPerGrade; ++c)
        s.classes << qint16(c);
    s.unselClasses = {0};
    s.subjects = plan.subjects + QStringList{QStringLiteral("总分")};
    s.calcAgain = true;
    s.titleStyle.text = QStringLiteral("教学质量一览表");
    QualityExtras x;
    const float bounds[6][2] = {{90, 0}, {80, 89.9f}, {70, 79.9f}, {60, 69.9f}, {50, 59.9f}, {50, -2}};
    for (int i = 0; i < 6; ++i)
        x.segments[size_t(i)] = {bounds[i][0], bounds[i][1]};

    const int rows = gDB.scalar(QStringLiteral("SELECT count(*) FROM tHSR")).toInt();
    std::printf("%d students in %d classes, %d subjects and 总分, six segments, 重新计算\n", rows,
                plan.classesPerGrade, int(plan.subjects.size()));

    struct Form {
        const char *name;
        OverviewForm form;
        std::vector<double> ms;
        qint64 bytes = 0;
    };
    Form forms[] = {{"cross", OverviewForm::Cross, {}, 0}, {"segment", OverviewForm::Segment, {}, 0}};
    for (int r = 0; r < runs; ++r) {
        for (int k = 0; k < 2; ++k) {
            Form &f = forms[(k + r) % 2];
            const QString file = dir.filePath(QStringLiteral("overview.docx"));
            QElapsedTimer t;
            t.start();
            writeOverviewDocument(f.form, file, s, x, {});
            f.ms.push_back(double(t.nsecsElapsed()) / 1e6);
            f.bytes = QFileInfo(file).size();
        }
    }
    for (const Form &f : forms)
        std::printf("  %-8s min %7.1f ms, median %7.1f ms (.docx of %lld KB)\n", f.name,
                    *std::min_element(f.ms.begin(), f.ms.end()), median(f.ms), qlonglong(f.bytes / 1024));
    return 0;
}
