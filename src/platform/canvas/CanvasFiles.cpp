#include "CanvasFiles.h"

#include "CanvasTypes.h"
#include "platform/files/FileBeside.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>

#include <cerrno>
#include <cstring>
#include <fcntl.h>
#include <unistd.h>

namespace {

// Why path cannot be written, as far as the disk tells; empty when it does not.
QString causeOnDisk(const QString &path)
{
    const QFileInfo info(path);
    const QFileInfo folder(info.absolutePath());
    if (path.trimmed().isEmpty())
        return QStringLiteral("没有给出文件名");
    if (!folder.exists())
        return QStringLiteral("文件夹“%1”不存在").arg(QDir::toNativeSeparators(folder.absoluteFilePath()));
    if (info.isDir())
        return QStringLiteral("这是一个文件夹");
    if ((info.exists() && !info.isWritable()) || !folder.isWritable())
        return QStringLiteral("没有写入权限");
    return QString();
}

QString failedMessage(const QString &path, const QString &cause)
{
    return QStringLiteral("无法写入文件“%1”：%2").arg(QDir::toNativeSeparators(path), cause);
}

} // namespace

QString fileWriteError(const QString &path, const QString &systemText, int systemCode)
{
    // The system's text is English: the log keeps it, the user reads the cause.
    if (!systemText.isEmpty())
        qCInfo(appLog, "%s: %s", qUtf8Printable(path), qUtf8Printable(systemText));
    QString cause = causeOnDisk(path);
    if (cause.isEmpty())
        cause = systemCode ? QStringLiteral("写入失败（%1）").arg(systemCause(systemCode)) : QStringLiteral("写入失败");
    return failedMessage(path, cause);
}

QString fileWriteFailure(const QString &path, const QString &writerCause)
{
    const QString cause = causeOnDisk(path);
    return failedMessage(path, cause.isEmpty() ? writerCause : cause);
}

OutputFile::OutputFile(const QString &path) : m_path(path), m_beside(path)
{
    if (path.trimmed().isEmpty())
        throw CanvasError(fileWriteError(path, QString()));
    const QFileInfo info(path);
    if (info.isDir())
        throw CanvasError(fileWriteError(path, QString(), EISDIR));
    // A file the user made read-only is not replaced behind its back.
    if (info.exists() && !info.isWritable())
        throw CanvasError(fileWriteError(path, QString(), EACCES));
    // A name of its own, made here: nothing that stands there is followed.
    const int fd = ::open(QFile::encodeName(m_beside.path()).constData(),
                          O_WRONLY | O_CREAT | O_EXCL | O_NOFOLLOW | O_CLOEXEC, 0666);
    if (fd < 0) {
        const int error = errno;
        throw CanvasError(fileWriteError(path, QString::fromLocal8Bit(std::strerror(error)), error));
    }
    if (!m_file.open(fd, QIODevice::WriteOnly, QFileDevice::AutoCloseHandle)) {
        ::close(fd);
        throw CanvasError(fileWriteError(path, m_file.errorString()));
    }
}

void OutputFile::write(const QByteArray &bytes)
{
    errno = 0;
    if (m_file.write(bytes) != bytes.size())
        throw CanvasError(fileWriteError(m_path, m_file.errorString(), errno));
}

void OutputFile::commit()
{
    errno = 0;
    // On the disk before its name takes the old file's place.
    if (!m_file.flush() || ::fsync(m_file.handle()) != 0) {
        const int error = errno;
        throw CanvasError(fileWriteError(m_path, m_file.errorString(), error));
    }
    m_file.close();
    QString cause;
    if (!m_beside.putInPlace(&cause))
        throw CanvasError(failedMessage(m_path, cause));
}
