/*
 * Simulates the line with two queues: answer bytes wait in flight_ with their arrival times, and
 * loop callbacks move those that are due to received_, where read takes them. Output skips the
 * queues: write calls the peer directly, and the peer may answer from inside that call.
 */
#include "platform/test_line.h"

#include <algorithm>

namespace platform {

Test_Line::Test_Line(Event_Loop& loop) : loop_(loop) {}

Test_Line::~Test_Line() {
    *alive_ = false;
    for (auto& [ms, handle] : scheduled_) loop_.cancel(handle);
}

void Test_Line::send_to_port(std::span<const std::uint8_t> bytes) {
    if (bytes.empty()) return;
    // An idle line starts now, a busy one when its last byte ends: at 5 ms with the line free at
    // 7300 us, the start is 7300.
    std::int64_t start_us = std::max(loop_.now_ms() * 1000, line_free_us_);
    for (std::size_t k = 1; k <= bytes.size(); ++k) {
        // Whole milliseconds, rounded up: a byte has not arrived before its last stop bit has.
        std::int64_t end_us = start_us + wire_time_us(settings_, k);
        // An end at 2000 us arrives at 2 ms, one at 2001 us at 3 ms.
        std::int64_t arrival_ms = (end_us + 999) / 1000;
        flight_.push_back({arrival_ms, bytes[k - 1]});
        if (!scheduled_.contains(arrival_ms)) {
            std::weak_ptr<bool> alive = alive_;
            scheduled_[arrival_ms] = loop_.schedule_at(arrival_ms, [this, alive, arrival_ms]() {
                if (alive.expired()) return;
                // scheduled_ keeps only callbacks still to run, the ones the destructor cancels.
                scheduled_.erase(arrival_ms);
                deliver_due();
            });
        }
    }
    line_free_us_ = start_us + wire_time_us(settings_, bytes.size());
}

void Test_Line::deliver_due() {
    std::int64_t now = loop_.now_ms();
    bool arrived = false;
    while (!flight_.empty() && flight_.front().arrival_ms <= now) {
        if (open_) {
            received_.push_back(flight_.front().byte);
            arrived = true;
        }
        flight_.pop_front();
    }
    // Called once for the whole batch, after the loop, so the handler may read or send without
    // disturbing the walk over flight_.
    if (arrived && on_arrival) on_arrival();
}

Port_Result Test_Line::open(int comm_port, const Line_Settings& settings) {
    if (refuse_open) return refuse_open;
    open_ = true;
    comm_port_ = comm_port;
    settings_ = settings;
    ++open_count_;
    opened_at_ms_ = loop_.now_ms();
    // Only received bytes are dropped: those in flight keep their arrival times and are received
    // if the port is open then.
    received_.clear();
    return std::nullopt;
}

void Test_Line::hang_up() {
    open_ = false;
    refuse_open = Port_Error{comm_error::invalid_port, "the device went away"};
    received_.clear();
}

Port_Result Test_Line::write(std::span<const std::uint8_t> bytes) {
    written_.insert(written_.end(), bytes.begin(), bytes.end());
    if (peer_ && !bytes.empty()) peer_->on_bytes(*this, bytes, settings_);
    return std::nullopt;
}

std::vector<std::uint8_t> Test_Line::read(std::size_t max) {
    // A max of 0 takes everything; a max of 10 with 3 bytes waiting takes 3.
    std::size_t n = max == 0 ? received_.size() : std::min(max, received_.size());
    std::vector<std::uint8_t> out(received_.begin(), received_.begin() + static_cast<std::ptrdiff_t>(n));
    received_.erase(received_.begin(), received_.begin() + static_cast<std::ptrdiff_t>(n));
    return out;
}

}  // namespace platform
