#pragma once

#include "SchoolGenerator.h"

#include "db/CreateDB.h"
#include "reports/framework/RptSettings.h"

#include <QElapsedTimer>
#include <QStringList>
#include <algorithm>
#include <vector>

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

// The figures a report benchmark prints of its timings, in milliseconds.
inline double timingMedian(std::vector<double> v)
{
    std::sort(v.begin(), v.end());
    return v.empty() ? 0 : v[v.size() / 2];
}

inline double timingMinimum(const std::vector<double> &v)
{
    return v.empty() ? 0 : *std::min_element(v.begin(), v.end());
}

inline double msSince(const QElapsedTimer &t)
{
    return double(t.nsecsElapsed()) / 1e6;
}

// "--runs N" of a benchmark's arguments, at least 1; fallback without it.
inline int benchRuns(const QStringList &args, int fallback)
{
    int runs = fallback;
    for (int i = 1; i + 1 < args.size(); i += 2)
        if (args[i] == QLatin1String("--runs"))
            runs = std::max(1, args[i + 1].toInt());
    return runs;
}
