#pragma once

// A program a test starts (the office program, the PDF readers, another copy
// of the test) is waited for until it ends, so that a busy machine makes the
// test slower, never red. The bound lies far above any normal run: it only
// stops a program that hangs, which is then killed and named in a failure.

#include <QFile>
#include <QProcess>
#include <gtest/gtest.h>

#include <sys/types.h>

inline constexpr int kProcessBoundMs = 30 * 60 * 1000;

// Waits for the started process to end. False when it never started (a
// missing tool: the caller decides what that means) or did not end within
// the bound (killed, and the test fails saying so).
inline bool waitToEnd(QProcess &p, int boundMs = kProcessBoundMs)
{
    if (p.state() == QProcess::Starting && !p.waitForStarted(boundMs))
        return false;
    if (p.state() == QProcess::NotRunning)
        return p.error() != QProcess::FailedToStart;
    if (p.waitForFinished(boundMs))
        return true;
    if (p.state() == QProcess::NotRunning)
        return true;
    p.kill();
    p.waitForFinished(-1);
    ADD_FAILURE() << p.program().toStdString() << " did not end within " << boundMs / 60000 << " minutes";
    return false;
}

// Waits until the process has written more or ended, however long that takes
// within the bound; false when it ended or hung without writing.
inline bool waitForOutput(QProcess &p, int boundMs = kProcessBoundMs)
{
    return p.state() != QProcess::NotRunning && p.waitForReadyRead(boundMs);
}

// What a process has read so far, by the kernel's count (the reads of
// every file, as the engine reads pages); -1 once it is gone.
inline qint64 bytesRead(pid_t pid)
{
    QFile io(QStringLiteral("/proc/%1/io").arg(pid));
    if (!io.open(QIODevice::ReadOnly))
        return -1;
    for (const QByteArray &line : io.readAll().split('\n')) {
        if (line.startsWith("rchar:"))
            return line.mid(6).trimmed().toLongLong();
    }
    return -1;
}
