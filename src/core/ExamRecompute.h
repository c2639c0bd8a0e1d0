#pragma once

#include "Exam.h"
#include "Ranking.h"
#include "platform/ui/Progress.h"

#include <QString>
#include <QStringList>
#include <QVector>
#include <vector>

// One step of a report dialog's Apply over the score rows of one exam. Each
// step gives the rows exactly what the procedure named beside it writes when
// called alone with the same exam and subjects; the steps run in the order
// given, each seeing what the steps before it computed.
struct RecomputeStep {
    enum Kind {
        Totals,          // calcZongFen into 总分: plain sum, no coefficient, all rows
        FailedCounts,    // calcFailureSubs
        FlagByScope,     // setTongjiByBenxiao
        FlagByTotal,     // setTongjiByZongFen (totals first)
        // The ranks take the rows as rankExamRows does: a row without a
        // class is left without a rank of the kind ranked.
        GradeRanks,      // calcMingci of 总分 into 年段名次, totals done
        ClassRanks,      // calcMingci of 总分 into 班级名次 for each class, totals done
        // A row without a class is outside every limit, whatever it stores.
        FlagByGradeRank, // setTongjiByNjMingci
        FlagByClassRank, // setTongjiByClsMingci
        // The first subject's own score stands for 总分 in memory, with no
        // grade or class rank yet: a row without a score has no total, and
        // the ranks by it leave that row unranked. The pass then writes
        // neither 总分 nor a rank, only what the later steps flag or count.
        OwnScore,
    };
    Kind kind = Totals;
    int scope = 0;
    RankStyle style = RankStyle::Competition;
    float threshold = 300;
    qint32 limit = 240;
    QVector<qint16> leftOutClasses = {0};
    QVector<qint16> classes; // ClassRanks: numbers above 0; empty means every class of the exam

    static RecomputeStep totals() { return of(Totals); }
    static RecomputeStep failedCounts() { return of(FailedCounts); }
    static RecomputeStep flagByScope(int scope) { return of(FlagByScope, scope); }
    static RecomputeStep flagByTotal(int scope, float threshold)
    {
        RecomputeStep s = of(FlagByTotal, scope);
        s.threshold = threshold;
        return s;
    }
    static RecomputeStep gradeRanks(RankStyle style, int scope, const QVector<qint16> &leftOutClasses = {0})
    {
        RecomputeStep s = of(GradeRanks, scope);
        s.style = style;
        s.leftOutClasses = leftOutClasses;
        return s;
    }
    static RecomputeStep classRanks(RankStyle style, int scope, const QVector<qint16> &classes = {})
    {
        RecomputeStep s = of(ClassRanks, scope);
        s.style = style;
        s.classes = classes;
        return s;
    }
    static RecomputeStep flagByGradeRank(qint32 limit, int scope)
    {
        RecomputeStep s = of(FlagByGradeRank, scope);
        s.limit = limit;
        return s;
    }
    static RecomputeStep flagByClassRank(int scope) { return of(FlagByClassRank, scope); }
    static RecomputeStep ownScore() { return of(OwnScore); }

private:
    static RecomputeStep of(Kind kind, int scope = 0)
    {
        RecomputeStep s;
        s.kind = kind;
        s.scope = scope;
        return s;
    }
};

// The whole Apply over one exam: reads its score rows once, runs the steps
// in memory with the same arithmetic and ranking as the procedures, and
// writes each row whose 总分, FailureSubs, blnTongji, 年段名次 or 班级名次
// changed once, in one transaction (joining the caller's when one is open).
// Subjects name the score columns of the totals and the failed counts;
// when a step uses them, a subject that is no column of tHSR throws DbError
// before anything is written. Progress is shown and goes from 0 to 100; the
// caller hides it. These are stored totals and ranks: only an Apply or a
// recomputation that the user asked for calls this.
void recomputeExam(const Exam &exam, const QStringList &subjects, const std::vector<RecomputeStep> &steps,
                   const Progress &progress = {});
