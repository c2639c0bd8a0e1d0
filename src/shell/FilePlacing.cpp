#include "FilePlacing.h"
#include "Paths.h"
#include "WholeFileAction.h"

#include "db/CreateDB.h"
#include "db/Globals.h"
#include "db/ProgramKey.h"
#include "db/ScoreSchema.h"
#include "platform/db/FileMarks.h"
#include "platform/db/ForeignJournal.h"
#include "platform/files/FileBeside.h"

#include <sqlite3.h>

#include <QDateTime>
#include <QDir>
#include <QFile>
#include <QFileInfo>

#include <QStorageInfo>

#include <optional>
#include <vector>

#include <cerrno>
#include <csignal>
#include <fcntl.h>
#include <sys/stat.h>
#include <sys/statvfs.h>
#include <unistd.h>

// The program's key, for the copy settled before it is judged.
class CopySettling {
public:
    static ProgramKey key() { return ProgramKey(); }
};

namespace {

const char *const kJournalSuffixes[] = {"-journal", "-wal", "-shm"};

// A leftover may be another running copy's work between two of its steps
// (those steps hold no lock); such a file changed only moments ago.
constexpr qint64 kLeftoverQuietMs = 5000;

// How long a replacement waits for another program inside the file.
constexpr int kReplaceWaitMs = 15000;

QString native(const QString &path)
{
    return QDir::toNativeSeparators(path);
}

// A name in folder under which neither a file nor any of its journals exists,
// so that no stale journal there is ever played into the copy.
QString freeCopyName(const QString &folder, const QString &title)
{
    const QFileInfo info(title);
    const QString base = info.suffix().isEmpty() ? title : info.completeBaseName();
    const QString suffix = info.suffix().isEmpty() ? QString() : QLatin1Char('.') + info.suffix();
    for (int n = 1;; ++n) {
        const QString name = n == 1 ? title : QStringLiteral("%1(%2)%3").arg(base, QString::number(n), suffix);
        bool taken = existsNoCase(folder, name);
        for (const char *s : kJournalSuffixes)
            taken = taken || existsNoCase(folder, name + QString::fromLatin1(s));
        if (!taken)
            return name;
    }
}

// Opens the copy once with the program's key, so that the engine plays a hot
// journal beside it into it and removes the journal. Files of the default
// page size are tried too. A failed attempt leaves the journal in place: its
// playing starts again from the beginning at the next opening.
void settleCopy(const QString &copy)
{
    const QByteArray path = QFile::encodeName(copy);
    for (const char *pageSize : {"PRAGMA cipher_default_page_size=4096", "PRAGMA cipher_default_page_size=1024"}) {
        sqlite3 *db = nullptr;
        int rc = sqlite3_open_v2(path.constData(), &db, SQLITE_OPEN_READWRITE, nullptr);
        if (rc == SQLITE_OK) {
            sqlite3_exec(db, pageSize, nullptr, nullptr, nullptr);
            CopySettling::key().keyHandle(db);
            makeCommitsDurable(db);
            rc = sqlite3_exec(db, "SELECT count(*) FROM sqlite_master", nullptr, nullptr, nullptr);
        }
        sqlite3_close_v2(db);
        if (rc == SQLITE_OK) {
            // The journal's deletion, durable with the folder.
            syncFolderOf(copy);
            return;
        }
    }
}

bool recentlyChanged(const QString &path)
{
    const QFileInfo info(path);
    return info.exists() && info.lastModified().msecsTo(QDateTime::currentDateTime()) < kLeftoverQuietMs;
}

// Why a copy failed, and at which end.
struct CopyFailure {
    int error = 0;
    FileEnd end = FileEnd::Write;
};

} // namespace

