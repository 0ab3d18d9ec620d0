// Start-up time of the tool against a minimal Qt Widgets window (one label) on the same display:
// from process start to the end of the window's load handler, to the first paint event of the
// window, and to the end of that first paint pass (every visible control drawn). Without arguments it starts
// itself alternately in both modes, 11 times each, and prints the medians and their ratio. Run it under Xvfb
// (or the offscreen platform). "--window" or "--minimal" measures one start.
#include <time.h>
#include <unistd.h>

#include <QApplication>
#include <QLabel>
#include <QTimer>
#include <algorithm>
#include <cstdio>
#include <fstream>
#include <sstream>
#include <string>
#include <vector>

#include "platform/look.h"
#include "scratch_window.h"

namespace {
// Milliseconds since the process started, from the kernel's record of its start.
double ms_since_process_start() {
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
double cpu_ms() {
    timespec t{};
    clock_gettime(CLOCK_PROCESS_CPUTIME_ID, &t);
    return t.tv_sec * 1000.0 + t.tv_nsec / 1e6;
}

// Called from the first paint event of the top-level window; what it posts runs once the paint pass
// over the whole window has finished.
void first_paint(double loaded) {
    double first = ms_since_process_start();
    QTimer::singleShot(0, [loaded, first] {
        std::printf("%.1f %.1f %.1f %.1f\n", loaded, first, ms_since_process_start(), cpu_ms());
        QApplication::quit();
    });
}

struct First_Paint : QObject {
    bool seen = false;
    bool eventFilter(QObject*, QEvent* e) override {
        if (e->type() == QEvent::Paint && !seen) {
            seen = true;
            first_paint(0);
        }
        return false;
    }
};

int minimal(int argc, char** argv) {
    QApplication qt(argc, argv);
    QLabel label(QStringLiteral("Hello"));
    First_Paint watch;
    label.installEventFilter(&watch);
    label.show();
    return qt.exec();
}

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

// Runs this program once in the given mode; false when it printed nothing.
bool run(const std::string& self, const char* mode, Start& s) {
    FILE* p = popen(("'" + self + "' " + mode + " 2>/dev/null").c_str(), "r");
    if (!p) return false;
    int n = std::fscanf(p, "%lf %lf %lf %lf", &s.loaded, &s.first_paint, &s.painted, &s.cpu);
    pclose(p);
    return n == 4;
}

double median(std::vector<double> v) {
    std::sort(v.begin(), v.end());
    return v[v.size() / 2];
}
}  // namespace

int main(int argc, char** argv) {
    std::string mode = argc > 1 ? argv[1] : "";
    if (mode == "--minimal") return minimal(argc, argv);
    if (mode == "--window") return window(argc, argv);

    char self[4096];
    ssize_t len = readlink("/proc/self/exe", self, sizeof self - 1);
    if (len <= 0) return 1;
    self[len] = 0;
    const int runs = 11;
    std::vector<double> m_first, m_painted, m_cpu, loaded, first, painted, cpu;
    for (int i = 0; i < runs; ++i) {
        Start s;
        if (!run(self, "--minimal", s)) return 1;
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
