// Makes the template databases that the test fixtures copy, into the folder
// given, each under a temporary name first so that no test sees half a file.
#include "TemplateDatabase.h"
#include "reports/outputs_keep_data/OutputsSchool.h"
#include "sheet/SheetSchool.h"

#include <QDir>
#include <QGuiApplication>
#include <cstdio>
#include <exception>
#include <filesystem>
#include <functional>

namespace {

void make(const QDir &folder, const QString &name, const std::function<void(const QString &)> &maker)
{
    const QString target = folder.filePath(name);
    const QString building = target + QStringLiteral(".part");
    removeDatabaseFile(building);
    maker(building);
    // Replaces a template of an earlier run in one step.
    std::filesystem::rename(building.toStdString(), target.toStdString());
}

} // namespace

int main(int argc, char *argv[])
{
    if (argc != 2) {
        std::fprintf(stderr, "usage: make_test_templates <folder>\n");
        return 2;
    }
    // The walk's names are measured in the report faces.
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM"))
        qputenv("QT_QPA_PLATFORM", "offscreen");
    QGuiApplication app(argc, argv);
    const QDir folder(QString::fromLocal8Bit(argv[1]));
    try {
        if (!QDir().mkpath(folder.path()))
            throw std::runtime_error("cannot make " + folder.path().toStdString());
        make(folder, QStringLiteral("template.mdb"), makeTemplateDatabase);
        make(folder, QStringLiteral("school.mdb"), makeSheetSchool);
        make(folder, QStringLiteral("outputs.mdb"), [](const QString &path) { makeOutputsSchool(path); });
        for (const int classes : kLongNamesClassCounts)
            make(folder, longNamesSchoolFile(classes),
                 [classes](const QString &path) { makeLongNamesSchool(path, classes); });
        const QString widest = widestNameCharacters();
        for (const WalkGrade &g : kWalkGrades)
            make(folder, walkSchoolFile(g), [&](const QString &path) { makeWalkSchool(path, g, widest); });
    } catch (const std::exception &e) {
        std::fprintf(stderr, "%s\n", e.what());
        return 1;
    }
    return 0;
}
