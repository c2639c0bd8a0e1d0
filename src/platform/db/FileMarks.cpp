#include "FileMarks.h"

#include <QFile>

#include <map>
#include <mutex>
#include <vector>

#include <cerrno>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

namespace {

// Past the engine's lock bytes (pending, reserved and its 510 shared bytes
// from 0x40000000), where the engine never locks. The byte itself may hold
// data: with 4 KiB pages it lies in the page the engine leaves empty for its
// locks, but with 1 KiB pages that page ends just before it, and a file past
// 1 GiB has data here. No harm: a lock is no part of the file's content, and
// the engine reads and writes the byte under a mark as anywhere else.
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
    int users = 0; // HeldFile objects on it, marks among them
    int marks = 0;
    bool markLocked = false;
    EngineHolds engine;
    // Descriptors opened in a race with another thread that got the file
    // first: closed only with the one kept, since closing drops the
    // process's record locks on the file.
    std::vector<int> spares;
};

// One descriptor per file: closing a second one would drop the engine's
// locks, and a second mark on the same byte would count as another holder.
// Never destroyed: a database held by an object of static duration (the
// program's one open database) may let its mark go after every static of
// this file is gone, as the process ends.
struct Registry {
    std::mutex mutex;
    std::map<std::pair<quint64, quint64>, Held> held;
};

Registry &registry()
{
    static Registry *const all = new Registry;
    return *all;
}

std::pair<quint64, quint64> keyOf(const FileIdentity &id)
{
    return {id.device, id.inode};
}

FileIdentity identityOf(const struct stat &st)
{
    FileIdentity id;
    id.device = quint64(st.st_dev);
    id.inode = quint64(st.st_ino);
    id.valid = true;
    return id;
}

} // namespace

FileIdentity fileIdentity(const QString &path, int *error)
{
    struct stat st = {};
    if (::stat(QFile::encodeName(path).constData(), &st) != 0) {
        if (error)
            *error = errno;
        return {};
    }
    if (error)
        *error = 0;
    return identityOf(st);
}

HeldFile::HeldFile(const QString &path)
{
    take(path, false);
}

HeldFile::~HeldFile()
{
    drop();
}

void HeldFile::take(const QString &path, bool mark)
{
    const QByteArray name = QFile::encodeName(path);
    Registry &r = registry();
    std::lock_guard<std::mutex> guard(r.mutex);
    // Found by its name first: a file held here is never opened again.
    struct stat st = {};
    auto it = ::stat(name.constData(), &st) == 0 ? r.held.find(keyOf(identityOf(st))) : r.held.end();
    if (it == r.held.end()) {
        bool writable = true;
        int fd = ::open(name.constData(), O_RDWR | O_CLOEXEC);
        if (fd < 0) {
            writable = false;
            fd = ::open(name.constData(), O_RDONLY | O_CLOEXEC);
        }
        if (fd < 0) {
            m_error = errno;
            return;
        }
        if (::fstat(fd, &st) != 0) {
            m_error = errno;
            ::close(fd);
            return;
        }
        it = r.held.find(keyOf(identityOf(st)));
        if (it != r.held.end()) {
            // The name was given to a file held here since it was looked up.
            it->second.spares.push_back(fd);
        } else {
            it = r.held.try_emplace(keyOf(identityOf(st))).first;
            it->second.fd = fd;
            it->second.writable = writable;
        }
    }
    Held &held = it->second;
    ++held.users;
    if (mark) {
        ++held.marks;
        // Waits out only another copy's look, which holds the byte for a
        // moment. A file system without locks leaves no mark and no failure.
        if (!held.markLocked)
            held.markLocked = markLock(held.fd, kSetLockWait, F_RDLCK) == 0;
    }
    m_fd = held.fd;
    m_writable = held.writable;
    m_engine = &held.engine;
    m_marked = mark;
    m_identity = FileIdentity{it->first.first, it->first.second, true};
}

void HeldFile::drop()
{
    if (!m_identity.valid)
        return;
    Registry &r = registry();
    std::lock_guard<std::mutex> guard(r.mutex);
    const auto it = r.held.find(keyOf(m_identity));
    const bool marked = m_marked;
    m_identity = FileIdentity();
    m_fd = -1;
    m_engine = nullptr;
    m_marked = false;
    if (it == r.held.end())
        return;
    Held &held = it->second;
    if (marked && --held.marks == 0 && held.markLocked) {
        markLock(held.fd, kSetLock, F_UNLCK);
        held.markLocked = false;
    }
    if (--held.users > 0)
        return;
    // Nobody in the process uses the file any more: closing drops no lock
    // that anyone holds.
    ::close(held.fd);
    for (const int spare : held.spares)
        ::close(spare);
    r.held.erase(it);
}

bool stillLinked(int fd)
{
    struct stat st = {};
    return ::fstat(fd, &st) != 0 || st.st_nlink > 0;
}

qint64 fileSize(int fd)
{
    struct stat st = {};
    return ::fstat(fd, &st) == 0 ? qint64(st.st_size) : -1;
}

QByteArray readHead(int fd, int bytes)
{
    return readAt(fd, 0, bytes);
}

QByteArray readAt(int fd, qint64 at, int bytes)
{
    QByteArray head(bytes, Qt::Uninitialized);
    qsizetype got = 0;
    while (got < bytes) {
        const ssize_t n = ::pread(fd, head.data() + got, size_t(bytes - got), off_t(at + got));
        if (n < 0 && errno == EINTR)
            continue;
        if (n <= 0)
            break;
        got += n;
    }
    head.truncate(got);
    return head;
}

FileMark::FileMark(const QString &path)
{
    m_file.take(path, true);
}

FileMark::~FileMark()
{
    release();
}

void FileMark::release()
{
    m_file.drop();
}

bool openInAnotherCopy(const QString &path)
{
    if (!fileIdentity(path).valid)
        return false;
    const HeldFile file(path);
    if (file.fd() < 0)
        return false;
    // Asked on this process's own descriptor, which holds its mark: the
    // look sees every holder but that one.
    return markLock(file.fd(), kGetLock, F_WRLCK) == 1;
}
