#pragma once

#include <QHash>
#include <QString>
#include <QVector>

class Database;

// A student's name is copied, by his ID, into every row that shows him: his
// record, the class rolls of every year (and the roll kept aside before a
// division), the score rows of every exam, the two-paper rows, the exam-room
// arrangement the room lists and cards print, and the outputs' own tables.
// A correction reaches all of them through here, so that no report of any
// exam prints the name as it was.

// The one rule of a student's name, asked by every door that writes one (the
// grids' typing, paste, fills and replace, every import, the copies of the
// roll into an exam): a text that is empty or only blanks is no name (blanks
// as the score readers count them: a full-width blank, a zero-width space, a
// control character such as a spreadsheet's NUL all show nothing), and a
// stored name is never replaced by it. Empty when name is a name; else the
// words every door refuses it in, "没有姓名" (an import adds the column:
// "没有姓名（E列）").
QString studentNameRefusal(const QString &name);
// What a door that keeps the stored name tells the user:
// "没有姓名：学生的姓名不能为空，仍为“张三”".
QString keptNameMessage(const QString &kept);

// Gives each student (ID -> name) his name in every table that carries a
// copy of it, in one unit; rows that hold it already are not written, and a
// name studentNameRefusal refuses or an ID below 1 changes nothing. Writes
// through db, so the rights guard of a limited user stands over every row.
// Throws DbError.
void renameStudents(Database &db, const QHash<qint64, QString> &names);
void renameStudent(Database &db, qint64 id, const QString &name);

// The tables that carry a copy of a student's name: the table, the column
// of his ID and that of his name.
struct StudentNameCopy {
    QString table, id, name;
};
QVector<StudentNameCopy> studentNameCopies();
