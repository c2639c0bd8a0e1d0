// The file a connection holds: its identity, the commit count, and the look
// at the file before, inside and just after each commit: a commit the
// engine reports landed in the file the connection has open, which is not
// always the file at the user's path.
#include "ConnectionFile.h"
#include "CommitWrites.h"
#include "Database.h"
#include "EngineErrors.h"
#include "FileMarks.h"
#include "FileWatch.h"
#include "ForeignJournal.h"

#include "platform/files/FileBeside.h"

#include <sqlite3.h>

#include <QDateTime>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QString>
#include <algorithm>
#include <mutex>
#include <optional>
#include <utility>

#include <cerrno>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

namespace {

thread_local bool t_bookkeeping = false;

// How much of the file's beginning a unit notes as it begins and looks at
// again before and inside its commit.
constexpr int kUnitHeadBytes = 1024;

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
// them durable. The copy is readable by others only once it is whole: a
// copy left under its building name that others may read is a school's
// last copy, not debris (removeLeftovers).
bool copyDescriptor(int fd, const QString &path, int *error)
{
    const QByteArray name = QFile::encodeName(path);
    const int out = ::open(name.constData(), O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC, 0600);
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
    if (ok && (::fchmod(out, 0644) != 0 || ::fsync(out) != 0)) {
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

std::mutex letGoMutex;
ConnectionFile::LetGoHook &letGoHookSlot()
{
    static auto *const hook = new ConnectionFile::LetGoHook;
    return *hook;
}

ConnectionFile::LetGoHook letGoHook()
{
    const std::lock_guard<std::mutex> guard(letGoMutex);
    return letGoHookSlot();
}

// What became of the file opened at path, whose descriptor is fd: the
// kept copy's name and the words say it as it happened.
enum class Loss { Deleted, Moved, Replaced };

Loss lossOf(const QString &path, const FileIdentity &opened, int fd)
{
    const FileIdentity now = fileIdentity(path);
    if (now.valid && !(now == opened))
        return Loss::Replaced;
    return stillLinked(fd) ? Loss::Moved : Loss::Deleted;
}

// What happened to it, after "数据库文件…", and the kept copy's name for it.
struct LossWords {
    QString happened;
    QString copyName;
};

LossWords wordsOf(Loss loss)
{
    switch (loss) {
    case Loss::Deleted:
        return {QStringLiteral("被删除"), QStringLiteral("被删除的文件")};
    case Loss::Moved:
        return {QStringLiteral("被移走"), QStringLiteral("被移走的文件")};
    case Loss::Replaced:
        break;
    }
    return {QStringLiteral("被换成了另一个文件"), QStringLiteral("被换走的文件")};
}

} // namespace

void ConnectionFile::setLetGoHook(LetGoHook hook)
{
    const std::lock_guard<std::mutex> guard(letGoMutex);
    letGoHookSlot() = std::move(hook);
}

void ConnectionFile::setKeptCopyFolder(const QString &folder)
{
    const std::lock_guard<std::mutex> guard(keptFolderMutex);
    keptFolder() = folder;
}

bool ConnectionFile::ownBookkeeping()
{
    return t_bookkeeping;
}

ConnectionFile::ConnectionFile() = default;
ConnectionFile::~ConnectionFile() = default;

void ConnectionFile::mark(const QString &path)
{
    m_mark = std::make_unique<FileMark>(path);
}

bool ConnectionFile::attach(sqlite3 *handle, const QString &path, int busyTimeoutMs)
{
    if (!m_mark)
        m_mark = std::make_unique<FileMark>(path);
    else if (m_mark->identity().valid && !(fileIdentity(path) == m_mark->identity()))
        return false;
    m_db = handle;
    m_busyTimeoutMs = busyTimeoutMs;
    m_path = path;
    m_opened = m_mark->identity().valid ? m_mark->identity() : fileIdentity(path);
    // Read just now through the engine; a new file has none yet.
    m_header = m_mark->fd() >= 0 ? readHead(m_mark->fd(), kHeaderSize) : QByteArray();
    if (m_header.size() < kHeaderSize)
        m_header.clear();
    m_watch = std::make_unique<FileWatch>(path);
    return true;
}

void ConnectionFile::readCountAtOpen()
{
    try {
        m_commitCount = readCommitCount();
    } catch (const DbError &e) {
        // Read again at the first unit.
        logPassed(e, "commit count not read at the open");
        m_commitCount = kNoCount;
    }
}

void ConnectionFile::judgeJournalBeside(const QString &path, int waitMs, const DbKey &key)
{
    if (const JournalCheck journal = setAsideForeignJournal(path, waitMs, key); !journal.refusal.isEmpty())
        throw DbError(journal.refusal);
}

int ConnectionFile::fd() const
{
    return m_mark ? m_mark->fd() : -1;
}

bool ConnectionFile::fileReplaced(int *error) const
{
    const int fd = this->fd();
    // Deleted, though a new file may stand at the path by now.
    if (fd >= 0 && !stillLinked(fd))
        return true;
    const FileIdentity now = fileIdentity(m_path, error);
    if (!now.valid)
        return *error == ENOENT || *error == ENOTDIR;
    if (!(now == m_opened))
        return true;
    if (fd < 0)
        return false;
    // The same inode may hold another file's bytes (a copy over it in place).
    // A file that had its header and is now shorter than one was emptied or
    // cut; a header that cannot be read for another reason is left to the
    // engine.
    const QByteArray header = readHead(fd, kHeaderSize);
    if (header.size() < kHeaderSize)
        return !m_header.isEmpty() && fileSize(fd) >= 0 && fileSize(fd) < kHeaderSize;
    if (m_header.isEmpty()) {
        m_header = header;
        return false;
    }
    return header != m_header;
}

void ConnectionFile::requireSameFile(bool inUnit) const
{
    // Until it is opened again, nothing more goes to a file lost under a
    // commit, nor to whatever stands at its path now.
    if (m_lostUnderCommit)
        throw DbError(Database::movedFileText(), SQLITE_READONLY_DBMOVED);
    if (!m_opened.valid)
        return;
    int error = 0;
    // A path that cannot be looked at for another reason (a network share
    // that hangs) is left to the engine, which reports what it meets.
    if (!fileReplaced(&error))
        return;
    if (const QString kept = keepLastCopy(inUnit); !kept.isEmpty())
        throw DbError(Database::movedFileText() + QStringLiteral("。") + kept, SQLITE_READONLY_DBMOVED);
    throw DbError(Database::movedFileText(), SQLITE_READONLY_DBMOVED);
}

void ConnectionFile::beginUnit()
{
    // An older copy of the same school put in place between two units has
    // the same inode and salt: its commit count tells it.
    UnitStart start;
    requireCountNotBack();
    requireOwnJournalMode();
    start.changes = sqlite3_total_changes(m_db);
    start.schema = schemaCookie();
    start.pages = pageCount();
    start.watch = watchMark();
    if (const int fd = this->fd(); fd >= 0) {
        start.head = readHead(fd, kUnitHeadBytes);
        start.length = fileSize(fd);
    }
    m_unitStart = std::move(start);
}

ConnectionFile::Commit ConnectionFile::beforeCommit()
{
    const UnitStart start = std::exchange(m_unitStart, UnitStart());
    Commit commit;
    commit.head = start.head;
    commit.watch = start.watch;
    requireHeadUnchanged(start.head);
    commit.count = advanceCommitCount(start.changes, start.schema, start.length, start.pages, &commit.size);
    commit.wrote = commit.count != m_commitCount;
    return commit;
}

void ConnectionFile::requireHeadUnchanged(const QByteArray &head) const
{
    const int fd = this->fd();
    if (!head.isEmpty() && fd >= 0 && readHead(fd, kUnitHeadBytes) != head)
        throw DbError(Database::movedFileText(), SQLITE_READONLY_DBMOVED);
}

FileWatchMark ConnectionFile::watchMark() const
{
    return m_watch ? m_watch->mark() : FileWatchMark();
}

CommitWrites ConnectionFile::noteWrites(const Commit &commit) const
{
    return CommitWrites(commit.wrote ? m_db : nullptr, fd(), m_watch.get());
}

void ConnectionFile::afterCommit(const Commit &commit, const FileWatchMark &watchMark, const CommitWrites &writes)
{
    m_commitCount = commit.count;
    // Looked at again once committed: a file renamed over, deleted or
    // copied over while the engine wrote it holds nothing of the unit.
    if (commit.wrote)
        verifyCommitted(commit, watchMark, writes);
}


qint64 ConnectionFile::readCommitCount() const
{
    OwnStatement read(m_db, "PRAGMA application_id");
    const int rc = read.step();
    if (rc != SQLITE_ROW)
        throw engineError(sqlite3_extended_errcode(m_db), engineText(m_db), m_busyTimeoutMs);
    return sqlite3_column_int64(read.stmt, 0);
}

int ConnectionFile::schemaCookie() const
{
    OwnStatement read(m_db, "PRAGMA schema_version");
    return read.step() == SQLITE_ROW ? sqlite3_column_int(read.stmt, 0) : -1;
}

bool ConnectionFile::countBehind(qint64 count, qint64 than)
{
    return qint32(quint32(count) - quint32(than)) < 0;
}

void ConnectionFile::requireCountNotBack()
{
    const qint64 count = readCommitCount();
    // Another copy's commits move it on; only a file put in place of this
    // one brings it back.
    if (m_commitCount != kNoCount && countBehind(count, m_commitCount))
        throw DbError(Database::movedFileText(), SQLITE_READONLY_DBMOVED);
    m_commitCount = count;
}

void ConnectionFile::requireOwnJournalMode() const
{
    // Another program may turn the file to a write-ahead log while this one
    // has it open; the engine then follows it, and a unit would live in the
    // log beside the file, where no look at the file and no copy of it sees.
    OwnStatement mode(m_db, "PRAGMA journal_mode");
    if (mode.step() != SQLITE_ROW)
        throw engineError(sqlite3_extended_errcode(m_db), engineText(m_db), m_busyTimeoutMs);
    const QString now = QString::fromUtf8(reinterpret_cast<const char *>(sqlite3_column_text(mode.stmt, 0)));
    // Refused as a moved file is, so that every caller stops writing to it.
    if (now.compare(QLatin1String("delete"), Qt::CaseInsensitive) != 0)
        throw DbError(QStringLiteral("数据库文件“%1”被另一个程序改成了%2，本程序在这种方式下不能保存修改，"
                                     "这次修改没有保存。请关闭那个程序后重新打开数据库")
                          .arg(native(m_path), journalModeWords(now)),
                      SQLITE_READONLY_DBMOVED);
}

qint64 ConnectionFile::pageCount() const
{
    OwnStatement pages(m_db, "PRAGMA page_count");
    return pages.step() == SQLITE_ROW ? sqlite3_column_int64(pages.stmt, 0) : -1;
}

qint64 ConnectionFile::advanceCommitCount(qint64 changesAtStart, int schemaAtStart, qint64 lengthAtStart,
                                    qint64 pagesAtStart, qint64 *size)
{
    *size = -1;
    const bool changed = sqlite3_total_changes(m_db) != changesAtStart || schemaCookie() != schemaAtStart;
    if (!changed || m_commitCount == kNoCount)
        return m_commitCount;
    requireOwnJournalMode();
    const auto writeCount = [this](qint64 value) {
        const QByteArray sql = "PRAGMA application_id=" + QByteArray::number(value);
        OwnStatement write(m_db, sql.constData());
        if (write.step() != SQLITE_DONE)
            throw engineError(sqlite3_extended_errcode(m_db), engineText(m_db), m_busyTimeoutMs);
    };
    // The count carries the mark of this unit's journal, which its judge
    // reads at the next open if the commit is cut short. A unit that
    // changed no page of the file yet has no journal: page 1 begins it.
    const QString journal = QString::fromUtf8(sqlite3_db_filename(m_db, "main")) + QStringLiteral("-journal");
    quint32 seed = 0;
    int error = 0;
    if (!journalSeed(journal, &seed, &error)) {
        writeCount(countAfterUnit(qint32(m_commitCount), 0));
        if (!journalSeed(journal, &seed, &error))
            throw DbError(QStringLiteral("无法保存这次修改：读不出这次写入的日志文件“%1”（%2）")
                              .arg(native(journal), systemCause(error)));
    }
    const qint64 next = countAfterUnit(qint32(m_commitCount), seed);
    writeCount(next);
    // The file's length once committed: the engine writes its pages whole
    // and cuts the file only when it has fewer pages than before; bytes past
    // the last page stay as they were.
    const qint64 pages = pageCount();
    OwnStatement pageSize(m_db, "PRAGMA page_size");
    if (pages < 0 || pageSize.step() != SQLITE_ROW)
        return next;
    const qint64 written = pages * sqlite3_column_int64(pageSize.stmt, 0);
    *size = lengthAtStart < 0 || (pagesAtStart >= 0 && pages < pagesAtStart) ? written
                                                                             : std::max(written, lengthAtStart);
    return next;
}

void ConnectionFile::bringToPages()
{
    const int fd = m_mark ? m_mark->fd() : -1;
    if (fd < 0 || !m_db)
        return;
    const auto pagesLength = [this] {
        OwnStatement pageSize(m_db, "PRAGMA page_size");
        const qint64 pages = pageCount();
        return pages > 0 && pageSize.step() == SQLITE_ROW ? pages * sqlite3_column_int64(pageSize.stmt, 0) : -1;
    };
    const qint64 length = pagesLength();
    if (length <= 0 || fileSize(fd) <= length)
        return;
    // The engine's lock this process holds from outside keeps the engine's
    // own exclusive lock away for as long as it is held: no use waiting.
    {
        const HeldFile held(m_path);
        if (held.fd() >= 0) {
            EngineHolds &holds = held.engineHolds();
            const std::lock_guard<std::timed_mutex> guard(holds.mutex);
            if (holds.reads > 0 || holds.writes > 0)
                return;
        }
    }
    // Cut under the engine's exclusive lock: no other copy reads or writes
    // the file meanwhile. One that holds it past the wait leaves the bytes
    // where they are; the look after a commit allows for them.
    if (sqlite3_exec(m_db, "BEGIN EXCLUSIVE", nullptr, nullptr, nullptr) != SQLITE_OK)
        return;
    bool rollbackMode = false;
    {
        OwnStatement mode(m_db, "PRAGMA journal_mode");
        rollbackMode = mode.step() == SQLITE_ROW
                       && qstricmp(reinterpret_cast<const char *>(sqlite3_column_text(mode.stmt, 0)), "delete") == 0;
    }
    const qint64 whole = pagesLength();
    if (rollbackMode && whole > 0 && fileSize(fd) > whole && ::ftruncate(fd, off_t(whole)) == 0)
        ::fsync(fd);
    sqlite3_exec(m_db, "COMMIT", nullptr, nullptr, nullptr);
}

void ConnectionFile::verifyCommitted(const Commit &commit, const FileWatchMark &watchMark, const CommitWrites &writes)
{
    const qint64 count = commit.count;
    const qint64 size = commit.size;
    const int fd = m_mark ? m_mark->fd() : -1;
    if (!m_opened.valid || fd < 0)
        return;
    enum class Lost { No, Away, InPlace, WrittenDuring } lost = Lost::No;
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
            using Seen = FileWatch::Seen;
            const qint64 now = sqlite3_column_int64(read.stmt, 0);
            const QByteArray head = readHead(fd, kHeaderSize);
            Seen seen = m_watch ? m_watch->seenSince(watchMark) : Seen::Nothing;
            // Another copy's commit since this one may have written over the
            // unit's pages, as is its right.
            const bool lastCommit = now == count;
            // A program that opened the file for writing and closed it
            // without writing a byte (a sync client looking) is no more than
            // an open: the watch told no write since the unit began but the
            // engine's own, nor did the file's time move beside them.
            if (seen == Seen::Written && lastCommit && !writes.writtenBesideThem()
                && !writes.othersWroteSince(commit.watch))
                seen = Seen::Opened;
            if ((!m_header.isEmpty() && head != m_header) || countBehind(now, count)
                || (lastCommit && size >= 0 && fileSize(fd) != size))
                lost = Lost::InPlace;
            // The unit's pages read back as the engine wrote them; a file cut
            // and written on has holes; where another program opened the
            // file and the writes were not followed, where it wrote the file,
            // or where the system lost count, every page is read again.
            else if (lastCommit && writes.noting() && !writes.stillInFile(fd))
                lost = Lost::InPlace;
            else if ((seen == Seen::Written || seen == Seen::Unknown
                      || (seen == Seen::Opened && !(lastCommit && writes.noting())) || hasHoles(fd))
                     && !pagesStillRead())
                lost = Lost::InPlace;
            // The same school's older copy reads as well as this file: a
            // program that wrote the file while the engine committed may
            // have put it there under the unit's pages. One that only opened
            // and closed it (another copy's look, its connection ending)
            // moved nothing.
            else if (seen == Seen::Written && writes.writtenBesideThem())
                lost = Lost::WrittenDuring;
        }
    }
    if (lost == Lost::No)
        return;
    m_lostUnderCommit = true;
    const QString path = native(m_path);
    if (lost == Lost::WrittenDuring)
        throw DbError(QStringLiteral("保存这次修改的同时，另一个程序写了数据库文件“%1”（可能是同步软件、备份的恢复或"
                                     "文件的复制），这次修改和以前保存的修改不一定还在这个文件里。请重新打开数据库，"
                                     "再核对这次修改和以前的修改")
                          .arg(path),
                      SQLITE_READONLY_DBMOVED);
    if (lost == Lost::InPlace)
        throw DbError(QStringLiteral("保存这次修改的同时，另一个程序把别的内容写到了数据库文件“%1”上（可能是同步软件、"
                                     "备份的恢复或文件的复制），这次修改没有留在这个文件里。请重新打开数据库，"
                                     "再核对这次修改")
                          .arg(path),
                      SQLITE_READONLY_DBMOVED);
    QString cause;
    const QString kept = keepCommittedCopy(&cause);
    const QString what = wordsOf(lossOf(m_path, m_opened, fd)).happened;
    if (kept.isEmpty())
        throw DbError(QStringLiteral("保存这次修改的同时，数据库文件“%1”%3（可能是同步软件或"
                                     "另一个程序）。这次修改写进了原来的文件，但没能另存出来：%2。"
                                     "“%1”里没有这次修改。请重新打开数据库，再核对这次修改")
                          .arg(path, cause, what),
                      SQLITE_READONLY_DBMOVED);
    throw DbError(QStringLiteral("保存这次修改的同时，数据库文件“%1”%3（可能是同步软件或"
                                 "另一个程序）。这次修改写进了原来的文件，现已另存为“%2”；“%1”里没有这次修改。"
                                 "请重新打开数据库；要用这次修改，请打开“%2”")
                      .arg(path, native(kept), what),
                  SQLITE_READONLY_DBMOVED);
}

