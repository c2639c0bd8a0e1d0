#pragma once

// The two papers of the subjects of a two-paper file added up into the score
// rows of an exam.

#include "ImportFieldPositions.h"
#include "TableWriter.h"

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
// rowid, each with the score columns whose stored value it changed there
// (a value written over another or over none, or a score cleared) and the
// student fields the file gave. Fields are at importrows' field positions,
// score columns from kFieldCount on.
struct ImportedPapers {
    QStringList subjects;
    importrows::Mask papers;
    QHash<qint64, importrows::Mask> rows;
    // The updates of those rows the import left to the sums, by rowid
    // (each row is then written once), and the names of their positions.
    QHash<qint64, importrows::DeferredUpdate> updates;
    QStringList fields;
};

// For the two-paper rows (tABSR) of the exam that the file wrote: each
// subject of the file (of those tsubs holds) one of whose papers the file
// changed in the row gets the sum of its two papers as they now stand in
// its score column (one paper alone is the sum; with neither paper the
// score is blank), written as computed scores are (90, 85.5); a subject
// whose own column the file changed, and no paper, takes that column as
// its score. The student's score row (tHSR) of the exam, found by ID and
// added when missing, then receives those scores (blank ones clearing),
// the student fields the file gave and the exam key; a row added here
// takes the student fields as the roll holds them and every file
// subject's score that holds a value. A paper restated as it stands
// changes nothing: other rows and subjects are neither summed nor copied
// again, since their scores may have been converted or imported in their
// own right. A score above its subject's full mark, summed or not, is
// written into neither table: the stored scores stay, and the row is named
// in the notes. Rows that would not change are left as they are. The
// import's updates of the rows (file.updates) are written with the sums,
// each row once. Runs in
// the caller's transaction; a database failure throws DbError. Notes also
// tell subjects whose columns a table lacks and rows without an ID.
PaperTotals syncAbToThsr(const Exam &exam, const ImportedPapers &file, const Progress &progress = {});
