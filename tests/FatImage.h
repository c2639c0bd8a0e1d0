#pragma once

#include <QDir>
#include <QFileInfo>
#include <QProcess>
#include <QStandardPaths>
#include <QString>

// A small FAT file system, as on a USB stick, mounted through FUSE at a
// folder of the test's own: its names fold letter case, and it lends each
// name it is asked for a number of its own. Mounting needs the system's
// FUSE device, root and the FAT tools; where it cannot be had, why() says so
// and the test skips.
class FatImage {
public:
    explicit FatImage(const QString &mountPoint)
        : m_mountPoint(mountPoint), m_image(mountPoint + QStringLiteral(".img"))
    {
        const QString mkfs = QStandardPaths::findExecutable(QStringLiteral("mkfs.vfat"),
                                                            {QStringLiteral("/usr/sbin"), QStringLiteral("/sbin")});
        const QString fuse = QStandardPaths::findExecutable(QStringLiteral("fusefat"));
        if (mkfs.isEmpty() || fuse.isEmpty()) {
            m_why = QStringLiteral("mkfs.vfat or fusefat is not installed");
            return;
        }
        if (!QFileInfo::exists(QStringLiteral("/dev/fuse"))) {
            m_why = QStringLiteral("no /dev/fuse");
            return;
        }
        QDir().mkpath(mountPoint);
        if (QProcess::execute(mkfs, {QStringLiteral("-C"), m_image, QStringLiteral("8192")}) != 0) {
            m_why = QStringLiteral("mkfs.vfat failed");
            return;
        }
        QProcess mount;
        mount.start(fuse, {QStringLiteral("-o"), QStringLiteral("rw+"), m_image, mountPoint});
        if (!mount.waitForFinished(20000) || mount.exitCode() != 0) {
            m_why = QStringLiteral("fusefat could not mount: ") + QString::fromLocal8Bit(mount.readAllStandardError());
            return;
        }
        m_mounted = true;
    }
    ~FatImage()
    {
        if (m_mounted)
            QProcess::execute(QStringLiteral("fusermount"), {QStringLiteral("-u"), QStringLiteral("-z"), m_mountPoint});
    }
    FatImage(const FatImage &) = delete;
    FatImage &operator=(const FatImage &) = delete;

    bool mounted() const { return m_mounted; }
    QString why() const { return m_why; }
    QString file(const QString &name) const { return QDir(m_mountPoint).filePath(name); }

private:
    QString m_mountPoint;
    QString m_image;
    QString m_why;
    bool m_mounted = false;
};
