#include "ExamFixture.h"

#include "core/ExamKey.h"

#include <QDate>

#include <ostream>

namespace {

// A grade whose name holds a double quote: code 13 after the twelve defaults.
const char *const kQuotedGrade = "高\"一";

class ExamKeyTest : public ExamFixture {
protected:
    void addGrade(const QString &name)
    {
        gDB.exec(QStringLiteral("INSERT INTO tGrade (Grade) VALUES (?)"), {name});
    }
    void addRoll(const QString &rollYear, int gcode, const QVariant &cls)
    {
        gDB.exec(QStringLiteral("INSERT INTO tXNCN ([Year], Grade, Cls) VALUES (?, ?, ?)"),
                 {rollYear, gcode, cls});
    }
};

TEST_F(ExamKeyTest, GradeNamesToCodes)
{
    addGrade(u(kQuotedGrade));
    const struct { const char *name; int code; } cases[] = {
        {"初一年", 1}, {"高三理", 12}, {kQuotedGrade, 13}, {"", 0}, {"大一年", 0}, {"初一", 0},
    };
    for (const auto &c : cases)
        EXPECT_EQ(getGcode(u(c.name)), c.code) << c.name;
}

TEST(ExamKey, ClassLabelsToNumbers)
{
    const struct { const char *label; int cls; } cases[] = {
        {"1班", 1},     {"3班", 3},      {"12班", 12},  {" 7 班", 7},      // blanks around the number
        {"2.5班", 2},   {"3.5班", 4},    // a half goes to the even number
        {"3班(理)", 3}, {"班", 0},       {"班3", 0},    {"三班", 0},       {"一班", 0},
        {"高一", 0},    {"", 0},         {"x班", 0},    {"40000班", 0},    // out of 16-bit range
        {"32767班", 32767},
    };
    for (const auto &c : cases)
        EXPECT_EQ(getClsFromLabel(u(c.label)), c.cls) << c.label;

    for (const char *group : {"未编班", "全年段", "理科班", "文科班", "第一进度班", "第二进度班",
                              "未指定条件", "所有班级", "全部班级", "选定班级", "指定班级"}) {
        EXPECT_EQ(getClsFromLabel(u(group)), -1) << group;
        EXPECT_TRUE(isGroupClassLabel(u(group))) << group;
    }
    EXPECT_FALSE(isGroupClassLabel(u("所有班级 ")));
}

TEST(ExamKey, ClassNumbersToLabelsAndBack)
{
    for (int cls : {0, 1, 9, 10, 123}) {
        EXPECT_EQ(clsLabel(cls), QString::number(cls) + u("班"));
        EXPECT_EQ(getClsFromLabel(clsLabel(cls)), cls);
    }
}

TEST_F(ExamKeyTest, HighestClassIsNumeric)
{
    EXPECT_EQ(getMaxCls(year, grade), 0);
    for (int cls : {1, 2, 10})
        addRoll(year, 1, cls);
    addRoll(year, 1, QVariant());     // a roll row without a class
    addRoll(year, 2, 30);             // another grade
    addRoll(u("2023~2024学年"), 1, 40); // another year
    EXPECT_EQ(getMaxCls(year, grade), 10);

    addGrade(u(kQuotedGrade));
    addRoll(year, 13, 4);
    EXPECT_EQ(getMaxCls(year, u(kQuotedGrade)), 4);
}

TEST_F(ExamKeyTest, CompositeWeightsByExamIndex)
{
    gDB.exec(QStringLiteral("INSERT INTO TSubBLInZP ([Year], Grade, Sub, Score1, Score2, Score3, Score4) "
                            "VALUES (?, 1, ?, 0.5, 0.3, NULL, 0.2)"),
             {year, u("语文")});
    const struct { int index; float weight; } cases[] = {
        {0, 0.5f}, {1, 0.3f}, {2, 0}, // a weight never entered is 0, not a failure
        {3, 0.2f}, {4, 0},    {-1, 0},
    };
    for (const auto &c : cases) {
        EXPECT_FLOAT_EQ(getSubBLInZP(year, grade, u("语文"), c.index), c.weight) << c.index;
        EXPECT_FLOAT_EQ(getSubBLInZP(year, grade, u("数学"), c.index), 0) << c.index;
    }
}

TEST_F(ExamKeyTest, RankingConditionOfASubject)
{
    gDB.exec(QStringLiteral("INSERT INTO tPMTJTJ (Grade, Subject, tiaojian) VALUES (1, ?, 2), (1, ?, NULL)"),
             {u("语文"), u("数学")});
    EXPECT_EQ(getPMTJTJ(grade, u("语文")), 2);
    EXPECT_EQ(getPMTJTJ(grade, u("数学")), 0);
    EXPECT_EQ(getPMTJTJ(grade, u("英语")), 0);
    EXPECT_EQ(getPMTJTJ(u("初二年"), u("语文")), 0);
}

TEST(ExamKey, CaptionsToFields)
{
    const struct { const char *caption, *field; } cases[] = {
        {"座号", "num"},          {"编号", "num"},           {"班级", "cls"},
        {"姓名", "stname"},       {"报名号", "bmh"},         {"学籍号", "stcode"},
        {"准考号", "zkh"},        {"本校学籍", "benxiao"},   {"来源类别", "StFrom"},
        {"年段名次", "年段名次"}, {"段名", "年段名次"},      {"班级名次", "班级名次"},
        {"班名", "班级名次"},     {"性别", "stSex"},         {"成绩", "总分"},
        {"考场", "KaoShiIndex"},  {"座位", "KSNum"},         {"地点", "KaoShiDiDian"},
        {"年级", "Grade"},        {"语文", "语文"},          {"总分", "总分"},
        {"", ""},
    };
    for (const auto &c : cases)
        EXPECT_EQ(getFieldOfCaption(u(c.caption)), u(c.field)) << c.caption;
}

TEST(ExamKey, SchoolYearLabels)
{
    EXPECT_EQ(schoolYearLabel(2009), u("2009~2010学年"));
    EXPECT_EQ(currentSchoolYear(), schoolYearLabel(QDate::currentDate().year()));
}

} // namespace
