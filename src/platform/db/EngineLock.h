#pragma once

#include <QString>

#include <memory>

class HeldFile;

// The engine's own lock on a database file, taken from outside any
// connection on the bytes its unix locking uses, so that the engine in this
// and every other program honours it.
//
// Read: the pending byte, shared. Every commit takes that byte for writing
// first, so while it is held no other program (nor a connection of this one)
// commits to the file, and what is read of it is one state. Readers take it
// shared for a moment as they begin, and still get in. The readers' range
// is left to the engine's own readers: there the process's own look tells
// another program's reader from this one's (heldByAnotherProgram).
//
// Write: the whole lock of a committing writer (pending, reserved and the
// readers' range). While it is held no other program reads the file or
// commits to it, and whoever opens it meanwhile waits. A replacement holds
// it from the copy it keeps until the new file is in place, so no commit
// falls between the two.
//
// The lock is taken on the process's one descriptor of the file (HeldFile),
// never on one opened and closed for it, which would drop the engine's own
// locks of this process on the file. The engine locks on one file share that
// descriptor's locks and nest: a Read inside a Write is covered by it and
// changes nothing; a Write inside a Read takes the write lock and, as it
// ends (or fails), leaves the Read as it was; the last to go lets the bytes
// go.
//
// Either waits for what holds the file at most waitMs. A file system without
// locks gives no lock and no failure (the engine has none there either), and
// so does a file that cannot be opened as the lock needs (read for Read,
// written for Write): the caller's own read or write names why.
class EngineLock {
public:
    enum Kind { Read, Write };
    EngineLock(const QString &path, Kind kind, int waitMs);
    ~EngineLock();
    EngineLock(const EngineLock &) = delete;
    EngineLock &operator=(const EngineLock &) = delete;
    bool held() const { return m_held; }
    // Empty when the lock is held or none can be had; else that the wait ran
    // out, in the user's words.
    const QString &failure() const { return m_failure; }
    // Whether a writer holds its reserved lock while this Read lock is held:
    // a journal beside the file is then that writer's work in progress, not
    // what a crash left, and is no part of the state read under this lock.
    bool writerAtWork() const;
    void release();

private:
    std::unique_ptr<HeldFile> m_file;
    Kind m_kind;
    bool m_held = false;
    QString m_failure;
};

// Whether another program (another process) holds any of the engine's lock
// bytes on the file at path: it is reading or writing the file at this
// moment. Whatever this process holds (its engine locks, its marks, its
// connections' own locks) is no answer. False for a file that cannot be
// opened. Looks through the process's one descriptor of the file.
bool heldByAnotherProgram(const QString &path);
