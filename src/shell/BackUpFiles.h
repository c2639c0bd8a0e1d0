#pragma once

#include <QString>
#include <QStringList>
#include <functional>

// The work of the backup and restore dialog, apart from its widgets. Each
// procedure shows its own questions and messages through the UI seam.
// A file of the backup folder is folder + separator + file name.

// The program folder's "BackUp" folder (found in any letter case).
QString defaultBackUpFolder();
// The folder the dialog opens on: the one BackUpDBpath.Sys remembers when it
// exists, else the default backup folder, else the program folder.
QString iniBackUpFolder();
QString backUpFilePath(const QString &folder, const QString &name);
// The name a backup typed as typed is saved under: ".mdb" appended unless
// the name holds it.
QString backUpFileName(const QString &typed);
// Whether the restore lists a file of this name: every name a backup is
// saved under, and other names ending in .mdb in any letter case.
bool isBackUpFileName(const QString &name);
// Empty when typed can name a backup in the backup folder; otherwise the
// message that refuses it.
QString backUpNameProblem(const QString &typed);
// The database files (see isBackUpFileName) and the subfolders of folder,
// sorted by name.
QStringList backUpFiles(const QString &folder);
QStringList subFolders(const QString &folder);

// Asks for a file name and copies the working database to it in folder. The
// working database itself is never a target; another existing file is
// replaced only when the user agrees, after a copy of it has gone to
// tempbackup, and only once the new copy is complete. True when the backup
// was made.
bool backUpDatabase(const QString &folder);
// Deletes a file of folder after asking; never the working database, and
// only for a user whose rights are the whole school's (checkSchoolFile), as
// restore and upgrade. True when it was deleted.
bool deleteBackUpFile(const QString &folder, const QString &name);
// Puts a copy of the file of folder in the place of the working database:
// the copy, checked whole (key, integrity, core tables) before anything
// changes, goes into the program's DataBases folder under the working
// file's name (a file there goes to tempbackup first), DBpath.Sys names it
// and gDB opens it. The backup itself is never written. The administrator
// password of the school in the copy is asked before anything changes (a
// wrong one is told, a cancel is not), and the session afterwards is the
// restored file's own, as after 打开: its administrator, with that file's
// rights text. reload runs after gDB has been reopened. True when the copy
// is now the working database.
bool restoreBackUpFile(const QString &folder, const QString &name, const std::function<void()> &reload = {});
// Brings the file of folder up to the current layout (through gDB when it is
// the open database). True when every step succeeded.
bool upgradeBackUpFile(const QString &folder, const QString &name);
