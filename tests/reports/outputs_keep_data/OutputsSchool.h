#pragma once

#include "SchoolGenerator.h"
#include "FixtureKey.h"
#include "TemplateDatabase.h"
#include "core/ExamKey.h"
#include "db/Globals.h"
#include "db/ScoreSchema.h"
#include "division/DicMol.h"
#include "platform/db/Database.h"
#include "platform/db/Schema.h"

// A generated grade for the outputs that must leave the stored data alone:
// 初一年 with three classes of eight, nine subjects, four exams of the year
// (上学期 第一次月考, 期中考, 期末考 and 下学期 期中考) with stored totals
// and ranks over all nine subjects, so that any total of three subjects
// written back shows. Besides the score rows: 总分一/总分二 and their ranks
// filled, number 8 of each class not counted, the main exam (上学期 期末考)
// copied as two-paper rows and as the division rows, and arranged into two
// exam rooms. Class 3 has no 英语 teacher (a Null cell of tte), which the
// teacher evaluation names for its pages only.
//
// The grades of long names: 8, 20 or 50 classes (labels up to 八班, 二十班
// and 四十七班); numbers 1 to 3 of each class are named with 8, 9 and 10
// characters and every class's teachers with 10, so that every page has
// the names a school finds too long for its boxes. Two rooms of sixteen for
// every four classes.
struct OutputsGrade {
    int classes = 3;
    bool longNames = false;
};

