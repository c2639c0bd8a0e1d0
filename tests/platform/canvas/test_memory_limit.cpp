#include "CanvasTestSupport.h"
#include "TestSupport.h"
#include "platform/base/HugePages.h"
#include "platform/base/MemoryRoom.h"
#include "platform/base/PaintingThreads.h"
#include "platform/canvas/OutputMemory.h"
#include "platform/canvas/PageCheck.h"
#include "platform/canvas/PageExporter.h"
#include "platform/canvas/PaintedExporters.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QImage>
#include <QPageLayout>
#include <gtest/gtest.h>

#include <cstdio>
#include <cstdlib>
#include <limits>
#include <sys/resource.h>
#include <unistd.h>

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

// What the process may still take is the least that any of the system's
// limits leaves: a control group's counts what is resident, ulimit -v what
// is mapped, ulimit -d the data; a limit below what is held leaves nothing.
TEST(MemoryLimit, TheRoomLeftIsTheLeastAnyLimitLeaves)
{
    constexpr double MB = 1 << 20;
    struct Case {
        const char *what;
        MemoryLimits limits;
        MemoryHeld held;
        double room;
    };
    const double none = std::numeric_limits<double>::infinity();
    const Case cases[] = {
        {"no limit at all", {0, 0, 0}, {100 * MB, 900 * MB, 300 * MB}, none},
        {"a control group's 150 MB", {150 * MB, 0, 0}, {100 * MB, 900 * MB, 300 * MB}, 50 * MB},
        {"ulimit -v under the group's", {150 * MB, 1000 * MB, 0}, {100 * MB, 990 * MB, 300 * MB}, 10 * MB},
        {"ulimit -d", {0, 0, 320 * MB}, {100 * MB, 900 * MB, 300 * MB}, 20 * MB},
        {"held past a limit", {150 * MB, 0, 0}, {200 * MB, 900 * MB, 300 * MB}, 0},
    };
    for (const Case &c : cases)
        EXPECT_EQ(memoryRoomBytes(c.limits, c.held), c.room) << c.what;

    // This process, as the system tells it.
    const MemoryHeld now = MemoryHeld::now();
    EXPECT_GT(now.resident, 0);
    EXPECT_GE(now.mapped, now.resident);
}

// An output that will not fit is refused in the user's words, naming what
// it needs and what is left; one that fits is not.
TEST(MemoryLimit, AnOutputTooLargeForTheRoomIsRefusedInWords)
{
    constexpr double MB = 1 << 20;
    EXPECT_NO_THROW(checkMemoryRoom(100 * MB, 4096 * MB));
    EXPECT_NO_THROW(checkMemoryRoom(100 * MB, std::numeric_limits<double>::infinity()));
    for (const double room : {0.0, 60 * MB, 100 * MB}) {
        try {
            checkMemoryRoom(100 * MB, room);
            ADD_FAILURE() << "not refused with " << room / MB << " MB left";
        } catch (const CanvasError &e) {
            const QString told = e.message();
            EXPECT_TRUE(told.startsWith(QStringLiteral("内存不够"))) << told.toStdString();
            EXPECT_TRUE(told.contains(QStringLiteral("MB内存，程序现在只能再用%1MB").arg(room / MB)))
                << told.toStdString();
        }
    }
}

namespace {

// A grade's sheet in small: rows of a dozen texts with their rules.
CanvasPages rowsOfTexts(int pages, int rowsPerPage)
{
    CanvasPages out;
    out.caption = QStringLiteral("成绩");
    out.pageSize = QSizeF(11906, 16838);
    out.printArea = QRectF(850, 850, 10206, 15138);
    for (int p = 0; p < pages; ++p) {
        CanvasPage &page = out.pages.emplace_back();
        for (int r = 0; r < rowsPerPage; ++r)
            for (int c = 0; c < 12; ++c) {
                PageItem &t = page.items.emplace_back();
                t.rect = QRectF(900 + c * 800, 900 + r * 300, 800, 300);
                t.text = c == 0 ? QStringLiteral("学生%1").arg(p * rowsPerPage + r) : QString::number(60 + (r * c) % 40);
                t.font.Name = QStringLiteral("宋体");
                t.font.Size = 9;
                PageItem &l = page.items.emplace_back();
                l.kind = PageItemKind::Line;
                l.line = QLineF(900 + c * 800, 900 + r * 300, 900 + c * 800 + 800, 900 + r * 300);
            }
    }
    return out;
}

} // namespace

namespace {

// Holds the process to what it has mapped now and `megabytes` more.
void holdToMappedPlus(double megabytes)
{
    rlimit r{};
    r.rlim_cur = r.rlim_max = rlim_t(MemoryHeld::now().mapped + megabytes * (1 << 20));
    setrlimit(RLIMIT_AS, &r);
}

} // namespace

