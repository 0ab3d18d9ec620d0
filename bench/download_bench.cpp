// A full 64 KB download at 115200 over a pseudo-terminal against the simulated chip, in real time on
// the real event loop: the programming step (512 frames of 128 bytes, family 0) against what it cannot
// do without (the simulated line's time for each frame and the chip's own delay), with the exact wire
// time of both directions and the whole download's fixed waits reported apart; and the host's CPU per
// frame and its turnaround (reply in, next frame out) as the chip's side sees it, the window shown. Run
// with QT_QPA_PLATFORM=offscreen or under Xvfb.
#include <fcntl.h>
#include <poll.h>
#include <termios.h>
#include <unistd.h>

#include <QApplication>
#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <thread>
#include <vector>

#include "bench_pty.h"
#include "platform/look.h"
#include "sim/sim_chip_lines.h"
#include "sim/sim_download.h"

namespace {
// What the turnaround cannot go below: the same pty round trip (9 bytes to the slave, 142 back) with a
// bare thread answering at once in place of the host, both sides blocked in poll as they are in the
// download. Median over n round trips, in ms.
double bare_turnaround_ms(int n) {
    sim::Pty_Pair pty;
    const int slave = ::open(pty.slave_path().c_str(), O_RDWR | O_NOCTTY);
    if (!pty.ok() || slave < 0) return -1;
    termios t{};
    tcgetattr(slave, &t);
    cfmakeraw(&t);
    tcsetattr(slave, TCSANOW, &t);
    auto read_n = [](int fd, std::size_t want) {
        std::uint8_t buf[512];
        std::size_t got = 0;
        while (got < want) {
            pollfd p{fd, POLLIN, 0};
            if (::poll(&p, 1, 1000) <= 0) return false;
            const ssize_t r = ::read(fd, buf, std::min(sizeof buf, want - got));
            if (r <= 0) return false;
            got += static_cast<std::size_t>(r);
        }
        return true;
    };
    std::thread echo([&] {
        const std::vector<std::uint8_t> frame(142, 0x5A);
        for (int i = 0; i < n; ++i) {
            if (!read_n(slave, 9)) return;
            if (::write(slave, frame.data(), frame.size()) != 142) return;
        }
    });
    const std::vector<std::uint8_t> reply(9, 0xA5);
    std::vector<double> times;
    for (int i = 0; i < n; ++i) {
        const double a = wall_ms();
        if (!pty.write_master(reply) || !read_n(pty.master_fd(), 142)) break;
        times.push_back(wall_ms() - a);
        std::this_thread::sleep_for(std::chrono::milliseconds(2));  // both sides asleep, as between frames
    }
    echo.join();
    ::close(slave);
    return times.empty() ? -1 : median(times);
}
}  // namespace

