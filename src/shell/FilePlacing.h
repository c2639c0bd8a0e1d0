#pragma once

#include "platform/db/EngineLock.h"

#include <QString>
#include <QStringList>

// Putting a finished database file in the place of another. The engine keeps
// a journal beside a file while it writes ("X.mdb-journal"; "-wal" and "-shm"
// in other modes); after a crash that journal is played into whatever file
// next opens under that name. So a journal always goes with its own file: to
// tempbackup when the file is replaced, never left beside the new one.

// The journal files that exist beside the database file at path.
QStringList journalFiles(const QString &path);

// Which end of a copy a failure met: the file read, or the file written.
enum class FileEnd { Read, Write };

// The cause of a failed read or write in the user's words, from the
// system's error number: a file that may not be read is named as such, a
// folder that may not be written as such; a full disk names the space
// needed (rounded up) and the space left (rounded down, never more than
// there is), available being negative when unknown. Every text of a failed
// copy, backup or placing of a file is built here.
QString fileFailureCause(int error, FileEnd end, qint64 needed = 0, qint64 available = -1);
// The same for a write into target's folder; the space left is read from
// the disk, and an error the engine or the system gives only vaguely (no
// such file, no right) is told by the folder itself when it is read-only or
// may not be written.
QString writeFailureCause(int error, const QString &target, qint64 needed = 0);
// Empty when the file at path and the journals beside it can be opened for
// reading; otherwise why not, naming the file.
QString unreadableFileProblem(const QString &path);

// Copies the bytes of file from to a new file to (which must not exist).
// False with the cause in the user's words in cause (a full disk with the
// space needed, a size limit, a read-only folder), and nothing left at to.
bool copyFileBytes(const QString &from, const QString &to, QString *cause);

// Copies file to target (where neither a file nor a journal may lie) with
// its journals beside the copy, then opens the copy once so that a journal
// left by a crash is played into it; the engine never opens file itself. A
// file that does not open with the program's key keeps its journal beside
// the copy. A journal beside file that another file left is set aside there
// first (ForeignJournal.h), and one that cannot be judged refuses the copy.
// False with the cause in why, and nothing left at target.
bool copyWithJournals(const QString &file, const QString &target, QString *why);
// The same under lock (held on file): a journal of a writer at work stays
// behind, since the file alone is the state the lock holds.
bool copyWithJournals(const QString &file, const QString &target, QString *why, const EngineLock &lock);

// Copies file into the program folder's tempbackup (made when missing) under
// a name that no earlier copy has, as copyWithJournals copies. The copy's
// path goes to copyPath. False with the cause in why. held is the engine's
// lock on file when the caller holds one: no other is taken beside it.
bool keepInTempBackup(const QString &file, QString *copyPath, QString *why, const EngineLock *held = nullptr);

// Moves the complete file built onto target in one step. A file at target is
// first kept in tempbackup; its journals leave target's folder, and a journal
// without its file is dropped. Another running copy of the program that has
// target open refuses it; from the kept copy to the move the engine's write
// lock on target is held. On failure built is removed, target stays as it
// was, and why says why; action names what the user asked for in the
// refusal for another copy ("恢复", or replacing the file). kept (when
// given) receives the path of the copy kept in tempbackup, empty when no
// file stood at target.
bool putInPlace(const QString &built, const QString &target, QString *why,
                const QString &action = QStringLiteral("用新文件代替它"), QString *kept = nullptr);

// The line a door adds to its message when it replaced a file, with the line
// break before it: where the file it replaced was kept. Empty when kept is.
QString keptCopyText(const QString &kept);

// Builds a complete new score database beside target and puts it in place as
// putInPlace does. False with the cause (naming target) in why.
bool buildNewDatabase(const QString &target, QString *why, QString *kept = nullptr);

// Whether the file name is one the engine or the program keeps beside a
// database and never a database of its own: a journal or log, one set
// aside as another file's, and what the program builds, copies or keeps
// under a name nameBeside made, with their journals.
bool isBesideDatabase(const QString &fileName);

// Removes from folder what an interrupted operation of this program left:
// files nameBeside named "<name>.building-<id>", "<name>.copying-<id>" or
// "<name>.keeping-<id>", and their journals. A file that another program
// holds, or that changed in the last seconds, may be another running copy's
// work and stays. A kept copy is no leftover: it takes the name it was made
// for, marked when it was cut short in the copying; the names given are
// returned.
QStringList removeLeftovers(const QString &folder);
