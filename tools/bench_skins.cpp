// What judging a skin costs.
//   windows      every window of the menus built and measured under a skin
//                (what applying one and a start after it changed runs), on a
//                school of 30,000 students: three grades of 200 classes of
//                50 (or the file given), under the plain look (the floor)
//                and under our skins and one of 999 descendant rules, each
//                also as a ratio to the floor;
//   applying     a skin chosen in 界面皮肤 on that school: judged (its text
//                and the windows) and applied to the main window, from the
//                plain look, with no verdict kept; our skins and the 350 KB
//                skin below, which must be taken or refused within 2 s;
//   reading      a skin file judged from its text: one of 350 KB, taken and
//                refused at its end, and a rule naming a large picture.
// Prints medians of wall and processor time.
//
//   bench_skins [FILE.mdb] [--runs N]
#include "BenchReports.h"
#include "BenchTiming.h"
#include "Commands.h"
#include "SchoolGenerator.h"

#include "db/Globals.h"
#include "sheet/MenuTable.h"
#include "sheet/SkinWindows.h"
#include "sheet/frmmain.h"
#include "shell/PathFiles.h"
#include "shell/Paths.h"
#include "shell/Skin.h"
#include "shell/SkinSizes.h"
#include "shell/SkinVerdicts.h"

#include <QApplication>
#include <QDir>
#include <QFile>
#include <QFont>
#include <QImage>
#include <QTemporaryDir>
#include <cstdio>

namespace {

QString readText(const QString &path)
{
    QFile f(path);
    return f.open(QIODevice::ReadOnly) ? QString::fromUtf8(f.readAll()) : QString();
}

void write(const QString &path, const QString &text)
{
    QFile f(path);
    if (f.open(QIODevice::WriteOnly))
        f.write(text.toUtf8());
}

// 999 rules each reaching a widget through its ancestors: the costliest
// kind to match, at the most a skin may hold.
QString descendantRules()
{
    QString sheet;
    for (int i = 0; i < 999; ++i)
        sheet += QStringLiteral("QDialog QWidget QFrame#f%1 QLabel { color: #%2; }\n")
                     .arg(i)
                     .arg(0x102030 + i, 6, 16, QLatin1Char('0'));
    return sheet;
}

QString largeSkin(const QString &tail)
{
    const QString declarations =
        QStringLiteral("color: #1f2328; padding: 2px 4px; margin: 1px; border: 1px solid rgb(1, 2, 3); "
                       "min-width: 10px; font: bold 9pt \"宋体\"; background: qlineargradient(x1:0, "
                       "y1:0, x2:0, y2:1, stop:0 #fff, stop:1 #eee); ");
    QString sheet;
    int i = 0;
    while (sheet.size() < 350 * 1024)
        sheet += QStringLiteral("*, QWidget#w%1:hover, QCheckBox::indicator:checked { %2}\n")
                     .arg(++i)
                     .arg(declarations.repeated(7));
    return sheet + tail;
}

} // namespace

