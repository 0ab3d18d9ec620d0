#pragma once
// A peer on a pseudo-terminal's master side that writes no faster than a real line at its baud
// rate (10 bits a character) and echoes what the port sends it, paced the same way. A pty has no
// baud of its own, so without the pacing a peer could flood the port faster than any cable.
#include <atomic>
#include <cstdint>
#include <deque>
#include <mutex>
#include <vector>

#include "sim/peer_thread.h"

namespace sim {

class Paced_Peer {
public:
    // master_fd: non-blocking master side; the peer does not close it.
    Paced_Peer(int master_fd, int baud, bool echo);
    ~Paced_Peer();
    Paced_Peer(const Paced_Peer&) = delete;
    Paced_Peer& operator=(const Paced_Peer&) = delete;

    // Queues bytes to send after those already queued.
    void send(const std::vector<std::uint8_t>& bytes);
    // Runs the pacing loop on its own thread until stop() or the destructor.
    void start();
    void stop();

    std::uint64_t sent() const { return sent_; }
    std::uint64_t received() const { return received_; }
    std::size_t queued() const;

private:
    void run();
    int fd_;
    double bytes_per_s_;
    bool echo_;
    mutable std::mutex mutex_;
    std::deque<std::uint8_t> queue_;
    std::atomic<std::uint64_t> sent_{0};
    std::atomic<std::uint64_t> received_{0};
    Peer_Thread thread_;  // last: ends before what its loop uses
};

}  // namespace sim
