#pragma once

#include <QString>
#include <QStringList>
#include <QVariant>

#include <optional>

enum class AdminAnswer;

// The actions that replace, move or delete a whole database file (a restore,
// a new file or an export onto a file, an upgrade in place, the deletion of
// a backup) ask here first. Another running copy of the program that has
// the file open would go on writing into a file that is gone: such an action
// is refused before any question, naming the file.

// "数据库文件“X”正被另一个正在运行的本程序打开着，现在不能<action>。…"
QString openInAnotherCopyText(const QString &action, const QString &file);

// Empty when no other running copy has any of files open (missing files and
// empty paths count as not open); else the refusal naming the first such file.
QString anotherCopyRefusal(const QString &action, const QStringList &files);

// Before a file that may hold a school is deleted, restored over, replaced
// or upgraded: the school's own administrator password, asked as 打开 asks
// it, whatever the user's rights on the open file. True when the file is
// missing, holds no school of the program's, its administrator has no
// password, or the user typed it; a wrong one is told, a cancel is not. The
// open file is judged by the login on it, never opened again.
// A file whose password cannot be read as it lies is made readable where it
// can be: a crash's journal beside it is played into a copy (the file itself
// stays as it is), a program committing to it is waited for a few seconds.
// Else it is refused in words that say why (an unfinished journal, another
// program using it, the old program's format), action (when given) naming
// what was not done; nothing is changed.
bool schoolPasswordGiven(const QString &path, const QString &shownName, const QString &action = QString());

// The question schoolPasswordGiven asks, for a door that goes on to open
// the file itself: the school's administrator password of every state the
// file has (as a crash's journal beside it gives it, and as it lies), read
// before anything is played or written into the file. Cancelled with
// refusal set when a state cannot be read; typed gets the answer.
// WhereAccountsDiffer asks only where a crash's journal would give the
// school other users than the file as it lies (the start-up, whose login
// asks a user's password of the state it opens): Right without a question
// otherwise.
enum class SchoolQuestion { Always, WhereAccountsDiffer };
AdminAnswer askSchoolPassword(const QString &path, const QString &shownName, const QString &action, QString *typed,
                              QString *refusal, SchoolQuestion when = SchoolQuestion::Always);

// The administrator password the file at path holds as it lies, a crash's
// journal beside it not played: read on a copy of the file alone. A journal
// the judge takes for the file's own may still be another copy's, so the
// file's own is asked too. Null without a journal or when there is no
// password; nothing when the file alone could not be read.
std::optional<QVariant> passwordAsItLies(const QString &path);

// Deletes the database file at path and a crash's journal beside it, under
// the engine's write lock: a file another program is still using after a
// short wait stays, and why says so.
bool removeWholeDatabase(const QString &path, QString *why);
