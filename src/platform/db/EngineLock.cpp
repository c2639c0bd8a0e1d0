#include "EngineLock.h"
#include "FileMarks.h"

#include <QDir>
#include <QThread>

#include <algorithm>
#include <chrono>
#include <span>

#include <cerrno>
#include <fcntl.h>
#include <unistd.h>

namespace {

// The engine's lock bytes (its unix locking): pending, reserved, and the
// range every reader holds a share of.
constexpr off_t kPendingByte = 0x40000000;
constexpr off_t kReservedByte = kPendingByte + 1;
constexpr off_t kSharedFirst = kPendingByte + 2;
constexpr off_t kSharedSize = 510;
constexpr off_t kEngineEnd = kSharedFirst + kSharedSize;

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

using Clock = std::chrono::steady_clock;

int lockRange(int fd, short type, off_t start, off_t length)
{
    struct flock lock = {};
    lock.l_type = type;
    lock.l_whence = SEEK_SET;
    lock.l_start = start;
    lock.l_len = length;
    return ::fcntl(fd, kSetLock, &lock);
}

// The first lock on the range that a write lock would meet, as command looks
// (l_type F_UNLCK for none, and when the look fails).
struct flock firstLockOn(int fd, int command, off_t start, off_t length)
{
    struct flock lock = {};
    lock.l_type = F_WRLCK;
    lock.l_whence = SEEK_SET;
    lock.l_start = start;
    lock.l_len = length;
    if (::fcntl(fd, command, &lock) != 0)
        lock.l_type = F_UNLCK;
    return lock;
}

struct Step {
    off_t start;
    off_t length;
};

enum class Taking { Taken, Busy, NoLocks };

// Takes kind's bytes on fd, waiting for other holders until deadline. As the
// engine takes them: the pending byte first, which a writer about to commit
// holds and which keeps new readers out; then for a writer the reserved
// byte, which waits for a writer at work, and the readers' range, held whole
// by a committing writer. What fails leaves what it took to settle().
Taking takeBytes(int fd, EngineLock::Kind kind, Clock::time_point deadline)
{
    static constexpr Step kReadSteps[] = {{kPendingByte, 1}};
    static constexpr Step kWriteSteps[] = {{kPendingByte, 1}, {kReservedByte, 1}, {kSharedFirst, kSharedSize}};
    const std::span<const Step> steps = kind == EngineLock::Write ? std::span<const Step>(kWriteSteps)
                                                                  : std::span<const Step>(kReadSteps);
    const short type = kind == EngineLock::Write ? F_WRLCK : F_RDLCK;
    auto step = steps.begin();
    // Short pauses: a writer that commits without a break leaves the file
    // free only while it writes its journal.
    for (std::chrono::microseconds pause(100); step != steps.end();) {
        if (lockRange(fd, type, step->start, step->length) == 0) {
            ++step;
            continue;
        }
        const int error = errno;
        if (error != EAGAIN && error != EACCES && error != EINTR)
            return Taking::NoLocks;
        // A writer keeps what it has taken: no new reader comes in meanwhile.
        if (Clock::now() >= deadline)
            return Taking::Busy;
        QThread::usleep(pause.count());
        pause = std::min(pause * 2, std::chrono::microseconds(1000));
    }
    return Taking::Taken;
}

// Brings the descriptor's locks to what the engine locks still held on it
// need: a Write's stay; a Read's pending byte goes back to shared (which
// never waits: nobody else can hold it for writing) with nothing past it;
// with none held, nothing.
void settle(int fd, const EngineHolds &holds)
{
    if (holds.writes > 0)
        return;
    lockRange(fd, holds.reads > 0 ? F_RDLCK : F_UNLCK, kPendingByte, 1);
    lockRange(fd, F_UNLCK, kReservedByte, kEngineEnd - kReservedByte);
}

QString waitedTooLong(EngineLock::Kind kind, const QString &path, int waitMs)
{
    const QString seconds = QString::number(qMax(1, (waitMs + 999) / 1000));
    return kind == EngineLock::Write
               ? QStringLiteral("另一个程序正在使用数据库文件“%1”，等了%2秒仍未等到，文件没有被取代。请稍后再试")
                     .arg(QDir::toNativeSeparators(path), seconds)
               : QStringLiteral("另一个程序正在写入这个数据库，等了%1秒仍未等到，请稍后再试").arg(seconds);
}

// Whether a lock of another process lies on the engine's bytes, whatever
// this process holds. Two looks, each blind to one owner of this process:
// the process's own (F_GETLK) passes over its connections' record locks but
// meets the descriptor's; the descriptor's own passes over those but meets
// the connections' locks, with this process's pid. Each is asked where the
// other owner has nothing, so no lock of this process hides another's.
bool othersHold(int fd, const EngineHolds &holds)
{
    // A Write holds every byte for writing: no other lock can lie on one.
    if (holds.writes > 0)
        return false;
    // A Read holds only the pending byte.
    const off_t from = holds.reads > 0 ? kReservedByte : kPendingByte;
    if (firstLockOn(fd, F_GETLK, from, kEngineEnd - from).l_type != F_UNLCK)
        return true;
    if (holds.reads == 0)
        return false;
    // The connections here take the pending byte only for a moment inside
    // the engine's call that begins a read, never for writing while a Read
    // holds it: in the thread that asks, what is met is another's.
    const struct flock pending = firstLockOn(fd, kGetLock, kPendingByte, 1);
    return pending.l_type != F_UNLCK && pending.l_pid != ::getpid();
}

} // namespace

