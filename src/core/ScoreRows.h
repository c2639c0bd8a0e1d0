#pragma once

#include "Exam.h"
#include "platform/db/Recordset.h"
#include "platform/ui/Progress.h"

#include <QString>
#include <memory>
#include <functional>

// Score rows (tHSR, or tABSR for two-paper exams) are generated from the
// class roll tXNCN. An existing row keeps its scores, totals and ranks; only
// its student fields are written again. Each generation runs in one
// transaction: a roll row without an ID is left out, any other failure rolls
// the whole generation back and rises to the caller.

// The source rows of the generation under way, in ID order; null between
// generations. The row copies read the row on which it stands.
extern std::unique_ptr<Recordset> gRsRoster;

// The score rows of one class (cls >= 1) for one exam, in tHSR, or in tABSR
// when twoPapers: built from the class's tHSR rows when it has some (scores
// included), otherwise from the roll. A student's row of the exam in another
// class of the grade is moved to this one with its scores, so a student who
// changed class keeps one row. Progress: shown while rows are copied, 0 up to
// below 100, hidden at the end. copied: the subjects whose scores the
// two-paper rows take (none given: every subject).
void createClsScoreRows(const Exam &exam, qint16 cls, bool twoPapers, const Progress &progress,
                        const std::function<bool(const QString &)> &copied = {});
// The tHSR rows of every roll row of the year and grade for one exam; a
// student's existing row is found whatever its class and moved to the roll's.
void createNjHsrRows(const Exam &exam, const Progress &progress);
// The same for tABSR.
void createNjABsrRows(const Exam &exam, const Progress &progress);

// The roll row on which gRsRoster stands into its score row of the exam,
// found in any class of the grade and put in this class (tABSR when
// twoPapers). A missing name or source category is written as missing;
// other missing values leave the score row's as they are. A new row takes
// every student field as the roll holds it; a row that holds the roll's
// values already is not written.
void copyXncnRowToHsr(const Exam &exam, qint16 cls, bool twoPapers);

// Deletes the placeholder rows (year "空白记录") that the editors of the
// table leave behind.
void delBlankRecords(const QString &table);
