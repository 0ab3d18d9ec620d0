// The terminal at the line's full rate: a peer on a pseudo-terminal sends text paced at 256000 baud
// (25600 characters a second) for 60 s (or the seconds given) while the window shows the terminal
// page in hex display. Reports, per second and in total, bytes sent, received and displayed, bytes
// lost, and the tool's CPU use. The peer runs in a child process so that only the tool is measured.
// Run under Xvfb or QT_QPA_PLATFORM=offscreen.
#include <signal.h>
#include <sys/resource.h>
#include <sys/wait.h>
#include <unistd.h>

#include <QApplication>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <thread>

#include "platform/look.h"
#include "scratch_window.h"
#include "sim/pty_pair.h"
#include "sim/sim_paced_peer.h"

namespace {
// User plus system time of this process over all its threads; the forked peer is not included.
double cpu_seconds() {
    rusage u{};
    getrusage(RUSAGE_SELF, &u);
    return u.ru_utime.tv_sec + u.ru_utime.tv_usec / 1e6 + u.ru_stime.tv_sec + u.ru_stime.tv_usec / 1e6;
}
}  // namespace

int main(int argc, char** argv) {
    const int seconds = argc > 1 ? std::atoi(argv[1]) : 60;
    const int baud = 256000;
    const bool text_display = argc > 2 && std::string(argv[2]) == "text";
    sim::Pty_Pair pty;
    if (!pty.ok()) {
        std::fprintf(stderr, "%s\n", pty.error().c_str());
        return 1;
    }
    std::vector<std::uint8_t> stream;
    // A character takes ten bits on the line, so 60 s at 256000 baud make 1536000 bytes.
    const std::size_t total = static_cast<std::size_t>(seconds) * baud / 10;
    for (std::size_t i = 0; stream.size() < total; ++i) {
        char line[64];
        int n = std::snprintf(line, sizeof line, "line %08zu: the quick brown fox\r\n", i);
        stream.insert(stream.end(), line, line + n);
    }
    // Each line has 36 bytes and the loop adds whole lines, so the last one is cut to meet the
    // total exactly.
    stream.resize(total);

    QApplication qt(argc, argv);
    platform::apply_window_look();
    Scratch_Window scratch;
    scratch.store.save(shell::app_title, "Ports", "COM1", pty.slave_path());
    app::Main_Window& w = scratch.w;
    w.load();
    w.form.show();
    auto& strip = w.form.get<platform::TabStrip>("TabStrip2");
    strip.user_click_tab(strip.tab_index("Debug_COM"));
    w.form.get<platform::ComboBox>("com_Debug_Baud").set_ListIndex(0);  // 256000
    if (text_display) w.form.get<platform::OptionButton>("optReceiveHex", 0).set_Value(true);
    w.terminal.imgNotOpen_Click(0);
    // The button offers to close the port once it is open; any other caption means the open
    // failed.
    if (w.form.get<platform::Control>("comOpenCOM", 0).Caption() != "关闭串口") {
        std::fprintf(stderr, "the terminal could not open its port\n");
        return 1;
    }

    // Forked after the port is open, so nothing is sent before the terminal listens. The child
    // inherits the stream and the master descriptor.
    pid_t child = fork();
    if (child == 0) {
        sim::Paced_Peer peer(pty.master_fd(), baud, false);
        peer.send(stream);
        peer.start();
        while (peer.queued() > 0) std::this_thread::sleep_for(std::chrono::milliseconds(20));
        std::this_thread::sleep_for(std::chrono::milliseconds(200));
        peer.stop();
        // Leaves without running destructors or exit handlers, which would tear down the child's
        // copy of the window and flush copied output buffers.
        _exit(0);
    }

    auto& rx = w.terminal.receiver;
    // Read after the set-up, so start-up and building the stream stay out of the totals.
    const double cpu0 = cpu_seconds();
    const auto t0 = std::chrono::steady_clock::now();
    auto elapsed = [&] {
        return std::chrono::duration<double>(std::chrono::steady_clock::now() - t0).count();
    };
    std::printf("  s   received/s  displayed/s  pending  cpu%%\n");
    std::int64_t last_rx = 0, last_shown = 0;
    double last_cpu = cpu0;
    // Up to three extra rows let late bytes arrive and be shown; the break below can come at row
    // seconds + 1 at the earliest.
    for (int s = 1; s <= seconds + 3; ++s) {
        // Each row is due s seconds after t0, not one second after the previous row, so delays do
        // not add up.
        w.sys.loop.wait_until([&] { return elapsed() >= s; });
        // Displayed is what was received less what still waits and what the ring dropped: 25600
        // received with 600 pending and none dropped give 25000.
        std::int64_t shown = rx.debug_receive_total - rx.pending() - rx.ring_dropped;
        double cpu = cpu_seconds();
        // The CPU difference counts as a percentage because a row spans about one second.
        std::printf("%3d  %11lld  %11lld  %7d  %4.1f\n", s,
                    static_cast<long long>(rx.debug_receive_total - last_rx),
                    static_cast<long long>(shown - last_shown), rx.pending(), 100.0 * (cpu - last_cpu));
        std::fflush(stdout);
        last_rx = rx.debug_receive_total;
        last_shown = shown;
        last_cpu = cpu;
        if (rx.debug_receive_total >= static_cast<std::int64_t>(total) && rx.ring_empty() && s > seconds)
            break;
    }
    const double wall = elapsed(), cpu = cpu_seconds() - cpu0;
    int status = 0;
    // Wall and CPU time are taken above, so waiting for the peer to end does not count.
    waitpid(child, &status, 0);
    std::int64_t shown = rx.debug_receive_total - rx.pending() - rx.ring_dropped;
    // Lost means dropped by the ring; bytes that never arrived show only as sent less received.
    std::printf("sent %zu, received %d, displayed %lld, lost %lld, in %.1f s: %.0f bytes/s displayed\n",
                total, rx.debug_receive_total, static_cast<long long>(shown),
                static_cast<long long>(rx.ring_dropped), wall, shown / wall);
    std::printf("CPU of the tool: %.1f s in %.1f s = %.1f %% of one core (%s display)\n", cpu, wall,
                100.0 * cpu / wall, text_display ? "text" : "hex");
    return 0;
}
