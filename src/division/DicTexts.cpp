/*
 * Wording and input checks for dividing classes, restoring a roll and moving a grade up a year.
 * The functions work only on their arguments and return strings; showing them is left to the
 * caller. Each check function returns the message for the first rule broken, or an empty string
 * when the input is acceptable, so callers test for emptiness.
 */
#include "DicTexts.h"

#include "core/ScoreText.h"

#include <cmath>

namespace {
const QString kCrLf = QStringLiteral("\r\n");
}

// Text that does not parse as a number converts to 0 and gets the "at least 1" message, as an
// empty box does. The upper bound is the largest qint16, the type confirmAndRun uses for class
// numbers: 32767 passes, 32768 is refused.
QString checkClassCount(const QString &count)
{
    const double n = count.toDouble();
    if (n < 1)
        return QStringLiteral("班级总数至少为1,请您重新输入班级总数!");
    if (n > 32767)
        return QStringLiteral("班级总数不能超过32767,请您重新输入班级总数!");
    return QString();
}

// Checks the count first, which keeps the loop within 32767 labels. "3" gives 1班, 2班, 3班; a
// refused count gives an empty list and no message, so a caller wanting the reason asks
// checkClassCount.
QStringList classCountLabels(const QString &count)
{
    QStringList labels;
    if (!checkClassCount(count).isEmpty())
        return labels;
    const int n = count.toInt();
    for (int i = 1; i <= n; ++i)
        labels << QString::number(i) + QStringLiteral("班");
    return labels;
}

// For the case where every class is ticked: the unticked ones form the second progress group,
// which would then have no class.
QString progressAllTickedText()
{
    return QStringLiteral("请至少留一个班级不打勾,作为第二进度班!");
}

// The order of the tests decides which message appears. Having no score types is handled before
// the empty-type test, as asking the user to pick a type is no help when there are none to pick.
QString checkDicInput(const DicChoice &c)
{
    if (c.desGrade.isEmpty())
        return QStringLiteral("请您选定要分班的年级！");
    if (c.souGrade.isEmpty())
        return QStringLiteral("请选定源年级!");
    // With no score types, gradeHasScores picks the advice: true means looking under another year
    // or term, false means the grade's scores have yet to be entered or imported.
    if (c.testtCount == 0 && c.gradeHasScores)
        return QStringLiteral("请您选定源成绩数据！") + kCrLf + c.souYear + c.souXueqi + c.souGrade
               + QStringLiteral("没有成绩,请另选源学年或源学期.");
    if (c.testtCount == 0)
        return c.souGrade + QStringLiteral("的成绩数据还未输入！您要输入或导入该年级的成绩.");
    if (c.souTestt.isEmpty())
        return QStringLiteral("请您选定源成绩类型！");
    // Within one year and grade only 分班成绩 may serve as source, the type under which dicSuccessText
    // says a run leaves its scores. If either year or grade differs, any chosen type passes.
    if (c.souYear == c.desYear && c.souGrade == c.desGrade && c.souTestt != QStringLiteral("分班成绩"))
        return QStringLiteral("在同一学年下 \"源年级\" 和 \"目的年级\" 相同时,") + kCrLf
               + QStringLiteral("源成绩类型应为 \"分班成绩\" 才能分班.");
    return QString();
}

QString balanceQuestion(const QString &desYear, const QString &desGrade)
{
    return QStringLiteral("您将对") + desYear + desGrade + QStringLiteral("进行平衡分班,") + kCrLf
           + QStringLiteral(" 该操作将用新的分班的信息取代旧信息!") + kCrLf + QStringLiteral("您确定要分班？") + kCrLf
           + QStringLiteral("(如果分班失败您可以按<恢复按钮>恢复)");
}

QString progressQuestion(const QString &desYear, const QString &desGrade)
{
    return QStringLiteral("您将对") + desYear + desGrade + QStringLiteral("进行双进度分班,") + kCrLf
           + QStringLiteral(" 该操作将用新的分班的信息取代旧信息!") + kCrLf + QStringLiteral("您确定要分班?") + kCrLf
           + QStringLiteral("(如果分班失败您可以按<恢复按钮>恢复)");
}

// Unlike the balance and progress questions, which have the kind of division fixed in their text,
// this one takes it from runName.
QString wenliQuestion(const QString &desYear, const QString &desGrade, const QString &runName)
{
    return QStringLiteral("您将对") + desYear + desGrade + QStringLiteral("进行") + runName + QStringLiteral(",") + kCrLf
           + QStringLiteral(" 该操作将用新的分班的信息取代旧信息!") + kCrLf + QStringLiteral("您确定要分班!") + kCrLf
           + QStringLiteral("(如果分班失败您可以按<恢复按钮>恢复)");
}

