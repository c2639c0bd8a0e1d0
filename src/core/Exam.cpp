/*
 * Builds an Exam from four texts, reading the grade's code through getGcode.
 */
#include "Exam.h"
#include "ExamKey.h"

Exam Exam::of(const QString &year, const QString &xueqi, const QString &testt, const QString &grade)
{
    return Exam{year, xueqi, testt, grade, getGcode(grade)};
}
