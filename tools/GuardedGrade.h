#pragma once

// The benchmark grade (3,000 students of 高一年 in 60 classes of 50, 9
// subjects) opened by the administrator with the rights guard's hooks in
// place, and a teacher who holds the grade, its 60 classes and the 9
// subjects: what the benchmarks of the guard's cost share.
#include "SchoolGenerator.h"

#include "core/Exam.h"
#include "db/CreateDB.h"
#include "db/Globals.h"
#include "platform/db/Database.h"
#include "shell/Rights.h"
#include "shell/RightsGuard.h"

#include <QStringList>
#include <QTemporaryDir>

struct GuardedGrade {
    static QString teacher() { return QStringLiteral("段长"); }

    QTemporaryDir dir;
    SchoolPlan plan = benchmarkGrade();
    QString year, grade = QStringLiteral("高一年"), xueqi = QStringLiteral("上学期");
    Exam exam;
    QString rights; // the teacher's

    GuardedGrade()
    {
        generateSchool(dir.filePath(QStringLiteral("bench.mdb")), plan);
        openAsAdministrator(dir.filePath(QStringLiteral("bench.mdb")));
        installRightsGuardHooks();
        year = CreateDB::yearLabel(plan.today.year());
        exam = Exam::of(year, xueqi, QStringLiteral("期中考"), grade);
        QStringList classes;
        for (int c = 1; c <= 60; ++c)
            classes << QStringLiteral("%1班").arg(c);
        rights = buildRightsText({}, {grade}, classes, plan.subjects);
        gDB.exec(QStringLiteral("INSERT INTO [User](UN, popedom, AdditionalAuthority) VALUES (?,0,?)"),
                 {teacher(), rights});
    }
    GuardedGrade(const GuardedGrade &) = delete;
    GuardedGrade &operator=(const GuardedGrade &) = delete;
};

// A user logged in, as the login dialog leaves him; the guard follows the
// login before the next statement, which is not timed.
struct Login {
    QString user, rights;
    void enter() const
    {
        gstrUser = user;
        gstrAuthority = rights;
        gDB.scalar(QStringLiteral("SELECT 1"));
    }
};
