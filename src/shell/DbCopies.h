#pragma once

#include "platform/db/ForeignJournal.h"

#include <QList>
#include <QString>

class Database;

// Helpers of the operations on whole database files (new, open, export,
// backup, restore). A user's database or backup is never deleted, replaced
// or overwritten silently: what is about to be replaced is first copied into
// the program folder's tempbackup, under a name that no earlier copy has,
// and new files are made under a temporary name and moved into place whole.

// Whether two paths name the same file (symlinks, "." and hard links resolved,
// and letter case where the folder's file system folds it).
bool sameFile(const QString &a, const QString &b);

// The working database: the file that DBpath.Sys names (looked up without
// regard to case); empty when the path file cannot be read.
QString workingDatabasePath();
// Whether path is the working database or the file open in gDB.
bool isWorkingDatabase(const QString &path);

// Asks before a database file at chosen is replaced by a new one. The file
// judged, and given back, is the one a write at chosen lands in
// (WrittenPath.h): the end of a link, the entry a folder that folds letter
// case takes the name for. Empty when a name on the way is one the engine
// takes for a journal (engineNameRefusal), or one a stick reads as an
// existing file's (StickNames.h; the working database is named as such),
// when the file is the working database or another running copy of the
// program has it open (each with its message, before any question), when
// the user's rights are less than the whole school's (checkSchoolFile) or
// when the user says No; the file when nothing is there or the user agrees.
// shownName names the file.
QString confirmReplacingDatabase(const QString &chosen, const QString &shownName);

// A name in folder that no entry has (in any letter case): title itself when
// free, else "name(2).mdb", "name(3).mdb", ...
QString freeFileName(const QString &folder, const QString &title);

// Empty when the database open in db holds the tables every part of the
// program needs; otherwise why not, in words for the user.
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

// A file the check found sound, as it lay then (the file itself, its size,
// its times of change and modification, and a journal a crash left beside
// it). Only the check makes one, so that what opens the program's file can
// tell a judged file from any other.
class JudgedFile {
public:
    JudgedFile() = default;
    const QString &path() const { return m_path; }
    PageCheck check() const { return m_check; }
    // The same file under the name the program's own move gave it: a move
    // keeps the file itself but sets its change time, so the file found at
    // path is stamped again when all else is as judged.
    JudgedFile movedTo(const QString &path) const;
    // Whether path holds the very file judged, with the same journals.
    bool unchanged() const;

private:
    friend class FileJudge;
    QString m_path;
    QList<qint64> m_stamp;
    PageCheck m_check = PageCheck::Integrity;
};

// The engine's check, then the program's upgrade of an older layout and
// layoutProblem, on the file at path: empty when it can be worked with. The
// upgrade writes into the file, so path must be a copy, never the user's own
// file. shownPath names the file in the text (the file the user chose).
QString soundDatabaseProblem(const QString &path, const QString &shownPath, PageCheck check = PageCheck::Integrity);

// The one check of a file from outside (a backup to restore, a database to
// open): the file at path is copied with its journals to copy (where nothing
// lies yet) and only the copy is opened, settled and judged as
// soundDatabaseProblem judges it, so that the engine never opens the file
// itself, nor plays a journal into it, before it passes. Empty when sound;
// the copy is then the file as its journal restores it, upgraded, and
// judgedCopy (when given) stands for it. The copy stays for the caller to
// take or remove.
QString copiedDatabaseProblem(const QString &path, const QString &copy, PageCheck check = PageCheck::Integrity,
                              JudgedFile *judgedCopy = nullptr);
// The same on a copy in a folder of the program's (or a temporary one) that
// goes afterwards; judged (when given) then stands for the file at path.
// When no copy can be made (a full disk, a quota, a read-only folder) the
// file is judged where it lies, opened for reading only, as long as no
// journal lies beside it; otherwise it is refused as unchecked, with the
// cause.
QString outsideDatabaseProblem(const QString &path, PageCheck check = PageCheck::Integrity,
                               JudgedFile *judged = nullptr);

// Sets aside the journals beside the file at path that are another file's,
// judged with the program's key, under lock (ForeignJournal.h).
JournalCheck setAsideForeignJournals(const QString &path, const EngineLock &lock);

// Shows, once, the journals that another file left beside a file and that
// the check, an open or a copy set aside since they were last shown
// (ForeignJournal.h). The opens below show them when the file is open, and
// every refusal of the check carries them in its why.
void tellSetAsideJournals();

// Opens the program's file at path into db after it passed the check
// (outsideDatabaseProblem); false with why otherwise. Every opening of a
// user's database or backup goes through here or the overload below.
bool openDatabaseFile(Database &db, const QString &path, QString *why, PageCheck check = PageCheck::Integrity);
// Opens a file the check found sound; one that changed since is judged
// again first.
bool openDatabaseFile(Database &db, const JudgedFile &file, QString *why);
// Opens the file at path for reading only, as it lies and unchecked, for a
// look at what it holds before an action on the whole of it. Never the file
// open in gDB: its own connection serves. Throws DbError.
void openToLook(Database &db, const QString &path);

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