QString wenliNoArtsClassText()
{
    return QStringLiteral("请至少留一个班级不打勾,作为文科班!");
}

// Science and arts are split into progress groups separately, so each side needs an unticked class
// of its own; science selects which side the message names.
QString wenliAllFirstText(bool science)
{
    return science ? QStringLiteral("请至少留一个理科班不打勾,作为理科第二进度班!")
                   : QStringLiteral("请至少留一个文科班不打勾,作为文科第二进度班!");
}

// The two extra lines appear only for counts above zero: unreached 3 and unplaced 0 adds just the
// line about missing source scores. arg applies to its own literal before the joining, so a
// percent sign in a year or grade name is left alone.
QString dicSuccessText(const QString &desYear, const QString &desGrade, const QString &runName, int unreached,
                       int unplaced)
{
    QString s = desYear + desGrade + runName + QStringLiteral("成功操作！") + QStringLiteral("成绩数据存在:") + kCrLf + QLatin1Char('<') + desYear + desGrade
                + QStringLiteral(" 上学期 分班成绩>.");
    if (unreached > 0)
        s += kCrLf + QStringLiteral("另有%1名学生在源成绩中没有成绩，未分班，仍留在名单中(无班级、座号).").arg(unreached);
    if (unplaced > 0)
        s += kCrLf + QStringLiteral("另有%1名学生没有分到班级(未参加分班的外校生、性别不明的学生)，仍留在名单中(无班级、座号).").arg(unplaced);
    return s;
}

// The cause is appended word for word. Use this text only where the failed work has been undone,
// since it states that nothing changed.
QString dicFailureText(const QString &cause)
{
    return QStringLiteral("分班失败，数据没有任何改动。") + kCrLf + QStringLiteral("原因：") + cause;
}

// Asks about going back to the roll stored before the latest division; restoreDoneText confirms
// it, and restoreNoneText is for when no such roll is stored.
QString restoreQuestion(const QString &year, const QString &grade)
{
    return QStringLiteral("您确定要恢复到 [ ") + year + grade + QStringLiteral("] ") + kCrLf
           + QStringLiteral("分班前最近一次的学生信息?");
}

QString restoreDoneText(const QString &year, const QString &grade)
{
    return QStringLiteral("您以经成功恢复 [ ") + year + grade + QStringLiteral("] ") + kCrLf
           + QStringLiteral("分班前最近一次的学生信息!");
}

QString restoreNoneText()
{
    return QStringLiteral("系统中没有存储分班前最近一次的学生信息,") + kCrLf + QStringLiteral("您无法通过该方法进行恢复!")
           + kCrLf + QStringLiteral("(但您可通过菜单\"系统\"－>\"高级功能\"里实现)");
}

// Blanks are tested before the years are compared, so two empty years are reported as a missing
// destination, not as the same year. Grades are not compared: the same grade under two different
// years passes.
QString checkShengjiInput(const QString &desYear, const QString &desGrade, const QString &souYear,
                          const QString &souGrade)
{
    if (desYear.isEmpty())
        return QStringLiteral("请指定目的学年!");
    if (desGrade.isEmpty())
        return QStringLiteral("请指定目的年级!");
    if (souYear.isEmpty())
        return QStringLiteral("请指定源学年!");
    if (souGrade.isEmpty())
        return QStringLiteral("请指定源年级!");
    if (desYear == souYear)
        return QStringLiteral("同一学年下不能进行升级!") + kCrLf + QStringLiteral("(不同学年间才可以进行升级)");
    return QString();
}

// The destination comes first in the parameters but second in the sentence. All four are plain
// strings, so a swapped pair compiles and simply asks about the wrong direction; shengjiDoneText
// has the same order.
QString shengjiQuestion(const QString &desYear, const QString &desGrade, const QString &souYear,
                        const QString &souGrade)
{
    return QStringLiteral("升级确认:您将  (") + souYear + souGrade + QStringLiteral(") 升级为") + kCrLf
           + QStringLiteral(" (") + desYear + desGrade + QStringLiteral(")吗?");
}

QString shengjiDoneText(const QString &desYear, const QString &desGrade, const QString &souYear,
                        const QString &souGrade)
{
    return QLatin1Char('(') + souYear + souGrade + QStringLiteral(") 升级为") + kCrLf + QLatin1Char('(') + desYear
           + desGrade + QStringLiteral(")成功操作！");
}

// Names the source alone, because it is the lack of students there that stops the move.
QString shengjiEmptyText(const QString &souYear, const QString &souGrade)
{
    return QStringLiteral("源(") + souYear + souGrade + QStringLiteral(" )无学生信息,不能升级,操作失败!");
}