EngineLock::EngineLock(const QString &path, Kind kind, int waitMs) : m_kind(kind)
{
    // A write lock needs a descriptor open for writing.
    m_file = std::make_unique<HeldFile>(path);
    if (m_file->fd() < 0 || (kind == Write && !m_file->writable())) {
        m_file.reset();
        return;
    }
    const auto deadline = Clock::now() + std::chrono::milliseconds(waitMs);
    EngineHolds &holds = m_file->engineHolds();
    // Another thread taking a lock on the file is waited for as long.
    std::unique_lock<std::timed_mutex> guard(holds.mutex, deadline);
    Taking taking = guard.owns_lock() ? Taking::Taken : Taking::Busy;
    // A Write held here covers any lock, a Read another Read.
    if (guard.owns_lock() && holds.writes == 0 && (kind == Write || holds.reads == 0))
        taking = takeBytes(m_file->fd(), kind, deadline);
    if (taking == Taking::Taken) {
        ++(kind == Write ? holds.writes : holds.reads);
        m_held = true;
        return;
    }
    if (guard.owns_lock()) {
        settle(m_file->fd(), holds);
        guard.unlock();
    }
    m_file.reset();
    if (taking == Taking::Busy)
        m_failure = waitedTooLong(kind, path, waitMs);
}

EngineLock::~EngineLock()
{
    release();
}

void EngineLock::release()
{
    // The descriptor stays open while anything else of this process uses
    // the file: its locks are let go, or brought back to what the engine
    // locks still held on it need.
    if (m_held) {
        EngineHolds &holds = m_file->engineHolds();
        const std::lock_guard<std::timed_mutex> guard(holds.mutex);
        --(m_kind == Write ? holds.writes : holds.reads);
        settle(m_file->fd(), holds);
    }
    m_held = false;
    m_file.reset();
}

bool EngineLock::writerAtWork() const
{
    if (!m_held || m_kind != Read)
        return false;
    return firstLockOn(m_file->fd(), kGetLock, kReservedByte, 1).l_type != F_UNLCK;
}

bool heldByAnotherProgram(const QString &path)
{
    if (!fileIdentity(path).valid)
        return false;
    const HeldFile file(path);
    if (file.fd() < 0)
        return false;
    EngineHolds &holds = file.engineHolds();
    const std::lock_guard<std::timed_mutex> guard(holds.mutex);
    return othersHold(file.fd(), holds);
}
