#pragma once

#include "core/Exam.h"

#include <QString>
#include <QStringList>
#include <QVector>

#include <memory>

namespace stats {
class DefaultTeachers;
}

// Statistics of one subject teacher's students, the rows of the chosen
// classes the teacher teaches in tte, and of the whole grade's row, the rows
// of every chosen class (counted rows only; values as in StatsCounts.h).
// Classes are lists of class numbers.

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

// The chosen classes (above 0) in which the teacher teaches the subject;
// none for a name that is not among the subject's teachers.
QVector<int> teacherClasses(const Exam &exam, const QString &subject, const QVector<qint16> &chosen,
                            const QString &teacher);
// Every chosen class above 0, once: the whole grade's rows, whoever
// teaches them.
QVector<int> gradeClasses(const QVector<qint16> &chosen);

// Figures of the counted rows of the classes (a teacher's or the grade's).
qint32 countScoredInClasses(const Exam &exam, const QVector<int> &classes, const QString &subject);
float sumScoresInClasses(const Exam &exam, const QVector<int> &classes, const QString &subject);
// The deviation of the values about mean, with the mean of their standard
// scores (x - mean) * scale / deviation + offset in meanStdScore. Nothing
// counted: 0 and 0.
float calcStdScoreInClasses(const Exam &exam, const QVector<int> &classes, const QString &subject, float mean,
                            float scale, float offset, float &meanStdScore);
// x <= line with atMost, else x >= line.
qint32 countLowsOrAboveInClasses(const Exam &exam, const QVector<int> &classes, const QString &subject, float line,
                                 bool atMost);
// lower <= x < upper.
qint32 countBandInClasses(const Exam &exam, const QVector<int> &classes, const QString &subject, float lower,
                          float upper);
// Per band of the lower ends, half-open as bandOf (StatsCounts.h) says.
QVector<qint32> countBandsInClasses(const Exam &exam, const QVector<int> &classes, const QString &subject,
                                    const QVector<float> &lowerEnds);

// While the result lives, every listed class reads as having a tte row of
// the year and grade with a head teacher ("3班班主任") and a teacher of each
// listed subject ("3班语文老师") where the cell is Null; names there, and
// empty names, stay (see stats::DefaultTeachers). Nothing is stored: an
// output prints the names. Throws DbError naming a subject tte has no
// column for.
std::unique_ptr<stats::DefaultTeachers> defaultTeNames(const QString &year, const QString &grade,
                                                       const QStringList &subjects, const QVector<qint16> &classes);
