#include "CanvasFiles.h"

#include "CanvasTypes.h"
#include "platform/files/FileBeside.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>

#include <cerrno>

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

OutputFile::OutputFile(const QString &path) : m_path(path), m_file(path)
{
    errno = 0;
    if (path.trimmed().isEmpty() || !m_file.open(QIODevice::WriteOnly))
        throw CanvasError(fileWriteError(path, m_file.errorString(), errno));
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
    if (!m_file.commit())
        throw CanvasError(fileWriteError(m_path, m_file.errorString(), errno));
}
