#pragma once

#include "core/Exam.h"

#include <QString>
#include <QVector>
#include <limits>

// Head counts, sums, level, band and segment counts of an exam's score rows,
// and the teachers of a class. Every figure counts only the rows with
// blnTongji set. A scope is one class (put in as given: class 0 is the rows
// of class 0, unless a procedure says it reads a class below 1 as the grade)
// or the grade less a left-out list ({0} leaves nothing out; a row without a
// class is then not counted). A value that is Null, empty or only blanks is
// no score and counts nowhere; any other is read by its leading number
// ("85分" 85, "缺考" 0 and counted) and compared at single precision.
// A field that tHSR lacks throws DbError naming it.

// Distinct students counted; a class below 1 is the whole grade, and the sex
// ("男", "女", or empty for both) then plays no part.
qint32 countTongjiStudents(const Exam &exam, int cls, const QString &sex);
// Students with a value in the field (a subject or a total); a class below 1
// is the whole grade.
qint32 countScoredStudents(const Exam &exam, int cls, const QString &field);
qint32 countScoredStudentsExcl(const Exam &exam, const QVector<qint16> &leftOut, const QString &field);

// The class's head teacher and subject teacher in tte ("" when there is
// none; "" for the subject 总分 without reading anything).
QString getBanZhurenOfCls(const QString &year, const QString &grade, int cls);
QString getSubTeacherOfCls(const QString &year, const QString &grade, int cls, const QString &subject);

// Rows of the class whose stored grade rank is at most n.
qint32 countClsInNjTopN(const Exam &exam, int cls, int n);
// Rows of the class with exactly n failed subjects (3: three or more).
qint32 countFailureSubsInCls(const Exam &exam, int cls, int n);

// Sums accumulated at single precision, given to two decimals.
float sumSubScores(const Exam &exam, int cls, const QString &subject);
float sumSubScoresExcl(const Exam &exam, const QVector<qint16> &leftOut, const QString &subject);

// Level counts of one class: at or above the line.
qint32 countEsInCls(const Exam &exam, int cls, const QString &subject, float line);
qint32 countLiangInCls(const Exam &exam, int cls, const QString &subject, float line);
qint32 countJigeInCls(const Exam &exam, int cls, const QString &subject, float line);
// The fourth level: at or below the line, or at or above it when the
// fourth level is not named "低分" (flag set).
qint32 countLowsInCls(const Exam &exam, int cls, const QString &subject, float line, bool flag);
// Bands: lower <= x < upper.
qint32 countLiangBandInCls(const Exam &exam, int cls, const QString &subject, float lower, float upper);
qint32 countJigeBandInCls(const Exam &exam, int cls, const QString &subject, float lower, float upper);
// Flag set: lower <= x < upper; flag clear: x <= lower, whatever the upper.
qint32 countLowsBandInCls(const Exam &exam, int cls, const QString &subject, float lower, float upper, bool flag);
// The same over the grade less the left-out classes.
qint32 countEsExcl(const Exam &exam, const QVector<qint16> &leftOut, const QString &subject, float line);
qint32 countLiangExcl(const Exam &exam, const QVector<qint16> &leftOut, const QString &subject, float line);
qint32 countJigeExcl(const Exam &exam, const QVector<qint16> &leftOut, const QString &subject, float line);

// Score bands and segments are half-open, so that every score counts in
// exactly one of a table's bands: a value belongs to the band whose lower
// end it reaches and whose next band's lower end it does not; the top band
// has no upper end and the bottom band takes everything below. A table
// gives its bands by their lower ends in the order it shows them (highest
// first or lowest first alike). Captions keep their closed ends ("80～89分");
// what lies between two of them (89.5) counts in the lower band.

// The lower end of a bottom band whose caption gives none ("50分以下").
inline constexpr float kBottomBand = -std::numeric_limits<float>::infinity();

// The index of the band the value falls in: the band of the highest lower
// end the value reaches (the first of equal ends); a value below every lower
// end falls in the band of the lowest one. -1 without bands.
int bandOf(float value, const QVector<float> &lowerEnds);

// Counted rows holding a value, per band: of one class, or of the grade less
// the left-out classes. The counts add up to the rows with a value.
QVector<qint32> countBandsInCls(const Exam &exam, int cls, const QString &field, const QVector<float> &lowerEnds);
QVector<qint32> countBandsExcl(const Exam &exam, const QVector<qint16> &leftOut, const QString &field,
                               const QVector<float> &lowerEnds);
