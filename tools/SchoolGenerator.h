#pragma once

#include <QDate>
#include <QString>
#include <QStringList>
#include <functional>

// Writes a plausible invented school into a new score database: grades,
// classes with named students, teachers, and several exams with scores.
struct SchoolPlan {
    quint32 seed = 2008;
    QStringList grades = {QStringLiteral("初一年"), QStringLiteral("初二年"), QStringLiteral("高一年")};
    int classesPerGrade = 6;
    int minClassSize = 40;
    int maxClassSize = 60;
    QStringList subjects = {QStringLiteral("政治"), QStringLiteral("语文"), QStringLiteral("数学"),
                            QStringLiteral("英语"), QStringLiteral("物理"), QStringLiteral("化学"),
                            QStringLiteral("历史"), QStringLiteral("地理"), QStringLiteral("生物")};
    // Exams of the current school year: semester and exam type.
    QList<QPair<QString, QString>> exams = {
        {QStringLiteral("上学期"), QStringLiteral("第一次月考")},
        {QStringLiteral("上学期"), QStringLiteral("期中考")},
        {QStringLiteral("上学期"), QStringLiteral("期末考")},
    };
    QDate today = QDate::currentDate();
    bool computeTotalsAndRanks = true;
};

// The grade every benchmark measures: 3,000 students of 高一年 in 60
// classes of 50, the 9 default subjects, one exam (上学期 期中考), no totals.
SchoolPlan benchmarkGrade();

// Builds the database at path (replacing nothing: the file must not exist)
// and fills it. Throws DbError on failure.
void generateSchool(const QString &path, const SchoolPlan &plan,
                    const std::function<void(const QString &)> &log = {});

// Opens the score database at path as the program does after its login:
// as the administrator, who holds every right. Benchmarks and tools measure
// the work a user starts, so they run with the rights the program checks.
void openAsAdministrator(const QString &path);