// Under ulimit -v a grade's workbook is refused in words before it is
// written, not ended by an allocation that fails halfway: the child process
// holds itself to a little more than it has mapped.
TEST(MemoryLimitDeathTest, AWorkbookBeyondUlimitIsRefusedInWords)
{
    TempFolder folder;
    const QString file = folder.file(QStringLiteral("成绩.xlsx"));
    const CanvasPages pages = rowsOfTexts(300, 50);
    EXPECT_EXIT(
        {
            holdToMappedPlus(48.0);
            try {
                exportPages(pages, CanvasFormat::Xlsx, file);
                std::fprintf(stderr, "written\n");
                std::_Exit(1);
            } catch (const CanvasError &e) {
                const bool inWords = e.message().startsWith(QStringLiteral("内存不够"));
                std::fprintf(stderr, "%s\n", e.message().toUtf8().constData());
                std::_Exit(inWords && !QFileInfo::exists(file) ? 0 : 2);
            } catch (const std::exception &e) {
                std::fprintf(stderr, "%s\n", e.what());
                std::_Exit(3);
            }
        },
        ::testing::ExitedWithCode(0), "内存不够");
}

// A PDF whose writing runs out of memory under ulimit -v fails with an
// exception its caller tells the user of, and writes nothing: the painter
// left active by the failure must not write again as it is destroyed,
// throwing out of its destructor and ending the program.
TEST(MemoryLimitDeathTest, APdfThatRunsOutOfMemoryFailsWithoutEndingTheProgram)
{
    TempFolder folder;
    const QString file = folder.file(QStringLiteral("成绩.pdf"));
    const CanvasPages pages = rowsOfTexts(300, 50);
    EXPECT_EXIT(
        {
            holdToMappedPlus(24.0);
            try {
                writePdfPages(pages, 0, pages.count() - 1, sheetLayout(pages.pageSize), 1200, QString(), file);
                std::fprintf(stderr, "written\n");
                std::_Exit(1);
            } catch (const std::bad_alloc &) {
                std::fprintf(stderr, "failed: out of memory\n");
                std::_Exit(QFileInfo::exists(file) ? 2 : 0);
            } catch (const std::exception &e) {
                std::fprintf(stderr, "failed: %s\n", e.what());
                std::_Exit(QFileInfo::exists(file) ? 2 : 0);
            }
        },
        ::testing::ExitedWithCode(0), "failed");
}

// Under ulimit -v the system may give the page check fewer threads than it
// asks for, or none: the check runs on those it gets (or on the caller's
// alone) and finds the same fault as with all of them. A fresh process, so that
// no earlier check has made the threads already.
TEST(MemoryLimitDeathTest, ThePageCheckRunsOnTheThreadsTheSystemGives)
{
    GTEST_FLAG_SET(death_test_style, "threadsafe");
    canvasApp();
    const CanvasPages pages = rowsOfTexts(16, 10);
    // The faces measured before the limit, on too few pages to share: the
    // limit is for the threads. The earliest fault is on the first page.
    const std::string first = pagecheck::checkPages(rowsOfTexts(2, 10)).fault;
    ASSERT_NE(first, "");
    EXPECT_EXIT(
        {
            // Less than one thread's stack more.
            holdToMappedPlus(4.0);
            const pagecheck::PageVerdict v = pagecheck::checkPages(pages);
            std::fprintf(stderr, "checked\n");
            std::_Exit(v.fault == first ? 0 : 1);
        },
        ::testing::ExitedWithCode(0), "checked");
}

// Under ulimit -v a large picture is still scaled: Qt shares the work
// among its pool's threads and waits for them, and a thread the system
// refused was waited for for ever. The alarm ends a child that hangs.
TEST(MemoryLimitDeathTest, APictureIsPaintedUnderALimitWithoutHanging)
{
    GTEST_FLAG_SET(death_test_style, "threadsafe");
    canvasApp();
    EXPECT_EXIT(
        {
            spareThePaintingThreads();
            QImage big(3000, 3000, QImage::Format_ARGB32);
            big.fill(Qt::darkGreen);
            // The scaled picture's room, and less than three default stacks.
            holdToMappedPlus(48.0);
            alarm(20);
            const QImage scaled = big.scaled(1000, 1000, Qt::IgnoreAspectRatio, Qt::SmoothTransformation);
            std::fprintf(stderr, "scaled\n");
            std::_Exit(scaled.pixelColor(500, 500) == QColor(Qt::darkGreen) ? 0 : 1);
        },
        ::testing::ExitedWithCode(0), "scaled");
}
