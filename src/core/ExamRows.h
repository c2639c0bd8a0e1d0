#pragma once

#include "Exam.h"
#include "ScoreText.h" // singleText
#include <QList>
#include <QString>
#include <QVariantList>

// The WHERE condition that selects the score rows of one exam, with its
// values bound: year, semester, exam type and the code of the grade name.
struct ExamRows {
    explicit ExamRows(const Exam &exam);

    QString where;        // "[year]=? AND [xueqi]=? AND [testt]=? AND [grade]=?"
    QVariantList params;
    qint16 gcode = 0;

    // Appends "AND <condition>" with its values.
    ExamRows &and_(const QString &condition, const QVariantList &values = {});
    // Limits the rows to those classes; a class below 1 among them stands
    // for the students without a class (a class that is Null, 0 or below).
    // No class given is no row.
    ExamRows &inClasses(const QList<int> &classes);
};
