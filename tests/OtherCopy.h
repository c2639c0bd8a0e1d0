#pragma once

// A second running copy of the program on a database file: a process of its
// own (the open_copy helper) that opens the file through the program's
// database layer and keeps it open until it ends or is killed. Each line
// given to run() is a statement it executes; the answer is "ok", or
// "refused " and the message it would show.

#include "ProcessRun.h"

#include "platform/db/Database.h"
#include "platform/db/DbError.h"

#include <QProcess>
#include <QProcessEnvironment>
#include <QString>

#include <signal.h>

struct OtherCopy {
    QProcess process;
    OtherCopy(const QString &path, const QString &key)
    {
        // Freed memory is overwritten there, so that a use of it after it
        // was freed (at the process's end, say) fails every time, not by chance.
        QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
        environment.insert(QStringLiteral("MALLOC_PERTURB_"), QStringLiteral("165"));
        process.setProcessEnvironment(environment);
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
    // Takes the file's write lock and keeps it until COMMIT is run, with db
    // waiting only briefly for it: the words of a write of db refused
    // meanwhile, as the user is told them.
    QString holdWriteLock(Database &db)
    {
        EXPECT_EQ(run(QStringLiteral("BEGIN IMMEDIATE")), QStringLiteral("ok"));
        db.setBusyTimeout(50);
        try {
            db.exec(QStringLiteral("DELETE FROM tHSR WHERE 0"));
            ADD_FAILURE() << "the other program's lock is not held";
        } catch (const DbError &e) {
            return e.message();
        }
        return QString();
    }
    // Ends with the file open, as the program does when it quits: the
    // process lets the file go at its exit, and ends cleanly.
    void end()
    {
        if (process.state() == QProcess::NotRunning)
            return;
        process.closeWriteChannel();
        waitToEnd(process);
        EXPECT_EQ(process.exitStatus(), QProcess::NormalExit) << process.readAllStandardError().toStdString();
        EXPECT_EQ(process.exitCode(), 0);
    }
    void kill()
    {
        ::kill(pid_t(process.processId()), SIGKILL);
        waitToEnd(process);
    }
};
