#pragma once

#include "Exam.h"
#include <QList>
#include <QString>
#include <QStringList>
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
// or two-paper row names any more, whatever its year, and their seats in
// every exam whose year and grade no longer hold them on the class roll.
// Every deletion of a student ends with it, so that a record goes with the
// student's last row and never before, and no seat brings back a student
// who went. Returns how many records went.
int delStudentRecordsNoLongerNamed(const QList<qint32> &ids);

// How a deletion question names one student's row: "3班12号王明" (class and
// number only when the row holds them; class 0 is none).
QString studentRowLabel(const QString &cls, const QString &num, const QString &name);

// Deletes one student's rows from a grid in one transaction: first what
// studentRows deletes of the student's other rows, then the grid's own row
// through gridRow (false undoes everything and is returned), then the
// student record unless another row still names the student. An ID below 1
// names no student: only the grid's row goes.
bool deleteStudentRows(qint32 id, const std::function<void()> &studentRows, const std::function<bool()> &gridRow);

// What a write that removes a whole unit takes away, for the rights
// question: the grades and classes of the rows that go and the subjects of
// which they hold a score (a blank one is none). A row without a class adds
// no class.
struct RemovedUnit {
    QStringList grades;
    QVector<int> classes;
    QStringList subjects;
};

// Adds what the rows of table (tHSR or tABSR) that where picks hold: their
// grades, classes, and each subject of tsubs with a score in any of the
// subject's columns of that table.
void addRemovedRows(RemovedUnit &unit, const QString &table, const QString &where, const QVariantList &params);

// The scores delTesttScores removes.
RemovedUnit removedByDelTestt(const Exam &exam);
// The classes delStsOutsideCls removes with the given classes unticked:
// the ticked classes and what their students' score and two-paper rows of
// the year and grade hold.
RemovedUnit removedByDelCls(const QString &year, const QString &grade, const QVector<int> &classes);
// What deleting one student's records of an exam removes (their score and
// two-paper rows of the exam), and the class of the grid's row (cls, 0 for
// none), which goes even when the ID names no stored row.
RemovedUnit removedByStudentRecords(qint32 id, const Exam &exam, int cls);
// The same for the score row alone (the Delete key): what the student's
// score rows of the exam hold, and the class.
RemovedUnit removedByScoreRow(qint32 id, const Exam &exam, int cls);
// Deleting a student from the roll of grade: the roll row's classes (0 for
// none), and every grade, class and subject of the student's score and
// two-paper rows, in every exam.
RemovedUnit removedByRosterStudent(qint32 id, const QString &grade, const QVector<int> &classes);
// Making an exam's rows again from the roll (the overall evaluation): every
// grade, class and subject its rows hold now, the classes of the named
// students of the roll, and the subjects it writes.
RemovedUnit removedByZongPing(const Exam &target, const QStringList &written);
// What making the two-paper rows of the exam's classes again from the
// score rows replaces and writes: the papers their two-paper rows hold
// and every score of their score rows that the copy takes (copied; none
// given: every subject).
RemovedUnit removedByPaperCopy(const Exam &exam, const QVector<qint16> &classes,
                               const std::function<bool(const QString &)> &copied = {});
// Dropping a subject's columns: every grade and class with a row in a
// table that has one of them, and the subject itself.
RemovedUnit removedByDelSub(const QString &subject);
// Adding a subject: its columns go into every row of the tables that get
// them, so every grade and class with such a row, and the subject itself.
RemovedUnit changedByNewSub(const QString &subject);
