#pragma once

#include <cstdlib>
#include <string>
#include <unistd.h>

// A report of a whole grade builds a few hundred MB of rows, texts and page
// items. In a freshly started process every 4 KiB of that faults in once,
// which on a virtual machine costs a quarter of a second on the largest
// reports; with transparent huge pages the heap faults in 2 MiB at a time.
// glibc reads that setting only when a process starts, so the process starts
// itself once more with it (before anything else has run). Where the setting
// is there already, or the program cannot find itself, it runs as it is.
inline void restartWithHugePageHeap(char *argv[])
{
    static const char kSetting[] = "glibc.malloc.hugetlb=1";
    const char *found = std::getenv("GLIBC_TUNABLES");
    const std::string before = found ? found : "";
    if (before.find("glibc.malloc.hugetlb") != std::string::npos)
        return;
    const std::string value = before.empty() ? std::string(kSetting) : before + ':' + kSetting;
    if (setenv("GLIBC_TUNABLES", value.c_str(), 1) != 0)
        return;
    execv("/proc/self/exe", argv);
    // Not restarted: go on as it was.
    if (found)
        setenv("GLIBC_TUNABLES", before.c_str(), 1);
    else
        unsetenv("GLIBC_TUNABLES");
}
