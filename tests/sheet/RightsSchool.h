#pragma once

#include "SheetSchool.h"
#include "WriteRightsSupport.h"

// 高一年 and 初一年, three classes of three students each, scores of 上学期
// 期末考: a teacher of classes 1 and 2 of 高一年 has a class beside theirs
// and a grade beside theirs. The school of every rights test of the
// score sheet, the rosters and the entry windows.
inline void makeRightsSchool(const QString &path)
{
    SchoolPlan plan;
    plan.grades = {QStringLiteral("高一年"), QStringLiteral("初一年")};
    plan.classesPerGrade = 3;
    plan.minClassSize = plan.maxClassSize = 3;
    plan.exams = {{QStringLiteral("上学期"), QStringLiteral("期末考")}};
    plan.computeTotalsAndRanks = false;
    generateSchool(path, plan);
    gDB.close();
}

inline QString rightsSchool()
{
    return templateFile(QStringLiteral("rights-school.mdb"), makeRightsSchool);
}

// The rights of that teacher: 高一年, classes 1 and 2, 语文, and the
// tokens of every writing command of the main window and the rosters.
inline QString teacherRights()
{
    return QStringLiteral("*5**7**8**9**10**19**20**21**22*+高一年+班1班+班2班+语文");
}

// A teacher of every class of 高一年, 语文 only, with the same tokens: 王老师.
inline QString allClassesRights()
{
    return QStringLiteral("*5**7**8**9**10**19**20**21**22*+高一年+班1班+班2班+班3班+语文");
}

// The words of a refusal for the teacher 张老师, and of cells or rows left alone.
inline QString refusedText(const char *outside)
{
    return QStringLiteral("用户--张老师的权限不够，请与系统管理员联系!（") + QString::fromUtf8(outside)
        + QStringLiteral("不在其权限之内）");
}
inline QString leftAloneText(const char *outside, int count, const char *unit = "个单元格")
{
    return refusedText(outside) + QStringLiteral("\r\n") + QString::number(count) + QString::fromUtf8(unit)
        + QStringLiteral("没有改动。");
}

// The same words for 王老师.
inline QString forAllClasses(QString text)
{
    return text.replace(QStringLiteral("张老师"), QStringLiteral("王老师"));
}
