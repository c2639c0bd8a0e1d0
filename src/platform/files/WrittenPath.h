#pragma once

#include <QString>
#include <QStringList>

// The file a write at a path lands in. A writer that opens a path follows
// every symbolic link on it, also one whose target does not exist yet (the
// file is then made at the target), and a folder on a FAT stick takes
// "SCHOOL.MDB" for the "school.mdb" it holds. A check of a path judges this
// file, and the writer is then given it, so that both mean the same file.
struct WrittenPath {
    // Absolute, with no link left in it; an existing entry under the name
    // its folder lists it by. Empty when problem is set.
    QString file;
    // Each link followed on the way, as it was named.
    QStringList links;
    // Why no file can be told (links in a loop, or too many), in words for
    // the user.
    QString problem;
};

WrittenPath writtenPath(const QString &path);

// The name among a folder's entries that the folder's file system takes name
// for, where it stands there though not listed so (a folder that folds
// letter case, or drops spaces and dots at the end): the one entry equal to
// it in letters of either case, with the spaces and dots at the end of
// either dropped. Empty when none or more than one is.
QString entryTakenFor(const QString &name, const QStringList &entries);
