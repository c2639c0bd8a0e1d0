#pragma once

#include "core/Exam.h"
#include <QString>

// Whole database files, for the main window's new, open and export commands.
// Each shows its own questions and messages (titled gstrTitle) through the
// UI seam; the file dialog is the seam's fileDialog.

// Asks where a new database is to be made ("指定位置保存数据库", proposing
// defaultName when it is not empty). The working database is refused;
// another existing file is replaced only when the user agrees. Unless
// recording is true, the new database is built there, complete (a file it
// replaces going to tempbackup first), and DBpath.Sys then names it (gDB
// stays as it is). With recording true (the export) nothing is written: the
// export builds the file itself. True, with the chosen file's full path in
// fullPath, when the user chose a file and the database, if any, has been
// made; false when the user cancelled or refused, or when it could not be
// made (which has been reported).
bool chooseDBFileToSave(const QString &defaultName, QString &fullPath, bool recording);

// Lets the user pick another database file ("打开数据库文件") and makes it
// the working database (DBpath.Sys and gDB) when it opens as a score
// database and the user knows its administrator password, who then works as
// that file's administrator; otherwise the previous database stays in use,
// and the user is told why (not when he cancelled the password question).
// True when the chosen file is now the working database.
bool openDBFile();

// Copies the open database's data of one exam into a new database file at
// target (a file the user has agreed to replace, see chooseDBFileToSave):
// the rows of the exam (year, semester, exam type, grade) in the exam tables,
// the grade's class rolls of that year, and every other table whole, with its
// counters, except School, tsubdim and the backup tables; subject columns the
// open database has beyond the program's own layout come along. The file is
// built, filled and checked under a temporary name beside target and only
// then put in place (a file there going to tempbackup first): a failure or a
// crash leaves target as it was. A failure is reported. True when the data
// has been copied.
bool exportToMdb(const Exam &exam, const QString &target);

// The export without messages: throws DbError on failure. kept (when given)
// receives where the file it replaced was kept, empty when none stood there.
void exportExam(const Exam &exam, const QString &target, QString *kept = nullptr);
