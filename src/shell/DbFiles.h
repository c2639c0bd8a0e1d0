#pragma once

#include <QString>

// Whole database files, for the main window's new, open and export commands.
// Each shows its own questions and messages (titled gstrTitle) through the
// UI seam; the file dialog is the seam's fileDialog.

// Asks where a new database is to be made ("指定位置保存数据库", proposing
// defaultName when it is not empty) and builds it there, complete. The
// working database is refused; another existing file is replaced only when
// the user agrees, after a copy of it has gone to tempbackup. Unless
// recording is true, DBpath.Sys then names the new file (gDB stays as it
// is). True, with the new file's full path in fullPath, when the file has
// been made; false when the user cancelled or refused, or when it could not
// be made (which has been reported).
bool chooseDBFileToSave(const QString &defaultName, QString &fullPath, bool recording);

// Lets the user pick another database file ("打开数据库文件") and makes it
// the working database (DBpath.Sys and gDB) when it opens as a score
// database and the user knows its administrator password; otherwise the
// previous database stays in use, and the user is told why. True when the
// chosen file is now the working database.
bool openDBFile();

// Copies the open database's data of one exam into target, a file that
// chooseDBFileToSave has just made: the rows of the exam (year, semester,
// exam type, grade) in the exam tables, the grade's class rolls of that year,
// and every other table whole, with its counters, except School, tsubdim and
// the backup tables. The target keeps its own table layout, widened by the
// subject columns that the open database has beyond it. All or nothing; a
// failure is reported. True when the data has been copied.
bool exportToMdb(const QString &year, const QString &xueqi, const QString &testt, const QString &grade,
                 const QString &target);

// The export without messages: throws DbError on failure.
void exportExam(const QString &year, const QString &xueqi, const QString &testt, const QString &grade,
                const QString &target);
