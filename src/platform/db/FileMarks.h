#pragma once

#include <QByteArray>
#include <QString>
#include <QtGlobal>

#include <mutex>

// Each running copy of the program declares the database files it has open
// with a lock of its own on the file: a shared lock on a byte the engine
// never locks, owned by an open file of this process. The system drops it
// when the process ends, also when it is killed, so a mark never outlives
// its copy. Another copy that would replace, move or delete the file asks
// first whether anyone else holds it.
//
// The engine's own locks are the process's record locks, which the system
// drops when the process closes any descriptor of the file. So this process
// keeps one descriptor per file it uses, shared by the marks, the engine
// locks taken from outside (EngineLock) and every look at the file, and
// closes it only when none of them uses the file any more. LOCKS.md says
// more.

// Which file a path names: device and inode. Empty (valid false) when the
// path names nothing.
struct FileIdentity {
    quint64 device = 0;
    quint64 inode = 0;
    bool valid = false;
    bool operator==(const FileIdentity &o) const
    {
        return valid == o.valid && device == o.device && inode == o.inode;
    }
};
// error, when given, receives errno of a failed look-up (0 when it worked).
// Takes no descriptor.
FileIdentity fileIdentity(const QString &path, int *error = nullptr);

// The engine locks (EngineLock) this process holds on a file, all on its one
// descriptor: they share that descriptor's locks, so what it holds follows
// from these counts. The descriptor's locks and the counts change together,
// under mutex.
struct EngineHolds {
    std::timed_mutex mutex;
    int reads = 0;
    int writes = 0;
};

// This process's descriptor of the file at path, for as long as the object
// lives: the one already open when the file is in use here (no second one is
// opened), else one opened now, read-write where the file allows. Invalid
// (fd() < 0) when the path cannot be opened; error() then holds errno.
class HeldFile {
public:
    explicit HeldFile(const QString &path);
    ~HeldFile();
    HeldFile(const HeldFile &) = delete;
    HeldFile &operator=(const HeldFile &) = delete;
    int fd() const { return m_fd; }
    bool writable() const { return m_writable; }
    int error() const { return m_error; }
    const FileIdentity &identity() const { return m_identity; }
    // The engine locks held on the descriptor; valid while this object is.
    EngineHolds &engineHolds() const { return *m_engine; }

private:
    friend class FileMark;
    HeldFile() = default;
    void take(const QString &path, bool mark);
    void drop();
    int m_fd = -1;
    bool m_writable = false;
    bool m_marked = false;
    int m_error = 0;
    EngineHolds *m_engine = nullptr;
    FileIdentity m_identity;
};

// What the file open on a held descriptor is now: whether it still has a
// name (a deleted file has none), and its first bytes or those at an offset
// (short or empty when it has fewer, or on a failed read).
bool stillLinked(int fd);
qint64 fileSize(int fd);
QByteArray readHead(int fd, int bytes);
QByteArray readAt(int fd, qint64 at, int bytes);

// This copy's mark on one file, for as long as the object lives. Marks on
// the same file within the process share one lock and one descriptor.
class FileMark {
public:
    FileMark() = default;
    explicit FileMark(const QString &path);
    ~FileMark();
    FileMark(const FileMark &) = delete;
    FileMark &operator=(const FileMark &) = delete;
    // The file marked; invalid when the file could not be opened.
    const FileIdentity &identity() const { return m_file.identity(); }
    // The process's one descriptor of the file, -1 when there is none.
    int fd() const { return m_file.fd(); }
    void release();

private:
    HeldFile m_file;
};

// Whether another running copy of the program (another process) has the file
// at path open. False for a missing file and on a file system without locks.
bool openInAnotherCopy(const QString &path);
