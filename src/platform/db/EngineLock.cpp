#include "EngineLock.h"
#include "FileMarks.h"

#include <QDir>
#include <QThread>

#include <algorithm>
#include <chrono>

#include <cerrno>
#include <fcntl.h>

namespace {

// The engine's lock bytes (its unix locking): pending, reserved, and the
// range every reader holds a share of.
constexpr off_t kPendingByte = 0x40000000;
constexpr off_t kReservedByte = kPendingByte + 1;
constexpr off_t kSharedFirst = kPendingByte + 2;
constexpr off_t kSharedSize = 510;

// Locks owned by the open file rather than the process: the engine's own
// connections in this program are other owners and are waited for too,
// and closing the descriptor drops only these.
#ifdef F_OFD_SETLK
constexpr int kSetLock = F_OFD_SETLK;
constexpr int kGetLock = F_OFD_GETLK;
#else
constexpr int kSetLock = F_SETLK;
constexpr int kGetLock = F_GETLK;
#endif

int lockRange(int fd, short type, off_t start, off_t length)
{
    struct flock lock = {};
    lock.l_type = type;
    lock.l_whence = SEEK_SET;
    lock.l_start = start;
    lock.l_len = length;
    return ::fcntl(fd, kSetLock, &lock);
}

struct Step {
    off_t start;
    off_t length;
};

} // namespace

EngineLock::EngineLock(const QString &path, Kind kind, int waitMs) : m_kind(kind)
{
    // A write lock needs a descriptor open for writing.
    m_file = std::make_unique<HeldFile>(path);
    if (m_file->fd() < 0 || (kind == Write && !m_file->writable())) {
        m_file.reset();
        return;
    }
    m_file->countEngineLock(1);
    m_counted = true;
    const int fd = m_file->fd();
    // As the engine takes them: the pending byte first, which a writer about
    // to commit holds and which keeps new readers out, then for a writer the
    // reserved byte, which waits for a writer at work, and the readers' range,
    // shared by readers and held whole by a committing writer.
    static constexpr Step kReadSteps[] = {{kPendingByte, 1}, {kSharedFirst, kSharedSize}};
    static constexpr Step kWriteSteps[] = {{kPendingByte, 1}, {kReservedByte, 1}, {kSharedFirst, kSharedSize}};
    const Step *const first = kind == Write ? std::begin(kWriteSteps) : std::begin(kReadSteps);
    const Step *const last = kind == Write ? std::end(kWriteSteps) : std::end(kReadSteps);
    const short type = kind == Write ? F_WRLCK : F_RDLCK;
    const auto deadline = std::chrono::steady_clock::now() + std::chrono::milliseconds(waitMs);
    const Step *step = first;
    // Short pauses: a writer that commits without a break leaves the file
    // free only while it writes its journal.
    for (std::chrono::microseconds pause(100); step != last;) {
        if (lockRange(fd, type, step->start, step->length) == 0) {
            ++step;
            continue;
        }
        const int error = errno;
        if (error != EAGAIN && error != EACCES && error != EINTR) {
            // No locks on this file system.
            release();
            return;
        }
        if (kind == Read && step != first) {
            // A reader that cannot have its share lets go of the pending
            // byte, so that the writer that holds the file can end its
            // commit, and starts again.
            lockRange(fd, F_UNLCK, kPendingByte, 1);
            step = first;
        }
        // A writer keeps what it has taken: no new reader comes in meanwhile.
        if (std::chrono::steady_clock::now() >= deadline) {
            release();
            const QString seconds = QString::number(qMax(1, (waitMs + 999) / 1000));
            m_failure = kind == Write
                            ? QStringLiteral("另一个程序正在使用数据库文件“%1”，等了%2秒仍未等到，文件没有被取代。请稍后再试")
                                  .arg(QDir::toNativeSeparators(path), seconds)
                            : QStringLiteral("另一个程序正在写入这个数据库，等了%1秒仍未等到，请稍后再试").arg(seconds);
            return;
        }
        QThread::usleep(pause.count());
        pause = std::min(pause * 2, std::chrono::microseconds(1000));
    }
    m_held = true;
}

EngineLock::~EngineLock()
{
    release();
}

void EngineLock::release()
{
    // The descriptor stays open while anything else of this process uses
    // the file: the bytes are let go one by one instead, by the last engine
    // lock on it (the locks of one descriptor are one owner's).
    if (m_file && m_counted && m_file->countEngineLock(-1) == 0)
        lockRange(m_file->fd(), F_UNLCK, kPendingByte, 2 + kSharedSize);
    m_counted = false;
    m_file.reset();
    m_held = false;
}

bool EngineLock::writerAtWork() const
{
    if (!m_held || m_kind != Read)
        return false;
    struct flock lock = {};
    lock.l_type = F_WRLCK;
    lock.l_whence = SEEK_SET;
    lock.l_start = kReservedByte;
    lock.l_len = 1;
    return ::fcntl(m_file->fd(), kGetLock, &lock) == 0 && lock.l_type != F_UNLCK;
}

bool heldByAnotherProgram(const QString &path)
{
    if (!fileIdentity(path).valid)
        return false;
    const HeldFile file(path);
    const int fd = file.fd();
    if (fd < 0)
        return false;
    // The process's own look (not the open file's): only other processes'
    // locks are reported, the engine's connections in this one never.
    struct flock lock = {};
    lock.l_type = F_WRLCK;
    lock.l_whence = SEEK_SET;
    lock.l_start = kPendingByte;
    lock.l_len = 2 + kSharedSize;
    return ::fcntl(fd, F_GETLK, &lock) == 0 && lock.l_type != F_UNLCK;
}