int main(int argc, char *argv[])
{
    QApplication app(argc, argv);
    // The platform's notes on every window built would bury the figures.
    qInstallMessageHandler([](QtMsgType type, const QMessageLogContext &, const QString &message) {
        if (type >= QtCriticalMsg)
            std::fprintf(stderr, "%s\n", qPrintable(message));
    });
    app.setFont(QFont(QStringLiteral("Noto Sans CJK SC"), 10));
    const QStringList args = app.arguments();
    const int runs = benchmarkRuns(args, 3);
    QString file;
    for (int i = 1; i < args.size(); ++i)
        if (args[i] == QLatin1String("--runs"))
            ++i;
        else
            file = args[i];

    QTemporaryDir dir;
    gstrAppPath = dir.path();
    if (file.isEmpty()) {
        file = dir.filePath(QStringLiteral("school.mdb"));
        SchoolPlan plan;
        plan.classesPerGrade = 200;
        plan.minClassSize = plan.maxClassSize = 50;
        plan.exams = {{QStringLiteral("上学期"), QStringLiteral("期中考")}};
        plan.computeTotalsAndRanks = false;
        std::printf("making a school of %d students...\n", int(plan.grades.size()) * 200 * 50);
        std::fflush(stdout);
        generateSchool(file, plan);
    }
    saveDBPath(file, QFileInfo(file).fileName());
    openAsAdministrator(file);
    std::printf("%s: %lld score rows\n", qPrintable(QFileInfo(file).fileName()),
                gDB.scalar(QStringLiteral("SELECT count(*) FROM [tHSR]")).toLongLong());
    registerAllCommands();
    frmmain main;
    main.show();
    QApplication::processEvents();

    const QString skins = QStringLiteral(TALLYRA_SKIN_DIR);
    const std::vector<std::pair<QString, QString>> looks = {
        {QStringLiteral("plain look (floor)"), QString()},
        {QStringLiteral("tallyra.qss"), readText(QDir(skins).filePath(QStringLiteral("tallyra.qss")))},
        {QStringLiteral("秋香.qss"), readText(QDir(skins).filePath(QStringLiteral("秋香.qss")))},
        {QStringLiteral("青瓷.qss"), readText(QDir(skins).filePath(QStringLiteral("青瓷.qss")))},
        {QStringLiteral("999 descendant rules"), descendantRules()},
    };
    std::printf("windows: %lld menu items and the main window, %d runs\n", qlonglong(windowItems().size()), runs);
    std::vector<Timing> timings(looks.size());
    for (int run = 0; run < runs; ++run)
        for (size_t i = 0; i < looks.size(); ++i) {
            WindowFit fit;
            timings[i].time([&] { fit = windowsOffScreen(skinScreenArea(), windowDecoration(), looks[i].second); });
            if (run == 0 && (!fit.problem.isEmpty() || !fit.unbuilt.isEmpty()))
                std::printf("  %s: %s; no window: %s\n", qPrintable(looks[i].first), qPrintable(fit.problem),
                            qPrintable(fit.unbuilt.join(QLatin1Char(' '))));
        }
    qApp->setStyleSheet(QString());
    for (size_t i = 0; i < looks.size(); ++i) {
        const QByteArray name = looks[i].first.toUtf8();
        timings[i].print(name.constData());
        if (i > 0)
            timings[i].printRatio(("  / floor " + name).constData(), timings[0]);
    }

    // Reading: the file's text judged, before any window.
    const QString good = dir.filePath(QStringLiteral("large.qss")), bad = dir.filePath(QStringLiteral("bad.qss"));
    write(good, largeSkin(QString()));
    write(bad, largeSkin(QStringLiteral("QCheckBox { min-width: \"100000000px\"; }")));

    // Applying: what the user waits for after 应用皮肤, nothing kept from before.
    const std::vector<std::pair<QString, QString>> applied = {
        {QStringLiteral("tallyra.qss"), QDir(skins).filePath(QStringLiteral("tallyra.qss"))},
        {QStringLiteral("青瓷.qss"), QDir(skins).filePath(QStringLiteral("青瓷.qss"))},
        {QStringLiteral("350 KB skin"), good},
    };
    std::vector<Timing> applying(applied.size());
    for (int run = 0; run < runs; ++run)
        for (size_t i = 0; i < applied.size(); ++i) {
            applyPlainLook();
            QFile::remove(appFile(skinVerdictFileName()));
            QApplication::processEvents();
            // A skin taken is known as taken for the rest of the run: each
            // run judges a file of its own.
            const QString copy = dir.filePath(QStringLiteral("run%1-%2.qss").arg(run).arg(i));
            write(copy, readText(applied[i].second));
            bool taken = false;
            QString why;
            applying[i].time([&] {
                taken = applySkinThatFits(copy, &why);
                QApplication::processEvents();
            });
            if (run == 0)
                std::printf("  %s: %s\n", qPrintable(applied[i].first),
                            taken ? "taken" : qPrintable(QStringLiteral("refused: ") + why));
        }
    applyPlainLook();
    for (size_t i = 0; i < applied.size(); ++i)
        applying[i].print(("apply " + applied[i].first.toUtf8()).constData());
    QImage huge(3000, 3000, QImage::Format_Mono);
    huge.fill(0);
    const QString picture = dir.filePath(QStringLiteral("huge.png"));
    huge.save(picture);
    const QString pictured = QStringLiteral("QDialog { background-image: url(%1); }").arg(picture);
    Timing taken, refused, pictures;
    for (int run = 0; run < std::max(runs, 5); ++run) {
        taken.time([&] { readSkinFile(good, nullptr); });
        refused.time([&] { readSkinFile(bad, nullptr); });
        pictures.time([&] { skinProblem(pictured); });
    }
    taken.print("350 KB skin, taken");
    refused.print("350 KB skin, refused at its end");
    pictures.print("a 3000 x 3000 picture, refused");
    main.markUnloaded();
    return 0;
}
