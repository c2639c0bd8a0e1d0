#pragma once

#include <QHash>
#include <QList>
#include <QString>
#include <QStringList>

// A corrected name reaches every row that carries the student's name, in
// every year (renameStudents): a user may rename a student only where he
// holds every one of those rows. One check, asked by every door that
// renames (the grids' typing, paste, fills and replace, the student file
// import) before it writes, so that the name is kept in words that name
// the rows outside rather than refused by the guard after the write.

// Of the students given (IDs), those of whom such a row lies outside the
// current user's rights, each with the places of those rows
// ("2023~2024学年高一年5班"), in order; none for a user who holds the whole
// school.
QHash<qint64, QStringList> namesOutsideRights(const QList<qint64> &students);

// Why the rename cannot be written, naming the places outside:
// "改名要改到该学生的每一条记录，用户--王老师的权限不够，请与系统管理员联系!（…不在其权限之内）".
QString renameOutsideText(const QStringList &places);

// Empty when the current user may give student id another name; else what
// a grid tells while the 姓名 cell keeps held:
// "姓名没有改，仍是“张三”：" + renameOutsideText(places).
QString renameRefusal(qint64 id, const QString &held);