bool ConnectionFile::pagesStillRead() const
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

QString ConnectionFile::keepCommittedCopy(QString *cause) const
{
    const QFileInfo info(m_path);
    const QString stamp = QDateTime::currentDateTime().toString(QStringLiteral("yyyyMMdd-HHmmss"));
    const QString suffix = info.suffix().isEmpty() ? QStringLiteral("mdb") : info.suffix();
    const QString tag = wordsOf(lossOf(m_path, m_opened, m_mark->fd())).copyName;
    // Several connections may keep the same school within one second.
    const auto nameOf = [&](int n) {
        return QStringLiteral("%1（%2%3）.%4")
            .arg(info.completeBaseName(), tag, n == 1 ? stamp : stamp + QStringLiteral("-%1").arg(n), suffix);
    };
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
        for (int n = 1; n <= 100; ++n) {
            const QString target = QDir(folder).filePath(nameOf(n));
            if (QFileInfo::exists(target))
                continue;
            // Built under a name of its own and put in place only whole.
            FileBeside file(target, QStringLiteral("keeping"));
            if (!copyDescriptor(m_mark->fd(), file.path(), &error))
                break;
            QString why;
            if (file.putInPlace(&why, AtTarget::Keep))
                return target;
            // Another took the name meanwhile: the next one.
            *cause = why;
        }
    }
    if (cause->isEmpty())
        *cause = error ? systemCause(error) : QStringLiteral("数据库所在的文件夹已不存在");
    return {};
}

