// The engine's writes into a file during a commit, followed through the
// file's own methods: every call is passed on unchanged, the writes are
// noted on the way.
#include "CommitWrites.h"

#include <sqlite3.h>

#include <QByteArray>
#include <QHashFunctions>

#include <memory>
#include <mutex>
#include <unordered_map>

#include <cerrno>
#include <sys/stat.h>
#include <unistd.h>

namespace {

bool modifiedAt(int fd, timespec *time)
{
    struct stat st = {};
    if (fd < 0 || ::fstat(fd, &st) != 0)
        return false;
    *time = st.st_mtim;
    return true;
}

bool sameTime(const timespec &a, const timespec &b)
{
    return a.tv_sec == b.tv_sec && a.tv_nsec == b.tv_nsec;
}

} // namespace

struct CommitWritesNote {
    static void add(CommitWrites &writes, qint64 at, int amount, size_t digest)
    {
        writes.m_writes[at] = {amount, digest};
    }
    // Around each write (and cut) of the engine's: the time the file shows
    // before it must be the one it showed after the engine's last; the
    // writes the watch tells between the two are the engine's own.
    static void before(CommitWrites &writes)
    {
        timespec now = {};
        if (!writes.m_timeKnown || !modifiedAt(writes.m_fd, &now) || !sameTime(now, writes.m_time))
            writes.m_moved = true;
        if (writes.m_watch)
            writes.m_modifiesBefore = writes.m_watch->mark().modifies;
    }
    static void after(CommitWrites &writes)
    {
        writes.m_timeKnown = modifiedAt(writes.m_fd, &writes.m_time);
        if (!writes.m_watch)
            return;
        const quint64 now = writes.m_watch->mark().modifies;
        if (now < writes.m_modifiesBefore)
            writes.m_watchDropped = true;
        else
            writes.m_ownModifies += now - writes.m_modifiesBefore;
    }
};

namespace {

// The methods a file system gives its files, with the write noted: the
// methods first, so that a file's methods lead back to the file system's.
struct Noted {
    sqlite3_io_methods methods;
    const sqlite3_io_methods *below;
};

struct Following {
    std::mutex mutex;
    std::unordered_map<const sqlite3_io_methods *, std::unique_ptr<Noted>> byBelow;
    std::unordered_map<sqlite3_file *, CommitWrites *> active;
    bool isNoted(const sqlite3_io_methods *methods) const
    {
        for (const auto &entry : byBelow)
            if (&entry.second->methods == methods)
                return true;
        return false;
    }
};

// Never destroyed: a file keeps the noted methods for as long as it is open.
Following &following()
{
    static Following *const all = new Following;
    return *all;
}

CommitWrites *activeFor(sqlite3_file *file)
{
    Following &f = following();
    const std::lock_guard<std::mutex> guard(f.mutex);
    const auto it = f.active.find(file);
    return it != f.active.end() ? it->second : nullptr;
}

// Only the connection's own thread writes its file and ends its notes, so
// the notes found here live through the call.
int writeNoted(sqlite3_file *file, const void *data, int amount, sqlite3_int64 at)
{
    CommitWrites *writes = activeFor(file);
    if (writes)
        CommitWritesNote::before(*writes);
    const int rc = reinterpret_cast<const Noted *>(file->pMethods)->below->xWrite(file, data, amount, at);
    if (writes) {
        CommitWritesNote::after(*writes);
        if (rc == SQLITE_OK)
            CommitWritesNote::add(*writes, at, amount, qHashBits(data, size_t(amount)));
    }
    return rc;
}

int truncateNoted(sqlite3_file *file, sqlite3_int64 size)
{
    CommitWrites *writes = activeFor(file);
    if (writes)
        CommitWritesNote::before(*writes);
    const int rc = reinterpret_cast<const Noted *>(file->pMethods)->below->xTruncate(file, size);
    if (writes)
        CommitWritesNote::after(*writes);
    return rc;
}

} // namespace

CommitWrites::CommitWrites(sqlite3 *handle, int fd, const FileWatch *watch)
    : m_fd(fd)
{
    sqlite3_file *file = nullptr;
    if (!handle || sqlite3_file_control(handle, "main", SQLITE_FCNTL_FILE_POINTER, &file) != SQLITE_OK || !file
        || !file->pMethods)
        return;
    Following &f = following();
    const std::lock_guard<std::mutex> guard(f.mutex);
    if (!f.isNoted(file->pMethods)) {
        std::unique_ptr<Noted> &noted = f.byBelow[file->pMethods];
        if (!noted) {
            noted = std::make_unique<Noted>();
            noted->methods = *file->pMethods;
            noted->methods.xWrite = writeNoted;
            noted->methods.xTruncate = truncateNoted;
            noted->below = file->pMethods;
        }
        file->pMethods = &noted->methods;
    }
    m_file = file;
    m_timeKnown = modifiedAt(m_fd, &m_time);
    if (watch && watch->valid()) {
        m_watch = watch;
        m_start = watch->mark();
    }
    f.active[file] = this;
}

CommitWrites::~CommitWrites()
{
    if (!m_file)
        return;
    Following &f = following();
    const std::lock_guard<std::mutex> guard(f.mutex);
    f.active.erase(m_file);
}

bool CommitWrites::stillInFile(int fd) const
{
    QByteArray bytes;
    for (const auto &[at, written] : m_writes) {
        bytes.resize(written.first);
        qsizetype got = 0;
        while (got < bytes.size()) {
            const ssize_t n = ::pread(fd, bytes.data() + got, size_t(bytes.size() - got), off_t(at + got));
            if (n < 0 && errno == EINTR)
                continue;
            if (n <= 0)
                return false;
            got += n;
        }
        if (qHashBits(bytes.constData(), size_t(bytes.size())) != written.second)
            return false;
    }
    return true;
}

bool CommitWrites::writtenBesideThem() const
{
    timespec now = {};
    return !noting() || m_moved || !m_timeKnown || !modifiedAt(m_fd, &now) || !sameTime(now, m_time)
           || othersWroteAsWatched(m_start).value_or(false);
}

std::optional<bool> CommitWrites::othersWroteAsWatched(const FileWatchMark &since) const
{
    if (!noting() || !m_watch || m_watchDropped)
        return std::nullopt;
    const FileWatchMark now = m_watch->mark();
    // A watch the system dropped (its file gone, which the other looks
    // tell) or that lost events tells nothing either way.
    if (now.lost != since.lost || now.modifies < since.modifies)
        return std::nullopt;
    return now.modifies - since.modifies > m_ownModifies;
}

bool CommitWrites::othersWroteSince(const FileWatchMark &since) const
{
    return othersWroteAsWatched(since).value_or(true);
}
