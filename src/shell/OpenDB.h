#pragma once

#include "DbCopies.h"

#include <QString>

// Opens the database that DBpath.Sys names into gDB, closing gDB first.
// Returns false when the path file cannot be read or the file is no score
// database the program can work with (see openScoreDatabase), with the
// cause (naming the file) in why; gDB is then closed. It asks nothing and
// never makes or replaces a database: what to do about a file that does not
// open is for its caller to decide.
bool OpenDB(QString *why = nullptr, PageCheck check = PageCheck::Integrity);

// Opens path into gDB, closing gDB first, once the file passed the one
// check of the program's file (openDatabaseFile): not empty, sound, the
// program's key, and the program's own layout or an older one that the
// upgrade brings to it, judged on a copy before the engine opens the file
// itself. Otherwise gDB stays closed and why names the first difference.
bool openScoreDatabase(const QString &path, QString *why = nullptr, PageCheck check = PageCheck::Integrity);
// The same for a file a door has just judged: it is not judged again unless
// it changed since.
bool openScoreDatabase(const JudgedFile &file, QString *why = nullptr);

// The caption of the main window: the title and where the database lies, or
// that no database is open.
QString dbPathCaption();

// What a command that needs the database says while none is open.
QString noDatabaseMessage();

// The database made when a first start finds no demo database.
QString fallbackDatabaseName();      // "MdataBase.mdb", as the file is made
QString fallbackDatabaseTitle();     // "Mdatabase.mdb", as DBpath.Sys names it
