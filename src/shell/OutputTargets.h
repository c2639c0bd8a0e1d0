#pragma once

#include "platform/files/WrittenPath.h"

#include <QString>

// What the output gate (platform/ui/OutputGate.h) refuses: a school's
// database, also under a name that is not yet a file. The refusal naming
// the file, or empty when path is none of
//   - a name the engine takes for its own file beside a database
//     (engineNameRefusal);
//   - the database this copy has open, or the one DBpath.Sys names,
//     compared by identity (device and inode) and never opened;
//   - a file another running copy of the program has open;
//   - a file of the backup folders (BackUp, the one last used, tempbackup)
//     that the restore would list;
//   - a file the program's key opens, a file of the old program's format,
//     or a file with the engine's journal beside it;
//   - a name that a stick or Windows reads as an existing file's
//     (StickNames.h): refused as that file when it is one of the above,
//     else as the same name.
// path is judged as the file written there (WrittenPath.h), and each link
// on the way by its name as the engine's.
QString schoolDatabaseRefusal(const QString &path);
QString schoolDatabaseRefusal(const WrittenPath &written);

// The refusal of a name the engine takes for one of its files beside a
// database ("X-journal", "-wal", "-shm", a super-journal; EngineNames.h),
// also once the spaces and dots at its end are dropped; empty for any other
// name. Judged by name alone, whether or not a file stands at path or at X:
// the output gate and every door that writes a database file ask it first.
QString engineNameRefusal(const QString &path);

// engineNameRefusal of each name on the way to the file written: every link
// followed, and the file itself. The engine follows a link of such a name
// to whatever is written at its end.
QString engineNameRefusal(const WrittenPath &written);

// The refusal of path, whose name a stick or Windows reads as the name of
// the file existing, which stands beside it.
QString sameOnAStickRefusal(const QString &path, const QString &existing);

// Makes the output gate refuse what schoolDatabaseRefusal refuses.
void installSchoolFileJudge();
