#pragma once

#include "platform/base/AppError.h"

#include <QString>

// The one-line path files of the program folder: DBpath.Sys (the current
// database), CurrentSknpath.Sys (the chosen skin) and BackUpDBpath.Sys (the
// backup folder and the last backup's name). Each holds two values
// separated by a comma; a value that holds a comma or a double quote is
// written between double quotes (with its quotes doubled), so that it reads
// back whole.

// A path file that is missing, empty or cannot be written.
class PathFileError : public AppError {
public:
    using AppError::AppError;
};

// Names as the program folder knows them.
QString dbPathFileName();        // "DBpath.Sys"
QString sknPathFileName();       // "CurrentSknpath.Sys"
QString backUpPathFileName();    // "BackUpDBpath.Sys"
QString demoDatabaseName();      // "示范数据库.mdb"

// Each save replaces its file with one line of the two values and returns
// true; a file that cannot be written throws PathFileError.
bool saveDBPath(const QString &fullPath, const QString &fileName);
bool saveSknPath(const QString &fullPath, const QString &fileName);
bool saveBackUpPath(const QString &folder, const QString &fileName);

// Each get clears both values and reads them; true when the first is not
// empty. getDBPath and getBackUpPath throw PathFileError when their file is
// missing or empty; getSknPath never throws and gives false instead.
bool getDBPath(QString &fullPath, QString &fileName);
bool getSknPath(QString &fullPath, QString &fileName);
bool getBackUpPath(QString &folder, QString &fileName);

// Makes the missing folders backup, tempbackup and DataBases and the default
// path files. A folder that cannot be made throws PathFileError and leaves
// the later folders and the default DBpath.Sys unmade.
void iniSysPaths();

// The line format of the path files.
QString formatPathLine(const QString &first, const QString &second);
void parsePathLine(const QString &line, QString &first, QString &second);
