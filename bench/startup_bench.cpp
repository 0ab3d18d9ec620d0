// Start-up time of the tool against a minimal Qt Widgets window (one label, startup_minimal) on the
// same display: from process start to the end of the window's load handler, to the first paint event
// of the window, and to the end of that first paint pass (every visible control drawn). Without
// arguments it starts both alternately, 11 times each, and prints the medians and their ratios. Run
// it under Xvfb (or the offscreen platform). "--window" measures one start of the tool.
#include <unistd.h>

#include <QApplication>
#include <algorithm>
#include <cstdio>
#include <string>
#include <vector>

#include "bench_clock.h"
#include "platform/look.h"
#include "scratch_window.h"
#include "start_clock.h"

namespace {

int window(int argc, char** argv) {
    QApplication qt(argc, argv);
    platform::apply_window_look();
    Scratch_Window scratch;
    app::Main_Window& w = scratch.w;
    w.load();
    double loaded = ms_since_process_start();
    bool seen = false;
    w.form.on_first_paint = [&] {
        if (seen) return;
        seen = true;
        first_paint(loaded);
    };
    w.form.show();
    return qt.exec();
}

struct Start {
    double loaded = 0, first_paint = 0, painted = 0, cpu = 0;
};

// Runs the program once; false when it printed nothing.
bool run(const std::string& program, const char* args, Start& s) {
    FILE* p = popen(("'" + program + "' " + args + " 2>/dev/null").c_str(), "r");
    if (!p) return false;
    int n = std::fscanf(p, "%lf %lf %lf %lf", &s.loaded, &s.first_paint, &s.painted, &s.cpu);
    pclose(p);
    return n == 4;
}

}  // namespace

int main(int argc, char** argv) {
    std::string mode = argc > 1 ? argv[1] : "";
    if (mode == "--window") return window(argc, argv);

    char self[4096];
    ssize_t len = readlink("/proc/self/exe", self, sizeof self - 1);
    if (len <= 0) return 1;
    self[len] = 0;
    // The minimal window is a program of its own beside this one, linked with Qt Widgets alone.
    std::string minimal = self;
    minimal = minimal.substr(0, minimal.rfind('/') + 1) + "startup_minimal";
    const int runs = 11;
    std::vector<double> m_first, m_painted, m_cpu, loaded, first, painted, cpu;
    for (int i = 0; i < runs; ++i) {
        Start s;
        if (!run(minimal, "", s)) return 1;
        m_first.push_back(s.first_paint);
        m_painted.push_back(s.painted);
        m_cpu.push_back(s.cpu);
        if (!run(self, "--window", s)) return 1;
        loaded.push_back(s.loaded);
        first.push_back(s.first_paint);
        painted.push_back(s.painted);
        cpu.push_back(s.cpu);
    }
    std::printf("medians of %d starts each, taken alternately; ms after process start\n", runs);
    std::printf("%-34s %10s %12s %14s %12s\n", "", "load done", "first paint", "window drawn", "CPU used");
    std::printf("%-34s %10s %12.0f %14.0f %12.0f\n", "minimal Qt Widgets window (label)", "-",
                median(m_first), median(m_painted), median(m_cpu));
    std::printf("%-34s %10.0f %12.0f %14.0f %12.0f\n", "the tool", median(loaded), median(first),
                median(painted), median(cpu));
    std::printf("%-34s %10s %11.2fx %13.2fx %11.2fx\n", "ratio", "", median(first) / median(m_first),
                median(painted) / median(m_painted), median(cpu) / median(m_cpu));
    return 0;
}
