#pragma once

#include <QString>

// What the output gate (platform/ui/OutputGate.h) refuses: a school's
// database. The refusal naming the file, or empty when path is none of
//   - the database this copy has open, or the one DBpath.Sys names,
//     compared by identity (device and inode) and never opened;
//   - a file another running copy of the program has open;
//   - a file of the backup folders (BackUp, the one last used, tempbackup)
//     that the restore would list;
//   - a file the program's key opens, a file of the old program's format,
//     or a file with the engine's journal beside it.
QString schoolDatabaseRefusal(const QString &path);

// Makes the output gate refuse what schoolDatabaseRefusal refuses.
void installSchoolFileJudge();
