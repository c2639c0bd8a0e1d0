#pragma once

#include <QString>

// Building and splitting paths. Files that users know under varying letter
// case ("MdataBase.mdb" and "Mdatabase.mdb", "BackUp" and "backup") are made
// with one spelling and found whatever their case, as on the file system the
// program came from.

// folder + separator + name, cleaned; name may itself hold folders.
QString joinPath(const QString &folder, const QString &name);
// The file name without its folder ("the file title").
QString fileTitle(const QString &path);
// The folder of a path, without a trailing separator.
QString folderOf(const QString &path);

// The entry of folder whose name equals name without regard to case: the
// exact spelling when that exists, otherwise the first match; empty when
// there is none.
QString findNoCase(const QString &folder, const QString &name);
bool existsNoCase(const QString &folder, const QString &name);
// A path as it stands when it exists; otherwise its last part looked up in
// its folder without regard to case; otherwise the path unchanged.
QString resolveNoCase(const QString &path);

// A file or folder of the program folder (gstrAppPath): the entry that exists
// under any case, or the path with the given spelling.
QString appFile(const QString &name);
