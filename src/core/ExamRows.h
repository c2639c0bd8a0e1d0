#pragma once

#include "Exam.h"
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
};

// The text of a single-precision number as the program shows it: its
// shortest decimal form (650, 645.5, 0.1).
QString singleText(float value);
