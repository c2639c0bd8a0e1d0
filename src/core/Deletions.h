#pragma once

#include <QString>
#include <QVector>

// Bulk deletions of the main window's deletion dialogs, each in one
// transaction; a database failure rolls back and throws DbError.

// Deletes every score row (tHSR) of one exam of a grade, all classes.
// True when there were rows to delete.
bool delTesttScores(const QString &year, const QString &grade, const QString &xueqi, const QString &testt);

// Deletes the students of a school year and grade whose class is none of
// keptClasses ({0} keeps no class but leaves class 0 alone): their student
// record, their score and two-paper rows of every exam, and the class-roll
// row. True when there was such a student. An empty list is refused.
bool delStsOutsideCls(const QString &year, const QString &grade, const QVector<qint16> &keptClasses);
