// Every report laid out on the canvas, of the benchmark grade (3,000
// students in 60 classes of 50, 9 subjects, four exams), in every file
// format (PDF, workbook, web page, RTF, text) and as its word-processor
// document where it has one: each from its settings to its file as a dialog
// makes it, with a long title, a subtitle and a footnote, on the paper the
// dialog opens with, every subject ticked and "重新计算". The exam rooms are
// arranged and the grade divided first, as the room printouts and the
// division reports need. Target: every output under 1 s on an idle machine,
// also as the first output of a freshly started process, there at most 1.3
// times its second making or at most 100 ms above it, the process under
// 100 MB at the login window (the summary counts the outputs that miss
// that reading), and the page check
// at most a tenth of each output's making: it is run once more on each
// output's pages, timed aside, and its share printed beside the output.
//
//   bench_every_output [--runs N] [--out DIR] [--only NAME] [--bare] [--fresh]
//   (--out keeps the files there; --only runs the outputs whose name starts
//   with NAME, such as "ExamCards" or "MultiExamCards .xlsx"; --bare leaves
//   out the title, subtitle and footnote, to show what they cost; --fresh then
//   makes each output once more as the first output of a process of its own,
//   started on the same database, and prints those figures beside the others)
#include "BenchReports.h"
#include "EveryCanvasOutput.h"
#include "SchoolGenerator.h"

#include "core/ExamKey.h"
#include "db/Globals.h"
#include "division/DicMol.h"
#include "examrooms/KaoShiBianPai.h"
#include "examrooms/KaoShiCanShu.h"
#include "platform/base/HugePages.h"
#include "platform/canvas/PageExporter.h"
#include "platform/canvas/ReportCanvas.h"
#include "platform/db/Database.h"

#include <QDir>
#include <QElapsedTimer>
#include <QGuiApplication>
#include <QProcess>
#include <QTemporaryDir>
#include <QFile>
#include <cstdio>
#include <sys/resource.h>
#include <thread>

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

// The process's processor time split into user and kernel time, and its
// minor page faults: a fresh process's first output pays the kernel for
// every page of memory it touches for the first time, which the outputs
// after it find on the heap already.
struct Usage {
    double userMs = 0;
    double sysMs = 0;
    long faults = 0;
};

Usage usageNow()
{
    rusage u{};
    getrusage(RUSAGE_SELF, &u);
    const auto ms = [](const timeval &t) { return double(t.tv_sec) * 1e3 + double(t.tv_usec) / 1e3; };
    return {ms(u.ru_utime), ms(u.ru_stime), u.ru_minflt};
}

// One making of an output in a "--first" process.
struct Making {
    double ms = -1;
    double userMs = -1;
    double sysMs = -1;
    long faults = 0;
};

// The process's resident memory in MB, as the system shows it.
double residentMb()
{
    QFile status(QStringLiteral("/proc/self/status"));
    if (!status.open(QIODevice::ReadOnly))
        return -1;
    for (const QByteArray &line : status.readAll().split('\n')) {
        if (line.startsWith("VmRSS:"))
            return line.mid(6).trimmed().split(' ').value(0).toDouble() / 1024;
    }
    return -1;
}

Making timedMaking(const BenchOutput &o)
{
    const Usage before = usageNow();
    QElapsedTimer t;
    t.start();
    o.make(o.file);
    const double ms = msSince(t);
    const Usage after = usageNow();
    return {ms, after.userMs - before.userMs, after.sysMs - before.sysMs, after.faults - before.faults};
}

// What a process started with "--first NAME" reports of its output, made
// twice: the first making is what a user meets, the second shows what the
// first paid that a warm process does not.
struct FirstOutput {
    Making first, second;
    double preparedMs = -1; // what paying the first output's share ahead took (prepareFirstOutput)
    double residentBefore = -1, residentAfter = -1; // MB, at the login window and after the first making
    double processMs = -1;  // the whole process, start to exit, as the parent saw it
};

