#pragma once
// The clocks of the start-up benchmark, shared by the tool's run and the minimal window.
#include <time.h>
#include <unistd.h>

#include <QApplication>
#include <QTimer>
#include <cstdio>
#include <fstream>
#include <sstream>
#include <string>

// Milliseconds since the process started, from the kernel's record of its start.
inline double ms_since_process_start() {
    std::ifstream stat("/proc/self/stat");
    std::string all((std::istreambuf_iterator<char>(stat)), std::istreambuf_iterator<char>());
    std::istringstream fields(all.substr(all.rfind(')') + 2));
    std::string f;
    for (int i = 3; i <= 22; ++i) fields >> f;  // field 22: start time in clock ticks after boot
    double start_s = std::stod(f) / static_cast<double>(sysconf(_SC_CLK_TCK));
    timespec now{};
    clock_gettime(CLOCK_BOOTTIME, &now);
    return (now.tv_sec + now.tv_nsec / 1e9 - start_s) * 1000.0;
}

// CPU time the process has used so far (all its threads), ms: less disturbed by a busy machine.
inline double cpu_ms() {
    timespec t{};
    clock_gettime(CLOCK_PROCESS_CPUTIME_ID, &t);
    return t.tv_sec * 1000.0 + t.tv_nsec / 1e6;
}

// Called from the first paint event of the top-level window; what it posts runs once the paint pass
// over the whole window has finished. Prints: load done, first paint, window drawn, CPU used.
inline void first_paint(double loaded) {
    double first = ms_since_process_start();
    QTimer::singleShot(0, [loaded, first] {
        std::printf("%.1f %.1f %.1f %.1f\n", loaded, first, ms_since_process_start(), cpu_ms());
        QApplication::quit();
    });
}
