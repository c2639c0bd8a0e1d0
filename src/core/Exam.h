#pragma once

#include <QString>

// One exam: school year, semester, exam type and grade, with the grade's code
// looked up once. Procedures take this value instead of four texts, so the
// texts cannot be passed in the wrong order.
struct Exam {
    QString year;
    QString xueqi;  // semester
    QString testt;  // exam type
    QString grade;  // grade name
    qint16 gcode = 0; // its code in tgrade; 0 for a grade that is not there

    // The exam of these texts, with the grade's code read from tgrade.
    static Exam of(const QString &year, const QString &xueqi, const QString &testt, const QString &grade);
};