// Runs each output as the first output of a process of its own on the
// database in dir (the rooms and division rows already stored).
std::vector<FirstOutput> firstOutputs(const std::vector<BenchOutput> &outputs, const QString &self, const QDir &dir,
                                      bool bare)
{
    std::vector<FirstOutput> result;
    for (const BenchOutput &o : outputs) {
        FirstOutput f;
        QProcess child;
        QElapsedTimer t;
        t.start();
        QStringList args = {QStringLiteral("--first"), o.name, QStringLiteral("--out"), dir.path()};
        if (bare)
            args << QStringLiteral("--bare");
        child.start(self, args);
        // Bounded far above an output's time: a busy machine is slower, not a failure.
        if (child.waitForFinished(600000) && child.exitCode() == 0) {
            f.processMs = msSince(t);
            const QList<QByteArray> parts = child.readAllStandardOutput().simplified().split(' ');
            if (parts.size() == 11) {
                f.preparedMs = parts[8].toDouble();
                f.residentBefore = parts[9].toDouble();
                f.residentAfter = parts[10].toDouble();
                const auto read = [&parts](qsizetype at) {
                    return Making{parts[at].toDouble(), parts[at + 1].toDouble(), parts[at + 2].toDouble(),
                                  parts[at + 3].toLong()};
                };
                f.first = read(0);
                f.second = read(4);
            }
        } else {
            child.kill();
            child.waitForFinished();
            std::fprintf(stderr, "%s: the process failed: %s\n", qPrintable(o.name),
                         child.readAllStandardError().constData());
        }
        result.push_back(f);
    }
    return result;
}

// One table: each output's figures in this process beside its figures as
// the first output of a process of its own.
void printFirstOutputs(const std::vector<BenchOutput> &outputs, const std::vector<FirstOutput> &first)
{
    int width = 24;
    for (const BenchOutput &o : outputs)
        width = std::max(width, int(o.name.size()));
    std::printf("each output in this process, and as the first output of a freshly started process, then its\n"
                "second output there (ms; cpu = user + sys, sys the kernel's share, most of it faulting in fresh\n"
                "memory; faults = minor page faults; 1st/2nd = the first making's time over the second's;\n"
                "warm-up = what the program pays ahead while the user logs in and opens the report's dialog,\n"
                "which the first output waits for as a user does; MB = resident memory at the login window and\n"
                "after the first output):\n");
    std::printf("  %-*s %8s %8s %8s | %8s %8s %7s %7s | %8s %8s %7s %7s | %7s %7s %7s %8s\n", width, "", "min",
                "median", "cpu med", "first", "cpu", "sys", "faults", "second", "2nd cpu", "2nd sys", "faults",
                "1st/2nd", "warm-up", "MB", "process");
    std::vector<std::pair<double, QString>> over, overCpu, overRatio, missed, heavy;
    for (size_t i = 0; i < outputs.size(); ++i) {
        const BenchOutput &o = outputs[i];
        const Making &f = first[i].first, &s = first[i].second;
        const double cpu = f.userMs + f.sysMs;
        const double ratio = s.ms > 0 ? f.ms / s.ms : -1;
        const QString memory = QStringLiteral("%1→%2").arg(first[i].residentBefore, 0, 'f', 0).arg(first[i].residentAfter, 0, 'f', 0);
        std::printf("  %-*s %8.1f %8.1f %8.1f | %8.1f %8.1f %7.1f %7ld | %8.1f %8.1f %7.1f %7ld | %7.2f %7.1f %7s %8.1f\n",
                    width, qPrintable(o.name), timingMinimum(o.ms), medianOf(o.ms), medianOf(o.cpu), f.ms, cpu,
                    f.sysMs, f.faults, s.ms, s.userMs + s.sysMs, s.sysMs, s.faults, ratio, first[i].preparedMs,
                    qPrintable(memory), first[i].processMs);
        if (ratio < 0 || ratio > 1.3)
            overRatio.emplace_back(ratio, o.name);
        // The reading a first output is held to: at most 1.3 times the
        // second, or at most 100 ms above it.
        if (ratio < 0 || (ratio > 1.3 && f.ms - s.ms > 100))
            missed.emplace_back(f.ms - s.ms, o.name);
        if (first[i].residentBefore < 0 || first[i].residentBefore >= 100)
            heavy.emplace_back(first[i].residentBefore, o.name);
        if (f.ms < 0 || f.ms > 1000)
            over.emplace_back(f.ms, o.name);
        if (cpu > 800)
            overCpu.emplace_back(cpu, o.name);
    }
    const auto list = [](std::vector<std::pair<double, QString>> &v, const char *what, const char *format) {
        std::sort(v.begin(), v.end(), std::greater<>());
        std::printf("%zu %s:", v.size(), what);
        for (const auto &[figure, name] : v) {
            std::printf(" %s (", qPrintable(name));
            std::printf(format, figure);
            std::printf(");");
        }
        std::printf("\n");
    };
    list(over, "first outputs over 1 s or failed", "%.0f ms");
    list(overRatio, "first outputs over 1.3 times the second", "%.2f");
    // On a machine shared with other work the processor time is the steadier figure.
    list(overCpu, "first outputs over 0.8 s of processor time", "%.0f ms");
    std::printf("of %zu outputs:\n", outputs.size());
    list(missed, "miss the first-output reading (first/second over 1.3 and over 100 ms above the second; ms above)",
         "%.0f ms");
    list(heavy, "over 100 MB at the login window or unread", "%.0f MB");
}

} // namespace

