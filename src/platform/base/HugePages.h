#pragma once

#include <atomic>
#include <chrono>
#include <cstdlib>
#include <string>
#include <system_error>
#include <thread>
#include <unistd.h>
#include <vector>
#if defined(__GLIBC__)
#include <malloc.h>
#endif

// A report of a whole grade builds a few hundred MB of rows, texts and page
// items, and Qt's PDF engine compresses every page through two fresh buffers
// of 10 MB. By default glibc maps each block over 128 KiB (a page's items,
// those buffers) on its own and gives it back to the kernel when it is freed,
// so every such block faults in anew, 4 KiB at a time; on a virtual machine a
// fresh page costs far more than filling it. Blocks below 32 MB come from the
// heap here instead, and up to 256 MB stay there free for reuse, for the rest
// of the process (the heap faulted in at start-up, warmHeapInBackground).
inline void keepLargeBlocksOnHeap()
{
#if defined(__GLIBC__)
    static const bool kept = [] {
        mallopt(M_MMAP_THRESHOLD, 32 << 20);
        mallopt(M_TRIM_THRESHOLD, 256 << 20);
        return true;
    }();
    (void)kept;
#endif
}

// Whether the heap a grade's report needs has been faulted in, and how many
// milliseconds after start-up began that ended (-1 until then; 0 where it
// does not run).
inline std::atomic<double> &heapWarmedAtMs()
{
    static std::atomic<double> at{-1};
    return at;
}

// A freshly started process pays the kernel for every page of the heap it
// touches for the first time: on a virtual machine zeroing the couple of
// hundred MB a grade's report lays out costs half a second, which the first
// report of a session paid and every later one found on the heap already.
// At start-up, while the user logs in, a background thread faults that much
// of the heap in and gives it back to the allocator, where it stays
// (keepLargeBlocksOnHeap). The blocks are taken here, on the main thread,
// so that they are the main heap's, the one the reports are laid out in;
// each is under the threshold that would map it on its own.
inline void warmHeapInBackground()
{
    constexpr size_t kBlock = 24 << 20;
    constexpr int kBlocks = 8;
    // Not on a machine with little memory, where the heap would push other work out.
    const long pages = sysconf(_SC_PHYS_PAGES), pageSize = sysconf(_SC_PAGESIZE);
    const bool roomy = pages > 0 && pageSize > 0 && double(pages) * double(pageSize) >= 4.0 * (1 << 30);
#if defined(__GLIBC__)
    if (!roomy) {
        heapWarmedAtMs() = 0;
        return;
    }
    const auto started = std::chrono::steady_clock::now();
    std::vector<char *> blocks;
    for (int i = 0; i < kBlocks; ++i)
        if (auto *b = static_cast<char *>(std::malloc(kBlock)))
            blocks.push_back(b);
    try {
        std::thread([blocks, started] {
            for (char *b : blocks) {
                for (size_t at = 0; at < kBlock; at += 4096)
                    static_cast<volatile char *>(b)[at] = 0;
                std::free(b);
            }
            heapWarmedAtMs() =
                std::chrono::duration<double, std::milli>(std::chrono::steady_clock::now() - started).count();
        }).detach();
    } catch (const std::system_error &) {
        // No thread to spare: the reports fault their heap in as they go.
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
// large blocks then stay on the heap (keepLargeBlocksOnHeap), and the heap
// is faulted in behind the start-up (warmHeapInBackground).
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
    warmHeapInBackground();
}
