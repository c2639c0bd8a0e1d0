#pragma once

#include "core/Exam.h"

#include <QString>
#include <QStringList>
#include <QVector>

// Statistics of one subject teacher's students: the rows of the chosen
// classes the teacher teaches in tte (counted rows only; values as in
// StatsCounts.h). Classes are lists of class numbers.

struct SubTeacher {
    QString name;
    // The chosen classes the teacher teaches: "1,3", or in key form
    // "班1班,班3班" (a class n is in it when it holds "班" + n + "班", so
    // class 1 never matches class 11).
    QString classes;
};

// The teachers of the subject among the chosen classes, each once, standing
// at the place of their last chosen class (a teacher of 1 and 3 after one
// of 2). Empty when tte has no row of the year and grade.
QVector<SubTeacher> getSubTeachers(const QString &year, const QString &grade, const QString &subject,
                                   const QVector<qint16> &chosen, bool keyForm);
// "1,2,5".
QString joinClsList(const QVector<qint16> &classes);

qint32 countScoredOfTeacher(const Exam &exam, const QVector<qint16> &chosen, const QString &subject,
                            const QString &teacher);
float sumScoresOfTeacher(const Exam &exam, const QVector<qint16> &chosen, const QString &subject,
                         const QString &teacher);
// The deviation of the teacher's values about mean (or of the grade less the
// left-out classes when wholeGrade), with the mean of their standard scores
// (x - mean) * scale / deviation + offset in meanStdScore. Nothing counted:
// 0 and 0.
float calcStdScoreOfTeacher(const Exam &exam, const QVector<qint16> &chosen, const QVector<qint16> &leftOut,
                            const QString &subject, const QString &teacher, float mean, float scale, float offset,
                            float &meanStdScore, bool wholeGrade);
// x <= line with atMost, else x >= line.
qint32 countLowsOrAboveOfTeacher(const Exam &exam, const QVector<qint16> &chosen, const QVector<qint16> &leftOut,
                                 const QString &subject, const QString &teacher, float line, bool atMost);
// lower <= x < upper.
qint32 countBandOfTeacher(const Exam &exam, const QVector<qint16> &chosen, const QVector<qint16> &leftOut,
                          const QString &subject, const QString &teacher, float lower, float upper);
// lower <= x <= upper.
qint32 countFenShuDuanOfTeacher(const Exam &exam, const QString &teacher, const QString &subject, float lower,
                                float upper, const QVector<qint16> &chosen, const QVector<qint16> &leftOut);

// Gives every listed class a tte row of the year and grade with a head
// teacher ("3班班主任") and a teacher of each listed subject ("3班语文老师")
// where the cell is Null; names already there, and empty names, stay. One
// transaction.
void fillDefaultTeNames(const QString &year, const QString &grade, const QStringList &subjects,
                        const QVector<qint16> &classes);
