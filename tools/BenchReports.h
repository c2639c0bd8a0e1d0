#pragma once

#include "SchoolGenerator.h"

#include "db/CreateDB.h"
#include "db/Globals.h"
#include "db/ScoreSchema.h"
#include "platform/db/Database.h"
#include "reports/framework/RptSettings.h"

#include <QStringList>
#include <algorithm>
#include <vector>

// "--runs N" among the arguments, at least 1; fallback without it.
inline int benchmarkRuns(const QStringList &args, int fallback = 7)
{
    int runs = fallback;
    for (int i = 1; i + 1 < args.size(); i += 2)
        if (args[i] == QLatin1String("--runs"))
            runs = std::max(1, args[i + 1].toInt());
    return runs;
}

// The benchmark grade generated into path and opened as gDB.
inline SchoolPlan openBenchmarkGrade(const QString &path)
{
    const SchoolPlan plan = benchmarkGrade();
    generateSchool(path, plan);
    gDB.open(path, ScoreSchema::dbPassword());
    return plan;
}

inline double medianOf(std::vector<double> v)
{
    std::sort(v.begin(), v.end());
    return v[v.size() / 2];
}

// The report settings of the benchmark grade's first exam: every class
// ticked, class 0 left out, every subject.
inline RptSettings benchmarkReportSettings(const SchoolPlan &plan)
{
    RptSettings s;
    s.schoolYear = CreateDB::yearLabel(plan.today.year());
    s.semester = plan.exams[0].first;
    s.examType = plan.exams[0].second;
    s.gradeName = plan.grades[0];
    for (int c = 1; c <= plan.classesPerGrade; ++c)
        s.classes << qint16(c);
    s.unselClasses = {0};
    s.subjects = plan.subjects;
    return s;
}
