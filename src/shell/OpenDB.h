#pragma once

#include <QString>

// Opens the database that DBpath.Sys names into gDB, closing gDB first.
// Returns false when the path file cannot be read or the file is no score
// database the program can work with (see openScoreDatabase), with the
// cause (naming the file) in why; gDB is then closed. It asks nothing and
// never makes or replaces a database: what to do about a file that does not
// open is for its caller to decide.
// judgedOnCopy as for openScoreDatabase.
bool OpenDB(QString *why = nullptr, bool judgedOnCopy = false);

// Opens path into gDB, closing gDB first, when it is a score database the
// program can work with: not empty, the program's key, and the program's own
// layout (see layoutProblem), or an older one that the upgrade brings to it.
// Otherwise gDB stays closed and why names the first difference. An older
// layout is judged on a copy first (outsideDatabaseProblem), unless the
// caller has just done so (judgedOnCopy).
bool openScoreDatabase(const QString &path, QString *why = nullptr, bool judgedOnCopy = false);

// The caption of the main window: the title and where the database lies, or
// that no database is open.
QString dbPathCaption();

// What a command that needs the database says while none is open.
QString noDatabaseMessage();

// The database made when a first start finds no demo database.
QString fallbackDatabaseName();      // "MdataBase.mdb", as the file is made
QString fallbackDatabaseTitle();     // "Mdatabase.mdb", as DBpath.Sys names it
