// Runs the simulated boot loader on a pseudo-terminal and prints the slave's path, so that the tool
// can be tried without hardware: map COM1 to that path in the settings store's "Ports" section.
//
//   sim_chip_pty [--family N] [--letter X] [--id HEX] [--clock HZ] [--length L] [--version HEX]
//                [--link PATH] [--flash-out FILE]
//
// The defaults are a family-0 chip of letter A at 11.0592 MHz, as the model VRK36C516RD reports.
// --link makes PATH a symbolic link to the slave, so that the tool's port entry can name the same
// path from run to run; --flash-out writes the chip's whole flash (0x12000 bytes) to FILE after
// every session that ends by starting the application.
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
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
                 "[--version HEX] [--link PATH] [--flash-out FILE]\n");
}

// The flash written whole through a temporary file, so that a reader never sees half of it.
bool write_flash(const std::string& path, const sim::Bytes& flash) {
    const std::string tmp = path + ".tmp";
    std::FILE* f = std::fopen(tmp.c_str(), "wb");
    if (!f) return false;
    const bool ok = std::fwrite(flash.data(), 1, flash.size(), f) == flash.size();
    if (std::fclose(f) != 0 || !ok || std::rename(tmp.c_str(), path.c_str()) != 0) {
        std::remove(tmp.c_str());
        return false;
    }
    return true;
}

}  // namespace

int main(int argc, char** argv) {
    sim::Chip_Model m;
    std::string link_path, flash_path;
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
        } else if (a == "--link") {
            link_path = v;
        } else if (a == "--flash-out") {
            flash_path = v;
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
    if (!link_path.empty()) {
        // Only a link is replaced: a file or a device of that name stays.
        struct stat st {};
        if (lstat(link_path.c_str(), &st) == 0 && !S_ISLNK(st.st_mode)) {
            std::fprintf(stderr, "sim_chip_pty: %s exists and is not a symbolic link\n", link_path.c_str());
            return 1;
        }
        std::remove(link_path.c_str());
        if (symlink(pair.slave_path().c_str(), link_path.c_str()) != 0) {
            std::fprintf(stderr, "sim_chip_pty: %s: %s\n", link_path.c_str(), std::strerror(errno));
            return 1;
        }
    }
    std::printf("%s\n", link_path.empty() ? pair.slave_path().c_str() : link_path.c_str());
    std::fflush(stdout);
    runner.start();
    int sessions_written = 0;
    while (!stop_requested) {
        std::this_thread::sleep_for(std::chrono::milliseconds(100));
        if (flash_path.empty()) continue;
        // The chip keeps its flash for a second after the application starts (then the next chip
        // takes its place), so a look every 100 ms sees each session's flash.
        sim::Bytes flash;
        int sessions = 0;
        runner.with_chip([&](sim::Sim_Boot_Loader& c) {
            auto& chip = static_cast<sim::Download_Chip&>(c);
            sessions = chip.sessions_ended;
            if (sessions != sessions_written) flash = chip.flash;
        });
        if (sessions == sessions_written) continue;
        sessions_written = sessions;
        if (write_flash(flash_path, flash))
            std::fprintf(stderr, "sim_chip_pty: session %d: flash written to %s\n", sessions,
                         flash_path.c_str());
        else
            std::fprintf(stderr, "sim_chip_pty: %s: %s\n", flash_path.c_str(), std::strerror(errno));
    }
    runner.stop();
    if (!link_path.empty()) {
        // The link goes with this run's slave (the next run makes it anew); one that another run has
        // taken over meanwhile stays.
        char target[4096];
        const ssize_t n = readlink(link_path.c_str(), target, sizeof target - 1);
        if (n > 0 && std::string(target, static_cast<std::size_t>(n)) == pair.slave_path())
            std::remove(link_path.c_str());
    }
    runner.with_chip([](sim::Sim_Boot_Loader& c) {
        std::fprintf(stderr, "sim_chip_pty: %d sync answers, %d replies, rates:", c.syncs_answered,
                     c.replies_sent);
        for (long r : c.rate_changes) std::fprintf(stderr, " %ld", r);
        std::fprintf(stderr, "\n");
    });
    return 0;
}
