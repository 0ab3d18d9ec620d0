// Runs the simulated boot loader on a pseudo-terminal and prints the slave's path, so that the tool
// can be tried without hardware: map COM1 to that path in the settings store's "Ports" section.
//
//   sim_chip_pty [--family N] [--letter X] [--id HEX] [--clock HZ] [--length L] [--version HEX]
//
// The defaults are a family-0 chip of letter A at 11.0592 MHz, as the model VRK36C516RD reports.
#include <csignal>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>
#include <thread>

#include "sim/pty_pair.h"
#include "sim/sim_boot_loader.h"
#include "sim/sim_chip_lines.h"
#include "sim/sim_download.h"

namespace {
volatile std::sig_atomic_t stop_requested = 0;
void on_signal(int) {
    stop_requested = 1;
}

void usage() {
    std::fprintf(stderr,
                 "usage: sim_chip_pty [--family N] [--letter X] [--id HEX] [--clock HZ] [--length L] "
                 "[--version HEX]\n");
}
}  // namespace

int main(int argc, char** argv) {
    sim::Chip_Model m;
    m.letter = 'A';
    m.handshake_length = 25;
    for (int i = 1; i < argc; ++i) {
        const std::string a = argv[i];
        if (i + 1 >= argc) {
            usage();
            return 2;
        }
        const char* v = argv[++i];
        if (a == "--family") {
            m.family = std::atoi(v);
        } else if (a == "--letter") {
            m.letter = static_cast<std::uint8_t>(v[0]);
        } else if (a == "--id") {
            const unsigned long id = std::strtoul(v, nullptr, 16);
            if (std::strlen(v) > 2) {
                m.ID_1 = static_cast<std::uint8_t>(id >> 8);
                m.ID_2 = static_cast<std::uint8_t>(id & 0xFF);
            } else {
                m.ID_1 = static_cast<std::uint8_t>(id);
            }
        } else if (a == "--clock") {
            m.clock_hz = std::atof(v);
        } else if (a == "--length") {
            m.handshake_length = std::atoi(v);
        } else if (a == "--version") {
            m.version = static_cast<std::uint8_t>(std::strtoul(v, nullptr, 16));
        } else {
            usage();
            return 2;
        }
    }
    sim::Pty_Pair pair;
    if (!pair.ok()) {
        std::fprintf(stderr, "sim_chip_pty: %s\n", pair.error().c_str());
        return 1;
    }
    // With the download side: erase, program, options and end of session; after the application
    // has started, the chip waits for the next sync a second later (the next chip of a repeat run).
    sim::Download_Chip chip(m);
    chip.power_cycle_after_ms = 1000;
    sim::Pty_Chip runner(pair, chip);
    std::signal(SIGINT, on_signal);
    std::signal(SIGTERM, on_signal);
    std::printf("%s\n", pair.slave_path().c_str());
    std::fflush(stdout);
    runner.start();
    while (!stop_requested) std::this_thread::sleep_for(std::chrono::milliseconds(100));
    runner.stop();
    runner.with_chip([](sim::Sim_Boot_Loader& c) {
        std::fprintf(stderr, "sim_chip_pty: %d sync answers, %d replies, rates:", c.syncs_answered,
                     c.replies_sent);
        for (long r : c.rate_changes) std::fprintf(stderr, " %ld", r);
        std::fprintf(stderr, "\n");
    });
    return 0;
}
