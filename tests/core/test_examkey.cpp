#include "ExamFixture.h"
#include "FixtureKey.h"

#include "core/Deletions.h"
#include "core/ExamKey.h"
#include "core/ListFillers.h"
#include "core/StatsRange.h"
#include "core/Totals.h"
#include "platform/db/Recordset.h"
#include "platform/ui/ListBox.h"

#include <QSet>

#include <ostream>

namespace {

// The exam procedures take the exam as one value, so loose texts in any
// order (once year, grade, semester, exam type here and year, semester,
// exam type, grade there) no longer compile.
template <class Text>
concept TakesLooseExamTexts = requires(Text t) { calcZongFen(t, t, QStringList()); }
                              || requires(Text t) { delTesttScores(t, t, t, t); }
                              || requires(Text t) { getClsx(t, t, t, t, 1); };
static_assert(!TakesLooseExamTexts<QString>);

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
    for (const auto &c : cases) {
        EXPECT_EQ(getGcode(u(c.name)), c.code) << c.name;
        // An exam carries its grade's code, 0 for a grade that is not there.
        const Exam exam = Exam::of(year, xueqi, testt, u(c.name));
        EXPECT_EQ(exam.gcode, c.code) << c.name;
        EXPECT_EQ(exam.grade, u(c.name));
        EXPECT_EQ(exam.year + exam.xueqi + exam.testt, year + xueqi + testt);
    }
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

TEST_F(ExamKeyTest, ACaptionReadsTheValueItStandsFor)
{
    // One student's score row and exam-room row, every value distinct: a
    // report column of each caption shows the value the caption stands for.
    addRow(7, 3,
           {{u("num"), 12}, {u("stname"), u("张三")}, {u("bmh"), u("B01")}, {u("StCode"), u("S01")},
            {u("zkh"), u("Z01")}, {u("benXiao"), 0}, {u("stFrom"), u("外校")}, {u("年段名次"), 5},
            {u("班级名次"), 2}, {u("stsex"), u("女")}, {u("总分"), 523.5}, {u("语文"), u("95")}});
    gDB.exec(u("INSERT INTO tKaoShiBianPai(ID, Grade, KaoShiIndex, KSNum, KaoShiDiDian) VALUES (7, 1, 4, 18, ?)"),
             {u("实验楼")});
    const struct {
        const char *caption, *table, *shown;
    } cases[] = {
        {"座号", "tHSR", "12"},       {"编号", "tHSR", "12"},     {"班级", "tHSR", "3"},
        {"姓名", "tHSR", "张三"},     {"报名号", "tHSR", "B01"},  {"学籍号", "tHSR", "S01"},
        {"准考号", "tHSR", "Z01"},    {"本校学籍", "tHSR", "0"},  {"来源类别", "tHSR", "外校"},
        {"年段名次", "tHSR", "5"},    {"段名", "tHSR", "5"},      {"班级名次", "tHSR", "2"},
        {"班名", "tHSR", "2"},        {"性别", "tHSR", "女"},     {"成绩", "tHSR", "523.5"},
        {"年级", "tHSR", "1"},        {"语文", "tHSR", "95"},     {"总分", "tHSR", "523.5"}, // field names themselves
        {"考场", "tKaoShiBianPai", "4"}, {"座位", "tKaoShiBianPai", "18"}, {"地点", "tKaoShiBianPai", "实验楼"},
    };
    for (const auto &c : cases) {
        const QString field = getFieldOfCaption(u(c.caption));
        const QString table = u(c.table);
        Recordset rs(gDB, u("SELECT * FROM ") + quoteName(table) + u(" WHERE ID=7"));
        const int at = rs.fieldIndex(field);
        ASSERT_GE(at, 0) << c.caption << " -> " << field.toStdString();
        EXPECT_EQ(rs.field(at).toString(), u(c.shown)) << c.caption;
        // The reports sort by the caption's field.
        EXPECT_NO_THROW(gDB.rows(u("SELECT ID FROM ") + quoteName(table) + u(" ORDER BY ") + quoteName(field)))
            << c.caption;
    }
}

TEST_F(ExamKeyTest, SchoolYearLabelsAreTheYearListsOwn)
{
    // The year lists are ordered by their text, newest first: the order of
    // the labels is the order of the years, across decades and centuries.
    QStringList labels;
    for (int y : {1998, 1999, 2000, 2009, 2010, 2099, 2100})
        labels << schoolYearLabel(y);
    QStringList sorted = labels;
    sorted.sort();
    EXPECT_EQ(sorted, labels);
    EXPECT_EQ(labels.removeDuplicates(), 0);

    // The labels the score library makes for exam keys are those the new
    // database lists (built on 2024-09-01) and keys its full marks by.
    QSet<QString> made;
    for (int y = 1900; y <= 2200; ++y)
        made.insert(schoolYearLabel(y));
    QStringList listed;
    for (const QVariantList &r : gDB.rows(u("SELECT XLName FROM TXL")))
        listed << r.at(0).toString();
    EXPECT_TRUE(listed.contains(schoolYearLabel(2024)));
    for (const QString &label : listed)
        EXPECT_TRUE(made.contains(label)) << label.toStdString();
    EXPECT_EQ(gDB.scalar(u("SELECT count(*) FROM tsubdim WHERE [year]<>?"), {schoolYearLabel(2024)}).toInt(), 0);
}

TEST(ExamKey, TheCurrentSchoolYearIsOneOfATodaysDatabase)
{
    // A database made today offers the current school year in its year box
    // and holds its full marks under it, whatever the month.
    TempFolder folder;
    const QString path = folder.file(u("today.mdb"));
    CreateDB().CreateDatabase(path, false, false, QString());
    gDB.open(path, FixtureKey::key());
    MemoryListBox box;
    EXPECT_TRUE(iniCmbYear(box));
    EXPECT_TRUE(box.items().contains(box.text())) << box.text().toStdString();
    EXPECT_EQ(gDB.scalar(u("SELECT count(*) FROM tsubdim WHERE [year]=?"), {currentSchoolYear()}).toInt(),
              gDB.scalar(u("SELECT count(*) FROM tsubdim")).toInt());
    gDB.close();
}

} // namespace
