#pragma once

// A program killed in the middle of a commit, at the one moment a crash
// leaves the most behind: every page of its unit written into the file,
// page 1 with them, and the journal of the pages before still beside it.

#include "platform/db/Database.h"

#include <sqlite3.h>

#include <cstring>
#include <functional>
#include <sys/wait.h>
#include <unistd.h>

namespace killed_commit {

inline sqlite3_vfs &shim()
{
    static sqlite3_vfs vfs;
    return vfs;
}

inline sqlite3_vfs *&real()
{
    static sqlite3_vfs *vfs = nullptr;
    return vfs;
}

// The engine deletes a unit's journal to commit it: the process ends there.
inline int dieAtJournalDeletion(sqlite3_vfs *, const char *name, int syncDir)
{
    const size_t n = std::strlen(name);
    if (n > 8 && std::strcmp(name + n - 8, "-journal") == 0)
        ::_exit(0);
    return real()->xDelete(real(), name, syncDir);
}

} // namespace killed_commit

// Runs unit on the file at path inside one unit of the program's own
// connection, in a child process that ends as the engine comes to delete
// the unit's journal. True when it ended there. No connection of this
// process may have the file open: the child would take its locks for its own.
inline bool killInTheCommit(const QString &path, const DbKey &key, const std::function<void(Database &)> &unit)
{
    const pid_t child = ::fork();
    if (child == 0) {
        killed_commit::real() = sqlite3_vfs_find(nullptr);
        sqlite3_vfs &vfs = killed_commit::shim();
        vfs = *killed_commit::real();
        vfs.zName = "killed-in-the-commit";
        vfs.xDelete = killed_commit::dieAtJournalDeletion;
        sqlite3_vfs_register(&vfs, 1);
        try {
            Database db;
            db.open(path, key);
            Transaction work(db);
            unit(db);
            work.commit();
        } catch (...) {
            ::_exit(2);
        }
        ::_exit(3);
    }
    int status = 0;
    ::waitpid(child, &status, 0);
    return WIFEXITED(status) && WEXITSTATUS(status) == 0;
}
