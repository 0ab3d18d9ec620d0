/*
 * Plays the far end of a serial line on a thread of its own: the loop polls the descriptor, counts
 * what the port wrote, and sends from the queue as much as the baud rate would have let through by
 * then. Callers and the echo both add bytes through send(), so they leave in the order they were
 * queued. The mutex guards the queue; the two totals are atomics and are read without it.
 */
#include "sim/sim_paced_peer.h"

#include <poll.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <chrono>

namespace sim {

Paced_Peer::Paced_Peer(int master_fd, int baud, bool echo)
    : fd_(master_fd), bytes_per_s_(baud / 10.0), echo_(echo) {}

Paced_Peer::~Paced_Peer() {
    stop();
}

void Paced_Peer::send(const std::vector<std::uint8_t>& bytes) {
    std::lock_guard<std::mutex> lock(mutex_);
    queue_.insert(queue_.end(), bytes.begin(), bytes.end());
}

std::size_t Paced_Peer::queued() const {
    std::lock_guard<std::mutex> lock(mutex_);
    return queue_.size();
}

void Paced_Peer::start() {
    thread_.start([this] { run(); });
}

void Paced_Peer::stop() {
    thread_.stop();
}

void Paced_Peer::run() {
    using clock = std::chrono::steady_clock;
    // The line's budget: what a real line could have carried since the queue last ran dry.
    auto since = clock::now();
    std::uint64_t sent_since = 0;
    std::vector<std::uint8_t> buf(4096);
    while (thread_.running()) {
        pollfd p{fd_, POLLIN, 0};
        if (::poll(&p, 1, 1) > 0 && (p.revents & POLLIN)) {
            ssize_t n = ::read(fd_, buf.data(), buf.size());
            if (n > 0) {
                received_ += static_cast<std::uint64_t>(n);
                // send() locks the mutex itself, so the echo is queued here, before the loop takes
                // that lock.
                if (echo_) send(std::vector<std::uint8_t>(buf.begin(), buf.begin() + n));
            }
        }
        std::vector<std::uint8_t> slice;
        {
            std::lock_guard<std::mutex> lock(mutex_);
            if (queue_.empty()) {
                // An empty queue restarts the budget, so an idle spell earns no credit for a later
                // burst.
                since = clock::now();
                sent_since = 0;
                continue;
            }
            double elapsed = std::chrono::duration<double>(clock::now() - since).count();
            // At 9600 baud this is 960 bytes a second: 10 ms after the restart 9 bytes are
            // allowed, and with 4 already sent the next slice is 5.
            auto allowed = static_cast<std::uint64_t>(elapsed * bytes_per_s_);
            if (allowed <= sent_since) continue;
            std::size_t take = std::min<std::size_t>(queue_.size(), allowed - sent_since);
            slice.assign(queue_.begin(), queue_.begin() + static_cast<std::ptrdiff_t>(take));
        }
        std::size_t done = 0;
        while (done < slice.size() && thread_.running()) {
            ssize_t n = ::write(fd_, slice.data() + done, slice.size() - done);
            if (n > 0) {
                done += static_cast<std::size_t>(n);
            } else if (n < 0 && errno != EAGAIN && errno != EINTR) {
                break;
            } else {
                pollfd w{fd_, POLLOUT, 0};
                ::poll(&w, 1, 1);
            }
        }
        {
            std::lock_guard<std::mutex> lock(mutex_);
            // send() appends at the back, so the front is still the slice; what a failed write
            // left over stays queued.
            queue_.erase(queue_.begin(), queue_.begin() + static_cast<std::ptrdiff_t>(done));
        }
        sent_since += done;
        sent_ += done;
    }
}

}  // namespace sim