int main(int argc, char** argv) {
    if (!std::getenv("QT_QPA_PLATFORM") && !std::getenv("DISPLAY")) setenv("QT_QPA_PLATFORM", "offscreen", 1);
    QApplication app(argc, argv);
    platform::apply_window_look();
    const int runs = argc > 1 ? std::atoi(argv[1]) : 3;

    sim::Pty_Pair pair;
    Scratch_Window s;
    if (!start_on_pty(s, pair, "VRK36C516RD", "115200", "9600")) return 1;
    // Shown, as the user has it: the progress bar and the byte count repaint at every frame.
    s.w.form.show();
    auto& link = s.w.link;
    auto& d = s.w.download;
    // 64 KB of program in the image, as a loaded file leaves it.
    auto& AP = s.w.images.AP_buffer;
    for (int i = 0; i < 0x10000; ++i)
        AP.bytes[static_cast<std::size_t>(i)] = static_cast<std::uint8_t>(i * 7 + (i >> 8));
    AP.used_start = 0;
    AP.used_end = 0xFFFF;
    s.w.images.AP_file_loaded = true;

    sim::Chip_Model m;
    m.letter = 'A';
    m.ID_1 = 0xFF;
    m.handshake_length = 25;
    std::vector<double> wall, bound, cpu, whole, turn;
    double exact_wire = 0, line_time = 0, chip_time = 0;
    int frames = 0;
    for (int i = 0; i < runs; ++i) {
        sim::Download_Chip chip(m);
        chip.program_ms = 1;
        sim::Pty_Chip runner(pair, chip);
        runner.start();
        // The whole download once per run, for its fixed waits; then the programming step alone.
        const double d0 = wall_ms();
        d.comDownload_Click(0);
        const double d1 = wall_ms();
        if (std::equal(AP.bytes.begin(), AP.bytes.begin() + 0x10000, chip.flash.begin()) == false) {
            std::fprintf(stderr, "run %d: the flash differs\n", i);
            return 1;
        }
        whole.push_back(d1 - d0);
        runner.with_chip([](sim::Sim_Boot_Loader& c) { c.power_cycle(); });
        chip.faults.silent = false;
        link.stop_flag = false;
        link.MCU_connected = false;
        link.connect_MCU(0);
        if (!link.MCU_connected) {
            std::fprintf(stderr, "connect %d failed\n", i);
            return 1;
        }
        int before = 0;
        runner.with_chip([&](sim::Sim_Boot_Loader&) { before = chip.program_frames; });
        const auto t0 = runner.turnaround();
        const double w0 = wall_ms(), c0 = thread_cpu_ms();
        d.program_ok = false;
        d.program_MCU();
        const double w1 = wall_ms(), c1 = thread_cpu_ms();
        const auto t1 = runner.turnaround();
        runner.stop();
        if (!d.program_ok) {
            std::fprintf(stderr, "programming %d failed\n", i);
            return 1;
        }
        frames = chip.program_frames - before;
        // Per frame: 142 bytes to the chip, 9 back. The simulated chip answers after the frame's wire
        // time in whole milliseconds and its own delay; the pty adds no time for the answer.
        const double frame_wire = 142 * 10'000.0 / 115200, reply_wire = 9 * 10'000.0 / 115200;
        exact_wire = frames * (frame_wire + reply_wire);
        line_time = frames * static_cast<double>((142 * 10 * 1000 + 115200 - 1) / 115200);
        chip_time = frames * static_cast<double>(chip.program_ms);
        wall.push_back(w1 - w0);
        bound.push_back(line_time + chip_time);
        cpu.push_back(c1 - c0);
        turn.push_back((t1.total_ms - t0.total_ms) / std::max(1, t1.count - t0.count));
        d.comStop_Download_Click();
        pair.drain_master();
    }
    const double w = median(wall), b = median(bound);
    std::printf("programming step, 64 KB in %d frames at 115200, median of %d runs:\n", frames, runs);
    std::printf(
        "  wall %.0f ms; simulated line %.0f ms + chip %.0f ms = %.0f ms; host adds %.0f ms (%.2f %%)\n", w,
        line_time, chip_time, b, w - b, 100.0 * (w - b) / w);
    std::printf("  exact wire time both ways %.0f ms (the pty's answers take none)\n", exact_wire);
    std::printf("  host CPU %.1f ms in all, %.3f ms per frame\n", median(cpu), median(cpu) / frames);
    std::printf(
        "  per frame %.2f ms: host turnaround (the chip's last reply byte written to the next frame read "
        "on the chip's side, the pty both ways included) %.3f ms, the simulated chip's side %.2f ms\n",
        w / frames, median(turn), w / frames - median(turn));
    std::printf("  the same pty round trip with a bare thread answering in place of the host: %.3f ms\n",
                bare_turnaround_ms(512));
    std::printf(
        "whole download (connect, erase, programming, options, end): %.0f ms; its fixed waits: erase "
        "5 + 3 + 100 ms, 100 ms after programming, option try 5 + 3 ms, end of session up to 100 ms\n",
        median(whole));
    return 0;
}
