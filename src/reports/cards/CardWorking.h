#pragma once

// Menu: 成绩明细表 → 单次成绩报送单 and 多次成绩报送单 (CardCommands.cpp).

#include "core/Exam.h"

#include <QHash>
#include <QSet>
#include <QStringList>
#include <QVariantList>
#include <QVector>
#include <vector>

// "重新计算" of the report cards: the plain sum of the ticked subjects and
// its ranks are working values of one output. They are computed in memory
// and stand in for 总分, 年段名次 and 班级名次 of the rows the output reads;
// the stored totals and ranks are never written.
struct CardWorkingValues {
    QHash<qint64, float> total;      // every score row of the exam, by rowid
    QHash<qint64, qint32> gradeRank; // rows ranked with the grade less the unticked classes
    QHash<qint64, qint32> classRank; // rows ranked within their ticked class
    QSet<qint64> classless;          // rows without a class: no class, and not with the grade
};

// Ranks 1, 2, 2, 4 in the student scope; a row left unranked keeps its
// stored rank, but for a row without a class, which has no rank (one stored
// while he was in a class is not his now). Throws DbError naming a subject that tHSR has no column for.
CardWorkingValues cardWorkingValues(const Exam &exam, const QStringList &subjects, const QVector<qint16> &ticked,
                                    const QVector<qint16> &unticked, int scope);

// Score rows of tHSR read into memory, columns as asked, rowid beside them.
struct ScoreRowsRead {
    QStringList columns;
    std::vector<QVariantList> rows;
    std::vector<qint64> rowid;

    int column(const QString &name) const; // without regard to case; -1 when absent
    // Puts the working values into 总分, 年段名次 and 班级名次 of the rows.
    void apply(const CardWorkingValues &w);
    // The rows in rowid order: cheaper here than in the engine, which copies
    // every row into a sorter when its index gives another order.
    void sortByRowid();
};

// The columns of tHSR named (quoted here) of the rows where selects, in the
// order given (none: the engine's). Throws DbError naming a column tHSR lacks.
ScoreRowsRead readScoreRows(const QStringList &columns, const QString &where, const QVariantList &params,
                            const QString &orderBy);
