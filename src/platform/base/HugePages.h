#pragma once

#include <algorithm>
#include <atomic>
#include <chrono>
#include <cstdlib>
#include <fstream>
#include <string>
#include <system_error>
#include <thread>
#include <unistd.h>
#include <vector>
#if defined(__GLIBC__)
#include <malloc.h>
#endif

// The memory this process may use: the machine's, or less where a control
// group (a container, a service's slice) holds it to a limit, v2's
// memory.max or v1's memory.limit_in_bytes, on its own group or any above it.
inline double usableMemoryBytes(const std::string &procCgroup = "/proc/self/cgroup",
                                const std::string &cgroupRoot = "/sys/fs/cgroup")
{
    const long pages = sysconf(_SC_PHYS_PAGES), pageSize = sysconf(_SC_PAGESIZE);
    double usable = pages > 0 && pageSize > 0 ? double(pages) * double(pageSize) : 0;
    // The group's own limit and those of the groups above it, up to the mount's root.
    const auto limitIn = [&usable](const std::string &mount, std::string path, const char *file) {
        for (;;) {
            std::ifstream in(mount + path + "/" + file);
            std::string value;
            if (in >> value && value != "max") {
                char *end = nullptr;
                const double bytes = std::strtod(value.c_str(), &end);
                if (end && *end == 0 && bytes > 0 && (usable <= 0 || bytes < usable))
                    usable = bytes;
            }
            if (path.empty())
                break;
            path.resize(path.find_last_of('/'));
        }
    };
    std::ifstream groups(procCgroup);
    for (std::string line; std::getline(groups, line);) {
        // "0::/path" for v2, "4:memory:/path" (or "4:cpu,memory:/path") for v1.
        const auto first = line.find(':'), second = first == std::string::npos ? first : line.find(':', first + 1);
        if (second == std::string::npos)
            continue;
        const std::string controllers = line.substr(first + 1, second - first - 1);
        std::string path = line.substr(second + 1);
        // "" for the root, else "/a/b".
        while (!path.empty() && path.back() == '/')
            path.pop_back();
        if (!path.empty() && path.front() != '/')
            path = std::string(1, '/') + path;
        if (controllers.empty()) {
            limitIn(cgroupRoot, path, "memory.max");
            limitIn(cgroupRoot + "/unified", path, "memory.max");
        } else if (("," + controllers + ",").find(",memory,") != std::string::npos) {
            limitIn(cgroupRoot + "/memory", path, "memory.limit_in_bytes");
        }
    }
    return usable;
}

// A report of a whole grade builds a few hundred MB of rows, texts and page
// items, and Qt's PDF engine compresses every page through two fresh buffers
// of 10 MB. By default glibc maps each block over 128 KiB (a page's items,
// those buffers) on its own and gives it back to the kernel when it is freed,
// so every such block faults in anew; on a virtual machine a fresh page costs
// far more than filling it. Blocks below 32 MB come from the heap here
// instead, and up to 256 MB stay there free for the next report (a
// sixteenth of the memory the process may use, where that is less).
inline void keepLargeBlocksOnHeap()
{
#if defined(__GLIBC__)
    static const bool kept = [] {
        const double usable = usableMemoryBytes();
        const double kept = usable > 0 ? std::min(256.0 * (1 << 20), usable / 16) : 256.0 * (1 << 20);
        mallopt(M_MMAP_THRESHOLD, 32 << 20);
        mallopt(M_TRIM_THRESHOLD, int(std::max(kept, 32.0 * (1 << 20))));
        return true;
    }();
    (void)kept;
#endif
}

// Whether the heap a grade's report needs has been faulted in, and how many
// milliseconds that took (-1 until then; 0 where it does not run).
inline std::atomic<double> &heapWarmedAtMs()
{
    static std::atomic<double> at{-1};
    return at;
}

// A freshly started process pays the kernel for every page of the heap it
// touches for the first time: zeroing the couple of hundred MB a grade's
// report lays out costs a first report a third more than a later one, which
// finds them on the heap. When a report is about to be made (its dialog
// opens), a background thread faults that much of the heap in and gives it
// back to the allocator, where it stays (keepLargeBlocksOnHeap); a copy that
// never opens a report holds none of it. Once per process. The blocks are
// taken here, on the thread that makes the reports, so that they are its
// heap's; each is under the threshold that would map it on its own.
inline void warmHeapForReports()
{
    static std::atomic<bool> started{false};
    if (started.exchange(true))
        return;
    keepLargeBlocksOnHeap();
    constexpr size_t kBlock = 24 << 20;
    constexpr int kBlocks = 8;
    // Not where the process may use little memory (a small machine or a
    // container's limit), where the heap would push other work out.
    const bool roomy = usableMemoryBytes() >= 4.0 * (1 << 30);
#if defined(__GLIBC__)
    if (!roomy) {
        heapWarmedAtMs() = 0;
        return;
    }
    const auto begun = std::chrono::steady_clock::now();
    std::vector<char *> blocks;
    for (int i = 0; i < kBlocks; ++i)
        if (auto *b = static_cast<char *>(std::malloc(kBlock)))
            blocks.push_back(b);
    try {
        std::thread([blocks, begun] {
            for (char *b : blocks) {
                for (size_t at = 0; at < kBlock; at += 4096)
                    static_cast<volatile char *>(b)[at] = 0;
                std::free(b);
            }
            heapWarmedAtMs() = std::chrono::duration<double, std::milli>(std::chrono::steady_clock::now() - begun).count();
        }).detach();
    } catch (const std::system_error &) {
        // No thread to spare: the report faults its heap in as it goes.
        for (char *b : blocks)
            std::free(b);
        heapWarmedAtMs() = 0;
    }
#else
    (void)roomy;
    heapWarmedAtMs() = 0;
#endif
}

// In a freshly started process every 4 KiB of the heap faults in once, which
// on a virtual machine costs a quarter of a second on the largest reports;
// with transparent huge pages the heap faults in 2 MiB at a time. glibc reads
// that setting only when a process starts, so the process starts itself once
// more with it (before anything else has run). Where the setting is there
// already, or the program cannot find itself, it runs as it is. Either way
// large blocks then stay on the heap (keepLargeBlocksOnHeap).
inline void restartWithHugePageHeap(char *argv[])
{
    static const char kSetting[] = "glibc.malloc.hugetlb=1";
    const char *found = std::getenv("GLIBC_TUNABLES");
    const std::string before = found ? found : "";
    if (before.find("glibc.malloc.hugetlb") == std::string::npos) {
        const std::string value = before.empty() ? std::string(kSetting) : before + ':' + kSetting;
        if (setenv("GLIBC_TUNABLES", value.c_str(), 1) == 0) {
            execv("/proc/self/exe", argv);
            // Not restarted: go on as it was.
            if (found)
                setenv("GLIBC_TUNABLES", before.c_str(), 1);
            else
                unsetenv("GLIBC_TUNABLES");
        }
    }
    keepLargeBlocksOnHeap();
}
