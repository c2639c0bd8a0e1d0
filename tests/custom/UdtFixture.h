#pragma once

#include "QtApp.h"
#include "FixtureKey.h"
#include "TemplateDatabase.h"
#include "TestSupport.h"

#include "custom/UdtData.h"
#include "core/ExamKey.h"
#include "db/Globals.h"
#include "db/ScoreSchema.h"
#include "platform/db/Database.h"
#include "platform/ui/Messages.h"
#include "platform/workbook/WorkbookReader.h"

#include <memory>
#include <ostream>

inline std::ostream &operator<<(std::ostream &os, const QString &s)
{
    return os << s.toStdString();
}

// A new database with two classes of two students of 初一年 in the exam
// 上学期 期中考; each subject has one blank. Stored 总分, 总分一 and 年段名次
// hold marks that no output may change.
//
//   cls num name 语文  数学  LiKe stfrom benxiao
//   1   1   甲   90    -     1    A      1
//   1   2   乙   -     80    0    Null   1
//   2   1   丙   85.5  70    1    ""     0
//   2   2   丁   0     95    0    A      0
struct UdtFixture : ::testing::Test {
    TempFolder folder;
    std::unique_ptr<UiRecorder> ui;
    const QString year = u("2024~2025学年");
    const QString grade = u("初一年");

    void SetUp() override
    {
        qtApp();
        const QString path = folder.file(u("udt.mdb"));
        copyTemplate(templateDatabase(), path);
        gDB.open(path, FixtureKey::key());
        gbytStsfanWei = 0;
        gstrAppPath = folder.path();
        // Logged in as the built-in administrator, as the program starts.
        gstrUser = u("管理员");
        gstrAuthority.clear();
        addStudent(1, 1, "甲", "90", nullptr, 1, "A", 1);
        addStudent(1, 2, "乙", nullptr, "80", 0, nullptr, 1);
        addStudent(2, 1, "丙", "85.5", "70", 1, "", 0);
        addStudent(2, 2, "丁", "0", "95", 0, "A", 0);
        ui = std::make_unique<UiRecorder>();
    }
    void TearDown() override
    {
        ui.reset();
        gDB.close();
        gstrUser.clear();
        gstrAuthority.clear();
    }

    Exam exam(const char *testt = "期中考") const { return Exam::of(year, u("上学期"), u(testt), grade); }

    void addStudent(int cls, int num, const char *name, const char *chinese, const char *maths, int like,
                    const char *from, int benxiao, const char *testt = "期中考", const char *table = "tHSR")
    {
        const QVariant src = from ? QVariant(u(from)) : QVariant();
        const int id = cls * 100 + num;
        gDB.exec(u("INSERT INTO [%1]([Year],[XueQi],[TestT],[Grade],[ID],[cls],[num],[StCode],[zkh],[stname],[stsex],"
                   "[LiKe],[stFrom],[benXiao],[blnTongji],[语文],[数学],[总分],[总分一],[年段名次]) "
                   "VALUES (?,?,?,?,?,?,?,?,?,?,?,?,?,?,1,?,?,999,888,77)")
                     .arg(u(table)),
                 {year, u("上学期"), u(testt), int(getGcode(grade)), id, cls, num, u("0%1").arg(id), u("%1").arg(id),
                  u(name), u("男"), like, src, benxiao, chinese ? QVariant(u(chinese)) : QVariant(),
                  maths ? QVariant(u(maths)) : QVariant()});
        if (QString::fromUtf8(table) == u("tHSR") && QString::fromUtf8(testt) == u("期中考"))
            gDB.exec(u("INSERT INTO tXNCN([Year],[Grade],[Cls],[num],[stname],[LiKe],[stfrom]) VALUES (?,?,?,?,?,?,?)"),
                     {year, int(getGcode(grade)), cls, num, u(name), like, src});
    }
    // One stored field of every student, in the fixture's order.
    static QVariantList column(const char *field, const char *table = "tHSR", const char *testt = "期中考")
    {
        QVariantList out;
        for (const auto &r : gDB.rows(u("SELECT [%1] FROM [%2] WHERE TestT=? ORDER BY cls, num").arg(u(field), u(table)),
                                      {u(testt)}))
            out << r.value(0);
        return out;
    }
    static void setCondition(const QString &grade, const char *item, int condition)
    {
        gDB.exec(u("UPDATE tPMTJTJ SET tiaojian=? WHERE Subject=? AND Grade=(SELECT Gcode FROM tGrade WHERE Grade=?)"),
                 {condition, u(item), grade});
    }
    // A row of a sheet as texts, columns 1 to cols.
    static QStringList rowOf(const Sheet &sheet, int row, int cols)
    {
        QStringList out;
        for (int c = 1; c <= cols; ++c)
            out << sheet.cell(row, c).text();
        return out;
    }
};
