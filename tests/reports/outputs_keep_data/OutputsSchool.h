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
#include "platform/canvas/PageCheck.h"

#include <algorithm>
#include <ostream>
#include <utility>
#include <vector>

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
//
// The walk's grades: 3 or 9 subjects; every student named from the
// characters whose ink is widest (widestNameCharacters), 2 to 10 of them;
// every teacher column of tte with a school's long names (longTeacherNames)
// in turn with ones of the widest characters;
// and score cells holding texts an older file keeps but entry no longer
// admits (storedTexts), in every exam of the grade.
struct OutputsGrade {
    int classes = 3;
    bool longNames = false;
    int subjects = 9; // 3: 语文, 数学, 英语
    QString widestCharacters; // empty: the generator's names
    bool storedTexts = false;
};

// The characters of common names whose ink the page check finds widest in
// the faces reports set names in, widest first. Needs a QGuiApplication.
inline QString widestNameCharacters(int count = 12)
{
    static const QString pool = QStringLiteral(
        "王李张刘陈杨黄赵吴周徐孙马朱胡郭何高林罗郑梁谢宋唐许韩冯邓曹彭曾萧田董袁潘于蒋蔡余杜叶程苏魏吕丁任沈姚卢"
        "姜崔钟谭陆汪范金石廖贾夏韦付方白邹孟熊秦邱江尹薛闫段雷侯龙史陶黎贺顾毛郝龚邵万钱严覃武戴莫孔向汤伟芳娜敏"
        "静丽强磊军洋勇艳杰娟涛明超秀霞平刚桂英华玉兰萍红鹏辉琪天怡鑫斌宇浩凯健俊帆帅旭宁欣佳嘉璐馨瑶婷雪瀚灏鑫麟");
    std::vector<std::pair<double, QChar>> widths;
    for (const QChar c : pool) {
        double widest = 0;
        for (const QString &face : {QStringLiteral("宋体"), QStringLiteral("黑体"), QStringLiteral("楷体")}) {
            PageItem item;
            item.text = c;
            item.font = CanvasFont{face, 9};
            item.rect = QRectF(0, 0, 100, 20);
            widest = std::max(widest, pagecheck::glyphBox(item).width());
        }
        if (std::none_of(widths.cbegin(), widths.cend(), [c](const auto &w) { return w.second == c; }))
            widths.push_back({widest, c});
    }
    std::stable_sort(widths.begin(), widths.end(), [](const auto &a, const auto &b) { return a.first > b.first; });
    QString out;
    for (size_t i = 0; i < widths.size() && int(i) < count; ++i)
        out += widths[i].second;
    return out;
}

// Texts a score cell of an older file may hold: full-width digits, a line
// feed, a tab, a hex literal, an exponent, ten characters.
inline const QStringList &storedScoreTexts()
{
    static const QStringList texts = {QStringLiteral("８５"),         QStringLiteral("7\n0"),
                                      QStringLiteral("8\t5"),         QStringLiteral("&H1F"),
                                      QStringLiteral("1e2"),          QStringLiteral("AB12CD34EF"),
                                      QStringLiteral("缺考缺考缺考缺考缺考"), QStringLiteral("一二三四五六七八九十")};
    return texts;
}

// Teachers' names a school keeps: 2 to 10 characters, compound surnames
// among them, and ten of the widest Latin letters.
inline const QStringList &longTeacherNames()
{
    static const QStringList names = {
        QStringLiteral("王鑫"),           QStringLiteral("欧阳瀚"),           QStringLiteral("司马馨瑶"),
        QStringLiteral("诸葛鑫麟灏"),     QStringLiteral("上官婉馨璐瀚"),     QStringLiteral("端木灏鑫麟馨瑶"),
        QStringLiteral("慕容瀚灏鑫麟馨璐"), QStringLiteral("皇甫馨瑶婷雪瀚灏麟"), QStringLiteral("令狐瀚灏鑫麟馨瑶婷雪"),
        QStringLiteral("谢天琪"),         QStringLiteral("WMWMWMWMWM"),       QStringLiteral("闻人馨")};
    return names;
}

