// The desktop's end requests: the first runs the end, and what arrives while
// it runs waits for it, save Ctrl+C pressed twice.
#include "platform/ui/EndRequests.h"

#include "ProcessRun.h"
#include "QtApp.h"

#include <QCoreApplication>
#include <QProcess>
#include <QProcessEnvironment>

#include <csignal>
#include <cstdio>
#include <gtest/gtest.h>
#include <sys/types.h>

// The program of the test below: waits for the end; the end receives the
// second signal while it runs, then reports what it stored and ends.
TEST(EndRequests, EndWithASecondSignalDuringIt)
{
    const int second = qEnvironmentVariableIntValue("TALLYRA_SECOND_SIGNAL");
    if (second == 0)
        GTEST_SKIP() << "run by EndRequests.ASecondSignalWaitsForTheEnd";
    qtApp();
    watchEndRequests([second] {
        std::raise(second);
        std::fputs("stored\n", stdout);
        std::fflush(stdout);
        QCoreApplication::exit(0);
    });
    std::fputs("waiting\n", stdout);
    std::fflush(stdout);
    EXPECT_EQ(QCoreApplication::exec(), 0);
}

TEST(EndRequests, ASecondSignalWaitsForTheEnd)
{
    qtApp();
    const struct {
        int first, second;
        bool ends; // the end finishes; otherwise the second signal ends the program
    } cases[] = {
        {SIGTERM, SIGHUP, true}, // a log-out
        {SIGTERM, SIGTERM, true}, {SIGHUP, SIGTERM, true}, {SIGINT, SIGTERM, true},
        {SIGTERM, SIGINT, true}, // one Ctrl+C while the desktop ends it
        {SIGINT, SIGINT, false},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(std::to_string(c.first) + " then " + std::to_string(c.second));
        QProcess child;
        QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
        env.insert(QStringLiteral("TALLYRA_SECOND_SIGNAL"), QString::number(c.second));
        env.insert(QStringLiteral("QT_QPA_PLATFORM"), QStringLiteral("offscreen"));
        env.remove(QStringLiteral("GTEST_TOTAL_SHARDS"));
        env.remove(QStringLiteral("GTEST_SHARD_INDEX"));
        child.setProcessEnvironment(env);
        child.start(QCoreApplication::applicationFilePath(),
                    {QStringLiteral("--gtest_filter=EndRequests.EndWithASecondSignalDuringIt")});
        ASSERT_TRUE(child.waitForStarted());
        QByteArray output;
        while (!output.contains("waiting\n") && waitForOutput(child))
            output += child.readAllStandardOutput();
        ASSERT_TRUE(output.contains("waiting\n")) << child.readAllStandardError().toStdString();
        ::kill(pid_t(child.processId()), c.first);
        ASSERT_TRUE(waitToEnd(child));
        output += child.readAllStandardOutput();
        if (c.ends) {
            EXPECT_EQ(child.exitStatus(), QProcess::NormalExit);
            EXPECT_EQ(child.exitCode(), 0) << child.readAllStandardError().toStdString();
            EXPECT_TRUE(output.contains("stored\n")) << output.toStdString();
        } else {
            EXPECT_EQ(child.exitStatus(), QProcess::CrashExit);
            EXPECT_FALSE(output.contains("stored\n")) << output.toStdString();
        }
    }
}
