#pragma once

#include "Exam.h"
#include <QString>
#include <QStringList>
#include <QVariantList>
#include <QVector>
#include <optional>
#include <vector>

// The two ranking styles. Competition: tied rows share a rank and the next
// rank counts every row before it (1, 2, 2, 4). Dense: the next rank follows
// the tied one (1, 1, 2).
enum class RankStyle { Competition, Dense };

// Ranks of values already sorted best first; equal values (compared at
// single precision) share a rank. A missing value ranks after every number.
std::vector<qint32> rankSorted(const std::vector<std::optional<float>> &sortedBestFirst, RankStyle style);

// The one ranker behind every ranking of the program: selects rowid and the
// score of the rows of table matching where, orders them best first
// (descending, or ascending when ascending is set), and writes the ranks
// into rankField by rowid, all in one transaction.
void rankRows(const QString &table, const QString &where, const QVariantList &params,
              const QString &scoreField, const QString &rankField, RankStyle style, bool ascending = false);

struct ExamRows;
// The rows a class or grade ranking of one exam takes: one class (cls > 0),
// or the grade less the left-out classes; by the student scope, all rows,
// own-school rows or the others (a Null own-school mark only under scope 0).
ExamRows rankedExamRows(const Exam &exam, const QVector<qint16> &leftOutClasses, int cls, int scope);

// Class or grade ranks of a total in the score rows of one exam.
// calcMingciBulianxu ranks in the competition style, calcMingciLianxu in the
// dense style; their arguments are the same.
void calcMingciBulianxu(const Exam &exam, const QString &scoreField, const QStringList &subjects,
                        const QVector<qint16> &leftOutClasses, int cls, const QString &gradeRankField,
                        const QString &clsRankField, bool totalsDone, int scope);
void calcMingciLianxu(const Exam &exam, const QString &scoreField, const QStringList &subjects,
                      const QVector<qint16> &leftOutClasses, int cls, const QString &gradeRankField,
                      const QString &clsRankField, bool totalsDone, int scope);
// Either, as the report dialogs choose with their box "名次不连续".
void calcMingci(bool bulianxu, const Exam &exam, const QString &scoreField, const QStringList &subjects,
                const QVector<qint16> &leftOutClasses, int cls, const QString &gradeRankField,
                const QString &clsRankField, bool totalsDone, int scope);