// A name of n of those characters, starting at the k-th.
inline QString widestName(const QString &characters, int n, int k)
{
    QString name;
    for (int i = 0; i < n; ++i)
        name += characters.at((k + i) % characters.size());
    return name;
}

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
    if (grade.subjects == 3)
        plan.subjects = {QStringLiteral("语文"), QStringLiteral("数学"), QStringLiteral("英语")};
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

    if (!grade.widestCharacters.isEmpty()) {
        // Each class's students 2 to 10 characters long in turn, its
        // teachers too, each starting at another of the widest.
        const QString &wide = grade.widestCharacters;
        const std::vector<QVariantList> rows = gDB.rows(QStringLiteral("SELECT [ID],[cls],[num] FROM tXNCN"));
        for (const QVariantList &r : rows) {
            const int cls = r[1].toInt(), num = r[2].toInt();
            const QString name = widestName(wide, 2 + (cls + num) % 9, cls * 3 + num);
            gDB.exec(QStringLiteral("UPDATE tStu SET [StName]=? WHERE [ID]=?"), {name, r[0]});
            gDB.exec(QStringLiteral("UPDATE tXNCN SET [StName]=? WHERE [ID]=?"), {name, r[0]});
            gDB.exec(QStringLiteral("UPDATE tHSR SET [stname]=? WHERE [ID]=?"), {name, r[0]});
        }
        // Every teacher column of tte, the subjects the grade has no scores
        // in too: the long names of a school in turn with ones of the widest.
        QStringList teacherColumns;
        for (const FieldDef &f : gDB.columns(QStringLiteral("tte")))
            if (f.name.compare(QStringLiteral("year"), Qt::CaseInsensitive) != 0
                && f.name.compare(QStringLiteral("cls"), Qt::CaseInsensitive) != 0
                && f.name.compare(QStringLiteral("grade"), Qt::CaseInsensitive) != 0)
                teacherColumns << f.name;
        const QStringList &school = longTeacherNames();
        for (int cls = 1; cls <= grade.classes; ++cls) {
            QStringList set;
            QVariantList names;
            for (int k = 0; k < teacherColumns.size(); ++k) {
                set << quoteName(teacherColumns[k]) + QStringLiteral("=?");
                const int turn = (cls + k) % int(school.size() + 1);
                names << (turn < school.size() ? school[turn] : widestName(wide, 2 + (cls + k) % 9, cls + k));
            }
            names << cls;
            gDB.exec(QStringLiteral("UPDATE tte SET %1 WHERE [cls]=?").arg(set.join(QLatin1Char(','))), names);
        }
    }
    if (grade.storedTexts) {
        // Numbers 4 to 7 of each class, a text in one subject each, taken
        // in turn over the classes and subjects.
        const QStringList &texts = storedScoreTexts();
        for (int cls = 1; cls <= grade.classes; ++cls)
            for (int num = 4; num <= 7; ++num) {
                const int k = cls * 4 + num;
                gDB.exec(QStringLiteral("UPDATE tHSR SET %1=? WHERE [cls]=? AND [num]=?")
                             .arg(quoteName(plan.subjects[k % plan.subjects.size()])),
                         {texts[k % texts.size()], cls, num});
            }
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
    OutputsGrade grade;
    grade.classes = classes;
    grade.longNames = true;
    makeOutputsSchool(path, grade);
}

// The grade of long names of that many classes, made once per run.
inline QString longNamesSchoolTemplate(int classes = 8)
{
    return templateFile(longNamesSchoolFile(classes),
                        [classes](const QString &path) { makeLongNamesSchool(path, classes); });
}

// The grades the dialogs are walked on: classes and subjects.
struct WalkGrade {
    int classes;
    int subjects;
};
inline void PrintTo(const WalkGrade &g, std::ostream *os)
{
    *os << g.classes << " classes, " << g.subjects << " subjects";
}
constexpr WalkGrade kWalkGrades[] = {{8, 3}, {8, 9}, {20, 3}, {20, 9}, {50, 3}, {50, 9}, {60, 3}, {60, 9}};

inline QString walkSchoolFile(const WalkGrade &g)
{
    return QStringLiteral("outputs-walk-%1x%2.mdb").arg(g.classes).arg(g.subjects);
}

inline void makeWalkSchool(const QString &path, const WalkGrade &g, const QString &widest)
{
    OutputsGrade grade;
    grade.classes = g.classes;
    grade.subjects = g.subjects;
    grade.widestCharacters = widest;
    grade.storedTexts = true;
    makeOutputsSchool(path, grade);
}

// That grade, made once per run.
inline QString walkSchoolTemplate(const WalkGrade &g)
{
    return templateFile(walkSchoolFile(g),
                        [g](const QString &path) { makeWalkSchool(path, g, widestNameCharacters()); });
}
