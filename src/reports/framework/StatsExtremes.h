#pragma once

#include "core/Exam.h"
#include "core/ScoreEngine.h"

#include <QString>
#include <QVector>

// Extremes, top-N counts, the columns of the total distribution, means and
// deviations of an exam's counted rows (blnTongji set; see StatsCounts.h
// for scopes and values).

// Highest and lowest value of the field among the rows whose stored grade
// rank is at most n; the left-out list applies only when its first entry is
// above 0. Blank values are skipped; with no value the result is 0.
float getMaxInNjTopN(const Exam &exam, const QString &field, qint32 n, const QVector<qint16> &leftOut);
float getMinInNjTopN(const Exam &exam, const QString &field, qint32 n, const QVector<qint16> &leftOut);
// Highest value over the grade, less the left-out list when its first entry
// is above 0.
float getMaxScoreExcl(const Exam &exam, const QString &field, const QVector<qint16> &leftOut);

// Rows of the class within the grade's first n both by the subject and by
// the stored grade rank of 总分. The subject is ranked in memory over the
// grade less the left-out classes in the student scope (0 all, 1 own
// school, 2 others), flagged rows or not, in the given style; a blank score
// has no rank. Nothing is written.
qint32 countClsInTopNBoth(const Exam &exam, int cls, const QVector<qint16> &leftOut, const QString &subject, int n,
                          RankStyle style, int scope);

// The total distribution of a class division. segment: low end, high end,
// step; its n = whole part of (high - low) / step band columns run from the
// high end down, after "H分以上" and before "L分以下", "平均分", "班生数",
// "男生数" and "女生数". A step not above 0 gives no band columns; a column
// outside 1 to n + 6 gives the empty text. A band column counts from its
// lower end up to the one above (the top one with no ceiling), and
// "L分以下" everything below the lowest step, so that each total is counted
// in one column whatever the captions' closed ends ("599.9") leave out.
QString getFenBuColCaption(int column, const QVector<float> &segment);
// The number of columns: the n band columns and the six after them.
int getFenBuRowCount(const QVector<float> &segment);
// tag: "" or "(理)" reads 总分一, "(文)" 总分二; any other throws DbError.
QString getFenBuColValue(int column, int cls, const QString &tag, const QVector<float> &segment, const Exam &exam);

// Mean and population deviation (divided by n) of the field over one class
// (cls above 0) or the grade less the left-out classes. Nothing counted:
// mean 0, deviation 1; one value: deviation 0.
float getAvgScore(const Exam &exam, const QString &field, const QVector<qint16> &leftOut, int cls);
float getStdDev(const Exam &exam, const QString &field, const QVector<qint16> &leftOut, int cls);
