#pragma once

#include <QString>
#include <QStringList>

// The actions that replace, move or delete a whole database file (a restore,
// a new file or an export onto a file, an upgrade in place, the deletion of
// a backup) ask here first. Another running copy of the program that has
// the file open would go on writing into a file that is gone: such an action
// is refused before any question, naming the file.

// "数据库文件“X”正被另一个正在运行的本程序打开着，现在不能<action>。…"
QString openInAnotherCopyText(const QString &action, const QString &file);

// Empty when no other running copy has any of files open (missing files and
// empty paths count as not open); else the refusal naming the first such file.
QString anotherCopyRefusal(const QString &action, const QStringList &files);

// The engine's write lock on a database file, taken whole as a committing
// writer takes it: while it is held no other program reads the file or
// commits to it, and whoever opens it meanwhile waits. A replacement holds
// it from the copy kept in tempbackup until the new file is in place, so no
// commit falls between the two. A file system without locks, or a file this
// program may not write, gives no lock and no failure.
class EngineWriteLock {
public:
    EngineWriteLock(const QString &path, int waitMs);
    ~EngineWriteLock();
    EngineWriteLock(const EngineWriteLock &) = delete;
    EngineWriteLock &operator=(const EngineWriteLock &) = delete;
    bool held() const { return m_held; }
    // Empty when the lock is held or none can be had; else why not.
    const QString &failure() const { return m_failure; }
    void release();

private:
    int m_fd = -1;
    bool m_held = false;
    QString m_failure;
};
