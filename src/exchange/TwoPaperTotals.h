#pragma once

// The two papers of the subjects of a two-paper file added up into the score
// rows of an exam.

#include "core/Exam.h"
#include "platform/ui/Progress.h"
#include "platform/workbook/ImportResult.h"

#include <QStringList>
#include <vector>

// What the sums did: the subject scores of the score rows they changed, by
// subject (in subject order, those with a change), and what they left out
// for the user.
struct PaperTotals {
    std::vector<SubjectCount> changed;
    QStringList notes;
};

// For every two-paper row (tABSR) of the exam, of every class: each of the
// subjects (those of tsubs named there: the subjects a two-paper file held)
// gets the sum of its two papers in its score column (one paper alone is
// the sum; with neither paper the column keeps its value), written as
// computed scores are (90, 85.5); then the student's score row (tHSR) of
// the exam, found by ID and added when missing, receives those subjects'
// scores that hold a value, the student fields that hold one and the exam
// key (a row added here takes the student fields as the roll holds them).
// The other subjects' scores stay as they are in both tables. A score above
// its subject's full mark, summed or not, is written into neither table:
// the stored scores stay, and the row is named in the notes. Rows that
// would not change are left as they are. Runs in the caller's transaction;
// a database failure throws DbError. Notes also tell subjects whose columns
// a table lacks and rows without an ID.
PaperTotals syncAbToThsr(const Exam &exam, const QStringList &subjects, const Progress &progress = {});
