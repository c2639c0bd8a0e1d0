// Every report laid out on the canvas, of the benchmark grade (3,000
// students in 60 classes of 50, 9 subjects, four exams), in every file
// format (PDF, workbook, web page, RTF, text) and as its word-processor
// document where it has one: each from its settings to its file as a dialog
// makes it, with a long title, a subtitle and a footnote, on the paper the
// dialog opens with, every subject ticked and "重新计算". The exam rooms are
// arranged and the grade divided first, as the room printouts and the
// division reports need. Target: every output under 1 s on an idle machine.
//
//   bench_every_output [--runs N] [--out DIR] [--only NAME]   (--out keeps
//   the files there; --only runs the outputs whose name starts with NAME,
//   such as "ExamCards" or "MultiExamCards .xlsx")
#include "BenchReports.h"
#include "EveryCanvasOutput.h"
#include "SchoolGenerator.h"

#include "core/ExamKey.h"
#include "db/Globals.h"
#include "division/DicMol.h"
#include "examrooms/KaoShiBianPai.h"
#include "examrooms/KaoShiCanShu.h"
#include "platform/canvas/ReportCanvas.h"
#include "platform/db/Database.h"

#include <QDir>
#include <QGuiApplication>
#include <QTemporaryDir>
#include <cstdio>

namespace {

// The outputs whose median is over the limit, slowest first.
void printOver(const std::vector<BenchOutput> &outputs, double limitMs, const char *what)
{
    std::vector<const BenchOutput *> over;
    for (const BenchOutput &o : outputs)
        if (medianOf(o.ms) > limitMs)
            over.push_back(&o);
    std::sort(over.begin(), over.end(), [](auto *a, auto *b) { return medianOf(a->ms) > medianOf(b->ms); });
    std::printf("%zu over %s median:", over.size(), what);
    for (const BenchOutput *o : over)
        std::printf(" %s (%.0f ms);", qPrintable(o->name), medianOf(o->ms));
    std::printf("\n");
}

} // namespace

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
    const Exam exam = s.exam();

    // Every student seated in 100 rooms of "7,7,8,8", in class and number order.
    createDefaultRooms(exam.year, exam.xueqi, exam.testt, 100, 1, exam.gcode);
    bianPaiByNum(exam, false, true, {});
    // The division rows: the grade dealt into 60 classes by this exam's total.
    DicOptions division;
    division.subjects = plan.subjects;
    if (!balanceDic(exam.year, exam.grade, {exam.year, exam.xueqi, exam.grade, exam.testt}, division, 60)) {
        std::fprintf(stderr, "the division failed\n");
        return 1;
    }

    outputs::OutputChoices choices;
    choices.subjects = plan.subjects;
    choices.compared = {plan.exams[2].first, plan.exams[2].second};
    for (int e = 0; e < 3; ++e)
        choices.others << TrackedExam{plan.exams[e].first, plan.exams[e].second};
    for (int e = 0; e < 4; ++e)
        choices.cardExams[size_t(e)] = {plan.exams[e].first, plan.exams[e].second};

    const std::pair<CanvasFormat, const char *> formats[] = {{CanvasFormat::Pdf, ".pdf"},
                                                             {CanvasFormat::Xlsx, ".xlsx"},
                                                             {CanvasFormat::Html, ".htm"},
                                                             {CanvasFormat::Rtf, ".rtf"},
                                                             {CanvasFormat::Text, ".txt"}};
    const std::vector<outputs::CanvasOutput> reports = outputs::canvasOutputsFor(choices);
    // Each report's settings as its dialog hands them over.
    std::vector<RptSettings> settings;
    settings.reserve(reports.size());
    for (const outputs::CanvasOutput &r : reports) {
        RptSettings rs = s;
        if (r.prepare)
            r.prepare(rs);
        benchmarkPaper(rs, QString::fromUtf8(r.paper), r.kind);
        settings.push_back(rs);
    }

    std::vector<BenchOutput> outputs;
    const auto add = [&](const QString &name, const char *suffix, std::function<void(const QString &)> make) {
        if (!only.isEmpty() && !name.startsWith(only))
            return;
        outputs.push_back(
            {name, std::move(make), dir.filePath(name.section(QLatin1Char(' '), 0, 0) + QLatin1String(suffix))});
    };
    for (size_t i = 0; i < reports.size(); ++i) {
        const outputs::CanvasOutput &r = reports[i];
        const RptSettings &rs = settings[i];
        const QString name = QString::fromUtf8(r.name) + QLatin1Char(' ');
        for (const auto &[format, suffix] : formats)
            add(name + QLatin1String(suffix), suffix,
                [&r, &rs, format](const QString &f) { reportToFile(r.kind, rs, r.layout, format, f); });
        if (r.document)
            add(name + QLatin1String(".docx"), ".docx", [&r, &rs](const QString &f) { r.document(f, rs, {}); });
    }
    const QByteArray heading =
        QStringLiteral("%1 classes, %2 subjects, four exams, rooms and division rows, %3 runs, title, subtitle and "
                       "footnote on every page:")
            .arg(plan.classesPerGrade)
            .arg(plan.subjects.size())
            .arg(runs)
            .toUtf8();
    runBenchOutputs(outputs, runs, heading.constData());
    printOver(outputs, 1000, "1 s");
    printOver(outputs, 700, "0.7 s");
    return 0;
}
