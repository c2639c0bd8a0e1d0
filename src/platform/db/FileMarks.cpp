#include "FileMarks.h"

#include <QFile>

#include <map>
#include <mutex>

#include <cerrno>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

namespace {

// Past the engine's lock bytes (pending, reserved and its 510 shared bytes
// from 0x40000000): the engine never locks here, and nothing is written
// there in any file, since a lock is no part of the file's content.
constexpr off_t kMarkByte = 0x40000000 + 0x400;

// Locks owned by the open file, not the process: the engine closing one of
// its own descriptors on the file drops the process's ordinary locks, never
// these.
#ifdef F_OFD_SETLK
constexpr int kSetLock = F_OFD_SETLK;
constexpr int kSetLockWait = F_OFD_SETLKW;
constexpr int kGetLock = F_OFD_GETLK;
#else
constexpr int kSetLock = F_SETLK;
constexpr int kSetLockWait = F_SETLKW;
constexpr int kGetLock = F_GETLK;
#endif

int markLock(int fd, int command, short type)
{
    struct flock lock = {};
    lock.l_type = type;
    lock.l_whence = SEEK_SET;
    lock.l_start = kMarkByte;
    lock.l_len = 1;
    int rc;
    do
        rc = ::fcntl(fd, command, &lock);
    while (rc != 0 && errno == EINTR);
    if (command == kGetLock && rc == 0)
        return lock.l_type == F_UNLCK ? 0 : 1;
    return rc;
}

struct Held {
    int fd = -1;
    bool writable = false;
    int users = 0;
};

// One descriptor per marked file: a second lock of this process on the same
// byte would count as another holder. Never destroyed: a database held by an
// object of static duration (the program's one open database) may let its
// mark go after every static of this file is gone, as the process ends.
struct Marks {
    std::mutex mutex;
    std::map<std::pair<quint64, quint64>, Held> held;
};

Marks &marks()
{
    static Marks *const all = new Marks;
    return *all;
}

std::pair<quint64, quint64> keyOf(const FileIdentity &id)
{
    return {id.device, id.inode};
}

} // namespace

FileIdentity fileIdentity(const QString &path, int *error)
{
    struct stat st = {};
    FileIdentity id;
    if (::stat(QFile::encodeName(path).constData(), &st) != 0) {
        if (error)
            *error = errno;
        return id;
    }
    if (error)
        *error = 0;
    id.device = quint64(st.st_dev);
    id.inode = quint64(st.st_ino);
    id.valid = true;
    return id;
}

FileMark::FileMark(const QString &path)
{
    const QByteArray name = QFile::encodeName(path);
    bool writable = true;
    int fd = ::open(name.constData(), O_RDWR | O_CLOEXEC);
    if (fd < 0) {
        writable = false;
        fd = ::open(name.constData(), O_RDONLY | O_CLOEXEC);
    }
    if (fd < 0)
        return;
    struct stat st = {};
    if (::fstat(fd, &st) != 0) {
        ::close(fd);
        return;
    }
    FileIdentity id;
    id.device = quint64(st.st_dev);
    id.inode = quint64(st.st_ino);
    id.valid = true;
    Marks &m = marks();
    std::lock_guard<std::mutex> guard(m.mutex);
    Held &held = m.held[keyOf(id)];
    if (held.users > 0) {
        ::close(fd);
        ++held.users;
        m_identity = id;
        return;
    }
    // Waits out only another copy's look (below), which holds the byte for
    // a moment. A file system without locks leaves no mark and no failure.
    if (markLock(fd, kSetLockWait, F_RDLCK) != 0) {
        ::close(fd);
        m.held.erase(keyOf(id));
        return;
    }
    held.fd = fd;
    held.writable = writable;
    held.users = 1;
    m_identity = id;
}

FileMark::~FileMark()
{
    release();
}

void FileMark::release()
{
    if (!m_identity.valid)
        return;
    Marks &m = marks();
    std::lock_guard<std::mutex> guard(m.mutex);
    const auto it = m.held.find(keyOf(m_identity));
    m_identity = FileIdentity();
    if (it == m.held.end() || --it->second.users > 0)
        return;
    // Closing the descriptor drops the lock it owns, and only that one.
    ::close(it->second.fd);
    m.held.erase(it);
}

bool openInAnotherCopy(const QString &path)
{
    const FileIdentity id = fileIdentity(path);
    if (!id.valid)
        return false;
    Marks &m = marks();
    std::lock_guard<std::mutex> guard(m.mutex);
    const auto it = m.held.find(keyOf(id));
    if (it != m.held.end() && it->second.writable) {
        // This copy holds the byte: it can take it alone only when nobody
        // else shares it; then it goes back to sharing.
        const int fd = it->second.fd;
        if (markLock(fd, kSetLock, F_WRLCK) != 0)
            return errno == EAGAIN || errno == EACCES;
        markLock(fd, kSetLock, F_RDLCK);
        return false;
    }
    const int fd = ::open(QFile::encodeName(path).constData(), O_RDONLY | O_CLOEXEC);
    if (fd < 0)
        return false;
    bool other = false;
    if (it != m.held.end()) {
        // Held here on a descriptor that may not take the byte alone: step
        // aside for the moment of the look.
        markLock(it->second.fd, kSetLock, F_UNLCK);
        other = markLock(fd, kGetLock, F_WRLCK) == 1;
        markLock(it->second.fd, kSetLockWait, F_RDLCK);
    } else {
        other = markLock(fd, kGetLock, F_WRLCK) == 1;
    }
    ::close(fd);
    return other;
}
