/*
 * Holds the fixed captions of the exam-room field and sort lists, the grade legend and the start
 * of a default title.
 */
#include "RoomListDefaults.h"

// The same captions as roomListFields without "年级", in an order that starts with the class.
QStringList classListFields()
{
    return {QStringLiteral("班级"), QStringLiteral("编号"), QStringLiteral("学籍号"),
            QStringLiteral("准考号"), QStringLiteral("姓名"), QStringLiteral("考场"),
            QStringLiteral("座位"), QStringLiteral("地点"), QStringLiteral("成绩")};
}

QStringList roomListFields()
{
    return {QStringLiteral("考场"), QStringLiteral("座位"), QStringLiteral("姓名"), QStringLiteral("年级"),
            QStringLiteral("班级"), QStringLiteral("编号"), QStringLiteral("学籍号"), QStringLiteral("准考号"),
            QStringLiteral("地点"), QStringLiteral("成绩")};
}

// The ten captions of roomListFields in another order; a caption added to one list probably
// belongs in both.
QStringList roomListSortKeys()
{
    return {QStringLiteral("考场"), QStringLiteral("年级"), QStringLiteral("班级"), QStringLiteral("编号"),
            QStringLiteral("学籍号"), QStringLiteral("准考号"), QStringLiteral("姓名"), QStringLiteral("座位"),
            QStringLiteral("地点"), QStringLiteral("成绩")};
}

QString gradeCodeLegend()
{
    return QStringLiteral("年级代码的涵义:1初一年;2初二年;3初三年;4初四年;5高一年;\n"
                          "6高二年;7高三年;8高四年;9高二文;10高二理;11高三文;12高三理\n");
}

// Joined without separators, in the same order as noArrangementText names the exam.
QString roomTitleBase(const QString &year, const QString &xueqi, const QString &testt, const QString &grade)
{
    return year + xueqi + testt + grade;
}
