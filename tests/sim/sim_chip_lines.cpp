/*
 * Puts a Sim_Boot_Loader on a line in two ways. On the test line, writes, timers and replies go
 * straight through the event loop and its clock. On a pseudo-terminal, run() loops in a thread: it
 * samples the host's rate, fires due timers, releases queued reply bytes, then polls the master
 * for the host's bytes. Either class attaches itself to the chip by address, so chip and line have
 * to outlive it.
 */
#include "sim/sim_chip_lines.h"

#include <poll.h>
#include <unistd.h>

#include <algorithm>
#include <chrono>

namespace sim {

Test_Line_Chip::Test_Line_Chip(platform::Test_Line& line, platform::Event_Loop& loop, Sim_Boot_Loader& chip)
    : line_(line), loop_(loop), chip_(chip) {
    chip_.attach(this);
    line_.attach(this);
}

Test_Line_Chip::~Test_Line_Chip() {
    *alive_ = false;
    for (auto h : handles_) loop_.cancel(h);
    line_.attach(nullptr);
    chip_.attach(nullptr);
}

void Test_Line_Chip::on_bytes(platform::Test_Line&, std::span<const std::uint8_t> bytes,
                              const platform::Line_Settings& s) {
    chip_.on_bytes(bytes, s.baud, s.parity == 'n' && s.data_bits == 8);
}

void Test_Line_Chip::schedule(std::int64_t at_ms, std::function<void()> fn) {
    // The weak pointer tells the callback whether this object still exists; once it is gone, fn,
    // which may reach back to the chip's line, is not run.
    std::weak_ptr<bool> alive = alive_;
    handles_.push_back(loop_.schedule_at(at_ms, [alive, fn = std::move(fn)] {
        if (!alive.expired()) fn();
    }));
}

Pty_Chip::Pty_Chip(Pty_Pair& pair, Sim_Boot_Loader& chip) : pair_(pair), chip_(chip) {
    chip_.attach(this);
}

Pty_Chip::~Pty_Chip() {
    // The thread stops before the chip loses its line, because timers and replies started from
    // run() go through that line.
    stop();
    chip_.attach(nullptr);
}

void Pty_Chip::start() {
    thread_.start([this] { run(); });
}

void Pty_Chip::stop() {
    thread_.stop();
}

void Pty_Chip::with_chip(const std::function<void(Sim_Boot_Loader&)>& fn) {
    std::lock_guard lock(mutex_);
    fn(chip_);
}

std::int64_t Pty_Chip::now_ms() const {
    return std::chrono::duration_cast<std::chrono::milliseconds>(std::chrono::steady_clock::now() - start_)
        .count();
}

void Pty_Chip::sample_baud() {
    const long b = pty_output_baud(pair_.master_fd());
    if (b != baud_) {
        baud_ = b;
        baud_since_ = now_ms();
    }
}

void Pty_Chip::send(const Bytes& bytes) {
    if (hung_up_) return;
    // A byte takes ten bits: about 1.04 ms at 9600 baud, 0.09 ms at 115200. A reply queued while
    // another is going out starts after it, which keeps tx_ in time order; run() relies on this
    // when it looks only at the front.
    const double byte_ms = baud_ > 0 ? 10'000.0 / static_cast<double>(baud_) : 0;
    double t = std::max(static_cast<double>(now_ms()), tx_free_ms_);
    for (std::uint8_t b : bytes) {
        t += byte_ms;
        tx_.emplace_back(t, b);
    }
    tx_free_ms_ = t;
}

void Pty_Chip::schedule(std::int64_t at_ms, std::function<void()> fn) {
    due_.emplace(at_ms, std::move(fn));
}

Pty_Chip::Turnaround Pty_Chip::turnaround() {
    std::lock_guard lock(mutex_);
    return turnaround_;
}

void Pty_Chip::hang_up() {
    hung_up_ = true;
    pair_.hang_up();
}

void Pty_Chip::run() {
    while (thread_.running()) {
        {
            std::lock_guard lock(mutex_);
            if (hung_up_) return;
            sample_baud();
            while (!due_.empty() && due_.begin()->first <= now_ms()) {
                // The entry is removed before it runs, since fn may schedule an earlier one and
                // begin() would then be the wrong entry to erase.
                auto fn = std::move(due_.begin()->second);
                due_.erase(due_.begin());
                fn();
                if (hung_up_) return;
            }
            Bytes out;
            while (!tx_.empty() && tx_.front().first <= static_cast<double>(now_ms())) {
                out.push_back(tx_.front().second);
                tx_.pop_front();
            }
            if (!out.empty()) {
                pair_.write_master(out);
                // The turnaround is timed only from the write that empties the queue, not from the
                // middle of a reply.
                reply_out_ = tx_.empty();
                reply_at_ = std::chrono::steady_clock::now();
            }
        }
        // A millisecond at most between looks at the host's rate and the chip's own timers.
        const long before = baud_;
        pollfd p{pair_.master_fd(), POLLIN, 0};
        const int r = ::poll(&p, 1, 1);
        if (r <= 0 || !(p.revents & POLLIN)) continue;
        std::uint8_t buf[512];
        const ssize_t n = ::read(pair_.master_fd(), buf, sizeof buf);
        if (n <= 0) continue;
        std::lock_guard lock(mutex_);
        if (reply_out_) {
            turnaround_.total_ms +=
                std::chrono::duration<double, std::milli>(std::chrono::steady_clock::now() - reply_at_)
                    .count();
            ++turnaround_.count;
            reply_out_ = false;
        }
        sample_baud();
        // The bytes were written at the rate of the last look or at the rate now: a host that switched
        // right after writing must not turn them into noise because this thread was late to read.
        const long rate = (!chip_.hears(baud_) && chip_.hears(before)) ? before : baud_;
        // 8N1 is taken for granted here, as only the rate is sampled.
        chip_.on_bytes(std::span<const std::uint8_t>(buf, static_cast<std::size_t>(n)), rate, true);
    }
}

}  // namespace sim
