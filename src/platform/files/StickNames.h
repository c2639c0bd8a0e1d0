#pragma once

#include <QString>
#include <QStringList>

// Windows, and the FAT and exFAT file systems of a USB stick, drop the
// spaces and dots at the end of a file's name: there "学校.mdb " and
// "学校.mdb." are 学校.mdb, and a copy of one takes the place of the other.

// path with the spaces and dots at the end of its file name dropped; path
// itself when no name, or only "." or "..", would be left.
QString stickName(const QString &path);

// The paths of the entries of path's folder that such a system takes for
// path: their names differ from path's only by spaces and dots at the end
// (of either). path's own name is not among them.
QStringList sameOnAStick(const QString &path);