inline void makeOutputsSchool(const QString &path, const OutputsGrade &grade = {})
{
    SchoolPlan plan;
    plan.grades = {QStringLiteral("初一年")};
    plan.classesPerGrade = grade.classes;
    plan.minClassSize = plan.maxClassSize = 8;
    plan.exams = {{QStringLiteral("上学期"), QStringLiteral("第一次月考")},
                  {QStringLiteral("上学期"), QStringLiteral("期中考")},
                  {QStringLiteral("上学期"), QStringLiteral("期末考")},
                  {QStringLiteral("下学期"), QStringLiteral("期中考")}};
    plan.computeTotalsAndRanks = true;
    generateSchool(path, plan);

    gDB.open(path, FixtureKey::key());
    const QString year = gDB.scalar(QStringLiteral("SELECT [Year] FROM tHSR ORDER BY rowid LIMIT 1")).toString();
    const int gcode = getGcode(QStringLiteral("初一年"));
    Transaction t(gDB);
    gDB.exec(QStringLiteral("UPDATE tHSR SET [blnTongji]=CASE WHEN [num]=8 THEN 0 ELSE 1 END"));
    gDB.exec(QStringLiteral("UPDATE tHSR SET [总分一]=[总分]-1, [总分二]=[总分]-2, [段名一]=[年段名次], "
                            "[段名二]=[年段名次], [班名一]=[班级名次], [班名二]=[班级名次]"));
    if (grade.longNames) {
        const QString names = QStringLiteral("CASE [num] WHEN 1 THEN '欧阳诸葛长长名字' WHEN 2 THEN '司马欧阳长长长名字' "
                                             "WHEN 3 THEN '欧阳诸葛长长长长名字' ELSE [%1] END");
        gDB.exec(QStringLiteral("UPDATE tStu SET [StName]=(SELECT %1 FROM tXNCN WHERE tXNCN.[ID]=tStu.[ID]) "
                                "WHERE [ID] IN (SELECT [ID] FROM tXNCN WHERE [num]<=3)")
                     .arg(names.arg(QStringLiteral("StName"))));
        gDB.exec(QStringLiteral("UPDATE tXNCN SET [StName]=") + names.arg(QStringLiteral("StName")));
        gDB.exec(QStringLiteral("UPDATE tHSR SET [stname]=") + names.arg(QStringLiteral("stname")));
        QStringList teachers = {QStringLiteral("[班主任]=?")};
        QVariantList tenChars = {QStringLiteral("诸葛欧阳长长长长老师")};
        for (const QString &subject : plan.subjects)
            if (gDB.hasColumn(QStringLiteral("tte"), subject)) {
                teachers << quoteName(subject) + QStringLiteral("=?");
                tenChars << QStringLiteral("司马诸葛长长长长老师");
            }
        gDB.exec(QStringLiteral("UPDATE tte SET %1").arg(teachers.join(QLatin1Char(','))), tenChars);
    }

    gDB.exec(QStringLiteral("UPDATE tte SET [英语]=NULL WHERE [cls]=3"));

    const QString main = QStringLiteral("[XueQi]='上学期' AND [TestT]='期末考'");
    // The columns both tables have, for the two-paper copy.
    QStringList common;
    for (const FieldDef &f : gDB.columns(QStringLiteral("tABSR")))
        if (f.type != FieldType::Counter && gDB.hasColumn(QStringLiteral("tHSR"), f.name))
            common << quoteName(f.name);
    const QString cols = common.join(QLatin1Char(','));
    gDB.exec(QStringLiteral("INSERT INTO tABSR(%1) SELECT %1 FROM tHSR WHERE %2 ORDER BY rowid").arg(cols, main));
    gDB.exec(QStringLiteral("UPDATE tABSR SET [语文1]=[语文], [语文2]='0', [数学1]=[数学], [数学2]='0'"));

    QStringList all;
    for (const FieldDef &f : gDB.columns(QStringLiteral("tHSR")))
        if (f.type != FieldType::Counter && f.name.compare(QStringLiteral("XueQi"), Qt::CaseInsensitive) != 0
            && f.name.compare(QStringLiteral("TestT"), Qt::CaseInsensitive) != 0)
            all << quoteName(f.name);
    gDB.exec(QStringLiteral("INSERT INTO tHSR(%1,[XueQi],[TestT]) SELECT %1,?,? FROM tHSR WHERE %2 ORDER BY rowid")
                 .arg(all.join(QLatin1Char(',')), main),
             {dicXueqi(), dicTestt()});

    // Two rooms for every four classes, each taking half of each class.
    const int rooms = 2 * ((grade.classes + 3) / 4);
    const QString desks = grade.classes == 3 ? QStringLiteral("4,4,4") : QStringLiteral("4,4,4,4");
    for (int room = 1; room <= rooms; ++room)
        gDB.exec(QStringLiteral("INSERT INTO tKaoShiCanShu([index],KaoShiName,KaoShiPaiLie,KaoShiDiDian,Year,XueQi,"
                                "TestT,Grade) VALUES (?,?,?,?,?,'上学期','期末考',?)"),
                 {room, QStringLiteral("第%1考场").arg(room), desks,
                  QStringLiteral("楼%1").arg(room), year, gcode});
    gDB.exec(QStringLiteral("INSERT INTO tKaoShiBianPai(ID,KaoShiIndex,KSNum,Year,XueQi,TestT,GradeID,Grade,Cls,Num,"
                            "stName,zkh,KaoShiDiDian) SELECT ID, 1+([cls]+[num])%2+2*(([cls]-1)/4), "
                            "[num]+8*((([cls]-1)%4)/2), Year, XueQi, TestT, Grade, Grade, cls, num, stname, "
                            "printf('%02d%03d', cls, num), '楼' FROM tHSR WHERE ") + main);
    t.commit();
    gDB.close();
}

// That grade, made once per run.
inline QString outputsSchoolTemplate()
{
    return templateFile(QStringLiteral("outputs.mdb"), [](const QString &path) { makeOutputsSchool(path); });
}

// The grades of long names a school prints for: of 8, 20 and 50 classes.
constexpr int kLongNamesClassCounts[] = {8, 20, 50};

inline QString longNamesSchoolFile(int classes)
{
    return QStringLiteral("outputs-long-names-%1.mdb").arg(classes);
}

inline void makeLongNamesSchool(const QString &path, int classes)
{
    makeOutputsSchool(path, {classes, true});
}

// The grade of long names of that many classes, made once per run.
inline QString longNamesSchoolTemplate(int classes = 8)
{
    return templateFile(longNamesSchoolFile(classes),
                        [classes](const QString &path) { makeLongNamesSchool(path, classes); });
}
