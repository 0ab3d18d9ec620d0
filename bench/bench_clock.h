/*
 * Callers take two readings of one clock and subtract them; only the difference has meaning.
 */
#pragma once
// The clocks and the median the benchmarks share.
#include <time.h>

#include <algorithm>
#include <chrono>
#include <vector>

inline double thread_cpu_ms() {
    timespec t{};
    clock_gettime(CLOCK_THREAD_CPUTIME_ID, &t);
    return t.tv_sec * 1e3 + t.tv_nsec / 1e6;
}

inline double wall_ms() {
    return std::chrono::duration<double, std::milli>(std::chrono::steady_clock::now().time_since_epoch())
        .count();
}

inline double median(std::vector<double> v) {
    std::sort(v.begin(), v.end());
    // Needs at least one value; four values give index 2, the upper middle.
    return v[v.size() / 2];
}