QString ConnectionFile::keepLastCopy(bool inUnit) const
{
    // A deleted file, or one another was renamed over, lives on only in
    // the connection's descriptor, whether or not this copy saved into it:
    // it is copied out before the connection lets go, once, and named.
    const int fd = m_mark ? m_mark->fd() : -1;
    if (fd < 0 || !m_db || !m_keptAfterLoss.isEmpty() || stillLinked(fd))
        return {};
    QString cause;
    QString kept;
    {
        // Outside a unit a read holds the engine's shared lock while the
        // copy is made, so that another copy that has the same file open
        // commits nothing into it halfway.
        std::optional<OwnStatement> read;
        if (!inUnit) {
            read.emplace(m_db, "PRAGMA application_id");
            read->step();
        }
        kept = keepCommittedCopy(&cause);
    }
    const QString what = wordsOf(lossOf(m_path, m_opened, fd)).happened;
    if (kept.isEmpty())
        return QStringLiteral("文件%1时的数据没能另存出来（%2），没有保留下来").arg(what, cause);
    // The copy holds the school as it was, whether or not this copy saved
    // anything into it.
    m_keptAfterLoss = QStringLiteral("文件%1时的数据已原样另存为“%2”").arg(what, QDir::toNativeSeparators(kept));
    return m_keptAfterLoss;
}

void ConnectionFile::letGo(bool inUnit) const
{
    // Nothing may stop a close; what went wrong is said in the words.
    QString words;
    try {
        // A copy kept at an earlier look is named again.
        words = m_keptAfterLoss.isEmpty() ? keepLastCopy(inUnit) : m_keptAfterLoss;
    } catch (const std::exception &e) {
        words = QStringLiteral("文件里的数据没能另存出来，没有保留下来");
        logPassed(e, "last copy not kept");
    }
    if (words.isEmpty())
        return;
    const LetGoHook hook = letGoHook();
    const QString what = wordsOf(lossOf(m_path, m_opened, m_mark ? m_mark->fd() : -1)).happened;
    if (hook)
        hook(QStringLiteral("数据库文件“%1”已%2，程序打开着的是最后一份。%3。")
                 .arg(QDir::toNativeSeparators(m_path), what, words));
}
