#pragma once

#include "HugePages.h"

#include <algorithm>
#include <cstdlib>
#include <fstream>
#include <limits>
#include <string>
#include <sys/resource.h>

// What the process holds now, in bytes, as /proc/self/status tells it:
// resident (what a control group's limit counts), mapped (what ulimit -v
// counts) and its data (what ulimit -d counts).
struct MemoryHeld {
    double resident = 0;
    double mapped = 0;
    double data = 0;

    static MemoryHeld now(const std::string &status = "/proc/self/status")
    {
        MemoryHeld h;
        std::ifstream in(status);
        for (std::string line; std::getline(in, line);) {
            // "VmRSS:	   12345 kB"
            const auto colon = line.find(':');
            if (colon == std::string::npos)
                continue;
            const std::string key = line.substr(0, colon);
            double *into = key == "VmRSS" ? &h.resident : key == "VmSize" ? &h.mapped : key == "VmData" ? &h.data : nullptr;
            if (into)
                *into = std::strtod(line.c_str() + colon + 1, nullptr) * 1024;
        }
        return h;
    }
};

// The limits the system holds the process to, in bytes; 0 where there is none.
struct MemoryLimits {
    double usable = 0;  // the machine's memory, or a control group's limit
    double mapped = 0;  // RLIMIT_AS
    double data = 0;    // RLIMIT_DATA

    static MemoryLimits now()
    {
        MemoryLimits l;
        l.usable = usableMemoryBytes();
        const auto limit = [](int resource) {
            rlimit r{};
            if (getrlimit(resource, &r) != 0 || r.rlim_cur == RLIM_INFINITY)
                return 0.0;
            return double(r.rlim_cur);
        };
        l.mapped = limit(RLIMIT_AS);
        l.data = limit(RLIMIT_DATA);
        return l;
    }
};

// How many more bytes the process may take before the system refuses it
// (an allocation fails) or stops it (the kernel kills it in its control
// group): the least that any limit leaves over what it counts.
inline double memoryRoomBytes(const MemoryLimits &limits, const MemoryHeld &held)
{
    double room = std::numeric_limits<double>::infinity();
    const auto leaves = [&room](double limit, double counted) {
        if (limit > 0)
            room = std::min(room, std::max(0.0, limit - counted));
    };
    leaves(limits.usable, held.resident);
    leaves(limits.mapped, held.mapped);
    leaves(limits.data, held.data);
    return room;
}

inline double memoryRoomBytes()
{
    return memoryRoomBytes(MemoryLimits::now(), MemoryHeld::now());
}
