#pragma once

#include <cstdlib>
#include <string>
#include <unistd.h>
#if defined(__GLIBC__)
#include <malloc.h>
#endif

// A report of a whole grade builds a few hundred MB of rows, texts and page
// items, and Qt's PDF engine compresses every page through two fresh buffers
// of 10 MB. By default glibc maps each block over 128 KiB (a page's items,
// those buffers) on its own and gives it back to the kernel when it is freed,
// so every such block faults in anew, 4 KiB at a time; on a virtual machine a
// fresh page costs far more than filling it. Blocks below 32 MB come from the
// heap here instead, and up to 64 MB stay there free for reuse, for the rest
// of the process.
inline void keepLargeBlocksOnHeap()
{
#if defined(__GLIBC__)
    static const bool kept = [] {
        mallopt(M_MMAP_THRESHOLD, 32 << 20);
        mallopt(M_TRIM_THRESHOLD, 64 << 20);
        return true;
    }();
    (void)kept;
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
