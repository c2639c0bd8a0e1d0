#pragma once

// Timing of the benchmarks: wall time beside processor time, since on a
// machine shared with builds the wall time of a run varies with the load,
// its processor time much less.

#include <QElapsedTimer>
#include <algorithm>
#include <cstdio>
#include <ctime>
#include <functional>
#include <vector>

inline double medianOf(std::vector<double> v)
{
    std::sort(v.begin(), v.end());
    const size_t n = v.size();
    if (n == 0)
        return 0;
    return n % 2 ? v[n / 2] : (v[n / 2 - 1] + v[n / 2]) / 2;
}

inline double timingMinimum(const std::vector<double> &v)
{
    return v.empty() ? 0 : *std::min_element(v.begin(), v.end());
}

inline double timingMaximum(const std::vector<double> &v)
{
    return v.empty() ? 0 : *std::max_element(v.begin(), v.end());
}

inline double msSince(const QElapsedTimer &t)
{
    return double(t.nsecsElapsed()) / 1e6;
}

// Processor time of the process so far, user and system.
inline double cpuMs()
{
    timespec ts{};
    clock_gettime(CLOCK_PROCESS_CPUTIME_ID, &ts);
    return double(ts.tv_sec) * 1e3 + double(ts.tv_nsec) / 1e6;
}

// The wall and processor times of the runs of one step.
struct Timing {
    std::vector<double> wall, cpu;

    void time(const std::function<void()> &f)
    {
        QElapsedTimer t;
        t.start();
        const double c = cpuMs();
        f();
        wall.push_back(msSince(t));
        cpu.push_back(cpuMs() - c);
    }

    void print(const char *what) const
    {
        std::printf("%-52s median %7.1f ms, min %7.1f, max %7.1f; cpu median %7.1f ms (%zu runs)\n", what,
                    medianOf(wall), timingMinimum(wall), timingMaximum(wall), medianOf(cpu), wall.size());
    }

    // This timing over another of the same runs, run by run (the median of
    // the ratios, so that a slow moment of the machine counts once).
    void printRatio(const char *what, const Timing &base) const
    {
        const std::vector<double> w = ratios(wall, base.wall);
        std::printf("%-52s median %5.2f, min %5.2f, max %5.2f; cpu median %5.2f\n", what, medianOf(w),
                    timingMinimum(w), timingMaximum(w), medianOf(ratios(cpu, base.cpu)));
    }

private:
    static std::vector<double> ratios(const std::vector<double> &a, const std::vector<double> &b)
    {
        std::vector<double> r;
        for (size_t i = 0; i < a.size() && i < b.size(); ++i)
            r.push_back(b[i] > 0 ? a[i] / b[i] : 0);
        return r;
    }
};
