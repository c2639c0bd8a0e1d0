#pragma once

#include <QString>

#include <memory>

class HeldFile;

// The engine's own lock on a database file, taken from outside any
// connection on the bytes its unix locking uses, so that the engine in this
// and every other program honours it.
//
// Read: a share of the readers' range, as a reading connection holds it.
// While it is held no other program (nor a connection of this one) commits
// to the file, so what is read of it is one state. Unlike the engine the
// pending byte is kept too: a writer then waits before it takes it, so that
// a connection this program opens while the lock is held still gets its
// share, instead of waiting for a writer that waits for us.
//
// Write: the whole lock of a committing writer (pending, reserved and the
// readers' range). While it is held no other program reads the file or
// commits to it, and whoever opens it meanwhile waits. A replacement holds
// it from the copy it keeps until the new file is in place, so no commit
// falls between the two.
//
// The lock is taken on the process's one descriptor of the file (HeldFile),
// never on one opened and closed for it, which would drop the engine's own
// locks of this process on the file.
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
    bool m_counted = false;
    Kind m_kind;
    bool m_held = false;
    QString m_failure;
};

// Whether another program (another process) holds any of the engine's lock
// bytes on the file at path: it is reading or writing the file at this
// moment. False for a file that cannot be opened. Looks through the
// process's one descriptor of the file.
bool heldByAnotherProgram(const QString &path);
