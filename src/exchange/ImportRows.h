#pragma once

#include "ScoreImport.h"
#include "ScoreSheetReader.h"

#include "core/Exam.h"
#include "platform/ui/Progress.h"

#include <QString>

// The writing half of the score and roll imports: the sheet read and
// checked, its rows written into the roll, the score tables or the room
// fields, row by row.

// The exam or year the layout needs, as the user chose it; empty when it
// can be imported into.
QString choiceProblem(const ImportLayout &layout, Exam &exam);

// The rows of a sheet whose layout has been checked (sheetLayoutProblem)
// into the exam as choiceProblem spelled it. Without a transaction of its
// own: the caller opens the one it runs in.
ImportResult importRows(const ImportLayout &layout, const Exam &exam, const Sheet &source, int lastRow,
                        const Progress &progress, const RefusedSubjects &refused = {});
