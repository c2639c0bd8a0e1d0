#pragma once

#include "SchoolGenerator.h"
#include "TemplateDatabase.h"
#include "db/Globals.h"
#include "platform/db/Database.h"

// A small school of this school year: 初一年 with classes 1 and 2 of four
// students each (numbers 1 to 4), nine subjects, and scores of 上学期 期末考
// only, so that the first exam type, 期中考, has no score rows yet.
inline void makeSheetSchool(const QString &path)
{
    SchoolPlan plan;
    plan.grades = {QStringLiteral("初一年")};
    plan.classesPerGrade = 2;
    plan.minClassSize = plan.maxClassSize = 4;
    plan.exams = {{QStringLiteral("上学期"), QStringLiteral("期末考")}};
    plan.computeTotalsAndRanks = false;
    generateSchool(path, plan);
    gDB.close();
}

// That school, made once per run: today's date decides its school year.
inline QString schoolTemplate()
{
    return templateFile(QStringLiteral("school.mdb"), makeSheetSchool);
}
