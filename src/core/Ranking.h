#pragma once

#include "Exam.h"
#include "ScoreEngine.h"
#include <QString>
#include <QStringList>
#include <QVariantList>
#include <QVector>
#include <optional>
#include <vector>


// Ranks the rows of table matching where by scoreField through the engine's
// ranker (best first: descending, or ascending when ascending is set; a
// missing score ranks after every score) and stores the ranks into
// rankField by rowid, in one transaction.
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
void calcMingci(RankStyle style, const Exam &exam, const QString &scoreField, const QStringList &subjects,
                const QVector<qint16> &leftOutClasses, int cls, const QString &gradeRankField,
                const QString &clsRankField, bool totalsDone, int scope);
