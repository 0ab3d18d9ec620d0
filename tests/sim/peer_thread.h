#pragma once
// The thread a simulated peer on a pseudo-terminal runs in: start() runs the loop once (a second
// start while it runs does nothing), stop() ends and joins it; the loop runs while running().
#include <atomic>
#include <functional>
#include <thread>

namespace sim {

class Peer_Thread {
public:
    Peer_Thread() = default;
    Peer_Thread(const Peer_Thread&) = delete;
    Peer_Thread& operator=(const Peer_Thread&) = delete;
    ~Peer_Thread() { stop(); }

    void start(std::function<void()> loop) {
        if (running_.exchange(true)) return;
        thread_ = std::thread(std::move(loop));
    }
    void stop() {
        running_ = false;
        if (thread_.joinable()) thread_.join();
    }
    bool running() const { return running_; }

private:
    std::atomic<bool> running_{false};
    std::thread thread_;
};

}  // namespace sim
