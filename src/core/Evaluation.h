#pragma once

#include "Exam.h"
#include "platform/ui/Progress.h"

#include <QString>
#include <QStringList>
#include <array>

// The comprehensive evaluation: the scores of one exam of a grade built as
// weighted sums of up to four other exams of the same school year.

// Sources ① to ④: [k][0] the semester, [k][1] the exam type; a source not
// chosen has both empty.
using ZongPingSources = std::array<std::array<QString, 2>, 4>;

// The subjects that take part (blnHeCheng) for a school year and grade, in
// table order; one empty element when there is none.
void getHeChengSubs(const QString &year, const QString &grade, QStringList &subjects);

// Makes the target exam's score rows again from the class roll and writes
// into every composite subject the sum over the sources of score × weight
// ÷ 100 (weights per cent, from TSubBLInZP). A source without a row for the
// student, a blank or non-numeric score, or an empty weight adds nothing; a
// subject without a column is left out; a student with no score in any
// source gets a blank. All in one transaction: on failure the target keeps
// its old rows, error (when given) receives the cause and the result is
// false. A target that is one of its own sources is refused.
bool calcZongPing(const Exam &exam, const ZongPingSources &sources, const Progress &progress, QString *error = nullptr);
