#include "FilePlacing.h"
#include "Paths.h"

#include "db/CreateDB.h"
#include "db/Globals.h"
#include "db/ProgramKey.h"
#include "db/ScoreSchema.h"

#include <sqlite3.h>

#include <QDateTime>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QRegularExpression>

#include <QStorageInfo>

#include <vector>

#include <cerrno>
#include <csignal>
#include <fcntl.h>
#include <sys/stat.h>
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
            rc = sqlite3_exec(db, "SELECT count(*) FROM sqlite_master", nullptr, nullptr, nullptr);
        }
        sqlite3_close_v2(db);
        if (rc == SQLITE_OK)
            return;
    }
}

bool recentlyChanged(const QString &path)
{
    const QFileInfo info(path);
    return info.exists() && info.lastModified().msecsTo(QDateTime::currentDateTime()) < kLeftoverQuietMs;
}

// The cause of a failed write or open in the user's words; the space a full
// disk lacks is named from needed, the bytes the copy had to write.
QString writeFailure(int error, const QString &to, qint64 needed)
{
    switch (error) {
    case ENOSPC:
    case EDQUOT: {
        const qint64 free = QStorageInfo(folderOf(to)).bytesAvailable();
        const auto mb = [](qint64 bytes) { return QString::number(qMax<qint64>(0, bytes + (1 << 20) - 1) >> 20); };
        return QStringLiteral("%1：需要 %2 MB 的空间，只剩 %3 MB")
            .arg(error == ENOSPC ? QStringLiteral("磁盘已满") : QStringLiteral("超出了磁盘配额"), mb(needed),
                 mb(qMax<qint64>(free, 0)));
    }
    case EFBIG:
        return QStringLiteral("文件大小超出了系统允许的上限（需要写入 %1 MB）")
            .arg(QString::number((needed + (1 << 20) - 1) >> 20));
    case EROFS: return QStringLiteral("目标文件夹在只读的磁盘上，不能写入");
    case EACCES:
    case EPERM: return QStringLiteral("没有在目标文件夹中写入文件的权限");
    case EEXIST: return QStringLiteral("目标文件已存在");
    case ENOENT: return QStringLiteral("文件或文件夹不存在");
    case EIO: return QStringLiteral("读写磁盘时出错");
    default: return QStringLiteral("读写文件时出错（错误号 %1）").arg(error);
    }
}

} // namespace

