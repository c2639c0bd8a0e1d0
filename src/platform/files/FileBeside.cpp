#include "FileBeside.h"
#include "platform/base/AppError.h"

#include <QCryptographicHash>
#include <QFile>
#include <QFileInfo>
#include <QRandomGenerator>
#include <QRegularExpression>

#include <cerrno>
#include <cstdio>
#include <cstring>
#include <fcntl.h>
#include <unistd.h>

QString systemCause(int code)
{
    // The system's text is English here; the user reads the causes one can
    // meet in Chinese and the log keeps the system's words.
    qCInfo(appLog, "system error %d: %s", code, std::strerror(code));
    switch (code) {
    case ENOSPC:
    case EDQUOT: return QStringLiteral("磁盘已满");
    case EFBIG: return QStringLiteral("文件太大，超出了磁盘允许的文件大小");
    case EACCES:
    case EPERM: return QStringLiteral("没有写入权限");
    case EROFS: return QStringLiteral("磁盘是只读的");
    case ENOENT:
    case ENOTDIR: return QStringLiteral("文件夹不存在");
    case EBUSY:
    case ETXTBSY: return QStringLiteral("文件正被其他程序使用");
    case EIO: return QStringLiteral("磁盘读写出错");
    case ENAMETOOLONG: return QStringLiteral("文件名太长");
    case EXDEV: return QStringLiteral("不能跨磁盘移动文件");
    case EISDIR: return QStringLiteral("这是一个文件夹，不是文件");
    case ENOMEM: return QStringLiteral("内存不足");
    default: return QStringLiteral("系统错误（代码 %1）").arg(code);
    }
}

namespace {

// rename(2) that refuses to replace: where the file system cannot say so in
// one step, a hard link does it; where it has no hard links either (FAT,
// some network shares), the check before the rename leaves a moment open.
int renameKeeping(const QByteArray &from, const QByteArray &to)
{
#ifdef RENAME_NOREPLACE
    if (::renameat2(AT_FDCWD, from.constData(), AT_FDCWD, to.constData(), RENAME_NOREPLACE) == 0)
        return 0;
    if (errno != EINVAL && errno != ENOSYS && errno != ENOTSUP)
        return errno;
#endif
    if (::link(from.constData(), to.constData()) == 0) {
        ::unlink(from.constData());
        return 0;
    }
    if (errno == EEXIST)
        return errno;
    if (::access(to.constData(), F_OK) == 0)
        return EEXIST;
    return std::rename(from.constData(), to.constData()) == 0 ? 0 : errno;
}

} // namespace

namespace {

// The id's parts: a random number and its check, each in base 36 and of a
// fixed width.
constexpr int kRandomDigits = 8;
constexpr int kCheckDigits = 5;
constexpr quint64 kRandomRange = 2821109907456ULL; // 36^8
constexpr quint64 kCheckRange = 60466176ULL;       // 36^5

QString base36(quint64 value, int digits)
{
    return QString::number(value, 36).rightJustified(digits, QLatin1Char('0'));
}

QString idCheck(const QString &targetName, const QString &tag, const QString &random)
{
    const QString text = targetName + QLatin1Char('\n') + tag + QLatin1Char('\n') + random;
    const QByteArray hash = QCryptographicHash::hash(text.toUtf8(), QCryptographicHash::Sha256);
    quint64 value = 0;
    for (int i = 0; i < 8; ++i)
        value = value << 8 | quint8(hash[i]);
    return base36(value % kCheckRange, kCheckDigits);
}

} // namespace

QString nameBeside(const QString &target, const QString &tag)
{
    const QString targetName = QFileInfo(target).fileName();
    QString name;
    do {
        const QString random = base36(QRandomGenerator::global()->bounded(kRandomRange), kRandomDigits);
        name = target + QLatin1Char('.') + tag + QLatin1Char('-') + random + idCheck(targetName, tag, random);
    } while (QFileInfo::exists(name) || QFileInfo(name).isSymLink());
    return name;
}

NameBeside madeBeside(const QString &name)
{
    static const QRegularExpression made(
        QStringLiteral("^(.+)\\.([a-z]+)-([0-9a-z]{%1})([0-9a-z]{%2})$").arg(kRandomDigits).arg(kCheckDigits));
    const QRegularExpressionMatch m = made.match(name);
    if (!m.hasMatch() || idCheck(m.captured(1), m.captured(2), m.captured(3)) != m.captured(4))
        return {};
    return {m.captured(1), m.captured(2)};
}

void syncFolderOf(const QString &path)
{
    const QByteArray folder = QFile::encodeName(QFileInfo(path).absolutePath());
    const int fd = ::open(folder.constData(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
    if (fd < 0)
        return;
    ::fsync(fd);
    ::close(fd);
}

bool moveIntoPlace(const QString &built, const QString &target, QString *cause, AtTarget atTarget)
{
    const QByteArray from = QFile::encodeName(built);
    const QByteArray to = QFile::encodeName(target);
    // rename(2) replaces an existing target in one step.
    const int error = atTarget == AtTarget::Replace ? (std::rename(from.constData(), to.constData()) == 0 ? 0 : errno)
                                                    : renameKeeping(from, to);
    if (error == 0) {
        // The new name reaches the disk with the folder: a power cut after
        // "saved" must not bring the old file back.
        syncFolderOf(target);
        return true;
    }
    if (cause)
        *cause = error == EEXIST && atTarget == AtTarget::Keep ? QStringLiteral("文件已存在") : systemCause(error);
    return false;
}

FileBeside::FileBeside(const QString &target, const QString &tag)
    : m_target(target), m_path(nameBeside(target, tag))
{
}

FileBeside::~FileBeside()
{
    if (!m_placed)
        QFile::remove(m_path);
}

bool FileBeside::putInPlace(QString *cause, AtTarget atTarget)
{
    if (m_placed)
        return true;
    // What replaces a file takes its permissions.
    if (atTarget == AtTarget::Replace && QFileInfo::exists(m_target))
        QFile::setPermissions(m_path, QFile::permissions(m_target));
    m_placed = moveIntoPlace(m_path, m_target, cause, atTarget);
    return m_placed;
}
