#include "TestSupport.h"
#include "platform/base/HugePages.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <gtest/gtest.h>

namespace {

void writeText(const QString &path, const QByteArray &text)
{
    QDir().mkpath(QFileInfo(path).path());
    QFile f(path);
    ASSERT_TRUE(f.open(QIODevice::WriteOnly));
    f.write(text);
}

} // namespace

// A container's limit, on the process's own group or one above it, in
// either version of control groups, holds the memory the process may use
// below the machine's; no limit ("max", v1's huge number) leaves the
// machine's.
TEST(MemoryLimit, AControlGroupsLimitHoldsTheUsableMemory)
{
    const double machine = usableMemoryBytes("/nonexistent", "/nonexistent");
    ASSERT_GT(machine, 0);
    constexpr double MB = 1 << 20;
    struct Case {
        const char *what;
        const char *procCgroup;
        std::vector<std::pair<const char *, const char *>> files; // under the root
        double expected;                                          // 0: the machine's
    };
    const Case cases[] = {
        {"v2, own group", "0::/app.slice/tallyra\n", {{"app.slice/tallyra/memory.max", "536870912\n"}}, 512 * MB},
        {"v2, group above", "0::/app.slice/tallyra\n",
         {{"app.slice/memory.max", "268435456\n"}, {"app.slice/tallyra/memory.max", "max\n"}}, 256 * MB},
        {"v2, in a container's namespace", "0::/\n", {{"memory.max", "805306368\n"}}, 768 * MB},
        {"v2, no limit", "0::/user.slice\n", {{"user.slice/memory.max", "max\n"}}, 0},
        {"v1", "4:memory:/docker/abc\n2:cpu,cpuacct:/docker/abc\n",
         {{"memory/docker/abc/memory.limit_in_bytes", "402653184\n"}}, 384 * MB},
        {"v1 among others", "5:cpuset:/\n4:blkio,memory:/docker/abc\n",
         {{"memory/docker/memory.limit_in_bytes", "134217728\n"}}, 128 * MB},
        {"v1, no limit", "4:memory:/\n", {{"memory/memory.limit_in_bytes", "9223372036854771712\n"}}, 0},
        {"a limit over the machine's", "0::/\n", {{"memory.max", "1152921504606846976\n"}}, 0},
        {"unreadable", "0::/\n", {{"memory.max", "lots\n"}}, 0},
    };
    for (const Case &c : cases) {
        TempFolder folder;
        const QString root = folder.file(QStringLiteral("cgroup"));
        for (const auto &[file, text] : c.files)
            writeText(root + QLatin1Char('/') + QString::fromUtf8(file), text);
        const QString groups = folder.file(QStringLiteral("cgroup.txt"));
        writeText(groups, c.procCgroup);
        const double got = usableMemoryBytes(groups.toStdString(), root.toStdString());
        EXPECT_EQ(got, c.expected > 0 ? std::min(c.expected, machine) : machine) << c.what;
    }
}
