#pragma once

#include "Exam.h"
#include <QList>
#include <QString>
#include <QVector>
#include <functional>

// Bulk deletions of the main window's deletion dialogs, each in one
// transaction; a database failure rolls back and throws DbError.

// Deletes every score row (tHSR) of one exam of a grade, all classes.
// True when there were rows to delete.
bool delTesttScores(const Exam &exam);

// Deletes the students of a school year and grade whose class is none of
// keptClasses ({0} keeps no class but leaves class 0 alone): their class-roll
// row of that year and grade and their score and two-paper rows of that year
// and grade. Rows of other years stay, and so does the student record while
// any of them names the student. A student whose roll of the year and grade
// also holds a kept class keeps the scores. True when there was such a
// student. An empty list is refused.
bool delStsOutsideCls(const QString &year, const QString &grade, const QVector<qint16> &keptClasses);

// Deletes the student records (tStu) of those IDs that no class-roll, score
// or two-paper row names any more, whatever its year. Every deletion of a
// student ends with it, so that a record goes with the student's last row
// and never before. Returns how many records went.
int delStudentRecordsNoLongerNamed(const QList<qint32> &ids);

// How a deletion question names one student's row: "3班12号王明" (class and
// number only when the row holds them).
QString studentRowLabel(const QString &cls, const QString &num, const QString &name);

// Deletes one student's rows from a grid in one transaction: first what
// studentRows deletes of the student's other rows, then the grid's own row
// through gridRow (false undoes everything and is returned), then the
// student record unless another row still names the student. An ID below 1
// names no student: only the grid's row goes.
bool deleteStudentRows(qint32 id, const std::function<void()> &studentRows, const std::function<bool()> &gridRow);
