#pragma once

#include "SchoolGenerator.h"

#include "db/CreateDB.h"
#include "reports/framework/RptSettings.h"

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