QString fileFailureCause(int error, FileEnd end, qint64 needed, qint64 available)
{
    constexpr qint64 kMB = 1 << 20;
    if (end == FileEnd::Read) {
        switch (error) {
        case EACCES:
        case EPERM: return QStringLiteral("没有读取这个文件的权限");
        case ENOENT: return QStringLiteral("文件不存在");
        case EIO: return QStringLiteral("读取磁盘时出错，文件所在的磁盘可能已损坏");
        case EISDIR: return QStringLiteral("这是一个文件夹，不是文件");
        default: return QStringLiteral("无法读取文件（%1）").arg(systemCause(error));
        }
    }
    switch (error) {
    case ENOSPC:
    case EDQUOT: {
        // What is needed rounds up and what is left down: "需要 1 MB，只剩
        // 1 MB" would be no reason at all.
        const QString need = QString::number((qMax<qint64>(needed, 1) + kMB - 1) / kMB);
        QString left;
        if (available >= kMB)
            left = QStringLiteral("只剩 %1 MB").arg(available / kMB);
        else if (available >= 0)
            left = QStringLiteral("只剩不到 1 MB");
        const QString what = error == ENOSPC ? QStringLiteral("磁盘已满") : QStringLiteral("超出了磁盘配额");
        if (left.isEmpty())
            return QStringLiteral("%1：需要 %2 MB 的空间").arg(what, need);
        return QStringLiteral("%1：需要 %2 MB 的空间，%3").arg(what, need, left);
    }
    case EFBIG:
        return QStringLiteral("文件大小超出了系统允许的上限（需要写入 %1 MB）")
            .arg(QString::number((qMax<qint64>(needed, 1) + kMB - 1) / kMB));
    case EROFS: return QStringLiteral("目标文件夹在只读的磁盘上，不能写入");
    case EACCES:
    case EPERM: return QStringLiteral("没有在目标文件夹中写入文件的权限");
    case EEXIST: return QStringLiteral("目标文件已存在");
    case ENOENT:
    case ENOTDIR: return QStringLiteral("目标文件夹不存在");
    case EIO: return QStringLiteral("写入磁盘时出错，目标磁盘可能已损坏或已被拔出");
    default: return QStringLiteral("无法写入文件（%1）").arg(systemCause(error));
    }
}

QString writeFailureCause(int error, const QString &target, qint64 needed)
{
    const QString folder = folderOf(target);
    const QByteArray name = QFile::encodeName(folder);
    // The engine reports a folder it cannot create a file in as a file it
    // cannot open; the folder says why.
    if (error == 0 || error == ENOENT || error == EACCES || error == EPERM) {
        struct statvfs disk = {};
        if (::statvfs(name.constData(), &disk) == 0 && (disk.f_flag & ST_RDONLY))
            error = EROFS;
        else if (QFileInfo(folder).isDir() && ::access(name.constData(), W_OK) != 0)
            error = errno == EROFS ? EROFS : EACCES;
        else if (error == 0)
            error = EIO;
    }
    const qint64 free = error == ENOSPC || error == EDQUOT ? QStorageInfo(folder).bytesAvailable() : -1;
    return fileFailureCause(error, FileEnd::Write, needed, free);
}

QString unreadableFileProblem(const QString &path)
{
    for (const QString &file : QStringList{path} + journalFiles(path)) {
        // Through the process's one descriptor of the file: the file may be
        // open here, and closing one of its own would drop the engine's locks.
        const HeldFile held(file);
        // A journal gone since it was listed is a commit that ended.
        if (held.fd() < 0 && held.error() == ENOENT && file != path)
            continue;
        if (held.fd() < 0)
            return QStringLiteral("无法读取文件“%1”：%2")
                .arg(native(file), fileFailureCause(held.error(), FileEnd::Read));
    }
    return {};
}

