#pragma once
// The simulated boot loader on a line: on the test line with the virtual clock, or on the master
// side of a pseudo-terminal in a thread of its own, where it reads the host's rate with TCGETS2.
#include <atomic>
#include <chrono>
#include <condition_variable>
#include <deque>
#include <functional>
#include <map>
#include <memory>
#include <mutex>

#include "platform/event_loop.h"
#include "platform/test_line.h"
#include "sim/peer_thread.h"
#include "sim/pty_pair.h"
#include "sim/sim_boot_loader.h"

namespace sim {

class Test_Line_Chip : public platform::Test_Line::Peer, public Sim_Boot_Loader::Line {
public:
    Test_Line_Chip(platform::Test_Line& line, platform::Event_Loop& loop, Sim_Boot_Loader& chip);
    ~Test_Line_Chip() override;

    void on_bytes(platform::Test_Line& line, std::span<const std::uint8_t> bytes,
                  const platform::Line_Settings& settings) override;

    std::int64_t now_ms() const override { return loop_.now_ms(); }
    long host_baud() const override { return line_.is_open() ? line_.settings().baud : 0; }
    std::int64_t host_baud_since_ms() const override { return line_.opened_at_ms(); }
    void send(const Bytes& bytes) override { line_.send_to_port(bytes); }
    void schedule(std::int64_t at_ms, std::function<void()> fn) override;
    void hang_up() override { line_.hang_up(); }

private:
    platform::Test_Line& line_;
    platform::Event_Loop& loop_;
    Sim_Boot_Loader& chip_;
    std::vector<platform::Event_Loop::Handle> handles_;
    std::shared_ptr<bool> alive_ = std::make_shared<bool>(true);
};

// The host's output rate on a pseudo-terminal, from termios2 (cfgetospeed gives BOTHER for the
// rates without a B constant); 0 when it cannot be read.
long pty_output_baud(int fd);

class Pty_Chip : public Sim_Boot_Loader::Line {
public:
    // Runs the chip on the pair's master side until stop() or destruction.
    Pty_Chip(Pty_Pair& pair, Sim_Boot_Loader& chip);
    ~Pty_Chip() override;
    void start();
    void stop();

    // Runs fn with the chip, while the chip's thread holds still.
    void with_chip(const std::function<void(Sim_Boot_Loader&)>& fn);
    // Closes the master: the host's port sees the line hang up.
    void hang_up() override;
    // The host's turnaround: from the chip's last reply byte written to the host's next bytes read
    // here, summed over the replies so far (for benchmarks).
    struct Turnaround {
        double total_ms = 0;
        int count = 0;
    };
    Turnaround turnaround();

    std::int64_t now_ms() const override;
    long host_baud() const override { return baud_; }
    std::int64_t host_baud_since_ms() const override { return baud_since_; }
    void send(const Bytes& bytes) override;
    void schedule(std::int64_t at_ms, std::function<void()> fn) override;

private:
    void run();
    void sample_baud();
    Pty_Pair& pair_;
    Sim_Boot_Loader& chip_;
    Peer_Thread thread_;
    std::recursive_mutex mutex_;
    std::multimap<std::int64_t, std::function<void()>> due_;
    // What the chip sends goes out at the wire time of the host's rate, as a UART would give it.
    std::deque<std::pair<double, std::uint8_t>> tx_;
    double tx_free_ms_ = 0;
    long baud_ = 0;
    std::int64_t baud_since_ = 0;
    bool hung_up_ = false;
    bool reply_out_ = false;
    std::chrono::steady_clock::time_point reply_at_;
    Turnaround turnaround_;
    std::chrono::steady_clock::time_point start_ = std::chrono::steady_clock::now();
};

}  // namespace sim
