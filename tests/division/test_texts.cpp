/*
 * Checks the input rules and message texts of the division and promotion dialogs as plain
 * functions, without a window or database. An empty result of a check means the input is accepted;
 * otherwise it is the message for the user.
 */
#include "division/DicTexts.h"

#include <gtest/gtest.h>

namespace {

TEST(CheckDicInput, RefusesInOrder)
{
    // Some choices break several rules, which fixes the order of the checks: the second case lacks
    // source grade, exam and scores, yet only the grade is reported. The last two show what lifts
    // the ban on equal grades: the exam 分班成绩, or another source year.
    const QString y = QStringLiteral("2024~2025学年"), g = QStringLiteral("初二年");
    struct Case {
        DicChoice choice;
        QString message;
    } cases[] = {
        {{y, QString(), y, g, QStringLiteral("期中考"), 1}, QStringLiteral("请您选定要分班的年级！")},
        {{y, g, y, QString(), QString(), 0}, QStringLiteral("请选定源年级!")},
        {{y, g, y, QStringLiteral("初一年"), QString(), 0},
         QStringLiteral("初一年的成绩数据还未输入！您要输入或导入该年级的成绩.")},
        {{y, g, y, QStringLiteral("初一年"), QString(), 0, QStringLiteral("下学期"), true},
         QStringLiteral("请您选定源成绩数据！\r\n2024~2025学年下学期初一年没有成绩,请另选源学年或源学期.")},
        {{y, g, y, QStringLiteral("初一年"), QString(), 2}, QStringLiteral("请您选定源成绩类型！")},
        {{y, g, y, g, QStringLiteral("期中考"), 2},
         QStringLiteral("在同一学年下 \"源年级\" 和 \"目的年级\" 相同时,\r\n源成绩类型应为 \"分班成绩\" 才能分班.")},
        {{y, g, y, g, QStringLiteral("分班成绩"), 2}, QString()},
        {{y, g, QStringLiteral("2023~2024学年"), g, QStringLiteral("期中考"), 2}, QString()},
    };
    for (const Case &c : cases)
        EXPECT_EQ(checkDicInput(c.choice), c.message) << c.message.toStdString();
}

TEST(ShengjiInput, EqualYearsAreRefusedWhateverTheGrades)
{
    const QString a = QStringLiteral("2024~2025学年"), b = QStringLiteral("2025~2026学年");
    EXPECT_EQ(checkShengjiInput(a, QStringLiteral("初二年"), a, QStringLiteral("初一年")),
              QStringLiteral("同一学年下不能进行升级!\r\n(不同学年间才可以进行升级)"));
    EXPECT_EQ(checkShengjiInput(QString(), QStringLiteral("初二年"), a, QStringLiteral("初一年")),
              QStringLiteral("请指定目的学年!"));
    EXPECT_TRUE(checkShengjiInput(a, QStringLiteral("初一年"), b, QStringLiteral("初一年")).isEmpty());
    // The arguments name the target first, while the question names the source first.
    EXPECT_EQ(shengjiQuestion(b, QStringLiteral("初二年"), a, QStringLiteral("初一年")),
              QStringLiteral("升级确认:您将  (2024~2025学年初一年) 升级为\r\n (2025~2026学年初二年)吗?"));
}

TEST(DicTexts, SuccessNamesTheStudentsLeftUnplaced)
{
    const QString y = QStringLiteral("2024~2025学年"), g = QStringLiteral("初二年");
    EXPECT_EQ(dicSuccessText(y, g, QStringLiteral("平衡分班"), 0),
              QStringLiteral("2024~2025学年初二年平衡分班成功操作！成绩数据存在:\r\n<2024~2025学年初二年 上学期 分班成绩>."));
    // The fourth argument counts students without source scores, the fifth those left without a
    // class. Each adds its own sentence only when it isn't zero.
    EXPECT_EQ(dicSuccessText(y, g, QStringLiteral("进度分班"), 2),
              QStringLiteral("2024~2025学年初二年进度分班成功操作！成绩数据存在:\r\n<2024~2025学年初二年 上学期 分班成绩>.\r\n"
                             "另有2名学生在源成绩中没有成绩，未分班，仍留在名单中(无班级、座号)."));
    EXPECT_EQ(dicSuccessText(y, g, QStringLiteral("平衡分班"), 0, 35),
              QStringLiteral("2024~2025学年初二年平衡分班成功操作！成绩数据存在:\r\n<2024~2025学年初二年 上学期 分班成绩>.\r\n"
                             "另有35名学生没有分到班级(未参加分班的外校生、性别不明的学生)，仍留在名单中(无班级、座号)."));
}

} // namespace
