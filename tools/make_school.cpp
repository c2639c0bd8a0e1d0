// Writes an invented school into a new score database file.
//   make_school OUTPUT.mdb [--seed N] [--classes N] [--min N] [--max N] [--grades 初一年,初二年]
#include "SchoolGenerator.h"
#include "platform/db/DbError.h"
#include "platform/files/FileBeside.h"

#include <QCoreApplication>
#include <QFile>
#include <QStringList>
#include <cstdio>

int main(int argc, char *argv[])
{
    QCoreApplication app(argc, argv);
    const QStringList args = app.arguments();
    if (args.size() < 2) {
        std::fprintf(stderr, "usage: make_school OUTPUT.mdb [--seed N] [--classes N] [--min N] [--max N] [--grades A,B]\n");
        return 2;
    }
    SchoolPlan plan;
    QString out;
    for (int i = 1; i < args.size(); ++i) {
        const QString a = args[i];
        const QString next = i + 1 < args.size() ? args[i + 1] : QString();
        if (a == QLatin1String("--seed")) { plan.seed = next.toUInt(); ++i; }
        else if (a == QLatin1String("--classes")) { plan.classesPerGrade = next.toInt(); ++i; }
        else if (a == QLatin1String("--min")) { plan.minClassSize = next.toInt(); ++i; }
        else if (a == QLatin1String("--max")) { plan.maxClassSize = next.toInt(); ++i; }
        else if (a == QLatin1String("--grades")) { plan.grades = next.split(QLatin1Char(',')); ++i; }
        else if (a == QLatin1String("--subjects")) { plan.subjects = next.split(QLatin1Char(',')); ++i; }
        else out = a;
    }
    // The demo file is made anew on each build: build under a temporary
    // name and put it in place when it is complete.
    const QString temp = out + QStringLiteral(".new");
    QFile::remove(temp);
    try {
        generateSchool(temp, plan, [](const QString &line) { std::printf("%s\n", line.toUtf8().constData()); });
    } catch (const DbError &e) {
        QFile::remove(temp);
        std::fprintf(stderr, "make_school: %s\n", e.what());
        return 1;
    }
    QString cause;
    if (!moveIntoPlace(temp, out, &cause)) {
        std::fprintf(stderr, "make_school: cannot write %s: %s\n", out.toUtf8().constData(), cause.toUtf8().constData());
        return 1;
    }
    return 0;
}
