#pragma once

#include "SchoolGenerator.h"

#include "db/CreateDB.h"
#include "reports/framework/RptSettings.h"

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

// "--runs N" and "--out DIR" of a report benchmark's command line.
struct BenchArgs {
    int runs = 5;
    QString out; // empty: a temporary folder
};
inline BenchArgs benchArgs(const QStringList &args)
{
    BenchArgs a;
    for (int i = 1; i + 1 < args.size(); i += 2) {
        if (args[i] == QLatin1String("--runs"))
            a.runs = std::max(1, args[i + 1].toInt());
        else if (args[i] == QLatin1String("--out"))
            a.out = args[i + 1];
    }
    return a;
}

inline double benchMedian(std::vector<double> v)
{
    std::sort(v.begin(), v.end());
    return v.empty() ? 0 : v[v.size() / 2];
}
