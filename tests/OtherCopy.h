#pragma once

// A second running copy of the program on a database file: a process of its
// own (the open_copy helper) that opens the file through the program's
// database layer and keeps it open until it ends or is killed. Each line
// given to run() is a statement it executes; the answer is "ok", or
// "refused " and the message it would show.

#include "ProcessRun.h"

#include <QProcess>
#include <QString>

#include <signal.h>

struct OtherCopy {
    QProcess process;
    OtherCopy(const QString &path, const QString &key)
    {
        process.start(QString::fromUtf8(OPEN_COPY), {path, key});
        EXPECT_TRUE(waitForOutput(process)) << process.readAllStandardError().toStdString();
        EXPECT_EQ(process.readLine(), QByteArray("open\n"));
    }
    ~OtherCopy() { end(); }
    OtherCopy(const OtherCopy &) = delete;
    OtherCopy &operator=(const OtherCopy &) = delete;
    QString run(const QString &sql)
    {
        process.write(sql.toUtf8() + '\n');
        if (!process.canReadLine())
            waitForOutput(process);
        return QString::fromUtf8(process.readLine()).trimmed();
    }
    // Closes the file and ends, as a user quitting the program.
    void end()
    {
        if (process.state() == QProcess::NotRunning)
            return;
        process.closeWriteChannel();
        waitToEnd(process);
    }
    void kill()
    {
        ::kill(pid_t(process.processId()), SIGKILL);
        waitToEnd(process);
    }
};
