// The file's commit count, and the look at the file just after each commit:
// a commit the engine reports landed in the file the connection has open,
// which is not always the file at the user's path.
#include "Database.h"
#include "EngineErrors.h"
#include "FileWatch.h"

#include "platform/files/FileBeside.h"

#include <sqlite3.h>

#include <QDateTime>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QString>
#include <climits>
#include <mutex>

#include <cerrno>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

namespace {

thread_local bool t_bookkeeping = false;

std::mutex keptFolderMutex;
QString &keptFolder()
{
    static QString *const folder = new QString;
    return *folder;
}

// One statement of the layer's own, prepared and run on the raw handle:
// no statement hook runs for it, and a guard's authorizer lets it pass
// while t_bookkeeping is set.
struct OwnStatement {
    sqlite3_stmt *stmt = nullptr;
    OwnStatement(sqlite3 *db, const char *sql)
    {
        t_bookkeeping = true;
        sqlite3_prepare_v2(db, sql, -1, &stmt, nullptr);
        t_bookkeeping = false;
    }
    ~OwnStatement() { sqlite3_finalize(stmt); }
    OwnStatement(const OwnStatement &) = delete;
    OwnStatement &operator=(const OwnStatement &) = delete;
    // SQLITE_ROW, SQLITE_DONE or the engine's code.
    int step()
    {
        if (!stmt)
            return SQLITE_ERROR;
        t_bookkeeping = true;
        const int rc = sqlite3_step(stmt);
        t_bookkeeping = false;
        return rc;
    }
};

QString native(const QString &path)
{
    return QDir::toNativeSeparators(path);
}

// Copies every byte the descriptor holds into the file at path, and makes
// them durable.
bool copyDescriptor(int fd, const QString &path, int *error)
{
    const QByteArray name = QFile::encodeName(path);
    const int out = ::open(name.constData(), O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC, 0644);
    if (out < 0) {
        *error = errno;
        return false;
    }
    char buffer[1 << 16];
    off_t at = 0;
    bool ok = true;
    for (;;) {
        const ssize_t n = ::pread(fd, buffer, sizeof buffer, at);
        if (n < 0 && errno == EINTR)
            continue;
        if (n < 0) {
            *error = errno;
            ok = false;
            break;
        }
        if (n == 0)
            break;
        for (ssize_t done = 0; done < n;) {
            const ssize_t w = ::write(out, buffer + done, size_t(n - done));
            if (w < 0 && errno == EINTR)
                continue;
            if (w < 0) {
                *error = errno;
                ok = false;
                break;
            }
            done += w;
        }
        if (!ok)
            break;
        at += n;
    }
    if (ok && ::fsync(out) != 0) {
        *error = errno;
        ok = false;
    }
    ::close(out);
    return ok;
}

// Whether the file has fewer bytes on the disk than its length: a file the
// engine wrote has none missing (every page is written whole, in order, and
// none is all zeros), one cut and written on by the engine after has holes.
bool hasHoles(int fd)
{
    struct stat st = {};
    return ::fstat(fd, &st) == 0 && qint64(st.st_blocks) * 512 < qint64(st.st_size);
}

} // namespace

void Database::setKeptCopyFolder(const QString &folder)
{
    const std::lock_guard<std::mutex> guard(keptFolderMutex);
    keptFolder() = folder;
}

bool Database::ownBookkeeping()
{
    return t_bookkeeping;
}

qint64 Database::readCommitCount() const
{
    OwnStatement read(m_db, "PRAGMA application_id");
    const int rc = read.step();
    if (rc != SQLITE_ROW)
        throw engineError(sqlite3_extended_errcode(m_db), engineText(m_db), m_busyTimeoutMs);
    return sqlite3_column_int64(read.stmt, 0);
}

int Database::schemaCookie() const
{
    OwnStatement read(m_db, "PRAGMA schema_version");
    return read.step() == SQLITE_ROW ? sqlite3_column_int(read.stmt, 0) : -1;
}

void Database::requireCountNotBack()
{
    const qint64 count = readCommitCount();
    // Another copy's commits move it on; only a file put in place of this
    // one brings it back.
    if (m_commitCount >= 0 && count < m_commitCount)
        throw DbError(movedFileText(), SQLITE_READONLY_DBMOVED);
    m_commitCount = count;
}

qint64 Database::advanceCommitCount(qint64 changesAtStart, int schemaAtStart, qint64 *size)
{
    *size = -1;
    const bool changed = sqlite3_total_changes(m_db) != changesAtStart || schemaCookie() != schemaAtStart;
    if (!changed || m_commitCount < 0)
        return m_commitCount;
    // The header's field is a signed 32-bit number.
    const qint64 next = m_commitCount >= INT_MAX ? 1 : m_commitCount + 1;
    const QByteArray sql = "PRAGMA application_id=" + QByteArray::number(next);
    OwnStatement write(m_db, sql.constData());
    if (write.step() != SQLITE_DONE)
        throw engineError(sqlite3_extended_errcode(m_db), engineText(m_db), m_busyTimeoutMs);
    // The file's length once committed, in the program's journal mode; in
    // another (a write-ahead log left by another program) the pages stay
    // beside the file and its length says nothing.
    OwnStatement mode(m_db, "PRAGMA journal_mode");
    if (mode.step() != SQLITE_ROW
        || qstricmp(reinterpret_cast<const char *>(sqlite3_column_text(mode.stmt, 0)), "delete") != 0)
        return next;
    OwnStatement pages(m_db, "PRAGMA page_count");
    OwnStatement pageSize(m_db, "PRAGMA page_size");
    if (pages.step() == SQLITE_ROW && pageSize.step() == SQLITE_ROW)
        *size = sqlite3_column_int64(pages.stmt, 0) * sqlite3_column_int64(pageSize.stmt, 0);
    return next;
}