bool copyFileBytes(const QString &from, const QString &to, QString *cause)
{
    const int in = ::open(QFile::encodeName(from).constData(), O_RDONLY | O_CLOEXEC);
    if (in < 0) {
        if (cause)
            *cause = writeFailure(errno, from, 0);
        return false;
    }
    struct stat info = {};
    ::fstat(in, &info);
    // The copy may be written: the engine plays a journal into it.
    const int out = ::open(QFile::encodeName(to).constData(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC,
                           (info.st_mode & 0777) | S_IRUSR | S_IWUSR);
    if (out < 0) {
        const int error = errno;
        ::close(in);
        if (cause)
            *cause = writeFailure(error, to, info.st_size);
        return false;
    }
    // A full disk or a size limit refuses the write; the signal of the
    // latter would end the program instead.
    struct sigaction ignore = {}, previous = {};
    ignore.sa_handler = SIG_IGN;
    ::sigaction(SIGXFSZ, &ignore, &previous);
    int error = 0;
    std::vector<char> buffer(1 << 20);
    for (;;) {
        const ssize_t got = ::read(in, buffer.data(), buffer.size());
        if (got < 0 && errno == EINTR)
            continue;
        if (got <= 0) {
            error = got < 0 ? errno : 0;
            break;
        }
        for (ssize_t done = 0; done < got && !error;) {
            const ssize_t put = ::write(out, buffer.data() + done, size_t(got - done));
            if (put < 0 && errno == EINTR)
                continue;
            if (put <= 0)
                error = put < 0 ? errno : ENOSPC;
            else
                done += put;
        }
        if (error)
            break;
    }
    if (::close(out) != 0 && !error)
        error = errno;
    ::close(in);
    ::sigaction(SIGXFSZ, &previous, nullptr);
    if (!error)
        return true;
    QFile::remove(to);
    if (cause)
        *cause = writeFailure(error, to, info.st_size);
    return false;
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

bool heldByAnotherProgram(const QString &path)
{
    const int fd = ::open(QFile::encodeName(path).constData(), O_RDONLY | O_CLOEXEC);
    if (fd < 0)
        return false;
    // The engine's lock bytes: pending, reserved and the shared range. Only
    // other processes' locks are reported.
    struct flock lock = {};
    lock.l_type = F_WRLCK;
    lock.l_whence = SEEK_SET;
    lock.l_start = 0x40000000;
    lock.l_len = 2 + 510;
    const bool held = ::fcntl(fd, F_GETLK, &lock) == 0 && lock.l_type != F_UNLCK;
    ::close(fd);
    return held;
}

bool copyWithJournals(const QString &file, const QString &target, QString *why)
{
    QStringList made;
    auto copy = [&](const QString &from, const QString &to) {
        QString cause;
        if (copyFileBytes(from, to, &cause)) {
            made << to;
            return true;
        }
        if (why)
            *why = QStringLiteral("无法把文件“%1”复制到“%2”：%3").arg(native(from), native(to), cause);
        for (const QString &m : made)
            QFile::remove(m);
        return false;
    };
    if (!copy(file, target))
        return false;
    const QStringList journals = journalFiles(file);
    for (const QString &journal : journals)
        if (!copy(journal, target + journal.mid(file.size())))
            return false;
    if (!journals.isEmpty())
        settleCopy(target);
    return true;
}

bool keepInTempBackup(const QString &file, QString *copyPath, QString *why)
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
    if (!copyWithJournals(file, target, &cause)) {
        if (why)
            *why = cause + QStringLiteral("，文件没有被取代");
        return false;
    }
    if (copyPath)
        *copyPath = target;
    return true;
}

bool putInPlace(const QString &built, const QString &target, QString *why)
{
    auto fail = [&](const QString &cause) {
        removeDatabaseFile(built);
        if (why)
            *why = cause;
        return false;
    };
    if (QFileInfo::exists(target)) {
        if (heldByAnotherProgram(target))
            return fail(QStringLiteral("文件“%1”正被其他程序使用，没有被取代").arg(native(target)));
        QString cause;
        if (!keepInTempBackup(target, nullptr, &cause))
            return fail(cause);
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
        return fail(QStringLiteral("无法把文件“%1”改名为“%2”：%3").arg(native(built), native(target), cause));
    }
    // Their copies are in tempbackup; a journal without its file had nothing
    // to restore.
    for (const QString &journal : moved)
        QFile::remove(aside + journal.mid(target.size()));
    return true;
}

bool buildNewDatabase(const QString &target, QString *why)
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
    return putInPlace(building, target, why);
}

void removeLeftovers(const QString &folder)
{
    // "<name>.building-<id>" and "<name>.copying-<id>", where <id> is what
    // nameBeside makes (a 64-bit number in base 36), and their journals.
    static const QRegularExpression ours(
        QStringLiteral("^(.+\\.(?:building|copying)-[0-9a-z]{1,13})(-journal|-wal|-shm)?$"));
    const QDir dir(folder);
    for (const QString &name : dir.entryList(QDir::Files | QDir::Hidden | QDir::System)) {
        const QRegularExpressionMatch m = ours.match(name);
        if (!m.hasMatch())
            continue;
        const QString path = dir.filePath(name);
        const QString database = dir.filePath(m.captured(1));
        // A database file built by the engine is whole pages; another size is
        // someone else's file. A restore's raw copy cut short has any size.
        const bool rawCopy = m.captured(1).contains(QStringLiteral(".copying-"));
        if (m.captured(2).isEmpty() && !rawCopy && QFileInfo(path).size() % 512 != 0)
            continue;
        if (heldByAnotherProgram(database) || recentlyChanged(database) || recentlyChanged(path))
            continue;
        QFile::remove(path);
    }
}
