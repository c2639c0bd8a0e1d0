#pragma once

// The two papers of every subject added up into the score rows of an exam.

#include "core/Exam.h"
#include "platform/ui/Progress.h"

#include <QStringList>

// For every two-paper row (tABSR) of the exam, of every class: each subject
// of tsubs gets the sum of its two papers in its score column (one paper
// alone is the sum; with neither paper the column keeps its value), written
// as computed scores are (90, 85.5); then the student's score row (tHSR) of
// the exam, found by ID and added when missing, receives the scores that
// hold a value, the student fields that hold one and the exam key (a row
// added here takes the student fields as the roll holds them). Rows
// that would not change are left as they are. Runs in the caller's
// transaction; a database failure throws DbError. Returns what it left out
// for the user: subjects whose columns a table lacks, rows without an ID.
QStringList syncAbToThsr(const Exam &exam, const Progress &progress = {});