void Database::verifyCommitted(qint64 count, qint64 size, quint64 watchMark)
{
    const int fd = m_mark ? m_mark->fd() : -1;
    if (!m_opened.valid || fd < 0)
        return;
    enum class Lost { No, Away, InPlace } lost = Lost::No;
    {
        // Read under the engine's shared lock, which the statement holds
        // while it has its row: no other copy commits between the looks.
        OwnStatement read(m_db, "PRAGMA application_id");
        const int rc = read.step();
        int error = 0;
        const FileIdentity now = fileIdentity(m_path, &error);
        if (!stillLinked(fd) || (now.valid && !(now == m_opened)) || (!now.valid && (error == ENOENT || error == ENOTDIR))) {
            lost = Lost::Away;
        } else if (rc != SQLITE_ROW) {
            // Another copy writing past the wait leaves the count unread;
            // what the engine cannot read is another file's or a cut one's.
            const int code = sqlite3_extended_errcode(m_db) & 0xff;
            if (code != SQLITE_BUSY && code != SQLITE_LOCKED)
                lost = Lost::InPlace;
        } else {
            const qint64 now = sqlite3_column_int64(read.stmt, 0);
            const QByteArray head = readHead(fd, kHeaderSize);
            if ((!m_header.isEmpty() && head != m_header) || now < count
                || (now == count && size >= 0 && fileSize(fd) != size))
                lost = Lost::InPlace;
            else if (((m_watch && m_watch->touchedSince(watchMark)) || hasHoles(fd)) && !pagesStillRead())
                lost = Lost::InPlace;
        }
    }
    if (lost == Lost::No)
        return;
    m_lostUnderCommit = true;
    const QString path = native(m_path);
    if (lost == Lost::InPlace)
        throw DbError(QStringLiteral("保存这次修改的同时，另一个程序把别的内容写到了数据库文件“%1”上（可能是同步软件、"
                                     "备份的恢复或文件的复制），这次修改没有留在这个文件里。请重新打开数据库，"
                                     "再核对这次修改")
                          .arg(path),
                      SQLITE_READONLY_DBMOVED);
    QString cause;
    const QString kept = keepCommittedCopy(&cause);
    if (kept.isEmpty())
        throw DbError(QStringLiteral("保存这次修改的同时，数据库文件“%1”被移走或换成了另一个文件（可能是同步软件或"
                                     "另一个程序）。这次修改写进了原来的文件，但没能另存出来：%2。"
                                     "“%1”里没有这次修改。请重新打开数据库，再核对这次修改")
                          .arg(path, cause),
                      SQLITE_READONLY_DBMOVED);
    throw DbError(QStringLiteral("保存这次修改的同时，数据库文件“%1”被移走或换成了另一个文件（可能是同步软件或"
                                 "另一个程序）。这次修改写进了原来的文件，现已另存为“%2”；“%1”里没有这次修改。"
                                 "请重新打开数据库；要用这次修改，请打开“%2”")
                      .arg(path, native(kept)),
                  SQLITE_READONLY_DBMOVED);
}

bool Database::pagesStillRead() const
{
    // Another program opened the file while the engine committed: its
    // pages are read from the file again, not from the engine's memory,
    // and each must still be one of this file's.
    sqlite3_db_release_memory(m_db);
    OwnStatement check(m_db, "PRAGMA quick_check(1)");
    if (check.step() != SQLITE_ROW) {
        const int code = sqlite3_extended_errcode(m_db) & 0xff;
        return code == SQLITE_BUSY || code == SQLITE_LOCKED;
    }
    return QByteArray(reinterpret_cast<const char *>(sqlite3_column_text(check.stmt, 0))) == "ok";
}

QString Database::keepCommittedCopy(QString *cause) const
{
    const QFileInfo info(m_path);
    const QString name = QStringLiteral("%1（被换走的文件%2）.%3")
                             .arg(info.completeBaseName(),
                                  QDateTime::currentDateTime().toString(QStringLiteral("yyyyMMdd-HHmmss")),
                                  info.suffix().isEmpty() ? QStringLiteral("mdb") : info.suffix());
    QStringList folders{info.absolutePath()};
    {
        const std::lock_guard<std::mutex> guard(keptFolderMutex);
        if (!keptFolder().isEmpty())
            folders << keptFolder();
    }
    int error = 0;
    for (const QString &folder : folders) {
        if (!QFileInfo(folder).isDir())
            continue;
        const QString target = QDir(folder).filePath(name);
        if (QFileInfo::exists(target))
            continue;
        // Built under a name of its own and put in place only whole.
        FileBeside file(target, QStringLiteral("keeping"));
        if (!copyDescriptor(m_mark->fd(), file.path(), &error))
            continue;
        QString why;
        if (file.putInPlace(&why, AtTarget::Keep))
            return target;
        *cause = why;
    }
    if (cause->isEmpty())
        *cause = error ? systemCause(error) : QStringLiteral("数据库所在的文件夹已不存在");
    return {};
}
