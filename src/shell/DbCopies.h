#pragma once

#include <QString>

class Database;

// Helpers of the operations on whole database files (new, open, export,
// backup, restore). A user's database or backup is never deleted, replaced
// or overwritten silently: what is about to be replaced is first copied into
// the program folder's tempbackup, under a name that no earlier copy has,
// and new files are made under a temporary name and moved into place whole.

// Whether two paths name the same file (symlinks, "." and hard links resolved).
bool sameFile(const QString &a, const QString &b);

// The working database: the file that DBpath.Sys names (looked up without
// regard to case); empty when the path file cannot be read.
QString workingDatabasePath();
// Whether path is the working database or the file open in gDB.
bool isWorkingDatabase(const QString &path);

// Asks before a database file at path is replaced by a new one: false when
// path is the working database (with its message) or the user says No;
// true when nothing is there or the user agrees. shownName names the file.
bool confirmReplacingDatabase(const QString &path, const QString &shownName);

// A name in folder that no entry has (in any letter case): title itself when
// free, else "name(2).mdb", "name(3).mdb", ...
QString freeFileName(const QString &folder, const QString &title);

// Empty when path opens as a score database of this program (the right key,
// and the tables every part of the program needs); otherwise why not, in
// words for the user.
QString scoreDatabaseProblem(const QString &path);
// The same for a database open in db: empty when it holds those tables.
QString coreTablesProblem(Database &db, const QString &path);
// The same, and besides the core tables the program's whole layout: every
// table and column with its declared type, no trigger or view, the journal
// mode the program uses, rows in tGrade and tsubs, the built-in user in
// User, and a tHSR score column for every subject tsubs lists. Empty when
// the file holds all that; otherwise the first difference.
QString layoutProblem(Database &db, const QString &path);
// The program's upgrade of an older layout in db, then layoutProblem; a file
// with a trigger, a view or another journal mode is refused before the
// upgrade writes. db must be a copy, never the user's own file.
QString upgradedLayoutProblem(Database &db, const QString &path);
// How much of the engine's own check a file gets: every page and every
// index against its table (a file from outside, to restore or open), or
// every page alone, at half the time (the working file at each start).
enum class PageCheck { Integrity, Quick };

// What scoreDatabaseProblem asks, the engine's check, then the program's
// upgrade of an older layout and layoutProblem: empty when the file at path
// can be worked with. The upgrade writes into the file, so path must be a
// copy, never the user's own file. shownPath names the file in the text
// (the file the user chose).
QString soundDatabaseProblem(const QString &path, const QString &shownPath, PageCheck check = PageCheck::Integrity);

// The one check of a file from outside (a backup to restore, a database to
// open): the file at path is copied with its journals to copy (where nothing
// lies yet) and only the copy is opened, settled and judged as
// soundDatabaseProblem judges it, so that the engine never opens the file
// itself, nor plays a journal into it, before it passes. Empty when sound;
// the copy is then the file as its journal restores it, upgraded. The copy
// stays for the caller to take or remove.
QString copiedDatabaseProblem(const QString &path, const QString &copy, PageCheck check = PageCheck::Integrity);
// The same on a copy in a temporary folder that goes afterwards.
QString outsideDatabaseProblem(const QString &path, PageCheck check = PageCheck::Integrity);

// Copies the open database source, page by page through its own connection,
// into a new file at target (which must not exist), and checks that the copy
// opens. Refused while source has a write transaction open. On failure the
// target is removed, the cause goes to why, and busy tells whether another
// connection held the file.
bool copyDatabase(Database &source, const QString &target, QString *why, bool *busy = nullptr);

// What reopenDatabase needs to come back to the working database: the path
// and name that DBpath.Sys holds (or the open file when it holds none), and
// whether a database was open at all.
struct WorkingDatabase {
    QString path;
    QString name;
    bool open = false;
};
WorkingDatabase rememberWorkingDatabase();

// Records the kept path in DBpath.Sys again and, when a database was open,
// reopens it into gDB; a failure is told the user. When none was open, gDB
// is closed and stays so.
void reopenDatabase(const WorkingDatabase &kept);

// A name beside target for building a file that replaces it later.
QString buildingName(const QString &target);
