#include "CanvasFiles.h"

#include "CanvasTypes.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QTemporaryFile>
#include <cerrno>
#include <cstdio>
#include <cstring>

QString fileWriteError(const QString &path, const QString &systemText)
{
    const QFileInfo info(path);
    const QFileInfo folder(info.absolutePath());
    QString cause;
    if (path.trimmed().isEmpty())
        cause = QStringLiteral("没有给出文件名");
    else if (!folder.exists())
        cause = QStringLiteral("文件夹“%1”不存在").arg(QDir::toNativeSeparators(folder.absoluteFilePath()));
    else if (info.isDir())
        cause = QStringLiteral("这是一个文件夹");
    else if ((info.exists() && !info.isWritable()) || !folder.isWritable())
        cause = QStringLiteral("没有写入权限");
    else
        cause = QStringLiteral("写入失败");
    if (!systemText.isEmpty())
        cause += QStringLiteral("（%1）").arg(systemText);
    return QStringLiteral("无法写入文件“%1”：%2").arg(QDir::toNativeSeparators(path), cause);
}

OutputFile::OutputFile(const QString &path) : m_path(path), m_file(path)
{
    if (path.trimmed().isEmpty() || !m_file.open(QIODevice::WriteOnly))
        throw CanvasError(fileWriteError(path, m_file.errorString()));
}

void OutputFile::write(const QByteArray &bytes)
{
    if (m_file.write(bytes) != bytes.size())
        throw CanvasError(fileWriteError(m_path, m_file.errorString()));
}

void OutputFile::commit()
{
    if (!m_file.commit())
        throw CanvasError(fileWriteError(m_path, m_file.errorString()));
}

QString temporarySibling(const QString &target)
{
    const QFileInfo info(target);
    QTemporaryFile probe(QDir(info.absolutePath()).filePath(QStringLiteral(".%1.XXXXXX").arg(info.fileName())));
    probe.setAutoRemove(false);
    if (target.trimmed().isEmpty() || info.isDir() || !probe.open())
        throw CanvasError(fileWriteError(target, probe.errorString()));
    const QString name = probe.fileName();
    probe.close();
    return name;
}

void replaceWith(const QString &temporary, const QString &target)
{
    // The temporary name was made private to its owner; the output is an
    // ordinary file. rename(2) then replaces the target in one step.
    QFile::setPermissions(temporary, QFileDevice::ReadOwner | QFileDevice::WriteOwner | QFileDevice::ReadGroup
                                         | QFileDevice::ReadOther);
    if (std::rename(QFile::encodeName(temporary).constData(), QFile::encodeName(target).constData()) != 0) {
        const QString reason = QString::fromLocal8Bit(std::strerror(errno));
        QFile::remove(temporary);
        throw CanvasError(fileWriteError(target, reason));
    }
}
