#pragma once

#include <QString>

// Opens the database that DBpath.Sys names into gDB, closing gDB first.
// Returns false when the path file or the database cannot be read, with
// the cause (naming the file) in why; gDB is then closed. It asks nothing
// and never makes or replaces a database: what to do about a file that does
// not open is for its caller to decide.
bool OpenDB(QString *why = nullptr);

// The caption of the main window: the title and where the database lies.
QString dbPathCaption();

// The database made when a first start finds no demo database.
QString fallbackDatabaseName();      // "MdataBase.mdb", as the file is made
QString fallbackDatabaseTitle();     // "Mdatabase.mdb", as DBpath.Sys names it
