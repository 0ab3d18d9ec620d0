// Start-up time of the tool: from process start to the end of the window's load handler and to the
// first painted window. Run it a few times (under Xvfb or the offscreen platform) and take the median.
#include <time.h>
#include <unistd.h>

#include <QApplication>
#include <QTimer>
#include <chrono>
#include <cstdio>
#include <fstream>
#include <sstream>
#include <string>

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
}  // namespace

int main(int argc, char** argv) {
    QApplication qt(argc, argv);
    platform::apply_window_look();
    Scratch_Window scratch;
    app::Main_Window& window = scratch.w;
    window.load();
    double loaded = ms_since_process_start();
    window.form.on_first_paint = [&] {
        double painted = ms_since_process_start();
        std::printf(
            "end of Form_Load: %.0f ms after process start\nfirst paint: %.0f ms after process start\n",
            loaded, painted);
        QTimer::singleShot(0, [] { QApplication::quit(); });
    };
    window.form.show();
    QTimer::singleShot(10000, [] { QApplication::quit(); });
    return qt.exec();
}
