#pragma once

// The two papers of the subjects of a two-paper file added up into the score
// rows of an exam.

#include "ImportFieldPositions.h"

#include "core/Exam.h"
#include "platform/ui/Progress.h"
#include "platform/workbook/ImportResult.h"

#include <QHash>

#include <QStringList>
#include <vector>

// What the sums did: the subject scores of the score rows they changed, by
// subject (in subject order, those with a change), and what they left out
// for the user.
struct PaperTotals {
    std::vector<SubjectCount> changed;
    QStringList notes;
};

// What a two-paper file brought: the subject of each of its score columns
// (a paper's subject, or the subject whose own column it is), in column
// order; which columns are papers; and the tABSR rows the import wrote, by
// rowid, each with the columns it brought there: those written with a
// value, or cleared. Columns are at importrows' field positions
// (kFieldCount + column).
struct ImportedPapers {
    QStringList subjects;
    importrows::Mask papers;
    QHash<qint64, importrows::Mask> rows;
};

// For the two-paper rows (tABSR) of the exam that the file brought: each
// subject of the file (of those tsubs holds) one of whose papers the file
// brought in the row gets the sum of its two papers in its score column
// (one paper alone is the sum; with neither paper the column keeps its
// value), written as computed scores are (90, 85.5); then the student's
// score row (tHSR) of the exam, found by ID and added when missing,
// receives the scores of the subjects the file brought in the row (of
// every file subject, into a row added here) that hold a value, the
// student fields that hold one and the exam key (a row added here takes
// the student fields as the roll holds them). Other rows, and subjects the
// row did not bring, are not summed or copied again: their scores may
// since have been converted or imported in their own right. A score above its subject's full mark, summed or not, is
// written into neither table: the stored scores stay, and the row is named
// in the notes. Rows that would not change are left as they are. Runs in
// the caller's transaction; a database failure throws DbError. Notes also
// tell subjects whose columns a table lacks and rows without an ID.
PaperTotals syncAbToThsr(const Exam &exam, const ImportedPapers &file, const Progress &progress = {});
