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
#include <unistd.h>

struct CommitWritesNote {
    static void add(CommitWrites &writes, qint64 at, int amount, size_t digest)
    {
        writes.m_writes[at] = {amount, digest};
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

int writeNoted(sqlite3_file *file, const void *data, int amount, sqlite3_int64 at)
{
    Following &f = following();
    const int rc = reinterpret_cast<const Noted *>(file->pMethods)->below->xWrite(file, data, amount, at);
    if (rc != SQLITE_OK)
        return rc;
    const std::lock_guard<std::mutex> guard(f.mutex);
    if (const auto it = f.active.find(file); it != f.active.end())
        CommitWritesNote::add(*it->second, at, amount, qHashBits(data, size_t(amount)));
    return rc;
}

} // namespace

CommitWrites::CommitWrites(sqlite3 *handle)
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
            noted->below = file->pMethods;
        }
        file->pMethods = &noted->methods;
    }
    m_file = file;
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
