#pragma once

#include "Exam.h"
#include "Ranking.h"
#include "platform/ui/Progress.h"

#include <QString>
#include <QStringList>
#include <QVector>

// The letter-grade table tHSRex: the score rows of an exam with each chosen
// subject's score turned into one of five level labels (best first), the
// label counts in 等级, the weighted letter score 等级成绩 and its rank
// 等级名次.

// Rebuilds the letter-grade rows of an exam, of one class when cls > 0,
// in one transaction; a failure rolls back and throws DbError. Subjects of
// tsubs whose score or letter column tHSRex lacks get it first. A blank
// score gets no letter and is counted under no label. The progress value
// runs from progressStart over progressSpan.
void createHsrEx(const Exam &exam, int cls, const QStringList &subjects, const QStringList &labels, float progressStart,
                 float progressSpan, const Progress &progress, float w1, float w2, float w3, float w4);

// The label of one score against the subject's level lines; empty for a
// blank score. The sign of the score is dropped.
QString getDengjiOfScore(const QString &subject, const QString &score, const QString &year,
                         const QString &grade, const QStringList &labels);

// "A" to "E" of a weighted letter score against four lines, each line
// included in the letter above it.
QString getABCDE(float score, float line1, float line2, float line3, float line4);

// Ranks a field (scoreField) of the letter-grade rows of one exam, of one
// class (cls > 0, into clsRankField) or of the grade less the left-out
// classes (into gradeRankField); scope 1 ranks only own-school rows, 2 only
// the others. Lianxu ranks densely (1, 1, 2), Bulianxu in the competition
// style (1, 1, 3). subjects and totalsDone take no part.
void rankHsrExLianxu(const Exam &exam, const MingciRequest &request);
void rankHsrExBulianxu(const Exam &exam, const MingciRequest &request);
