#include "WholeFileAction.h"
#include "DbCopies.h"
#include "SchoolWide.h"

#include "platform/db/FileMarks.h"
#include "platform/ui/Messages.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QThread>

#include <chrono>

#include <cerrno>
#include <fcntl.h>
#include <unistd.h>

QString openInAnotherCopyText(const QString &action, const QString &file)
{
    return QStringLiteral("数据库文件“%1”正被另一个正在运行的本程序打开着，现在不能%2。请先退出另一个程序，再%2")
        .arg(QDir::toNativeSeparators(file), action);
}

QString anotherCopyRefusal(const QString &action, const QStringList &files)
{
    for (const QString &file : files)
        if (!file.isEmpty() && openInAnotherCopy(file))
            return openInAnotherCopyText(action, file);
    return {};
}

namespace {

// The engine's lock bytes (its unix locking): pending, reserved, and the
// range every reader holds a share of.
constexpr off_t kPendingByte = 0x40000000;
constexpr off_t kReservedByte = kPendingByte + 1;
constexpr off_t kSharedFirst = kPendingByte + 2;
constexpr off_t kSharedSize = 510;

#ifdef F_OFD_SETLK
constexpr int kSetLock = F_OFD_SETLK;
#else
constexpr int kSetLock = F_SETLK;
#endif

int writeLock(int fd, off_t start, off_t length)
{
    struct flock lock = {};
    lock.l_type = F_WRLCK;
    lock.l_whence = SEEK_SET;
    lock.l_start = start;
    lock.l_len = length;
    return ::fcntl(fd, kSetLock, &lock);
}

} // namespace

EngineWriteLock::EngineWriteLock(const QString &path, int waitMs)
{
    m_fd = ::open(QFile::encodeName(path).constData(), O_RDWR | O_CLOEXEC);
    if (m_fd < 0)
        return;
    const auto deadline = std::chrono::steady_clock::now() + std::chrono::milliseconds(waitMs);
    // As the engine's writer: the pending byte keeps new readers out, the
    // reserved byte waits for a writer at work, the readers' range for the
    // readers still in the file. Each is kept once taken.
    const std::pair<off_t, off_t> steps[] = {{kPendingByte, 1}, {kReservedByte, 1}, {kSharedFirst, kSharedSize}};
    for (const auto &[start, length] : steps) {
        for (std::chrono::microseconds pause(100);; pause = std::min(pause * 2, std::chrono::microseconds(2000))) {
            if (writeLock(m_fd, start, length) == 0)
                break;
            if (errno != EAGAIN && errno != EACCES && errno != EINTR) {
                // No locks on this file system: the engine has none there either.
                release();
                return;
            }
            if (std::chrono::steady_clock::now() >= deadline) {
                release();
                m_failure = QStringLiteral("另一个程序正在使用数据库文件“%1”，等了%2秒仍未等到，文件没有被取代。请稍后再试")
                                .arg(QDir::toNativeSeparators(path))
                                .arg(qMax(1, (waitMs + 999) / 1000));
                return;
            }
            QThread::usleep(pause.count());
        }
    }
    m_held = true;
}

EngineWriteLock::~EngineWriteLock()
{
    release();
}

void EngineWriteLock::release()
{
    // Closing the descriptor drops every lock it owns.
    if (m_fd >= 0)
        ::close(m_fd);
    m_fd = -1;
    m_held = false;
}

bool confirmReplacingDatabase(const QString &path, const QString &shownName)
{
    if (!QFileInfo::exists(path))
        return true;
    if (isWorkingDatabase(path)) {
        msgError(shownName + QStringLiteral("是当前系统数据库文件,不能被取代!请您另换一个文件名字!"));
        return false;
    }
    // The file there may hold the whole school's data.
    if (!checkSchoolFile())
        return false;
    if (const QString refusal = anotherCopyRefusal(QStringLiteral("用新文件代替它"), {path}); !refusal.isEmpty()) {
        msgError(refusal);
        return false;
    }
    return msgYesNo(QStringLiteral("数据库文件《") + shownName + QStringLiteral("》已存在，要用新文件代替该文件吗?"));
}