namespace {

// Copies the bytes of from to the new file to; on failure nothing is left
// at to, and the error and the end it met are given back.
std::optional<CopyFailure> copyBytes(const QString &from, const QString &to, qint64 *size)
{
    // Read through the process's one descriptor of the file, never closed
    // here: the file may be the open database, whose engine locks a close
    // would drop.
    const HeldFile source(from);
    const int in = source.fd();
    if (in < 0)
        return CopyFailure{source.error(), FileEnd::Read};
    struct stat info = {};
    ::fstat(in, &info);
    *size = info.st_size;
    // The copy may be written: the engine plays a journal into it.
    const int out = ::open(QFile::encodeName(to).constData(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC,
                           (info.st_mode & 0777) | S_IRUSR | S_IWUSR);
    if (out < 0)
        return CopyFailure{errno, FileEnd::Write};
    // A full disk or a size limit refuses the write; the signal of the
    // latter would end the program instead.
    struct sigaction ignore = {}, previous = {};
    ignore.sa_handler = SIG_IGN;
    ::sigaction(SIGXFSZ, &ignore, &previous);
    std::optional<CopyFailure> failure;
    std::vector<char> buffer(1 << 20);
    for (off_t at = 0; !failure;) {
        const ssize_t got = ::pread(in, buffer.data(), buffer.size(), at);
        if (got < 0 && errno == EINTR)
            continue;
        if (got < 0)
            failure = CopyFailure{errno, FileEnd::Read};
        if (got <= 0)
            break;
        at += got;
        for (ssize_t done = 0; done < got && !failure;) {
            const ssize_t put = ::write(out, buffer.data() + done, size_t(got - done));
            if (put < 0 && errno == EINTR)
                continue;
            if (put <= 0)
                failure = CopyFailure{put < 0 ? errno : ENOSPC, FileEnd::Write};
            else
                done += put;
        }
    }
    // The copy is kept before what it keeps is replaced: it must be on the
    // disk by then, with its name.
    if (!failure && ::fsync(out) != 0)
        failure = CopyFailure{errno, FileEnd::Write};
    if (::close(out) != 0 && !failure)
        failure = CopyFailure{errno, FileEnd::Write};
    ::sigaction(SIGXFSZ, &previous, nullptr);
    if (failure)
        QFile::remove(to);
    else
        syncFolderOf(to);
    return failure;
}

QString causeOf(const CopyFailure &failure, const QString &to, qint64 size)
{
    return failure.end == FileEnd::Read ? fileFailureCause(failure.error, FileEnd::Read)
                                        : writeFailureCause(failure.error, to, size);
}

} // namespace

bool copyFileBytes(const QString &from, const QString &to, QString *cause)
{
    qint64 size = 0;
    const std::optional<CopyFailure> failure = copyBytes(from, to, &size);
    if (failure && cause)
        *cause = causeOf(*failure, to, size);
    return !failure;
}

QStringList journalFiles(const QString &path)
{
    QStringList out;
    for (const char *s : kJournalSuffixes) {
        const QString journal = path + QString::fromLatin1(s);
        if (QFileInfo::exists(journal))
            out << journal;
    }
    return out;
}

namespace {

// The copy is settled by playing the journals copied beside it: a journal
// another file left is set aside first, and one that cannot be judged is
// not handed on. held is the engine's lock on file, when the caller has it.
bool copyWithJournals(const QString &file, const QString &target, QString *why, const EngineLock *held)
{
    const bool withJournals = !held || !held->writerAtWork();
    if (withJournals) {
        const JournalCheck journal =
            held ? setAsideForeignJournal(file, *held, CopySettling::key())
                 : setAsideForeignJournal(file, kReplaceWaitMs, CopySettling::key());
        if (!journal.refusal.isEmpty()) {
            if (why)
                *why = journal.refusal;
            return false;
        }
    }
    QStringList made;
    auto copy = [&](const QString &from, const QString &to) {
        qint64 size = 0;
        const std::optional<CopyFailure> failure = copyBytes(from, to, &size);
        if (!failure) {
            made << to;
            return true;
        }
        // The copy's own name is ours, not the user's: its folder is named.
        if (why)
            *why = failure->end == FileEnd::Read
                       ? QStringLiteral("无法读取文件“%1”：%2").arg(native(from), causeOf(*failure, to, size))
                       : QStringLiteral("无法把文件“%1”复制到文件夹“%2”中：%3")
                             .arg(native(from), native(folderOf(to)), causeOf(*failure, to, size));
        for (const QString &m : made)
            QFile::remove(m);
        return false;
    };
    if (!copy(file, target))
        return false;
    const QStringList journals = withJournals ? journalFiles(file) : QStringList();
    for (const QString &journal : journals)
        if (!copy(journal, target + journal.mid(file.size())))
            return false;
    if (!journals.isEmpty())
        settleCopy(target);
    return true;
}

} // namespace

bool copyWithJournals(const QString &file, const QString &target, QString *why)
{
    return copyWithJournals(file, target, why, nullptr);
}

bool copyWithJournals(const QString &file, const QString &target, QString *why, const EngineLock &lock)
{
    return copyWithJournals(file, target, why, &lock);
}

bool keepInTempBackup(const QString &file, QString *copyPath, QString *why, const EngineLock *held)
{
    QString folder = findNoCase(gstrAppPath, QStringLiteral("tempbackup"));
    if (folder.isEmpty()) {
        folder = QStringLiteral("tempbackup");
        if (!QDir(gstrAppPath).mkpath(folder)) {
            if (why)
                *why = QStringLiteral("无法创建文件夹“%1”，文件“%2”没有被取代")
                           .arg(native(joinPath(gstrAppPath, folder)), native(file));
            return false;
        }
    }
    folder = joinPath(gstrAppPath, folder);
    const QString target = joinPath(folder, freeCopyName(folder, fileTitle(file)));
    QString cause;
    if (!copyWithJournals(file, target, &cause, held)) {
        if (why)
            *why = cause + QStringLiteral("，文件没有被取代");
        return false;
    }
    if (copyPath)
        *copyPath = target;
    return true;
}

bool putInPlace(const QString &built, const QString &target, QString *why, const QString &action, QString *kept)
{
    auto fail = [&](const QString &cause) {
        removeDatabaseFile(built);
        if (why)
            *why = cause;
        if (kept)
            kept->clear();
        return false;
    };
    if (kept)
        kept->clear();
    // Held from the copy kept in tempbackup until the new file is in place:
    // a commit of another program either lands before the copy (and is in
    // it) or waits, and then meets a moved file.
    std::optional<EngineLock> lock;
    if (QFileInfo::exists(target)) {
        // A copy of this program that opened the file since its door asked
        // is told as at the door, whether or not it is writing just now.
        if (const QString refusal = anotherCopyRefusal(action, {target}); !refusal.isEmpty())
            return fail(refusal);
        if (heldByAnotherProgram(target))
            return fail(QStringLiteral("文件“%1”正被其他程序使用，没有被取代").arg(native(target)));
        lock.emplace(target, EngineLock::Write, kReplaceWaitMs);
        if (!lock->failure().isEmpty())
            return fail(lock->failure());
        if (const QString refusal = anotherCopyRefusal(action, {target}); !refusal.isEmpty())
            return fail(refusal);
        QString cause, copy;
        if (!keepInTempBackup(target, &copy, &cause, &*lock))
            return fail(cause);
        if (kept)
            *kept = copy;
    }
    // The journals step aside under names of our own (a crash now leaves them
    // to removeLeftovers) and come back should the new file not get there.
    const QString aside = nameBeside(target, QStringLiteral("copying"));
    QStringList moved;
    auto moveBack = [&] {
        for (const QString &journal : moved)
            moveIntoPlace(aside + journal.mid(target.size()), journal, nullptr);
    };
    QString cause;
    for (const QString &journal : journalFiles(target)) {
        if (!moveIntoPlace(journal, aside + journal.mid(target.size()), &cause)) {
            moveBack();
            return fail(QStringLiteral("无法移开文件“%1”：%2").arg(native(journal), cause));
        }
        moved << journal;
    }
    if (!moveIntoPlace(built, target, &cause)) {
        moveBack();
        return fail(QStringLiteral("无法把新文件放到“%1”：%2").arg(native(target), cause));
    }
    // Their copies are in tempbackup; a journal without its file had nothing
    // to restore.
    for (const QString &journal : moved)
        QFile::remove(aside + journal.mid(target.size()));
    return true;
}

QString keptCopyText(const QString &kept)
{
    return kept.isEmpty() ? QString() : QStringLiteral("\n被取代的原文件已先保存在:") + native(kept);
}

bool buildNewDatabase(const QString &target, QString *why, QString *kept)
{
    removeLeftovers(folderOf(target));
    const QString building = nameBeside(target, QStringLiteral("building"));
    try {
        CreateDB builder;
        builder.CreateDatabase(building, false, false, QString());
    } catch (const DbError &e) {
        removeDatabaseFile(building);
        if (why) {
            // The user knows the file by the name chosen, not by the one it
            // is built under.
            QString message = e.message();
            *why = message.replace(native(building), native(target));
        }
        return false;
    }
    return putInPlace(building, target, why, QStringLiteral("用新文件代替它"), kept);
}

bool isBesideDatabase(const QString &fileName)
{
    if (isSetAsideJournal(fileName))
        return true;
    for (const char *s : kJournalSuffixes)
        if (fileName.endsWith(QLatin1String(s)))
            return true;
    return !madeBeside(fileName).target.isEmpty();
}

QStringList removeLeftovers(const QString &folder)
{
    // What the program builds beside a database ("building"), steps aside
    // or copies raw ("copying") and copies out of a moved file before the
    // copy has its name ("keeping"), under names nameBeside made; and their
    // journals. A user's file that only looks alike stays, and so does every
    // kept copy: it is a school's last copy.
    static const QStringList ourTags{QStringLiteral("building"), QStringLiteral("copying"), QStringLiteral("keeping")};
    const QDir dir(folder);
    QStringList kept;
    for (const QString &name : dir.entryList(QDir::Files | QDir::Hidden | QDir::System)) {
        QString leftover = name;
        for (const char *s : kJournalSuffixes)
            if (name.endsWith(QLatin1String(s)))
                leftover.chop(qsizetype(qstrlen(s)));
        const NameBeside made = madeBeside(leftover);
        if (made.target.isEmpty() || !ourTags.contains(made.tag))
            continue;
        const QString path = dir.filePath(name);
        const QString database = dir.filePath(leftover);
        // A database file built by the engine is whole pages; another size
        // is someone else's file. A raw copy cut short has any size.
        if (name == leftover && made.tag == QStringLiteral("building") && QFileInfo(path).size() % 512 != 0)
            continue;
        if (heldByAnotherProgram(database) || recentlyChanged(database) || recentlyChanged(path))
            continue;
        if (made.tag == QStringLiteral("keeping") && name == leftover) {
            // A kept copy whose naming was cut short takes the name it was
            // made for; one cut short while it was copied (readable by
            // others only once whole) may still hold most of the school,
            // and says so in its name. Where the name is taken it stays.
            QString target = dir.filePath(made.target);
            if (!QFileInfo(path).permissions().testFlag(QFileDevice::ReadOther)) {
                const QFileInfo info(target);
                target = dir.filePath(QStringLiteral("%1（可能不完整）.%2").arg(info.completeBaseName(), info.suffix()));
            }
            if (!QFileInfo::exists(target) && QFile::rename(path, target))
                kept << target;
            continue;
        }
        QFile::remove(path);
    }
    return kept;
}
