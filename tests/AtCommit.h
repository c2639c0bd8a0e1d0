#pragma once

// A file system of the test's own that runs a piece of work in the middle
// of a commit, where another program's change of the file falls.

#include <sqlite3.h>

#include <functional>
#include <utility>

// Runs work when the engine, at its commit, has made the journal durable and
// is about to write its pages into the file: after every look of the
// layer's before it, the moment a sync tool that watches the file replaces
// it. A file system of the test's own,
// made the default before the connection opens, passes everything else on.
namespace atwrite {

inline std::function<void()> work;
inline sqlite3_vfs *below = nullptr;

struct File {
    sqlite3_file base;
    sqlite3_file *real;
    bool mainDb;
};

inline sqlite3_file *real(sqlite3_file *f)
{
    return reinterpret_cast<File *>(f)->real;
}

inline int writeFile(sqlite3_file *f, const void *data, int amount, sqlite3_int64 at)
{
    return real(f)->pMethods->xWrite(real(f), data, amount, at);
}

// The journal is made durable once the commit has begun and before the
// engine writes the first page into the file: the window another program's
// write falls into.
inline int syncFile(sqlite3_file *f, int flags)
{
    if (!reinterpret_cast<File *>(f)->mainDb && work)
        std::exchange(work, nullptr)();
    return real(f)->pMethods->xSync(real(f), flags);
}

inline int closeFile(sqlite3_file *f)
{
    return real(f)->pMethods->xClose(real(f));
}

inline const sqlite3_io_methods *methodsFor(const sqlite3_io_methods *r)
{
    static sqlite3_io_methods m;
    static bool made = false;
    if (made)
        return &m;
    made = true;
    m.iVersion = r->iVersion;
    m.xClose = closeFile;
    m.xRead = [](sqlite3_file *f, void *d, int n, sqlite3_int64 at) {
        return real(f)->pMethods->xRead(real(f), d, n, at);
    };
    m.xWrite = writeFile;
    m.xTruncate = [](sqlite3_file *f, sqlite3_int64 n) { return real(f)->pMethods->xTruncate(real(f), n); };
    m.xSync = syncFile;
    m.xFileSize = [](sqlite3_file *f, sqlite3_int64 *n) { return real(f)->pMethods->xFileSize(real(f), n); };
    m.xLock = [](sqlite3_file *f, int l) { return real(f)->pMethods->xLock(real(f), l); };
    m.xUnlock = [](sqlite3_file *f, int l) { return real(f)->pMethods->xUnlock(real(f), l); };
    m.xCheckReservedLock = [](sqlite3_file *f, int *out) {
        return real(f)->pMethods->xCheckReservedLock(real(f), out);
    };
    m.xFileControl = [](sqlite3_file *f, int op, void *arg) {
        return real(f)->pMethods->xFileControl(real(f), op, arg);
    };
    m.xSectorSize = [](sqlite3_file *f) { return real(f)->pMethods->xSectorSize(real(f)); };
    m.xDeviceCharacteristics = [](sqlite3_file *f) { return real(f)->pMethods->xDeviceCharacteristics(real(f)); };
    m.xShmMap = [](sqlite3_file *f, int i, int size, int extend, void volatile **p) {
        return real(f)->pMethods->xShmMap(real(f), i, size, extend, p);
    };
    m.xShmLock = [](sqlite3_file *f, int offset, int n, int flags) {
        return real(f)->pMethods->xShmLock(real(f), offset, n, flags);
    };
    m.xShmBarrier = [](sqlite3_file *f) { real(f)->pMethods->xShmBarrier(real(f)); };
    m.xShmUnmap = [](sqlite3_file *f, int del) { return real(f)->pMethods->xShmUnmap(real(f), del); };
    m.xFetch = [](sqlite3_file *f, sqlite3_int64 at, int n, void **p) {
        return real(f)->pMethods->xFetch(real(f), at, n, p);
    };
    m.xUnfetch = [](sqlite3_file *f, sqlite3_int64 at, void *p) {
        return real(f)->pMethods->xUnfetch(real(f), at, p);
    };
    return &m;
}

inline int openFile(sqlite3_vfs *, const char *name, sqlite3_file *f, int flags, int *outFlags)
{
    auto *file = reinterpret_cast<File *>(f);
    file->real = reinterpret_cast<sqlite3_file *>(file + 1);
    file->mainDb = (flags & SQLITE_OPEN_MAIN_DB) != 0;
    const int rc = below->xOpen(below, name, file->real, flags, outFlags);
    file->base.pMethods = file->real->pMethods ? methodsFor(file->real->pMethods) : nullptr;
    return rc;
}

// Made the default file system once, before the test's first connection.
inline void install()
{
    static sqlite3_vfs vfs;
    if (below)
        return;
    below = sqlite3_vfs_find(nullptr);
    vfs = *below;
    vfs.zName = "atwrite";
    vfs.szOsFile = int(sizeof(File)) + below->szOsFile;
    vfs.xOpen = openFile;
    sqlite3_vfs_register(&vfs, 1);
}

} // namespace atwrite

struct AtCommit {
    explicit AtCommit(std::function<void()> w) { atwrite::work = std::move(w); }
    ~AtCommit() { atwrite::work = nullptr; }
    AtCommit(const AtCommit &) = delete;
    AtCommit &operator=(const AtCommit &) = delete;
};