int main(int argc, char *argv[])
{
    // Started as the program starts, so that a first output is timed as a user meets it.
    restartWithHugePageHeap(argv);
    qputenv("QT_QPA_PLATFORM", "offscreen");
    QGuiApplication app(argc, argv);
    const QStringList args = app.arguments();
    const int runs = benchmarkRuns(args, 3);
    const QString out = benchmarkOut(args);
    const bool fresh = args.contains(QLatin1String("--fresh"));
    // "--first NAME": this process makes that one output once, on the
    // database a "--fresh" run left in "--out", and prints its figures.
    const qsizetype firstAt = args.indexOf(QLatin1String("--first"));
    const QString first = firstAt > 0 && firstAt + 1 < args.size() ? args[firstAt + 1] : QString();
    const QString only = first.isEmpty() ? benchmarkOnly(args) : first;

    QTemporaryDir temp;
    const QDir dir = benchmarkFolder(out, temp);
    const SchoolPlan plan = first.isEmpty() ? openFourExamGrade(dir) : fourExamPlan();
    if (!first.isEmpty())
        openAsAdministrator(dir.filePath(QStringLiteral("bench.mdb")));
    // The last exam is this one; the three before it are compared.
    RptSettings s = lastExamSettings(plan);
    // "--bare": the same pages without the title, subtitle and footnote, to
    // show what the three texts cost.
    const bool bare = args.contains(QLatin1String("--bare"));
    if (bare) {
        s.titleStyle.text.clear();
        s.subTitleStyle.text.clear();
        s.footnoteStyle.text.clear();
    }
    const Exam exam = s.exam();

    if (first.isEmpty()) {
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
    std::vector<const RptSettings *> outputSettings; // each output's dialog settings
    const auto add = [&](const QString &name, const char *suffix, const RptSettings &rs,
                         std::function<void(const QString &)> make) {
        if (!first.isEmpty() ? name != first : (!only.isEmpty() && !name.startsWith(only)))
            return;
        outputSettings.push_back(&rs);
        outputs.push_back(
            {name, std::move(make), dir.filePath(name.section(QLatin1Char(' '), 0, 0) + QLatin1String(suffix))});
    };
    for (size_t i = 0; i < reports.size(); ++i) {
        const outputs::CanvasOutput &r = reports[i];
        const RptSettings &rs = settings[i];
        const QString name = QString::fromUtf8(r.name) + QLatin1Char(' ');
        for (const auto &[format, suffix] : formats)
            add(name + QLatin1String(suffix), suffix, rs,
                [&r, &rs, format](const QString &f) { reportToFile(r.kind, rs, r.layout, format, f, true); });
        if (r.document)
            add(name + QLatin1String(".docx"), ".docx", rs, [&r, &rs](const QString &f) { r.document(f, rs, {}); });
    }
    const QByteArray heading =
        QStringLiteral("%1 classes, %2 subjects, four exams, rooms and division rows, %3 runs, %4:")
            .arg(plan.classesPerGrade)
            .arg(plan.subjects.size())
            .arg(runs)
            .arg(bare ? QStringLiteral("bare pages") : QStringLiteral("title, subtitle and footnote on every page"))
            .toUtf8();
    if (!first.isEmpty()) {
        if (outputs.size() != 1) {
            std::fprintf(stderr, "no output named %s\n", qPrintable(first));
            return 1;
        }
        // A user logs in while the program starts and opens the report's
        // dialog: the output is asked for once what the program pays ahead
        // then is paid.
        QElapsedTimer prepared;
        prepared.start();
        prepareFirstOutput();
        const double before = residentMb(); // as at the login window
        warmHeapForReports();
        ReportWarmUp warmUp(exam, *outputSettings[0]);
        while (warmUp.step()) {
        }
        while (heapWarmedAtMs() < 0)
            std::this_thread::sleep_for(std::chrono::milliseconds(1));
        const double preparedMs = msSince(prepared);
        const Making firstMaking = timedMaking(outputs[0]);
        const double after = residentMb();
        const Making second = timedMaking(outputs[0]);
        for (const Making &m : {firstMaking, second})
            std::printf("%.1f %.1f %.1f %ld\n", m.ms, m.userMs, m.sysMs, m.faults);
        std::printf("%.1f %.1f %.1f\n", preparedMs, before, after);
        return 0;
    }
    runBenchOutputs(outputs, runs, heading.constData());
    printOver(outputs, 1000, "1 s");
    printOver(outputs, 700, "0.7 s");
    if (fresh)
        printFirstOutputs(outputs, firstOutputs(outputs, app.applicationFilePath(), dir, bare));
    return 0;
}
