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
// Clears the named ranks of the exam's rows without a class: one kept from
// before the row lost its class is no rank he holds.
void clearClasslessRanks(const QString &table, const Exam &exam, const QStringList &rankFields);
// The same for every rank a score or two-paper row keeps, after its rows
// were generated again; in a score table, a classless row's flag by a rank
// (the exam's range is a grade or class rank) goes with it.
void clearClasslessRowRanks(const QString &table, const Exam &exam);
// Ranks those rows of table (keyed like tHSR) by scoreField into the class
// rank field (cls > 0) or the grade rank field, in one transaction joining
// the caller's. The rows without a class, which no ranking takes, are left
// without either rank the caller names: one kept from before the row lost its class is no
// rank it holds.
void rankExamRows(const QString &table, RankStyle style, const Exam &exam, const QString &scoreField,
                  const QString &gradeRankField, const QString &clsRankField,
                  const QVector<qint16> &leftOutClasses, int cls, int scope);

// What a class or grade ranking of one exam takes.
struct MingciRequest {
    QString scoreField;             // the total ranked
    QStringList subjects;           // summed into 总分 first, unless totalsDone
    QVector<qint16> leftOutClasses; // classes a grade ranking leaves out
    int cls = 0;                    // the class ranked; 0 ranks the grade
    QString gradeRankField;         // where a grade ranking goes
    QString clsRankField;           // where a class ranking goes
    bool totalsDone = false;        // 总分 is stored already
    int scope = 0;                  // the student scope, as rankedExamRows takes it
};

// Class or grade ranks of a total in the score rows of one exam.
// calcMingciBulianxu ranks in the competition style, calcMingciLianxu in the
// dense style.
void calcMingciBulianxu(const Exam &exam, const MingciRequest &request);
void calcMingciLianxu(const Exam &exam, const MingciRequest &request);
// Either, as the report dialogs choose with their box "名次不连续".
void calcMingci(RankStyle style, const Exam &exam, const MingciRequest &request);
