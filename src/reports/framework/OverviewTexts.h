#pragma once

#include "QualityOptions.h"

#include "core/Exam.h"

#include <QString>
#include <QVector>

// The figures and captions that the quality tables (the overview, its
// tracking and the head-teacher evaluation) print alike.

// The counts of the printed segments of one class (0: the rows of class 0)
// and subject or total: every segment given on the page, printed or not,
// bounds the others, so a score of an unprinted segment counts in none.
QVector<qint32> segmentCounts(const Exam &exam, int cls, const QString &field, const SegmentTable &segments,
                              bool inPoints, float maxs);
// A segment's caption: "90%以上", "50分以下", "80～89.9%" (the kind told by the end).
QString segmentCaption(const QString &startText, const QString &endText, bool inPoints);
// "三班" with Chinese numerals (up to 23, then digits), else "3班".
QString overviewClassLabel(int cls, bool chinese);

// Rate and average texts of the overview: "#0.00" of n × 100 / d, of
// sum / d; "0.00" when d is 0.
QString overviewRate(qint64 count, qint64 divisor);
QString overviewAverage(float sum, qint64 divisor);
