// The serial link over a pseudo-terminal against the simulated chip, in real time on the real event
// loop: the whole connect (2400 to 115200, family 0) against what it cannot do without (the wire
// time of its bytes at their rates, the host's fixed waits, the chip's own delays), and the host's
// cost of one command exchange at 115200. Run with QT_QPA_PLATFORM=offscreen or under Xvfb.

#include <QApplication>
#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <vector>

#include "bench_pty.h"
#include "link/baud.h"
#include "sim/sim_boot_loader.h"
#include "sim/sim_chip_lines.h"

namespace {
double wire_ms(const std::map<long, std::size_t>& bytes) {
    double ms = 0;
    for (auto [rate, n] : bytes)
        if (rate > 0) ms += n * 10'000.0 / static_cast<double>(rate);
    return ms;
}
}  // namespace

int main(int argc, char** argv) {
    if (!std::getenv("QT_QPA_PLATFORM") && !std::getenv("DISPLAY")) setenv("QT_QPA_PLATFORM", "offscreen", 1);
    QApplication app(argc, argv);
    const int connects = argc > 1 ? std::atoi(argv[1]) : 7;
    const int exchanges = argc > 2 ? std::atoi(argv[2]) : 500;

    sim::Pty_Pair pair;
    Scratch_Window s;
    if (!start_on_pty(s, pair, "VRK36C516RD", "115200", "2400")) return 1;
    auto& link = s.w.link;

    sim::Chip_Model m;
    m.letter = 'A';
    m.handshake_length = 25;
    std::vector<double> wall, bound, cpu;
    for (int i = 0; i < connects; ++i) {
        sim::Sim_Boot_Loader chip(m);
        sim::Pty_Chip runner(pair, chip);
        runner.start();
        link.stop_flag = false;
        const double w0 = wall_ms(), c0 = thread_cpu_ms();
        link.connect_MCU(0);
        const double w1 = wall_ms(), c1 = thread_cpu_ms();
        runner.stop();
        if (!link.MCU_connected) {
            std::fprintf(stderr, "connect %d failed\n", i);
            return 1;
        }
        // What the connect cannot do without, on its critical path: one sync (2 bytes) and every
        // frame of the host at its rate, every reply of the chip at its rate, the chip's own delays,
        // and the host's waits that nothing overlaps (150 + 5 ms before each test; the pause after a
        // frame runs while the chip works and is not counted).
        int tests = 0, sets = 0, others = 0;
        for (const auto& c : chip.commands) {
            tests += c.command == 0x8F;
            sets += c.command == 0x8E;
            others += c.command == 0x80;
        }
        const double byte_2400 = 10'000.0 / 2400, byte_115200 = 10'000.0 / 115200;
        const double host_wire = (2 + 14.0 * tests + 13.0 * sets) * byte_2400 + 12.0 * others * byte_115200;
        const double chip_wire = wire_ms(chip.bytes_to_host);
        const double fixed = tests * 155.0;
        wall.push_back(w1 - w0);
        cpu.push_back(c1 - c0);
        bound.push_back(host_wire + chip_wire + fixed + static_cast<double>(chip.chip_delay_ms));
        if (i == 0)
            std::printf(
                "connect: %d test, %d switch, %d command-80 frames; wire %.1f ms host to chip, %.1f ms chip "
                "to "
                "host; chip's delays %lld ms; host's unshared waits %.0f ms\n",
                tests, sets, others, host_wire, chip_wire, static_cast<long long>(chip.chip_delay_ms), fixed);
        bool still = false;
        link.close_COM_port_retry(still);
        link.MCU_connected = false;
        pair.drain_master();
    }
    std::printf(
        "whole connect, median of %d: %.0f ms wall (lower bound %.0f ms, overhead %.0f ms), host CPU %.1f "
        "ms\n",
        connects, median(wall), median(bound), median(wall) - median(bound), median(cpu));

    // One command exchange at 115200 with a chip that answers at once.
    m.answer_delay_ms = 0;
    sim::Sim_Boot_Loader chip(m);
    sim::Pty_Chip runner(pair, chip);
    runner.start();
    link.stop_flag = false;
    link.connect_MCU(0);
    if (!link.MCU_connected) {
        std::fprintf(stderr, "connect for the exchanges failed\n");
        return 1;
    }
    int answered = 0;
    const double w0 = wall_ms(), c0 = thread_cpu_ms();
    for (int i = 0; i < exchanges; ++i) {
        link.send_command_frame(0x80, 200, 0);
        if (link.wait_reply(link.Timer7, 200)) ++answered;
    }
    const double w1 = wall_ms(), c1 = thread_cpu_ms();
    runner.stop();
    std::printf(
        "command exchange at 115200 (12 + 8 bytes, %.2f ms on the wire), %d of %d answered: %.2f ms wall, "
        "%.3f ms host CPU each\n",
        20 * 10'000.0 / 115200, answered, exchanges, (w1 - w0) / exchanges, (c1 - c0) / exchanges);
    bool still = false;
    link.close_COM_port_retry(still);
    return 0;
}
